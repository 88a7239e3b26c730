#include "crossset/CrossSetFixture.h"
#include "common/Progress.h"

#include <functional>
#include <utility>
#include <vector>

namespace morvane::test {
namespace {

class CrossSetProgressTest : public CrossSetTest {
protected:
    // Two sets of a hundred and more receipt lines each.
    void SetUp() override
    {
        CrossSetTest::SetUp();
        sets = {makeSet(QStringLiteral("甲账套"), CostingMovingAverage), makeSet(QStringLiteral("乙账套"), CostingFifo)};
        for (const Set& s : sets)
            books(s, [&](Database& db) {
                for (int i = 0; i < 120; ++i)
                    receipt(db, i % 2 ? A : B, QStringLiteral("2026-11-%1").arg(10 + i % 10), 1, 10 + i);
            });
        ticked = {entry(sets[0], 1), entry(sets[1], 2)};
    }
    Outcome<> runDetail(const Progress& progress, int copies = 1)
    {
        const ReportPeriod p{QStringLiteral("2026-11-01"), QStringLiteral("2026-11-30")};
        return CrossSetRun::run(*session, ticked, BalanceDetailReport::target(), [p, copies](VisitedSet& v) {
            const SetRows once = BalanceDetailReport::rows(*v.db, p, v.method, {}, {});
            SetRows rows;
            for (int i = 0; i < copies; ++i)
                rows.insert(rows.end(), once.begin(), once.end());
            return rows;
        }, progress);
    }
    QStringList masterRows()
    {
        return master(QStringLiteral("SELECT CLBH, CLMC, ZT, SYSL, BYSLZ FROM CRZ_TEMP ORDER BY ZT, CLBH, SYSL"), 3);
    }

    std::vector<Set> sets;
    std::vector<CrossSetEntry> ticked;
};

TEST_F(CrossSetProgressTest, ARunTellsItsProgressWhileItsStatementsRun)
{
    std::vector<std::pair<qint64, qint64>> calls;
    const Outcome<> run = runDetail([&](qint64 done, qint64 total) {
        calls.emplace_back(done, total);
        return true;
    });
    ASSERT_TRUE(run.done()) << run.message.toStdString();
    // Beyond the one look before each set: the sets' reads and the master's write were told too.
    EXPECT_GT(calls.size(), sets.size() + 1);
    for (const auto& [done, total] : calls) {
        EXPECT_EQ(total, qint64(sets.size()) + 1);
        EXPECT_LT(done, total);
    }
    EXPECT_EQ(calls.front().first, 0);
    EXPECT_EQ(calls.back().first, qint64(sets.size()));
    EXPECT_FALSE(masterRows().isEmpty());
}

// Stopped anywhere, the run says so and the master keeps the last run's rows.
TEST_F(CrossSetProgressTest, AStopAnywhereLeavesTheMasterAsItWas)
{
    ASSERT_TRUE(runDetail({}).done());
    const QStringList before = masterRows();
    ASSERT_FALSE(before.isEmpty());

    struct Case {
        const char* what;
        std::function<bool(int call, qint64 done, qint64 total)> goOn;
        int copies; // each set's rows gathered this many times, for a long write
    };
    const Case cases[] = {
        // The first look comes before the first set is read: the second is from a running statement.
        {"inside the first set's read", [](int call, qint64, qint64) { return call < 2; }, 1},
        {"between the two sets", [](int, qint64 done, qint64) { return done < 1; }, 1},
        {"while the master is written", [](int, qint64 done, qint64 total) { return done < total - 1; }, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        bool stopAsked = false;
        const Outcome<> run = runDetail(
            [&](qint64 done, qint64 total) {
                stopAsked = !c.goOn(++calls, done, total);
                return !stopAsked;
            },
            c.copies);
        EXPECT_TRUE(stopAsked);
        EXPECT_TRUE(run.wasRefused());
        EXPECT_EQ(run.message, stoppedMessage());
        EXPECT_EQ(masterRows(), before);
    }
}

} // namespace
} // namespace morvane::test
