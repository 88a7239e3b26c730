#include "issues/IssueBook.h"
#include "ledger/KeptTables.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"
#include "support/LineScans.h"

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
        rows().close(QStringLiteral("2026-11-30"));
    }
    Database& db() { return session->DbConnection; }
    LedgerRows rows() { return LedgerRows(db()); }
    IssueBook book() { return IssueBook(*session); }
};

TEST_F(IssueBookTest, NumbersFollowTheWholeTableAndTheMonthOfTheVoucherDate)
{
    auto n = book().proposeNumbers();
    ASSERT_TRUE(n.done());
    EXPECT_EQ(n.detail.systemNumber, 1);
    EXPECT_EQ(n.detail.voucherNumber, QStringLiteral("2026-12-14 - 1001"));
    // The last row has neither number, a shape the program never writes: numbering must pass it by.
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
        // The grid takes no minus sign: a negative quantity is refused, on the entry line too,
        // rather than dropped with a success for no line.
        {voucher({line("M1", "1", "-5", "-5")}), IssueSaved::Refusal::Lines, QStringLiteral("第1行“出库数量”不能为负数！")},
        {voucher({line("M1", "1", "1", "1"), line("M2", "1", "-5", "-5"), line("", "", "", "")}), IssueSaved::Refusal::Lines,
         QStringLiteral("第2行“出库数量”不能为负数！")},
        // 0.001 in a unit of 2 converts to nothing on the quantity pattern: no amount leaves stock alone.
        {voucher({line("M1", "1", "1", "1"), line("M2", "1", "0.001", "1", "2"), line("", "", "", "")}),
         IssueSaved::Refusal::Lines, QStringLiteral("第2行请输入数据!")},
    };
    for (const Case& c : cases) {
        const IssueOutcome out = book().saveNew(c.input);
        EXPECT_TRUE(out.wasRefused());
        EXPECT_EQ(out.detail.refusal, c.refusal);
        EXPECT_EQ(out.message, c.message);
    }
    EXPECT_EQ(book().saveModified(0, voucher({})).detail.refusal, IssueSaved::Refusal::NoVoucher);
    // A modification keeps its entry line, but not with a negative quantity.
    EXPECT_EQ(book().saveModified(7, voucher({line("M1", "1", "-5", "-5")})).message,
              QStringLiteral("第1行“出库数量”不能为负数！"));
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
    rows().issue({.material = "Z", .qty = 1, .systemNumber = 1, .direct = true});
    // An empty direct in-out flag counts as no: that line is the voucher's and is replaced too.
    db().exec(QStringLiteral("UPDATE LLD SET ZJZC = NULL WHERE XTBH = 1 AND CLBH = 'M1'"));
    const IssueOutcome out = book().saveModified(1, voucher({line("M2", "1", "3", "3"), line("M4", "1", "", "")}));
    ASSERT_TRUE(out.done()) << out.message.toStdString();
    const auto rows =
        db().rows(QStringLiteral("SELECT CLBH, SJSL FROM LLD WHERE XTBH = 1 AND COALESCE(ZJZC, 0) = 0 ORDER BY ID"));
    ASSERT_EQ(rows.size(), 2u); // the last line is kept with quantity 0 in a modification
    EXPECT_EQ(rows[0].at(0).toString(), QStringLiteral("M2"));
    EXPECT_DOUBLE_EQ(rows[1].at(1).toDouble(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM LLD WHERE ZJZC <> 0")).toInt(), 1);

    db().exec(QStringLiteral("UPDATE LLD SET JZBZ = 1 WHERE XTBH = 1 AND CLBH = 'M2'"));
    const IssueOutcome posted = book().saveModified(1, voucher({line("M9", "1", "1", "1"), line("", "", "", "")}));
    EXPECT_EQ(posted.detail.refusal, IssueSaved::Refusal::Posted);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM LLD WHERE CLBH = 'M9'")).toInt(), 0);
}

TEST_F(IssueBookTest, TheOfferedNumbersFollowEveryWriteToTheLines)
{
    // The combinations kept beside the lines must be what the lines hold after every kind of write,
    // NULLs and empty texts told apart.
    const auto outOfStep = [&] { return ledger::staleKeptTables(db()).count(QStringLiteral("LLDHM")); };
    ASSERT_TRUE(book().saveNew(voucher({line("M1", "1", "1", "1"), line("M2", "1", "2", "2"), line("", "", "", "")})).done());
    IssueVoucherInput other = voucher({line("M1", "1", "1", "1")});
    other.kind = 1;
    ASSERT_TRUE(book().saveNew(other).done());
    rows().issue({.systemNumber = 9, .kind = "2"}); // no number, part or building
    EXPECT_EQ(outOfStep(), 0) << "saved";
    EXPECT_EQ(book().entryLists(2).detail.voucherNumbers, QStringList{QStringLiteral("2026-12-14 - 1001")});

    IssueVoucherInput renumbered = voucher({line("M2", "1", "3", "3")});
    renumbered.voucherNumber = QStringLiteral("改-1");
    renumbered.site = QString();
    ASSERT_TRUE(book().saveModified(1, renumbered).done());
    EXPECT_EQ(outOfStep(), 0) << "renumbered";
    EXPECT_EQ(book().entryLists(2).detail.voucherNumbers, QStringList{QStringLiteral("改-1")});
    EXPECT_EQ(book().entryLists(1).detail.voucherNumbers, QStringList{QStringLiteral("2026-12-14 - 1001")});

    db().exec(QStringLiteral("UPDATE LLD SET SGBW = NULL, DH = '' WHERE XTBH = 2"));
    EXPECT_EQ(outOfStep(), 0) << "a part and a building changed";
    db().exec(QStringLiteral("DELETE FROM LLD WHERE XTBH = 1"));
    EXPECT_EQ(outOfStep(), 0) << "removed";
    EXPECT_TRUE(book().entryLists(2).detail.voucherNumbers.isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM LLDHM WHERE ZL = '2'")).toLongLong(), 1); // the unnumbered line
}

// Vouchers as the lists and the entry window read them back.
class IssueBookReadTest : public IssueBookTest {
protected:
    void SetUp() override
    {
        IssueBookTest::SetUp();
        db().exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('D01', ' 一工区 '), ('D02', '二工区')"));
        // M2 is valued at its planned price of 3.
        db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ, JJFS, JHDJ, HSDW, HSXS) VALUES "
                                 "('M1', 'M', '螺纹钢', 'Φ12', '吨', 1, 0, 0, 'kg', 1000), "
                                 "('M2', 'M', '水泥', 'P42.5', '吨', 1, 1, 3, '袋', 0), "
                                 "('M3', 'M', '砂', '', '方', 1, 0, 0, NULL, NULL)"));
        rows().stock("M1", 10, 125);
        rows().stock("M2", 4, 10);
    }
    void issue(qint64 xtbh, const char* kind, const char* date, const char* unit, const char* code, double price,
               double qty, bool posted = false, bool directInOut = false, const char* number = "V", const char* site = " 基础 ")
    {
        rows().issue({.material = QString::fromLatin1(code), .qty = qty, .amount = price * qty, .price = price,
                      .date = QString::fromLatin1(date), .systemNumber = xtbh, .kind = QString::fromLatin1(kind),
                      .unit = QString::fromLatin1(unit), .voucherNumber = QString::fromUtf8(number), .remark = "O'Neil",
                      .posted = posted, .direct = directInOut, .part = QString::fromUtf8(site), .building = "3#"});
    }
    static QStringList systemNumbers(const Outcome<std::vector<IssueListLine>>& out)
    {
        QStringList n;
        for (const IssueListLine& l : out.detail)
            n << QString::number(l.systemNumber);
        return n;
    }
};

