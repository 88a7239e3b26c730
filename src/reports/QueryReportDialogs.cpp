/*
 * Three report dialogs, each taking a period and a material level and handing a builder and an
 * export request to buildThenExport of their ReportDialog base. FrmRKCXBB serves issue or receipt
 * queries for kinds 101 or 102, FrmBBdbb serves transfer receipts or issues, and FrmRkgysbb serves
 * supplier or consuming-unit matrices for kinds 103 or 104 with parties ticked in a list. The
 * costing mode is read from the session at click time. reopened lets a kept dialog switch to
 * another kind.
 */
#include "reports/QueryReportDialogs.h"

#include "common/Clock.h"
#include "common/Session.h"
#include "ledger/Kinds.h"
#include "platform/Buttons.h"
#include "platform/MessageBox.h"
#include "platform/ReportDialogParts.h"
#include "shell/Shell.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace morvane {

namespace {


// Creates three radio buttons named name_0 to name_2 from UTF-8 captions and checks the third, so
// each dialog opens on all materials.
void makeOptions(QGroupBox* frame, QRadioButton* (&options)[3], const QString& name, const char* const captions[3],
                 QBoxLayout* layout)
{
    for (int i = 0; i < 3; ++i) {
        options[i] = makeNamed<QRadioButton>(frame, QStringLiteral("%1_%2").arg(name).arg(i), QString::fromUtf8(captions[i]));
        layout->addWidget(options[i]);
    }
    options[2]->setChecked(true);
}

} // namespace

MaterialLevel chosenLevel(QRadioButton* const (&options)[3])
{
    // The third option is tested first, then the second; anything else, including none checked,
    // counts as top level.
    if (options[2]->isChecked())
        return MaterialLevel::AllMaterials;
    if (options[1]->isChecked())
        return MaterialLevel::SecondLevel;
    return MaterialLevel::TopLevel;
}

// ---------------------------------------------------------------------------------------------

QString FrmRKCXBB::captionFor(int queryReportKind)
{
    // Kinds other than 101 and 102 get the generic caption and do nothing in Command1_Click.
    switch (queryReportKind) {
    case 101: return QStringLiteral("领料查询报表");
    case 102: return QStringLiteral("入库查询报表");
    default: return QStringLiteral("报表日期");
    }
}

