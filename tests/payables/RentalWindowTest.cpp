/*
 * Drives the rental window Forzl and the return window Forhz through the signed-on main window:
 * menu actions open them, clicks and typed keys fill them, and each save is checked against the
 * rows in ZLBIAO (rental lines) and ZLHZ (returns). The list windows Fzl and ForHZCX and the query
 * window Fchax are opened from these windows and send a double-clicked voucher back to the window
 * that opened them. Vouchers saved straight through RentalBook set up stored state or compete for
 * voucher numbers with a window's own save. Messages are captured by the fixture and answered
 * ahead of time with answerNext before the click that asks.
 */
#include "RentalFixture.h"
#include "payables/RentalLists.h"
#include "payables/RentalRegister.h"
#include "payables/RentalWindows.h"
#include "platform/CellEditor.h"
#include "platform/FlexGrid.h"
#include "platform/WindowRegistry.h"
#include "registers/FrmClcx.h"
#include "registers/Register.h"
#include "support/MainWindowFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace morvane;
using namespace morvane::test;

using RG = RentalGrid;
using HG = RentalReturnGrid;

// The rental windows opened from the main window, with the material picker.
class RentalWindowTest : public SignedOnMainWindowTest {
protected:
    // The base is given both register functions, so the main window offers the register and rental
    // entries the tests open.
    RentalWindowTest() : SignedOnMainWindowTest({registerRegisters, registerRental}) {}
    void SetUp() override
    {
        SignedOnMainWindowTest::SetUp();
        // Seeds after the base SetUp, so the rows go into the database of the signed-on session.
        seedRentalRegisters(db());
    }
    Database& db() { return session->DbConnection; }
    qint64 count(const QString& sql, const QVariantList& values = {}) { return db().scalar(sql, values).toLongLong(); }
    template <class W>
    W* window(const char* name)
    {
        // Looks the window up by object name; it is null when no window of that name is open or it
        // is not of type W.
        return qobject_cast<W*>(main->windows().find(QString::fromLatin1(name)));
    }

