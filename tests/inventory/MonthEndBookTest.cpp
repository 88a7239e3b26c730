/*
 * Tests MonthEndBook's date check, its unposted-line check and its close against the SQLite
 * database, and tests CloseMonth's question-and-message flow. A close writes a YJSJB row and a
 * per-material YJKCB snapshot. Under first-in-first-out costing, it also writes XJXCYJKCB rows by
 * material and price, and sets YJID on the lines it takes in. The fixture's clock decides the
 * close date, so tests set it before calling close. FullScanWatch hooks SQLite's profile trace on
 * the raw connection and records, for each finished statement, how many steps were spent scanning
 * a table or index whole.
 */
#include "InventoryFixture.h"
#include "inventory/CloseMonth.h"
#include "inventory/FifoAllocator.h"
#include "inventory/MonthEndBook.h"
#include "ledger/VoucherTables.h"

#include <QSqlDriver>
#include <sqlite3.h>

using namespace morvane;
using namespace morvane::test;

namespace {

// Each statement the connection ran while it was watched, with the steps SQLite took through a
// table or an index read from end to end.
class FullScanWatch {
public:
    // With a driver other than SQLite, the handle is null and nothing is traced. watching() tells
    // callers which case they are in.
    explicit FullScanWatch(Database& db) : handle_(rawHandle(db))
    {
        // SQLITE_TRACE_PROFILE calls ran once as each statement finishes, passing this as the
        // context.
        if (handle_)
            sqlite3_trace_v2(handle_, SQLITE_TRACE_PROFILE, &FullScanWatch::ran, this);
    }
    ~FullScanWatch()
    {
        // The trace is removed before the object dies; otherwise the callback would keep writing
        // through a dangling this.
        if (handle_)
            sqlite3_trace_v2(handle_, 0, nullptr, nullptr);
    }
    // A copy would hold the same handle, and its destructor would switch off tracing that the
    // other object still relies on.
    FullScanWatch(const FullScanWatch&) = delete;
    FullScanWatch& operator=(const FullScanWatch&) = delete;

    bool watching() const { return handle_ != nullptr; }
    // Each entry is a statement's SQL text with its full-scan step count, in the order the
    // statements ran.
    std::vector<std::pair<std::string, int>> statements;

private:
    static sqlite3* rawHandle(Database& db)
    {
        const QVariant h = db.handle().driver()->handle();
        // The QSQLITE driver's handle is a QVariant holding a sqlite3*. The type-name check keeps
        // other drivers' handles from being cast, and gives null instead.
        return h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(h.data()) : nullptr;
    }
    static int ran(unsigned, void* self, void* statement, void*)
    {
        auto* stmt = static_cast<sqlite3_stmt*>(statement);
        // Passing 0 as the reset flag reads the counter without clearing it.
        static_cast<FullScanWatch*>(self)->statements.emplace_back(sqlite3_sql(stmt),
                                                                   sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0));
        return 0;
    }

    sqlite3* handle_;
};

} // namespace

class MonthEndBookTest : public InventoryTest {
protected:
    // A new book is built for each call, so nothing is carried between the calls in a test.
    MonthEndBook book() { return MonthEndBook(*session); }
    void closedOn(const char* date, qint64 id = 1)
    {
        rows().close(QString::fromLatin1(date), id);
    }
    QStringList fifoSnapshot(qint64 id)
    {
        QStringList out;
        // Each row is rendered as material@price:qty=amount, for example "1001@2:5=10", ordered by
        // material and then price.
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, JCDJ, JCSL, JCJE FROM XJXCYJKCB WHERE YJID = ? "
                                                     "ORDER BY CLBH, JCDJ"),
                                      {id}))
            out << QStringLiteral("%1@%2:%3=%4").arg(r[0].toString()).arg(r[1].toDouble()).arg(r[2].toDouble()).arg(r[3].toDouble());
        return out;
    }
};

