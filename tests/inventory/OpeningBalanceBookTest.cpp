/*
 * Exercises the opening-balance book against a real database through the inventory fixture. Each
 * test seeds materials, calls add, modify or remove with grid-like row inputs, and then checks the
 * opening rows in ZWCSH and the stock rows in KC. The costing set chosen by useSet decides whether
 * a material keeps one opening row or one per rounded price. A second fixture opens the FrmZwcsh
 * window on the same data to check what it shows and tells the user.
 */
#include "InventoryFixture.h"
#include "inventory/FrmZwcsh.h"
#include "inventory/OpeningBalanceBook.h"
#include "inventory/Register.h"
#include "registers/Register.h"
#include "support/MainWindowFixture.h"

#include <QLineEdit>

using namespace morvane;
using namespace morvane::test;

namespace {
// Builds an input row with a fixed name and specification, so every expected message names the
// same material; the id stays 0 unless a test passes a stored id for modify.
OpeningRowInput row(const QString& code, const QString& price, const QString& qty, const QString& amount, qint64 id = 0)
{
    return {id, code, QStringLiteral("螺纹钢"), QStringLiteral("Φ12"), price, qty, amount};
}
} // namespace

class OpeningBalanceBookTest : public InventoryTest {
protected:
    OpeningBalanceBook book() { return OpeningBalanceBook(*session); }
    // Returns the stored opening ids for one material in ID order, so front() and [0] are the
    // first row inserted and [1] the second.
    std::vector<qint64> ids(const QString& code)
    {
        std::vector<qint64> out;
        for (const Row& r : db().rows(QStringLiteral("SELECT ID FROM ZWCSH WHERE CLBH = ? ORDER BY ID"), {code}))
            out.push_back(r[0].toLongLong());
        return out;
    }
};

TEST_F(OpeningBalanceBookTest, MovingAverageKeepsOneRowPerMaterial)
{
    material(QStringLiteral("1001"));
    material(QStringLiteral("1002"));
    // Under moving average the second 1001 row repeats a material already in the batch, so it is
    // reported and skipped while the rest of the batch still saves.
    OpeningOutcome o = book().add({row("1001", "2.346", "10", "23.46"), row("1002", "3", "0", "0"),
                                   row("1001", "2", "1", "2")});
    EXPECT_TRUE(o.done());
    EXPECT_EQ(o.detail.told, QStringList{QStringLiteral("螺纹钢 Φ12已经做过初始化！")});
    // The price is stored unrounded here, unlike the FIFO case below, where 2.346 becomes 2.35.
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT KCDJ FROM ZWCSH WHERE CLBH = '1001'")).toDouble(), 2.346);
    // Only the first 1001 row reaches stock: 10 and 23.46, with nothing added from the skipped
    // row's 1 and 2.
    EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(10.0, 23.46));
    EXPECT_EQ(kc(QStringLiteral("1002")), std::make_pair(0.0, 0.0)); // a quantity of 0 is stored
    // The total is 23.46 from 1001 plus 0 from 1002.
    EXPECT_DOUBLE_EQ(book().total().toDouble(), 23.46);

    // Deleting the only opening row takes the stock row with it.
    EXPECT_TRUE(book().remove(ids(QStringLiteral("1001")).front()).done());
    EXPECT_EQ(kc(QStringLiteral("1001")).first, -999);
}

TEST_F(OpeningBalanceBookTest, FirstInFirstOutKeepsOneRowPerPriceAndStockIsTheirSum)
{
    // Under FIFO a material may have several opening rows, one per price after rounding to two
    // places.
    useSet(CostingFifo);
    material(QStringLiteral("1001"));
    EXPECT_TRUE(book().add({row("1001", "2.346", "10", "23.46"), row("1001", "3", "5", "15")}).done());
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT min(KCDJ) FROM ZWCSH")).toDouble(), 2.35);
    // Stock is the sum of both rows: 10 + 5 = 15 and 23.46 + 15 = 38.46.
    EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(15.0, 38.46));

    // The same price after rounding is a duplicate.
    const OpeningOutcome again = book().add({row("1001", "2.349", "1", "2.35")});
    // 2.349 also rounds to 2.35, so it collides with the first row; the message quotes the price
    // as typed.
    EXPECT_EQ(again.detail.told, QStringList{QStringLiteral("螺纹钢 Φ12单价为2.349已经做过初始化！")});
    EXPECT_EQ(ids(QStringLiteral("1001")).size(), 2u);

    // Modify one row: stock is the sum again; the stored material never changes.
    const auto rows = ids(QStringLiteral("1001"));
    material(QStringLiteral("1009"));
    // The edit asks for material 1009, which the book must ignore in favour of the stored code.
    OpeningRowInput edited = row("1009", "3", "6", "18", rows[1]);
    EXPECT_TRUE(book().modify({edited}).done());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CLBH FROM ZWCSH WHERE ID = ?"), {rows[1]}).toString(), QStringLiteral("1001"));
    // Stock is rebuilt from the edited row: 10 + 6 = 16 and 23.46 + 18 = 41.46.
    EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(16.0, 41.46));
    EXPECT_EQ(kc(QStringLiteral("1009")).first, -999);

    // Delete uses the stored figures, whatever the grid shows.
    EXPECT_TRUE(book().remove(rows[0]).done());
    // Removing the first row takes away its stored 10 and 23.46: 16 − 10 = 6 and 41.46 − 23.46 =
    // 18.
    EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(6.0, 18.0));
}

