#pragma once
#include "registers/PickTargets.h"
#include "registers/SearchPicker.h"

#include <QHash>
#include <QPointer>

class QLabel;

namespace morvane {

// The stocked-material picker (出库材料选择) of the issue entry window: the materials in stock
// at opening, every leaf material on request, each with its stock. A pick hands the material
// with its stock as shown to the window that opened the list; the picker stays open. Opened
// by name alone (the material query) it belongs to no caller.
class FormCLXZCT : public SearchPicker {
    Q_OBJECT
public:
    explicit FormCLXZCT(Shell& shell, QWidget* parent = nullptr);

    void Form_Load();
    void Combo1_Click() { modeChanged(); }
    void Command1_Click() { search(); }
    void Command2_Click() { closeWindow(); }
    void Command3_Click() { pickChosen(); }
    void MFG1_Click(int column);
    void MFG1_DblClick() { pickChosen(); }

    void openFor(QWidget* caller, MaterialHandOver handOver);
    QWidget* caller() const { return caller_; }
    void reopened(const WindowArgs& args) override;

    QLabel* Label1;
    QComboBox* Combo1; // search mode
    QComboBox* Combo2; // search text, offering every code or name
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    FlexGrid* MFG1;

private:
    void listAll() override;
    void listMatching(MaterialMatch match, const QString& text) override;
    QStringList choicesFor(MaterialMatch match) override;
    void pickRow(int row) override;
    void list(const std::vector<MaterialListing>& rows);

    QPointer<QWidget> caller_;
    MaterialHandOver handOver_;
    QHash<QString, MaterialListing> listed_; // by code
};

} // namespace morvane