TEST_F(MonthEndBookTest, DateChecks)
{
    struct Case {
        const char* last;
        MonthEndCheckResult::Kind kind;
        // The earlier close is given id 5, above the last close's id 4, so the case separates
        // "highest id" from "latest date".
        const char* earlier = nullptr; // a close with a higher number but an earlier date
    };
    const Case cases[] = {{nullptr, MonthEndCheckResult::Ready},
                          {"2026-12-14", MonthEndCheckResult::SameDay},
                          {"2026-11-16", MonthEndCheckResult::AskInterval},
                          {"2026-11-15", MonthEndCheckResult::Ready},
                          {"2026-12-20", MonthEndCheckResult::BeforeLastClose},
                          {"2026-12-20", MonthEndCheckResult::BeforeLastClose, "2026-11-01"}};
    for (const Case& c : cases) {
        // Closes are cleared between cases, so each case sees only its own rows.
        db().exec(QStringLiteral("DELETE FROM YJSJB"));
        if (c.last)
            closedOn(c.last, 4);
        if (c.earlier)
            closedOn(c.earlier, 5);
        const MonthEndCheckResult r = book().checkDates();
        EXPECT_EQ(r.kind, c.kind) << (c.last ? c.last : "none");
        // newId is one above the highest id, whatever the dates: none gives 1, id 4 gives 5, and
        // ids 4 and 5 give 6. In the last case, the later-dated close still decides the refusal,
        // although id 5 is higher.
        EXPECT_EQ(r.newId, c.earlier ? 6 : c.last ? 5 : 1);
    }
}

TEST_F(MonthEndBookTest, TheCloseChecksAgainInsideItsTransaction)
{
    // What the window asked may no longer hold when the close writes: another copy of the
    // program closed today or saved a line meanwhile.
    ASSERT_EQ(book().checkDates().kind, MonthEndCheckResult::Ready);
    closedOn("2026-12-14");
    // checkDates said Ready before the close row was added. close refuses anyway, so it does not
    // rely on an earlier check.
    MonthEndResult r = book().close();
    EXPECT_FALSE(r.done());
    EXPECT_EQ(r.detail.refusal, MonthEndCheckResult::SameDay);
    // A refused close adds no close row.
    EXPECT_EQ(count(QStringLiteral("YJSJB")), 1);

    db().exec(QStringLiteral("UPDATE YJSJB SET YJSJ = '2026-12-20'"));
    r = book().close();
    EXPECT_EQ(r.detail.refusal, MonthEndCheckResult::BeforeLastClose);
    EXPECT_EQ(r.message, MonthEndBook::beforeLastCloseMessage());

    db().exec(QStringLiteral("UPDATE YJSJB SET YJSJ = '2026-11-01'"));
    // A saved but unposted supplier return is enough to block the close.
    rows().supplierReturn({.material = "1", .date = "2026-12-01"});
    r = book().close();
    EXPECT_EQ(r.detail.refusal, MonthEndCheckResult::Unposted);
    EXPECT_EQ(r.message, QStringLiteral("入库退货数据还有未登帐数据，不能月结！"));
    EXPECT_EQ(count(QStringLiteral("YJSJB")), 1);
    // No snapshot row is written by any refused close.
    EXPECT_EQ(count(QStringLiteral("YJKCB")), 0);
}

TEST_F(MonthEndBookTest, AReceiptIsCountedOnceWhateverTheClockSays)
{
    // A close dated before the last one would snapshot the receipt again, and the next close,
    // built on it, would carry it twice.
    useSet(CostingFifo);
    material(QStringLiteral("1001"));
    // The receipt is 5 units worth 10, dated between the close dates tried below.
    receipt(QStringLiteral("1001"), 5, 10, true, "2026-11-17");
    clock.set(QDate(2026, 11, 20), kNow);
    ASSERT_TRUE(book().close().done());
    clock.set(QDate(2026, 11, 15), kNow);
    // A clock set back before the close just written is refused, so the receipt is not snapshotted
    // a second time.
    EXPECT_FALSE(book().close().done());
    clock.set(kToday, kNow);
    const MonthEndResult r = book().close();
    ASSERT_TRUE(r.done()) << r.message.toStdString();
    // The final snapshot holds the receipt once: 5 units at 2, worth 10.
    EXPECT_EQ(fifoSnapshot(r.detail.closeId), QStringList{QStringLiteral("1001@2:5=10")});
}