    static void choose(QComboBox* box, const QString& name)
    {
        // A failed ASSERT here ends only this helper, not the calling test, so the test goes on
        // and reports its own later failures.
        ASSERT_NE(box, nullptr);
        const int index = box->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        box->setCurrentIndex(index);
    }
    static void click(QAbstractButton* b)
    {
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        b->click();
    }
    // Clicks a grid cell as the user does, so the window opens what the cell calls for.
    static void enter(QTableWidget* grid, int row, int column)
    {
        grid->setCurrentCell(row, column);
        // setCurrentCell does not emit cellClicked, so the signal is sent by hand to run the
        // window's click handler.
        emit grid->cellClicked(row, column);
    }
    static void typeInto(QTableWidget* grid, CellEditor* editor, int row, int column, const QString& text)
    {
        enter(grid, row, column);
        ASSERT_TRUE(editor->isVisible() && editor->isEnabled()) << row << "," << column;
        // Selecting first makes the typed keys replace whatever the editor already holds.
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
    void pick(const QString& code)
    {
        auto* picker = window<FrmClcx>("FrmClcx");
        ASSERT_NE(picker, nullptr);
        int row = -1;
        // Scans every column of each row for the code and stops scanning rows at the first match.
        for (int r = 0; r < picker->MFG->rowCount() && row < 0; ++r)
            for (int c = 0; c < picker->MFG->columnCount(); ++c)
                if (picker->MFG->text(r, c) == code)
                    row = r;
        ASSERT_GE(row, 0) << code.toStdString();
        // Makes the found row current before calling the double-click handler directly, because
        // the handler reads the current row.
        picker->MFG->setCurrentCell(row, 1);
        picker->MFG_DblClick();
    }
    // Double-clicks the list row of a voucher number.
    static void pickListed(VoucherList* list, qint64 number)
    {
        ASSERT_NE(list, nullptr);
        // rowOfKey finds the row by voucher number, so the test does not depend on the list's
        // order.
        const int row = list->MFG->rowOfKey(number);
        ASSERT_GE(row, 0) << number;
        list->MFG->setCurrentCell(row, 2);
        emit list->MFG->cellDoubleClicked(row, 2);
    }
    // A stored voucher of 10 M1 at 1 and 5 M2 at 2 rented 2026-12-10, 3 M1 given back.
    qint64 storedRentalWithReturn()
    {
        RentalBook book(*session);
        const RentalOutcome saved = book.saveVoucher(rentalOf({rentalLine("M1", "10", "1"), rentalLine("M2", "5", "2")}));
        // The smallest ID is the voucher's first saved line, the M1 line.
        const qint64 line = db().scalar(QStringLiteral("SELECT min(ID) FROM ZLBIAO WHERE DJBH = ?"), {saved.detail.number}).toLongLong();
        // EXPECT rather than ASSERT, because gtest's ASSERT only works in functions that return
        // void.
        EXPECT_TRUE(book.saveReturn(returnOf(saved.detail.number, {{line, QStringLiteral("3"), {}}})).done());
        return saved.detail.number;
    }
};

TEST_F(RentalWindowTest, ARentalVoucherIsEnteredWithPickedMaterialsAndItsNumberTakenAtTheSave)
{
    // Both menu entries must be enabled for the signed-on user before either window can be opened
    // through them.
    for (const char* entry : {"ZLYW", "HZYW"})
        EXPECT_TRUE(main->action(QString::fromLatin1(entry))->isEnabled()) << entry;
    auto* w = openThrough<Forzl>(QStringLiteral("ZLYW"), QStringLiteral("Forzl"));
    ASSERT_NE(w, nullptr);
    // Opening the window writes exactly one row to the operation log.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM CZRZ WHERE CZXX = '租赁单填写'")), 1);
    // Until 增加 is clicked there is no number and saving is disabled.
    EXPECT_TRUE(w->TextBox1[2]->text().isEmpty());
    EXPECT_FALSE(w->Command1[1]->isEnabled());

    click(w->Command1[0]); // 增加
    // 增加 proposes 1, the next free number, but the number is only fixed when the voucher is saved.
    EXPECT_EQ(w->TextBox1[2]->text(), QStringLiteral("1"));
    choose(w->ComboBox1[0], QStringLiteral("一号租赁"));
    // Choosing a lessor by name fills the code box with its own code, so '1' and '01' stay apart.
    EXPECT_EQ(w->TextBox1[0]->text(), QStringLiteral("1"));
    choose(w->ComboBox1[0], QStringLiteral("东方租赁"));
    EXPECT_EQ(w->TextBox1[0]->text(), QStringLiteral("01"));
    choose(w->ComboBox1[1], QStringLiteral("二工区"));
    EXPECT_EQ(w->TextBox1[1]->text(), QStringLiteral("U2"));

    // The code cell takes no typing: only the pick button fills it, row after row.
    enter(w->MFG, 0, RG::Code);
    EXPECT_TRUE(w->Command2->isVisible());
    // In the code column the pick button is shown and the text editor stays disabled.
    EXPECT_FALSE(w->Text2->isEnabled());
    const int buttonTop = w->Command2->y();
    click(w->Command2);
    ASSERT_NE(window<FrmClcx>("FrmClcx"), nullptr);
    // The picker records the rental window as its caller, so each pick fills that window's grid.
    EXPECT_EQ(window<FrmClcx>("FrmClcx")->caller(), w);
    pick(QStringLiteral("M1"));
    EXPECT_GT(w->Command2->y(), buttonTop); // lowered by a row
    pick(QStringLiteral("M2"));
    // Two picked rows plus one empty row for the next pick, with the empty row made current.
    ASSERT_EQ(w->grid().rowCount(), 3);
    EXPECT_EQ(w->grid().cell(0, RG::Name), QStringLiteral("钢管"));
    EXPECT_EQ(w->grid().cell(1, RG::Code), QStringLiteral("M2"));
    EXPECT_EQ(w->MFG->currentRow(), 2);

    // Digits and the point only, written through the patterns at every key; Enter does nothing.
    typeInto(w->MFG, w->Text2, 0, RG::Qty, QStringLiteral("3a-"));
    // The letter and the minus sign are dropped, and the quantity is shown with two decimals.
    EXPECT_EQ(w->grid().cell(0, RG::Qty), QStringLiteral("3.00"));
    typeInto(w->MFG, w->Text2, 0, RG::Rate, QStringLiteral("0.333"));
    // Only two decimals are accepted, so "0.333" is stored in the cell as 0.33.
    EXPECT_EQ(w->MFG->item(0, RG::Rate)->text(), QStringLiteral("0.33"));
    QTest::keyClick(w->Text2, Qt::Key_Return);
    // Return leaves the editor on the rate column instead of moving it on.
    EXPECT_EQ(w->Text2->column(), RG::Rate);
    typeInto(w->MFG, w->Text2, 1, RG::Qty, QStringLiteral("2"));
    typeInto(w->MFG, w->Text2, 1, RG::Rate, QStringLiteral("1.5"));
    typeInto(w->MFG, w->Text2, 1, RG::Deposit, QStringLiteral("50"));

    // Another window saves first: this one's number is taken at its own save.
    ASSERT_TRUE(RentalBook(*session).saveVoucher(rentalOf({rentalLine("M3", "1", "1")})).done());
    // The direct save took number 1, so this save takes 2, not the 1 shown when 增加 was clicked.
    click(w->Command1[1]);
    EXPECT_TRUE(messages->shown().empty()) << messages->last().toStdString();
    const auto rows = db().rows(QStringLiteral("SELECT CLBH, GYSBH, LLDWBH, ZLRQ, ZLSL, DJ, YAJIN, JE FROM ZLBIAO "
                                               "WHERE DJBH = 2 ORDER BY ID"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at(0).toString(), QStringLiteral("M1"));
    EXPECT_EQ(rows[0].at(1).toString(), QStringLiteral("01"));
    EXPECT_EQ(rows[0].at(2).toString(), QStringLiteral("U2"));
    EXPECT_EQ(rows[0].at(3).toString(), QStringLiteral("2026-12-14"));
    EXPECT_DOUBLE_EQ(rows[0].at(5).toDouble(), 0.33);
    // The amount is quantity times rate: 3 × 0.33 = 0.99, compared with a tolerance for
    // floating-point error.
    EXPECT_NEAR(rows[0].at(7).toDouble(), 0.99, 1e-12);
    EXPECT_DOUBLE_EQ(rows[1].at(6).toDouble(), 50);
    // Cleared for the next voucher, still in entry.
    EXPECT_EQ(w->grid().rowCount(), 0);
    EXPECT_TRUE(w->TextBox1[0]->text().isEmpty());
    EXPECT_EQ(w->ComboBox1[0]->currentIndex(), -1);
    // After the save the next number offered is 3, and the window stays in entry mode 1.
    EXPECT_EQ(w->TextBox1[2]->text(), QStringLiteral("3"));
    EXPECT_EQ(w->EntryMode(), 1);
}

TEST_F(RentalWindowTest, SaveChecksTheNumberLessorAndUnitFirst)
{
    auto* w = openThrough<Forzl>(QStringLiteral("ZLYW"), QStringLiteral("Forzl"));
    ASSERT_NE(w, nullptr);
    click(w->Command1[0]);
    // Saving with nothing chosen reports only the first failed check, the missing lessor.
    click(w->Command1[1]);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last(), RentalBook::noLessorMessage());
    EXPECT_EQ(messages->shown().back().title, QStringLiteral("提示"));
    choose(w->ComboBox1[0], QStringLiteral("东方租赁"));
    click(w->Command1[1]);
    EXPECT_EQ(messages->last(), RentalBook::noUnitMessage());
    // 恢复 clears the number as well, so the third save fails on the number, with a critical icon.
    click(w->Command1[4]); // 恢复 empties the number too
    click(w->Command1[1]);
    EXPECT_EQ(messages->last(), RentalBook::noNumberMessage());
    EXPECT_EQ(messages->shown().back().icon, MsgIcon::Critical);
    // None of the failed saves wrote a line.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZLBIAO")), 0);
}

TEST_F(RentalWindowTest, AVoucherChosenInTheListIsChangedInPlaceAndKeptWhileItHasReturns)
{
    const qint64 number = storedRentalWithReturn();
    const auto ids = db().rows(QStringLiteral("SELECT ID FROM ZLBIAO WHERE DJBH = ? ORDER BY ID"), {number});
    auto* w = openThrough<Forzl>(QStringLiteral("ZLYW"), QStringLiteral("Forzl"));
    ASSERT_NE(w, nullptr);
    click(w->Command1[5]); // 查询
    // 查询 puts the window in browse mode 2 and opens the voucher list.
    EXPECT_EQ(w->EntryMode(), 2);
    auto* list = window<Fzl>("Fzl");
    ASSERT_NE(list, nullptr);
    // Pick mode 1 makes the list hand its double-clicked voucher to the rental window.
    EXPECT_EQ(list->pickMode(), 1); // opened by the rental window, for it
    ASSERT_EQ(list->MFG->rowCount(), 1);
    EXPECT_EQ(list->MFG->text(0, 2), QStringLiteral("东方租赁"));
    pickListed(list, number);
    // The list's closing is checked only after settle() has processed pending events.
    settle();
    EXPECT_EQ(window<Fzl>("Fzl"), nullptr); // closed by the pick
    EXPECT_EQ(w->TextBox1[2]->text(), QString::number(number));
    EXPECT_EQ(w->ComboBox1[1]->currentText(), QStringLiteral("一工区"));
    EXPECT_EQ(w->DTP->date(), QDate(2026, 12, 10));
    ASSERT_EQ(w->grid().rowCount(), 2);
    // Stored quantities are shown with two decimals, as typed ones are.
    EXPECT_EQ(w->grid().cell(0, RG::Qty), QStringLiteral("10.00"));
    // Browsing: nothing is typed.
    enter(w->MFG, 0, RG::Qty);
    // While browsing, clicking a cell opens no editor.
    EXPECT_FALSE(w->Text2->isVisible());

    click(w->Command1[2]); // 修改
    typeInto(w->MFG, w->Text2, 0, RG::Qty, QStringLiteral("2"));
    click(w->Command1[1]);
    EXPECT_EQ(messages->last(), RentalBook::lineReturnedMessage(1));
    // Nothing written; the window keeps its lines and its mode.
    EXPECT_EQ(w->grid().rowCount(), 2);
    EXPECT_EQ(w->EntryMode(), 3);
    // The refused save left the stored quantity at 10.
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT ZLSL FROM ZLBIAO WHERE ID = ?"), {ids[0].at(0)}).toDouble(), 10);

    typeInto(w->MFG, w->Text2, 0, RG::Qty, QStringLiteral("12"));
    click(w->Command1[1]);
    // Raising the quantity to 12 is accepted, and the window is cleared after the save.
    EXPECT_EQ(w->grid().rowCount(), 0);
    const auto after = db().rows(QStringLiteral("SELECT ID, ZLSL FROM ZLBIAO WHERE DJBH = ? ORDER BY ID"), {number});
    ASSERT_EQ(after.size(), 2u);
    // The line keeps its ID, so the voucher is updated in place rather than written again as new
    // rows.
    EXPECT_EQ(after[0].at(0), ids[0].at(0));
    EXPECT_DOUBLE_EQ(after[0].at(1).toDouble(), 12);

    // Deleting it is refused; its lines stay shown.
    click(w->Command1[5]);
    pickListed(window<Fzl>("Fzl"), number);
    // Yes answers the delete confirmation ahead of the click that asks it.
    messages->answerNext(MsgAnswer::Yes);
    click(w->Command1[3]);
    // The delete is refused because the voucher has a return, and both lines stay stored and
    // shown.
    EXPECT_EQ(messages->last(), RentalBook::voucherReturnedMessage());
    EXPECT_EQ(w->grid().rowCount(), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZLBIAO WHERE DJBH = ?"), {number}), 2);

    // Answering No still clears the window.
    messages->answerNext(MsgAnswer::No);
    // Answering No writes nothing but still empties the grid.
    click(w->Command1[3]);
    EXPECT_EQ(w->grid().rowCount(), 0);
}

TEST_F(RentalWindowTest, TheQueryRefillsTheListByTheChosenLessorsOwnCode)
{
    RentalBook book(*session);
    ASSERT_TRUE(book.saveVoucher(rentalOf({rentalLine("M1", "1", "1")}, "2026-12-10", "01", "U1")).done());
    ASSERT_TRUE(book.saveVoucher(rentalOf({rentalLine("M1", "1", "1")}, "2026-12-11", "1", "U2")).done());
    // Here the list is opened by the return window, so its pick must go back to Forhz.
    auto* w = openThrough<Forhz>(QStringLiteral("HZYW"), QStringLiteral("Forhz"));
    ASSERT_NE(w, nullptr);
    click(w->Command1[0]);
    auto* list = window<Fzl>("Fzl");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->MFG->rowCount(), 2);
    click(list->Command2); // 查询: the conditions open, the list closes
    settle();
    EXPECT_EQ(window<Fzl>("Fzl"), nullptr);
    auto* query = window<Fchax>("Fchax");
    ASSERT_NE(query, nullptr);
    // The query's unit box lists both seeded units.
    EXPECT_EQ(query->ComboBox1[1]->count(), 2);
    choose(query->ComboBox1[0], QStringLiteral("一号租赁"));
    // Choosing the lessor by name fills in its own code '1', and the refilled list matches on that
    // code, so the '01' voucher is left out.
    EXPECT_EQ(query->TextBox1[1]->text(), QStringLiteral("1"));
    click(query->Command2[0]);
    settle();
    // Running the query closes the query window and reopens the list with its result.
    EXPECT_EQ(window<Fchax>("Fchax"), nullptr);
    list = window<Fzl>("Fzl");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->MFG->rowCount(), 1);
    EXPECT_EQ(list->MFG->text(0, 6), QStringLiteral("2"));
    // The pick still goes where the return window sent it.
    pickListed(list, 2);
    EXPECT_EQ(w->TextBox1[1]->text(), QStringLiteral("U2"));
    // The box shows the return date minus the rental date in days; voucher 2 was rented three days
    // before the window's date.
    EXPECT_EQ(w->TextBox1[5]->text(), QStringLiteral("3"));
}

