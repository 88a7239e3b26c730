#include "results/DrillDownBook.h"
#include "results/ResultsFixture.h"
#include "support/Fixtures.h"

using namespace morvane;
using namespace morvane::test;
using morvane::ledger::EntryKind;
using morvane::ledger::Kind;

namespace morvane {
void PrintTo(const DrillTarget& t, std::ostream* out)
{
    *out << ledger::kindText(t.kind).toStdString() << " #" << t.systemNumber << " issue kind " << t.issueKind;
}
} // namespace morvane

class DrillDownBookTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        writeDrillLines(session->DbConnection);
    }
    std::optional<DrillTarget> locate(ResultKind kind, qint64 id)
    {
        const auto found = DrillDownBook(*session).locate(kind, id);
        EXPECT_TRUE(found.done()) << found.message.toStdString();
        return found.detail;
    }
};

TEST_F(DrillDownBookTest, EachKindFindsItsVoucherAndTheWindowKindThatShowsIt)
{
    struct Case {
        ResultKind kind;
        qint64 line;
        const char* voucherKind;
        qint64 systemNumber;
        int issueKind;
    };
    const Case cases[] = {
        {Kind::PurchaseReceipt, 1, "采购入库", 10, 0},    // CKID NULL
        {Kind::PurchaseReceipt, 2, "采购入库", 11, 0},    // CKID 0
        {Kind::PurchaseReceipt, 4, "直进直出", 12, 0},    // CKID set
        {Kind::TransferReceipt, 5, "调拨入库", 13, 0},
        {Kind::ProvisionalReceipt, 6, "暂估入库", 14, 0},
        {Kind::ClientSupplied, 7, "甲方供给", 15, 0},
        {Kind::PurchaseReturn, 1, "采购退货", 20, 0},
        {Kind::TransferReturn, 2, "调拨退货", 21, 0},
        {Kind::ProvisionalReturn, 3, "暂估退货", 22, 0},
        {Kind::ClientReturn, 4, "甲供退货", 23, 0},
        {Kind::Requisition, 52, "领料出库", 31, 1},       // ZJZC 0
        {Kind::Requisition, 54, "领料出库", 33, 1},       // ZJZC NULL
        {Kind::Requisition, 51, "直进直出", 12, 0},       // issue side: the receipt side's number
        {Kind::TransferIssue, 53, "调拨出库", 32, 2},
        {Kind::RequisitionReturn, 1, "领料退货", 40, 1},
        {Kind::TransferIssueReturn, 2, "调拨退库", 41, 2},
        {EntryKind::directInOut(), 3, "直进直出", 12, 0},
    };
    for (const Case& c : cases) {
        const auto target = locate(c.kind, c.line);
        ASSERT_TRUE(target.has_value()) << c.voucherKind << " line " << c.line;
        EXPECT_EQ(*target, (DrillTarget{*ledger::entryKindNamed(QString::fromUtf8(c.voucherKind)), c.systemNumber, c.issueKind}))
            << "line " << c.line;
    }
}

TEST_F(DrillDownBookTest, RowsWithoutAVoucherAndDeletedLinesFindNothing)
{
    // Balances, stock counts, rentals and totals rows carry no voucher kind.
    for (const char* text : {"上期结转", "盘盈", "盘亏", "租赁", "还租", "", "帐类信息"})
        EXPECT_EQ(ledger::entryKindNamed(QString::fromUtf8(text)), ResultKind()) << text;
    EXPECT_FALSE(locate(ResultKind(), 1).has_value());
    // A line deleted since the query ran, in each of the four line tables.
    for (ResultKind kind : {ResultKind(Kind::PurchaseReceipt), ResultKind(Kind::ClientReturn), ResultKind(Kind::Requisition),
                            ResultKind(Kind::TransferIssueReturn), ResultKind(EntryKind::directInOut())})
        EXPECT_FALSE(locate(kind, 999).has_value());
    // A direct in-out issue line whose receipt side is gone shows nothing rather than the issue alone.
    session->DbConnection.exec(QStringLiteral("DELETE FROM RKD WHERE XTBH = 12"));
    EXPECT_FALSE(locate(Kind::Requisition, 50).has_value());
}

TEST_F(DrillDownBookTest, TheIssueSideFindsItsVoucherThroughAnyPairOfIt)
{
    // The receipt line paired with issue line 50 is gone; its sibling still names the voucher.
    session->DbConnection.exec(QStringLiteral("DELETE FROM RKD WHERE ID = 3"));
    const auto target = locate(Kind::Requisition, 50);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(*target, (DrillTarget{EntryKind::directInOut(), 12, 0}));
}

TEST_F(DrillDownBookTest, ALookUpThatCannotRunFails)
{
    session->DbConnection.exec(QStringLiteral("DROP TABLE TKD"));
    const auto found = DrillDownBook(*session).locate(Kind::RequisitionReturn, 1);
    EXPECT_TRUE(found.hasFailed());
    EXPECT_FALSE(found.message.isEmpty());
}