TEST_F(MonthEndBookTest, UnpostedLinesAreReportedTableByTable)
{
    // With nothing unposted, the message is empty (nullopt).
    EXPECT_FALSE(book().unpostedMessage());
    rows().unitReturn({.material = "1"});
    EXPECT_EQ(*book().unpostedMessage(), QStringLiteral("出库退货数据还有未登帐数据，不能月结！"));
    // An empty posted flag, as no writer of this program leaves it, counts as not posted.
    db().exec(QStringLiteral("INSERT INTO RKD (CLBH, JZBZ) VALUES ('1', NULL)"));
    // With both RKD and TKD unposted, the RKD message wins, so RKD is checked before TKD.
    EXPECT_EQ(*book().unpostedMessage(), QStringLiteral("入库数据还有未登帐数据，不能月结！"));
}

TEST_F(MonthEndBookTest, UnpostedIsWhatTheLedgerCallsUnposted)
{
    // The check looks up the flag's values instead of reading every line: it must still find
    // every line the ledger counts as unposted, and no other, whatever else the table holds.
    struct Table {
        const char* name;
        const char* message;
    };
    const Table tables[] = {{"RKD", "入库数据还有未登帐数据，不能月结！"},
                            {"THD", "入库退货数据还有未登帐数据，不能月结！"},
                            {"LLD", "出库数据还有未登帐数据，不能月结！"},
                            {"TKD", "出库退货数据还有未登帐数据，不能月结！"}};
    struct Flag {
        QVariant value;
        bool unposted;
    };
    // Null, 0 and 0.0 count as unposted, while 1, 2 and -1 count as posted.
    const Flag flags[] = {{QVariant(), true}, {0, true}, {0.0, true}, {1, false}, {2, false}, {-1, false}};
    for (const Table& t : tables) {
        const QString name = QString::fromLatin1(t.name);
        for (const auto& [flag, unposted] : flags) {
            // The clearing and the five inserts commit together, once per flag.
            Transaction tx(db());
            for (const char* table : {"RKD", "THD", "LLD", "TKD"})
                db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
            // Posted lines on either side of the one under test.
            for (int i = 0; i < 3; ++i)
                db().exec(QStringLiteral("INSERT INTO %1 (CLBH, JZBZ) VALUES ('1', 1)").arg(name));
            // The line under test has three posted lines before it and one after.
            db().exec(QStringLiteral("INSERT INTO %1 (CLBH, JZBZ) VALUES ('1', ?)").arg(name), {flag});
            db().exec(QStringLiteral("INSERT INTO %1 (CLBH, JZBZ) VALUES ('1', 1)").arg(name));
            tx.commit();
            // The ledger's own condition must match the expectation first, so the book is compared
            // against what the ledger calls unposted.
            ASSERT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(name, ledger::unposted(name))).toInt(),
                      unposted ? 1 : 0);
            const std::optional<QString> said = book().unpostedMessage();
            // Only the table under test holds lines, so the answer is either that table's message
            // or nothing.
            EXPECT_EQ(said, unposted ? std::optional<QString>(QString::fromUtf8(t.message)) : std::nullopt)
                << t.name << " flag " << flag.toString().toStdString() << (flag.isNull() ? "(empty)" : "");
        }
    }
}

