/*
 * Test fixture for cross-set reports: it creates account sets through the master's AccountSetBook,
 * seeds each set's catalogue, and offers helpers that write ledger rows into a set's own database
 * and read it back. makeSet registers a set and then uses books() to insert the catalogue. The
 * ledger helpers take an already open Database and pass their work to LedgerRows or to a raw
 * insert. read() opens the file read-only, the way a run does. A set has to come from makeSet
 * before books() or read() can use it, because books() opens its file with MustExist.
 */
#pragma once
#include "common/Database.h"
#include "common/Schema.h"
#include "crossset/CrossSetReports.h"
#include "reports/ReportFixture.h"
#include "shell/AccountSetBook.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"

#include <QFile>
#include <memory>

namespace morvane::test {

// Account sets registered in the master, each with its own database and costing method, and
// their lines written straight into each set's tables. The catalogue of every set:
//   1 建材 (top) > 1001 钢材 > 1001001 螺纹钢 (A), 1001002 水泥 (B, planned price 10)
//   1 建材 > 1002 木材
//   2 其他 (top) > 2001 扣件 (D, a material directly under a top-level category)
class CrossSetTest : public DataFolderTest {
protected:
    // Codes of the three leaf materials that makeSet seeds in every set, so the same code names
    // the same material across sets.
    static inline const QString A = QStringLiteral("1001001");
    static inline const QString B = QStringLiteral("1001002");
    static inline const QString D = QStringLiteral("2001");

    // Handle a test keeps for a set; number locates its database file through file(), and name and
    // number go into entry().
    struct Set {
        qint64 number = 0;
        QString name;
        CostingMethod method = CostingMovingAverage;
    };