TEST_F(IssueBookReadTest, AVoucherLoadsUnderEitherCostingMethod)
{
    issue(4, "1", "2026-12-05", "D01", "M2", 2.5, 2, true);
    issue(4, "1", "2026-12-05", "D01", "M1", 12.5, 1.5, true);
    issue(4, "1", "2026-12-05", "D01", "M3", 1, 1, true);
    issue(4, "1", "2026-12-05", "D01", "M3", 9, 9, true, true); // a direct in-out row sharing the number

    auto v = book().load(4, 1);
    ASSERT_TRUE(v.done()) << v.message.toStdString();
    EXPECT_TRUE(v.detail.posted);
    EXPECT_EQ(v.detail.unitName, QStringLiteral("一工区"));
    EXPECT_EQ(v.detail.site, QStringLiteral("基础"));
    ASSERT_EQ(v.detail.lines.size(), 3u);
    // The material valued at its planned price comes last, its amounts at that price.
    EXPECT_EQ(v.detail.lines[0].material.code, QStringLiteral("M1"));
    EXPECT_DOUBLE_EQ(*v.detail.lines[0].stockQty, 10);
    EXPECT_FALSE(v.detail.lines[1].stockQty.has_value()); // no stock row
    EXPECT_EQ(v.detail.lines[2].material.code, QStringLiteral("M2"));
    EXPECT_DOUBLE_EQ(v.detail.lines[2].material.price, 2.5);
    EXPECT_DOUBLE_EQ(v.detail.lines[2].material.value(), 6);
    EXPECT_DOUBLE_EQ(*v.detail.lines[2].stockAmount, 12);
    EXPECT_DOUBLE_EQ(v.detail.total, 18.75 + 1 + 6);
    EXPECT_EQ(v.detail.lines[2].material.remark, QStringLiteral("O'Neil"));
    EXPECT_TRUE(book().load(4, 2).wasRefused()); // not of the other kind

    // First-in first-out: one line per layer drawn, at the layer's price; a line that drew none shows nothing.
    session->CostingMode = CostingFifo;
    const qint64 line = db().scalar(QStringLiteral("SELECT ID FROM LLD WHERE CLBH = 'M1' AND XTBH = 4")).toLongLong();
    const qint64 opening = rows().opening("M1", 1, 10);
    const qint64 receipt = rows().receipt({.material = "M1", .qty = 5, .amount = 100, .systemNumber = 1, .posted = true});
    rows().take({.material = "M1", .issueLine = line, .openingRow = opening, .qty = 1, .left = 0});
    rows().take({.material = "M1", .issueLine = line, .receiptLine = receipt, .qty = 0.5, .left = 4.5});
    // The planned-price material's layer shows at the layer's price, not at the planned one.
    const qint64 plannedLine = db().scalar(QStringLiteral("SELECT ID FROM LLD WHERE CLBH = 'M2' AND XTBH = 4")).toLongLong();
    const qint64 plannedReceipt = rows().receipt({.material = "M2", .qty = 2, .amount = 4, .systemNumber = 2, .posted = true});
    rows().take({.material = "M2", .issueLine = plannedLine, .receiptLine = plannedReceipt, .qty = 2, .left = 0});
    v = book().load(4, 1);
    ASSERT_EQ(v.detail.lines.size(), 3u);
    EXPECT_EQ(v.detail.lines[0].id, line);
    EXPECT_EQ(v.detail.lines[1].id, line);
    EXPECT_DOUBLE_EQ(v.detail.lines[0].material.price, 10);
    EXPECT_DOUBLE_EQ(v.detail.lines[1].material.qty, 0.5);
    EXPECT_DOUBLE_EQ(v.detail.lines[1].material.value(), 10);
    EXPECT_EQ(v.detail.lines[2].material.code, QStringLiteral("M2"));
    EXPECT_DOUBLE_EQ(v.detail.lines[2].material.value(), 4);
    EXPECT_DOUBLE_EQ(*v.detail.lines[2].stockAmount, 10); // stock as it stands, not at the planned price
    EXPECT_DOUBLE_EQ(v.detail.total, 24);
}