TEST_F(MonthEndBookTest, TheCloseHoldsWhatNoCloseHeldBefore)
{
    closedOn("2026-11-01");
    struct Line {
        const char* table;
        std::optional<qint64> heldBy;
    };
    // Lines already held by close 1 keep it, and unheld lines take the new close's id.
    const Line lines[] = {{"RKD", 1}, {"RKD", {}}, {"THD", {}}, {"LLD", {}}, {"LLD", 1}, {"TKD", 1}, {"TKD", {}}};
    std::vector<qint64> ids;
    for (const Line& l : lines)
        ids.push_back(db().insert(QStringLiteral("INSERT INTO %1 (CLBH, CZRQ, JZBZ, YJID) VALUES ('1', '2026-11-20', 1, ?)")
                                      .arg(QLatin1String(l.table)),
                                  {l.heldBy ? QVariant(*l.heldBy) : QVariant()}));
    // PYK follows the same rule: the row held by close 1 keeps it, and the unheld row takes 2.
    db().exec(QStringLiteral("INSERT INTO PYK (CLBH, RQ, YJID) VALUES ('1', '2026-10-30', 1), ('1', '2026-11-20', NULL)"));
    const MonthEndResult r = book().close();
    ASSERT_TRUE(r.done()) << r.message.toStdString();
    // With close 1 already present, the new close is numbered 2.
    ASSERT_EQ(r.detail.closeId, 2);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT YJID FROM %1 WHERE ID = ?").arg(QLatin1String(lines[i].table)), {ids[i]})
                      .toLongLong(),
                  lines[i].heldBy.value_or(2))
            << lines[i].table << " line " << i;
    EXPECT_EQ(db().rows(QStringLiteral("SELECT RQ, YJID FROM PYK ORDER BY RQ")),
              (std::vector<Row>{{QStringLiteral("2026-10-30"), 1}, {QStringLiteral("2026-11-20"), 2}}));
}

TEST_F(MonthEndBookTest, TheCloseReadsNoTableOfLinesWhole)
{
    // Years of lines and a month of new ones: the checks and the close read the month's lines
    // and the unheld ones through indexes, also when SQLite's statistics were taken while no
    // close held any line and would make reading a whole table look cheaper.
    useSet(CostingFifo);
    material(QStringLiteral("1001"));
    // The opening row is 10000 units worth 20000, which is 2 a unit; every issue is taken from it.
    const qint64 opened = opening(QStringLiteral("1001"), 10000, 20000);
    // Each line of a month is a receipt of 2 worth 6 (3 a unit) and an issue of 1 worth 2 taken
    // from the opening row.
    auto month = [&](const QString& date, int lines) {
        Transaction tx(db());
        for (int i = 0; i < lines; ++i) {
            receipt(QStringLiteral("1001"), 2, 6, true, date);
            const qint64 issued = rows().issue({.material = "1001", .qty = 1, .amount = 2, .date = date, .posted = true});
            rows().take({.material = "1001", .issueLine = issued, .openingRow = opened, .qty = 1, .value = 2});
        }
        tx.commit();
    };
    month(QStringLiteral("2026-10-15"), 1500);
    month(QStringLiteral("2026-11-15"), 1500);
    db().exec(QStringLiteral("ANALYZE"));
    clock.set(QDate(2026, 11, 30), kNow);
    // The first close takes in the 3000 lines of the two earlier months.
    ASSERT_TRUE(book().close().done());
    month(QStringLiteral("2026-12-02"), 3);
    clock.set(kToday, kNow);

    FullScanWatch watch(db());
    ASSERT_TRUE(watch.watching());
    // The earlier close lies within 28 days, so the check asks about the interval instead of
    // refusing.
    EXPECT_EQ(book().checkDates().kind, MonthEndCheckResult::AskInterval);
    EXPECT_FALSE(book().unpostedMessage());
    const MonthEndResult r = book().close();
    ASSERT_TRUE(r.done()) << r.message.toStdString();
    ASSERT_FALSE(watch.statements.empty());
    for (const auto& [sql, steps] : watch.statements)
        EXPECT_LE(steps, 5) << sql; // the stock (one material) and the closes may be read whole
    EXPECT_EQ(count(QStringLiteral("RKD")), 3003);
    // The new close holds only the 3 lines added after the first close.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM RKD WHERE YJID = ?"), {r.detail.closeId}).toInt(), 3);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM LLD WHERE YJID = ?"), {r.detail.closeId}).toInt(), 3);
    // 10000 − 3003 issued leaves 6997 at 2, worth 13994. The 3003 receipts give 6006 at 3, worth
    // 18018.
    EXPECT_EQ(fifoSnapshot(r.detail.closeId), (QStringList{QStringLiteral("1001@2:6997=13994"), QStringLiteral("1001@3:6006=18018")}));
}

