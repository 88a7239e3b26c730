#pragma once
#include "registers/SearchPicker.h"

class QLabel;

namespace morvane {

// The stocked-material picker (出库材料选择) of the issue entry window: the materials in stock
// at opening, every leaf material on request, each with its stock. A pick writes the material
// with its stock into the issue window's current line; the picker stays open.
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
};

} // namespace morvane
