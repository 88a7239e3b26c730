/*
 * Routes every message box through a replaceable service. The default service builds a QMessageBox
 * from the program's icon and button enums, relabels the buttons in Chinese, widens the box to fit
 * its caption, and maps the clicked button back to an answer. Msg::show hands each message to the
 * current service; setService replaces it, and null restores the default.
 */
#include "platform/MessageBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QStyle>
#include <algorithm>
#include <QPushButton>

namespace morvane {

namespace {
QtMessageService defaultService;
// Never null: setService falls back to the default service.
MessageService* current = &defaultService;
} // namespace

int titleRoom(const QWidget* window, const QString& title)
{
    // The caption bar's buttons (close, and the system menu) take about three of its heights.
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    const int bar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    // Width is the caption text plus four times the larger of the title bar height and the font
    // height plus 8. Example: a 100-pixel caption, a 20-pixel bar and a 14-pixel font give 100 + 4
    // × 22 = 188.
    return metrics.horizontalAdvance(title) + 4 * std::max(bar, metrics.height() + 8);
}

void fitTitle(QMessageBox& box)
{
    // A short message makes a narrow box, and its caption would be cut to "提…": the box is
    // made at least as wide as the caption asks.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    // A layout that is not a grid leaves the box at its own width.
    if (!grid)
        return;
    // A zero-height spacer in a new bottom row spanning every column only sets a minimum width.
    grid->addItem(new QSpacerItem(titleRoom(&box, box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

MsgAnswer QtMessageService::show(QWidget* parent, const ShownMessage& m)
{
    QMessageBox box(parent);
    box.setWindowTitle(m.title);
    box.setText(m.text);
    switch (m.icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (m.buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    // The interface is Chinese throughout, buttons included.
    if (auto* b = box.button(QMessageBox::Ok))
        b->setText(QStringLiteral("确定"));
    if (auto* b = box.button(QMessageBox::Cancel))
        b->setText(QStringLiteral("取消"));
    if (auto* b = box.button(QMessageBox::Yes))
        b->setText(QStringLiteral("是(&Y)"));
    if (auto* b = box.button(QMessageBox::No))
        b->setText(QStringLiteral("否(&N)"));
    fitTitle(box);
    switch (box.exec()) {
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    // Every other result, Ok included, reads as Ok.
    default: return MsgAnswer::Ok;
    }
}

namespace Msg {

QString programTitle() { return QStringLiteral("Morvane"); }

void setService(MessageService* service) { current = service ? service : &defaultService; }

MessageService& service() { return *current; }

MsgAnswer show(QWidget* parent, const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title)
{
    return current->show(parent, ShownMessage{text, title, icon, buttons});
}

} // namespace Msg
} // namespace morvane
