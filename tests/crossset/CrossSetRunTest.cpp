/*
 * Checks CrossSetRun, which visits each ticked account set, asks a per-set callback for rows and
 * gathers them into one table read back through the root connection. The fixture below wraps the
 * run for the stock list and the balance detail, and each test reads the gathered table through
 * master. The tests cover how gathered rows are numbered, each set being built by its own costing
 * method, a refusal before anything is written when sets cannot be opened, the last table
 * surviving a failed statement, visited files staying byte-identical, and row counts far above one
 * set's worth.
 */
#include "crossset/CrossSetFixture.h"
#include "output/ReportKinds.h"
#include "shell/AccountSetBook.h"

#include <QDir>

namespace morvane::test {
namespace {

// Adds three helpers to the cross-set fixture; the two run helpers differ only in the report
// target and the row callback handed to CrossSetRun::run.
class CrossSetRunTest : public CrossSetTest {
protected:
    Outcome<> runStock(const std::vector<CrossSetEntry>& ticked)
    {
        // Each visited set is asked for its stock over all materials; the callback reaches the set
        // only through v.db.
        return CrossSetRun::run(*session, ticked, StockListReport::target(), [](VisitedSet& v) {
            return StockListReport::rows(*v.db, CrossStockLevel::AllMaterials);
        });
    }
    Outcome<> runDetail(const std::vector<CrossSetEntry>& ticked)
    {
        // The period is copied into p so the lambda holds a value of its own rather than capturing
        // the fixture.
        const ReportPeriod p = period;
        return CrossSetRun::run(*session, ticked, BalanceDetailReport::target(), [p](VisitedSet& v) {
            // v.method passes the visited set's own costing method, which
            // EachSetIsBuiltByItsOwnCostingMethod depends on.
            return BalanceDetailReport::rows(*v.db, p, v.method, {}, {});
        });
    }
    QByteArray bytes(const Set& s)
    {
        QFile f(file(s));
        // A file that cannot be opened reads as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(CrossSetRunTest, ListsTheSetsByNumberWithTheirPlaces)
{
    const auto sets = fourSets();
    // The list comes from the root connection; listPosition counts from 1 in list order.
    const auto listed = CrossSetRun::list(session->RootConnection);
    ASSERT_TRUE(listed.done());
    ASSERT_EQ(listed.detail.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(listed.detail[i].number, sets[i].number);
        EXPECT_EQ(listed.detail[i].name, sets[i].name);
        EXPECT_EQ(listed.detail[i].listPosition, i + 1);
    }
}

TEST_F(CrossSetRunTest, TheStockCountsTickedSetsAndTheDetailCountsListPlaces)
{
    const auto sets = fourSets();
    for (const Set& s : sets)
        books(s, [&](Database& db) {
            stock(db, A, 1, 10);
            receipt(db, A, QStringLiteral("2026-11-11"), 1, 10);
        });
    // Only the second and fourth sets are ticked, at list places 2 and 4.
    const std::vector<CrossSetEntry> ticked{entry(sets[1], 2), entry(sets[3], 4)};
    ASSERT_TRUE(runStock(ticked).done());
    const QString stockZt = QStringLiteral("SELECT CLBH, ZT FROM KCPD_TEMP WHERE CLBH = '1001001' ORDER BY ZT");
    // The stock table numbers the ticked sets 1 and 2 in tick order, while the detail table below
    // keeps their list places 2 and 4.
    EXPECT_EQ(master(stockZt, 2), (QStringList{QStringLiteral("1001001|1"), QStringLiteral("1001001|2")}));
    ASSERT_TRUE(runDetail(ticked).done());
    const QString detailZt = QStringLiteral("SELECT CLBH, ZT FROM CRZ_TEMP WHERE CLBH = '1001001' ORDER BY ZT");
    EXPECT_EQ(master(detailZt, 2), (QStringList{QStringLiteral("1001001|2"), QStringLiteral("1001001|4")}));

    // A second run gives the same table, not doubled rows.
    const QString all = QStringLiteral("SELECT CLBH, CLMC, CLGG, JZDW, ZT, DJ, SYSL, BYSLZ FROM CRZ_TEMP ORDER BY ZT, CLBH");
    const QStringList first = master(all, 5);
    ASSERT_TRUE(runDetail(ticked).done());
    EXPECT_EQ(master(all, 5), first);
    // 6 = 2 ticked sets times 3 rows.
    EXPECT_EQ(first.size(), 6); // per set: the material, its 小计 and 合计
}

TEST_F(CrossSetRunTest, EachSetIsBuiltByItsOwnCostingMethod)
{
    const Set fifo = makeSet(QStringLiteral("先进"), CostingFifo);
    const Set avg = makeSet(QStringLiteral("移动"), CostingMovingAverage);
    for (const Set& s : {fifo, avg})
        books(s, [&](Database& db) {
            receipt(db, A, QStringLiteral("2026-11-11"), 10, 100);
            receipt(db, A, QStringLiteral("2026-11-12"), 10, 120);
        });
    // The open set is first-in first-out; that does not decide how the other set is built.
    AccountSetBook book(*session);
    QString error;
    ASSERT_TRUE(book.open(fifo.number, fifo.name, &error)) << error.toStdString();
    ASSERT_TRUE(runDetail({entry(fifo, 1), entry(avg, 2)}).done());
    // The first-in first-out set keeps its two layers apart, 100/10 and 120/10, giving prices 10
    // and 12; the moving-average set merges 220 over 20 into one row at 11.
    EXPECT_EQ(master(QStringLiteral("SELECT CLBH, ZT, DJ, BYSLR, BYJER, BYSLZ, BYJEZ FROM CRZ_TEMP "
                                    "WHERE CLBH = '1001001' ORDER BY ZT, DJ"),
                     1),
              (QStringList{QStringLiteral("1001001|1|10|10|100|10|100"), QStringLiteral("1001001|1|12|10|120|10|120"),
                           QStringLiteral("1001001|2|11|20|220|20|220")}));
}

TEST_F(CrossSetRunTest, SetsThatCannotBeOpenedStopTheRunBeforeAnythingIsWritten)
{
    const auto sets = fourSets();
    // A first good run fills KCPD_TEMP so that the refused run has rows it must leave alone.
    books(sets[0], [&](Database& db) { stock(db, A, 1, 10); });
    ASSERT_TRUE(runStock({entry(sets[0], 1)}).done());
    const QString kept = QStringLiteral("SELECT CLBH, CLMC, ZT FROM KCPD_TEMP ORDER BY CLBH");
    const QStringList before = master(kept, 3);
    ASSERT_FALSE(before.isEmpty());

    // Set four claims a schema one newer than the program knows, set two loses its file and set
    // three is overwritten with bytes that are no database.
    books(sets[3], [&](Database& db) {
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(Schema::latestVersion() + 1));
    });
    ASSERT_TRUE(QFile::remove(file(sets[1])));
    {
        QFile corrupt(file(sets[2]));
        ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly | QIODevice::Truncate));
        corrupt.write("not a database at all, just some bytes that are long enough to look like a file");
    }
    const Outcome<> outcome =
        runStock({entry(sets[0], 1), entry(sets[1], 2), entry(sets[2], 3), entry(sets[3], 4)});
    // The three failures come back together in one refused outcome, one line per set in tick
    // order; the first set, which opens, has no line.
    ASSERT_TRUE(outcome.wasRefused());
    const QStringList lines = outcome.message.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << outcome.message.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("账套“乙账套”无法打开，报表未生成：")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("账套“丙账套”无法打开，报表未生成：")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("账套“丁账套”无法打开，报表未生成：")));
    // The newer-schema set's line names the version as the reason.
    EXPECT_TRUE(lines[2].contains(QStringLiteral("较新版本")));
    // The refusal comes before any write, so the earlier table is unchanged.
    EXPECT_EQ(master(kept, 3), before);
}

