/*
 * The value adjustment window for one date, built on DatedLinesWindow. grid_ holds the lines and
 * their mode. editing_ links grid_ to the MFG table, the Text2 editor and the Command2 pick
 * button, and is closed before each list change. pickLine_ places materials from the picker on the
 * current line. Changing the date reloads the list. Saving writes new or modified lines through
 * ValueAdjustmentBook, and deleting removes stored lines by id.
 */
#include "inventory/FDZ.h"

#include "platform/FormParts.h"

#include "common/Clock.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "inventory/ValueAdjustmentBook.h"
#include "platform/Buttons.h"
#include "platform/CellEditor.h"
#include "platform/GridAdapter.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "registers/PickListBook.h"
#include "registers/PickTarget.h"
#include "registers/Pickers.h"
#include "shell/Shell.h"

#include <QDateEdit>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace morvane {

using VG = ValueAdjustmentGrid;

namespace {

// A picked material goes into the current line, code to unit into 1-4, with its stock amount
// in 5; a material that never moved in or out is refused.
PickReply placeMaterial(GridLineTarget& line, const PickedMaterial& picked, Session& session)
{
    // With no current line, an empty reply is returned and nothing is placed.
    if (!hasCurrentLine(line))
        return {};
    const std::optional<StockRow> stock = PickListBook(session.DbConnection).stockOf(picked.line.code);
    // A material with no stock row is refused, and the pick button and editor are hidden before
    // the message goes back.
    if (!stock) {
        line.hidePickButton();
        line.hideFloatingEditor();
        return {QStringLiteral("本材料没有做过出入库"), {}};
    }
    // The stock amount is written before the four material cells.
    line.setCellText(line.currentLine(), VG::StockAmount, formatTo(stock->amount, session.MoneyFormat));
    // The static list is built on first use and shared by every later pick.
    static const std::vector<MaterialCell> cells = {
        {VG::Code, PickedField::Code}, {VG::Name, PickedField::Name}, {VG::Spec, PickedField::Spec}, {VG::Unit, PickedField::Unit}};
    placeOnCurrentLine(line, picked, cells, VG::Code, session.MoneyFormat);
    line.hidePickButton();
    line.hideFloatingEditor();
    return {};
}

DatedLinesLayout adjustmentLayout()
{
    DatedLinesLayout l;
    l.title = QStringLiteral("数据处理填写");
    l.projectLabel = 2;
    l.headers = {QString(), QStringLiteral("  材料编号"), QStringLiteral("  材料名称"), QStringLiteral("  材料规格"),
                 QStringLiteral("  单    位"), QStringLiteral("  库存金额"), QStringLiteral("  处理金额"),
                 QStringLiteral("  备         注")};
    l.columnWidth = 1100;
    l.remarkColumn = VG::Remark;
    l.remarkWidth = 1500;
    l.captions = {QStringLiteral("增  加(&A)"), QStringLiteral("保  存(&S)"), QStringLiteral("修  改(&U)"),
                  QStringLiteral("删  除(&D)"), QStringLiteral("恢  复(&R)"), QStringLiteral("退  出(&X)"),
                  QStringLiteral("打  印(&P)"), QStringLiteral("查  询(&F)")};
    l.place = QRect(2835, 2880, 10560, 5910);
    return l;
}

} // namespace

FDZ::FDZ(Shell& shell)
    : DatedLinesWindow(QStringLiteral("FDZ"), QStringLiteral("数据处理"), QStringLiteral("采购计划"), adjustmentLayout()),
      shell_(shell), grid_(shell.session().MoneyFormat, shell.session().QtyFormat)
{
    // editing_ is created first because fillList, load and the other line steps close it.
    editing_ = new GridAdapter(grid_, MFG, Text2, Command2);

    // 打印 exports every adjustment, once the export is part of the program.
    wireCommands(
        [this] {
            if (shell_.hasReportExport())
                shell_.exportReport(this, ReportRequest(QStringLiteral("CLSJCL"), 7, 26, 1));
        },
        [this] { shell_.openWindow(QStringLiteral("Fsjclcx")); });
    // Any date change, including one set in code, reloads the list for the new date.
    connect(DTP, &QDateEdit::dateChanged, this, [this] { fillList(); });
    connect(Command2, &QToolButton::clicked, this,
            [this] {
                Pickers::showMaterialPicker(shell_, this, [this](const PickedMaterial& m) { return placePickedMaterial(m); });
            });
    connect(MFG, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (row < 0)
            return;
        Command1[3]->setEnabled(true);
        // The pick button appears only in the code column while the grid is editable.
        if (column == VG::Code && grid_.mode() != VG::Mode::Browse)
            Command2->show();
    });
    dismissEditorsOnScroll(VG::Name);

    // A material from the picker goes into the current line, with the material's stock value.
    pickLine_ = std::make_unique<ControllerLineTarget>(grid_, *editing_, MFG, Text2, Command2);
    load();
}

