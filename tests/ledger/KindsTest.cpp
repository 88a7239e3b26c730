#include "ledger/Kinds.h"
#include "ledger/SupplierLines.h"
#include "ledger/VoucherTables.h"
#include "ledger/LedgerTestFixture.h"
#include "support/Fixtures.h"

#include <set>

namespace morvane::test {
namespace {

using ledger::Kind;

class KindsTest : public LedgerConditionTest {};

// Every kind's name and stored value, as the books hold them; each name reads back as its kind.
TEST(Kinds, EachKindsTextAndStoredValueRoundTrip)
{
    struct Case {
        Kind kind;
        const char16_t* text;
        const char16_t* stored;
    };
    const Case cases[] = {
        {Kind::PurchaseReceipt, u"采购入库", u"采购入库"},     {Kind::TransferReceipt, u"调拨入库", u"调拨入库"},
        {Kind::ProvisionalReceipt, u"暂估入库", u"暂估入库"},  {Kind::ClientSupplied, u"甲方供给", u"甲方供给"},
        {Kind::RequisitionGiveBack, u"领料冲帐", u"领料冲帐"}, {Kind::TransferGiveBack, u"调拨冲帐", u"调拨冲帐"},
        {Kind::PurchaseReturn, u"采购退货", u"采购退货"},      {Kind::TransferReturn, u"调拨退货", u"调拨退货"},
        {Kind::ProvisionalReturn, u"暂估退货", u"暂估退货"},   {Kind::ClientReturn, u"甲供退货", u"甲供退货"},
        {Kind::Requisition, u"领料出库", u"1"},                {Kind::TransferIssue, u"调拨出库", u"2"},
        {Kind::RequisitionReturn, u"领料退货", u"1"},          {Kind::TransferIssueReturn, u"调拨退库", u"2"},
    };
    ASSERT_EQ(std::size(cases), ledger::AllKinds.size());
    std::set<QString> texts;
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(ledger::kindText(c.kind), text);
        EXPECT_EQ(ledger::storedKind(c.kind), QString::fromUtf16(c.stored)) << text.toStdString();
        EXPECT_EQ(ledger::kindNamed(text), c.kind) << text.toStdString();
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), ledger::AllKinds.size()); // no two kinds share a name
    EXPECT_EQ(ledger::kindNamed(QStringLiteral("采购入库 ")), std::nullopt);
    EXPECT_EQ(ledger::kindNamed(QString()), std::nullopt);

    // The issue codes read back as their kinds, and nothing else is an issue kind.
    for (Kind k : ledger::IssueKinds)
        EXPECT_EQ(ledger::issueKindOf(ledger::issueCode(k)), k);
    for (Kind k : ledger::UnitReturnKinds)
        EXPECT_EQ(ledger::unitReturnKindOf(ledger::issueCode(k)), k);
    for (int code : {0, 3, -1}) {
        EXPECT_EQ(ledger::issueKindOf(code), std::nullopt);
        EXPECT_EQ(ledger::unitReturnKindOf(code), std::nullopt);
    }
    EXPECT_EQ(ledger::issueCode(Kind::PurchaseReceipt), 0);
    EXPECT_EQ(ledger::slipTitle(Kind::ClientReturn), QStringLiteral("甲方退货"));
    EXPECT_EQ(ledger::slipTitle(Kind::PurchaseReturn), QStringLiteral("采购退货"));
}

// Each receipt kind pairs with one return kind, by name and by kind; other names pair with none.
TEST(Kinds, ReceiptAndReturnKindsPairOneToOne)
{
    EXPECT_EQ(ledger::receiptKinds(), (QStringList{QStringLiteral("采购入库"), QStringLiteral("调拨入库"),
                                                   QStringLiteral("暂估入库"), QStringLiteral("甲方供给")}));
    EXPECT_EQ(ledger::returnKinds(), (QStringList{QStringLiteral("采购退货"), QStringLiteral("调拨退货"),
                                                  QStringLiteral("暂估退货"), QStringLiteral("甲供退货")}));
    for (std::size_t i = 0; i < ledger::ReceiptKinds.size(); ++i) {
        const Kind receipt = ledger::ReceiptKinds[i], ret = ledger::ReturnKinds[i];
        EXPECT_EQ(ledger::returnKindFor(receipt), ret);
        EXPECT_EQ(ledger::receiptKindFor(ret), receipt);
        EXPECT_EQ(ledger::returnKindFor(ledger::kindText(receipt)), ledger::kindText(ret));
        EXPECT_EQ(ledger::receiptKindFor(ledger::kindText(ret)), ledger::kindText(receipt));
    }
    for (const QString& other : {QStringLiteral("领料冲帐"), QStringLiteral("领料出库"), QStringLiteral("1"), QString()}) {
        EXPECT_TRUE(ledger::returnKindFor(other).isEmpty()) << other.toStdString();
        EXPECT_TRUE(ledger::receiptKindFor(other).isEmpty()) << other.toStdString();
    }
    // A receipt kind is no return kind and the other way round.
    EXPECT_TRUE(ledger::receiptKindFor(QStringLiteral("采购入库")).isEmpty());
    EXPECT_TRUE(ledger::returnKindFor(QStringLiteral("采购退货")).isEmpty());
}