TEST_F(OpeningBalanceBookTest, AnEmptyCellStoresNothing)
{
    material(QStringLiteral("1001"));
    material(QStringLiteral("1002"));
    // The empty amount on the second row rejects the whole batch, including the valid first row.
    const OpeningOutcome o = book().add({row("1001", "2", "1", "2"), row("1002", "2", "1", "")});
    EXPECT_FALSE(o.done());
    EXPECT_EQ(o.detail.told, QStringList{OpeningBalanceBook::emptyMessage()});
    EXPECT_EQ(count(QStringLiteral("ZWCSH")), 0);
    EXPECT_EQ(count(QStringLiteral("KC")), 0);

    ASSERT_TRUE(book().add({row("1001", "2", "1", "2")}).done());
    const qint64 id = ids(QStringLiteral("1001")).front();
    // An empty price in a modification is refused the same way, and stock keeps its earlier 1 and
    // 2.
    EXPECT_FALSE(book().modify({row("1001", "", "3", "6", id)}).done());
    EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(1.0, 2.0));
}

TEST_F(OpeningBalanceBookTest, LockedAfterACloseAndWhenLayersDrawFromARow)
{
    useSet(CostingFifo);
    material(QStringLiteral("1001"));
    ASSERT_TRUE(book().add({row("1001", "2", "10", "20")}).done());
    const qint64 id = ids(QStringLiteral("1001")).front();
    // Records an issue layer that drew 2 of the 10 from this opening row, which makes the row
    // count as used.
    rows().take({.material = "1001", .issueLine = 1, .openingRow = id, .qty = 2, .left = 8});
    // Modify and remove are both refused with the same message naming the material; stock stays at
    // 10 and 20.
    for (const OpeningOutcome& o : {book().modify({row("1001", "2", "11", "22", id)}), book().remove(id)}) {
        EXPECT_FALSE(o.done());
        EXPECT_EQ(o.detail.told, QStringList{OpeningBalanceBook::usedMessage(QStringLiteral("螺纹钢"), QStringLiteral("Φ12"))});
    }
    EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(10.0, 20.0));

    // After a month-end close the whole book is locked, and every operation gets the locked
    // message instead of the used one.
    rows().close(QStringLiteral("2026-12-01"));
    EXPECT_TRUE(book().locked());
    material(QStringLiteral("1002"));
    for (const OpeningOutcome& o : {book().add({row("1002", "1", "1", "1")}), book().modify({row("1001", "2", "12", "24", id)}),
                                    book().remove(id)}) {
        EXPECT_FALSE(o.done());
        EXPECT_EQ(o.detail.told, QStringList{OpeningBalanceBook::lockedMessage()});
    }
    // The single row from before the close is still the only opening row.
    EXPECT_EQ(count(QStringLiteral("ZWCSH")), 1);
}