TEST_F(CrossSetRunTest, AFailingStatementKeepsTheLastRun)
{
    const Set s = makeSet(QStringLiteral("甲账套"), CostingMovingAverage);
    books(s, [&](Database& db) { stock(db, A, 1, 10); });
    ASSERT_TRUE(runStock({entry(s, 1)}).done());
    const QString kept = QStringLiteral("SELECT CLBH, CLMC, ZT FROM KCPD_TEMP ORDER BY CLBH");
    const QStringList before = master(kept, 3);
    // The callback runs a statement the set's schema rejects, so the run fails after the sets were
    // opened, inside the callback.
    const Outcome<> failed = CrossSetRun::run(*session, {entry(s, 1)}, StockListReport::target(), [](VisitedSet& v) {
        v.db->rows(QStringLiteral("SELECT NO_SUCH_COLUMN FROM KC"));
        return SetRows{};
    });
    EXPECT_TRUE(failed.hasFailed());
    EXPECT_EQ(master(kept, 3), before);
}

TEST_F(CrossSetRunTest, VisitedSetsStayByteIdenticalAndTheOpenSetIsReadWhileOpen)
{
    const Set a = makeSet(QStringLiteral("甲账套"), CostingMovingAverage);
    const Set b = makeSet(QStringLiteral("乙账套"), CostingFifo);
    for (const Set& s : {a, b})
        books(s, [&](Database& db) {
            // A supplier name with an apostrophe has to come through both the visit and the export
            // intact.
            db.exec(QStringLiteral("INSERT INTO GYS (BH, MC, ZGCP, CSQK) VALUES ('S1', 'O''Neil', '钢材', 100)"));
            // This row sits in each set's own GYSQK_TEMP; gathering must not replace it.
            db.exec(QStringLiteral("INSERT INTO GYSQK_TEMP (GYSMC) VALUES ('留在账套里')"));
        });
    AccountSetBook book(*session);
    QString error;
    ASSERT_TRUE(book.open(a.number, a.name, &error)) << error.toStdString();
    // Taken after the open set is opened, so the comparison also covers reading a set that is open
    // at the same time.
    const QByteArray beforeA = bytes(a), beforeB = bytes(b);
    const ReportPeriod p = period;
    ASSERT_TRUE(CrossSetRun::run(*session, {entry(a, 1), entry(b, 2)}, ArrearsReport::target(),
                                 [p](VisitedSet& v) { return ArrearsReport::rows(*v.db, p); })
                    .done());
    EXPECT_EQ(bytes(a), beforeA);
    EXPECT_EQ(bytes(b), beforeB);
    EXPECT_EQ(session->DbConnection.scalar(QStringLiteral("SELECT GYSMC FROM GYSQK_TEMP")).toString(),
              QStringLiteral("留在账套里"));

    // The export merges one supplier of both sets into one line.
    ReportRequest request(QStringLiteral("ZTGYSQK"), 7, 24, 2);
    // The request mirrors what the arrears window exports: key ZTGYSQK, 7 columns, kind 24, source
    // 2.
    const QueryStatement statement = ReportKinds::statement(*ReportKinds::find(24), request, CostingMovingAverage);
    // Each set's CSQK of 100 adds up to 200 on the one merged supplier line.
    EXPECT_EQ(lines(session->RootConnection.rows(statement.sql, statement.values), 2),
              QStringList{QStringLiteral("O'Neil|钢材|200|0|0|200|0")});
}

} // namespace
} // namespace morvane::test

