#pragma once
#include "queries/AccountQuery.h"
#include "queries/ResultSink.h"
#include "platform/WorkWindow.h"

class QComboBox;
class QDateEdit;
class QPushButton;
class QTreeWidget;

namespace morvane {

class CategoryChooser;
class Shell;

// The query by material: every movement of one material, of a category of the tree or of all
// materials, closed by the balance; the run's rows go to the result window.
class FormPMCXCT : public WorkWindow {
    Q_OBJECT
public:
    FormPMCXCT(Shell& shell, ResultSink results);

    void TVLB_Click();     // fills the detail list of the clicked node
    void Command1_Click(); // 查询

    // The scope the controls choose: the detail material, else the tree's node; no node is
    // "全部材料".
    MaterialScope scope() const;

    QTreeWidget* TVLB;
    QComboBox* Combo1; // name, specification, code; its value is the code
    QDateEdit* DTP1;
    QDateEdit* DTP2;
    QPushButton* Command1;
    QPushButton* Command2;

private:
    void load();

    Shell& shell_;
    ResultSink results_;
    CategoryChooser* chooser_;
};

} // namespace morvane
