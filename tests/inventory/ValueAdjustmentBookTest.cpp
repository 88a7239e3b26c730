/*
 * Tests ValueAdjustmentBook against a fixture database with a closed period. Saving new or
 * modified adjustment lines in CLSJCL moves each material's stock amount by the rounded
 * difference, and removal gives it back. Refusals leave both the stock and CLSJCL untouched. The
 * day's list joins the catalogue and stock, and its statement must not scan the adjustments whole.
 * adjustmentQuery builds its SQL and bound values from the conditions, and the statement finds the
 * expected rows when run.
 */
#include "inventory/InventoryFixture.h"
#include "inventory/MaterialCodes.h"
#include "inventory/ValueAdjustmentBook.h"
#include "support/LineScans.h"

#include <functional>

using namespace morvane;
using namespace morvane::test;

namespace {
// The working day lies after the closing day set in SetUp, so saves on it are allowed.
const QDate kDay(2026, 12, 10);
} // namespace

class ValueAdjustmentBookTest : public InventoryTest {
protected:
    // A and B get stock of 10 at 100 and 5 at 50. C1 exists in the catalogue but never gets stock,
    // which makes it the no-stock material of the refusal cases.
    void SetUp() override
    {
        InventoryTest::SetUp();
        material(kA);
        material(kB, QStringLiteral("水泥"));
        material(QStringLiteral("C1"));
        stock(kA, 10, 100);
        stock(kB, 5, 50);
        rows().close(QStringLiteral("2026-11-30"));
    }
    // A fresh book over the shared session on every call, so no book state carries between steps.
    ValueAdjustmentBook book() { return ValueAdjustmentBook(*session); }
    // Saves one new line and returns the highest CLSJCL id, taken to be the row just written.
    qint64 saveOne(const QString& material, const QString& amount, const QString& remark = {})
    {
        EXPECT_TRUE(book().saveNew(kDay, {{0, material, amount, remark}}).done());
        return db().scalar(QStringLiteral("SELECT MAX(ID) FROM CLSJCL")).toLongLong();
    }
};

TEST_F(ValueAdjustmentBookTest, NewModifyMoveAndDeleteKeepStockValueInStep)
{
    // Two new lines of one material both count; the amount is rounded once for both tables.
    ASSERT_TRUE(book().saveNew(kDay, {{0, kA, "12.345", "r1"}, {0, kA, "-2.5", ""}, {0, "", "", ""}}).done());
    // 12.345 rounds to 12.35, and 12.35 - 2.5 = 9.85 is added to 100. The blank third line is
    // skipped.
    EXPECT_EQ(kc(kA), std::make_pair(10.0, 109.85));
    EXPECT_EQ(db().scalar("SELECT SUM(JE) FROM CLSJCL").toDouble(), 9.85);
    // The listed stock amount is the stock after both lines were applied.
    const auto listed = book().listOn(kDay).detail;
    ASSERT_EQ(listed.size(), 2u);
    const qint64 first = listed[0].id, second = listed[1].id;
    EXPECT_DOUBLE_EQ(listed[0].stockAmount, 109.85);

    // Saving the listed lines unchanged changes nothing; a new-mode save never stores them again.
    ASSERT_TRUE(book().saveModified(kDay, {{first, kA, "12.35", "r1"}, {second, kA, "-2.50", ""}}).done());
    ASSERT_TRUE(book().saveNew(kDay, {{first, kA, "12.35", "r1"}}).done());
    // Neither the unchanged modification nor the repeated new save moved stock or added a row.
    EXPECT_EQ(kc(kA), std::make_pair(10.0, 109.85));
    EXPECT_EQ(count("CLSJCL"), 2);

    // One of two adjustments of a material changed: only its difference moves.
    ASSERT_TRUE(book().saveModified(kDay, {{first, kA, "20", "r1"}, {second, kA, "-2.5", ""}}).done());
    // Only the first line changed, from 12.35 to 20, so 7.65 is added: 109.85 + 7.65 = 117.5.
    EXPECT_EQ(kc(kA), std::make_pair(10.0, 117.5));

    // Moved to another material: the old one gives the stored amount back, the new one takes the new.
    ASSERT_TRUE(book().saveModified(kDay, {{first, kB, "3", "r1"}}).done());
    // A gives back the 20 stored for the moved line (117.5 - 20 = 97.5), and B takes the new 3 (50
    // + 3 = 53). The second line, not passed in this save, stays stored.
    EXPECT_EQ(kc(kA), std::make_pair(10.0, 97.5));
    EXPECT_EQ(kc(kB), std::make_pair(5.0, 53.0));

    ASSERT_TRUE(book().remove(first).done());
    ASSERT_TRUE(book().remove(second).done());
    // Removing the second line gives A its -2.5 back (97.5 + 2.5 = 100), and B loses the 3.
    EXPECT_EQ(kc(kA), std::make_pair(10.0, 100.0));
    EXPECT_EQ(kc(kB), std::make_pair(5.0, 50.0));
    EXPECT_EQ(count("CLSJCL"), 0);
}