TEST_F(IssueBookReadTest, TheMonthListAndTheSearchFindTheKindsVouchers)
{
    issue(1, "1", "2026-12-05", "D01", "M1", 1, 1, false, false, "A");
    issue(1, "1", "2026-12-05", "D01", "M3", 1, 1, false, false, "A");
    issue(2, "1", "2025-12-20", "D02", "M3", 1, 1, true, false, "B", "墙"); // same month a year earlier
    issue(3, "1", "2026-11-20", "D01", "M1", 1, 1);
    issue(4, "2", "2026-12-06", "D01", "M1", 1, 1);                    // the other kind
    issue(5, "1", "2026-12-07", "D01", "M1", 1, 1, false, true);       // direct in-out
    issue(6, "1", "2026-12-08", "X99", "M1", 1, 1);                    // no such unit

    const auto month = book().monthList(1, QDate(2026, 12, 14));
    ASSERT_TRUE(month.done());
    EXPECT_EQ(systemNumbers(month), (QStringList{"1", "2"}));
    EXPECT_EQ(month.detail[1].unitName, QStringLiteral("二工区"));
    EXPECT_TRUE(month.detail[1].posted);
    EXPECT_EQ(month.detail[0].site, QStringLiteral("基础"));

    const QDate from(2025, 12, 1), to(2026, 12, 14);
    struct Case { IssueConditions c; QStringList found; };
    const Case cases[] = {
        {{from, to, {}, {}, {}, {}, {}}, {"1", "2", "3"}},
        {{from, to, QStringLiteral("D01"), {}, {}, {}, {}}, {"1", "3"}},
        {{from, to, {}, QStringLiteral("B"), {}, {}, {}}, {"2"}},
        {{from, to, {}, {}, QStringLiteral("墙"), {}, {}}, {"2"}},
        {{from, to, {}, {}, {}, QStringLiteral("3#"), QStringLiteral("M3")}, {"1", "2"}},
        {{QDate(2026, 12, 5), QDate(2026, 12, 5), {}, {}, {}, {}, {}}, {"1"}},
        {{from, to, {}, {}, {}, {}, QStringLiteral("' OR '1'='1")}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(systemNumbers(book().search(1, c.c)), c.found) << c.c.unitCode.toStdString() << c.c.materialCode.toStdString();
    const auto backwards = book().search(1, {to, to.addDays(-1), {}, {}, {}, {}, {}});
    EXPECT_TRUE(backwards.wasRefused());
    EXPECT_EQ(backwards.message, QStringLiteral("终止日期不能大于起始日期！"));
}

TEST_F(IssueBookReadTest, ChoiceListsOverAwkwardStoredValues)
{
    // Parts and buildings of both kinds, blanks around them dropped and each offered once, an
    // empty one included; units on record twice under one name are offered once, under another
    // name again; a unit not on record or without vouchers of the kind is not offered.
    db().exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('D02', '二工区'), ('D02', '二工区(旧)'), ('D03', '三工区'), "
                             "(NULL, '无编号')"));
    issue(1, "1", "2026-12-05", "D02", "M1", 1, 1, false, false, "A", "基础");
    issue(2, "1", "2026-12-05", "D09", "M1", 1, 1, false, false, "B", "基础 ");
    issue(3, "2", "2026-12-05", "D03", "M1", 1, 1, false, false, "C", "");
    issue(4, "1", "2026-12-05", "D02", "M1", 1, 1, false, false, "D", "b");
    issue(5, "2", "2026-12-05", "D03", "M1", 1, 1, false, false, "E", "B");
    issue(6, "1", "2026-12-05", "D02", "M1", 1, 1, false, false, "A", "b"); // a number under two parts, listed once

    const auto entry = book().entryLists(1);
    ASSERT_TRUE(entry.done());
    EXPECT_EQ(entry.detail.voucherNumbers, (QStringList{"A", "B", "D"}));
    EXPECT_EQ(entry.detail.sites, (QStringList{QString(), "B", "b", QStringLiteral("基础")}));
    EXPECT_EQ(entry.detail.buildings, QStringList{QStringLiteral("3#")});

    const auto choices = book().searchChoices(1);
    ASSERT_TRUE(choices.done());
    EXPECT_EQ(choices.detail.units, (std::vector<std::pair<QString, QString>>{{QStringLiteral("二工区"), QStringLiteral("D02")},
                                                              {QStringLiteral("二工区(旧)"), QStringLiteral("D02")}}));
}

