#pragma once
#include "reports/MatrixReports.h"
#include "reports/QueryReports.h"
#include "reports/ReportDialogs.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace morvane {

// The level the three level options choose, the last one set first.
MaterialLevel chosenLevel(QRadioButton* const (&options)[3]);

// Receipt or issue query over a range at a level; opened with its kind, 101 issues, 102 receipts.
class FrmRKCXBB : public ReportDialog {
    Q_OBJECT
public:
    FrmRKCXBB(Shell& shell, int queryReportKind);
    void Command1_Click(int index);
    // Shown again for a kind, it serves that kind and takes its caption.
    void reopened(const WindowArgs& args) override;
    static QString captionFor(int queryReportKind);
    int queryReportKind() const { return kind_; }

    QGroupBox *Frame1, *Frame2;
    QRadioButton* Option1[3];
    QDateEdit* DTPicker1[2];
    QLabel* Label1;
    QPushButton* Command1[2];

private:
    int kind_;
};

// Transfer receipts or transfer issues over a range at a level.
class FrmBBdbb : public ReportDialog {
    Q_OBJECT
public:
    explicit FrmBBdbb(Shell& shell);
    void Command1_Click(int index);

    QGroupBox *Frame1, *Frame2, *Frame3;
    QDateEdit* DTP1[2];
    QRadioButton* Option2[3];
    QRadioButton* Option1[2];
    QPushButton* Command1[2];
};

// Supply or requisition matrix: a range, a level and up to five ticked suppliers or units;
// opened with its kind, 103 suppliers, 104 consuming units.
class FrmRkgysbb : public ReportDialog {
    Q_OBJECT
public:
    FrmRkgysbb(Shell& shell, int queryReportKind);
    void Command1_Click(int index);
    void reopened(const WindowArgs& args) override;
    static QString captionFor(int queryReportKind);
    int queryReportKind() const { return kind_; }

    QGroupBox *Frame1, *Frame2;
    QRadioButton* Option1[3];
    QDateEdit* DTPicker1[2];
    QListWidget* ListBox1;
    QPushButton* Command1[2];

private:
    // Lists the parties of the kind the window serves, none ticked.
    void listParties();
    int kind_;
    int listedKind_ = 0;
    PartyPlaces places_;
};

} // namespace morvane
