#include "ledger/VoucherTables.h"
#include "ledger/LedgerTestFixture.h"
#include "support/Fixtures.h"

namespace morvane::test {
namespace {

class FrozenPredicatesTest : public LedgerConditionTest {
protected:
    // Whether the index can serve the query: SQLite refuses INDEXED BY an index whose predicate
    // the query's conditions do not imply.
    bool serves(const QString& index, const QString& table, const QString& where)
    {
        return db().handle().exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT R.ID FROM %1 R INDEXED BY %2 WHERE %3")
                                      .arg(table, index, where))
            .isActive();
    }
};

// Shipped schema steps froze rules of the ledger into the predicates of partial indexes; a step
// never changes once shipped, so each index serves the books only while the ledger's own words for
// the rule still imply its predicate. When this fails, a new schema step must remake the index.
TEST_F(FrozenPredicatesTest, EachFrozenIndexServesTheLedgersWordsForItsRule)
{
    const QString r = QStringLiteral("R");
    const QString unpostedPair = ledger::unposted(r) + QStringLiteral(" AND ") + ledger::directPairReceipt(r);
    EXPECT_TRUE(serves(QStringLiteral("IX_RKD_PAIR_UNPOSTED"), QStringLiteral("RKD"), unpostedPair));
    EXPECT_TRUE(serves(QStringLiteral("IX_RKD_PAIR_DATE"), QStringLiteral("RKD"), ledger::directPairReceipt(r)));

    // Other words for the same rule do not serve: the comparison can fail.
    EXPECT_FALSE(serves(QStringLiteral("IX_RKD_PAIR_UNPOSTED"), QStringLiteral("RKD"),
                        QStringLiteral("R.JZBZ = 0 AND ") + ledger::directPairReceipt(r)));
    EXPECT_FALSE(serves(QStringLiteral("IX_RKD_PAIR_UNPOSTED"), QStringLiteral("RKD"), ledger::directPairReceipt(r)));
}

} // namespace
} // namespace morvane::test