TEST_F(IssueBookReadTest, TheListsReadNeitherALineTableNorAWholeKindFromEndToEnd)
{
    // The month's list, a search of a period and the offered numbers cost what they answer, not
    // what the years before hold.
    issue(1, "1", "2026-12-05", "D01", "M1", 1, 1, false, false, "A");
    issue(2, "2", "2025-12-06", "D02", "M3", 1, 1, true, false, "B", "墙");
    StatementWatch watch(db());
    ASSERT_TRUE(watch.watching());
    for (int kind : {1, 2}) {
        ASSERT_TRUE(book().monthList(kind, QDate(2026, 12, 14)).done());
        ASSERT_TRUE(book().search(kind, {QDate(2026, 12, 1), QDate(2026, 12, 31), {}, {}, {}, {}, {}}).done());
        ASSERT_TRUE(book().search(kind, {QDate(2026, 12, 1), QDate(2026, 12, 31), QStringLiteral("D01"), {}, {}, {}, QStringLiteral("M1")}).done());
        ASSERT_TRUE(book().searchChoices(kind).done());
        ASSERT_TRUE(book().entryLists(kind).done());
    }
    const QStringList ran = watch.statements;
    ASSERT_GE(ran.size(), 10);
    EXPECT_EQ(statementsScanningLines(db(), ran).join(QStringLiteral("\n")).toStdString(), "");
    EXPECT_EQ(statementsReadingAWholeKind(db(), ran).join(QStringLiteral("\n")).toStdString(), "");
}