FrmRKCXBB::FrmRKCXBB(Shell& shell, int queryReportKind)
    : ReportDialog(shell, QStringLiteral("FrmRKCXBB"), captionFor(queryReportKind)), kind_(queryReportKind)
{
    const QDate today = shell.session().clock.today();
    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"));
    Frame2 = makeNamed<QGroupBox>(Frame1, QStringLiteral("Frame2"), QStringLiteral("查询时间"));
    auto* levels = new QHBoxLayout;
    const char* const captions[3] = {"一级材料", "二级材料", "全部材料"};
    makeOptions(Frame1, Option1, QStringLiteral("Option1"), captions, levels);
    // The default period runs from the first of the current month to today.
    DTPicker1[0] = makeDateBox(Frame2, QStringLiteral("DTPicker1_0"), firstOfMonth(today));
    Label1 = makeNamed<QLabel>(Frame2, QStringLiteral("Label1"), QStringLiteral("至"));
    DTPicker1[1] = makeDateBox(Frame2, QStringLiteral("DTPicker1_1"), today);
    Command1[0] = makeButton(Frame1, QStringLiteral("确 定(Q)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(Frame1, QStringLiteral("退 出(&X)"), QStringLiteral("Command1_1"));

    auto* dates = new QHBoxLayout(Frame2);
    dates->addWidget(DTPicker1[0]);
    dates->addWidget(Label1);
    dates->addWidget(DTPicker1[1]);
    auto* inner = new QVBoxLayout(Frame1);
    inner->addLayout(levels);
    inner->addWidget(Frame2);
    inner->addLayout(buttonRow({Command1[0], Command1[1]}));
    (new QVBoxLayout(this))->addWidget(Frame1);
    placeInTwips(0, 0, 5040, 3015);
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
}

void FrmRKCXBB::reopened(const WindowArgs& args)
{
    // A kind of 0 in args keeps the current kind; the title is set again either way.
    if (args.kind)
        kind_ = args.kind;
    setWindowTitle(captionFor(kind_));
}

void FrmRKCXBB::Command1_Click(int index)
{
    if (index == 1) {
        closeWindow();
        return;
    }
    const QDate start = DTPicker1[0]->date(), end = DTPicker1[1]->date();
    // An end before the start is refused; equal dates pass as one day.
    if (end < start) {
        Msg::show(this, QStringLiteral("起始日期不允许大于终止日期！"), MsgIcon::Exclamation);
        return;
    }
    const ReportPeriod period = ReportPeriod::of(start, end);
    const MaterialLevel level = chosenLevel(Option1);
    const CostingMethod mode = shell_.session().CostingMode;
    switch (kind_) {
    case 101:
        // Issue and receipt queries differ only in their builder and export request; the dialog's
        // dates go into both.
        buildThenExport(issueQueryBuilder(mode, period, level), request(QStringLiteral("CLcKCXBB"), 6, 10, start, end));
        return;
    case 102:
        buildThenExport(receiptQueryBuilder(mode, period, level), request(QStringLiteral("CLrKCXBB"), 6, 11, start, end));
        return;
    default: return;
    }
}

// ---------------------------------------------------------------------------------------------

FrmBBdbb::FrmBBdbb(Shell& shell) : ReportDialog(shell, QStringLiteral("FrmBBdbb"), QStringLiteral("调拨报表"))
{
    const QDate today = shell.session().clock.today();
    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"));
    Frame2 = makeNamed<QGroupBox>(Frame1, QStringLiteral("Frame2"), QStringLiteral("选择查询时间"));
    Frame3 = makeNamed<QGroupBox>(Frame1, QStringLiteral("Frame3"));
    // The default period starts thirty days before today.
    DTP1[0] = makeDateBox(Frame2, QStringLiteral("DTP1_0"), today.addDays(-30));
    DTP1[1] = makeDateBox(Frame2, QStringLiteral("DTP1_1"), today);
    auto* levels = new QHBoxLayout;
    const char* const captions[3] = {"一级汇总", "二级汇总", "全部材料"};
    makeOptions(Frame1, Option2, QStringLiteral("Option2"), captions, levels);
    // Option1 sits in Frame3 and Option2 in Frame1, so each set of radio buttons is exclusive only
    // within itself.
    Option1[0] = makeNamed<QRadioButton>(Frame3, QStringLiteral("Option1_0"),
                                         ledger::kindText(ledger::Kind::TransferReceipt));
    Option1[1] = makeNamed<QRadioButton>(Frame3, QStringLiteral("Option1_1"),
                                         ledger::kindText(ledger::Kind::TransferIssue));
    // Receipt is checked from the start, so one of the two transfer builders is always chosen
    // below.
    Option1[0]->setChecked(true);
    Command1[0] = makeButton(Frame1, QStringLiteral("确 定(&Q) "), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(Frame1, QStringLiteral("退 出(&X)"), QStringLiteral("Command1_1"));

    auto* dates = new QHBoxLayout(Frame2);
    dates->addWidget(DTP1[0]);
    dates->addWidget(DTP1[1]);
    auto* kinds = new QHBoxLayout(Frame3);
    kinds->addWidget(Option1[0]);
    kinds->addWidget(Option1[1]);
    auto* inner = new QVBoxLayout(Frame1);
    inner->addWidget(Frame2);
    inner->addLayout(levels);
    inner->addWidget(Frame3);
    inner->addLayout(buttonRow({Command1[0], Command1[1]}));
    (new QVBoxLayout(this))->addWidget(Frame1);
    placeInTwips(0, 0, 5355, 3555);
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
}

void FrmBBdbb::Command1_Click(int index)
{
    if (index == 1) {
        closeWindow();
        return;
    }
    const QDate start = DTP1[0]->date(), end = DTP1[1]->date();
    if (start > end) {
        Msg::show(this, QStringLiteral("起始日期不允许大于终止日期"), MsgIcon::None, MsgButtons::Ok);
        return;
    }
    const ReportPeriod period = ReportPeriod::of(start, end);
    const MaterialLevel level = chosenLevel(Option2);
    const CostingMethod mode = shell_.session().CostingMode;
    // Receipts and issues fill the same workbook; nothing in it tells them apart.
    const ReportBuilder builder =
        Option1[0]->isChecked() ? transferInBuilder(mode, period, level) : transferOutBuilder(mode, period, level);
    buildThenExport(builder, request(QStringLiteral("CLDBBB"), 6, 14, start, end));
}

// ---------------------------------------------------------------------------------------------

QString FrmRkgysbb::captionFor(int queryReportKind)
{
    switch (queryReportKind) {
    case 103: return QStringLiteral("供应商供货查询报表");
    case 104: return QStringLiteral("耗料单位领料查询报表");
    default: return QStringLiteral("报表日期");
    }
}

FrmRkgysbb::FrmRkgysbb(Shell& shell, int queryReportKind)
    : ReportDialog(shell, QStringLiteral("FrmRkgysbb"), captionFor(queryReportKind)), kind_(queryReportKind)
{
    const QDate today = shell.session().clock.today();
    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"));
    Frame2 = makeNamed<QGroupBox>(Frame1, QStringLiteral("Frame2"), QStringLiteral("查询时间"));
    auto* levels = new QVBoxLayout;
    const char* const captions[3] = {"  一  级  材  料", "  二  级  材  料", "  全  部  材  料"};
    makeOptions(Frame1, Option1, QStringLiteral("Option1"), captions, levels);
    DTPicker1[0] = makeDateBox(Frame2, QStringLiteral("DTPicker1_0"), firstOfMonth(today));
    DTPicker1[1] = makeDateBox(Frame2, QStringLiteral("DTPicker1_1"), today);
    ListBox1 = makeNamed<QListWidget>(Frame1, QStringLiteral("ListBox1"));
    Command1[0] = makeButton(Frame1, QStringLiteral("确 定(&Q)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(Frame1, QStringLiteral("退 出(&X)"), QStringLiteral("Command1_1"));

    auto* dates = new QVBoxLayout(Frame2);
    dates->addWidget(DTPicker1[0]);
    dates->addWidget(DTPicker1[1]);
    auto* left = new QVBoxLayout;
    left->addLayout(levels);
    left->addWidget(Frame2);
    left->addLayout(buttonRow({Command1[0], Command1[1]}));
    auto* inner = new QHBoxLayout(Frame1);
    inner->addLayout(left);
    inner->addWidget(ListBox1, 1);
    (new QVBoxLayout(this))->addWidget(Frame1);
    placeInTwips(0, 0, 5805, 4605);
    // The list is filled once the list box exists, for the kind the dialog was opened with.
    listParties();
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
}

void FrmRkgysbb::listParties()
{
    // listedKind_ records which kind the list was filled for, so reopened can tell whether to
    // refill it.
    listedKind_ = kind_;
    Database& db = shell_.session().DbConnection;
    Outcome<std::vector<PartyChoice>> parties;
    if (listedKind_ == 103)
        parties = matrixSuppliers(db);
    else if (listedKind_ == 104)
        parties = matrixUnits(db);
    // The failure prefix follows the kind: suppliers for 103, units otherwise.
    fillCodeList(ListBox1, parties, true, this,
                 listedKind_ == 103 ? QStringLiteral("供应商无法读取：") : unitFailurePrefix());
}

// Shown again for the other report, the window lists that report's parties; for the same one it
// keeps its ticks.
void FrmRkgysbb::reopened(const WindowArgs& args)
{
    if (args.kind)
        kind_ = args.kind;
    setWindowTitle(captionFor(kind_));
    if (kind_ != listedKind_)
        listParties();
}

void FrmRkgysbb::Command1_Click(int index)
{
    if (index == 1) {
        closeWindow();
        return;
    }
    const QDate start = DTPicker1[0]->date(), end = DTPicker1[1]->date();
    // A start after the end is refused; equal dates pass.
    if (start > end) {
        Msg::show(this, QStringLiteral("起始时间不允许 大于终止时间!"), MsgIcon::Exclamation);
        return;
    }
    // places_ is cleared first so a refused choice leaves no earlier choice behind.
    places_ = {};
    const auto placed = choosePartyPlaces(chosenRows<PartyChoice>(ListBox1, true));
    // A refusal from choosePartyPlaces is shown with its own message, and no report is built.
    if (placed.wasRefused()) {
        Msg::show(this, placed.message, MsgIcon::Exclamation);
        return;
    }
    places_ = placed.detail;
    QStringList captions(places_.names.begin(), places_.names.end());
    // The captions are the chosen party names plus one empty caption at the end: three parties
    // give four captions.
    captions << QString();
    const ReportPeriod period = ReportPeriod::of(start, end);
    const MaterialLevel level = chosenLevel(Option1);
    // Only the unit matrix takes the costing mode; the supplier matrix is built from the period,
    // party codes and level alone.
    switch (kind_) {
    case 103:
        buildThenExport(supplierMatrixBuilder(period, places_.codes, level),
                        request(QStringLiteral("GYSGH"), 16, 12, start, end, captions));
        return;
    case 104:
        buildThenExport(unitMatrixBuilder(shell_.session().CostingMode, period, places_.codes, level),
                        request(QStringLiteral("lldwll"), 16, 13, start, end, captions));
        return;
    default: return;
    }
}

} // namespace morvane
