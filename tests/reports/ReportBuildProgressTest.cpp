/*
 * Drives the summary report dialog through the signed-on main window. One build runs and exports
 * first, so the summary temp table holds rows. Then a trigger slows each insert into that table,
 * so the next build runs long enough to show its progress dialog. A timer-driven helper presses
 * that dialog's cancel and notes its label and modality. The test checks that the cancelled build
 * exported nothing, showed only the stop message, and left the table's row count as the first
 * build made it.
 */
#include "common/Progress.h"
#include "reports/Register.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportFixture.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace morvane;
using namespace morvane::test;

namespace {

class ReportBuildProgressTest : public ReportRows<SignedOnMainWindowTest> {
protected:
    // Registers the report entries so the menu can open the summary dialog.
    ReportBuildProgressTest() : ReportRows({registerReports}) {}

    void SetUp() override
    {
        ReportRows::SetUp();
        catalogue();
        // Replaces the export with a recorder of request keys, so a build that reaches export
        // leaves its key in the list.
        shell->setReportExport([this](QWidget*, const ReportRequest& r) { exported << r.key; });
    }
    qint64 summaryRows() { return db().scalar(QStringLiteral("SELECT count(*) FROM JXCHZ_TEMP")).toLongLong(); }

    QStringList exported;
};

// The progress dialog on the screen, once there is one: what it said, and whether it held the
// program while it stood; its cancel is pressed.
struct CancelWhenShown {
    QString label;
    bool modal = false;
    QTimer timer;

    CancelWhenShown()
    {
        timer.setInterval(20);
        // Polls every 20 ms for any visible progress dialog among the top-level widgets. It
        // records the dialog's text and modality before cancelling, because cancel may hide it.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible()) {
                    label = dialog->labelText();
                    modal = dialog->isModal();
                    dialog->cancel();
                }
        });
        timer.start();
    }
};

} // namespace

TEST_F(ReportBuildProgressTest, ALongBuildShowsItsProgressAndItsCancelLeavesTheTableAsItWas)
{
    opening(A, 10, 50, 5);
    opening(B, 4, 40, 10);
    auto* w = openThrough<FrmJxchz>(QStringLiteral("JXCHZ"), QStringLiteral("FrmJxchz"));
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    ASSERT_EQ(exported, QStringList{QStringLiteral("JXCHZ")});
    const qint64 before = summaryRows();
    // A nonzero count is needed so that the final equality shows the old rows were kept, not just
    // an empty table.
    ASSERT_GT(before, 0);

    // Each row of the next build waits on a count of a hundred million pairs.
    db().exec(QStringLiteral("CREATE TEMP TABLE slow_rows (i)"));
    // Ten thousand rows make the self cross join in the trigger a hundred million pairs per
    // inserted summary row.
    db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                             "INSERT INTO slow_rows SELECT i FROM n"));
    db().exec(QStringLiteral("CREATE TEMP TRIGGER slow_row BEFORE INSERT ON JXCHZ_TEMP "
                             "BEGIN SELECT count(*) FROM slow_rows a, slow_rows b; END"));
    exported.clear();
    messages->clear();
    // Built before the click so its timer is already running while the slowed build works.
    CancelWhenShown cancel;
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);

    EXPECT_EQ(cancel.label, QStringLiteral("正在生成报表，请稍等。。。"));
    EXPECT_TRUE(cancel.modal);
    EXPECT_TRUE(exported.isEmpty());
    EXPECT_EQ(messages->texts(), QStringList{stoppedMessage()});
    EXPECT_EQ(summaryRows(), before);
}
