#include "platform/WorkWindow.h"

#include "common/Database.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "platform/TwipsLayout.h"

#include <QMdiSubWindow>
#include <QTableView>
#include <QMouseEvent>

namespace morvane {

QWidget* workFrame(QWidget* window)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub;
    return window;
}

void placeAtTopLeft(QWidget* window, const QSize& size)
{
    // The size is the window's outer size, frame and caption included; the controls keep the
    // room their text needs.
    QWidget* frame = workFrame(window);
    frame->resize(size.expandedTo(frame->minimumSizeHint()));
    frame->move(0, 0);
}

void placeWindow(QWidget* window, int leftTwips, int topTwips, int widthTwips, int heightTwips)
{
    if (!window)
        return;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        frame->setGeometry(twips(leftTwips), twips(topTwips), twips(widthTwips), twips(heightTwips));
        return;
    }
    window->resize(twips(widthTwips), twips(heightTwips));
}

void WorkWindow::showRefusal(const QString& message) { Msg::show(this, message, MsgIcon::Exclamation); }

void placeTwips(QWidget* control, int left, int top, int width, int height)
{
    if (width > 0) {
        control->setGeometry(twips(left), twips(top), twips(width), twips(height));
        return;
    }
    control->adjustSize();
    control->move(twips(left), twips(top));
}

void closeWorkWindow(QWidget* window)
{
    if (window)
        workFrame(window)->close();
}

void reportFailure(QWidget* parent, const QString& prefix, const DbError& error)
{
    reportFailure(parent, prefix, error.message());
}

void reportFailure(QWidget* parent, const QString& prefix, const QString& cause)
{
    Msg::show(parent, prefix + cause, MsgIcon::Exclamation);
}

WorkWindow::WorkWindow(const QString& objectName, const QString& caption, const QString& helpKeyword,
                       QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    if (!helpKeyword.isEmpty())
        setHelpKeyword(this, helpKeyword);
}

void WorkWindow::placeInTwips(int left, int top, int width, int height)
{
    place_ = [this, left, top, width, height] { placeWindow(this, left, top, width, height); };
    place_();
}

void WorkWindow::placeAtTopLeftOnShow(const QSize& outerSize)
{
    place_ = [this, outerSize] { placeAtTopLeft(this, outerSize); };
}

void WorkWindow::fitFrameOnShow()
{
    place_ = [this] {
        if (QWidget* frame = workFrame(this); frame != this)
            frame->adjustSize();
    };
}

void WorkWindow::growWith(QWidget* grid, QSize firstSize)
{
    growing_ << grid;
    // Each form from the grid up to the window that places its controls itself keeps them where
    // they are and lets the branch holding the grid take the room; a Qt layout does that already.
    // A window without a first size is laid out by a Qt layout, perhaps made only after this.
    QWidget* branch = grid;
    for (QWidget* form = grid->parentWidget(); form; branch = form, form = form->parentWidget()) {
        if (form == this) {
            if (firstSize.isValid() && !layout())
                new TwipsLayout(this, branch, firstSize);
            break;
        }
        if (!form->layout())
            new TwipsLayout(form, branch);
    }
    if (firstSize.isValid()) {
        resize(firstSize);
        setMinimumSize(firstSize);
    }
    if (auto* view = qobject_cast<QTableView*>(grid))
        fills_ << new LastColumnFill(view);
}

void WorkWindow::growWith(std::initializer_list<QWidget*> grids)
{
    for (QWidget* grid : grids)
        growWith(grid);
}

void WorkWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The frame exists only once the window is in the work area.
    if (placed_)
        return;
    placed_ = true;
    if (place_)
        place_();
    // The grids' columns keep their widths at the size the window opened at.
    for (LastColumnFill* fill : fills_)
        fill->setFirstWidth(fill->grid()->width());
    // A window without a grid has nothing to give more room to: its frame keeps its size.
    if (QWidget* frame = workFrame(this); growing_.isEmpty() && frame != this)
        frame->setFixedSize(frame->size());
}

PictureLabel::PictureLabel(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

void PictureLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

} // namespace morvane
