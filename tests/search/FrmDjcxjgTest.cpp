/*
 * Tests the receipt list FrmDjcxjg and the return list FrmDjcxth without real entry windows.
 * FakeEntry windows are registered under four names and bound to four voucher kinds, and each one
 * only records in the fixture's `loads` which voucher it was asked to load or which receipt a
 * return was started from. fill opens the list the way an entry window would, through showList,
 * then clears it and adds rows. The tests check captions and columns, and which window a chosen
 * row reaches and with what permission, whether chosen by button, cell double-click or header
 * double-click. They also cover how the kind of the last opening and the row's own kind decide the
 * destination, the empty list, the exit and query buttons, and the return list.
 */
#include "common/Session.h"
#include "platform/FlexGrid.h"
#include "platform/VoucherEntry.h"
#include "platform/WindowRegistry.h"
#include "platform/WorkWindow.h"
#include "search/FrmDjcxjg.h"
#include "search/FrmDjcxth.h"
#include "search/Register.h"
#include "support/MainWindowFixture.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTest>

using namespace morvane;
using namespace morvane::test;

namespace {

struct Load {
    QString window;
    qint64 systemNumber;
    QString kind;
    bool mayChange;
    bool operator==(const Load&) const = default;
};
// Lets gtest print the Loads it compares.
std::ostream& operator<<(std::ostream& out, const Load& l)
{
    return out << l.window.toStdString() << " #" << l.systemNumber << " " << l.kind.toStdString()
               << (l.mayChange ? " may change" : " browse only");
}

// An entry window that only notes which voucher it was asked to show, or which receipt a
// return was started from (noted as a load that may change).
class FakeEntry : public WorkWindow, public VoucherEntryWindow, public ReturnFromReceiptWindow {
public:
    FakeEntry(const QString& name, std::vector<Load>& loads) : WorkWindow(name, name), loads_(loads) {}
    void loadForBrowse(qint64 systemNumber, ledger::EntryKind kind, bool mayChange) override
    {
        // Records the voucher to be browsed, using the window's own name and the kind as text.
        loads_.push_back({objectName(), systemNumber, ledger::kindText(kind), mayChange});
    }
    void startFromReceipt(ledger::Kind returnKind, const VoucherListRow& receipt) override
    {
        // Only voucher(7, …) rows reach this in the tests, so these two checks show that the whole
        // row is handed over.
        EXPECT_EQ(receipt.supplierCode, QStringLiteral("G7"));
        EXPECT_EQ(receipt.chequeNo, QStringLiteral("ZP7"));
        // A start is always recorded as a load that may change.
        loads_.push_back({objectName(), receipt.systemNumber, ledger::kindText(returnKind), true});
    }

private:
    // Every fake writes to the one vector owned by the fixture.
    std::vector<Load>& loads_;
};

const QString List = QStringLiteral("FrmDjcxjg");

VoucherListRow voucher(qint64 number, bool posted, const QString& kind = QStringLiteral("采购入库"))
{
    VoucherListRow r;
    r.supplierCode = QStringLiteral("G%1").arg(number);
    r.systemNumber = number;
    r.posted = posted;
    // The day is the number modulo 10: voucher 7 is dated 2026-12-07.
    r.date = QStringLiteral("2026-12-0%1").arg(number % 10);
    r.voucherNumber = QStringLiteral("RK%1").arg(number);
    r.supplierName = QStringLiteral("供应商%1").arg(number);
    r.invoiceNo = QStringLiteral("FP%1").arg(number);
    r.chequeNo = QStringLiteral("ZP%1").arg(number);
    r.kind = kind;
    return r;
}

} // namespace