// A list's kind text names the voucher a double-click opens: a kind vouchers are entered under, or
// a direct in-out voucher; each is found through the table its lines are stored in.
TEST(Kinds, EntryKindsAreTheVouchersThatOpenAndTheirLinesTables)
{
    using ledger::EntryKind;
    const EntryKind direct = EntryKind::directInOut();
    EXPECT_EQ(ledger::entryKindNamed(QStringLiteral("直进直出")), direct);
    EXPECT_EQ(ledger::kindText(direct), QStringLiteral("直进直出"));
    EXPECT_EQ(direct.kind(), std::nullopt);
    for (Kind k : ledger::AllKinds) {
        const std::optional<EntryKind> named = ledger::entryKindNamed(ledger::kindText(k));
        const bool giveBack = k == Kind::RequisitionGiveBack || k == Kind::TransferGiveBack;
        EXPECT_EQ(ledger::isVoucherKind(k), !giveBack) << ledger::kindText(k).toStdString();
        EXPECT_EQ(named, giveBack ? std::nullopt : std::optional<EntryKind>(k)) << ledger::kindText(k).toStdString();
        EXPECT_NE(EntryKind(k), direct);
    }
    for (const QString& other : {QStringLiteral("上期结转"), QStringLiteral("1"), QString()})
        EXPECT_EQ(ledger::entryKindNamed(other), std::nullopt) << other.toStdString();

    const std::pair<EntryKind, const char*> tables[] = {
        {Kind::PurchaseReceipt, "RKD"}, {Kind::ClientSupplied, "RKD"},   {Kind::TransferGiveBack, "RKD"},
        {Kind::PurchaseReturn, "THD"},  {Kind::ClientReturn, "THD"},     {Kind::Requisition, "LLD"},
        {Kind::TransferIssue, "LLD"},   {Kind::RequisitionReturn, "TKD"}, {Kind::TransferIssueReturn, "TKD"},
        {direct, "RKD"},
    };
    for (const auto& [kind, table] : tables)
        EXPECT_STREQ(ledger::tableOf(kind).name, table) << ledger::kindText(kind).toStdString();
}

