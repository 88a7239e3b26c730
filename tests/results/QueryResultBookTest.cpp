#include "results/QueryResultBook.h"
#include "support/Fixtures.h"

using namespace morvane;
using namespace morvane::test;

namespace {

ResultRow line(const char* name, std::optional<double> qty, std::optional<double> amount)
{
    ResultRow r;
    r.posted = QStringLiteral("已记帐");
    r.materialName = QString::fromUtf8(name);
    r.specification = QStringLiteral("Φ12");
    r.unit = QStringLiteral("吨");
    r.voucherNumber = QStringLiteral("RK-1");
    r.kindText = QStringLiteral("采购入库");
    r.plannedPrice = 2.675;
    r.actualPrice = std::nullopt;
    r.quantity = qty;
    r.plannedAmount = 7;
    r.actualAmount = amount;
    r.paidAmount = 1.005;
    r.party = QStringLiteral("O'Neil");
    r.part = QStringLiteral("基础");
    r.building = QStringLiteral("1#");
    r.date = QStringLiteral("2026-12-01");
    return r;
}

} // namespace

class QueryResultBookTest : public AccountSetTest {
protected:
    Outcome<qint64> copy(const std::vector<ResultRow>& rows)
    {
        return QueryResultBook(*session).copyRows(qint64(rows.size()), [&](qint64 i) -> const ResultRow& {
            return rows[size_t(i)];
        });
    }
    std::vector<ExportedRow> exported()
    {
        const auto rows = QueryResultBook(*session).exportedRows();
        EXPECT_TRUE(rows.done()) << rows.message.toStdString();
        return rows.detail;
    }
};

TEST_F(QueryResultBookTest, RowsAreCopiedInGridOrderAsTheGridShowsThem)
{
    session->MoneyFormat = QStringLiteral("0.00");
    session->QtyFormat = QStringLiteral("0.000");
    ResultRow total;
    total.materialName = QStringLiteral("合计：");
    total.quantity = 12.5;
    total.actualAmount = 25;
    const std::vector<ResultRow> rows{line("乙", 12.5, 25), line("甲", std::nullopt, std::nullopt), total};
    ASSERT_EQ(copy(rows).detail, 3);

    const std::vector<ExportedRow> out = exported();
    ASSERT_EQ(out.size(), 3u);
    // A quote in a text keeps its row; numbers as shown, an empty number as 0, but an empty actual
    // amount stays empty.
    EXPECT_EQ(out[0][0].toString(), QStringLiteral("乙"));
    EXPECT_EQ(out[0][4].toString(), QStringLiteral("采购入库"));
    EXPECT_DOUBLE_EQ(out[0][5].toDouble(), 2.68);
    EXPECT_DOUBLE_EQ(out[0][6].toDouble(), 0);
    EXPECT_DOUBLE_EQ(out[0][7].toDouble(), 12.5);
    EXPECT_EQ(out[0][9].typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(out[0][9].toDouble(), 25);
    EXPECT_DOUBLE_EQ(out[0][10].toDouble(), 1.01);
    EXPECT_EQ(out[0][11].toString(), QStringLiteral("O'Neil"));
    EXPECT_EQ(out[0][14].toString(), QStringLiteral("2026-12-01"));
    EXPECT_EQ(out[1][0].toString(), QStringLiteral("甲"));
    EXPECT_DOUBLE_EQ(out[1][7].toDouble(), 0);
    EXPECT_TRUE(out[1][9].isNull());
    EXPECT_EQ(out[2][0].toString(), QStringLiteral("合计："));
    EXPECT_DOUBLE_EQ(out[2][5].toDouble(), 0);
    EXPECT_EQ(out[2][9].typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(out[2][9].toDouble(), 25);

    // The next export replaces the rows.
    ASSERT_EQ(copy({line("丙", 1, 1)}).detail, 1);
    ASSERT_EQ(exported().size(), 1u);
    EXPECT_EQ(copy({}).detail, 0);
    EXPECT_TRUE(exported().empty());
}

TEST_F(QueryResultBookTest, AFailingRowLeavesTheWorkTableAsItWas)
{
    ASSERT_TRUE(copy({line("甲", 1, 1), line("乙", 2, 2)}).done());
    session->DbConnection.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON CX_TEMP WHEN NEW.CLMC = '坏' "
                                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const auto failed = copy({line("丙", 1, 1), line("坏", 1, 1)});
    EXPECT_TRUE(failed.hasFailed());
    const std::vector<ExportedRow> out = exported();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0][0].toString(), QStringLiteral("甲"));
}