// The list as the entry windows open it, with two stand-in entry windows behind it.
class FrmDjcxjgTest : public SignedOnMainWindowTest {
protected:
    FrmDjcxjgTest()
        : SignedOnMainWindowTest({registerSearch, [this](Shell& s) {
                                      for (const char* name : {"FakeCgrkd", "FakeDbrkd", "FakeCgthd", "FakeDbthd"}) {
                                          const QString window = QString::fromLatin1(name);
                                          s.registerWindow(window, [this, window](Shell&) { return new FakeEntry(window, loads); });
                                      }
                                      s.registerVoucherWindow(ledger::Kind::PurchaseReceipt, QStringLiteral("FakeCgrkd"));
                                      s.registerVoucherWindow(ledger::Kind::TransferReceipt, QStringLiteral("FakeDbrkd"));
                                      s.registerVoucherWindow(ledger::Kind::PurchaseReturn, QStringLiteral("FakeCgthd"));
                                      s.registerVoucherWindow(ledger::Kind::TransferReturn, QStringLiteral("FakeDbthd"));
                                  }})
    {
    }

    // Opens the list as a window of the kind does: the list for the kind, emptied and filled.
    FrmDjcxjg* fill(const QString& kind, const std::vector<VoucherListRow>& rows)
    {
        // showList may hand back the list that is already open instead of a new one.
        FrmDjcxjg* list = FrmDjcxjg::showList(*shell, ledger::kindNamed(kind));
        if (!list) {
            ADD_FAILURE() << "the list did not open";
            return nullptr;
        }
        list->clearRows();
        for (const VoucherListRow& r : rows)
            list->addRow(r);
        return list;
    }
    bool listOpen()
    {
        // Settled first so a close posted by the list has taken effect before isOpen is read.
        settle();
        return main->windows().isOpen(List);
    }
    static void doubleClickCell(FlexGrid* grid, int row, int column)
    {
        // A click before the double-click makes the cell current, just as a user's double-click
        // would.
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    std::vector<Load> loads;
};

TEST_F(FrmDjcxjgTest, OpensWithItsColumnsAndTheCaptionOfTheKindThatCreatedIt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"采购入库", "采购入库单据"}, {"甲方供给", "甲方供给单据"}, {"甲供退货", "甲供入库单据"}, {"暂估退货", "暂估入库单据"}};
    // The two return kinds are captioned with the receipt kind they are made from.
    for (const auto& [kind, caption] : cases) {
        FrmDjcxjg* list = fill(QString::fromUtf8(kind), {});
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->windowTitle(), QString::fromUtf8(caption)) << kind;
        // Closed and at once opened again, before the closed one is gone: made anew all the same.
        list->closeWindow();
    }
    // All four fills made a new window, even when the list had only just been closed.
    ASSERT_EQ(main->windows().createdCount(List), 4);

    FrmDjcxjg* list = fill(QStringLiteral("采购入库"), {voucher(7, false)});
    ASSERT_EQ(list->MFG->columnCount(), 9);
    const QStringList headers = {QString(), QStringLiteral("系统编号"), QStringLiteral("记账标志"), QStringLiteral("操作日期"),
                                 QStringLiteral("原始单据号"), QStringLiteral("供应商名称"), QStringLiteral("发票号"),
                                 QStringLiteral("支票号"), QStringLiteral("账类")};
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(list->MFG->horizontalHeaderItem(c)->text(), headers[c]) << c;
    // Column 0, the supplier code, is hidden.
    EXPECT_TRUE(list->MFG->isColumnHidden(0));
    EXPECT_GT(list->MFG->columnWidth(5), list->MFG->columnWidth(4));
    EXPECT_EQ(button(list, "Command1_1")->text(), QStringLiteral("退 出(&X) "));
    const QStringList cells = {QStringLiteral("G7"), QStringLiteral("7"), QStringLiteral("未记账"), QStringLiteral("2026-12-07"),
                               QStringLiteral("RK7"), QStringLiteral("供应商7"), QStringLiteral("FP7"), QStringLiteral("ZP7"),
                               QStringLiteral("采购入库")};
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(list->MFG->text(0, c), cells[c]) << c;

    // Another window's query refills the open list: same window, its old caption, the new rows.
    FrmDjcxjg* again = fill(QStringLiteral("调拨入库"), {voucher(8, true, QStringLiteral("调拨入库"))});
    EXPECT_EQ(again, list);
    EXPECT_EQ(again->windowTitle(), QStringLiteral("采购入库单据"));
    ASSERT_EQ(again->MFG->rowCount(), 1);
    // Column 2 follows the posted flag of each row.
    EXPECT_EQ(again->MFG->text(0, 2), QStringLiteral("已记账"));
}

