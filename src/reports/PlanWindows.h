#pragma once
#include "registers/PickTargets.h"
#include "reports/PlanGrid.h"
#include "platform/DatedLinesWindow.h"
#include "platform/WorkWindow.h"

#include <QDate>
#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace morvane {

class CategoryChooser;
class ControllerLineTarget;
class GridAdapter;
class Shell;

// The project's material plan of one date: its lines listed, new lines entered with materials
// from the picker, the lines shown changed or deleted; the mode caption in Label3.
class FJHTXD : public DatedLinesWindow, public MaterialPickCaller {
    Q_OBJECT
public:
    explicit FJHTXD(Shell& shell);
    // A pick of the material list, also one made after this window was closed and opened again.
    PickReply placePickedMaterial(const PickedMaterial& m) override;
    ~FJHTXD() override;

    void load() override; // the opening steps, also 恢复 and the end of a save of new lines
    void fillList() override; // the lines of the date shown

    const PlanGrid& grid() const { return grid_; }

private:
    void dateChanged(const QDate& date);
    void addLines() override;
    void modifyLines() override;
    void saveLines() override;
    void deleteLine() override;
    // The grid takes the window's mode: what it lets be typed follows it.
    void setLinesEditable(bool editable) override;

    Shell& shell_;
    PlanGrid grid_;
    GridAdapter* editing_ = nullptr;
    std::unique_ptr<ControllerLineTarget> pickLine_;
    QDate shownDate_;
};

// The plan query: a date range, a material of the tree's category, a memo. The plans go to the
// shared result window and the query window closes.
class Fgccx : public WorkWindow {
    Q_OBJECT
public:
    explicit Fgccx(Shell& shell);

    void load();
    void Command1_Click();

    QTreeWidget* TVLB;
    QComboBox* Combo1;
    QDateEdit *DTP1, *DTP2;
    QLineEdit* Text1;
    QPushButton *Command1, *Command2;
    CategoryChooser* chooser() const { return chooser_; }

private:
    Shell& shell_;
    CategoryChooser* chooser_;
};

} // namespace morvane