FDZ::~FDZ() = default;

void FDZ::setLinesEditable(bool)
{
    // The grid mode follows the window's mode; the bool is not read.
    grid_.setMode(gridMode<VG::Mode>(mode()));
}

void FDZ::load()
{
    editing_->close();
    showDay(shell_.session().signOn.AccountSetName, shell_.session().clock.today());
    step(VoucherStep::Reset);
}

void FDZ::fillList()
{
    editing_->close();
    const auto listed = ValueAdjustmentBook(shell_.session()).listOn(DTP->date());
    // A failure is reported, but grid_ is still loaded from whatever the outcome holds.
    if (listed.hasFailed())
        report(QStringLiteral("数据处理记录无法读取："), listed.message);
    grid_.load(listed.detail);
    editing_->showRows();
}

void FDZ::addLines()
{
    editing_->close();
    step(VoucherStep::Start);
    grid_.startNew();
    editing_->showRows();
    // A new entry starts with the cursor on row 0 in the spec column.
    MFG->setCurrentCell(0, VG::Spec);
}

void FDZ::modifyLines()
{
    editing_->close();
    step(VoucherStep::Modify);
    if (grid_.rowCount() > 0)
        MFG->setCurrentCell(0, VG::Id);
}

void FDZ::saveLines()
{
    // Committing before closing puts a pending cell edit into grid_ before the completeness check.
    editing_->commit();
    editing_->close();
    if (const auto n = grid_.incompleteLine()) {
        Msg::show(this, ValueAdjustmentBook::incompleteLineMessage(*n));
        return;
    }
    ValueAdjustmentBook book(shell_.session());
    const VG::Mode mode = grid_.mode();
    // In browse mode nothing is saved and out stays a success, so the window goes to Show and
    // refills.
    Outcome<> out = Outcome<>::success();
    if (mode == VG::Mode::New)
        out = book.saveNew(DTP->date(), grid_.entries());
    else if (mode == VG::Mode::Modify)
        out = book.saveModified(DTP->date(), grid_.entries());
    if (out.hasFailed()) {
        report(QStringLiteral("数据处理没有保存："), out.message);
        return;
    }
    if (out.wasRefused()) {
        Msg::show(this, out.message, MsgIcon::Exclamation);
        return;
    }
    step(VoucherStep::Show);
    // New entries reload through load, which shows today; modified ones refill the current date.
    if (mode == VG::Mode::New)
        load();
    else
        fillList();
}

void FDZ::deleteLine()
{
    editing_->close();
    const int row = MFG->currentRow();
    if (row >= 0 && row < grid_.rowCount() &&
        Msg::show(this, ValueAdjustmentBook::deleteQuestion(), MsgIcon::None, MsgButtons::YesNo) == MsgAnswer::Yes) {
        const qint64 id = grid_.id(row);
        // An id of 0 marks a line never stored, so it only leaves the grid.
        if (id != 0) {
            const Outcome<> out = ValueAdjustmentBook(shell_.session()).remove(id);
            if (out.hasFailed())
                report(QStringLiteral("数据处理没有删除："), out.message);
            else if (out.wasRefused())
                Msg::show(this, out.message, MsgIcon::Exclamation);
            // On a failure or refusal the grid keeps the line.
            if (!out.done()) {
                Command1[3]->setEnabled(false);
                return;
            }
        }
        grid_.removeRow(row);
        editing_->showRows();
    }
    Command1[3]->setEnabled(false);
}

PickReply FDZ::placePickedMaterial(const PickedMaterial& m)
{
    // The picker's callback ends here, on the line target built in the constructor.
    return placeMaterial(*pickLine_, m, shell_.session());
}

} // namespace morvane
