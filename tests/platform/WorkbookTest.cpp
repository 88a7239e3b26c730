/*
 * Checks Workbook and Worksheet against a real template copied from resources into a temporary
 * folder. Sheets are read through shared strings and styles, and cells are written with their
 * types kept. A save produces a copy that leaves the template byte-identical and keeps every other
 * zip part. Further tests cover region finding, deleting and copying blocks, column widening on
 * save, and error text for every failing open or save. DocumentOpener's replaceable opener is
 * checked last.
 */
#include "platform/DocumentOpener.h"
#include "platform/Workbook.h"
#include "support/ZipEntries.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace morvane;
using namespace morvane::test;

namespace {

// A SHA-256 of the whole file, used to prove that a save never writes back into the template.
QByteArray digest(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class WorkbookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A workbook the program ships: the supplier arrears report, header row 4 from B.
        templatePath = dir.filePath(QStringLiteral("GYSQK.xlsx"));
        // A file copied out of a Qt resource is read-only, so owner write is granted below before
        // the workbook opens it.
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/templates/GYSQK.xlsx"), templatePath));
        QFile::setPermissions(templatePath, QFile::ReadOwner | QFile::WriteOwner);
    }

    QTemporaryDir dir;
    QString templatePath;
};

} // namespace

TEST_F(WorkbookTest, FilledCopyKeepsTypesStylesAndEveryOtherPart)
{
    const QByteArray before = digest(templatePath);
    auto book = Workbook::open(templatePath);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->sheetNames(), QStringList{QStringLiteral("供应商月度欠款报表")});
    Worksheet* sheet = book->sheet(QStringLiteral("供应商月度欠款报表"));
    ASSERT_NE(sheet, nullptr);
    // The template's own texts, read through its shared strings.
    EXPECT_EQ(sheet->text(1, 2), QStringLiteral("供应商月度欠款报表"));
    EXPECT_EQ(sheet->text(4, 2), QStringLiteral("GYSMC"));
    EXPECT_EQ(sheet->text(4, 8), QStringLiteral("HZ"));
    // Rows and columns are 1-based: (5, 4) is D5, the first data row under the field-name row 4.
    const int numberStyle = sheet->styleOf(5, 4); // a number column's style, from the template
    const int textStyle = sheet->styleOf(5, 2);
    EXPECT_GE(numberStyle, 0);
    EXPECT_NE(numberStyle, textStyle);

    sheet->setValue(5, 2, QStringLiteral("东方建材 & <公司>"));
    sheet->setValue(5, 3, QStringLiteral("001"));
    sheet->setValue(5, 4, 1234.5678);
    sheet->setValue(5, 5, qlonglong(42));
    sheet->setValue(5, 6, QVariant());
    sheet->setValue(5, 7, QStringLiteral("  前后空格  "));
    sheet->setText(2, 3, QStringLiteral("本公司     2026-12-01   至   2026-12-31"));
    const QString out = dir.filePath(QStringLiteral("out.xlsx"));
    QString error;
    ASSERT_TRUE(book->saveAs(out, &error)) << error.toStdString();
    // The template's digest is unchanged, so saveAs wrote only to the new path.
    EXPECT_EQ(digest(templatePath), before);

    auto back = Workbook::open(out);
    ASSERT_NE(back, nullptr);
    Worksheet* read = back->sheet(QStringLiteral("供应商月度欠款报表"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->value(5, 2), QVariant(QStringLiteral("东方建材 & <公司>")));
    // "001" comes back as a string rather than the number 1. A qlonglong comes back as a number,
    // an invalid QVariant as an empty cell, and leading and trailing spaces are kept.
    EXPECT_EQ(read->value(5, 3).typeId(), QMetaType::QString);
    EXPECT_EQ(read->value(5, 3).toString(), QStringLiteral("001"));
    EXPECT_EQ(read->value(5, 4).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(read->value(5, 4).toDouble(), 1234.5678);
    EXPECT_DOUBLE_EQ(read->value(5, 5).toDouble(), 42);
    EXPECT_FALSE(read->value(5, 6).isValid());
    EXPECT_EQ(read->text(5, 7), QStringLiteral("  前后空格  "));
    EXPECT_EQ(read->text(2, 3), QStringLiteral("本公司     2026-12-01   至   2026-12-31"));
    EXPECT_EQ(read->text(1, 2), QStringLiteral("供应商月度欠款报表"));
    EXPECT_EQ(read->styleOf(5, 4), numberStyle);
    EXPECT_EQ(read->styleOf(5, 3), textStyle);

    // Every part but the sheet is the template's, byte for byte; nothing needs zip64.
    const ZipDirectory original = readZipDirectory(templatePath);
    const ZipDirectory copy = readZipDirectory(out);
    ASSERT_TRUE(original.valid);
    ASSERT_TRUE(copy.valid);
    EXPECT_EQ(copy.entries.keys(), original.entries.keys());
    EXPECT_FALSE(copy.hasZip64End);
    // Only the sheet part may differ: every other entry must keep the template's CRC and
    // compressed size, meaning it was copied without re-compression.
    for (auto it = copy.entries.cbegin(); it != copy.entries.cend(); ++it) {
        EXPECT_FALSE(it->zip64) << it.key().toStdString();
        if (it.key() == QStringLiteral("xl/worksheets/sheet1.xml"))
            continue;
        EXPECT_EQ(it->crc, original.entries[it.key()].crc) << it.key().toStdString();
        EXPECT_EQ(it->compressedSize, original.entries[it.key()].compressedSize) << it.key().toStdString();
    }
}

// Writing the same text with setText and with setTextUtf8 must give equal cells and equal styles.
// This covers XML special characters, an empty string, a surrogate pair, a tab and a bell
// character.
TEST_F(WorkbookTest, ATextGivenInUtf8IsSavedAsTheSameTextGivenAsAString)
{
    const QString texts[] = {QStringLiteral("东方建材"), QStringLiteral("A & B <c> \"d\""), QStringLiteral("  前后空格  "),
                             QString(), QStringLiteral("𝄞 Φ12"), QStringLiteral("tab\there"),
                             QStringLiteral("bell\x07")};
    auto book = Workbook::open(templatePath);
    ASSERT_NE(book, nullptr);
    Worksheet* sheet = book->sheet(QStringLiteral("供应商月度欠款报表"));
    ASSERT_NE(sheet, nullptr);
    int r = 5;
    for (const QString& text : texts) {
        sheet->setText(r, 2, text);
        const QByteArray utf8 = text.toUtf8();
        sheet->setTextUtf8(r, 3, std::string_view(utf8.constData(), size_t(utf8.size())));
        ++r;
    }
    const QString out = dir.filePath(QStringLiteral("utf8.xlsx"));
    ASSERT_TRUE(book->saveAs(out));
    auto back = Workbook::open(out);
    ASSERT_NE(back, nullptr);
    Worksheet* read = back->sheet(QStringLiteral("供应商月度欠款报表"));
    ASSERT_NE(read, nullptr);
    r = 5;
    for (const QString& text : texts) {
        EXPECT_EQ(read->value(r, 3).typeId(), QMetaType::QString) << r;
        EXPECT_EQ(read->value(r, 3), read->value(r, 2)) << r;
        EXPECT_EQ(read->styleOf(r, 3), sheet->styleOf(r, 3)) << r;
        if (!text.contains(u'\x07')) { // a control character is stored in the format's escaped form
            EXPECT_EQ(read->text(r, 3), text) << r;
        }
        ++r;
    }
}

TEST_F(WorkbookTest, CurrentRegionAndDeletingABlockShiftsOnlyItsColumns)
{
    auto book = Workbook::open(templatePath);
    ASSERT_NE(book, nullptr);
    Worksheet* sheet = book->sheet(QStringLiteral("供应商月度欠款报表"));
    ASSERT_NE(sheet, nullptr);
    // Title B1, company C2, captions and field names in rows 3 and 4, columns B to H.
    EXPECT_EQ(sheet->currentRegion(1, 2), (CellRange{1, 2, 4, 8}));
    sheet->setText(5, 2, QStringLiteral("stray"));
    sheet->setText(9, 2, QStringLiteral("apart"));
    EXPECT_EQ(sheet->currentRegion(1, 2), (CellRange{1, 2, 5, 8}));
    EXPECT_TRUE(sheet->currentRegion(20, 20).isEmpty());

    sheet->setNumber(10, 3, 7);
    sheet->setText(6, 9, QStringLiteral("beside")); // column I, outside the block
    // Removing B5:H8 moves rows below it up by four within columns B to H only. B9 lands in B5 and
    // C10 in C6, while I6 stays, so the last used row becomes 6.
    sheet->deleteShiftUp({5, 2, 8, 8});
    EXPECT_EQ(sheet->text(5, 2), QStringLiteral("apart"));
    EXPECT_DOUBLE_EQ(sheet->value(6, 3).toDouble(), 7);
    EXPECT_FALSE(sheet->value(9, 2).isValid());
    EXPECT_EQ(sheet->text(6, 9), QStringLiteral("beside"));
    EXPECT_EQ(sheet->text(4, 2), QStringLiteral("GYSMC"));
    EXPECT_EQ(sheet->lastRow(), 6);

    // The moved cells are saved where they now stand.
    const QString out = dir.filePath(QStringLiteral("moved.xlsx"));
    ASSERT_TRUE(book->saveAs(out));
    auto back = Workbook::open(out);
    Worksheet* read = back->sheet(QStringLiteral("供应商月度欠款报表"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(5, 2), QStringLiteral("apart"));
    EXPECT_DOUBLE_EQ(read->value(6, 3).toDouble(), 7);
}

TEST_F(WorkbookTest, ACopiedBlockCarriesValuesAndStylesThroughASave)
{
    auto book = Workbook::open(templatePath);
    ASSERT_NE(book, nullptr);
    Worksheet* sheet = book->sheet(QStringLiteral("供应商月度欠款报表"));
    ASSERT_NE(sheet, nullptr);
    const int captionStyle = sheet->styleOf(3, 2);
    const int plainStyle = sheet->styleOf(12, 1);
    ASSERT_NE(captionStyle, plainStyle);
    // A value standing where an empty cell of the block lands goes, as a paste removes it.
    sheet->setText(21, 1, QStringLiteral("stale")); // A1 is empty
    // A1:H4 is copied to start at A21, so source (r, c) lands at (r + 20, c) with its style. The
    // empty A1 clears A21.
    sheet->copyBlock({1, 1, 4, 8}, 21, 1);
    sheet->setNumber(25, 4, 9.5); // below the copy, a filled row as a page would take it

    const QString out = dir.filePath(QStringLiteral("copied.xlsx"));
    ASSERT_TRUE(book->saveAs(out));
    auto back = Workbook::open(out);
    Worksheet* read = back->sheet(QStringLiteral("供应商月度欠款报表"));
    ASSERT_NE(read, nullptr);
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 8; ++c) {
            EXPECT_EQ(read->text(r + 20, c), read->text(r, c)) << r << "," << c;
            EXPECT_EQ(read->styleOf(r + 20, c), read->styleOf(r, c)) << r << "," << c;
        }
    EXPECT_EQ(read->text(23, 2), QStringLiteral("供应商名称"));
    EXPECT_EQ(read->styleOf(23, 2), captionStyle);
    EXPECT_FALSE(read->value(21, 1).isValid());
    EXPECT_DOUBLE_EQ(read->value(25, 4).toDouble(), 9.5);
    // The source stays as it was.
    EXPECT_EQ(read->text(1, 2), QStringLiteral("供应商月度欠款报表"));
}

// A column of the filled copy grows to the widest number written into it, as its format shows
// the number; a column whose numbers fit keeps its width, and so does the template.
TEST_F(WorkbookTest, ColumnsOfTheCopyGrowToTheirWidestNumber)
{
    auto book = Workbook::open(templatePath);
    ASSERT_NE(book, nullptr);
    Worksheet* sheet = book->sheet(QStringLiteral("供应商月度欠款报表"));
    ASSERT_NE(sheet, nullptr);
    // Column D widens so the formatted "-987,654,321.00", 15 characters, fits with at most 3 to
    // spare. Column E's 12.5 already fits, so its width stays. Column T has no width of its own
    // and gets at least the 10 digits of its number.
    const double amountWidth = sheet->columnWidth(4), smallWidth = sheet->columnWidth(5);
    ASSERT_LT(amountWidth, 14); // narrower than "123,456,789.00"
    sheet->setNumber(5, 4, 123456789);
    sheet->setNumber(6, 4, -987654321.004); // "-987,654,321.00"
    sheet->setNumber(5, 5, 12.5);
    // Beyond the template's columns: no width, no format of its own; shown as briefly as it can be.
    sheet->setNumber(5, 20, 1234567890);
    const QString out = dir.filePath(QStringLiteral("wide.xlsx"));
    ASSERT_TRUE(book->saveAs(out));

    auto back = Workbook::open(out);
    ASSERT_NE(back, nullptr);
    Worksheet* read = back->sheet(QStringLiteral("供应商月度欠款报表"));
    ASSERT_NE(read, nullptr);
    EXPECT_GE(read->columnWidth(4), QStringLiteral("-987,654,321.00").size());
    EXPECT_LE(read->columnWidth(4), QStringLiteral("-987,654,321.00").size() + 3);
    EXPECT_DOUBLE_EQ(read->columnWidth(5), smallWidth);
    EXPECT_DOUBLE_EQ(read->columnWidth(3), sheet->columnWidth(3)); // the neighbours keep theirs
    EXPECT_GE(read->columnWidth(20), QStringLiteral("1234567890").size());
    EXPECT_EQ(read->styleOf(5, 4), sheet->styleOf(5, 4));
    EXPECT_DOUBLE_EQ(read->value(5, 4).toDouble(), 123456789);
    // The template keeps its widths.
    auto original = Workbook::open(templatePath);
    // Reopening the template shows the widening went only into the saved copy.
    EXPECT_DOUBLE_EQ(original->sheet(QStringLiteral("供应商月度欠款报表"))->columnWidth(4), amountWidth);
}

// A missing file, a file that is not a zip, an unknown sheet and a save into a missing folder each
// return null or false and fill in the error text. The folder still holding only two files, with
// hidden ones counted, shows the failed save left nothing behind.
TEST_F(WorkbookTest, WhatCannotBeOpenedOrSavedIsSaid)
{
    QString error;
    EXPECT_EQ(Workbook::open(dir.filePath(QStringLiteral("missing.xlsx")), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    QFile junk(dir.filePath(QStringLiteral("junk.xlsx")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    junk.close();
    error.clear();
    EXPECT_EQ(Workbook::open(junk.fileName(), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());

    auto book = Workbook::open(templatePath);
    ASSERT_NE(book, nullptr);
    error.clear();
    EXPECT_EQ(book->sheet(QStringLiteral("Sheet1"), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(book->saveAs(dir.filePath(QStringLiteral("no/such/folder/out.xlsx")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // the template and junk
}

TEST(DocumentOpenerTest, ARecorderTakesThePlaceOfTheDesktop)
{
    QStringList opened;
    // The replacement opener receives the path and its return value becomes open()'s result.
    // setOpener({}) then removes it so later code uses the default opener.
    DocumentOpener::setOpener([&](const QString& path) {
        opened << path;
        return false;
    });
    EXPECT_FALSE(DocumentOpener::open(QStringLiteral("/tmp/a.xlsx")));
    DocumentOpener::setOpener({});
    EXPECT_EQ(opened, QStringList{QStringLiteral("/tmp/a.xlsx")});
}
