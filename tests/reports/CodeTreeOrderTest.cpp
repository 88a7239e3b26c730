/*
 * Checks that codeTreeKey, and the reports and dialog lists built on it, order a category tree
 * depth first with sibling codes ranked by number rather than as text. SetUp seeds eleven small
 * trees into CLJBXXB and gives each one material that was received and is in stock. After each
 * report build, names reads the name column that the kind's stored statement returns. inTreeOrder
 * spells out the expected list: header rows, then one block per top number from 1 to 11. The
 * second test builds four reports in turn and compares each one with that list, then checks the
 * top-category choices.
 */
#include "common/CategoryScope.h"
#include "output/ReportKinds.h"
#include "reports/BalanceReports.h"
#include "reports/QueryReports.h"
#include "reports/ReportFixture.h"
#include "reports/StockReports.h"

using namespace morvane;
using namespace morvane::test;

// Eleven top-level categories "1" to "11", each with one second-level category and one material
// that was received and is in stock. Read by code as text, "10" and "11" and everything under
// them would sit inside the block of "1".
class CodeTreeOrderTest : public ReportRows<AccountSetTest> {
protected:
    static constexpr int kTops = 11;

    void SetUp() override
    {
        ReportRows<AccountSetTest>::SetUp();
        // If the base setup failed fatally, there is no usable database to insert into, so seeding
        // stops here.
        if (HasFatalFailure())
            return;
        for (int t = 1; t <= kTops; ++t) {
            const QString top = QString::number(t);
            // Each number t gets three rows: category t under parent '0', category t+"001" under
            // t, and material t+"001001" under t+"001". For t = 10 these are 10, 10001 and
            // 10001001, all codes whose text begins with "1".
            db().exec("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ, JJFS) VALUES (?, '0', ?, 0, 0), (?, ?, ?, 0, 0), "
                      "(?, ?, ?, 1, 0)",
                      {top, "类" + top, top + "001", top, "组" + top, top + "001001", top + "001", "料" + top});
            // The receipt and the stock row give every material movement and stock, so each
            // material has something to show in each report built below.
            receipt(top + "001001", "2026-12-02", 1, 10);
            rows().stock(top + "001001", 1, 10);
        }
    }

    // The names a report kind's statement gives, in its order.
    QStringList names(int kind, int nameColumn = 0)
    {
        QStringList out;
        // The statement's own row order is kept as it comes, so the comparison tests the order the
        // report kind itself produces.
        for (const Row& r : db().rows(QString::fromUtf8(ReportKinds::find(kind)->sql)))
            out << r[nameColumn].toString();
        return out;
    }

    // Per top-level category in the order of its number: the rows `block` gives for it.
    static QStringList inTreeOrder(const QStringList& first, const std::function<QStringList(const QString&)>& block)
    {
        // Header rows come first, then block(t) for t = 1..11 as numbers, so block 2 precedes
        // block 10; sorted as text, "10" and "11" would follow "1".
        QStringList out = first;
        for (int t = 1; t <= kTops; ++t)
            out << block(QString::number(t));
        return out;
    }
};

TEST_F(CodeTreeOrderTest, KeysPutEveryCategoryDirectlyBeforeWhatItHolds)
{
    QStringList codes{"10001001", "2", "1", "0", "11", "10", "1001", "10001", "1001001", "9001", "100", "100001"};
    // As text the order would run "10" < "100" < "1001" < "11" < "2". The expected list instead
    // puts each code right after its parent ("1001" after "1", "10001" after "10") and ranks the
    // top blocks by number: 0, 1, 2, 9001 where a block of 9 would sit, 10, 11, 100.
    std::sort(codes.begin(), codes.end(), [](const QString& a, const QString& b) { return codeTreeKey(a) < codeTreeKey(b); });
    EXPECT_EQ(codes, (QStringList{"0", "1", "1001", "1001001", "2", "9001", "10", "10001", "10001001", "11", "100",
                                  "100001"}));
}

TEST_F(CodeTreeOrderTest, WorkbooksShowEachCategoryBlockWhole)
{
    UnitPlaces none;
    // Kind 6's grand-total header has two spaces before 总计 while kinds 7 and 8 have one, so each
    // header is compared exactly as its statement gives it.
    ASSERT_TRUE(ReportBuild::run(db(), jxcDetailBuilder(CostingMovingAverage, kDecember, none, {}, {})).done());
    EXPECT_EQ(names(6), inTreeOrder({"全部材料  总计"}, [](const QString& t) {
                  return QStringList{"类" + t + " 合计", "组" + t + " 小计", "料" + t};
              }));
    ASSERT_TRUE(ReportBuild::run(db(), jxcSummaryBuilder(CostingMovingAverage, kDecember, none)).done());
    // The summary's second-level row carries no 小计 suffix and there is no material row, so each
    // block here is two rows instead of three.
    EXPECT_EQ(names(7), inTreeOrder({"全部材料 总计"}, [](const QString& t) {
                  return QStringList{"类" + t + " 合计", "组" + t};
              }));
    ASSERT_TRUE(ReportBuild::run(db(), [](Database& d) { buildStockList(d, StockListLevel::AllMaterials); }).done());
    EXPECT_EQ(names(8), inTreeOrder({"全部材料 总计"}, [](const QString& t) {
                  return QStringList{"类" + t + " 合计", "组" + t + " 小计", "料" + t};
              }));
    ASSERT_TRUE(ReportBuild::run(db(), receiptQueryBuilder(CostingFifo, kDecember, MaterialLevel::AllMaterials)).done());
    EXPECT_EQ(names(10), inTreeOrder({"全部材料  总计"}, [](const QString& t) {
                  return QStringList{"类" + t + " 合计", "组" + t + " 小计", "料" + t};
              }));
    // The dialogs' category lists follow the same order.
    const auto tops = topCategories(db());
    ASSERT_TRUE(tops.done());
    QStringList listed;
    // Only the codes are compared: with no header, the list must run 1, 2, ... 11, the same block
    // order as the reports above.
    for (const CategoryChoice& c : tops.detail)
        listed << c.code;
    EXPECT_EQ(listed, inTreeOrder({}, [](const QString& t) { return QStringList{t}; }));
}
