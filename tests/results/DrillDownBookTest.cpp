#include "results/DrillDownBook.h"
#include "results/ResultsFixture.h"
#include "support/Fixtures.h"

using namespace morvane;
using namespace morvane::test;

namespace morvane {
void PrintTo(const DrillTarget& t, std::ostream* out)
{
    *out << t.voucherKind.toStdString() << " #" << t.systemNumber << " issue kind " << t.issueKind;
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
        {ResultKind::PurchaseReceipt, 1, "采购入库", 10, 0},    // CKID NULL
        {ResultKind::PurchaseReceipt, 2, "采购入库", 11, 0},    // CKID 0
        {ResultKind::PurchaseReceipt, 4, "直进直出", 12, 0},    // CKID set
        {ResultKind::TransferReceipt, 5, "调拨入库", 13, 0},
        {ResultKind::ProvisionalReceipt, 6, "暂估入库", 14, 0},
        {ResultKind::ClientSupplied, 7, "甲方供给", 15, 0},
        {ResultKind::PurchaseReturn, 1, "采购退货", 20, 0},
        {ResultKind::TransferReturn, 2, "调拨退货", 21, 0},
        {ResultKind::ProvisionalReturn, 3, "暂估退货", 22, 0},
        {ResultKind::ClientReturn, 4, "甲供退货", 23, 0},
        {ResultKind::Requisition, 52, "领料出库", 31, 1},       // ZJZC 0
        {ResultKind::Requisition, 54, "领料出库", 33, 1},       // ZJZC NULL
        {ResultKind::Requisition, 51, "直进直出", 12, 0},       // issue side: the receipt side's number
        {ResultKind::TransferIssue, 53, "调拨出库", 32, 2},
        {ResultKind::UnitReturn, 1, "领料退货", 40, 1},
        {ResultKind::TransferUnitReturn, 2, "调拨退库", 41, 2},
        {ResultKind::DirectInOut, 3, "直进直出", 12, 0},
    };
    for (const Case& c : cases) {
        const auto target = locate(c.kind, c.line);
        ASSERT_TRUE(target.has_value()) << c.voucherKind << " line " << c.line;
        EXPECT_EQ(*target, (DrillTarget{QString::fromUtf8(c.voucherKind), c.systemNumber, c.issueKind}))
            << "line " << c.line;
    }
}

TEST_F(DrillDownBookTest, RowsWithoutAVoucherAndDeletedLinesFindNothing)
{
    // Balances, stock counts, rentals and totals rows carry no voucher kind.
    for (const char* text : {"上期结转", "盘盈", "盘亏", "租赁", "还租", "", "帐类信息"})
        EXPECT_EQ(resultKindOf(QString::fromUtf8(text)), ResultKind::Other) << text;
    EXPECT_FALSE(locate(ResultKind::Other, 1).has_value());
    // A line deleted since the query ran, in each of the four line tables.
    for (ResultKind kind : {ResultKind::PurchaseReceipt, ResultKind::ClientReturn, ResultKind::Requisition,
                            ResultKind::TransferUnitReturn, ResultKind::DirectInOut})
        EXPECT_FALSE(locate(kind, 999).has_value());
    // A direct in-out issue line whose receipt side is gone shows nothing rather than the issue alone.
    session->DbConnection.exec(QStringLiteral("DELETE FROM RKD WHERE XTBH = 12"));
    EXPECT_FALSE(locate(ResultKind::Requisition, 50).has_value());
}

TEST_F(DrillDownBookTest, TheIssueSideFindsItsVoucherThroughAnyPairOfIt)
{
    // The receipt line paired with issue line 50 is gone; its sibling still names the voucher.
    session->DbConnection.exec(QStringLiteral("DELETE FROM RKD WHERE ID = 3"));
    const auto target = locate(ResultKind::Requisition, 50);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(*target, (DrillTarget{QStringLiteral("直进直出"), 12, 0}));
}

TEST_F(DrillDownBookTest, ALookUpThatCannotRunFails)
{
    session->DbConnection.exec(QStringLiteral("DROP TABLE TKD"));
    const auto found = DrillDownBook(*session).locate(ResultKind::UnitReturn, 1);
    EXPECT_TRUE(found.hasFailed());
    EXPECT_FALSE(found.message.isEmpty());
}
