/*
 * Builds the report windows of the statistics section. Each window reads its choices (dates,
 * units, a category, a stock level or two month-end closes) and checks them. It then passes a
 * builder and a ReportRequest to ReportDialog::buildThenExport. That method runs the builder under
 * a progress dialog and shows a refusal or a failure. Only on success does it record the request
 * as the last export and hand it to the shell's exporter, if the shell has one. Every window opens
 * under the same help topic. Most wire their two buttons to Command1_Click by array index, so the
 * index decides which button exits and which builds.
 */
#include "reports/ReportDialogs.h"

#include "common/Clock.h"
#include "common/DateText.h"
#include "common/ProgressOnStatements.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/MessageBox.h"
#include "platform/ProgressDialog.h"
#include "platform/ReportDialogParts.h"
#include "reports/BalanceReports.h"
#include "reports/QuarterReports.h"
#include "reports/StockReports.h"
#include "reports/SupplierArrears.h"
#include "shell/Shell.h"

#include <QComboBox>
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

// Help topic passed to WorkWindow by every dialog built through ReportDialog.
const QString kHelpTopic = QStringLiteral("统计报表");

// Takes the first three unit captions and appends an empty string, giving a four-entry list;
// places.captions must hold at least three entries.
QStringList captionList(const UnitPlaces& places)
{
    return {places.captions[0], places.captions[1], places.captions[2], QString()};
}

} // namespace

ReportDialog::ReportDialog(Shell& shell, const QString& objectName, const QString& caption)
    : WorkWindow(objectName, caption, kHelpTopic), shell_(shell)
{
}

// Start, end and captions are set after construction; callers that pass no dates leave both as
// null QDates, as the stock list does.
ReportRequest ReportDialog::request(const QString& key, int columns, int kind, const QDate& start, const QDate& end,
                                    const QStringList& captions)
{
    ReportRequest r(key, columns, kind, 1);
    r.start = start;
    r.end = end;
    r.captions = captions;
    return r;
}

// Returns false on a refused or failed build, and then lastExport_ and the exporter are left
// untouched.
bool ReportDialog::buildThenExport(const ReportBuilder& builder, const ReportRequest& request)
{
    Database& db = shell_.session().DbConnection;
    // The progress dialog lives only inside this immediately invoked lambda, so it is destroyed
    // before any message box or export window is shown.
    const Outcome<> built = [&] {
        ProgressDialog shown(this, ProgressDialog::reportBuildLabel());
        return runTellingProgress(db, shown.progress(), [&] { return ReportBuild::run(db, builder); });
    }();
    // A refusal is shown through showRefusal without the build-failure prefix, and is handled
    // apart from the other unfinished outcomes.
    if (built.wasRefused()) {
        showRefusal(built.message);
        return false;
    }
    // Any other outcome that is not done is reported with the build-failure prefix and the
    // builder's message.
    if (!built.done()) {
        report(ReportBuild::failurePrefix(), built.message);
        return false;
    }
    // Recorded only after a finished build, so lastExport() always describes a table that was
    // actually built.
    lastExport_ = request;
    // With no exporter the build still counts as a success, and the method returns true.
    if (shell_.hasReportExport())
        shell_.exportReport(this, request);
    return true;
}

// ---------------------------------------------------------------------------------------------

