/*
 * Builds three report windows that share one help topic and one way of opening a finished
 * workbook. The running-ledger window takes its scope from a CategoryChooser and its start from a
 * list of month-end close dates. It writes the workbook through LedgerBook under a progress
 * dialog, then reloads itself. The consumption window runs two stages: it builds the statistics
 * table through ReportBuild::run, and only if that is done does it fill the workbook. The
 * plan-versus-actual dialog checks the date order, maps its radio buttons to a PlanLevel and
 * passes a builder plus an export request to buildThenExport.
 */
#include "reports/LedgerWindows.h"

#include "common/Clock.h"
#include "common/DateText.h"
#include "common/ProgressOnStatements.h"
#include "common/Session.h"
#include "output/ExportProgressDialog.h"
#include "platform/Buttons.h"
#include "platform/DocumentOpener.h"
#include "platform/MessageBox.h"
#include "platform/ProgressDialog.h"
#include "platform/ReportDialogParts.h"
#include "reports/CategoryChooser.h"
#include "reports/ConsumptionReports.h"
#include "reports/LedgerBook.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace morvane {

namespace {

// The help topic both WorkWindow-based windows pass to their base; FXJHSL gets its own through
// ReportDialog.
const QString kLedgerHelpTopic = QStringLiteral("统计报表");


} // namespace

void openFilledCopy(QWidget* parent, const QString& path)
{
    // When the desktop opener reports failure, the user is still told where the file lies, with
    // the path in native separators.
    if (!DocumentOpener::open(path))
        Msg::show(parent, ExportMessages::SavedAs + QDir::toNativeSeparators(path));
}

// ---------------------------------------------------------------------------------------------

FrmCllsz::FrmCllsz(Shell& shell) : WorkWindow(QStringLiteral("FrmCllsz"), QStringLiteral("材料流水账"), kLedgerHelpTopic), shell_(shell)
{
    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"), QStringLiteral("选择材料类别"));
    Frame2 = make<QGroupBox>(QStringLiteral("Frame2"), QStringLiteral("选择明细材料"));
    // The chooser fills both the tree and the editable combo; the form keeps its own pointers to
    // them only to place them in the frames.
    chooser_ = new CategoryChooser(shell.session(), this, Frame1, Frame2, CategoryChooser::Style::Editable);
    TVLB = chooser_->tree();
    Combo1 = chooser_->combo();
    (new QVBoxLayout(Frame1))->addWidget(TVLB);
    (new QVBoxLayout(Frame2))->addWidget(Combo1);
    Frame3 = make<QGroupBox>(QStringLiteral("Frame3"), QStringLiteral("选择日期"));
    Label1 = makeNamed<QLabel>(Frame3, QStringLiteral("Label1"), QStringLiteral("起始时间"));
    ComboBox1 = makeNamed<QComboBox>(Frame3, QStringLiteral("ComboBox1"));
    Label2 = makeNamed<QLabel>(Frame3, QStringLiteral("Label2"), QStringLiteral("终止时间"));
    // Starts at the session clock's today; load sets it again, so a ledger run also resets it.
    DTP2 = makeDateBox(Frame3, QStringLiteral("DTP2"), shell.session().clock.today());
    auto* dates = new QGridLayout(Frame3);
    dates->addWidget(Label1, 0, 0);
    dates->addWidget(ComboBox1, 0, 1);
    dates->addWidget(Label2, 1, 0);
    dates->addWidget(DTP2, 1, 1);
    Command1 = makeButton(this, QStringLiteral("查询 (&F)"), QStringLiteral("Command1"));
    Command2 = makeButton(this, QStringLiteral("关闭 (&X)"), QStringLiteral("Command2"));

    auto* right = new QVBoxLayout;
    right->addWidget(Frame2);
    right->addWidget(Frame3);
    right->addLayout(buttonRow({Command1, Command2}));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Frame1, 1);
    layout->addLayout(right);
    placeInTwips(0, 0, 6390, 3690);
    connect(Command1, &QPushButton::clicked, this, &FrmCllsz::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, [this] { closeWindow(); });
    // Fills the close-date list at construction; without it the query button would return at once,
    // with nothing selected.
    load();
}

