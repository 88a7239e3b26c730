#include "platform/CellEditor.h"
#include "platform/GridAdapter.h"
#include "platform/GridController.h"
#include "platform/MessageBox.h"
#include "platform/WorkWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace morvane;

namespace {

void letEventsRun() { QCoreApplication::processEvents(); }

// A label placed without a size while still empty takes the size of the text written into it
// later, before and after its window is shown.
TEST(PlacedLabel, TakesTheSizeOfTheTextWrittenLater)
{
    QWidget window;
    window.resize(400, 200);
    auto* before = new QLabel(&window);
    auto* after = new QLabel(&window);
    placeTwips(before, 150, 150);
    placeTwips(after, 150, 600);
    const int empty = after->width();
    before->setText(QStringLiteral("材料会计："));
    window.show();
    letEventsRun();
    after->setText(QStringLiteral("验 收 员："));
    letEventsRun();
    for (QLabel* label : {before, after}) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
        EXPECT_GT(label->width(), empty);
    }
    EXPECT_EQ(after->pos(), QPoint(10, 40));
}

// An open editor follows its cell when columns before it widen or the grid grows; the pick
// button stays at the cell's right edge.
TEST(CellEditorFollows, ItsCellWhenTheGridChanges)
{
    QTableWidget table(3, 3);
    table.resize(400, 200);
    auto* editor = new CellEditor(&table);
    auto* pick = new QToolButton(table.viewport());
    GridController grid({GridColumnRule::pick(), GridColumnRule::text(), GridColumnRule::text()}, QStringLiteral("0.00"),
                        QStringLiteral("0.000"));
    for (int r = 0; r < 3; ++r)
        grid.appendEmptyRow();
    GridAdapter adapter(grid, &table, editor, pick);
    adapter.showRows();
    table.show();
    letEventsRun();
    const auto cellOf = [&](int row, int column) { return table.visualRect(table.model()->index(row, column)); };

    adapter.enterCell(1, 2);
    ASSERT_TRUE(editor->isVisible());
    table.setColumnWidth(0, 180);
    table.setRowHeight(0, 60);
    EXPECT_EQ(editor->geometry(), cellOf(1, 2));
    table.resize(700, 400);
    letEventsRun();
    EXPECT_EQ(editor->geometry(), cellOf(1, 2));

    adapter.enterCell(2, 0);
    ASSERT_TRUE(pick->isVisible());
    table.setColumnWidth(0, 240);
    const QRect cell = cellOf(2, 0);
    EXPECT_EQ(pick->geometry().right(), cell.right());
    EXPECT_EQ(editor->geometry().right(), cell.right() - cell.height());
}

// A message box is at least as wide as its caption asks, however short its text.
TEST(MessageBoxWidth, FitsItsCaption)
{
    const QString title = QStringLiteral("提示：材料核算系统");
    int width = 0, needs = 0;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                width = box->width();
                needs = titleRoom(box, title);
                box->accept();
            }
        }
    });
    QtMessageService().show(nullptr, ShownMessage{QStringLiteral("好"), title, MsgIcon::Information, MsgButtons::Ok});
    ASSERT_GT(needs, QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title));
    EXPECT_GE(width, needs);
}

} // namespace