TEST_F(MonthEndBookTest, MovingAverageSnapshotsStockOnly)
{
    stock(QStringLiteral("1001"), 5, 50);
    // A material with zero stock still gets a snapshot row, hence 2 YJKCB rows.
    stock(QStringLiteral("1002"), 0, 0);
    const MonthEndResult r = book().close();
    ASSERT_TRUE(r.done()) << r.message.toStdString();
    EXPECT_EQ(r.detail.closeId, 1);
    // The close is dated by the fixture's clock, which the test leaves unset.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT YJSJ FROM YJSJB WHERE YJID = 1")).toString(), QStringLiteral("2026-12-14"));
    EXPECT_EQ(count(QStringLiteral("YJKCB")), 2);
    // Moving-average costing writes no price-level rows.
    EXPECT_EQ(count(QStringLiteral("XJXCYJKCB")), 0);
}

TEST_F(MonthEndBookTest, FirstInFirstOutSnapshotByMaterialAndPrice)
{
    useSet(CostingFifo);
    material(QStringLiteral("1001"));
    opening(QStringLiteral("1001"), 3, 10, 3.33);     // 3.33 a unit, worth 10
    // 6.66 for 2 gives 3.33 a unit, so this receipt shares a price with the opening row.
    receipt(QStringLiteral("1001"), 2, 6.66);         // same price as the opening row
    receipt(QStringLiteral("1001"), 4, 20);           // 5 a unit
    receipt(QStringLiteral("1001"), 1, 9, true, "2026-12-20"); // after today: left out
    receipt(QStringLiteral("1001"), 1, 7, true, "2026-12-02", 0); // no voucher number: left out
    const qint64 line = issueLine(QStringLiteral("1001"), 4);
    ASSERT_FALSE(AllocateIssueFifo(*session, line, QStringLiteral("1001"), 4).shortfall);
    // A counted loss of 1 at 5 takes the layer at 5 from 4 units down to 3, worth 15.
    db().exec(QStringLiteral("INSERT INTO PYK (CLBH, RQ, PDDJ, PDSL, PDJE) VALUES ('1001', '2026-12-12', 5, -1, -5)"));

    const MonthEndResult r = book().close();
    ASSERT_TRUE(r.done()) << r.message.toStdString();
    // Opening 3 worth 10 issued whole leaves nothing at that price; the issue's fourth unit came
    // from the receipt at 3.33.
    EXPECT_EQ(fifoSnapshot(r.detail.closeId), (QStringList{QStringLiteral("1001@3.33:1=3.33"), QStringLiteral("1001@5:3=15")}));
}

TEST_F(MonthEndBookTest, ALaterCloseCarriesThePreviousSnapshotForward)
{
    useSet(CostingFifo);
    material(QStringLiteral("1001"));
    material(QStringLiteral("1002"));
    opening(QStringLiteral("1001"), 10, 30);
    opening(QStringLiteral("1002"), 4, 10);
    receipt(QStringLiteral("1001"), 5, 20, true, "2026-10-20");
    // 12 issued takes all 10 opening units at 3 (30) and 2 received units at 4 (8), leaving 3 at
    // 4.
    qint64 line = issueLine(QStringLiteral("1001"), 12, "2026-10-25");
    ASSERT_FALSE(AllocateIssueFifo(*session, line, QStringLiteral("1001"), 12).shortfall);
    clock.set(QDate(2026, 11, 1), QTime(9, 0));
    ASSERT_TRUE(book().close().done());

    clock.set(kToday, kNow);
    // 6 units worth 33 is 5.5 a unit. The return of 1 worth 5.5 leaves 5 at that price.
    const qint64 r = receipt(QStringLiteral("1002"), 6, 33, true, "2026-11-10");
    rows().supplierReturn({.material = "1002", .qty = 1, .amount = 5.5, .date = "2026-11-12", .receiptLine = r, .posted = true});
    line = issueLine(QStringLiteral("1002"), 7, "2026-11-20");
    // 7 issued takes 4 opening units at 2.5 (10) and 3 at 5.5 (16.5), leaving 2 at 5.5, worth 11.
    ASSERT_FALSE(AllocateIssueFifo(*session, line, QStringLiteral("1002"), 7).shortfall);
    db().exec(QStringLiteral("INSERT INTO PYK (CLBH, RQ, PDDJ, PDSL, PDJE) VALUES ('1001', '2026-11-25', 4, 1, 4)"));
    const MonthEndResult second = book().close();
    ASSERT_TRUE(second.done()) << second.message.toStdString();
    const QStringList carried = fifoSnapshot(second.detail.closeId);

    // The same books closed once, from the opening balances, give the same figures.
    db().exec(QStringLiteral("DELETE FROM YJSJB"));
    db().exec(QStringLiteral("DELETE FROM XJXCYJKCB"));
    const MonthEndResult full = book().close();
    ASSERT_TRUE(full.done());
    EXPECT_EQ(fifoSnapshot(full.detail.closeId), carried);
    EXPECT_EQ(carried, (QStringList{QStringLiteral("1001@3:0=0"), QStringLiteral("1001@4:4=16"), QStringLiteral("1002@2.5:0=0"),
                                    QStringLiteral("1002@5.5:2=11")}));
}

