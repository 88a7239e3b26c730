#include "common/Database.h"
#include "common/Session.h"
#include "ledger/StockBook.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"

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
// that, and the quantity lands on the quantity pattern.
TEST_F(StockBookTest, StockIsTheSumOfTheValuesEachMoveAnswers)
{
    struct Move {
        double qty, amount, answer;
    };
    const std::vector<Move> moves = {
        {5.25, 60.375, 60.38},   // rounded once, through the money pattern
        {0, 11.45, 11.45},       // a value adjustment
        {-0.124, -1.49, -1.49},  // 5.126 lands on 5.13
        {-5.13, -60, -70.34},    // to nothing: carries the rest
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
    EXPECT_EQ(kc(QStringLiteral("C")), std::make_pair(9.88, 49.38));
}

// Stock stored past the pattern (books kept under a finer one) keeps its figures through a move
// of value alone and lands on the pattern, with its value, at its next movement: an issue of what
// is shown empties it, a remainder shown as nothing goes with any movement to nothing.
TEST_F(StockBookTest, StockStoredPastThePatternLandsOnItAtItsNextMovement)
{
    struct Case {
        double stored, storedValue, valueAlone, qty, amount;
        std::pair<double, double> after;
    };
    const Case cases[] = {
        {9.876, 98.76, 0, -9.88, -98.8, {0, 0}},         // the stock shown, issued
        {9.876, 98.76, 0, -9.87, -98.7, {0.01, 0.06}},   // what is left is on the pattern
        {9.876, 98.76, 1.5, 1, 10, {10.88, 110.26}},     // value alone first keeps 9.876
        {-0.004, -0.04, 0, 0.004, 0.04, {0, 0}},         // shown as nothing, brought to nothing
    };
    for (const Case& c : cases) {
        LedgerRows(session->DbConnection).stock(QStringLiteral("D"), c.stored, c.storedValue);
        StockBook stock(*session);
        if (c.valueAlone != 0) {
            stock.move(QStringLiteral("D"), 0, c.valueAlone);
            EXPECT_DOUBLE_EQ(stock.level(QStringLiteral("D")).qty, c.stored);
        }
        stock.move(QStringLiteral("D"), c.qty, c.amount);
        stock.flush();
        EXPECT_EQ(kc(QStringLiteral("D")), c.after) << c.stored << " moved by " << c.qty;
    }
}

} // namespace
} // namespace morvane::test