    Set makeSet(const QString& name, CostingMethod method)
    {
        AccountSetBook book(*session);
        NewAccountSet n;
        // The number is whatever the book proposes at this point; it is kept in Set and is the
        // only link to the set's database file.
        n.number = book.proposeNumber().number;
        n.name = name;
        n.password = QStringLiteral("set-pass");
        n.operatorName = QStringLiteral("管理员");
        n.operatorPassword = n.operatorPasswordAgain = QStringLiteral("admin-pass");
        n.setupDate = kToday;
        n.costingMode = method;
        const CreateOutcome created = book.create(n);
        // EXPECT rather than ASSERT, so a failed create does not stop here; the later books() call
        // then fails its ASSERT when the file is missing.
        EXPECT_TRUE(created.done()) << created.message.toStdString();
        Set s{n.number, name, method};
        books(s, [](Database& db) {
            const auto add = [&](const QString& code, const QString& parent, const QString& name, bool leaf,
                                 double plannedPrice = 0) {
                // Leaf rows get spec Φ12, unit 吨 and SFMJ 1, and non-leaf rows get empty texts and
                // 0. JJFS is 1 only for a non-zero planned price: B passes 10, giving JJFS 1 and
                // JHDJ 10, while A keeps the default 0, giving JJFS 0 and JHDJ 0.
                db.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ, JJFS, JHDJ) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                        {code, parent, name, leaf ? QStringLiteral("Φ12") : QString(),
                         leaf ? QStringLiteral("吨") : QString(), leaf ? 1 : 0, plannedPrice != 0 ? 1 : 0, plannedPrice});
            };
            // Top-level categories take parent code "0", and each parent row is inserted before
            // its children.
            add(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("建材"), false);
            add(QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("钢材"), false);
            add(QStringLiteral("1002"), QStringLiteral("1"), QStringLiteral("木材"), false);
            add(QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("其他"), false);
            add(A, QStringLiteral("1001"), QStringLiteral("螺纹钢"), true);
            add(B, QStringLiteral("1001"), QStringLiteral("水泥"), true, 10);
            add(D, QStringLiteral("2"), QStringLiteral("扣件"), true);
        });
        return s;
    }

    // Sets A to D of the list, A and C first-in first-out, B and D moving average.
    std::vector<Set> fourSets()
    {
        return {makeSet(QStringLiteral("甲账套"), CostingFifo), makeSet(QStringLiteral("乙账套"), CostingMovingAverage),
                makeSet(QStringLiteral("丙账套"), CostingFifo), makeSet(QStringLiteral("丁账套"), CostingMovingAverage)};
    }

    QString file(const Set& s) const { return session->paths.setDatabase(s.number); }

    // Writes into a set's books through a connection of its own, closed afterwards.
    template <class F> void books(const Set& s, F&& write)
    {
        // ASSERT_TRUE in a void function returns early, so write is never called on a connection
        // that failed to open.
        Database db(QStringLiteral("books"));
        QString error;
        ASSERT_TRUE(db.open(file(s), Database::OpenMode::MustExist, &error)) << error.toStdString();
        write(db);
    }

    // Reads a set as a run reads it.
    template <class F> SetRows read(const Set& s, F&& reader)
    {
        // EXPECT is used because ASSERT_* cannot appear in a function returning SetRows; after a
        // failed open the reader still runs on the unopened connection.
        Database db(QStringLiteral("reader"));
        QString error;
        EXPECT_TRUE(db.open(file(s), Database::OpenMode::ReadOnly, &error)) << error.toStdString();
        return reader(db);
    }

    // listPosition is passed through unchanged as the set's place in the run's list.
    static CrossSetEntry entry(const Set& s, int listPosition) { return {s.number, s.name, listPosition}; }

    // Rows as "text|text|figure..." with the given number of leading texts.
    static QStringList lines(const std::vector<Row>& rows, int texts)
    {
        // With texts 1, a row of "A", 2.5 and 10 becomes "A|" followed by figure(2.5), "|" and
        // figure(10); cells at or past index texts always go through figure().
        QStringList out;
        for (const Row& r : rows) {
            QStringList cells;
            for (int i = 0; i < r.size(); ++i)
                cells << (i < texts ? r[i].toString() : figure(r[i]));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Queries the master database through the root connection rather than any set's file.
    QStringList master(const QString& sql, int texts) { return lines(session->RootConnection.rows(sql), texts); }

    static qint64 receipt(Database& db, const QString& code, const QString& date, double qty, double amount,
                          bool posted = true, const QString& kind = QStringLiteral("采购入库"),
                          const QString& supplier = {}, double paid = 0, qint64 xtbh = 1, bool reversed = false)
    {
        // Returns the id LedgerRows gives the new line, which tests pass as receiptId to take().
        // By default the line is posted, of kind 采购入库, system number 1, and not reversed.
        return LedgerRows(db).receipt({.material = code, .qty = qty, .amount = amount, .date = date, .systemNumber = xtbh,
                                       .kind = kind, .supplier = supplier, .paid = paid, .posted = posted,
                                       .reversed = reversed});
    }
    static qint64 supplierReturn(Database& db, const QString& code, const QString& date, double qty, double amount,
                                 const QString& supplier = {}, bool posted = true)
    {
        return LedgerRows(db).supplierReturn(
            {.material = code, .qty = qty, .amount = amount, .date = date, .supplier = supplier, .posted = posted});
    }
    // kind "1" requisition, "2" transfer.
    static qint64 issue(Database& db, const QString& code, const QString& date, double qty, double amount,
                        const QString& kind = QStringLiteral("1"), bool posted = true)
    {
        return LedgerRows(db).issue({.material = code, .qty = qty, .amount = amount, .date = date, .kind = kind,
                                     .unit = QStringLiteral("U"), .posted = posted});
    }
    static qint64 opening(Database& db, const QString& code, double qty, double amount, double price)
    {
        return LedgerRows(db).opening(code, qty, amount, price);
    }
    // A take of an issue line from a receipt layer or an opening layer (the other id 0).
    static void take(Database& db, qint64 issueId, const QString& code, qint64 receiptId, qint64 openingId, double qty)
    {
        // left is always written as 0. Only the non-zero id is set, so with both ids 0 the take
        // names no layer at all.
        TakeRow t{.material = code, .issueLine = issueId, .qty = qty, .left = 0};
        if (receiptId)
            t.receiptLine = receiptId;
        if (openingId)
            t.openingRow = openingId;
        LedgerRows(db).take(t);
    }
    static void adjustment(Database& db, const QString& code, const QString& date, double amount)
    {
        // Written as a raw insert into CLSJCL rather than through LedgerRows, holding only the
        // code, date and amount.
        db.exec(QStringLiteral("INSERT INTO CLSJCL (CLBH, CZRQ, JE) VALUES (?, ?, ?)"), {code, date, amount});
    }
    static void stock(Database& db, const QString& code, double qty, double amount)
    {
        LedgerRows(db).stock(code, qty, amount);
    }

    // Report range shared by the tests, from 2026-11-10 to 2026-11-20.
    const ReportPeriod period{QStringLiteral("2026-11-10"), QStringLiteral("2026-11-20")};
};

} // namespace morvane::test