TEST_F(FrmDjcxjgTest, ChoosingARowShowsThatVoucherInItsEntryWindowAndClosesTheList)
{
    struct Case {
        const char* how;
        int row; // -1: the user has not moved from the first row
        Load expected;
    };
    // The permission is the inverse of the row's posted flag: rows 7 and 9 are unposted and may
    // change, row 8 is posted and is browse only.
    const Case cases[] = {
        {"untouched, 确定", -1, {"FakeCgrkd", 7, "采购入库", true}},
        {"row 2, 确定", 1, {"FakeCgrkd", 8, "采购入库", false}},
        {"row 3, double-click", 2, {"FakeCgrkd", 9, "采购入库", true}},
        {"row 2 current, header double-click", 1, {"FakeCgrkd", 8, "采购入库", false}},
    };
    for (const Case& c : cases) {
        loads.clear();
        FrmDjcxjg* list = fill(QStringLiteral("采购入库"), {voucher(7, false), voucher(8, true), voucher(9, false)});
        ASSERT_NE(list, nullptr);
        const QString how = QString::fromUtf8(c.how);
        if (how.endsWith(QStringLiteral("header double-click"))) {
            list->MFG->setCurrentCell(c.row, 1);
            // A header double-click chooses the current row, whatever section was clicked.
            emit list->MFG->horizontalHeader()->sectionDoubleClicked(3);
        } else if (how.endsWith(QStringLiteral("double-click"))) {
            doubleClickCell(list->MFG, c.row, 3);
        } else {
            if (c.row >= 0)
                list->MFG->setCurrentCell(c.row, 1);
            QTest::mouseClick(button(list, "Command1_0"), Qt::LeftButton);
        }
        EXPECT_EQ(loads, std::vector<Load>{c.expected}) << c.how;
        EXPECT_FALSE(listOpen()) << c.how;
    }
}

TEST_F(FrmDjcxjgTest, AnEmptyListChoosesNothingAndStaysOpen)
{
    FrmDjcxjg* list = fill(QStringLiteral("采购入库"), {voucher(7, false)});
    // Clearing after the fill leaves no row to choose.
    list->clearRows();
    QTest::mouseClick(button(list, "Command1_0"), Qt::LeftButton);
    emit list->MFG->horizontalHeader()->sectionDoubleClicked(1);
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(listOpen());
    EXPECT_EQ(list->windowTitle(), QStringLiteral("采购入库单据"));
}

TEST_F(FrmDjcxjgTest, TheKindOfTheLastOpeningDecidesWhereTheVoucherGoes)
{
    // Filled as purchase receipts; shown again since for another kind (another window opened it,
    // the row's own kind aside) without being filled again.
    struct Case {
        const char* kindWhenShownAgain;
        std::vector<Load> loaded;
    };
    const Case cases[] = {
        {"调拨入库", {{"FakeDbrkd", 7, "调拨入库", true}}},
        {"采购退货", {{"FakeCgthd", 7, "采购退货", true}}}, // a new return from the receipt
        {"暂估入库", {}}, // a receipt kind whose entry window is not there
        // A return goes to the window of the kind the receipt pairs with, not the one last opened.
        {"调拨退货", {{"FakeCgthd", 7, "采购退货", true}}},
        {"", {{"FakeCgrkd", 7, "采购入库", true}}}, // shown again without a kind, it keeps its own
    };
    for (const Case& c : cases) {
        loads.clear();
        FrmDjcxjg* list = fill(QStringLiteral("采购入库"), {voucher(7, false)});
        ASSERT_NE(list, nullptr);
        // Shown again for another kind, the same list comes back without being refilled.
        ASSERT_EQ(FrmDjcxjg::showList(*shell, ledger::kindNamed(QString::fromUtf8(c.kindWhenShownAgain))), list);
        EXPECT_EQ(list->windowTitle(), QStringLiteral("采购入库单据")); // the caption of its first opening
        QTest::mouseClick(button(list, "Command1_0"), Qt::LeftButton);
        EXPECT_EQ(loads, c.loaded) << c.kindWhenShownAgain;
        EXPECT_FALSE(listOpen()) << c.kindWhenShownAgain;
    }
}

