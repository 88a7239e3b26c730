/*
 * Tests how SettingsBook loads and saves a company's settings and restores report templates. The
 * settings are the one YHZL row, the backup folder, the quantity and amount patterns, and the
 * voucher captions. Each test calls load() first, then save() with an edited SettingsInput and the
 * company as it was loaded. It then checks the database row and the pattern and caption files that
 * SettingsFiles finds in dataDir(). A refused save must leave both the row and the files
 * untouched.
 */
#include "admin/SettingsBook.h"
#include "common/SettingsFiles.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace morvane;
using namespace morvane::test;

class SettingsBookTest : public AccountSetTest {
protected:
    Database& db() { return session->DbConnection; }
    // Builds an input that matches what is loaded and the patterns and captions the session has in
    // force, so that saving it changes nothing; each test then alters a single field.
    SettingsInput unchanged(const CompanySettings& loaded)
    {
        SettingsInput in;
        in.company = loaded.company;
        in.defaultFolder = loaded.defaultFolder;
        in.folder = loaded.folder;
        in.quantityPattern = session->QtyFormat;
        in.moneyPattern = session->MoneyFormat;
        in.captions = session->VoucherCaptions;
        return in;
    }
    // The tests treat an empty result as meaning the file is absent from the data folder.
    QString file(const QString& name) const { return SettingsFiles::find(dataDir(), name); }
};