TEST_F(MonthEndBookTest, AFailedSnapshotWritesNoClose)
{
    useSet(CostingFifo);
    // With the snapshot table gone, the close's writes fail midway. The counts below show that the
    // close row and the stock snapshot were not kept either.
    db().exec(QStringLiteral("DROP TABLE XJXCYJKCB"));
    const MonthEndResult r = book().close();
    EXPECT_FALSE(r.done());
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(count(QStringLiteral("YJSJB")), 0);
    EXPECT_EQ(count(QStringLiteral("YJKCB")), 0);
}

TEST_F(MonthEndBookTest, CloseMonthAsksAndRefusesWithItsMessages)
{
    struct Case {
        const char* label;
        // An empty string stands for no previous close; the test at the loop reads its first
        // character.
        const char* lastClose; // empty: none
        bool unpostedIssue;
        std::vector<MsgAnswer> answers;
        QStringList expected; // messages after the confirmation
        bool closes;
    };
    const Case cases[] = {
        {"declined", "", false, {MsgAnswer::No}, {}, false},
        {"first close", "", false, {MsgAnswer::Yes}, {QStringLiteral("月结结束！！！")}, true},
        {"same day", "2026-12-14", false, {MsgAnswer::Yes}, {QStringLiteral("今天已经做过月结，不能再做！")}, false},
        {"clock set back", "2026-12-20", false, {MsgAnswer::Yes}, {MonthEndBook::beforeLastCloseMessage()}, false},
        {"recent close declined", "2026-12-01", false, {MsgAnswer::Yes, MsgAnswer::No},
         {QStringLiteral("两次月结时间间隔没有超过28天，你确实要做月结吗？")}, false},
        {"recent close accepted", "2026-12-01", false, {MsgAnswer::Yes, MsgAnswer::Yes},
         {QStringLiteral("两次月结时间间隔没有超过28天，你确实要做月结吗？"), QStringLiteral("月结结束！！！")}, true},
        {"unposted", "", true, {MsgAnswer::Yes}, {QStringLiteral("出库数据还有未登帐数据，不能月结！")}, false},
    };
    for (const Case& c : cases) {
        // Closes and issue lines are cleared between cases, so one case's close or unposted line
        // cannot affect the next.
        for (const char* t : {"YJSJB", "YJKCB", "LLD"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        if (*c.lastClose)
            rows().close(QString::fromLatin1(c.lastClose));
        if (c.unpostedIssue)
            rows().issue({.material = "1"});
        const qint64 before = count(QStringLiteral("YJSJB"));
        messages->clear();
        // Answers are used in order: first for the confirmation, then for the 28-day question.
        for (MsgAnswer a : c.answers)
            messages->answerNext(a);
        CloseMonth(*session, nullptr);
        QStringList shown = messages->texts();
        ASSERT_FALSE(shown.isEmpty()) << c.label;
        // The confirmation always comes first, including in the case where it is declined.
        EXPECT_EQ(shown.takeFirst(), MonthEndBook::confirmation()) << c.label;
        EXPECT_EQ(shown, c.expected) << c.label;
        // Only the cases that finish their close add a close row.
        EXPECT_EQ(count(QStringLiteral("YJSJB")), before + (c.closes ? 1 : 0)) << c.label;
    }
}
