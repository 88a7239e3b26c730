#include "common/DateText.h"
#include "output/ReportExportBook.h"
#include "platform/Workbook.h"
#include "results/QueryResultBook.h"
#include "support/Fixtures.h"
#include "support/ZipEntries.h"

#include <QDir>
#include <QFile>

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

// Rows whose texts and numbers take every shape a cell can: empty and missing texts, markup and
// blanks, characters outside the basic plane, a control character, negative and large numbers,
// missing numbers and the totals row.
std::vector<ResultRow> awkwardRows()
{
    ResultRow marked = line("A & B <c> \"d\"", -2.675, -1234567.895);
    marked.specification = QStringLiteral("  前后空格  ");
    marked.unit = QString();
    marked.voucherNumber = QStringLiteral("");
    marked.kindText = QStringLiteral("𝄞 Φ12");
    marked.party = QStringLiteral("tab\there bell\x07");
    marked.plannedPrice = 1e15;
    ResultRow empty = line("甲", std::nullopt, std::nullopt);
    empty.paidAmount = std::nullopt;
    ResultRow total;
    total.materialName = QStringLiteral("合计：");
    total.quantity = 0.0005;
    total.actualAmount = 0;
    return {line("乙", 12.5, 25), marked, empty, total};
}

// The export writes each row of the work table into the workbook just as the row read back
// through the generic reader writes it: the same sheet to the byte, the rows in the order written.
TEST_F(QueryResultBookTest, TheWorkbookHoldsTheWorkTableAsItReadsBack)
{
    session->MoneyFormat = QStringLiteral("0.00");
    session->QtyFormat = QStringLiteral("0.000");
    const std::vector<ResultRow> rows = awkwardRows();
    const auto saved = QueryResultBook(*session).exportRows(qint64(rows.size()), [&](qint64 i) -> const ResultRow& {
        return rows[size_t(i)];
    });
    ASSERT_TRUE(saved.done()) << saved.message.toStdString();

    // The same workbook filled from the rows read back, value by value through the generic setter.
    const std::vector<ExportedRow> back = exported();
    ASSERT_EQ(back.size(), rows.size());
    const auto book = Workbook::open(QDir(dataDir()).filePath(QStringLiteral("cx.xlsx")));
    ASSERT_NE(book, nullptr);
    Worksheet* sheet = book->sheet(QueryResultBook::sheetName());
    ASSERT_NE(sheet, nullptr);
    sheet->setText(2, 2, QStringLiteral("打印日期") + dateText(kToday));
    sheet->clear(2, 3);
    for (size_t r = 0; r < back.size(); ++r)
        for (size_t c = 0; c < back[r].size(); ++c)
            sheet->setValue(5 + int(r), 2 + int(c), back[r][c]);
    const QString expected = QDir(dataDir()).filePath(QStringLiteral("expected.xlsx"));
    ASSERT_TRUE(book->saveAs(expected));

    const ZipDirectory made = readZipDirectory(saved.detail);
    const ZipDirectory wanted = readZipDirectory(expected);
    ASSERT_TRUE(made.valid);
    ASSERT_EQ(made.entries.keys(), wanted.entries.keys());
    int sheets = 0;
    for (auto it = wanted.entries.cbegin(); it != wanted.entries.cend(); ++it) {
        sheets += it.key().contains(QStringLiteral("worksheets/")) ? 1 : 0;
        EXPECT_EQ(made.entries[it.key()].crc, it->crc) << it.key().toStdString();
    }
    EXPECT_GT(sheets, 0);

    // And what that sheet holds: a missing text or amount leaves the cell empty,
    // an empty text is a text, numbers are the shown ones.
    const auto opened = Workbook::open(saved.detail);
    Worksheet* filled = opened->sheet(QueryResultBook::sheetName());
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(filled->value(6, 2).toString(), QStringLiteral("A & B <c> \"d\""));
    EXPECT_EQ(filled->value(6, 3).toString(), QStringLiteral("  前后空格  "));
    EXPECT_FALSE(filled->value(6, 4).isValid());
    EXPECT_EQ(filled->value(6, 5).typeId(), QMetaType::QString);
    EXPECT_EQ(filled->value(6, 6).toString(), QStringLiteral("𝄞 Φ12"));
    EXPECT_EQ(filled->value(6, 7).toDouble(), 1e15);
    EXPECT_EQ(filled->value(6, 9).toDouble(), -2.675);
    EXPECT_EQ(filled->value(6, 11).toDouble(), -1234567.9);
    EXPECT_FALSE(filled->value(7, 11).isValid());
    EXPECT_EQ(filled->value(7, 12).typeId(), QMetaType::Double);
    EXPECT_EQ(filled->value(8, 2).toString(), QStringLiteral("合计："));
    EXPECT_EQ(filled->value(8, 9).toDouble(), 0.001);
    EXPECT_EQ(filled->lastRow(), 8);
}

// With rows, a workbook that cannot be read is told as damaged and nothing is saved; without
// rows there is nothing to write and the user hears that, whatever the workbook.
TEST_F(QueryResultBookTest, NoRowsIsToldBeforeADamagedWorkbook)
{
    const QString pristine = QDir(dataDir()).filePath(QStringLiteral("Reports/cxYUAN.xlsx"));
    QFile::remove(pristine);
    QFile broken(pristine);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a workbook");
    broken.close();
    const std::vector<ResultRow> some{line("甲", 1, 1)};
    const struct {
        const char* what;
        const std::vector<ResultRow>* rows;
        QString message;
    } cases[] = {{"rows", &some, ExportMessages::Damaged}, {"no rows", nullptr, QueryResultBook::noRecordsMessage()}};
    for (const auto& c : cases) {
        const qint64 count = c.rows ? qint64(c.rows->size()) : 0;
        const auto saved = QueryResultBook(*session).exportRows(count, [&](qint64 i) -> const ResultRow& {
            return (*c.rows)[size_t(i)];
        });
        EXPECT_TRUE(saved.wasRefused()) << c.what;
        EXPECT_EQ(saved.message, c.message) << c.what;
        EXPECT_EQ(exported().size(), size_t(count)) << c.what;
        EXPECT_TRUE(QDir(QDir(dataDir()).filePath(QStringLiteral("output"))).entryList(QDir::Files).isEmpty()) << c.what;
    }
}