// Brings the window back to its loaded state: end date to today, chooser rebuilt, close dates
// re-read. Command1_Click calls it after every run, whatever the outcome.
void FrmCllsz::load()
{
    DTP2->setDate(shell_.session().clock.today());
    chooser_->build();
    ComboBox1->clear();
    const auto closes = closeDates(shell_.session().DbConnection);
    // A failed read is reported, but the loop below still adds whatever dates the outcome holds.
    if (closes.hasFailed())
        report(QStringLiteral("月结日期无法读取："), closes.message);
    for (const QString& d : closes.detail)
        ComboBox1->addItem(d);
    ComboBox1->setCurrentIndex(ComboBox1->count() - 1); // the latest close, none without one
}

void FrmCllsz::Command1_Click()
{
    if (ComboBox1->currentIndex() < 0)
        return; // no month-end close: no ledger
    const QString start = ComboBox1->currentText();
    // The chosen close is parsed as yyyy-MM-dd text; an end date equal to the start passes, and
    // only an earlier one is refused.
    if (DTP2->date() < QDate::fromString(start, QStringLiteral("yyyy-MM-dd"))) {
        Msg::show(this, QStringLiteral("终止日期要大于起始日期！"));
        return;
    }
    // A scope left empty, as for the tree's root, covers all materials.
    LedgerScope scope;
    // With no text in the combo, the tree node decides: the root keeps the whole scope, a
    // first-level node sets top, any deeper node sets sub, and no selection quietly does nothing.
    if (chooser_->chosenText().isEmpty()) {
        QString code;
        switch (chooser_->selectedNode(&code)) {
        case CategoryChooser::Node::None: return;
        case CategoryChooser::Node::Root: break;
        case CategoryChooser::Node::FirstLevel: scope.top = code; break;
        case CategoryChooser::Node::Other: scope.sub = code; break;
        }
    } else if (const auto code = chooser_->chosenCode()) {
        scope.material = *code;
    } else {
        Msg::show(this, QStringLiteral("请选择系统设置的材料！"));
        return;
    }
    // The lambda's scope closes the progress dialog before any message or opened file appears.
    const Outcome<QString> out = [&] {
        ProgressDialog shown(this, ProgressDialog::reportBuildLabel());
        return runTellingProgress<QString>(shell_.session().DbConnection, shown.progress(), [&] {
            // On success the outcome's detail holds the path of the filled copy, which
            // openFilledCopy opens.
            return LedgerBook(shell_.session()).write(scope, start, dateText(DTP2->date()));
        });
    }();
    if (out.done())
        openFilledCopy(this, out.detail);
    else if (out.wasRefused())
        showRefusal(out.message);
    else
        report(ReportBuild::failurePrefix(), out.message);
    load();
}

// ---------------------------------------------------------------------------------------------

