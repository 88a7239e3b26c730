/*
 * Lists leaf materials with their planned price and stock in a searchable grid, and hands the
 * picked row to the window that opened the list. The base SearchPicker owns the mode box, the text
 * box and the grid; the constructor aliases them and adds the buttons. Form_Load sets the columns,
 * then load() fills the grid through listAll or listMatching, both of which go through list.
 * openFor stores the caller and its hand-over. pickRow asks receiver for the current target,
 * builds the picked material from the row and the listing cached in listed_, and shows any refusal
 * the target returns.
 */
#include "registers/FrmClcx.h"

#include "registers/PickTarget.h"

#include "common/Database.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"
#include "platform/WindowRegistry.h"
#include "registers/Pickers.h"
#include "shell/MDIFrmMain.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

namespace morvane {


FrmClcx::FrmClcx(Shell& shell, QWidget* parent)
    : SearchPicker(shell,
                   Config::withHistory(PickerWindow::Material, QStringLiteral("材料查询"), QStringLiteral("材料"),
                                       EnterKey::Searches, QRect(4230, 0, 7560, 4065)),
                   parent)
{
    // The form names point at the base class's widgets, so both names reach the same controls.
    Combo1[0] = modeBox_;
    Combo1[1] = textBox_;
    MFG = grid_;
    Label1 = make<QLabel>(QStringLiteral("Label1"), QStringLiteral("查询条件："));

    static const char* const captions[3] = {"确 定(&Q)", "退 出(&X)", "查 询(&F)"};
    for (int i = 0; i < 3; ++i)
        Command1[i] = makeButton(this, QString::fromUtf8(captions[i]), QStringLiteral("Command1_%1").arg(i));
    // The order is search, confirm, exit: Command1[2] searches, Command1[0] confirms and
    // Command1[1] exits, matching their captions.
    wireCommands(Command1[2], Command1[0], Command1[1]);
    connect(MFG->horizontalHeader(), &QHeaderView::sectionClicked, this, &FrmClcx::MFG_Click);

    layOutBesideList(Label1, {Command1[2], Command1[0], Command1[1]});

    // Runs last so the grid exists before its columns are set and the first list is loaded.
    Form_Load();
}

void FrmClcx::Form_Load()
{
    // Nine columns, in the order list() adds its values. The first column is blank with zero
    // width, and column 6, also zero width, holds "True" or "False" for pricedAtPlan.
    MFG->setColumns({{QString(), 0},
                     {QStringLiteral(" 材料编号"), 1000},
                     {QStringLiteral("  材 料 名 称"), 1300, Qt::AlignLeft | Qt::AlignVCenter, SortKind::Text, true},
                     {QStringLiteral(" 材 料 规 格"), 1200, Qt::AlignCenter, SortKind::Text, true},
                     {QStringLiteral("单 位"), 600},
                     {QStringLiteral(" 计划单价"), 1000},
                     {QString(), 0},
                     {QStringLiteral("库存单价"), 1000},
                     {QStringLiteral("库存数量"), 1000}});
    load();
}

void FrmClcx::listAll() { list(PickListBook(session_.DbConnection).leafMaterials(), true); }

void FrmClcx::listMatching(MaterialMatch match, const QString& text)
{
    list(PickListBook(session_.DbConnection).leafMaterials(match, text), false);
}

SearchHistory* FrmClcx::history() { return &Pickers::of(shell_).materialHistory(); }

void FrmClcx::list(const std::vector<MaterialListing>& rows, bool opening)
{
    const QString& money = session_.MoneyFormat;
    // Painting stays off while the grid is emptied and refilled, and is turned back on at the end.
    MFG->setUpdatesEnabled(false);
    MFG->clearRows();
    listed_.clear();
    for (const MaterialListing& m : rows) {
        // Keyed by code, the same key each row carries, so pickRow can find the full listing of a
        // row.
        listed_.insert(m.code, m);
        QString price, qty;
        // A null stock quantity means no stock row, so the quantity and price cells stay empty.
        // Otherwise the price is amount divided by quantity: amount 10 and quantity 4 give 2.5 in
        // the money format. A quantity of 0 gives "0" on the opening list and a formatted 0 after
        // a search. A null amount leaves the price empty.
        if (!m.stockQty.isNull()) {
            const double q = m.stockQty.toDouble();
            qty = formatTo(q, money);
            if (q == 0)
                price = opening ? QStringLiteral("0") : formatTo(0, money);
            else if (!m.stockAmount.isNull())
                price = formatTo(m.stockAmount.toDouble() / q, money);
        }
        MFG->addRow({QString(), m.code, m.name, m.grade, m.unit,
                     m.plannedPrice.isNull() ? QString() : formatTo(m.plannedPrice.toDouble(), money),
                     m.pricedAtPlan ? QStringLiteral("True") : QStringLiteral("False"), price, qty},
                    m.code);
    }
    MFG->clearChoice();
    MFG->setUpdatesEnabled(true);
}

void FrmClcx::Command1_Click(int index)
{
    // Indices outside 0..2 are ignored; a valid one clicks the button, so the handler wired to it
    // runs.
    if (index >= 0 && index < 3)
        Command1[index]->click();
}

void FrmClcx::MFG_Click(int column) { sortByCaptionWhileNoneChosen(column); }

void FrmClcx::openFor(QWidget* caller, MaterialHandOver handOver, bool closesAfterPick)
{
    // opened_ stays true from here on, so picks keep going to this caller until another openFor
    // replaces it.
    caller_ = caller;
    callerName_ = caller ? caller->objectName() : QString();
    handOver_ = std::move(handOver);
    closesAfterPick_ = closesAfterPick;
    opened_ = true;
}

MaterialHandOver FrmClcx::receiver() const
{
    // The caller closed and opened again is a new window under the same name: it takes the pick.
    MDIFrmMain* main = shell_.mainWindow();
    // The registry is searched only when there is a main window and a caller name.
    QWidget* open = main && !callerName_.isEmpty() ? main->windows().find(callerName_) : nullptr;
    if (open && open != caller_) {
        auto* again = dynamic_cast<MaterialPickCaller*>(open);
        if (!again)
            return {};
        return [again](const PickedMaterial& picked) { return again->placePickedMaterial(picked); };
    }
    // caller_ becomes null once the caller widget is destroyed, and then the pick has no receiver.
    return caller_ ? handOver_ : MaterialHandOver{};
}

void FrmClcx::pickRow(int row)
{
    if (!opened_)
        return; // opened by no caller: a pick goes nowhere
    // Stays default when there is no receiver, so no refusal is shown and only closesAfterPick_
    // applies.
    PickReply reply;
    if (const MaterialHandOver handOver = receiver()) {
        // A code missing from listed_ yields a default listing.
        const PickedMaterial picked = pickedFromRow(*MFG, row, 1, listed_.value(MFG->rowKey(row).toString()));
        try {
            reply = handOver(picked);
        } catch (const DbError& e) {
            report(QStringLiteral("库存无法读取，材料没有填入："), e);
            return;
        }
    }
    if (!reply.refusal.isEmpty())
        Msg::show(this, reply.refusal, MsgIcon::None, MsgButtons::Ok,
                  reply.refusalTitle.isEmpty() ? Msg::programTitle() : reply.refusalTitle);
    // Closes even when no target took the pick or the target refused it.
    if (closesAfterPick_)
        closeWindow();
}

} // namespace morvane
