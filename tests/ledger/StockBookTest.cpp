#include "common/Database.h"
#include "common/Session.h"
#include "ledger/StockBook.h"
#include "support/Fixtures.h"

namespace morvane::test {
namespace {

class StockBookTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        session->QtyFormat = QStringLiteral("0.00");
        session->MoneyFormat = QStringLiteral("0.00");
    }
    std::pair<double, double> kc(const QString& code)
    {
        const auto r = session->DbConnection.rows(QStringLiteral("SELECT KCSL, KCJE FROM KC WHERE CLBH = ?"), {code});
        return r.empty() ? std::pair{-1.0, -1.0} : std::pair{r[0][0].toDouble(), r[0][1].toDouble()};
    }
};

// Each move answers the value it moved, and the stock is exactly the sum of those answers: a
// move that empties the stock carries whatever value was left, a move of value alone moves just
// that, and a quantity is kept as moved, not cut to the pattern it is shown in.
TEST_F(StockBookTest, StockIsTheSumOfTheValuesEachMoveAnswers)
{
    struct Move {
        double qty, amount, answer;
    };
    const std::vector<Move> moves = {
        {5.25, 60.375, 60.38},   // rounded once, through the money pattern
        {0, 11.45, 11.45},       // a value adjustment
        {-0.124, -1.49, -1.49},  // an exact quantity stays exact
        {-5.126, -60, -70.34},   // to nothing: carries the rest
        {0, 3, 3},               // value alone at no stock stays
        {2, 10, 10},
        {-2, -10, -13},          // to nothing again, the value moved alone included
    };
    StockBook stock(*session);
    double sum = 0;
    for (const Move& m : moves) {
        const double moved = stock.move(QStringLiteral("A"), m.qty, m.amount);
        EXPECT_DOUBLE_EQ(moved, m.answer) << m.qty << " / " << m.amount;
        sum = session->roundMoney(sum + moved);
    }
    stock.flush();
    EXPECT_EQ(kc(QStringLiteral("A")), std::make_pair(0.0, 0.0));
    EXPECT_DOUBLE_EQ(sum, 0);

    // 0.1 + 0.2 is 0.3 in stock, not 0.30000000000000004, and an issue answers what it took.
    StockBook more(*session);
    more.move(QStringLiteral("B"), 0.1, 1);
    more.move(QStringLiteral("B"), 0.2, 2);
    EXPECT_DOUBLE_EQ(more.issue(QStringLiteral("B"), 0.3, 2.5), 3);
    more.move(QStringLiteral("C"), 9.876, 49.38);
    more.flush();
    EXPECT_EQ(kc(QStringLiteral("B")), std::make_pair(0.0, 0.0));
    EXPECT_EQ(kc(QStringLiteral("C")), std::make_pair(9.876, 49.38));
}

} // namespace
} // namespace morvane::test