TEST_F(RentalWindowTest, ReturnsAreTypedWithinWhatIsStillOutAndReopenedChangedFromTheirList)
{
    // A voucher entered through the rental window from the main window.
    auto* rental = openThrough<Forzl>(QStringLiteral("ZLYW"), QStringLiteral("Forzl"));
    ASSERT_NE(rental, nullptr);
    click(rental->Command1[0]);
    choose(rental->ComboBox1[0], QStringLiteral("东方租赁"));
    choose(rental->ComboBox1[1], QStringLiteral("一工区"));
    enter(rental->MFG, 0, RG::Code);
    click(rental->Command2);
    pick(QStringLiteral("M1"));
    pick(QStringLiteral("M3"));
    typeInto(rental->MFG, rental->Text2, 0, RG::Qty, QStringLiteral("10"));
    typeInto(rental->MFG, rental->Text2, 0, RG::Rate, QStringLiteral("2"));
    typeInto(rental->MFG, rental->Text2, 1, RG::Qty, QStringLiteral("6"));
    click(rental->Command1[1]);
    // Saved through the window, this is voucher 1, with an M1 line and an M3 line.
    ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM ZLBIAO WHERE DJBH = 1")), 2);

    // The return window: the rental voucher chosen in the list.
    auto* w = openThrough<Forhz>(QStringLiteral("HZYW"), QStringLiteral("Forhz"));
    ASSERT_NE(w, nullptr);
    // Opening the return window writes its own row to the operation log.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM CZRZ WHERE CZXX = '还租业务处理'")), 1);
    click(w->Command1[0]); // 租赁选择
    // 租赁选择 proposes return number 1 and opens the list in pick mode 2, for the return window.
    EXPECT_EQ(w->TextBox1[6]->text(), QStringLiteral("1"));
    ASSERT_NE(window<Fzl>("Fzl"), nullptr);
    EXPECT_EQ(window<Fzl>("Fzl")->pickMode(), 2); // opened by the return window, for it
    pickListed(window<Fzl>("Fzl"), 1);
    settle();
    EXPECT_EQ(window<Fzl>("Fzl"), nullptr);
    EXPECT_EQ(w->TextBox1[2]->text(), QStringLiteral("东方租赁"));
    EXPECT_EQ(w->TextBox1[4]->text(), QStringLiteral("2026-12-14"));
    // Zero days, because the rental and the return fall on the same date.
    EXPECT_EQ(w->TextBox1[5]->text(), QStringLiteral("0"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("1"));
    ASSERT_EQ(w->grid().rowCount(), 2);
    EXPECT_EQ(w->grid().cell(0, HG::Remaining), QStringLiteral("10.00"));
    // The amount due matches the 10 still out times the rate of 2.
    EXPECT_EQ(w->grid().cell(0, HG::Due), QStringLiteral("20.00"));

    // More than is still out is refused aloud and emptied; a point is never typed.
    typeInto(w->MFG, w->Text2, 0, HG::Returned, QStringLiteral("12"));
    // Twelve is more than the 10 still out, so a warning is shown and the cell is emptied.
    EXPECT_EQ(messages->last(), QStringLiteral("数据入录错误,请重新输入"));
    EXPECT_EQ(messages->shown().back().title, QStringLiteral("警告"));
    EXPECT_TRUE(w->grid().cell(0, HG::Returned).isEmpty());
    typeInto(w->MFG, w->Text2, 0, HG::Returned, QStringLiteral("1.-a"));
    // The return quantity takes no point, minus sign or letter, so "1.-a" leaves just 1.
    EXPECT_EQ(w->grid().cell(0, HG::Returned), QStringLiteral("1"));
    messages->clear();
    typeInto(w->MFG, w->Text2, 0, HG::Returned, QStringLiteral("4"));
    // Four is within what is still out, so no message is shown.
    EXPECT_TRUE(messages->shown().empty());

    // A date before the rental is refused at the save; the window keeps the return.
    w->DTPicker1->setDate(QDate(2026, 12, 13));
    // Moving the date one day back makes the day count -1; the save then refuses a return dated
    // before its rental.
    EXPECT_EQ(w->TextBox1[5]->text(), QStringLiteral("-1"));
    messages->answerNext(MsgAnswer::Yes);
    click(w->Command1[1]);
    EXPECT_EQ(messages->last(), RentalBook::returnBeforeRentalMessage());
    // The refused save keeps the lines in the window and writes nothing to ZLHZ.
    EXPECT_EQ(w->grid().rowCount(), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZLHZ")), 0);

    w->DTPicker1->setDate(QDate(2026, 12, 14));
    messages->answerNext(MsgAnswer::Yes);
    click(w->Command1[1]);
    const auto stored = db().rows(QStringLiteral("SELECT DJBH, ZLDJBH, CLBH, GYSBH, LLDWBH, HZRQ, HZSL, DJ FROM ZLHZ ORDER BY ID"));
    // Every line of the rental voucher is stored, including the M3 line that returns nothing.
    ASSERT_EQ(stored.size(), 2u); // the line returning nothing too
    EXPECT_EQ(stored[0].at(0).toLongLong(), 1);
    EXPECT_EQ(stored[0].at(1).toLongLong(), 1);
    EXPECT_EQ(stored[0].at(2).toString(), QStringLiteral("M1"));
    EXPECT_EQ(stored[0].at(5).toString(), QStringLiteral("2026-12-14"));
    EXPECT_DOUBLE_EQ(stored[0].at(6).toDouble(), 4);
    // The return line carries the rental rate of 2.
    EXPECT_DOUBLE_EQ(stored[0].at(7).toDouble(), 2);
    EXPECT_DOUBLE_EQ(stored[1].at(6).toDouble(), 0);
    EXPECT_EQ(w->grid().rowCount(), 0);
    // After the save the grid and the return number are cleared.
    EXPECT_TRUE(w->TextBox1[6]->text().isEmpty());

    // 查询: the stored return chosen in its list, changed and saved under its own number.
    click(w->Command1[5]);
    EXPECT_EQ(w->EntryMode(), 2);
    // In return mode 查询 opens the stored returns list, not the rental list.
    auto* returns = window<ForHZCX>("ForHZCX");
    ASSERT_NE(returns, nullptr);
    ASSERT_EQ(returns->MFG->rowCount(), 1);
    EXPECT_EQ(returns->MFG->text(0, 5), QStringLiteral("2026-12-14"));
    pickListed(returns, 1);
    settle();
    EXPECT_EQ(window<ForHZCX>("ForHZCX"), nullptr);
    EXPECT_EQ(w->TextBox1[6]->text(), QStringLiteral("1"));
    EXPECT_EQ(w->grid().cell(0, HG::Returned), QStringLiteral("4.00"));
    // The stored 4 is shown as returned, and the remaining quantity is still the full 10 rented.
    EXPECT_EQ(w->grid().cell(0, HG::Remaining), QStringLiteral("10.00"));
    // Browsing: the quantity does not open.
    enter(w->MFG, 0, HG::Returned);
    EXPECT_FALSE(w->Text2->isVisible());

    click(w->Command1[2]); // 修改
    // 修改 switches to change mode 3, where the quantity editor opens again.
    EXPECT_EQ(w->EntryMode(), 3);
    typeInto(w->MFG, w->Text2, 0, HG::Returned, QStringLiteral("9"));
    messages->answerNext(MsgAnswer::Yes);
    click(w->Command1[1]);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZLHZ WHERE DJBH = 1")), 2);
    // Saving under its own number replaces the stored lines: still two rows, and 9 + 0 = 9, not
    // 13.
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT sum(HZSL) FROM ZLHZ")).toDouble(), 9);
    EXPECT_EQ(w->grid().rowCount(), 0);
    // Once the change is saved, 修改 is disabled until another stored return is shown.
    EXPECT_FALSE(w->Command1[2]->isEnabled());

    // A return still out blocks deleting its rental voucher in the rental window.
    click(rental->Command1[5]);
    pickListed(window<Fzl>("Fzl"), 1);
    messages->answerNext(MsgAnswer::Yes);
    click(rental->Command1[3]);
    // The return stored in ZLHZ blocks deleting the rental voucher in the other window.
    EXPECT_EQ(messages->last(), RentalBook::voucherReturnedMessage());
}

TEST_F(RentalWindowTest, ASaveNeedsAChosenRentalAndNoStillClears)
{
    const qint64 number = storedRentalWithReturn();
    auto* w = openThrough<Forhz>(QStringLiteral("HZYW"), QStringLiteral("Forhz"));
    ASSERT_NE(w, nullptr);
    click(w->Command1[0]);
    // No rental voucher chosen: nothing is written and the window keeps its mode.
    messages->answerNext(MsgAnswer::Yes);
    click(w->Command1[1]);
    EXPECT_EQ(messages->last(), RentalBook::noRentalMessage());
    // The missing rental is refused before anything is written; the one stored row is the
    // fixture's return.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZLHZ")), 1);

    pickListed(window<Fzl>("Fzl"), number);
    // 10 rented minus the 3 already returned leaves 7 still out.
    EXPECT_EQ(w->grid().cell(0, HG::Remaining), QStringLiteral("7.00"));
    // 修改 without a stored return shown changes nothing.
    click(w->Command1[2]);
    messages->answerNext(MsgAnswer::Yes);
    click(w->Command1[1]);
    // 修改 with only a rental voucher shown, and no stored return, still fails the same check.
    EXPECT_EQ(messages->last(), RentalBook::noRentalMessage());
    EXPECT_EQ(w->grid().rowCount(), 2);

    // No to the question: nothing written, the window cleared.
    messages->answerNext(MsgAnswer::No);
    // Answering No to the save question writes nothing, yet the window is cleared.
    click(w->Command1[1]);
    EXPECT_EQ(w->grid().rowCount(), 0);
    EXPECT_TRUE(w->TextBox1[0]->text().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZLHZ")), 1);
}