// A supplier is owed for posted voucher lines of purchases and provisional receipts only, and
// only returns of those two kinds take from it.
TEST_F(KindsTest, OwingReceiptsAndReturnsAreExactlyThePostedLinesOfTheOwingKinds)
{
    // Every receipt kind posted and numbered (1..6), then the owing kinds unposted (7, 8), as a
    // layer row (9: no number, 10: number 0), and with an empty kind (11).
    db().exec(QStringLiteral(
        "INSERT INTO RKD (ID, XTBH, ZL, JZBZ) VALUES (1, 5, '采购入库', 1), (2, 5, '调拨入库', 1), (3, 6, '暂估入库', 1), "
        "(4, 7, '甲方供给', 1), (5, 8, '领料冲帐', 1), (6, 9, '调拨冲帐', -1), (7, 10, '采购入库', 0), "
        "(8, 11, '暂估入库', NULL), (9, NULL, '采购入库', 1), (10, 0, '暂估入库', 1), (11, 12, NULL, 1), (12, 13, '暂估入库', -1)"));
    EXPECT_EQ(idsWhere(QStringLiteral("RKD"), ledger::owingReceipt(QStringLiteral("R"))),
              (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("12")}));

    db().exec(QStringLiteral("INSERT INTO THD (ID, XTBH, ZL, JZBZ) VALUES (1, 1, '采购退货', 1), (2, 2, '调拨退货', 1), "
                             "(3, 3, '暂估退货', 1), (4, 4, '甲供退货', 1), (5, 5, '采购退货', 0), (6, 6, '暂估退货', NULL)"));
    EXPECT_EQ(idsWhere(QStringLiteral("THD"), ledger::owingReturn(QStringLiteral("R"))),
              (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
}

// The receipts owed for are voucher lines of the owing kinds that stand: a reversed line leaves
// with its posted counter, stays while a rollback left the counter unposted, and a counter line
// or a settled line with its settlement's counter never counts.
TEST_F(KindsTest, OwingReceiptsLeaveOutReversedLinesWhoseCounterIsPosted)
{
    db().exec(QStringLiteral(
        "INSERT INTO RKD (ID, XTBH, YSDJH, ZL, CLBH, GYSBH, SJSL, SJJE, JZBZ, CZBZ, ZJBZ) VALUES "
        "(1, 5, 'R-1', '采购入库', 'A', 'S', 1, 10, 1, NULL, NULL), "
        "(2, 6, 'R-2', '采购入库', 'A', 'S', 1, 20, 1, 1, NULL), (3, 20, '6冲帐', '采购入库', 'A', 'S', -1, -20, 1, 1, NULL), "
        "(4, 7, 'R-3', '采购入库', 'A', 'S', 1, 30, 1, 1, NULL), (5, 21, '7冲帐', '采购入库', 'A', 'S', -1, -30, 0, 1, NULL), "
        "(6, NULL, NULL, '采购入库', 'A', 'S', 1, 40, 1, NULL, NULL), "
        "(7, 8, 'Z-1', '暂估入库', 'A', 'S', 2, 50, 1, 1, 1), (8, 30, '29冲帐', '暂估入库', 'A', 'S', -2, -50, 1, 1, 1), "
        "(9, 31, '29追加', '暂估入库', 'A', 'S', 2, 55, 1, NULL, 1)"));
    EXPECT_EQ(idsWhere(QStringLiteral("RKD"), ledger::owingReceipt(QStringLiteral("R"))),
              (QStringList{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("9")}));
}

// A kind test finds the lines stored under the kind, issue codes included; a voucher line is a
// numbered one.
TEST_F(KindsTest, KindTestsAndVoucherLinesSelectByWhatIsStored)
{
    db().exec(QStringLiteral("INSERT INTO LLD (ID, XTBH, ZL) VALUES (1, 3, '1'), (2, 3, '2'), (3, NULL, '1'), (4, 0, '领料出库')"));
    EXPECT_EQ(idsWhere(QStringLiteral("LLD"), ledger::kindIs(QStringLiteral("R"), Kind::Requisition)),
              (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(idsWhere(QStringLiteral("LLD"), ledger::kindIs(QStringLiteral("R"), Kind::TransferIssue)), QStringList{QStringLiteral("2")});
    EXPECT_EQ(idsWhere(QStringLiteral("LLD"), ledger::voucherLine(QStringLiteral("R"))),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    db().exec(QStringLiteral("INSERT INTO RKD (ID, ZL) VALUES (1, '甲方供给'), (2, '采购入库')"));
    EXPECT_EQ(idsWhere(QStringLiteral("RKD"), ledger::kindIs(QStringLiteral("R"), Kind::ClientSupplied)), QStringList{QStringLiteral("1")});
}

// Marking posted sets the flag where the condition holds, with any further assignment, and
// clears it again with No.
TEST_F(KindsTest, SetPostedMarksAndClearsOnlyTheChosenLines)
{
    db().exec(QStringLiteral("INSERT INTO RKD (ID, XTBH, SJJE, JZBZ) VALUES (1, 4, 10, NULL), (2, 4, 20, 0), (3, 5, 30, NULL)"));
    db().exec(ledger::setPosted(QStringLiteral("RKD"), QStringLiteral("XTBH = ? AND ") + ledger::unposted(QStringLiteral("RKD"))),
              {ledger::Yes, 4});
    EXPECT_EQ(idsWhere(QStringLiteral("RKD"), ledger::posted(QStringLiteral("R"))), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    db().exec(ledger::setPosted(QStringLiteral("RKD"), QStringLiteral("ID = ?"), QStringLiteral("SJJE = ?")), {ledger::Yes, 31, 3});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SJJE FROM RKD WHERE ID = 3")).toDouble(), 31);
    db().exec(ledger::setPosted(QStringLiteral("RKD"), QStringLiteral("ID <> ?")), {ledger::No, 3});
    EXPECT_EQ(idsWhere(QStringLiteral("RKD"), ledger::posted(QStringLiteral("R"))), QStringList{QStringLiteral("3")});
    EXPECT_EQ(idsWhere(QStringLiteral("RKD"), QStringLiteral("R.JZBZ = 0")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

} // namespace
} // namespace morvane::test
