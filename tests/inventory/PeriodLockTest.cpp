/*
 * Checks PeriodLock, which reads the month-end close dates in YJSJB and the dated movement tables.
 * It covers which dates count as closed, whether a new close may proceed given the latest movement
 * date, and that every latest-date query is answered from an index that starts with the date
 * column.
 */
#include "InventoryFixture.h"
#include "common/PeriodLock.h"
#include "support/LineScans.h"

#include <QMap>
#include <QRegularExpression>

using namespace morvane;
using namespace morvane::test;

class PeriodLockTest : public InventoryTest {
protected:
    PeriodLock lock() { return PeriodLock(db()); }
};

TEST_F(PeriodLockTest, NothingOnOrBeforeTheLastClose)
{
    EXPECT_FALSE(lock().hasClose());
    EXPECT_TRUE(lock().isAfterLastClose(QDate(2001, 1, 1)));
    // An invalid date is never treated as open, even when no close exists.
    EXPECT_FALSE(lock().isAfterLastClose(QDate()));

    // The latest close date counts, whatever the numbers of the closes.
    rows().close(QStringLiteral("2026-11-30"));
    // The later close is inserted first, so lastClose must take the greatest date rather than the
    // newest record.
    rows().close(QStringLiteral("2026-10-31"));
    EXPECT_TRUE(lock().hasClose());
    EXPECT_EQ(lock().lastClose(), QDate(2026, 11, 30));
    struct Case {
        QDate date;
        bool open;
    };
    // The close date itself is still locked; only the day after it is open.
    for (const Case& c : {Case{QDate(2026, 11, 29), false}, Case{QDate(2026, 11, 30), false},
                          Case{QDate(2026, 12, 1), true}})
        EXPECT_EQ(lock().isAfterLastClose(c.date), c.open) << c.date.toString().toStdString();

    // A close date that cannot be read locks every date.
    db().exec(QStringLiteral("INSERT INTO YJSJB (YJID, YJSJ) VALUES (3, 'gestern')"));
    EXPECT_FALSE(lock().isAfterLastClose(QDate(2030, 1, 1)));
}

TEST_F(PeriodLockTest, ACloseComesAfterEveryDatedMovement)
{
    const std::pair<const char*, const char*> dated[] = {{"RKD", "CZRQ"}, {"THD", "CZRQ"}, {"LLD", "CZRQ"},
                                                        {"TKD", "CZRQ"}, {"PYK", "RQ"},   {"CLSJCL", "CZRQ"},
                                                        {"YJSJB", "YJSJ"}};
    EXPECT_EQ(lock().checkMonthEndDate(kToday), MonthEndCheck::Proceed);
    // Each pass clears all seven tables first, so the only date left in the books is the one just
    // inserted into this table.
    for (const auto& [table, column] : dated) {
        for (const auto& [t, c] : dated)
            db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(QString::fromLatin1(table), QString::fromLatin1(column));
        db().exec(insert, {QStringLiteral("2026-12-13")});
        QString latest;
        // A movement dated 2026-12-13 still lets the close proceed and is reported as the latest
        // date; one dated 2026-12-14 makes it TooEarly.
        EXPECT_EQ(lock().checkMonthEndDate(kToday, &latest), MonthEndCheck::Proceed) << table;
        EXPECT_EQ(latest, QStringLiteral("2026-12-13")) << table;
        db().exec(insert, {QStringLiteral("2026-12-14")});
        EXPECT_EQ(lock().checkMonthEndDate(kToday), MonthEndCheck::TooEarly) << table;
    }
    db().exec(QStringLiteral("DROP TABLE CLSJCL"));
    // A missing table gives QueryFailed, not Proceed.
    EXPECT_EQ(lock().checkMonthEndDate(kToday), MonthEndCheck::QueryFailed);
}

TEST_F(PeriodLockTest, EachLatestDateIsTheLastEntryOfAnIndexOnTheDate)
{
    // The check before a close and the last close read one index entry per table, whatever the
    // length of the books: every table of dates is read through an index that starts with its date.
    rows().close(QStringLiteral("2026-11-30"));
    StatementWatch watch(db());
    ASSERT_TRUE(watch.watching());
    EXPECT_EQ(lock().checkMonthEndDate(kToday), MonthEndCheck::Proceed);
    EXPECT_EQ(lock().lastClose(), QDate(2026, 11, 30));
    const QMap<QString, QString> dateOf{{"RKD", "CZRQ"}, {"THD", "CZRQ"}, {"LLD", "CZRQ"},   {"TKD", "CZRQ"},
                                        {"PYK", "RQ"},   {"CLSJCL", "CZRQ"}, {"YJSJB", "YJSJ"}};
    static const QRegularExpression read(QStringLiteral(R"(^(?:SCAN|SEARCH) (\w+)(?: USING (?:COVERING )?INDEX (\w+))?)"));
    QSet<QString> checked;
    // A copy: the plans asked for below are statements the watch records too.
    const QStringList ran = watch.statements;
    // Only the MAX( queries are latest-date reads; for each, the query plan names the table and
    // any index used, and that index's first column (seqno 0) must be the table's date column. A
    // plain scan has no index, leaves the column empty and fails.
    for (const QString& sql : ran) {
        if (!sql.contains(QStringLiteral("MAX("), Qt::CaseInsensitive))
            continue;
        for (const Row& step : db().rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql)) {
            const QString detail = step.at(3).toString();
            const auto m = read.match(detail);
            if (!m.hasMatch() || !dateOf.contains(m.captured(1)))
                continue;
            const QString first = m.captured(2).isEmpty()
                                      ? QString()
                                      : db().scalar(QStringLiteral("SELECT name FROM pragma_index_info(?) WHERE seqno = 0"),
                                                    {m.captured(2)})
                                            .toString();
            EXPECT_EQ(first, dateOf.value(m.captured(1))) << detail.toStdString();
            checked << m.captured(1);
        }
    }
    // Every one of the seven tables must have been seen, so none is skipped by the checks.
    EXPECT_EQ(checked.size(), dateOf.size());
}