// One saved line of 5 brings A to 105. The row inserted next is dated on the closing day and
// bypasses the book, so stock is unchanged by it. Every case must leave stock at 105 and 50 and
// keep exactly these two rows.
TEST_F(ValueAdjustmentBookTest, RefusalsWriteNothing)
{
    const qint64 id = saveOne(kA, "5");
    db().exec(QStringLiteral("INSERT INTO CLSJCL (CLBH, CZRQ, JE) VALUES ('A1', '2026-11-30', 1)"));
    const qint64 closed = db().scalar(QStringLiteral("SELECT MAX(ID) FROM CLSJCL")).toLongLong();
    struct Case {
        const char* what;
        std::function<Outcome<>()> run;
        QString message;
    };
    // In a batch holding one acceptable line and one refused line, neither line is written.
    const std::vector<Case> cases = {
        {"dated on the close", [&] { return book().saveNew(QDate(2026, 11, 30), {{0, kA, "1", ""}}); },
         ValueAdjustmentBook::dateMessage()},
        {"moved onto the close", [&] { return book().saveModified(QDate(2026, 11, 30), {{id, kA, "1", ""}}); },
         ValueAdjustmentBook::dateMessage()},
        {"stored before the close", [&] { return book().saveModified(kDay, {{closed, kA, "9", ""}}); },
         ValueAdjustmentBook::dateMessage()},
        {"deleted from a closed period", [&] { return book().remove(closed); }, ValueAdjustmentBook::dateMessage()},
        {"material never in stock", [&] { return book().saveNew(kDay, {{0, kA, "1", ""}, {0, "C1", "1", ""}}); },
         ValueAdjustmentBook::noStockMessage()},
        {"moved to a material never in stock", [&] { return book().saveModified(kDay, {{id, "C1", "1", ""}}); },
         ValueAdjustmentBook::noStockMessage()},
        {"amount not a number", [&] { return book().saveNew(kDay, {{0, kA, "1", ""}, {0, kB, "abc", ""}}); }, {}},
        {"amount empty", [&] { return book().saveModified(kDay, {{id, kA, "", ""}}); }, {}},
    };
    for (const Case& c : cases) {
        const Outcome<> out = c.run();
        EXPECT_TRUE(out.wasRefused()) << c.what;
        // An empty expected message only asks that some message is given.
        if (!c.message.isEmpty())
            EXPECT_EQ(out.message, c.message) << c.what;
        else
            EXPECT_FALSE(out.message.isEmpty()) << c.what;
        EXPECT_EQ(kc(kA), std::make_pair(10.0, 105.0)) << c.what;
        EXPECT_EQ(kc(kB), std::make_pair(5.0, 50.0)) << c.what;
        EXPECT_EQ(count("CLSJCL"), 2) << c.what;
    }
}

// X9 is not in the catalogue and C1 has no stock, so both inserted rows are left out of the list.
// A comes first though it was saved after B.
TEST_F(ValueAdjustmentBookTest, TheListJoinsCatalogueAndStock)
{
    saveOne(kB, "1", "b");
    saveOne(kA, "2", "a");
    db().exec(QStringLiteral("INSERT INTO CLSJCL (CLBH, CZRQ, JE) VALUES ('X9', '2026-12-10', 1), ('C1', '2026-12-10', 1)"));
    const auto listed = book().listOn(kDay).detail;
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].material, kA);
    EXPECT_EQ(listed[0].remark, QStringLiteral("a"));
    EXPECT_EQ(listed[1].name, QStringLiteral("水泥"));
    EXPECT_TRUE(book().listOn(kDay.addDays(1)).detail.empty());
}

TEST_F(ValueAdjustmentBookTest, TheDaysListSearchesTheAdjustmentsByTheirDate)
{
    // The window opens on a day's adjustments: years of them are not read to find it.
    saveOne(kA, "1");
    // Records every statement the database runs from here on. Exactly one of them must read
    // CLSJCL.
    StatementWatch watch(db());
    ASSERT_TRUE(watch.watching());
    ASSERT_EQ(book().listOn(kDay).detail.size(), 1u);
    const QStringList listed = watch.statements.filter(QStringLiteral("FROM CLSJCL"));
    ASSERT_EQ(listed.size(), 1);
    QStringList plan;
    // Column 3 of SQLite's EXPLAIN QUERY PLAN output is the step's detail text. A detail starting
    // "SCAN A" would mean the table under alias A is read from end to end.
    for (const Row& step : db().rows(QStringLiteral("EXPLAIN QUERY PLAN ") + listed.front()))
        plan << step.at(3).toString();
    EXPECT_TRUE(plan.filter(QRegularExpression(QStringLiteral("^SCAN A\\b"))).isEmpty()) << plan.join(" | ").toStdString();
}

