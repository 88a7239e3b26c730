/*
 * Checks that the ledger vocabulary's SQL fragments and the C++ material-line readers agree with
 * each other and with the stored data. The flag test runs the four values NULL, 0, 1 and -1
 * through each set/clear predicate pair and through flagOf. The valuation test reads the same
 * joined rows twice, once as a MaterialLine and once through valueOf and priceOf computed in SQL,
 * for two costing methods and four voucher tables. The look-up test covers exact material codes
 * and codes that differ only in case.
 */
#include "ledger/MaterialLine.h"
#include "ledger/VoucherTables.h"
#include "ledger/LedgerTestFixture.h"
#include "support/Fixtures.h"

namespace morvane::test {
namespace {

// Adds nothing to the fixture. Its idsWhere gives the table the alias R, so every fragment below
// is built for "R".
class VocabularyTest : public LedgerConditionTest {};

// Every flag test counts NULL as no, and each pair splits a table in two without overlap.
TEST_F(VocabularyTest, FlagTestsAreNullSafeAndSplitTheTable)
{
    // IDs 1..4 carry the flags NULL, 0, 1 and -1 (a yes written by another program).
    db().exec(QStringLiteral("INSERT INTO RKD (ID, CLBH, JZBZ, CZBZ, THBZ, ZJBZ, CKID) VALUES "
                             "(1, 'A', NULL, NULL, NULL, NULL, NULL), (2, 'A', 0, 0, 0, 0, 0), "
                             "(3, 'A', 1, 1, 1, 1, 7), (4, 'A', -1, -1, -1, -1, 9)"));
    // The issue table gets the same four values in ZJZC, so the directIssue pair must split it the
    // same way.
    db().exec(QStringLiteral("INSERT INTO LLD (ID, CLBH, ZJZC) VALUES (1, 'A', NULL), (2, 'A', 0), (3, 'A', 1), (4, 'A', -1)"));
    const QStringList no{QStringLiteral("1"), QStringLiteral("2")};
    const QStringList yes{QStringLiteral("3"), QStringLiteral("4")};
    const QString r = QStringLiteral("R");
    struct Pair {
        QString table, set, clear;
    };
    // For each pair, the set fragment must pick IDs 3 and 4 and the clear fragment IDs 1 and 2. So
    // -1 counts as yes just like 1, and NULL counts as no just like 0.
    const Pair pairs[] = {
        {QStringLiteral("RKD"), ledger::posted(r), ledger::unposted(r)},
        {QStringLiteral("RKD"), ledger::reversed(r), ledger::notReversed(r)},
        {QStringLiteral("RKD"), ledger::returned(r), ledger::notReturned(r)},
        {QStringLiteral("RKD"), ledger::settled(r), ledger::notSettled(r)},
        {QStringLiteral("RKD"), ledger::directPairReceipt(r), ledger::notDirectPairReceipt(r)},
        {QStringLiteral("LLD"), ledger::directIssue(r), ledger::notDirectIssue(r)},
    };
    // Material codes '1' to '4' mirror IDs 1 to 4, and JJFS takes the same four values as the
    // flags above.
    db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, JJFS) VALUES ('1', NULL), ('2', 0), ('3', 1), ('4', -1)"));
    std::vector<Pair> all(std::begin(pairs), std::end(pairs));
    all.push_back({QStringLiteral("CLJBXXB"), ledger::isPlanned(r), ledger::notPlanned(r)});
    for (const Pair& p : all) {
        // CLJBXXB has no ID column, so it is wrapped in a subquery that casts CLBH to an integer
        // ID. idsWhere then selects and sorts it numerically, like the voucher tables.
        const QString table = p.table == QStringLiteral("CLJBXXB") ? QStringLiteral("(SELECT CAST(CLBH AS INTEGER) AS ID, "
                                                                                      "JJFS FROM CLJBXXB)")
                                                                   : p.table;
        EXPECT_EQ(idsWhere(table, p.set), yes) << p.set.toStdString();
        EXPECT_EQ(idsWhere(table, p.clear), no) << p.clear.toStdString();
        // As a value for a column list the same test reads 1 or 0, never NULL.
        QStringList values;
        // flagOf turns the set condition into a column value. In ID order, the rows holding NULL,
        // 0, 1 and -1 must read 0, 0, 1 and 1.
        for (const Row& row : db().rows(QStringLiteral("SELECT %1 FROM %2 R ORDER BY ID").arg(ledger::flagOf(p.set), table)))
            values << row.at(0).toString();
        EXPECT_EQ(values, (QStringList{"0", "0", "1", "1"})) << p.set.toStdString();
    }
}

// The planned-price rule reads the same in SQL and in C++, for every voucher table's columns.
TEST_F(VocabularyTest, ValuationAgreesInSqlAndInCpp)
{
    // P is planned-priced (JJFS 1) at 12.5, A is actual-priced, and N has a NULL method. A and N
    // carry a JHDJ of 99 that must never appear in a value.
    db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ, JJFS, JHDJ) VALUES "
                             "('P', '1', '计划', 'g1', '吨', 1, 1, 12.5), ('A', '1', '实际', 'g2', '米', 1, 0, 99), "
                             "('N', '1', '空标志', 'g3', '个', 1, NULL, 99)"));
    // P's receipt amount of 52 is not 4 × 12.5 = 50, so a line valued at plan can be told apart
    // from one valued at its own amount.
    db().exec(QStringLiteral("INSERT INTO RKD (CLBH, SJDJ, SJSL, SJJE, YFJE, CZZM) VALUES "
                             "('P', 13, 4, 52, 10, '备'), ('A', 3.3, 3, 9.9, 0, ''), ('N', 2, 5, 10, 0, NULL)"));
    // Together with the three receipts, these give nine lines: three in RKD and two in each of
    // THD, LLD and TKD.
    db().exec(QStringLiteral("INSERT INTO THD (CLBH, THDJ, THSL, THJE) VALUES ('P', 13, 2, 26), ('A', 3.3, 1, 3.3)"));
    db().exec(QStringLiteral("INSERT INTO LLD (CLBH, SJDJ, SJSL, SJJE, BZ) VALUES ('P', 13, 3, 39, '领'), ('N', 2, 1, 2, '')"));
    db().exec(QStringLiteral("INSERT INTO TKD (CLBH, THDJ, THSL, THJE) VALUES ('P', 13, 1, 13), ('A', 3.3, 2, 6.6)"));

    // Planned pricing values a line under moving average only; without a method the planned
    // figures are moving average's.
    int seen = 0;
    for (CostingMethod method : {CostingMovingAverage, CostingFifo}) {
        for (const ledger::VoucherTable& t : {ledger::Receipts, ledger::SupplierReturns, ledger::Issues, ledger::UnitReturns}) {
            const QString qty = ledger::column(QStringLiteral("L"), t.qty);
            const QString amount = ledger::column(QStringLiteral("L"), t.amount);
            const QString price = ledger::column(QStringLiteral("L"), t.price);
            // After the material-line columns come four computed ones, read at offsets
            // MaterialLineColumnCount to +3: value and price under the method, then value and
            // price with no method.
            const QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 L JOIN CLJBXXB C ON C.CLBH = L.CLBH ORDER BY L.ID")
                                    .arg(materialLineColumns(t, QStringLiteral("L")), ledger::valueOf(method, qty, amount),
                                         ledger::priceOf(method, price), ledger::valueOf(qty, amount), ledger::priceOf(price),
                                         QLatin1String(t.name));
            for (const Row& row : db().rows(sql)) {
                const MaterialLine line = readMaterialLine(row);
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(t.name), line.code).arg(int(method)).toStdString());
                // Only P under moving average is valued at plan. Its issue of 3 reads 3 × 12.5 =
                // 37.5 there, but keeps its own 39 under FIFO.
                const bool atPlan = method == CostingMovingAverage && line.code == QStringLiteral("P");
                EXPECT_EQ(line.valuedAtPlan(method), atPlan);
                EXPECT_DOUBLE_EQ(line.value(method), atPlan ? line.qty * 12.5 : line.amount);
                EXPECT_DOUBLE_EQ(line.value(method), row.at(MaterialLineColumnCount).toDouble());
                EXPECT_DOUBLE_EQ(line.valuedPrice(method), atPlan ? 12.5 : line.price);
                EXPECT_DOUBLE_EQ(line.valuedPrice(method), row.at(MaterialLineColumnCount + 1).toDouble());
                EXPECT_DOUBLE_EQ(line.value(), row.at(MaterialLineColumnCount + 2).toDouble());
                EXPECT_DOUBLE_EQ(line.value(), line.value(CostingMovingAverage));
                EXPECT_DOUBLE_EQ(line.valuedPrice(), row.at(MaterialLineColumnCount + 3).toDouble());
                // plannedPricing follows JJFS alone, whatever the method, and N's NULL reads as
                // not planned.
                EXPECT_EQ(line.plannedPricing, line.code == QStringLiteral("P"));
                ++seen;
            }
        }
    }
    // Nine lines for each of the two methods.
    EXPECT_EQ(seen, 18);

    // A planned receipt line is valued at 4 × 12.5, its own amount 52 aside; its remark and
    // payment come along, and a table without them reads nothing.
    const MaterialLine receipt = readMaterialLine(db().rows(QStringLiteral("SELECT %1 FROM RKD R JOIN CLJBXXB C ON "
                                                                           "C.CLBH = R.CLBH WHERE R.CLBH = 'P'")
                                                                .arg(materialLineColumns(ledger::Receipts, QStringLiteral("R"))))
                                                      .front());
    EXPECT_EQ(receipt.name, QStringLiteral("计划"));
    EXPECT_EQ(receipt.specification, QStringLiteral("g1"));
    EXPECT_EQ(receipt.unit, QStringLiteral("吨"));
    // The value is 4 × 12.5 = 50 from the planned price, while amount keeps the stored 52.
    EXPECT_DOUBLE_EQ(receipt.value(), 50);
    EXPECT_DOUBLE_EQ(receipt.amount, 52);
    EXPECT_DOUBLE_EQ(receipt.paid, 10);
    EXPECT_EQ(receipt.remark, QStringLiteral("备"));
    // SupplierReturns has no remark column, so column() gives the literal NULL and such a line
    // reads no remark.
    EXPECT_EQ(ledger::column(QStringLiteral("T"), ledger::SupplierReturns.remark), QStringLiteral("NULL"));
}

// 'ab1' and 'AB1' both exist, so each exact code finds its own row. 'cd' has no exact match and
// finds 'CD' regardless of case. 'XX' matches nothing and gives an empty optional.
TEST_F(VocabularyTest, MaterialLookUpPrefersTheExactCode)
{
    db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, SFMJ) VALUES "
                             "('ab1', '1', '小写', 's1', 1), ('AB1', '1', '大写', 's2', 1), ('CD', '1', '另一', '', 1)"));
    EXPECT_EQ(lookUpMaterial(db(), QStringLiteral("AB1"))->name, QStringLiteral("大写"));
    EXPECT_EQ(lookUpMaterial(db(), QStringLiteral("ab1"))->name, QStringLiteral("小写"));
    EXPECT_EQ(lookUpMaterial(db(), QStringLiteral("cd"))->name, QStringLiteral("另一"));
    EXPECT_FALSE(lookUpMaterial(db(), QStringLiteral("XX")).has_value());
}

} // namespace
} // namespace morvane::test