TEST_F(SettingsBookTest, CompanyRowInsertedOnceAndReadBack)
{
    // Emptying YHZL makes load() report no row and the default folder, so the first save must
    // insert the row rather than update it.
    db().exec(QStringLiteral("DELETE FROM YHZL"));
    SettingsBook book(*session);
    const auto loaded = book.load();
    ASSERT_TRUE(loaded.done());
    EXPECT_FALSE(loaded.detail.hasRow);
    EXPECT_TRUE(loaded.detail.defaultFolder);

    SettingsInput in = unchanged(loaded.detail);
    in.company = {QStringLiteral("O'Neil & Co"), QStringLiteral("长街1号"), QStringLiteral("张三"), QStringLiteral("123"),
                  QStringLiteral("100000")};
    // The second argument is the company as it was loaded; a first company row offers a restart.
    const auto saved = book.save(in, loaded.detail.company);
    ASSERT_TRUE(saved.done()) << saved.message.toStdString();
    EXPECT_TRUE(saved.detail.restartOffered);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM YHZL")).toLongLong(), 1);
    // With the default folder chosen, DIR stores the path that defaultBackupFolder() reports.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT DIR FROM YHZL")).toString(), book.defaultBackupFolder());

    // A folder of the user's choice comes back as such; a second save updates the one row.
    const QString custom = QDir(dataDir()).filePath(QStringLiteral("mine"));
    QDir().mkpath(custom);
    in.defaultFolder = false;
    in.folder = custom;
    // The company passed as loaded is now the one saved just before, so this save must update the
    // existing row rather than add one.
    ASSERT_TRUE(book.save(in, in.company).done());
    const auto again = book.load();
    EXPECT_EQ(again.detail.company, in.company);
    EXPECT_FALSE(again.detail.defaultFolder);
    EXPECT_EQ(again.detail.folder, custom);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM YHZL")).toLongLong(), 1);
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT DRIVER FROM YHZL")).toString().isEmpty());

    // A filesystem root is no backup folder: nothing stored.
    in.folder = QDir::rootPath();
    // A marker name: if the refused save wrote anything, GSMC would hold this instead of the
    // earlier name.
    in.company[0] = QStringLiteral("不应保存");
    const auto root = book.save(in, again.detail.company);
    EXPECT_TRUE(root.wasRefused());
    EXPECT_EQ(root.message, QStringLiteral("请选择有效的备份目录"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GSMC FROM YHZL")).toString(), QStringLiteral("O'Neil & Co"));
}

TEST_F(SettingsBookTest, OnlyChangedPatternFilesAreRewrittenAndRestartFollows)
{
    SettingsBook book(*session);
    const auto loaded = book.load().detail;

    // Nothing changed: no pattern file, captions rewritten, no restart.
    auto nothing = book.save(unchanged(loaded), loaded.company);
    ASSERT_TRUE(nothing.done());
    EXPECT_EQ(nothing.detail.filesWritten, QStringList{"xiaopiao"});
    EXPECT_FALSE(nothing.detail.restartOffered);

    // Only the amount pattern.
    SettingsInput money = unchanged(loaded);
    // "0.000" differs from the "0.00" in force, so only JEXSW is written and a restart is offered;
    // LSWS stays absent.
    money.moneyPattern = QStringLiteral("0.000");
    auto m = book.save(money, loaded.company);
    EXPECT_EQ(m.detail.filesWritten, (QStringList{"JEXSW", "xiaopiao"}));
    EXPECT_TRUE(m.detail.restartOffered);
    EXPECT_EQ(SettingsFiles::readPattern(dataDir(), QStringLiteral("JEXSW")), QStringLiteral("0.000"));
    EXPECT_TRUE(file(QStringLiteral("LSWS")).isEmpty());
    // The pattern in force is still the old one until the next start.
    EXPECT_EQ(session->MoneyFormat, QStringLiteral("0.00"));

    // A pattern that is not offered is stored as "0.00".
    SettingsInput odd = unchanged(loaded);
    // "#,##0" is not an offered pattern, so it is stored as "0.00", and LSWS is still not written.
    odd.quantityPattern = QStringLiteral("#,##0");
    auto o = book.save(odd, loaded.company);
    EXPECT_FALSE(o.detail.filesWritten.contains(QStringLiteral("lsws")));
    EXPECT_TRUE(file(QStringLiteral("LSWS")).isEmpty());

    // Blanks around a caption are written but offer no restart; a real change does.
    SettingsInput blanks = unchanged(loaded);
    // Blanks around a caption are kept in the file as typed, but the comparison that decides on a
    // restart ignores them.
    blanks.captions[2] = QStringLiteral("  ") + blanks.captions[2] + QStringLiteral(" ");
    auto b = book.save(blanks, loaded.company);
    EXPECT_FALSE(b.detail.restartOffered);
    EXPECT_EQ(SettingsFiles::readLines(file(QStringLiteral("xiaopiao"))).value(2), blanks.captions[2]);
    blanks.captions[2] = QStringLiteral("会计");
    EXPECT_TRUE(book.save(blanks, loaded.company).detail.restartOffered);
}

TEST_F(SettingsBookTest, TemplatesListedAndRestoredByBareKeyOnly)
{
    SettingsBook book(*session);
    const auto listed = book.templates();
    ASSERT_TRUE(listed.done());
    ASSERT_FALSE(listed.detail.empty());
    // The first listed template has the key CLJBXXB.
    EXPECT_EQ(listed.detail.front().key, QStringLiteral("CLJBXXB"));

    QStringList asked;
    // This stub records each key it is asked for and fails only for GYS, so that one template
    // fails inside the restorer.
    auto restorer = [&](const QString& key) {
        asked << key;
        return key != QLatin1String("GYS"); // its pristine copy is missing
    };
    // "a/b" is not a bare key, so the restorer is never asked for it, yet it is still named as
    // failed. Failed names are joined with 、 in the order they were ticked: 供应商、外部.
    const std::vector<ReportTemplate> ticked{{QStringLiteral("材料"), QStringLiteral("CLJBXXB")},
                                             {QStringLiteral("供应商"), QStringLiteral("GYS")},
                                             {QStringLiteral("外部"), QStringLiteral("a/b")}};
    const auto out = book.restoreTemplates(ticked, restorer);
    EXPECT_TRUE(out.wasRefused());
    EXPECT_EQ(out.message, QStringLiteral("以下报表未能还原：供应商、外部"));
    EXPECT_EQ(asked, (QStringList{"CLJBXXB", "GYS"}));
    // When every ticked template is restored, the success message is returned instead.
    EXPECT_EQ(book.restoreTemplates({ticked[0]}, restorer).message, QStringLiteral("你所有选的报表,已成功还原"));
}

TEST_F(SettingsBookTest, ATypedAmountPatternIsKeptOnlyWhenItIsOneOfThePatterns)
{
    SettingsBook book(*session);
    const auto loaded = book.load().detail;
    const QString gsmc = db().scalar(QStringLiteral("SELECT GSMC FROM YHZL")).toString();

    // Refused: nothing of the save is written, neither the row nor any file.
    for (const char* typed : {"0.00000", "#,##0.00", "0.", "00.00", "0,00", "2", "abc", "", "   "}) {
        SettingsInput in = unchanged(loaded);
        // Marker texts in the company name and a caption show whether any part of a refused save
        // reached the row or the files.
        in.company[0] = QStringLiteral("不应保存");
        in.captions[0] = QStringLiteral("不应保存");
        in.moneyPattern = QString::fromUtf8(typed);
        const auto saved = book.save(in, loaded.company);
        EXPECT_TRUE(saved.wasRefused()) << typed;
        EXPECT_EQ(saved.message, SettingsBook::invalidMoneyPatternMessage(in.moneyPattern.trimmed())) << typed;
        EXPECT_TRUE(saved.message.startsWith(QStringLiteral("金额保留位数"))) << typed;
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT GSMC FROM YHZL")).toString(), gsmc) << typed;
        EXPECT_TRUE(file(QStringLiteral("JEXSW")).isEmpty()) << typed;
        EXPECT_TRUE(file(QStringLiteral("xiaopiao")).isEmpty()) << typed;
    }

    // Kept: a pattern typed with blanks around it is written without them.
    SettingsInput in = unchanged(loaded);
    // " 0.0 " trims to an offered pattern, so it is kept and JEXSW holds exactly "0.0".
    in.moneyPattern = QStringLiteral(" 0.0 ");
    const auto saved = book.save(in, loaded.company);
    ASSERT_TRUE(saved.done()) << saved.message.toStdString();
    EXPECT_TRUE(saved.detail.restartOffered);
    EXPECT_EQ(SettingsFiles::readLines(file(QStringLiteral("JEXSW"))), QStringList{QStringLiteral("0.0")});

    // The pattern in force typed again writes no file and offers no restart.
    in.moneyPattern = QStringLiteral("0.00 ");
    const auto same = book.save(in, loaded.company);
    ASSERT_TRUE(same.done());
    EXPECT_FALSE(same.detail.restartOffered);
    EXPECT_FALSE(same.detail.filesWritten.contains(QStringLiteral("JEXSW")));
}