TEST_F(FrmDjcxjgTest, UnderAReturnKindEachReceiptStartsAReturnOfTheKindItsOwnKindPairsWith)
{
    struct Case {
        const char* lastOpenedFor;
        const char* rowKind;
        std::vector<Load> loaded;
    };
    // The row's own receipt kind chooses the return window, whichever return kind the list was
    // opened for.
    const Case cases[] = {
        {"采购退货", "调拨入库", {{"FakeDbthd", 7, "调拨退货", true}}},
        {"调拨退货", "调拨入库", {{"FakeDbthd", 7, "调拨退货", true}}},
        {"调拨退货", "采购入库", {{"FakeCgthd", 7, "采购退货", true}}},
        {"调拨退货", "甲方供给", {}}, // its return window is not there
        {"采购退货", "", {}},         // a row of no receipt kind goes nowhere
    };
    for (const Case& c : cases) {
        loads.clear();
        // These rows are posted, yet every start is recorded as may change.
        FrmDjcxjg* list = fill(QString::fromUtf8(c.lastOpenedFor), {voucher(7, true, QString::fromUtf8(c.rowKind))});
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(button(list, "Command1_0"), Qt::LeftButton);
        EXPECT_EQ(loads, c.loaded) << c.lastOpenedFor << " / " << c.rowKind;
        EXPECT_FALSE(listOpen());
    }
}

TEST_F(FrmDjcxjgTest, ExitClosesWithoutLoadingAndQueryGoesBackToTheConditions)
{
    FrmDjcxjg* list = fill(QStringLiteral("采购入库"), {voucher(7, false)});
    list->MFG->setCurrentCell(0, 1);
    // Command1_1 closes the list even with a row current.
    QTest::mouseClick(button(list, "Command1_1"), Qt::LeftButton);
    EXPECT_TRUE(loads.empty());
    EXPECT_FALSE(listOpen());

    list = fill(QStringLiteral("采购入库"), {voucher(7, false)});
    ASSERT_TRUE(button(list, "Command2")->isEnabled());
    // Command2 closes the list and opens the condition window FrmDjcx again.
    QTest::mouseClick(button(list, "Command2"), Qt::LeftButton);
    EXPECT_FALSE(listOpen());
    EXPECT_TRUE(main->windows().isOpen(QStringLiteral("FrmDjcx")));
    EXPECT_TRUE(loads.empty());
}

TEST_F(FrmDjcxjgTest, TheReturnListShowsAChosenReturnInTheReturnWindowOfItsKind)
{
    FrmDjcxth* list = FrmDjcxth::showList(*shell, ledger::Kind::PurchaseReturn);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("采购退货单据"));
    // Its hidden column 1 is the one made current below.
    EXPECT_TRUE(list->MFG->isColumnHidden(1)); // the system number is the row's key only
    ReturnListRow posted;
    posted.systemNumber = 12;
    posted.posted = true;
    posted.receiptNumber = 7;
    posted.voucherNumber = QStringLiteral("TH12");
    ReturnListRow open = posted;
    open.systemNumber = 13;
    open.posted = false;
    for (const ReturnListRow& r : {posted, open})
        list->addRow(r);
    EXPECT_EQ(list->MFG->text(0, 2), QStringLiteral("已记账"));
    // Column 4 shows the receipt number.
    EXPECT_EQ(list->MFG->text(0, 4), QStringLiteral("7"));
    // The second row was copied from the first, so it keeps voucher number TH12.
    EXPECT_EQ(list->rowAt(1).voucherNumber, QStringLiteral("TH12"));

    // A posted return goes to its window all the same: what it allows is the window's to decide.
    list->MFG->setCurrentCell(0, 2);
    QTest::mouseClick(button(list, "Command1_0"), Qt::LeftButton);
    // Row 0, return 12, goes to the window bound to purchase returns.
    EXPECT_EQ(loads, (std::vector<Load>{{"FakeCgthd", 12, "采购退货", true}}));
    settle();
    EXPECT_FALSE(main->windows().isOpen(QStringLiteral("FrmDjcxth")));
}
