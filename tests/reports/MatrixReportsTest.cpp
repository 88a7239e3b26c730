#include "reports/MatrixReports.h"
#include "reports/ReportFixture.h"

using namespace morvane;
using namespace morvane::test;

namespace {

// SL3 stands for the three places no choice fills.
const QStringList kFigures = {"DJ", "SL1", "JE1", "SL2", "JE2", "SL3", "SL", "JE"};

PartyCodes codes(const QString& a, const QString& b = {})
{
    PartyCodes c;
    c[0] = a;
    c[1] = b;
    return c;
}

} // namespace

class MatrixReportsTest : public ReportRows<AccountSetTest> {
protected:
    void SetUp() override
    {
        ReportRows::SetUp();
        catalogue();
        db().exec("INSERT INTO GYS (BH, MC) VALUES ('S1', '一号'), ('S2', '二号'), ('S3', '三号')");
    }
    QStringList rows() { return table("GYSGH_TEMP", kFigures, "CLBH, DJ"); }
    QStringList codesLeft()
    {
        QStringList out;
        for (const Row& r : db().rows("SELECT CLBH FROM GYSGH_TEMP ORDER BY CLBH"))
            out << r[0].toString();
        return out;
    }
};

TEST_F(MatrixReportsTest, SupplierMatrixAtEachLevel)
{
    // S1 delivered A 4 at 10.00 and took 1 back at 12.00: DJ 11.00, 3, 28. S2 delivered 10 of D
    // for nothing. S3, not chosen, delivered B (planned price 10) at 9: kept through the
    // all-suppliers pair at the planned price. Unposted and out-of-period lines stay out.
    receipt(A, "2026-12-03", 4, 40, true, 1, "采购入库", "S1");
    supplierReturn(A, "2026-12-04", 1, 12, true, "采购退货", "S1");
    receipt(A, "2026-12-05", 6, 60, false, 2, "采购入库", "S1");
    receipt(A, "2026-11-30", 6, 60, true, 3, "采购入库", "S1");
    receipt(D, "2026-12-06", 10, 0, true, 4, "采购入库", "S2");
    receipt(B, "2026-12-07", 2, 18, true, 5, "采购入库", "S3");
    struct Case {
        MaterialLevel level;
        QStringList rows;
    };
    const Case cases[] = {
        {MaterialLevel::AllMaterials,
         {"0|全部材料 总计|-|3|28|10|0|-|15|48", "1|建材 合计|-|3|28|-|-|-|5|48", "1001|钢材 小计|-|3|28|-|-|-|5|48",
          "1001001|螺纹钢|11|3|28|-|-|-|3|28", "1001002|水泥|10|-|-|-|-|-|2|20"}},
        {MaterialLevel::SecondLevel,
         {"0|全部材料 总计|-|3|28|10|0|-|15|48", "1|建材|-|3|28|-|-|-|5|48", "1001|钢材|-|3|28|-|-|-|5|48"}},
        {MaterialLevel::TopLevel, {"0|全部材料 总计|-|3|28|-|-|-|5|48", "1|建材|-|3|28|-|-|-|5|48"}},
    };
    for (const Case& c : cases) {
        buildSupplierMatrix(db(), kDecember, codes("S1", "S2"), c.level);
        EXPECT_EQ(rows(), c.rows) << static_cast<int>(c.level);
    }
    // The delivery for nothing stays only when its supplier is in the first place.
    buildSupplierMatrix(db(), kDecember, codes("S2", "S1"), MaterialLevel::AllMaterials);
    EXPECT_EQ(codesLeft(), (QStringList{"0", "1", "1001", "1001001", "1001002", "2", "2001"}));
    EXPECT_EQ(table("GYSGH_TEMP", kFigures).last(), "2001|扣件|0|10|0|-|-|-|10|0");
}

