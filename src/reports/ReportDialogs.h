#pragma once
#include "common/ReportRequest.h"
#include "platform/WorkWindow.h"
#include "reports/ReportBuild.h"

#include <QDate>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace morvane {

class Shell;

// The frame every report dialog shares: build in one transaction, then export. A failed build
// is told and nothing is exported; a long build shows its progress and can be stopped, which
// leaves the report's table as it was.
class ReportDialog : public WorkWindow {
    Q_OBJECT
public:
    ReportDialog(Shell& shell, const QString& objectName, const QString& caption);

    // The last export asked for: key, kind, the period the title line shows (start alone for a
    // one-day report) and the unit captions.
    const ReportRequest& lastExport() const { return lastExport_; }

protected:
    // True when the build committed and the export was handed the table.
    bool buildThenExport(const ReportBuilder& builder, const ReportRequest& request);
    // A request of the open account set.
    static ReportRequest request(const QString& key, int columns, int kind, const QDate& start = {},
                                 const QDate& end = {}, const QStringList& captions = {});
    Shell& shell_;

private:
    ReportRequest lastExport_;
};

// Receipt-issue-balance detail: dates, an optional category, up to three units.
class FrmJxcmx : public ReportDialog {
    Q_OBJECT
public:
    explicit FrmJxcmx(Shell& shell);
    void Combo1_Click(int index);
    void Command1_Click(int index);

    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4;
    QLabel* Label1[4];
    QDateEdit* DTP[2];
    QComboBox* Combo1[4] = {}; // places 2 (top level) and 3 (second level)
    QListWidget* ListBox1;
    QPushButton* Command1[2];

private:
    QString level1_, level2_;
    UnitPlaces places_;
};

// Receipt-issue-balance summary: dates and up to three units.
class FrmJxchz : public ReportDialog {
    Q_OBJECT
public:
    explicit FrmJxchz(Shell& shell);
    void Command1_Click(int index);

    QGroupBox *Frame1, *Frame2, *Frame3;
    QDateEdit* DTPicker1[2];
    QLabel* Label1;
    QListWidget* ListBox1[1];
    QPushButton* Command1[2];

private:
    UnitPlaces places_;
};

// The two quarterly hand-in sheets between two month-end closes; opened with the sheet it
// builds (1 funds sheet, 2 purchase statistics), and shown again for the other it builds that.
class FxJDCL : public ReportDialog {
    Q_OBJECT
public:
    FxJDCL(Shell& shell, int quarterReportKind);
    void Command1_Click(int index);
    void reopened(const WindowArgs& args) override;
    static QString captionFor(int quarterReportKind);
    int quarterReportKind() const { return kind_; }

    QGroupBox* Frame1;
    QLabel* Label1[2];
    QComboBox* DTPicker1[3] = {}; // places 1 (start) and 2 (end)
    QPushButton* Command1[2];

private:
    int kind_;
};

// Stock list at the level chosen.
class FrmBBkcqd : public ReportDialog {
    Q_OBJECT
public:
    explicit FrmBBkcqd(Shell& shell);
    void Command1_Click(int index);

    QGroupBox *Frame1, *Frame2;
    QRadioButton* Option1[3];
    QPushButton* Command1[2];
};

// Supplier arrears over a range.
class FrmRq : public ReportDialog {
    Q_OBJECT
public:
    explicit FrmRq(Shell& shell);
    void Command1_Click(int index);

    QGroupBox* Frame1;
    QLabel* Label1[2];
    QDateEdit* DTPicker1[3] = {}; // places 1 (start) and 2 (end)
    QPushButton* Command1[2];
};

// Stock-count statistics as at an end date; closes after its export.
class PD : public ReportDialog {
    Q_OBJECT
public:
    explicit PD(Shell& shell);
    void Command1_Click();

    QGroupBox* Frame1;
    QLabel* Label1;
    QDateEdit* DTPicker1;
    QPushButton *Command1, *Command2;
};

} // namespace morvane
