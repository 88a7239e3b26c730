#pragma once
#include "registers/SearchPicker.h"

class QGroupBox;

namespace morvane {

// The unit picker (单位选择): the consuming units, or the suppliers for the supplier condition
// of the account query (UnitPickSelector 2). A pick writes code and name into the window that
// set the selector and closes the picker.
class FormLLDWXZCT : public SearchPicker {
    Q_OBJECT
public:
    explicit FormLLDWXZCT(Shell& shell, QWidget* parent = nullptr);

    void Form_Load();
    void Combo1_Click() { modeChanged(); }
    void Command1_Click() { search(); }   // 查询
    void Command2_Click() { closeWindow(); } // 退出
    void Command3_Click() { pickChosen(); }  // 确认
    void MFG1_DblClick() { pickChosen(); }

    QGroupBox* Frame1;
    QComboBox* Combo1;
    QComboBox* Combo2;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    FlexGrid* MFG1;

private:
    void listAll() override;
    void listMatching(MaterialMatch match, const QString& text) override;
    QStringList choicesFor(MaterialMatch match) override;
    void pickRow(int row) override;
    void nothingChosen() override;
    PartyTable listedTable() const;
    void list(const std::vector<PartyListing>& rows);
};

} // namespace morvane
