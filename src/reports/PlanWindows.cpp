/*
 * Two windows over project material plans. FJHTXD shows one date's plan lines in a PlanGrid edited
 * through a GridAdapter, moves between browse, new and modify through its base window's voucher
 * steps, and sends saves and deletes to a PlanBook made per call on the session. shownDate_ keeps
 * the date the grid was last filled for, so a refused date change can be undone. Fgccx collects a
 * date range, a category material and a memo, runs the plan query, passes the rows to the shared
 * result window and then closes.
 */
#include "reports/PlanWindows.h"

#include "common/Clock.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/CellEditor.h"
#include "platform/FormParts.h"
#include "platform/GridAdapter.h"
#include "platform/MessageBox.h"
#include "platform/ReportDialogParts.h"
#include "platform/Twips.h"
#include "registers/PickTarget.h"
#include "registers/Pickers.h"
#include "reports/CategoryChooser.h"
#include "results/Fgccljlcx.h"
#include "results/Register.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace morvane {

using G = PlanGrid;

namespace {

DatedLinesLayout planLayout()
{
    DatedLinesLayout l;
    l.title = QStringLiteral("工程材料计划填写单");
    l.projectLabel = 1;
    // The headers follow PlanGrid's Column order; the first, empty one sits over the hidden Id
    // column.
    l.headers = {QString(), QStringLiteral("  材料编号"), QStringLiteral("  材料名称"), QStringLiteral("  材料规格"),
                 QStringLiteral("  单    位"), QStringLiteral("  数    量"), QStringLiteral("  备         注")};
    l.columnWidth = 1300;
    l.remarkColumn = G::Remark;
    l.remarkWidth = 1700;
    l.captions = {QStringLiteral("增  加(&A)"), QStringLiteral("保  存(&S)"), QStringLiteral("修  改(&G)"),
                  QStringLiteral("删  除(&D)"), QStringLiteral("恢  复(&H)"), QStringLiteral("退  出(&X)"),
                  QStringLiteral("打  印(&P)"), QStringLiteral("查  询(&F)")};
    l.place = QRect(0, 0, 10560, 5910);
    return l;
}

} // namespace

// load() runs last, once the adapter, the pick target and every connection exist.
FJHTXD::FJHTXD(Shell& shell)
    : DatedLinesWindow(QStringLiteral("FJHTXD"), QStringLiteral("工程材料计划填写单"), QStringLiteral("采购计划"),
                       planLayout()),
      shell_(shell), grid_(shell.session().QtyFormat)
{
    Text1[0]->setReadOnly(true);
    editing_ = new GridAdapter(grid_, MFG, Text2, Command2);

    // The first command exports the plan report only when the shell offers report export; the
    // second opens the plan query window.
    wireCommands(
        [this] {
            if (shell_.hasReportExport())
                shell_.exportReport(this, ReportRequest(QStringLiteral("jhslb"), 6, 23, 1));
        },
        [this] { shell_.openWindow(QStringLiteral("Fgccx")); });
    connect(DTP, &QDateEdit::dateChanged, this, &FJHTXD::dateChanged);
    connect(Command2, &QToolButton::clicked, this, [this] {
        // The picker calls back placePickedMaterial, which writes the chosen material onto the
        // grid's current line.
        Pickers::showMaterialPicker(shell_, this, [this](const PickedMaterial& m) { return placePickedMaterial(m); });
    });
    connect(MFG, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (row < 0)
            return;
        // Any click on a line enables Command1[3]; deleteLine disables it again after each
        // attempt. The pick button appears only on the Code column of new lines.
        Command1[3]->setEnabled(true);
        if (column == G::Code && grid_.mode() == G::Mode::New)
            Command2->show();
    });
    dismissEditorsOnScroll(G::Name);

    pickLine_ = std::make_unique<ControllerLineTarget>(grid_, *editing_, MFG, Text2, Command2);
    load();
}

FJHTXD::~FJHTXD() = default;

void FJHTXD::setLinesEditable(bool)
{
    // The argument is ignored: the grid's mode is derived from the window's voucher mode, and
    // PlanGrid's editable and pickable read it.
    grid_.setMode(gridMode<G::Mode>(mode()));
}

void FJHTXD::load()
{
    editing_->close();
    showDay(shell_.session().signOn.AccountSetName, shell_.session().clock.today());
    step(VoucherStep::Reset);
}

