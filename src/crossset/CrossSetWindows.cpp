/*
 * Builds the dialogs that run one report over several ticked account sets. CrossSetWindow fills a
 * list with the master's sets and toggles a row's tick on each click. Its runThenExport passes the
 * ticked sets to CrossSetRun::run under a progress dialog and then asks the shell to export the
 * master's table. CrossSetPeriodWindow adds two dates and takes its captions and report from two
 * descriptions, while the other windows lay out their own options. Each 确定 handler checks its
 * inputs, then builds a reader closure over the chosen period, level or category and the
 * ReportRequest for the export.
 */
#include "crossset/CrossSetWindows.h"

#include "common/Clock.h"
#include "common/Session.h"
#include "crossset/CrossSetReports.h"
#include "output/ReportKinds.h"
#include "platform/Buttons.h"
#include "platform/MessageBox.h"
#include "platform/ProgressDialog.h"
#include "platform/ReportDialogParts.h"
#include "reports/ReportBuild.h"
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

#include <memory>

namespace morvane {

namespace {

// kStartAfterEnd is shown by the period windows, which keep the dates; kStartAfterEndReset is
// shown by FXRKHZ and FXJXCZ, which also put the dates back to the first of the month and today.
const QString kHelpTopic = QStringLiteral("统计报表");
const QString kStartAfterEnd = QStringLiteral("起始日期不允许大于终止日期！");
const QString kStartAfterEndReset = QStringLiteral("起始日期不可大以终始日期");

// Builds the request the export receives; the dates are left null for a report without a period,
// as the stock list passes none.
ReportRequest masterRequest(const QString& key, int columns, int kind, const QDate& start = {}, const QDate& end = {})
{
    ReportRequest r(key, columns, kind, 2);
    r.start = start;
    r.end = end;
    return r;
}

} // namespace

CrossSetWindow::CrossSetWindow(Shell& shell, const QString& objectName, const QString& caption)
    : WorkWindow(objectName, caption, kHelpTopic), shell_(shell)
{
    ListBox1 = make<QListWidget>(QStringLiteral("ListBox1"));
    const auto sets = CrossSetRun::list(shell.session().RootConnection);
    // A failed read is reported, and the list is filled with whatever sets the outcome still
    // carries.
    if (sets.hasFailed())
        report(QStringLiteral("账套列表无法读取："), sets.message);
    for (const CrossSetEntry& s : sets.detail) {
        auto* item = new QListWidgetItem(s.name, ListBox1);
        // The number and list position are stored on the item so that tickedSets can rebuild each
        // CrossSetEntry without reading the register again.
        item->setData(Qt::UserRole, s.number);
        item->setData(Qt::UserRole + 1, s.listPosition);
        // The tick box shows the state; the click handler below alone changes it, so that a
        // click on the box itself does not tick twice.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // A click anywhere on a row ticks or unticks it.
    connect(ListBox1, &QListWidget::itemClicked, this, [](QListWidgetItem* item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
}

// Walks the list from the top, so the order returned, and with it each set's ticked ordinal in the
// run, is list order: ticking rows 2 and 4 gives entries with list positions 2 and 4 that become
// ordinals 1 and 2.
std::vector<CrossSetEntry> CrossSetWindow::tickedSets() const
{
    std::vector<CrossSetEntry> out;
    for (int i = 0; i < ListBox1->count(); ++i) {
        const QListWidgetItem* item = ListBox1->item(i);
        if (item->checkState() == Qt::Checked)
            out.push_back({item->data(Qt::UserRole).toLongLong(), item->text(), item->data(Qt::UserRole + 1).toInt()});
    }
    return out;
}

bool CrossSetWindow::runThenExport(const CrossSetTarget& target, const SetReader& reader, const ReportRequest& request)
{
    // The progress dialog lives only inside this lambda, so it is gone before the outcome is told
    // or an export starts.
    const Outcome<> run = [&] {
        ProgressDialog shown(this, ProgressDialog::reportBuildLabel());
        return CrossSetRun::run(shell_.session(), tickedSets(), target, reader, shown.progress());
    }();
    if (!told(run, ReportBuild::failurePrefix()))
        return false;
    // The request is recorded only after a run that succeeded; a refused or failed run leaves
    // lastExport_ as it was.
    lastExport_ = request;
    // The export is asked for only when the shell has one; the run itself has already filled the
    // master's table either way.
    if (shell_.hasReportExport())
        shell_.exportReport(this, request);
    return true;
}

QDate CrossSetWindow::today() const { return shell_.session().clock.today(); }

// Each connection captures its own index by value, so the first button calls click(0) and the
// second click(1).
void CrossSetWindow::connectCommands(QPushButton* const (&commands)[2], const std::function<void(int)>& click)
{
    for (int i = 0; i < 2; ++i)
        connect(commands[i], &QPushButton::clicked, this, [click, i] { click(i); });
}

bool CrossSetWindow::closedBy(int index)
{
    // Only index 1, the second button, closes; every handler calls this first, except FXJXCZ's,
    // which checks its dates before anything else.
    if (index != 1)
        return false;
    closeWindow();
    return true;
}

// The options are named Option1_0 to Option1_2 in the order of the captions; the third, every
// material, starts checked.
void CrossSetWindow::makeLevelOptions(QGroupBox* frame, QRadioButton* (&options)[3], const char* const (&captions)[3])
{
    auto* column = new QVBoxLayout(frame);
    for (int i = 0; i < 3; ++i) {
        options[i] = makeNamed<QRadioButton>(frame, QStringLiteral("Option1_%1").arg(i), QString::fromUtf8(captions[i]));
        column->addWidget(options[i]);
    }
    options[2]->setChecked(true);
}

CrossSetPeriodWindow::CrossSetPeriodWindow(Shell& shell, const QString& objectName, const QString& caption,
                                           const PeriodDialog& dialog, PeriodReport report)
    : CrossSetWindow(shell, objectName, caption), report_(std::move(report))
{
    Frame = make<QGroupBox>(dialog.frameName, dialog.frameCaption);
    Label1[0] = makeNamed<QLabel>(Frame, QStringLiteral("Label1_0"), dialog.startLabel);
    Label1[1] = makeNamed<QLabel>(Frame, QStringLiteral("Label1_1"), dialog.endLabel);
    // The end date is today and the start is the first of this month; place 0 of DTPicker1 stays
    // null.
    DTPicker1[2] = makeDateBox(Frame, QStringLiteral("DTPicker1_2"), today());
    DTPicker1[1] = makeDateBox(Frame, QStringLiteral("DTPicker1_1"), firstOfMonth(today()));
    Command1[0] = makeButton(this, QStringLiteral("确  定(&Q)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(this, QStringLiteral("取  消(&X)"), QStringLiteral("Command1_1"));
    auto* grid = new QGridLayout(Frame);
    // Row i of the grid holds label i beside DTPicker1[i + 1], start on row 0 and end on row 1.
    for (int i = 0; i < 2; ++i) {
        grid->addWidget(Label1[i], i, 0);
        grid->addWidget(DTPicker1[i + 1], i, 1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1);
    layout->addWidget(Frame);
    layout->addLayout(buttonRow({Command1[0], Command1[1]}));
    placeInTwips(0, 0, dialog.twips.width(), dialog.twips.height());
    connectCommands(Command1, [this](int i) { Command1_Click(i); });
}

void CrossSetPeriodWindow::Command1_Click(int index)
{
    if (closedBy(index))
        return;
    const QDate start = DTPicker1[1]->date(), end = DTPicker1[2]->date();
    // A start after its end is refused with a message and the dates are left as chosen; equal
    // dates are accepted.
    if (start > end) {
        Msg::show(this, kStartAfterEnd, MsgIcon::Exclamation);
        return;
    }
    const ReportPeriod period = ReportPeriod::of(start, end);
    // The reader captures the period and its own copy of the report's rows function, so it does
    // not refer back to the window while the run reads the sets.
    runThenExport(report_.target, [period, rows = report_.rows](VisitedSet& v) { return rows(v, period); },
                  masterRequest(report_.exportKey, report_.columns, report_.kind, start, end));
}

// ---------------------------------------------------------------------------------------------

FrmZtGysqk::FrmZtGysqk(Shell& shell)
    : CrossSetPeriodWindow(shell, QStringLiteral("FrmZtGysqk"), QStringLiteral("供应商欠款汇总表"),
                           {QStringLiteral("Frame1"), QStringLiteral("选择日期"), QStringLiteral("起始日期："), QStringLiteral("终止日期："), QSize(5790, 4485)},
                           {ArrearsReport::target(), [](VisitedSet& v, const ReportPeriod& p) { return ArrearsReport::rows(*v.db, p); },
                            QStringLiteral("ZTGYSQK"), 7, 24})
{
}

// ---------------------------------------------------------------------------------------------

FrmZtKcpd::FrmZtKcpd(Shell& shell) : CrossSetWindow(shell, QStringLiteral("FrmZtKcpd"), QStringLiteral("流动资产清点表"))
{
    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"), QStringLiteral("选择材料大类"));
    makeLevelOptions(Frame1, Option1, {"一  级  汇  总", "二  级  汇  总", "全  部  材  料"});
    Command1[0] = makeButton(this, QStringLiteral("确  定(&Q)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(this, QStringLiteral("退  出(&X)"), QStringLiteral("Command1_1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1);
    layout->addWidget(Frame1);
    layout->addLayout(buttonRow({Command1[0], Command1[1]}));
    placeInTwips(0, 0, 5160, 4545);
    connectCommands(Command1, [this](int i) { Command1_Click(i); });
}

void FrmZtKcpd::Command1_Click(int index)
{
    if (closedBy(index))
        return;
    // Options are tested from the third down, so the top level is used only when neither of the
    // other two is checked.
    const CrossStockLevel level = Option1[2]->isChecked()   ? CrossStockLevel::AllMaterials
                                  : Option1[1]->isChecked() ? CrossStockLevel::SecondLevel
                                                            : CrossStockLevel::TopLevel;
    // The stock list has no period, so the request carries no dates.
    runThenExport(StockListReport::target(), [level](VisitedSet& v) { return StockListReport::rows(*v.db, level); },
                  masterRequest(QStringLiteral("ZTKCPD"), 5, 18));
}

// ---------------------------------------------------------------------------------------------

FrmZtjxcmx::FrmZtjxcmx(Shell& shell)
    : CrossSetPeriodWindow(shell, QStringLiteral("FrmZtjxcmx"), QStringLiteral("进销存汇总报表"),
                           {QStringLiteral("Frame3"), QStringLiteral("选择时间"), QStringLiteral("起始时间："), QStringLiteral("终止时间："), QSize(6240, 4410)},
                           {BalanceSummaryReport::target(),
                            [](VisitedSet& v, const ReportPeriod& p) { return BalanceSummaryReport::rows(*v.db, p, v.method); },
                            QStringLiteral("ZTJXCHZ"), 11, 25})
{
}

// ---------------------------------------------------------------------------------------------

FXRKHZ::FXRKHZ(Shell& shell, int queryKind)
    : CrossSetWindow(shell, QStringLiteral("FXRKHZ"), QStringLiteral("材料出入库查询报表")), kind_(queryKind)
{
    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"));
    Frame2 = make<QGroupBox>(QStringLiteral("Frame2"));
    Frame3 = make<QGroupBox>(QStringLiteral("Frame3"));
    Label1[0] = makeNamed<QLabel>(Frame2, QStringLiteral("Label1_0"), QStringLiteral("起始日期："));
    Label1[1] = makeNamed<QLabel>(Frame2, QStringLiteral("Label1_1"), QStringLiteral("终止日期："));
    DTP1 = makeDateBox(Frame2, QStringLiteral("DTP1"), firstOfMonth(today()));
    DTP2 = makeDateBox(Frame2, QStringLiteral("DTP2"), today());
    makeLevelOptions(Frame3, Option1, {"一  级  材  料", "二  级  材  料", "全  部  材  料"});
    Command1[0] = makeButton(Frame1, QStringLiteral("确 定(&Q)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(Frame1, QStringLiteral("退 出(&E)"), QStringLiteral("Command1_1"));
    auto* dates = new QGridLayout(Frame2);
    dates->addWidget(Label1[0], 0, 0);
    dates->addWidget(DTP1, 0, 1);
    dates->addWidget(Label1[1], 1, 0);
    dates->addWidget(DTP2, 1, 1);
    (new QVBoxLayout(Frame1))->addLayout(buttonRow({Command1[0], Command1[1]}));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1);
    layout->addWidget(Frame2);
    layout->addWidget(Frame3);
    layout->addWidget(Frame1);
    placeInTwips(0, 0, 6030, 4950);
    connectCommands(Command1, [this](int i) { Command1_Click(i); });
}

void FXRKHZ::reopened(const WindowArgs& args)
{
    // A kind of 0 keeps the current one; any other value replaces it for the next 确定.
    if (args.kind)
        kind_ = args.kind;
}

void FXRKHZ::Command1_Click(int index)
{
    if (closedBy(index))
        return;
    // Invalid dates are answered by putting both back to the first of this month and today; the
    // run is not started.
    if (DTP1->date() > DTP2->date()) {
        Msg::show(this, kStartAfterEndReset);
        DTP1->setDate(firstOfMonth(today()));
        DTP2->setDate(today());
        return;
    }
    const int queryKind = kind_;
    // Only kind 1 (receipts) and kind 2 (issues) are run; any other kind ends the click without a
    // message.
    if (queryKind != 1 && queryKind != 2)
        return;
    const InOutKind kind = queryKind == 1 ? InOutKind::Receipts : InOutKind::Issues;
    const QDate start = DTP1->date(), end = DTP2->date();
    const ReportPeriod period = ReportPeriod::of(start, end);
    ReportRequest request = kind == InOutKind::Receipts ? masterRequest(QStringLiteral("RkHZB"), 6, 20, start, end)
                                                        : masterRequest(QStringLiteral("CkHZB"), 6, 21, start, end);
    // Same order as the stock list's options, but read from the first down: the first checked
    // option wins, and All applies when neither of the first two is checked.
    request.level = Option1[0]->isChecked()   ? ReportRequest::Level::FirstLevel
                    : Option1[1]->isChecked() ? ReportRequest::Level::SecondLevel
                                              : ReportRequest::Level::All;
    // The export merges each set's rows by that set's own costing method, recorded as it is read.
    auto methods = std::make_shared<std::vector<CostingMethod>>(tickedSets().size(), CostingMovingAverage);
    request.setMethods = methods;
    runThenExport(InOutTotalsReport::target(),
                  [period, kind, methods](VisitedSet& v) {
                      // The bounds test keeps an ordinal outside 1 to the vector's size from
                      // writing past it.
                      if (v.tickedOrdinal >= 1 && size_t(v.tickedOrdinal) <= methods->size())
                          (*methods)[size_t(v.tickedOrdinal) - 1] = v.method;
                      return InOutTotalsReport::rows(*v.db, period, kind, v.method);
                  },
                  request);
}

// ---------------------------------------------------------------------------------------------

FXJXCZ::FXJXCZ(Shell& shell) : CrossSetWindow(shell, QStringLiteral("FXJXCZ"), QStringLiteral("材料收支存明细汇总表"))
{
    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"));
    Frame2 = makeNamed<QGroupBox>(Frame1, QStringLiteral("Frame2"), QStringLiteral("选择日期"));
    Frame4 = makeNamed<QGroupBox>(Frame1, QStringLiteral("Frame4"), QStringLiteral("选择材料"));
    // The first two labels go in the date frame and the last two in the material frame.
    const char* labels[] = {"起始日期：", "终止日期：", "一级材料：", "二级材料："};
    for (int i = 0; i < 4; ++i)
        Label1[i] = makeNamed<QLabel>(i < 2 ? Frame2 : Frame4, QStringLiteral("Label1_%1").arg(i),
                                      QString::fromUtf8(labels[i]));
    DTP1 = makeDateBox(Frame2, QStringLiteral("DTP1"), firstOfMonth(today()));
    DTP2 = makeDateBox(Frame2, QStringLiteral("DTP2"), today());
    // Only places 2 and 3 of Combo1 are created; places 0 and 1 stay null.
    for (int i = 2; i < 4; ++i) {
        // Choice only: a category is picked from the list, never typed.
        Combo1[i] = makeNamed<QComboBox>(Frame4, QStringLiteral("Combo1_%1").arg(i));
        Combo1[i]->setEditable(false);
        Combo1[i]->setMaxVisibleItems(10);
    }
    // The categories come from the master's catalogue; each visited set looks the code up in
    // its own.
    fillCategories(Combo1[2], topCategories(shell.session().RootConnection), this);
    Command1[0] = makeButton(Frame1, QStringLiteral("确 定(&Q)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(Frame1, QStringLiteral("退 出(&E)"), QStringLiteral("Command1_1"));
    auto* dates = new QGridLayout(Frame2);
    auto* materials = new QGridLayout(Frame4);
    for (int i = 0; i < 2; ++i) {
        dates->addWidget(Label1[i], i, 0);
        dates->addWidget(i == 0 ? DTP1 : DTP2, i, 1);
        materials->addWidget(Label1[i + 2], i, 0);
        materials->addWidget(Combo1[i + 2], i, 1);
    }
    // The set list is moved into Frame1 so the inner grid can place it on the right, spanning both
    // the date and the material frames.
    ListBox1->setParent(Frame1);
    auto* inner = new QGridLayout(Frame1);
    inner->addWidget(Frame2, 0, 0);
    inner->addWidget(Frame4, 1, 0);
    inner->addWidget(ListBox1, 0, 1, 2, 1);
    inner->addLayout(buttonRow({Command1[0], Command1[1]}), 2, 0, 1, 2);
    (new QVBoxLayout(this))->addWidget(Frame1);
    placeInTwips(0, 0, 6720, 4920);
    // Activating a top category refills the second-level list; the second list has no handler of
    // its own.
    connect(Combo1[2], &QComboBox::activated, this, [this] { Combo1_Click(2); });
    connectCommands(Command1, [this](int i) { Command1_Click(i); });
}

void FXJXCZ::Combo1_Click(int index)
{
    if (index != 2)
        return;
    // The second-level list is rebuilt from the master's catalogue under the top code now chosen.
    fillCategories(Combo1[3], subCategories(shell_.session().RootConnection, Combo1[2]->currentData().toString()), this);
}

void FXJXCZ::Command1_Click(int index)
{
    // The dates are checked before the exit button, so 退出 with a start after its end resets the
    // dates and stays open.
    if (DTP1->date() > DTP2->date()) {
        Msg::show(this, kStartAfterEndReset);
        DTP1->setDate(firstOfMonth(today()));
        DTP2->setDate(today());
        return;
    }
    if (index == 1) {
        // Leaving with a valid period empties the gathered table, as a new run would.
        if (told(CrossSetRun::clear(shell_.session().RootConnection, QStringLiteral("CRZ_TEMP")),
                 QStringLiteral("汇总表无法清空：")))
            closeWindow();
        return;
    }
    const QDate start = DTP1->date(), end = DTP2->date();
    const ReportPeriod period = ReportPeriod::of(start, end);
    // level1 is empty when no top category is chosen, and level2 is taken only when level1 is set,
    // so a second level is never passed without its top level.
    const QString level1 = Combo1[2]->currentIndex() >= 0 ? Combo1[2]->currentData().toString() : QString();
    const QString level2 =
        !level1.isEmpty() && Combo1[3]->currentIndex() >= 0 ? Combo1[3]->currentData().toString() : QString();
    runThenExport(BalanceDetailReport::target(),
                  [=](VisitedSet& v) { return BalanceDetailReport::rows(*v.db, period, v.method, level1, level2); },
                  masterRequest(QStringLiteral("JXCMXZ"), 14, 22, start, end));
}

} // namespace morvane