TEST_F(IssueBookReadTest, TheChoiceListsAndLookUps)
{
    issue(1, "1", "2026-12-05", "D01", "M1", 1, 1, false, false, "A");
    issue(2, "1", "2026-12-06", "D02", "M1", 1, 1, false, false, "B");
    issue(3, "2", "2026-12-06", "D01", "M1", 1, 1, false, false, "C", "顶");
    rows().issue({.systemNumber = 9, .kind = "2"}); // no construction part or building

    const auto entry = book().entryLists(1);
    ASSERT_TRUE(entry.done());
    EXPECT_EQ(entry.detail.voucherNumbers, (QStringList{"A", "B"}));
    EXPECT_EQ(entry.detail.sites, (QStringList{QStringLiteral("基础"), QStringLiteral("顶")})); // both kinds, trimmed, no nulls
    EXPECT_EQ(entry.detail.buildings, QStringList{QStringLiteral("3#")});

    const auto choices = book().searchChoices(1);
    ASSERT_TRUE(choices.done());
    ASSERT_EQ(choices.detail.units.size(), 2u);
    EXPECT_EQ(choices.detail.units[0], std::pair(QStringLiteral("一工区"), QStringLiteral("D01")));
    EXPECT_EQ(choices.detail.voucherNumbers, (QStringList{"A", "B"}));
    EXPECT_EQ(choices.detail.sites.size(), 2); // a part of two vouchers is offered for each

    EXPECT_EQ(book().conversionUnit(QStringLiteral("M1")), QStringLiteral("kg"));
    EXPECT_EQ(book().conversionUnit(QStringLiteral("M3")), std::nullopt);
    EXPECT_EQ(book().conversionFactor(QStringLiteral("M1")), 1000.0);
    EXPECT_EQ(book().conversionFactor(QStringLiteral("M2")), std::nullopt); // a factor of 0 converts nothing
}