TEST_F(MatrixReportsTest, UnitMatrixUnderMovingAverage)
{
    // U drew A at 8.00 and brought 1 back at 9.00: DJ 8.50. V drew 10 of D and brought 10 back at
    // another price: quantity 0 with an amount, kept only in the first place. Transfer issues
    // to U never count.
    issue(A, "2026-12-05", 4, 32, "U");
    unitReturn(A, "2026-12-06", 1, 9, "U");
    issue(A, "2026-12-07", 5, 50, "U", "2");
    unitReturn(A, "2026-12-08", 1, 10, "U", "2");
    issue(D, "2026-12-05", 10, 50, "V");
    unitReturn(D, "2026-12-09", 10, 60, "V");
    struct Case {
        PartyCodes parties;
        MaterialLevel level;
        QStringList rows;
    };
    const Case cases[] = {
        {codes("U", "V"), MaterialLevel::AllMaterials,
         {"0|全部材料 总计|-|3|23|0|-10|-|3|13", "1|建材 合计|-|3|23|-|-|-|3|23", "1001|钢材 小计|-|3|23|-|-|-|3|23",
          "1001001|螺纹钢|8.5|3|23|-|-|-|3|23"}},
        {codes("V", "U"), MaterialLevel::AllMaterials,
         {"0|全部材料 总计|-|0|-10|3|23|-|3|13", "1|建材 合计|-|-|-|3|23|-|3|23", "1001|钢材 小计|-|-|-|3|23|-|3|23",
          "1001001|螺纹钢|8.5|-|-|3|23|-|3|23", "2|其他 小计|-|0|-10|-|-|-|0|-10", "2001|扣件|5.5|0|-10|-|-|-|0|-10"}},
        {codes("U", "V"), MaterialLevel::SecondLevel, {"1|建材|-|3|23|-|-|-|3|23", "1001|钢材|-|3|23|-|-|-|3|23"}},
        {codes("U", "V"), MaterialLevel::TopLevel, {"0|全部材料|-|3|23|-|-|-|3|23", "1|建材|-|3|23|-|-|-|3|23"}},
    };
    for (const Case& c : cases) {
        buildUnitMatrixAvg(db(), kDecember, c.parties, c.level);
        EXPECT_EQ(rows(), c.rows) << c.parties[0].toStdString() << " " << static_cast<int>(c.level);
    }
}

TEST_F(MatrixReportsTest, UnitMatrixByCostLayers)
{
    useSet(CostingFifo);
    catalogue();
    // U's issue took 3 at 5 (opening) and 2 at 7 (receipt): two rows of one code; a return at
    // 9, a price no layer has, gets a row of its own. B (planned price) has no detail row but
    // counts at the top. A transfer issue's take stays out.
    const qint64 z = opening(A, 3, 15, 5);
    const qint64 r = receipt(A, "2026-11-20", 2, 14);
    const qint64 l = issue(A, "2026-12-05", 5, 29, "U");
    take(l, A, 0, z, 3, 15);
    take(l, A, r, 0, 2, 14);
    unitReturn(A, "2026-12-06", 1, 9, "U");
    take(issue(B, "2026-12-05", 1, 9, "U"), B, receipt(B, "2026-11-20", 1, 9), 0, 1, 9);
    take(issue(A, "2026-12-08", 1, 5, "U", "2"), A, 0, z, 1, 5);
    buildUnitMatrixFifo(db(), kDecember, codes("U"), MaterialLevel::AllMaterials);
    EXPECT_EQ(rows(), (QStringList{"0|全部材料 总计|-|4|20|-|-|-|4|20", "1|建材 合计|-|4|20|-|-|-|4|20",
                                   "1001|钢材 小计|-|4|20|-|-|-|4|20", "1001001|螺纹钢|5|3|15|-|-|-|3|15",
                                   "1001001|螺纹钢|7|2|14|-|-|-|2|14", "1001001|螺纹钢|9|-1|-9|-|-|-|-1|-9"}));
    buildUnitMatrixFifo(db(), kDecember, codes("U"), MaterialLevel::TopLevel);
    EXPECT_EQ(rows(), (QStringList{"0|全部材料 总计|-|5|29|-|-|-|5|29", "1|建材|-|5|29|-|-|-|5|29"}));
    buildUnitMatrixFifo(db(), kDecember, codes("V"), MaterialLevel::SecondLevel);
    EXPECT_EQ(rows(), (QStringList{"1|建材|-|-|-|-|-|-|5|29", "1001|钢材|-|-|-|-|-|-|5|29"}));
}

TEST_F(MatrixReportsTest, PartiesArePlacedInListOrderUpToFive)
{
    std::vector<PartyChoice> chosen;
    for (int i = 1; i <= 6; ++i)
        chosen.push_back({QStringLiteral("P%1").arg(i), QStringLiteral("单位%1").arg(i)});
    const auto six = choosePartyPlaces(chosen);
    EXPECT_TRUE(six.wasRefused());
    EXPECT_EQ(six.message, QStringLiteral("您至多只能选5个单位！"));
    chosen.pop_back();
    const auto five = choosePartyPlaces(chosen);
    ASSERT_TRUE(five.done());
    EXPECT_EQ(five.detail.codes[4], QStringLiteral("P5"));
    EXPECT_EQ(five.detail.names[0], QStringLiteral("单位1"));
    EXPECT_EQ(choosePartyPlaces({}).message, QStringLiteral("请选择耗料单位！"));

    // Lists in the numeric order of the codes.
    db().exec("INSERT INTO GYS (BH, MC) VALUES ('10', '十号'), ('9', '九号')");
    const auto suppliers = matrixSuppliers(db());
    ASSERT_TRUE(suppliers.done());
    QStringList order;
    for (const PartyChoice& p : suppliers.detail)
        order << p.code;
    EXPECT_EQ(order.mid(order.size() - 2), (QStringList{"9", "10"}));
}
