#pragma once
#include "registers/PickListBook.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace morvane {

class FlexGrid;
class Session;
class Shell;

// The unit picker (单位选择): the consuming units, or the suppliers for the supplier condition
// of the account query (UnitPickSelector 2). A pick writes code and name into the window that
// set the selector and closes the picker.
class FormLLDWXZCT : public QWidget {
    Q_OBJECT
public:
    explicit FormLLDWXZCT(Shell& shell, QWidget* parent = nullptr);

    void Form_Load();
    void Combo1_Click();
    void Command1_Click(); // 查询
    void Command2_Click(); // 退出
    void Command3_Click(); // 确认
    void MFG1_DblClick();

    QGroupBox* Frame1;
    QComboBox* Combo1;
    QComboBox* Combo2;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    FlexGrid* MFG1;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PartyTable listedTable() const;
    void list(const std::vector<PartyListing>& rows);

    Shell& shell_;
    Session& session_;
    bool placed_ = false;
};

} // namespace morvane
