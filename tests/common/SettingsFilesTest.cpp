/*
 * Tests the settings files kept in a directory: one-line number patterns, ten voucher captions and
 * the costing-mode file, plus Session's use of the patterns. Files are written byte for byte with
 * writeRaw, so the tests control line endings, file-name case and encoding exactly. Each test
 * works in its own QTemporaryDir, which is removed when it goes out of scope.
 */
#include "common/Session.h"
#include "common/SettingsFiles.h"
#include "common/Clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace morvane;

namespace {
// ASSERT_TRUE in a void helper only returns from the helper, so a failed open skips the write
// while the calling test carries on.
void writeRaw(const QString& dir, const QString& name, const QByteArray& bytes)
{
    QFile f(QDir(dir).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(SettingsFiles, PatternsFallBackPerFile)
{
    struct Case {
        const char* fileName; // nullptr: no file
        QByteArray content;
        const char* expected;
    };
    // The file name matches in any case ("lsws", "LsWs"). Only the first line counts, so a leading
    // empty line gives the default, and so do an empty file and a pattern that normalizePattern
    // rejects.
    const Case cases[] = {
        {nullptr, "", "0.00"},           {"LSWS", "0.000\r\n", "0.000"}, {"lsws", "0.0\r\n", "0.0"},
        {"LsWs", "0\n", "0"},            {"LSWS", "", "0.00"},          {"LSWS", "0.00000\r\n", "0.00"},
        {"LSWS", "\r\n0.000\r\n", "0.00"},
    };
    for (const Case& c : cases) {
        // A new directory per case keeps files from earlier cases from being found.
        QTemporaryDir dir;
        if (c.fileName)
            writeRaw(dir.path(), QString::fromLatin1(c.fileName), c.content);
        EXPECT_EQ(SettingsFiles::readPattern(dir.path(), QStringLiteral("LSWS")), QString::fromLatin1(c.expected))
            << (c.fileName ? c.fileName : "(none)") << " " << c.content.toStdString();
    }
}

TEST(SettingsFiles, SessionReadsEachFormatOnItsOwn)
{
    QTemporaryDir dir;
    writeRaw(dir.path(), QStringLiteral("lsws"), "0.000\r\n");
    // JEXSW holds an unusable pattern, so money falls back to "0.00" while quantity still uses
    // lsws; one bad file does not affect the other format.
    writeRaw(dir.path(), QStringLiteral("JEXSW"), "garbage\r\n");
    FixedClock clock(QDate(2026, 1, 1), QTime(8, 0));
    Session s(dir.path(), clock);
    s.loadFormatsAndCaptions();
    EXPECT_EQ(s.QtyFormat, QStringLiteral("0.000"));
    EXPECT_EQ(s.MoneyFormat, QStringLiteral("0.00"));
    // Quantity rounds 1.23456 to three decimals (1.235) and money to two (1.23).
    EXPECT_DOUBLE_EQ(s.roundQty(1.23456), 1.235);
    EXPECT_DOUBLE_EQ(s.roundMoney(1.23456), 1.23);
}

TEST(SettingsFiles, CaptionsTakeDefaultsForMissingOrEmptyLines)
{
    const QStringList defaults = SettingsFiles::defaultVoucherCaptions();
    ASSERT_EQ(defaults.size(), 10);
    EXPECT_EQ(defaults[0], QStringLiteral("主    管"));
    EXPECT_EQ(defaults[5], QStringLiteral("领 料 人"));

    QTemporaryDir none;
    EXPECT_EQ(SettingsFiles::readVoucherCaptions(none.path()), defaults);

    QTemporaryDir sixthEmpty;
    // The sixth line is empty, so its default caption fills that slot while the lines around it
    // keep the file's text.
    writeRaw(sixthEmpty.path(), QStringLiteral("xiaopiao"), "A\r\nB\r\nC\r\nD\r\nE\r\n\r\nG\r\nH\r\nI\r\nJ\r\n");
    const QStringList c = SettingsFiles::readVoucherCaptions(sixthEmpty.path());
    EXPECT_EQ(c, (QStringList{"A", "B", "C", "D", "E", QStringLiteral("领 料 人"), "G", "H", "I", "J"}));

    QTemporaryDir shortFile;
    writeRaw(shortFile.path(), QStringLiteral("XIAOPIAO"), QStringLiteral("审批\r\n").toUtf8());
    const QStringList s = SettingsFiles::readVoucherCaptions(shortFile.path());
    EXPECT_EQ(s[0], QStringLiteral("审批"));
    // A one-line file supplies only the first caption; the other nine come from the defaults.
    EXPECT_EQ(s.mid(1), defaults.mid(1));
}

TEST(SettingsFiles, CostingModeFileOfASet)
{
    QTemporaryDir dir;
    EXPECT_EQ(readCostingMode(dir.path()), std::nullopt);
    // Writing stores the method's name followed by CRLF in YZMS. A second write replaces that same
    // file, so the directory ends up with one file.
    ASSERT_TRUE(writeCostingMode(dir.path(), CostingFifo));
    EXPECT_EQ(readCostingMode(dir.path()), CostingFifo);
    QFile f(QDir(dir.path()).filePath(QStringLiteral("YZMS")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("先进先出\r\n"));
    f.close();
    ASSERT_TRUE(writeCostingMode(dir.path(), CostingMovingAverage));
    EXPECT_EQ(readCostingMode(dir.path()), CostingMovingAverage);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(costingModeFromText(QStringLiteral("移动加权")), CostingMovingAverage);
    EXPECT_EQ(costingModeFromText(QStringLiteral("先进先出")), CostingFifo);

    // A file that names neither method is not read as either.
    for (const QByteArray& unreadable : {QByteArray(""), QByteArray("\r\n"), QByteArray("FIFO\r\n"),
                                         QStringLiteral("先进后出\r\n").toUtf8()}) {
        writeRaw(dir.path(), QStringLiteral("YZMS"), unreadable);
        // Empty text, a blank line, an English name or another phrase all give nullopt rather than
        // a default method, so a caller can tell an unreadable file from a chosen mode.
        EXPECT_EQ(readCostingMode(dir.path()), std::nullopt) << unreadable.toStdString();
    }
    // An older installation's file in the Chinese code page: "先进先出" in GBK.
    writeRaw(dir.path(), QStringLiteral("YZMS"), QByteArray("\xCF\xC8\xBD\xF8\xCF\xC8\xB3\xF6\r\n"));
    EXPECT_EQ(readCostingMode(dir.path()), CostingFifo);
}

TEST(SettingsFiles, FilesOfOlderInstallationsInGbkAreReadAsGbk)
{
    // "审批" and "材料员" in GBK, then a line in plain ASCII.
    const QByteArray gbk("\xC9\xF3\xC5\xFA\r\n\xB2\xC4\xC1\xCF\xD4\xB1\r\nC\r\n");
    QTemporaryDir dir;
    writeRaw(dir.path(), QStringLiteral("xiaopiao"), gbk);
    const QStringList captions = SettingsFiles::readVoucherCaptions(dir.path());
    EXPECT_EQ(captions[0], QStringLiteral("审批"));
    EXPECT_EQ(captions[1], QStringLiteral("材料员"));
    EXPECT_EQ(captions[2], QStringLiteral("C"));
    // The file has three lines, so the fourth caption onward are defaults.
    EXPECT_EQ(captions[3], SettingsFiles::defaultVoucherCaptions()[3]);

    // Valid UTF-8 stays UTF-8, even where its bytes would also pass as GBK.
    EXPECT_EQ(SettingsFiles::decodeText(QStringLiteral("审批").toUtf8()), QStringLiteral("审批"));
    // A leading UTF-8 byte order mark is dropped and not kept in the text.
    EXPECT_EQ(SettingsFiles::decodeText(QByteArray("\xEF\xBB\xBF" "0.000")), QStringLiteral("0.000"));
    writeRaw(dir.path(), QStringLiteral("JEXSW"), QByteArray("0.0\r\n"));
    // readPattern decodes the file the same way, and writing JEXSW again replaces the earlier
    // garbage content.
    EXPECT_EQ(SettingsFiles::readPattern(dir.path(), QStringLiteral("JEXSW")), QStringLiteral("0.0"));
}
