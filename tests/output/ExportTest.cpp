/*
 * Exercises the spreadsheet report export on a fresh account set. ReportExportBook finds a key's
 * working workbook in the data folder, locates the header row by the kind's marker in column B,
 * writes the company and period line above it and the query's rows below it, and saves the result
 * in the output folder. The working workbook is left unchanged. The fixture edits working
 * workbooks as a user would, runs an export and reopens its file, and seeds KCPD_TEMP. The tests
 * cover filled cells, exports that stop without writing, monthly captions, the shipped workbooks
 * of every kind, and RestoreReportTemplate.
 */
#include "output/ReportExportBook.h"
#include "output/ReportKinds.h"
#include "output/TemplateRestore.h"
#include "platform/Workbook.h"
#include "shell/MasterSetup.h"
#include "support/Fixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

using namespace morvane;
using namespace morvane::test;

namespace {

// Hashes a whole file with SHA-256. A file that cannot be opened gives an empty array, which
// differs from the hash of any readable file, even an empty one.
QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class ExportTest : public AccountSetTest {
public: // the case tables prepare through these
    Database& db() { return session->DbConnection; }
    // Each key's working workbook is <key>.xlsx in the data folder. The pristine copy sits under
    // Reports as <key>YUAN.xlsx.
    QString working(const QString& key) const { return QDir(dataDir()).filePath(key + QStringLiteral(".xlsx")); }
    QStringList outputs() const
    {
        // Hidden files are listed too, so the emptiness checks also catch any leftover file an
        // export leaves in the output folder.
        return QDir(QDir(dataDir()).filePath(QStringLiteral("output"))).entryList(QDir::Files | QDir::Hidden);
    }
    // The company name from YHZL, which exports put at the start of the date line.
    QString company() { return db().scalar(QStringLiteral("SELECT GSMC FROM YHZL")).toString(); }

    // Changes the working workbook of a key as a user editing it in a spreadsheet would.
    void editTemplate(const QString& key, const QString& sheetName, const std::function<void(Worksheet&)>& edit)
    {
        auto book = Workbook::open(working(key));
        ASSERT_NE(book, nullptr);
        Worksheet* sheet = book->sheet(sheetName);
        ASSERT_NE(sheet, nullptr);
        edit(*sheet);
        // Saved over the same path, so the next export of that key reads the edited workbook.
        ASSERT_TRUE(book->saveAs(working(key)));
    }

    // Runs the export and opens what it wrote.
    Worksheet* run(const ReportRequest& request, const QString& sheetName)
    {
        // On success the outcome's detail holds the path of the written workbook. Otherwise the
        // message says why, and no sheet is returned.
        const Outcome<QString> out = ReportExportBook(*session).run(request);
        EXPECT_TRUE(out.done()) << out.message.toStdString();
        if (!out.done())
            return nullptr;
        // The workbook is held in filled so the returned sheet stays usable. Each run replaces it,
        // so a sheet pointer from an earlier run must not be used after the next run.
        filled = Workbook::open(out.detail);
        EXPECT_NE(filled, nullptr);
        return filled ? filled->sheet(sheetName) : nullptr;
    }

    // Seeds one stock-count row with a fixed specification and unit. ZT and the price KCDJ default
    // to empty QVariants.
    void stock(const QString& code, const QString& name, double qty, double amount, QVariant zt = {},
               QVariant price = {})
    {
        db().exec(QStringLiteral("INSERT INTO KCPD_TEMP (CLBH, CLMC, CLGG, JZDW, KCDJ, KCSL, KCJE, ZT) "
                                 "VALUES (?, ?, 'Φ12', '吨', ?, ?, ?, ?)"),
                  {code, name, price, qty, amount, zt});
    }

    std::unique_ptr<Workbook> filled;
};

// Column letters of the KCPD sheet: B CLMC, C CLGG, D JZDW, E KCDJ, F KCSL, G KCJE; header row 4.
TEST_F(ExportTest, StockListFillsACopyUnderTheHeaderAndLeavesTheTemplate)
{
    // Inserted out of code order, with 1001003 at zero quantity and zero value.
    stock(QStringLiteral("1001002"), QStringLiteral("水泥"), 5, 1500.125, {}, 300.025);
    stock(QStringLiteral("1001001"), QStringLiteral("螺纹钢"), 2.5, 10000, {}, 4000);
    stock(QStringLiteral("1001003"), QStringLiteral("砂"), 0, 0);
    // A row a user left under the header goes with the fill.
    editTemplate(QStringLiteral("KCPD"), QStringLiteral("流动资产清点表"),
                 [](Worksheet& s) { s.setText(5, 2, QStringLiteral("上次的行")); });
    // The hash is taken after the edit, to show that the export does not write back into the
    // working workbook.
    const QByteArray before = digest(working(QStringLiteral("KCPD")));

    // Asks for six fields of kind 8. The later tests treat the second argument as the number of
    // fields asked for.
    Worksheet* sheet = run(ReportRequest(QStringLiteral("KCPD"), 6, 8, 1), QStringLiteral("流动资产清点表"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(outputs(), QStringList{QStringLiteral("KCPD-20261214-093015.xlsx")});
    EXPECT_EQ(digest(working(QStringLiteral("KCPD"))), before);
    EXPECT_EQ(sheet->text(2, 3), company());
    // Rows come out in code order, 1001001 before 1001002, and the first one overwrites the row
    // the user left in row 5.
    EXPECT_EQ(sheet->text(5, 2), QStringLiteral("螺纹钢"));
    EXPECT_EQ(sheet->text(5, 3), QStringLiteral("Φ12"));
    EXPECT_DOUBLE_EQ(sheet->value(5, 6).toDouble(), 2.5);
    EXPECT_EQ(sheet->text(6, 2), QStringLiteral("水泥"));
    // Price and amount are written as stored, not rounded through the money pattern.
    EXPECT_DOUBLE_EQ(sheet->value(6, 5).toDouble(), 300.025); // unrounded
    EXPECT_DOUBLE_EQ(sheet->value(6, 7).toDouble(), 1500.125);
    // Zero stock is left out, and nothing stands below the rows.
    EXPECT_EQ(sheet->lastRow(), 6);

    // A second export in the same second gets a name of its own.
    ASSERT_NE(run(ReportRequest(QStringLiteral("KCPD"), 6, 8, 1), QStringLiteral("流动资产清点表")), nullptr);
    // Both runs leave a file, so the second one did not overwrite the first.
    EXPECT_EQ(outputs().size(), 2);
}

// Each case either refuses (failed is false) or fails (failed is true), and either way writes
// nothing into the output folder.
TEST_F(ExportTest, WhatStopsAnExportLeavesNoFile)
{
    struct Case {
        const char* name;
        ReportRequest request;
        std::function<void(ExportTest&)> prepare;
        QString message;
        bool failed;
    };
    // Builds a KCPD request whose third argument, the kind, defaults to 8.
    auto kcpd = [](int kind = 8) { return ReportRequest(QStringLiteral("KCPD"), 6, kind, 1); };
    auto withRows = [](ExportTest& t) { t.stock(QStringLiteral("1001001"), QStringLiteral("螺纹钢"), 1, 1); };
    ReportRequest badQuery(QStringLiteral("CLSJCL"), 7, 27, 1);
    // The query pairs a statement with its bound values. Here the statement names a table that
    // does not exist.
    badQuery.query = {QStringLiteral("  SELECT CLMC FROM NO_SUCH_TABLE  "), {}};
    // Kind 9 points at a sheet name the KCPD workbook lacks, kind 5 is not a known kind, and a key
    // with a folder part is refused. Rows that are all zero stock count as no records. Only the
    // failing statement is marked as failed.
    const std::vector<Case> cases = {
        {"marker below row 20", kcpd(),
         [&](ExportTest& t) {
             withRows(t);
             t.editTemplate(QStringLiteral("KCPD"), QStringLiteral("流动资产清点表"), [](Worksheet& s) {
                 // The marker moves out of B4 to B21, below row 20, and the export reports the
                 // template as damaged.
                 s.clear(4, 2);
                 s.setText(21, 2, QStringLiteral("CLMC"));
             });
         },
         ExportMessages::Damaged, false},
        {"marker differs in case", kcpd(),
         [&](ExportTest& t) {
             withRows(t);
             // A lower-case marker is not accepted for KCPD, so marker matching is case-sensitive
             // here.
             t.editTemplate(QStringLiteral("KCPD"), QStringLiteral("流动资产清点表"),
                            [](Worksheet& s) { s.setText(4, 2, QStringLiteral("clmc")); });
         },
         ExportMessages::Damaged, false},
        {"workbook missing", kcpd(),
         [&](ExportTest& t) {
             withRows(t);
             // With the working workbook deleted, the export refuses with the damaged message.
             QFile::remove(t.working(QStringLiteral("KCPD")));
         },
         ExportMessages::Damaged, false},
        {"sheet missing", ReportRequest(QStringLiteral("KCPD"), 7, 9, 1), withRows, ExportMessages::Damaged, false},
        {"unknown kind", kcpd(5), withRows, ExportMessages::Damaged, false},
        {"key with a folder", ReportRequest(QStringLiteral("../KCPD"), 6, 8, 1), withRows, ExportMessages::Damaged, false},
        {"no rows", kcpd(), [](ExportTest&) {}, ExportMessages::NoRecords, false},
        {"only zero stock", kcpd(),
         [](ExportTest& t) { t.stock(QStringLiteral("1001001"), QStringLiteral("螺纹钢"), 0, 0); },
         ExportMessages::NoRecords, false},
        {"failing statement", badQuery, [](ExportTest&) {}, ExportMessages::ReadFailed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty KCPD_TEMP and freshly installed templates, so an earlier
        // case's rows or edits do not carry over.
        db().exec(QStringLiteral("DELETE FROM KCPD_TEMP"));
        MasterSetup::installTemplates(dataDir());
        c.prepare(*this);
        const Outcome<QString> out = ReportExportBook(*session).run(c.request);
        EXPECT_FALSE(out.done());
        EXPECT_EQ(out.hasFailed(), c.failed);
        // Only the start of the message is fixed; text may follow it.
        EXPECT_TRUE(out.message.startsWith(c.message)) << out.message.toStdString();
        EXPECT_TRUE(outputs().isEmpty());
        // The working KCPD workbook is deleted after each case, before the next case installs the
        // templates again.
        QFile::remove(working(QStringLiteral("KCPD")));
    }
}

TEST_F(ExportTest, HeaderRowDecidesColumnsAndTheDateLineItsRow)
{
    // Supplier arrears with the header moved to row 5: three records go to rows 6 to 8, the
    // company and period to C3.
    editTemplate(QStringLiteral("GYSQK"), QStringLiteral("供应商月度欠款报表"), [](Worksheet& s) {
        // Copies the header cells B4:H4 into row 5 and clears row 4, moving the header down one
        // row. B4 then gets a unit note that is not the marker.
        for (int c = 2; c <= 8; ++c) {
            s.setValue(5, c, s.value(4, c));
            s.clear(4, c);
        }
        s.setText(4, 2, QStringLiteral("单位：元"));
    });
    // The total row has a NULL supplier code and a NULL ZGCP.
    db().exec(QStringLiteral("INSERT INTO GYSQK_TEMP (GYSBH, GYSMC, ZGCP, SYJE, BYQK, BYHK, BYJE, HZ) VALUES "
                             "('002', '乙供应商', '水泥', 1, 2, 3, 0, 0), ('001', '甲供应商', '钢材', 10, 20, 30, 0, 0), "
                             "(NULL, '总计', NULL, 11, 22, 33, 0, 0)"));
    ReportRequest request(QStringLiteral("GYSQK"), 7, 9, 1);
    request.start = QDate(2026, 11, 1);
    request.end = QDate(2026, 11, 30);
    Worksheet* sheet = run(request, QStringLiteral("供应商月度欠款报表"));
    ASSERT_NE(sheet, nullptr);
    // With the header in row 5, the date line goes to C3: the company, five spaces, the start, the
    // separator, then the end.
    EXPECT_EQ(sheet->text(3, 3), company() + QStringLiteral("     2026-11-01   至   2026-11-30"));
    // Rows come out with the NULL code first, then 001 and 002, whatever the insertion order.
    EXPECT_EQ(sheet->text(6, 2), QStringLiteral("总计"));
    EXPECT_EQ(sheet->text(7, 2), QStringLiteral("甲供应商"));
    EXPECT_EQ(sheet->text(8, 2), QStringLiteral("乙供应商"));
    EXPECT_FALSE(sheet->value(6, 3).isValid()); // a null stays an empty cell
    EXPECT_DOUBLE_EQ(sheet->value(7, 6).toDouble(), 30);
    // Three records fill rows 6 to 8, and nothing is written below them.
    EXPECT_EQ(sheet->lastRow(), 8);

    // Fewer fields than asked, one column left blank in the header, and more fields than asked.
    stock(QStringLiteral("1001001"), QStringLiteral("螺纹钢"), 2, 8, {}, 4);
    // Clears the header in C4, leaving a column with no field.
    editTemplate(QStringLiteral("KCPD"), QStringLiteral("流动资产清点表"), [](Worksheet& s) { s.clear(4, 3); });
    sheet = run(ReportRequest(QStringLiteral("KCPD"), 4, 8, 1), QStringLiteral("流动资产清点表"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->text(5, 2), QStringLiteral("螺纹钢"));
    EXPECT_FALSE(sheet->value(5, 3).isValid()); // the blank header column
    EXPECT_EQ(sheet->text(5, 4), QStringLiteral("吨"));
    EXPECT_DOUBLE_EQ(sheet->value(5, 5).toDouble(), 4);
    EXPECT_DOUBLE_EQ(sheet->value(5, 6).toDouble(), 2);
    // The four filled columns are the named ones, B, D, E and F. KCJE in G would be a fifth field,
    // so it stays empty.
    EXPECT_FALSE(sheet->value(5, 7).isValid()); // the fifth field: beyond the four asked for

    // The rental report's marker is "clmc"; its fields match the statement's columns whatever
    // their case.
    db().exec(QStringLiteral("INSERT INTO ZL_TEMP (CLBH, CLMC, CLGG, JZDW, GYSBH, LLDWBH, JSSL, ZJSL, KSRQ, JSRQ, "
                             "DJ, TS, JE) VALUES ('3001', '钢管', '48', '根', 'G1', 'D1', 10, 10, '2026-12-01', "
                             "'2026-12-10', 0.5, 10, 50)"));
    // Key zl with kind 16, whose marker is lower case.
    sheet = run(ReportRequest(QStringLiteral("zl"), 11, 16, 1), QStringLiteral("租赁单据报表"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->text(5, 2), QStringLiteral("钢管"));
    // The start date comes through as text in H5.
    EXPECT_EQ(sheet->text(5, 8), QStringLiteral("2026-12-01"));
    EXPECT_DOUBLE_EQ(sheet->value(5, 12).toDouble(), 50);
}

TEST_F(ExportTest, MonthlyCaptionsGoAboveTheirPlaceholders)
{
    db().exec(QStringLiteral("INSERT INTO JXCMX_TEMP (CLBH, CLMC, SYSL, BYJE) VALUES ('1001001', '螺纹钢', 1, 2)"));
    // Twenty fields of kind 6, with no fourth argument.
    ReportRequest request(QStringLiteral("JXCMX"), 20, 6);
    request.start = QDate(2026, 12, 1);
    request.end = QDate(2026, 12, 31);
    request.captions = {QStringLiteral("一队"), QStringLiteral("二队"), QStringLiteral("调拨合计")};

    // Placeholders in row 6, columns H, J and L, under a header in row 7: captions in row 5.
    editTemplate(QStringLiteral("JXCMX"), QStringLiteral("材料进销存移动月报"), [](Worksheet& s) {
        // Clears the shipped placeholders in row 5 at J, L and N, and puts DW placeholders in row
        // 6 at H, J and L.
        for (int c : {10, 12, 14})
            s.clear(5, c);
        for (int c : {8, 10, 12})
            s.setText(6, c, QStringLiteral("DW"));
    });
    Worksheet* sheet = run(request, QStringLiteral("材料进销存移动月报"));
    ASSERT_NE(sheet, nullptr);
    // Each caption goes one row above its placeholder, in order from the left.
    EXPECT_EQ(sheet->text(5, 8), QStringLiteral("一队"));
    EXPECT_EQ(sheet->text(5, 10), QStringLiteral("二队"));
    EXPECT_EQ(sheet->text(5, 12), QStringLiteral("调拨合计"));
    EXPECT_EQ(sheet->text(2, 3), company() + QStringLiteral("     2026-12-01   至   2026-12-31"));
    EXPECT_EQ(sheet->text(8, 2), QStringLiteral("螺纹钢"));
    // Data rows start at row 8, and the twentieth field lands in column U.
    EXPECT_DOUBLE_EQ(sheet->value(8, 21).toDouble(), 2); // BYJE, the twentieth field

    // Seven placeholders: the seventh gets nothing. A placeholder right of the marker neither.
    QFile::remove(working(QStringLiteral("JXCMX")));
    // Reinstalled after the removal, so the next edit starts from the shipped workbook.
    MasterSetup::installTemplates(dataDir());
    editTemplate(QStringLiteral("JXCMX"), QStringLiteral("材料进销存移动月报"), [](Worksheet& s) {
        for (int c : {10, 12, 14})
            s.clear(5, c);
        // Seven placeholders, DW3 to DW9, go in row 5, columns C to I, plus one more in V7, in the
        // marker's row.
        for (int c = 3; c <= 9; ++c)
            s.setText(5, c, QStringLiteral("DW%1").arg(c));
        s.setText(7, 22, QStringLiteral("DW右"));
    });
    // Eight captions for seven placeholders: the first six go into C4 to H4, the seventh
    // placeholder gets none, and nothing is written above V7.
    request.captions = {"1", "2", "3", "4", "5", "6", "7", "8"};
    sheet = run(request, QStringLiteral("材料进销存移动月报"));
    ASSERT_NE(sheet, nullptr);
    for (int c = 3; c <= 8; ++c)
        EXPECT_EQ(sheet->text(4, c), QString::number(c - 2));
    EXPECT_NE(sheet->text(4, 9), QStringLiteral("7"));
    EXPECT_FALSE(sheet->value(6, 22).isValid());

    // The workbook as shipped, with fewer captions than placeholders: the rest keep their text.
    QFile::remove(working(QStringLiteral("JXCMX")));
    MasterSetup::installTemplates(dataDir());
    // In the shipped workbook, a single caption replaces the text above the first placeholder in
    // J4, and L4 keeps its shipped caption.
    request.captions = {QStringLiteral("甲队")};
    sheet = run(request, QStringLiteral("材料进销存移动月报"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->text(4, 10), QStringLiteral("甲队"));
    EXPECT_EQ(sheet->text(4, 12), QStringLiteral("领料单位二"));
}

TEST_F(ExportTest, TheTemplateListOfTheSettingsWindowNamesEveryInstalledTemplate)
{
    QStringList installed;
    for (const QString& file : QDir(QStringLiteral(":/templates")).entryList(QDir::Files))
        installed << QFileInfo(file).completeBaseName();
    QStringList listed;
    for (const Row& r : db().rows(QStringLiteral("SELECT BT FROM BBXX")))
        listed << r.at(0).toString();
    // Sorting both lists makes the comparison ignore order. The resource names are compared
    // without their extension.
    installed.sort();
    listed.sort();
    EXPECT_EQ(listed, installed);
}

TEST_F(ExportTest, ResultGridQueryRunsWithItsBoundValues)
{
    db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ) VALUES "
                             "('1001001', '1001', '螺纹钢', 'Φ12', '吨', 1)"));
    db().exec(QStringLiteral("INSERT INTO CLSJCL (CLBH, CZRQ, JE, BZ) VALUES ('1001001', '2026-12-01', 5, 'a'), "
                             "('1001001', '2026-12-02', -7, 'b')"));
    // The bound value 'b' keeps only the second record, so exactly one row is written.
    ReportRequest request(QStringLiteral("CLSJCL"), 7, 27, 1);
    request.query = {QStringLiteral("SELECT A.CLBH, M.CLMC, M.CLGG, M.JZDW, A.JE, A.BZ, A.CZRQ FROM CLJBXXB M "
                                    "INNER JOIN CLSJCL A ON M.CLBH = A.CLBH WHERE A.BZ = ?"),
                     {QStringLiteral("b")}};
    Worksheet* sheet = run(request, QStringLiteral("数据处理填写"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->text(5, 2), QStringLiteral("螺纹钢"));
    EXPECT_DOUBLE_EQ(sheet->value(5, 5).toDouble(), -7);
    EXPECT_EQ(sheet->text(5, 7), QStringLiteral("2026-12-02"));
    EXPECT_EQ(sheet->lastRow(), 5);
}

TEST_F(ExportTest, EveryKindFindsItsSheetMarkerAndDateCellInTheShippedWorkbooks)
{
    // The callers' keys and kinds.
    const std::vector<std::pair<QString, int>> callers = {
        {"CLJBXXB", 1}, {"GYS", 2}, {"LLDW", 3}, {"ZWCSH", 4}, {"JXCMX", 6}, {"JXCHZ", 7}, {"KCPD", 8},
        {"GYSQK", 9}, {"CLcKCXBB", 10}, {"CLrKCXBB", 11}, {"GYSGH", 12}, {"lldwll", 13}, {"CLDBBB", 14},
        {"pd", 15}, {"zl", 16}, {"sldb", 17}, {"ZTKCPD", 18}, {"clzcz", 19}, {"RkHZB", 20}, {"CkHZB", 21},
        {"JXCMXZ", 22}, {"jhslb", 23}, {"ZTGYSQK", 24}, {"ZTJXCHZ", 25}, {"CLSJCL", 26}, {"CLSJCL", 27}, {"jdclb", 28}};
    // CLSJCL appears twice, as kinds 26 and 27, and both share one workbook.
    for (const auto& [key, number] : callers) {
        SCOPED_TRACE(key.toStdString());
        const ReportKind* kind = ReportKinds::find(number);
        ASSERT_NE(kind, nullptr);
        const ReportLayout* layout = ReportKinds::layout(kind->layout);
        ASSERT_NE(layout, nullptr);
        auto book = Workbook::open(working(key));
        ASSERT_NE(book, nullptr);
        // Each key's pristine copy must also be shipped under Reports.
        EXPECT_TRUE(QFile::exists(QDir(dataDir()).filePath(QStringLiteral("Reports/%1YUAN.xlsx").arg(key))));
        Worksheet* sheet = book->sheet(QString::fromUtf8(kind->sheet));
        ASSERT_NE(sheet, nullptr);
        int header = 0;
        // The marker is looked for in column B of rows 1 to 20.
        for (int r = 1; r <= 20 && !header; ++r) {
            if (sheet->text(r, 2) == QString::fromUtf8(kind->marker))
                header = r;
        }
        // Fails when no marker was found, and keeps header - rowsAbove a real row. That row's
        // column C must hold the company placeholder text.
        ASSERT_GT(header, layout->rowsAbove);
        EXPECT_EQ(sheet->text(header - layout->rowsAbove, 3), QStringLiteral("公司名称"));
        // A shipped workbook ends at its header row.
        EXPECT_EQ(sheet->lastRow(), header);
        int placeholders = 0;
        for (int c = 2; c <= sheet->lastColumn(); ++c)
            placeholders += sheet->text(header - 2, c).startsWith(QStringLiteral("DW")) ? 1 : 0;
        // Placeholders sit two rows above the header: three for monthly kinds numbered below 12,
        // five for monthly kinds from 12 up, and none for the rest.
        EXPECT_EQ(placeholders, kind->monthly ? (number >= 12 ? 5 : 3) : 0);
    }
}

TEST_F(ExportTest, RestoreCopiesThePristineWorkbookAndKeepsTheWorkingOneWithout)
{
    const QString pristine = QDir(dataDir()).filePath(QStringLiteral("Reports/KCPDYUAN.xlsx"));
    editTemplate(QStringLiteral("KCPD"), QStringLiteral("流动资产清点表"),
                 [](Worksheet& s) { s.setText(10, 2, QStringLiteral("改过")); });
    // The edited working copy must differ from the pristine one, or the restore would prove
    // nothing.
    ASSERT_NE(digest(working(QStringLiteral("KCPD"))), digest(pristine));
    EXPECT_TRUE(RestoreReportTemplate(dataDir(), QStringLiteral("KCPD")).done());
    EXPECT_EQ(digest(working(QStringLiteral("KCPD"))), digest(pristine));
    // Whether or not the working copy was there.
    QFile::remove(working(QStringLiteral("KCPD")));
    // Restoring also works when the working copy is missing.
    EXPECT_TRUE(RestoreReportTemplate(dataDir(), QStringLiteral("KCPD")).done());
    EXPECT_EQ(digest(working(QStringLiteral("KCPD"))), digest(pristine));

    // No pristine copy: said, and the working workbook stays.
    QFile::remove(pristine);
    const QByteArray kept = digest(working(QStringLiteral("KCPD")));
    const Outcome<> missing = RestoreReportTemplate(dataDir(), QStringLiteral("KCPD"));
    // Without a pristine copy the restore is refused, and the working workbook's bytes stay the
    // same.
    EXPECT_TRUE(missing.wasRefused());
    EXPECT_EQ(digest(working(QStringLiteral("KCPD"))), kept);

    // Keys with a slash, '..' and an empty key are all refused.
    for (const QString& bad : {QStringLiteral("a/b"), QStringLiteral(".."), QString()}) {
        EXPECT_TRUE(RestoreReportTemplate(dataDir(), bad).wasRefused()) << bad.toStdString();
    }
    // The refused 'a/b' leaves nothing named a in the data folder, and no restore leaves a *.new-*
    // file behind.
    EXPECT_FALSE(QFile::exists(QDir(dataDir()).filePath(QStringLiteral("a"))));
    // Leaves no temporary files behind.
    EXPECT_TRUE(QDir(dataDir()).entryList({QStringLiteral("*.new-*")}, QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
