#pragma once
#include "reports/ReportDialogs.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace morvane {

class CategoryChooser;
class Shell;

// The running ledger's conditions: the materials (the tree's category or the chooser's
// material), the month-end close it starts from and the end date. After a ledger it is back to
// its loaded state.
class FrmCllsz : public WorkWindow {
    Q_OBJECT
public:
    explicit FrmCllsz(Shell& shell);

    void load();
    void Command1_Click();

    QGroupBox *Frame1, *Frame2, *Frame3;
    QTreeWidget* TVLB;
    QComboBox* Combo1; // editable: a typed name must be a row's
    QComboBox* ComboBox1;
    QLabel *Label1, *Label2;
    QDateEdit* DTP2;
    QPushButton *Command1, *Command2;
    CategoryChooser* chooser() const { return chooser_; }

private:
    Shell& shell_;
    CategoryChooser* chooser_;
};

// Monthly consumption statistics: the period, then the table and its own workbook.
class FrmXHTJ : public WorkWindow {
    Q_OBJECT
public:
    explicit FrmXHTJ(Shell& shell);
    void Command1_Click(int index);

    QGroupBox* Frame1;
    QLabel* Label1[2];
    QDateEdit* DTP[2];
    QPushButton* Command1[2];

private:
    Shell& shell_;
};

// Plan versus actual over a period, at the level chosen.
class FXJHSL : public ReportDialog {
    Q_OBJECT
public:
    explicit FXJHSL(Shell& shell);
    void Command1_Click(int index);

    QGroupBox* Frame1;
    QDateEdit* DTPicker1[2];
    QRadioButton* Option1[3];
    QPushButton* Command1[2];
};

// Opens a filled copy with the desktop's spreadsheet program, or says where it was saved.
void openFilledCopy(QWidget* parent, const QString& path);

} // namespace morvane