FrmXHTJ::FrmXHTJ(Shell& shell) : WorkWindow(QStringLiteral("FrmXHTJ"), QStringLiteral("统计时间"), kLedgerHelpTopic), shell_(shell)
{
    // The period defaults to the first of the current month through today.
    const QDate today = shell.session().clock.today();
    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"));
    Label1[0] = makeNamed<QLabel>(Frame1, QStringLiteral("Label1_0"), QStringLiteral("开始时间："));
    Label1[1] = makeNamed<QLabel>(Frame1, QStringLiteral("Label1_1"), QStringLiteral("终止时间："));
    DTP[0] = makeDateBox(Frame1, QStringLiteral("DTP_0"), firstOfMonth(today));
    DTP[1] = makeDateBox(Frame1, QStringLiteral("DTP_1"), today);
    Command1[0] = makeButton(Frame1, QStringLiteral("确  定(&Q)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(Frame1, QStringLiteral("取  消(&X)"), QStringLiteral("Command1_1"));
    auto* grid = new QGridLayout(Frame1);
    for (int i = 0; i < 2; ++i) {
        grid->addWidget(Label1[i], i, 0);
        grid->addWidget(DTP[i], i, 1);
    }
    grid->addLayout(buttonRow({Command1[0], Command1[1]}), 2, 0, 1, 2);
    (new QVBoxLayout(this))->addWidget(Frame1);
    placeInTwips(0, 0, 4200, 2400);
    // The index picks the action: 0 builds and fills, 1 closes.
    for (int i = 0; i < 2; ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
}

void FrmXHTJ::Command1_Click(int index)
{
    if (index == 1) {
        closeWindow();
        return;
    }
    Session& session = shell_.session();
    const ReportPeriod period = ReportPeriod::of(DTP[0]->date(), DTP[1]->date());
    // Stage one builds the table; a refusal or failure here returns before any workbook is filled.
    const Outcome<> built = [&] {
        ProgressDialog shown(this, ProgressDialog::reportBuildLabel());
        return runTellingProgress(session.DbConnection, shown.progress(), [&] {
            return ReportBuild::run(session.DbConnection, [&](Database& db) { buildConsumption(db, period); });
        });
    }();
    if (built.wasRefused()) {
        showRefusal(built.message);
        return;
    }
    if (!built.done()) {
        report(ReportBuild::failurePrefix(), built.message);
        return;
    }
    // Stage two fills the workbook from the table just built, under its own export progress
    // dialog.
    const Outcome<QString> out = [&] {
        ExportProgressDialog progress(this);
        return fillConsumption(session, period, progress.progress());
    }();
    // Unlike stage one, a refused fill is shown as a plain message rather than through
    // showRefusal.
    if (out.done())
        openFilledCopy(this, out.detail);
    else if (out.wasRefused())
        Msg::show(this, out.message);
    else
        report(ReportBuild::failurePrefix(), out.message);
}

// ---------------------------------------------------------------------------------------------

FXJHSL::FXJHSL(Shell& shell) : ReportDialog(shell, QStringLiteral("FXJHSL"), QStringLiteral("计划-实际数量对比表"))
{
    const QDate today = shell.session().clock.today();
    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"), QStringLiteral("选择查询时间"));
    DTPicker1[0] = makeDateBox(Frame1, QStringLiteral("DTPicker1_0"), firstOfMonth(today));
    DTPicker1[1] = makeDateBox(Frame1, QStringLiteral("DTPicker1_1"), today);
    auto* dates = new QHBoxLayout(Frame1);
    dates->addWidget(DTPicker1[0]);
    dates->addWidget(new QLabel(QStringLiteral("至"), Frame1));
    dates->addWidget(DTPicker1[1]);
    const char* levels[] = {"一级材料", "二级材料", "全部材料"};
    auto* options = new QHBoxLayout;
    // Option1[0] is top level, Option1[1] second level, Option1[2] all materials, and the last is
    // the default.
    for (int i = 0; i < 3; ++i) {
        Option1[i] = make<QRadioButton>(QStringLiteral("Option1_%1").arg(i), QString::fromUtf8(levels[i]));
        options->addWidget(Option1[i]);
    }
    Option1[2]->setChecked(true);
    Command1[0] = makeButton(this, QStringLiteral("确 定(Q)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(this, QStringLiteral("退 出(&X)"), QStringLiteral("Command1_1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(options);
    layout->addLayout(buttonRow({Command1[0], Command1[1]}));
    placeInTwips(0, 0, 4800, 2400);
    for (int i = 0; i < 2; ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
}

void FXJHSL::Command1_Click(int index)
{
    if (index == 1) {
        closeWindow();
        return;
    }
    const QDate start = DTPicker1[0]->date(), end = DTPicker1[1]->date();
    if (end < start) {
        // The table of a refused run is empty, as its export would find it.
        ReportBuild::run(shell_.session().DbConnection, clearPlanVsActual);
        Msg::show(this, QStringLiteral("起始日期不允许大于终止日期！"), MsgIcon::Exclamation);
        return;
    }
    // Any state other than the first two buttons checked falls back to all materials.
    PlanLevel level = PlanLevel::AllMaterials;
    if (Option1[0]->isChecked())
        level = PlanLevel::TopLevel;
    else if (Option1[1]->isChecked())
        level = PlanLevel::SecondLevel;
    const ReportPeriod period = ReportPeriod::of(start, end);
    // The builder copies period and level by value, so it does not depend on the dialog's widgets
    // once handed over.
    buildThenExport([period, level](Database& db) { buildPlanVsActual(db, period, level); },
                    request(QStringLiteral("sldb"), 8, 17, start, end));
}

} // namespace morvane
