#pragma once
#include "registers/PickListBook.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace morvane {

class FlexGrid;
class Session;
class Shell;

// The stocked-material picker (出库材料选择) of the issue entry window: the materials in stock
// at opening, every leaf material on request, each with its stock. A pick writes the material
// with its stock into the issue window's current line; the picker stays open.
class FormCLXZCT : public QWidget {
    Q_OBJECT
public:
    explicit FormCLXZCT(Shell& shell, QWidget* parent = nullptr);

    void Form_Load();
    void Combo1_Click();
    void Command1_Click(); // 查询
    void Command2_Click(); // 退出
    void Command3_Click(); // 确认
    void MFG1_Click(int column);
    void MFG1_DblClick();

    QLabel* Label1;
    QComboBox* Combo1; // search mode
    QComboBox* Combo2; // search text, offering every code or name
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    FlexGrid* MFG1;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void list(const std::vector<MaterialListing>& rows);

    Shell& shell_;
    Session& session_;
    bool placed_ = false;
};

} // namespace morvane
