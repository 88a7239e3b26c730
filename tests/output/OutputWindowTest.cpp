/*
 * Drives report export through the signed-on main window with the document opener replaced by a
 * recorder. The recorder notes each path it is given and whether the FrmJdt progress window was
 * still showing, and answers with the fixture's opens flag so a test can make the open fail. The
 * tests check that a saved workbook is opened only once the progress window is gone, that the user
 * is told the saved path when nothing opens it, and that an empty report only says so. A last test
 * checks the progress bar on its own.
 */
#include "output/FrmJdt.h"
#include "output/ReportExport.h"
#include "platform/DocumentOpener.h"
#include "support/MainWindowFixture.h"

#include <QDir>
#include <QProgressBar>

using namespace morvane;
using namespace morvane::test;

namespace {

class OutputWindowTest : public SignedOnMainWindowTest {
protected:
    OutputWindowTest() : SignedOnMainWindowTest({registerOutput}) {}

    void SetUp() override
    {
        SignedOnMainWindowTest::SetUp();
        // Each open adds one entry to both lists, so their sizes count the opens.
        DocumentOpener::setOpener([this](const QString& path) {
            // The progress window is gone by the time the workbook opens.
            QWidget* progress = main->windows().find(QStringLiteral("FrmJdt"));
            progressOpen << (progress && progress->isVisible());
            opened << path;
            return opens;
        });
    }
    void TearDown() override
    {
        // Cleared so that no later test calls into this destroyed fixture.
        DocumentOpener::setOpener({});
        SignedOnMainWindowTest::TearDown();
    }

    QStringList opened;
    QList<bool> progressOpen;
    bool opens = true;
};

TEST_F(OutputWindowTest, ExportOpensTheFilledCopyOrSaysWhereItIs)
{
    ASSERT_TRUE(shell->hasReportExport());
    session->DbConnection.exec(QStringLiteral("INSERT INTO LLDW (BH, MC, DZ, LXR, DH) VALUES ('01', '一队', '', '', '')"));
    shell->exportReport(main, ReportRequest(QStringLiteral("LLDW"), 5, 3, 1));
    settle();
    const QString expected = QDir(dataDir()).filePath(QStringLiteral("output/LLDW-20261214-093015.xlsx"));
    EXPECT_EQ(opened, QStringList{expected});
    // One false: the progress window was already hidden when the only open happened.
    EXPECT_EQ(progressOpen, QList<bool>{false});
    EXPECT_TRUE(messages->texts().isEmpty());

    // Nothing takes the file: the user is told where it is.
    opens = false;
    shell->exportReport(main, ReportRequest(QStringLiteral("LLDW"), 5, 3, 1));
    settle();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(messages->last(), QStringLiteral("报表已保存为 ") + QDir::toNativeSeparators(opened.at(1)));
    // The file stays on disk though nothing opened it.
    EXPECT_TRUE(QFile::exists(opened.at(1)));
    EXPECT_EQ(main->windows().find(QStringLiteral("FrmJdt")), nullptr);
}

TEST_F(OutputWindowTest, NothingToExportIsSaidAndNothingOpens)
{
    // This test adds no GYS rows, so the export has nothing to write.
    shell->exportReport(main, ReportRequest(QStringLiteral("GYS"), 6, 2, 1));
    settle();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("没有记录！")});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(main->windows().find(QStringLiteral("FrmJdt")), nullptr);
}

TEST(FrmJdtTest, BarFollowsTheRowsFromEmpty)
{
    FrmJdt window;
    EXPECT_EQ(window.PBar->value(), 0);
    window.setStatus(QStringLiteral("系统正在读取数据……"));
    EXPECT_EQ(window.Label1->text(), QStringLiteral("系统正在读取数据……"));
    window.setMaximum(3);
    window.advance();
    window.advance();
    EXPECT_EQ(window.PBar->value(), 2);
    EXPECT_EQ(window.PBar->maximum(), 3);
    // A new maximum starts the bar again from zero.
    window.setMaximum(10);
    EXPECT_EQ(window.PBar->value(), 0);
}

} // namespace