// Each case gives a fragment the SQL must contain and the bound values in order. With both a
// material and a remark, the node's category condition is used and neither of the two is bound.
// The remark " x" is bound with its leading blank. With the root node and only a remark, the node
// code is not bound.
TEST(AdjustmentQueryTest, TheStatementFollowsTheConditions)
{
    using Node = AdjustmentQueryConditions::Node;
    const QDate from(2026, 12, 1), to(2026, 12, 31);
    struct Case {
        const char* what;
        QString material, remark;
        Node node;
        QString code;
        QString where;        // a piece the statement must hold
        QVariantList values;
    };
    // Dates are bound as ISO text.
    const QVariantList range{"2026-12-01", "2026-12-31"};
    const std::vector<Case> cases = {
        {"material alone", "A1", "", Node::FirstLevel, "1", "M.CLBH = ? ORDER BY M.CLBH", range + QVariantList{"A1"}},
        {"remark alone", "", " x", Node::Root, "材料", "A.BZ = ?", QVariantList{" x"} + range},
        {"first-level category", "", "", Node::FirstLevel, "1", "P.SJBH = ?", range + QVariantList{"1"}},
        {"nothing, other node", "", "", Node::Other, "101", "BETWEEN ? AND ? ORDER BY A.CLBH", range},
        {"nothing, no node", "", "", Node::None, "", "BETWEEN ? AND ? ORDER BY A.CLBH", range},
        {"both, first-level", "A1", "x", Node::FirstLevel, "1", "P.SJBH = ?", range + QVariantList{"1"}},
        {"both, other node", "A1", "x", Node::Other, "101", "M.SJBH = ?", QVariantList{"101"} + range},
        {"both, root", "A1", "x", Node::Root, "材料", "M.SJBH = ?", QVariantList{"材料"} + range},
    };
    for (const Case& c : cases) {
        const QueryStatement q = adjustmentQuery({from, to, c.material, c.remark, c.node, c.code});
        EXPECT_TRUE(q.sql.contains(c.where)) << c.what << ": " << q.sql.toStdString();
        EXPECT_TRUE(q.sql.startsWith("SELECT A.CLBH, M.CLMC, M.CLGG, M.JZDW, A.JE, A.BZ, A.CZRQ ")) << c.what;
        EXPECT_EQ(q.values, c.values) << c.what;
    }
}

TEST_F(ValueAdjustmentBookTest, TheQueryStatementsRunAndFindTheirRows)
{
    // Category 10 sits under category 1, and A1 is moved under 10. That puts A1 two levels below
    // the first-level category 1.
    db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC) VALUES ('1', '0', '钢材'), ('10', '1', '钢筋')"));
    db().exec(QStringLiteral("UPDATE CLJBXXB SET SJBH = '10' WHERE CLBH = 'A1'"));
    saveOne(kA, "2", "a");
    saveOne(kB, "3", "b");
    using Node = AdjustmentQueryConditions::Node;
    // Runs the built statement and collects the first column, the material code, of each row.
    auto found = [&](const AdjustmentQueryConditions& c) {
        const QueryStatement q = adjustmentQuery(c);
        QStringList out;
        for (const Row& r : db().rows(q.sql, q.values))
            out << r[0].toString();
        return out;
    };
    const QDate day = kDay;
    EXPECT_EQ(found({day, day, "", "", Node::None, ""}), (QStringList{"A1", "B1"}));
    EXPECT_EQ(found({day, day, "B1", "", Node::None, ""}), QStringList{"B1"});
    EXPECT_EQ(found({day, day, "", "a", Node::None, ""}), QStringList{"A1"});
    EXPECT_EQ(found({day, day, "", "", Node::FirstLevel, "1"}), QStringList{"A1"});
    EXPECT_EQ(found({day, day, "A1", "a", Node::Other, "10"}), QStringList{"A1"});
    // No material has 材料 as its parent, so the root node with both filters finds nothing.
    EXPECT_EQ(found({day, day, "A1", "a", Node::Root, "材料"}), QStringList{});
    EXPECT_EQ(found({day.addDays(1), day.addDays(1), "", "", Node::None, ""}), QStringList{});
}