FrmJxcmx::FrmJxcmx(Shell& shell) : ReportDialog(shell, QStringLiteral("FrmJxcmx"), QStringLiteral("材料收支存明细报表"))
{
    // The default range runs from the first of the current month to today.
    const QDate today = shell.session().clock.today();
    Frame3 = make<QGroupBox>(QStringLiteral("Frame3"), QStringLiteral("选择日期"));
    Frame4 = make<QGroupBox>(QStringLiteral("Frame4"), QStringLiteral("选择材料"));
    Frame2 = make<QGroupBox>(QStringLiteral("Frame2"));
    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"));
    // Labels 0 and 1 belong to the date frame, and labels 2 and 3 to the material frame, as chosen
    // by i < 2 below.
    const char* labels[] = {"起始日期：", "终止日期：", "一级材料：", "二级材料："};
    for (int i = 0; i < 4; ++i)
        Label1[i] = makeNamed<QLabel>(i < 2 ? Frame3 : Frame4, QStringLiteral("Label1_%1").arg(i), QString::fromUtf8(labels[i]));
    DTP[0] = makeDateBox(Frame3, QStringLiteral("DTP_0"), firstOfMonth(today));
    DTP[1] = makeDateBox(Frame3, QStringLiteral("DTP_1"), today);
    // Only places 2 and 3 of Combo1 are created, matching the Combo1_Click indices.
    for (int i = 2; i < 4; ++i) {
        Combo1[i] = makeNamed<QComboBox>(Frame4, QStringLiteral("Combo1_%1").arg(i));
        Combo1[i]->setMaxVisibleItems(10);
    }
    ListBox1 = makeNamed<QListWidget>(Frame2, QStringLiteral("ListBox1"));
    // Several units can be picked at once; chooseUnitPlaces turns the picked rows into the unit
    // places of the report.
    ListBox1->setSelectionMode(QAbstractItemView::MultiSelection);
    Command1[0] = makeButton(Frame1, QStringLiteral("确 定(&Q)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(Frame1, QStringLiteral("退 出(&X)"), QStringLiteral("Command1_1"));

    auto* dates = new QGridLayout(Frame3);
    auto* materials = new QGridLayout(Frame4);
    // Row i of each grid pairs a label with its control: dates use places 0 and 1, materials
    // places 2 and 3.
    for (int i = 0; i < 2; ++i) {
        dates->addWidget(Label1[i], i, 0);
        dates->addWidget(DTP[i], i, 1);
        materials->addWidget(Label1[i + 2], i, 0);
        materials->addWidget(Combo1[i + 2], i, 1);
    }
    (new QVBoxLayout(Frame2))->addWidget(ListBox1);
    Frame1->setLayout(buttonRow({Command1[0], Command1[1]}));
    auto* left = new QVBoxLayout;
    left->addWidget(Frame3);
    left->addWidget(Frame4);
    left->addWidget(Frame1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    // Stretch factor 1 gives the unit list all spare width beside the left column.
    layout->addWidget(Frame2, 1);
    placeInTwips(0, 0, 6795, 4875);

    Database& db = shell.session().DbConnection;
    fillCodeList(ListBox1, reportUnits(db), false, this, unitFailurePrefix());
    // Only the top-level combo is filled here; the second-level combo stays empty until a top
    // category is chosen.
    fillCategories(Combo1[2], topCategories(db), this);
    // activated fires only on a user's choice, so filling a combo in code does not re-enter
    // Combo1_Click.
    connect(Combo1[2], &QComboBox::activated, this, [this] { Combo1_Click(2); });
    connect(Combo1[3], &QComboBox::activated, this, [this] { Combo1_Click(3); });
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
}

void FrmJxcmx::Combo1_Click(int index)
{
    // A new top category clears level2_ and refills the second-level combo, so an old second-level
    // code never pairs with a different top level.
    if (index == 2) {
        level1_ = Combo1[2]->currentData().toString();
        level2_.clear();
        fillCategories(Combo1[3], subCategories(shell_.session().DbConnection, level1_), this);
    } else if (index == 3) {
        level2_ = Combo1[3]->currentData().toString();
    }
}

void FrmJxcmx::Command1_Click(int index)
{
    // Command1[1] is the exit button in this dialog.
    if (index == 1) {
        closeWindow();
        return;
    }
    // Equal dates pass, giving a one-day report.
    if (DTP[0]->date() > DTP[1]->date()) {
        Msg::show(this, QStringLiteral("起始时间不允许大于终止时间！"), MsgIcon::Exclamation);
        return;
    }
    // Cleared first, so a refused unit choice leaves places_ empty rather than holding the
    // previous run's units.
    places_ = {};
    const auto placed = chooseUnitPlaces(chosenRows<UnitChoice>(ListBox1, false));
    // told returns false for an unusable unit choice, and the click stops before anything is
    // built.
    if (!told(placed, {}))
        return;
    places_ = placed.detail;
    const ReportPeriod period = ReportPeriod::of(DTP[0]->date(), DTP[1]->date());
    // Key JXCMX with 20 columns and kind 6; level1_ and level2_ may be empty when no category was
    // chosen.
    buildThenExport(jxcDetailBuilder(shell_.session().CostingMode, period, places_, level1_, level2_),
                    request(QStringLiteral("JXCMX"), 20, 6, DTP[0]->date(), DTP[1]->date(), captionList(places_)));
}

// ---------------------------------------------------------------------------------------------

FrmJxchz::FrmJxchz(Shell& shell) : ReportDialog(shell, QStringLiteral("FrmJxchz"), QStringLiteral("材料进销存汇总报表"))
{
    const QDate today = shell.session().clock.today();
    Frame3 = make<QGroupBox>(QStringLiteral("Frame3"));
    Frame2 = make<QGroupBox>(QStringLiteral("Frame2"), QStringLiteral("领料单位选择"));
    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"));
    DTPicker1[0] = makeDateBox(Frame3, QStringLiteral("DTPicker1_0"), firstOfMonth(today));
    Label1 = makeNamed<QLabel>(Frame3, QStringLiteral("Label1"), QStringLiteral("至"));
    DTPicker1[1] = makeDateBox(Frame3, QStringLiteral("DTPicker1_1"), today);
    ListBox1[0] = makeNamed<QListWidget>(Frame2, QStringLiteral("ListBox1_0"));
    Command1[0] = makeButton(Frame1, QStringLiteral("确 定(&Q)"), QStringLiteral("Command1_0"));
    // Command1[0] confirms and Command1[1] exits, as in the detail dialog.
    Command1[1] = makeButton(Frame1, QStringLiteral("退 出(&E)"), QStringLiteral("Command1_1"));

    auto* dates = new QHBoxLayout(Frame3);
    dates->addWidget(DTPicker1[0]);
    dates->addWidget(Label1);
    dates->addWidget(DTPicker1[1]);
    (new QVBoxLayout(Frame2))->addWidget(ListBox1[0]);
    Frame1->setLayout(buttonRow({Command1[0], Command1[1]}));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame3);
    layout->addWidget(Frame2, 1);
    layout->addWidget(Frame1);
    placeInTwips(0, 0, 5520, 5475);

    // Unlike the detail dialog, true is passed here and to chosenRows.
    fillCodeList(ListBox1[0], reportUnits(shell.session().DbConnection), true, this, unitFailurePrefix());
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
}

void FrmJxchz::Command1_Click(int index)
{
    if (index == 1) {
        closeWindow();
        return;
    }
    // Equal dates pass; only a start after the end is refused.
    if (DTPicker1[0]->date() > DTPicker1[1]->date()) {
        Msg::show(this, QStringLiteral("请选择时间段！"), MsgIcon::Exclamation);
        return;
    }
    places_ = {};
    const auto placed = chooseUnitPlaces(chosenRows<UnitChoice>(ListBox1[0], true));
    if (!told(placed, {}))
        return;
    places_ = placed.detail;
    const ReportPeriod period = ReportPeriod::of(DTPicker1[0]->date(), DTPicker1[1]->date());
    // Key JXCHZ with 17 columns and kind 7; this summary takes no category filter.
    buildThenExport(jxcSummaryBuilder(shell_.session().CostingMode, period, places_),
                    request(QStringLiteral("JXCHZ"), 17, 7, DTPicker1[0]->date(), DTPicker1[1]->date(), captionList(places_)));
}

// ---------------------------------------------------------------------------------------------

QString FxJDCL::captionFor(int quarterReportKind)
{
    // Kinds other than 1 and 2 get the generic quarter-selection caption.
    switch (quarterReportKind) {
    case 1: return QStringLiteral("材料收 支 存资金平衡表");
    case 2: return QStringLiteral("季度材料统计表");
    default: return QStringLiteral("季度时间选择");
    }
}

FxJDCL::FxJDCL(Shell& shell, int quarterReportKind)
    : ReportDialog(shell, QStringLiteral("FxJDCL"), captionFor(quarterReportKind)), kind_(quarterReportKind)
{
    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"));
    Label1[0] = makeNamed<QLabel>(Frame1, QStringLiteral("Label1_0"), QStringLiteral("起始季度日期："));
    Label1[1] = makeNamed<QLabel>(Frame1, QStringLiteral("Label1_1"), QStringLiteral("终止季度日期："));
    // A failed read is reported, but the dialog is still built and its combos are filled from
    // whatever dates.detail holds.
    const auto dates = closeDates(shell.session().DbConnection);
    if (dates.hasFailed())
        report(QStringLiteral("月结日期无法读取："), dates.message);
    auto* grid = new QGridLayout(Frame1);
    // Only DTPicker1 places 1 (start) and 2 (end) are created; both get the same list of close
    // dates.
    for (int i = 1; i <= 2; ++i) {
        DTPicker1[i] = makeNamed<QComboBox>(Frame1, QStringLiteral("DTPicker1_%1").arg(i));
        DTPicker1[i]->setMaxVisibleItems(10);
        for (const QString& d : dates.detail)
            DTPicker1[i]->addItem(d);
        // Index -1 leaves both combos blank, so a period must be picked before Command1_Click
        // accepts it.
        DTPicker1[i]->setCurrentIndex(-1);
        grid->addWidget(Label1[i - 1], i - 1, 0);
        grid->addWidget(DTPicker1[i], i - 1, 1);
    }
    // Here Command1[0] exits and Command1[1] confirms, the reverse of the other dialogs; buttonRow
    // still puts confirm first.
    Command1[0] = makeButton(this, QStringLiteral("退 出(&X)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(this, QStringLiteral("确 定(&Q)"), QStringLiteral("Command1_1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttonRow({Command1[1], Command1[0]}));
    placeInTwips(0, 0, 4200, 2400);
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
}

// Kind 0 keeps the current kind; any other value switches the sheet the next click builds.
void FxJDCL::reopened(const WindowArgs& args)
{
    if (args.kind)
        kind_ = args.kind;
}

void FxJDCL::Command1_Click(int index)
{
    if (index == 0) {
        closeWindow();
        return;
    }
    // Blank text means no close was picked in that combo.
    const QString startText = DTPicker1[1]->currentText(), endText = DTPicker1[2]->currentText();
    if (startText.isEmpty() || endText.isEmpty()) {
        Msg::show(this, QStringLiteral("请选择有效的时间段"), MsgIcon::None, MsgButtons::Ok, QStringLiteral("警告"));
        return;
    }
    const QDate start = parseDate(startText), end = parseDate(endText);
    // Equal closes pass; only an end before the start is refused.
    if (end < start) {
        Msg::show(this, QStringLiteral("起始日期不能大于终止日期"), MsgIcon::None, MsgButtons::Ok, QStringLiteral("警告"));
        return;
    }
    const ReportPeriod period = quarterPeriod(start, end);
    switch (kind_) {
    case 1:
        // Kind 1 reuses the summary builder with empty unit places, under key clzcz (5 columns,
        // kind 19) and no captions.
        buildThenExport(jxcSummaryBuilder(shell_.session().CostingMode, period, UnitPlaces{}),
                        request(QStringLiteral("clzcz"), 5, 19, start, end, {}));
        return;
    case 2:
        // Kind 2 builds quarter purchases under key jdclb, with 8 columns and kind 28.
        buildThenExport([period](Database& db) { buildQuarterPurchases(db, period); },
                        request(QStringLiteral("jdclb"), 8, 28, start, end, {}));
        return;
    // Any other kind builds nothing and shows no message.
    default: return;
    }
}

// ---------------------------------------------------------------------------------------------

FrmBBkcqd::FrmBBkcqd(Shell& shell) : ReportDialog(shell, QStringLiteral("FrmBBkcqd"), QStringLiteral("库存盘点"))
{
    Frame2 = make<QGroupBox>(QStringLiteral("Frame2"));
    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"));
    const char* options[] = {"一级汇总", "二级汇总", "全部材料"};
    auto* choices = new QHBoxLayout(Frame2);
    for (int i = 0; i < 3; ++i) {
        Option1[i] = makeNamed<QRadioButton>(Frame2, QStringLiteral("Option1_%1").arg(i), QString::fromUtf8(options[i]));
        choices->addWidget(Option1[i]);
    }
    // All materials is preselected; the three buttons share one parent, so Qt keeps exactly one
    // checked.
    Option1[2]->setChecked(true);
    Command1[0] = makeButton(Frame1, QStringLiteral("确 定(&Q)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(Frame1, QStringLiteral("退 出(&X)"), QStringLiteral("Command1_1"));
    Frame1->setLayout(buttonRow({Command1[0], Command1[1]}));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame2);
    layout->addWidget(Frame1);
    placeInTwips(0, 0, 4875, 2325);
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
}

void FrmBBkcqd::Command1_Click(int index)
{
    if (index == 1) {
        closeWindow();
        return;
    }
    // Checked in the order all, second, top; when neither of the first two is checked, the top
    // level is used.
    const StockListLevel level = Option1[2]->isChecked()   ? StockListLevel::AllMaterials
                                 : Option1[1]->isChecked() ? StockListLevel::SecondLevel
                                                           : StockListLevel::TopLevel;
    // Key KCPD with 6 columns and kind 8; a stock list has no period, so both dates are null.
    buildThenExport([level](Database& db) { buildStockList(db, level); }, request(QStringLiteral("KCPD"), 6, 8, {}, {}, {}));
}

// ---------------------------------------------------------------------------------------------

FrmRq::FrmRq(Shell& shell) : ReportDialog(shell, QStringLiteral("FrmRq"), QStringLiteral("报表日期"))
{
    const QDate today = shell.session().clock.today();
    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"));
    Label1[0] = makeNamed<QLabel>(Frame1, QStringLiteral("Label1_0"), QStringLiteral("起始日期："));
    Label1[1] = makeNamed<QLabel>(Frame1, QStringLiteral("Label1_1"), QStringLiteral("终止日期："));
    // Only places 1 (start) and 2 (end) of DTPicker1 are created.
    DTPicker1[1] = makeDateBox(Frame1, QStringLiteral("DTPicker1_1"), firstOfMonth(today));
    DTPicker1[2] = makeDateBox(Frame1, QStringLiteral("DTPicker1_2"), today);
    auto* grid = new QGridLayout(Frame1);
    for (int i = 0; i < 2; ++i) {
        grid->addWidget(Label1[i], i, 0);
        grid->addWidget(DTPicker1[i + 1], i, 1);
    }
    // Command1[1] confirms and Command1[0] exits, matching the index test in Command1_Click.
    Command1[1] = makeButton(this, QStringLiteral("确 定(&Q)"), QStringLiteral("Command1_1"));
    Command1[0] = makeButton(this, QStringLiteral("退 出(&X)"), QStringLiteral("Command1_0"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttonRow({Command1[1], Command1[0]}));
    placeInTwips(0, 0, 4800, 2685);
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
}

void FrmRq::Command1_Click(int index)
{
    if (index == 0) {
        closeWindow();
        return;
    }
    const QDate start = DTPicker1[1]->date(), end = DTPicker1[2]->date();
    // Equal dates pass; only a start after the end is refused.
    if (start > end) {
        Msg::show(this, QStringLiteral("起始日期不允许大于终止日期！"), MsgIcon::Exclamation);
        return;
    }
    const ReportPeriod period = ReportPeriod::of(start, end);
    // Key GYSQK with 7 columns and kind 9.
    buildThenExport([period](Database& db) { buildSupplierArrears(db, period); },
                    request(QStringLiteral("GYSQK"), 7, 9, start, end, {}));
}

// ---------------------------------------------------------------------------------------------

PD::PD(Shell& shell) : ReportDialog(shell, QStringLiteral("PD"), QStringLiteral("报表日期"))
{
    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"));
    Label1 = makeNamed<QLabel>(Frame1, QStringLiteral("Label1"), QStringLiteral("终止时间："));
    // The single end date defaults to today.
    DTPicker1 = makeDateBox(Frame1, QStringLiteral("DTPicker1"), shell.session().clock.today());
    Command1 = makeButton(Frame1, QStringLiteral("确  定(&Q)"), QStringLiteral("Command1"));
    Command2 = makeButton(Frame1, QStringLiteral("退  出(&X)"), QStringLiteral("Command2"));
    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(DTPicker1, 0, 1);
    grid->addLayout(buttonRow({Command1, Command2}), 1, 0, 1, 2);
    (new QVBoxLayout(this))->addWidget(Frame1);
    placeInTwips(0, 0, 4200, 1800);
    // The confirm button connects straight to the slot, and exit is a lambda, so PD has no index
    // dispatch.
    connect(Command1, &QPushButton::clicked, this, &PD::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, [this] { closeWindow(); });
}

void PD::Command1_Click()
{
    const QDate end = DTPicker1->date();
    // The costing mode is read at click time and captured by value in the builder.
    const CostingMethod mode = shell_.session().CostingMode;
    // The builder takes the end date as text, while the request receives the QDate as its start,
    // with no end, marking a one-day report.
    const QString endText = dateText(end);
    // The dialog closes after its export, and stays open to be told when the build failed.
    if (buildThenExport([endText, mode](Database& db) { buildStockCountStats(db, endText, mode); },
                        request(QStringLiteral("pd"), 12, 15, end)))
        closeWindow();
}

} // namespace morvane