void FJHTXD::dateChanged(const QDate& date)
{
    // Only unsaved new lines make a date change ask. When declined, the date box is set back to
    // shownDate_ with its signals blocked, so this handler does not run again for the reset.
    if (grid_.hasUnsavedLines() &&
        Msg::show(this, PlanBook::dateChangeQuestion(), MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes) {
        // The lines stay, and so does the date they are to be saved under.
        const QSignalBlocker quiet(DTP);
        DTP->setDate(shownDate_);
        return;
    }
    // New lines are not saved over a date's stored lines, which a save would insert again.
    if (mode() == VoucherMode::New)
        step(VoucherStep::Show);
    Q_UNUSED(date);
    // fillList reads the date from DTP, not from the argument.
    fillList();
}

void FJHTXD::fillList()
{
    editing_->close();
    // shownDate_ is set only here, so it names the date the grid's lines were read for.
    shownDate_ = DTP->date();
    const auto listed = PlanBook(shell_.session()).listOn(shownDate_);
    if (listed.hasFailed())
        report(QStringLiteral("计划无法读取："), listed.message);
    // The grid is loaded with listed.detail whether the read failed or not.
    grid_.load(listed.detail);
    editing_->showRows();
}

void FJHTXD::addLines()
{
    editing_->close();
    step(VoucherStep::Start);
    // startNew leaves one empty row, so row 0 exists for the setCurrentCell below.
    grid_.startNew();
    editing_->showRows();
    MFG->setCurrentCell(0, G::Spec);
}

void FJHTXD::modifyLines()
{
    editing_->close();
    step(VoucherStep::Modify);
    // The guard keeps setCurrentCell off an empty grid; with one row the cursor goes to row 0,
    // with two or more to row 1.
    if (grid_.rowCount() > 0)
        MFG->setCurrentCell(std::min(1, grid_.rowCount() - 1), G::Id);
}

void FJHTXD::saveLines()
{
    // commit comes before close so a cell still being typed reaches the grid before entries()
    // reads it.
    editing_->commit();
    editing_->close();
    PlanBook book(shell_.session());
    // The mode is read before step(Show) changes it, because the reload after the save depends on
    // it. In Browse nothing is written and out stays success.
    const G::Mode mode = grid_.mode();
    Outcome<> out = Outcome<>::success();
    if (mode == G::Mode::New)
        out = book.saveNew(DTP->date(), grid_.entries());
    else if (mode == G::Mode::Modify)
        out = book.saveChanged(DTP->date(), grid_.entries());
    // A refusal names the line whose quantity does not read and keeps the lines for correction; a
    // failure is reported under the prefix saying nothing was changed.
    if (out.wasRefused()) {
        Msg::show(this, out.message);
        return;
    }
    if (out.hasFailed()) {
        report(PlanBook::failurePrefix(), out.message);
        return;
    }
    step(VoucherStep::Show);
    // After new lines, load() returns to today's date; after changes, fillList rereads the same
    // date.
    if (mode == G::Mode::New)
        load();
    else
        fillList();
}

void FJHTXD::deleteLine()
{
    editing_->close();
    const int row = MFG->currentRow();
    // The row is checked against the grid before the question is asked, so a click outside the
    // lines deletes nothing.
    if (row >= 0 && row < grid_.rowCount() &&
        Msg::show(this, PlanBook::deleteQuestion(), MsgIcon::None, MsgButtons::YesNo) == MsgAnswer::Yes) {
        // A line never saved has no plan to delete: only its grid line goes.
        if (const qint64 id = grid_.id(row); id != 0) {
            const Outcome<> out = PlanBook(shell_.session()).deleteLine(id);
            // On failure the grid line stays in place and the delete button is disabled before
            // returning.
            if (!out.done()) {
                report(QStringLiteral("计划没有删除："), out.message);
                Command1[3]->setEnabled(false);
                return;
            }
        }
        grid_.removeRow(row);
        editing_->showRows();
    }
    Command1[3]->setEnabled(false);
}

// ---------------------------------------------------------------------------------------------

Fgccx::Fgccx(Shell& shell)
    : WorkWindow(QStringLiteral("Fgccx"), QStringLiteral("工程材料计划单查询"), QStringLiteral("按工程计划查询")), shell_(shell)
{
    auto* frame1 = make<QGroupBox>(QStringLiteral("Frame1"), QStringLiteral("选择材料类别"));
    auto* frame2 = make<QGroupBox>(QStringLiteral("Frame2"), QStringLiteral("选择明细材料"));
    // The chooser owns the category tree and the material combo; TVLB and Combo1 are its widgets
    // kept under the form's names.
    chooser_ = new CategoryChooser(shell.session(), this, frame1, frame2, CategoryChooser::Style::ListOnly);
    TVLB = chooser_->tree();
    Combo1 = chooser_->combo();
    (new QVBoxLayout(frame1))->addWidget(TVLB);
    (new QVBoxLayout(frame2))->addWidget(Combo1);
    auto* frame3 = make<QGroupBox>(QStringLiteral("Frame3"), QStringLiteral("选择日期"));
    DTP1 = makeDateBox(frame3, QStringLiteral("DTP1"));
    DTP2 = makeDateBox(frame3, QStringLiteral("DTP2"));
    auto* dates = new QGridLayout(frame3);
    dates->addWidget(makeNamed<QLabel>(frame3, QStringLiteral("Label1"), QStringLiteral("起始时间")), 0, 0);
    dates->addWidget(DTP1, 0, 1);
    dates->addWidget(makeNamed<QLabel>(frame3, QStringLiteral("Label2"), QStringLiteral("终止时间")), 1, 0);
    dates->addWidget(DTP2, 1, 1);
    auto* frame4 = make<QGroupBox>(QStringLiteral("Frame4"), QStringLiteral("备注选择"));
    Text1 = makeNamed<QLineEdit>(frame4, QStringLiteral("Text1"));
    (new QVBoxLayout(frame4))->addWidget(Text1);
    Command1 = makeButton(this, QStringLiteral("查询 (&C)"), QStringLiteral("Command1"));
    Command2 = makeButton(this, QStringLiteral("关闭 (&X)"), QStringLiteral("Command2"));

    auto* right = new QVBoxLayout;
    right->addWidget(frame2);
    right->addWidget(frame3);
    right->addWidget(frame4);
    right->addLayout(buttonRow({Command1, Command2}));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(frame1, 1);
    layout->addLayout(right);
    placeInTwips(0, 0, 6390, 3990);
    connect(Command1, &QPushButton::clicked, this, &Fgccx::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, [this] { closeWindow(); });
    load();
}

void Fgccx::load()
{
    const QDate today = shell_.session().clock.today();
    // The default range is the ten days up to today.
    DTP1->setDate(today.addDays(-10));
    DTP2->setDate(today);
    chooser_->build();
}

void Fgccx::Command1_Click()
{
    // A start after the end is refused; equal dates pass as a one-day range.
    if (DTP2->date() < DTP1->date()) {
        Msg::show(this, planRangeMessage());
        return;
    }
    // With no material chosen, the code is an empty string, which the query conditions take as not
    // given.
    PlanQueryConditions c{DTP1->date(), DTP2->date(), chooser_->chosenCode().value_or(QString()), Text1->text()};
    const auto found = runPlanQuery(shell_.session(), planQuery(c));
    if (found.hasFailed()) {
        // Nothing half-listed: the result window is not filled.
        report(QStringLiteral("计划无法查询："), found.message);
        return;
    }
    // If openFgccljlcx returns null, the rows go nowhere, but the query window still closes below.
    if (auto* results = openFgccljlcx(shell_)) {
        results->begin(ResultGridMode::Plans);
        std::vector<PlanResultRow> rows;
        for (const ListedPlan& p : found.detail)
            rows.push_back({{p.code, p.name, p.grade, p.unit}, p.plannedPrice, p.qty, p.date, p.remark});
        results->addPlans(rows);
    }
    closeWindow();
}

// The pick button and floating editor are hidden only when placeOnCurrentLine reports the material
// placed, so a pick it does not place leaves them up. An empty PickReply is returned either way.
PickReply FJHTXD::placePickedMaterial(const PickedMaterial& m)
{
    // Code to unit.
    static const std::vector<MaterialCell> cells = {{G::Code, PickedField::Code},
                                                    {G::Name, PickedField::Name},
                                                    {G::Spec, PickedField::Spec},
                                                    {G::Unit, PickedField::Unit}};
    if (placeOnCurrentLine(*pickLine_, m, cells, G::Code, shell_.session().MoneyFormat)) {
        pickLine_->hidePickButton();
        pickLine_->hideFloatingEditor();
    }
    return PickReply{};
}

} // namespace morvane
