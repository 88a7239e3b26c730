/*
 * Tests of OperationLogBook's listing, filtering and clearing of the log table CZRZ. SetUp adds
 * operator 2 with its own password, empties the log, and writes four lines: two for operator 1,
 * one for operator 2, and one for number 9, which has no operator row. The first test checks all()
 * and query() by date range and optional operator, and the refusal of a reversed range. The second
 * checks that clearing rests on the named operator's own password.
 */
#include "admin/OperationLogBook.h"
#include "admin/OperatorBook.h"
#include "support/Fixtures.h"

using namespace morvane;
using namespace morvane::test;

class OperationLogBookTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        OperatorInput two;
        two.numberText = QStringLiteral("2");
        two.name = QStringLiteral("乙");
        two.password = QStringLiteral("pw2");
        ASSERT_TRUE(OperatorBook(*session).add(two).done());
        db().exec(QStringLiteral("DELETE FROM CZRZ"));
        line(1, QStringLiteral("2026-12-01"), QStringLiteral("入库"));
        line(2, QStringLiteral("2026-12-05"), QStringLiteral("出库"));
        line(1, QStringLiteral("2026-12-10"), QStringLiteral("月结"));
        // Operator 9 has no CZY row, and all() lists only the other three actions.
        line(9, QStringLiteral("2026-12-05"), QStringLiteral("已删操作员"));
    }
    Database& db() { return session->DbConnection; }
    void line(qint64 op, const QString& date, const QString& action)
    {
        // Every line gets the same time, so only the date tells lines apart.
        db().exec(QStringLiteral("INSERT INTO CZRZ (CZY, RQ, CZXX, TIME) VALUES (?, ?, ?, '10:00:00')"),
                  {QString::number(op), date, action});
    }
    static QStringList actions(const std::vector<LogLine>& lines)
    {
        QStringList out;
        for (const LogLine& l : lines)
            out << l.action;
        return out;
    }
};

TEST_F(OperationLogBookTest, FilterByDatesAndOperator)
{
    OperationLogBook book(*session);
    EXPECT_EQ(actions(book.all().detail), (QStringList{"入库", "出库", "月结"}));
    // The oldest line belongs to operator 1, whose name is shown as the account set's admin.
    EXPECT_EQ(book.all().detail.front().operatorName, set.admin);

    struct Case { QDate from; QDate to; std::optional<qint64> op; QStringList expected; };
    const Case cases[] = {
        {QDate(2026, 12, 5), QDate(2026, 12, 5), std::nullopt, {"出库"}},
        {QDate(2026, 12, 1), QDate(2026, 12, 10), 1, {"入库", "月结"}},
        {QDate(2026, 12, 2), QDate(2026, 12, 9), 1, {}},
    };
    // The first case shows that a one-day range holds that day's line. The second shows both ends
    // are inclusive. The third finds nothing, because operator 1 has lines only on the 1st and the
    // 10th.
    for (const Case& c : cases)
        EXPECT_EQ(actions(book.query({c.from, c.to, c.op}).detail), c.expected);
    const auto reversed = book.query({QDate(2026, 12, 6), QDate(2026, 12, 5), std::nullopt});
    EXPECT_TRUE(reversed.wasRefused());
    EXPECT_EQ(reversed.message, QStringLiteral("起始日期不允许大于终止日期"));
}

TEST_F(OperationLogBookTest, ClearingNeedsTheOperatorsOwnPasswordAndNoRight)
{
    OperationLogBook book(*session);
    auto count = [&] { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM CZRZ")).toLongLong(); };
    // Operator 2 does not manage operators; only the password decides.
    ASSERT_FALSE(LoginBook(*session).rights(2)->has(Right::CZYSZ));
    struct Case { qint64 op; QString password; };
    // Wrong passwords: another operator's, the admin's used for operator 2, operator 2's with a
    // trailing space, and an empty one for a number that has no operator.
    const Case wrong[] = {{1, QStringLiteral("pw2")}, {2, set.adminPassword}, {2, QStringLiteral("pw2 ")},
                          {9, QString()}};
    for (const Case& c : wrong) {
        const Outcome<> o = book.clear(c.op, c.password);
        EXPECT_TRUE(o.wasRefused()) << c.op;
        EXPECT_EQ(o.message, OperationLogBook::wrongPasswordMessage()) << c.op;
    }
    EXPECT_EQ(count(), 4);
    // Clearing removes all four lines, including operator 9's, so the count goes from 4 to 0.
    ASSERT_TRUE(book.clear(2, QStringLiteral("pw2")).done());
    // The line of the deleted operator went too.
    EXPECT_EQ(count(), 0);
}