namespace morvane::test {
namespace {

TEST_F(CrossSetRunTest, ManyRowsReachTheMasterWhole)
{
    const Set a = makeSet(QStringLiteral("甲账套"), CostingMovingAverage);
    const Set b = makeSet(QStringLiteral("乙账套"), CostingFifo);
    // More rows than one statement carries, and a remainder.
    const Outcome<> run =
        CrossSetRun::run(*session, {entry(a, 1), entry(b, 2)}, BalanceDetailReport::target(), [](VisitedSet& v) {
            SetRows rows;
            for (int i = 0; i < 130; ++i) {
                // Zero-padded codes M000 to M129 keep text order equal to number order; the set's
                // name fills the second column.
                Row r{QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')), v.entry.name, QString(), QString()};
                for (int c = 0; c < 11; ++c)
                    r << double(i * 100 + c);
                rows.push_back(r);
            }
            return rows;
        });
    ASSERT_TRUE(run.done()) << run.message.toStdString();
    Database& root = session->RootConnection;
    // 2 sets times 130 rows.
    EXPECT_EQ(root.scalar(QStringLiteral("SELECT count(*) FROM CRZ_TEMP")).toInt(), 260);
    EXPECT_EQ(master(QStringLiteral("SELECT CLBH, CLMC, ZT, DJ, KJE FROM CRZ_TEMP WHERE CLBH = 'M129' ORDER BY ZT"), 2),
              (QStringList{QStringLiteral("M129|甲账套|1|12900|12910"), QStringLiteral("M129|乙账套|2|12900|12910")}));
}

} // namespace
} // namespace morvane::test
