/*
 * Opens every window registered with the main window and checks that it opens and closes. This is
 * done once for a closed set under moving average and once under first-in first-out. It also
 * checks that the rental return window lists a saved rental voucher's lines when the rental book
 * and the payables windows are linked through registerSubsystems.
 */
#include "app/Subsystems.h"
#include "payables/RentalBook.h"
#include "payables/RentalWindows.h"
#include "support/LedgerRows.h"
#include "support/MainWindowFixture.h"

#include <QTableWidget>

namespace morvane::test {
namespace {

class AllWindowsTest : public SignedOnMainWindowTest {
protected:
    // Registering every subsystem is what puts the windows, including the rental return window,
    // into the shell.
    AllWindowsTest() : SignedOnMainWindowTest({registerSubsystems}) {}
};

// Every registered window opens in the main window of a set of either costing method, and every
// one closes again.
TEST_F(AllWindowsTest, EveryRegisteredWindowOpensAndCloses)
{
    for (CostingMethod mode : {CostingMovingAverage, CostingFifo}) {
        SCOPED_TRACE(mode == CostingFifo ? "first-in first-out" : "moving average");
        // useClosedSet prepares a set with the given costing method and returns the window names
        // to open.
        const QStringList names = useClosedSet(mode);
        ASSERT_FALSE(HasFailure());
        QStringList refused;
        for (const QString& name : names) {
            QWidget* window = shell->openWindow(name);
            // Refused names are collected rather than asserted one by one, so a single failure
            // message lists every window that failed to open.
            if (!window)
                refused << name;
            // Letting pending events run after each open lets a window's deferred setup finish
            // before the next one opens.
            settle();
        }
        EXPECT_TRUE(refused.isEmpty()) << refused.join(u' ').toStdString();
        // closeAll() must succeed, and afterwards no window name may remain open.
        EXPECT_TRUE(main->windows().closeAll());
        settle();
        EXPECT_TRUE(main->windows().openNames().isEmpty());
    }
}

// The rental return window and the return books live in two folders; both are linked here, as
// in the program, and the window lists a rental voucher's lines.
TEST_F(AllWindowsTest, RentalReturnWindowListsTheRentalLines)
{
    Database& db = session->DbConnection;
    db.exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('01', '东方租赁')"));
    db.exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('U1', '一工区')"));
    // The lessor, the consuming unit and two materials must exist before RentalBook accepts the
    // voucher's codes.
    db.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ) VALUES "
                           "('M1', 'M', '钢管', 'Φ48', '米', 1), ('M2', 'M', '扣件', '直角', '个', 1)"));
    RentalInput rental;
    rental.dateText = QStringLiteral("2026-12-10");
    rental.lessorCode = QStringLiteral("01");
    rental.unitCode = QStringLiteral("U1");
    rental.lines = {{0, QStringLiteral("M1"), QStringLiteral("10"), QStringLiteral("1.5"), QStringLiteral("0")},
                    {0, QStringLiteral("M2"), QStringLiteral("40"), QStringLiteral("0.2"), QStringLiteral("0")}};
    const auto saved = RentalBook(*session).saveVoucher(rental);
    ASSERT_TRUE(saved.done()) << saved.message.toStdString();

    // Loads the saved voucher, by the number the save returned, into the Forhz window.
    ASSERT_TRUE(Forhz::loadRental(*shell, saved.detail.number));
    auto* window = qobject_cast<Forhz*>(main->windows().find(QStringLiteral("Forhz")));
    ASSERT_NE(window, nullptr);
    // Every cell is scanned, so the test does not depend on which column shows the material code;
    // the codes must appear in the voucher's line order.
    QTableWidget* grid = window->MFG;
    QStringList codes;
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (auto* item = grid->item(r, c); item && (item->text() == QStringLiteral("M1") || item->text() == QStringLiteral("M2")))
                codes << item->text();
    EXPECT_EQ(codes, (QStringList{QStringLiteral("M1"), QStringLiteral("M2")}));
    EXPECT_EQ(window->grid().rowCount(), 2);
}

} // namespace
} // namespace morvane::test
