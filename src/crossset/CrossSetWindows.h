#pragma once
#include "common/ReportRequest.h"
#include "crossset/CrossSetRun.h"
#include "platform/WorkWindow.h"

#include <QDate>
#include <QSize>
#include <functional>
#include <vector>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace morvane {
struct ReportPeriod;

class Shell;

// What the five windows over several account sets share: the list of the master's account
// sets (names shown, the number in Qt::UserRole, the place in the list in Qt::UserRole + 1),
// one tick a set, and the run of the ticked sets followed by the export of the master's table.
class CrossSetWindow : public WorkWindow {
    Q_OBJECT
public:
    CrossSetWindow(Shell& shell, const QString& objectName, const QString& caption);

    // The last export asked for.
    const ReportRequest& lastExport() const { return lastExport_; }

    QListWidget* ListBox1;

protected:
    std::vector<CrossSetEntry> tickedSets() const;
    // Runs the ticked sets; a refusal or a failure is told and nothing is exported.
    bool runThenExport(const CrossSetTarget& target, const SetReader& reader, const ReportRequest& request);
    QDate today() const;
    // The window's two buttons answer `click` with their place.
    void connectCommands(QPushButton* const (&commands)[2], const std::function<void(int)>& click);
    // The second button closes the window; answers whether `index` was it.
    bool closedBy(int index);
    // The three level options (top, second, every material) in `frame`, every material chosen.
    void makeLevelOptions(QGroupBox* frame, QRadioButton* (&options)[3], const char* const (&captions)[3]);
    Shell& shell_;

private:
    ReportRequest lastExport_;
};

// The two windows that ask for a period alone: the set list over a frame of two labelled dates
// (DTPicker1[1] the first of this month, DTPicker1[2] today), 确定 and 取消 under it. 确定 runs
// the ticked sets over the period once it is told apart from a start after its end.
class CrossSetPeriodWindow : public CrossSetWindow {
    Q_OBJECT
public:
    void Command1_Click(int index);

    QGroupBox* Frame;
    QLabel* Label1[2];
    QDateEdit* DTPicker1[3] = {}; // places 1 (start) and 2 (end)
    QPushButton* Command1[2];

protected:
    struct PeriodDialog {
        QString frameName, frameCaption, startLabel, endLabel;
        QSize twips;
    };
    // What 确定 gathers from each ticked set over the period chosen, and the master's table exported.
    struct PeriodReport {
        CrossSetTarget target;
        std::function<SetRows(VisitedSet&, const ReportPeriod&)> rows;
        QString exportKey;
        int columns, kind;
    };
    CrossSetPeriodWindow(Shell& shell, const QString& objectName, const QString& caption, const PeriodDialog& dialog,
                         PeriodReport report);

private:
    PeriodReport report_;
};

// Supplier arrears over the ticked sets.
class FrmZtGysqk : public CrossSetPeriodWindow {
    Q_OBJECT
public:
    explicit FrmZtGysqk(Shell& shell);
};

// Receipt-issue-balance summary over the ticked sets.
class FrmZtjxcmx : public CrossSetPeriodWindow {
    Q_OBJECT
public:
    explicit FrmZtjxcmx(Shell& shell);
};

// Stock list over the ticked sets, at the level chosen.
class FrmZtKcpd : public CrossSetWindow {
    Q_OBJECT
public:
    explicit FrmZtKcpd(Shell& shell);
    void Command1_Click(int index);

    QGroupBox* Frame1;
    QRadioButton* Option1[3];
    QPushButton* Command1[2];
};

// Receipt or issue totals over the ticked sets; opened with its kind (1 receipts, 2 issues), and
// shown again for the other it totals that.
class FXRKHZ : public CrossSetWindow {
    Q_OBJECT
public:
    FXRKHZ(Shell& shell, int queryKind);
    void Command1_Click(int index);
    void reopened(const WindowArgs& args) override;
    int queryKind() const { return kind_; }

    QGroupBox *Frame1, *Frame2, *Frame3;
    QLabel* Label1[2];
    QDateEdit *DTP1, *DTP2;
    QRadioButton* Option1[3];
    QPushButton* Command1[2];

private:
    int kind_;
};

// Receipt-issue-balance detail over the ticked sets, optionally of one category.
class FXJXCZ : public CrossSetWindow {
    Q_OBJECT
public:
    explicit FXJXCZ(Shell& shell);
    void Combo1_Click(int index);
    void Command1_Click(int index);

    QGroupBox *Frame1, *Frame2, *Frame4;
    QLabel* Label1[4];
    QDateEdit *DTP1, *DTP2;
    QComboBox* Combo1[4] = {}; // places 2 (top level) and 3 (second level)
    QPushButton* Command1[2];
};

} // namespace morvane
