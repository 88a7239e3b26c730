/*
 * ProgressDialog creates a modal QProgressDialog only when work reports progress, and hands out a
 * Progress callback that returns false once the user has cancelled. These tests check that a quick
 * report right after construction shows nothing. With the last constructor argument set to 0, the
 * first report already shows the dialog. Once cancelled, the callback refuses every later report,
 * and Cancel::NotOffered gives a dialog with no button labelled 取消.
 */
#include "platform/ProgressDialog.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace morvane;

namespace {

QPushButton* cancelButton(QProgressDialog& dialog)
{
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("取消"))
            return b;
    return nullptr;
}

TEST(ProgressDialogTest, ShortWorkShowsNothing)
{
    QWidget window;
    ProgressDialog progress(&window, QStringLiteral("数据正在备份请稍等。。。"));
    const Progress tell = progress.progress();
    // Reports true, meaning go on, yet with the default arguments no dialog is created yet.
    EXPECT_TRUE(tell(1, 2));
    EXPECT_EQ(progress.dialog(), nullptr);
}

TEST(ProgressDialogTest, LongWorkShowsAModalBarWhoseCancelStopsIt)
{
    QWidget window;
    ProgressDialog progress(&window, QStringLiteral("正在合并分块文件，请稍等。。。"), ProgressDialog::Cancel::Offered, 0);
    const Progress tell = progress.progress();
    // Totals beyond an int's range show as well as small ones.
    EXPECT_TRUE(tell(qint64(3) << 32, qint64(4) << 32));
    QProgressDialog* dialog = progress.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->labelText(), QStringLiteral("正在合并分块文件，请稍等。。。"));
    // 3<<32 of 4<<32 must appear as three quarters; the product check holds whatever range the bar
    // was scaled to.
    EXPECT_EQ(dialog->value() * 4, dialog->maximum() * 3);

    // A total not known shows a busy bar.
    QTest::qWait(50);
    // A total of 0 sets maximum 0, which QProgressDialog draws as a busy bar.
    EXPECT_TRUE(tell(0, 0));
    EXPECT_EQ(dialog->maximum(), 0);

    QPushButton* cancel = cancelButton(*dialog);
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTest::qWait(50);
    // After the click, each report returns false, so the worker learns to stop at its next report.
    EXPECT_FALSE(tell(1, 2));
    EXPECT_TRUE(progress.cancelled());
    EXPECT_FALSE(tell(2, 2)); // and stays stopped
}

TEST(ProgressDialogTest, WorkThatCannotStopOffersNoCancel)
{
    ProgressDialog progress(nullptr, QStringLiteral("系统正在读取数据……"), ProgressDialog::Cancel::NotOffered, 0);
    // Without Cancel, report still returns true and shows the dialog, but no button labelled 取消 is
    // present.
    EXPECT_TRUE(progress.report(1, 10));
    ASSERT_NE(progress.dialog(), nullptr);
    EXPECT_EQ(cancelButton(*progress.dialog()), nullptr);
}

} // namespace
