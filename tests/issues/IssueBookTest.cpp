#include "issues/IssueBook.h"
#include "support/Fixtures.h"

#include "common/Database.h"

using namespace morvane;
using namespace morvane::test;

namespace {
using Line = IssueVoucherInput::Line;
Line line(const char* code, const char* price, const char* qty, const char* amount, const char* factor = "")
{
    return {QString::fromLatin1(code), QString::fromLatin1(price), QString::fromLatin1(qty), QString::fromLatin1(amount),
            QString::fromLatin1(factor), QStringLiteral("O'Neil 备注")};
}
IssueVoucherInput voucher(std::vector<Line> lines, const QString& date = QStringLiteral("2026-12-10"))
{
    IssueVoucherInput v;
    v.kind = 2;
    v.voucherNumber = QStringLiteral("2026-12-14 - 1001");
    v.unitCode = QStringLiteral("D01");
    v.dateText = date;
    v.site = QStringLiteral(" 基础 ");
    v.building = QStringLiteral("3#");
    v.lines = std::move(lines);
    return v;
}
} // namespace

class IssueBookTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        db().exec(QStringLiteral("INSERT INTO YJSJB (YJID, YJSJ) VALUES (1, '2026-11-30')"));
    }
    Database& db() { return session->DbConnection; }
    IssueBook book() { return IssueBook(*session); }
};

TEST_F(IssueBookTest, NumbersFollowTheWholeTableAndTheMonthOfTheVoucherDate)
{
    auto n = book().proposeNumbers();
    ASSERT_TRUE(n.done());
    EXPECT_EQ(n.detail.systemNumber, 1);
    EXPECT_EQ(n.detail.voucherNumber, QStringLiteral("2026-12-14 - 1001"));
    db().exec(QStringLiteral("INSERT INTO LLD (XTBH, YSDJH, CZRQ, ZL) VALUES (41, '2025-12-28 - 1012', '2025-12-28', '1'), "
                             "(7, '9冲帐', '2026-12-02', '2'), (NULL, NULL, '2026-12-03', '1')"));
    n = book().proposeNumbers();
    EXPECT_EQ(n.detail.systemNumber, 42);
    EXPECT_EQ(n.detail.voucherNumber, QStringLiteral("2026-12-14 - 1013"));
}

TEST_F(IssueBookTest, RefusalsComeBeforeAnythingIsWritten)
{
    IssueVoucherInput noUnit = voucher({line("M1", "1", "1", "1"), line("", "", "", "")});
    noUnit.unitCode.clear();
    struct Case {
        IssueVoucherInput input;
        IssueSaved::Refusal refusal;
        QString message;
    };
    const Case cases[] = {
        {noUnit, IssueSaved::Refusal::Unit, IssueBook::unitMessage()},
        {voucher({line("M1", "1", "1", "1"), line("", "", "", "")}, QStringLiteral("2026-11-30")), IssueSaved::Refusal::Date,
         IssueBook::dateMessage()},
        {voucher({line("M1", "1", "1", "1"), line("M2", "1", "", "1"), line("M3", "1", "2", "2"), line("", "", "0", ""),
                  line("", "", "", "")}),
         IssueSaved::Refusal::Lines, QStringLiteral("第2行请输入数据!第4行请输入数据!")},
    };
    for (const Case& c : cases) {
        const IssueOutcome out = book().saveNew(c.input);
        EXPECT_TRUE(out.wasRefused());
        EXPECT_EQ(out.detail.refusal, c.refusal);
        EXPECT_EQ(out.message, c.message);
    }
    EXPECT_EQ(book().saveModified(0, voucher({})).detail.refusal, IssueSaved::Refusal::NoVoucher);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM LLD")).toInt(), 0);
}

TEST_F(IssueBookTest, ANewVoucherStoresItsLinesInTheUnitOfAccount)
{
    // 5000 kilograms at 2 a kilogram, 1000 kilograms a ton; a last line without quantity is dropped.
    const IssueOutcome out = book().saveNew(voucher({line("M1", "2", "5000", "10000", "1000"), line("M2", "3.456", "2.4", "8.29"),
                                                     line("M3", "1", "", "")}));
    ASSERT_TRUE(out.done()) << out.message.toStdString();
    EXPECT_EQ(out.detail.systemNumber, 1);
    EXPECT_EQ(out.detail.linesWritten, 2);
    const auto rows = db().rows(QStringLiteral("SELECT CLBH, SJDJ, SJSL, SJJE, ZL, SGBW, BZ, JZBZ FROM LLD ORDER BY ID"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].at(1).toDouble(), 2000);
    EXPECT_DOUBLE_EQ(rows[0].at(2).toDouble(), 5);
    EXPECT_DOUBLE_EQ(rows[0].at(3).toDouble(), 10000);
    EXPECT_EQ(rows[0].at(4).toString(), QStringLiteral("2"));
    EXPECT_EQ(rows[0].at(5).toString(), QStringLiteral("基础"));
    EXPECT_EQ(rows[0].at(6).toString(), QStringLiteral("O'Neil 备注"));
    EXPECT_DOUBLE_EQ(rows[1].at(1).toDouble(), 3.46);
    EXPECT_EQ(rows[1].at(7).toInt(), 0);
}

TEST_F(IssueBookTest, AModificationReplacesTheLinesUnlessTheVoucherWasPosted)
{
    ASSERT_TRUE(book().saveNew(voucher({line("M1", "1", "1", "1"), line("M2", "1", "2", "2"), line("", "", "", "")})).done());
    // A direct in-out issue row that happens to share the number is not the voucher's.
    db().exec(QStringLiteral("INSERT INTO LLD (XTBH, CLBH, SJSL, ZL, ZJZC) VALUES (1, 'Z', 1, '1', 1)"));
    const IssueOutcome out = book().saveModified(1, voucher({line("M2", "1", "3", "3"), line("M4", "1", "", "")}));
    ASSERT_TRUE(out.done()) << out.message.toStdString();
    const auto rows = db().rows(QStringLiteral("SELECT CLBH, SJSL FROM LLD WHERE XTBH = 1 AND ZJZC = 0 ORDER BY ID"));
    ASSERT_EQ(rows.size(), 2u); // the last line is kept with quantity 0 in a modification
    EXPECT_EQ(rows[0].at(0).toString(), QStringLiteral("M2"));
    EXPECT_DOUBLE_EQ(rows[1].at(1).toDouble(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM LLD WHERE ZJZC <> 0")).toInt(), 1);

    db().exec(QStringLiteral("UPDATE LLD SET JZBZ = 1 WHERE XTBH = 1 AND CLBH = 'M2'"));
    const IssueOutcome posted = book().saveModified(1, voucher({line("M9", "1", "1", "1"), line("", "", "", "")}));
    EXPECT_EQ(posted.detail.refusal, IssueSaved::Refusal::Posted);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM LLD WHERE CLBH = 'M9'")).toInt(), 0);
}
