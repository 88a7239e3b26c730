#pragma once
#include "registers/PickTargets.h"
#include "registers/SearchPicker.h"

#include <QPointer>

class QGroupBox;

namespace morvane {

// The unit picker (单位选择): the consuming units, or the suppliers for the supplier condition
// of the account query, as the window that opens it asks. A pick hands code and name to that
// window and closes the picker.
class FormLLDWXZCT : public SearchPicker {
    Q_OBJECT
public:
    explicit FormLLDWXZCT(Shell& shell, PartyTable listed = PartyTable::Units, QWidget* parent = nullptr);

    void Form_Load();
    void Combo1_Click() { modeChanged(); }
    void Command1_Click() { search(); }   // 查询
    void Command2_Click() { closeWindow(); } // 退出
    void Command3_Click() { pickChosen(); }  // 确认
    void MFG1_DblClick() { pickChosen(); }

    // The caller, the parties its searches list (the list shown stays until the next search),
    // and what it does with a pick.
    void openFor(QWidget* caller, PartyTable listed, PartyHandOver handOver);
    QWidget* caller() const { return caller_; }
    PartyTable listedTable() const { return listed_; }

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
    void list(const std::vector<PartyListing>& rows);

    PartyTable listed_;
    QPointer<QWidget> caller_;
    PartyHandOver handOver_;
};

} // namespace morvane