TEST_F(OpeningBalanceBookTest, ANumberThatDoesNotReadStoresNothingAndNamesItsRowAndCell)
{
    for (CostingMethod set : {CostingMovingAverage, CostingFifo}) {
        useSet(set);
        material(QStringLiteral("1001"));
        material(QStringLiteral("1002"));
        // A 400-digit number overflows neither the double range nor the amount limit test alone;
        // it is caught by the 15-significant-digit rule, and the message cuts it short.
        const QString manyDigits(400, u'9');
        const struct {
            QString price, qty, amount, message;
        } cases[] = {
            {QStringLiteral("2"), QStringLiteral("1e309"), QStringLiteral("2"), QStringLiteral("第2行“库存数量”不是有效的数字：1e309")},
            {QStringLiteral("NaN"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("第2行“库存单价”不是有效的数字：NaN")},
            {QStringLiteral("2"), QStringLiteral("-5"), QStringLiteral("2"), QStringLiteral("第2行“库存数量”不能为负数！")},
            {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("-2"), QStringLiteral("第2行“库存金额”不能为负数！")},
            {QStringLiteral("2..5"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("第2行“库存单价”不是有效的数字：2..5")},
            {QStringLiteral("2"), QStringLiteral("1,5"), QStringLiteral("3"), QStringLiteral("第2行“库存数量”不是有效的数字：1,5")},
            {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("100000000000"),
             QStringLiteral("第2行“库存金额”超出允许的范围（绝对值应小于100000000000）！")},
            {manyDigits, QStringLiteral("1"), QStringLiteral("2"),
             QStringLiteral("第2行“库存单价”的数字位数太多（最多15位有效数字）：999999999999999999999999…")},
        };
        // Each case pairs a valid first row with a bad second row, so the check proves that one
        // bad row stores nothing at all and that the message names grid row 2 and the failing
        // column.
        for (const auto& c : cases) {
            OpeningRowInput good = row("1001", "2", "1", "2");
            good.row = 1;
            OpeningRowInput bad = row("1002", c.price, c.qty, c.amount);
            bad.row = 2;
            const OpeningOutcome o = book().add({good, bad});
            EXPECT_FALSE(o.done());
            EXPECT_EQ(o.detail.told, QStringList{c.message}) << int(set);
            EXPECT_EQ(count(QStringLiteral("ZWCSH")), 0);
            EXPECT_EQ(count(QStringLiteral("KC")), 0);
        }

        // A modification is all or nothing as well.
        ASSERT_TRUE(book().add({row("1001", "2", "1", "2"), row("1002", "3", "1", "3")}).done());
        const qint64 first = ids(QStringLiteral("1001")).front();
        const qint64 second = ids(QStringLiteral("1002")).front();
        OpeningRowInput edited = row("1001", "2", "5", "10", first);
        edited.row = 1;
        // The valid edit of row 1 is sent with each bad row 2 and must be discarded with it.
        for (const auto& c : cases) {
            OpeningRowInput bad = row("1002", c.price, c.qty, c.amount, second);
            bad.row = 2;
            const OpeningOutcome o = book().modify({edited, bad});
            EXPECT_FALSE(o.done());
            EXPECT_EQ(o.detail.told, QStringList{c.message}) << set;
        }
        EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(1.0, 2.0));
        EXPECT_EQ(kc(QStringLiteral("1002")), std::make_pair(1.0, 3.0));

        // Full-width figures read as plain ones.
        OpeningRowInput wide = row("1002", QStringLiteral("２"), QStringLiteral("１２．５"), QStringLiteral("２５"), second);
        // Full-width digits and the full-width point are read as 12.5 and 25, and the stock row
        // takes those values.
        EXPECT_TRUE(book().modify({wide}).done());
        EXPECT_EQ(kc(QStringLiteral("1002")), std::make_pair(12.5, 25.0));
    }
}

// The opening-balance window over the book: what it shows of the total and of a failure.
class OpeningWindowTest : public InventoryRows<SignedOnMainWindowTest> {
protected:
    // Registers the register and inventory modules on a signed-in main window, so FrmZwcsh can be
    // built over the same database.
    OpeningWindowTest() : InventoryRows({registerRegisters, registerInventory}, MainWindow::None) {}
};

TEST_F(OpeningWindowTest, TheTotalFollowsTheMoneyPatternAndAFailureIsToldNotShownAsNothing)
{
    material(QStringLiteral("1001"));
    opening(QStringLiteral("1001"), 10, 1234.5);
    // With a three-place money pattern, the 1234.5 total is shown as ￥1234.500.
    session->MoneyFormat = QStringLiteral("0.000");
    {
        FrmZwcsh w(*shell);
        EXPECT_EQ(w.MED->text(), QStringLiteral("￥1234.500"));
        EXPECT_TRUE(messages->texts().isEmpty()) << messages->last().toStdString();
    }

    // The balances cannot be read: no total is shown, and the user is told why.
    db().exec(QStringLiteral("ALTER TABLE ZWCSH RENAME TO ZWCSH_away"));
    // With ZWCSH renamed the window cannot read its balances: it leaves the total empty and
    // reports exactly one read error.
    FrmZwcsh w(*shell);
    EXPECT_TRUE(w.MED->text().isEmpty()) << w.MED->text().toStdString();
    ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(messages->last().startsWith(QStringLiteral("期初数据无法读取："))) << messages->last().toStdString();

    // Printing does not say there is nothing to print.
    messages->clear();
    // Printing hits the same read failure and reports it again, instead of a message that there is
    // nothing to print.
    w.Command1_Click(1);
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->last().startsWith(QStringLiteral("期初数据无法读取："))) << messages->last().toStdString();
}
