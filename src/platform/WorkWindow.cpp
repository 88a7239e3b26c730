#include "platform/WorkWindow.h"

#include "common/Database.h"
#include "platform/ColumnFit.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "platform/TwipsLayout.h"

#include <QEvent>
#include <QLayout>
#include <QMdiSubWindow>
#include <QTableView>
#include <QMouseEvent>
#include <algorithm>
#include <climits>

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
        // The controls keep the room their text needs where the twips give less.
        frame->setGeometry(QRect(QPoint(twips(leftTwips), twips(topTwips)),
                                 QSize(twips(widthTwips), twips(heightTwips)).expandedTo(frame->minimumSizeHint())));
        return;
    }
    window->resize(twips(widthTwips), twips(heightTwips));
}

void WorkWindow::showRefusal(const QString& message) { Msg::show(this, message, MsgIcon::Exclamation); }

namespace {
const char* const kFitsText = "morvaneFitsText";

// Keeps the controls of a form that were placed without a size at the size their text asks
// for, whenever the text changes: a caption written after the layout is never a sliver.
class FitsText : public QObject {
public:
    // A caption wider than the gap before the box to its right ends where that box begins,
    // as far as the control to its left leaves room: the box never covers its text.
    static void keepClearOfTheRight(QWidget* caption)
    {
        const QRect at = caption->geometry();
        int right = INT_MAX, left = 0;
        for (QObject* object : caption->parentWidget()->children()) {
            auto* other = qobject_cast<QWidget*>(object);
            if (!other || other == caption || other->isWindow() || other->isHidden())
                continue;
            const QRect o = other->geometry();
            if (o.top() > at.bottom() || o.bottom() < at.top() || o.contains(at))
                continue;
            if (o.left() > at.left())
                right = std::min(right, o.left());
            else if (o.right() < at.left())
                left = std::max(left, o.right() + 1);
        }
        if (right != INT_MAX && at.right() >= right)
            caption->move(std::max(left, right - at.width()), at.top());
    }

    explicit FitsText(QWidget* form) : QObject(form)
    {
        setObjectName(QStringLiteral("qt_fitsText"));
        form->installEventFilter(this);
    }
    static void watch(QWidget* form)
    {
        if (form && !form->findChild<FitsText*>(QStringLiteral("qt_fitsText"), Qt::FindDirectChildrenOnly))
            new FitsText(form);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A changed text asks the form to lay out again; a form shown lays out first.
        if (watched == parent() && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)) {
            for (QObject* child : watched->children()) {
                auto* control = qobject_cast<QWidget*>(child);
                if (!control || !control->property(kFitsText).toBool())
                    continue;
                if (control->size() != control->sizeHint())
                    control->adjustSize();
                keepClearOfTheRight(control);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void placeTwips(QWidget* control, int left, int top, int width, int height)
{
    if (width > 0) {
        control->setGeometry(twips(left), twips(top), twips(width), twips(height));
        return;
    }
    control->adjustSize();
    control->move(twips(left), twips(top));
    control->setProperty(kFitsText, true);
    FitsText::watch(control->parentWidget());
}

void fitFrameToContent(QWidget* window)
{
    QLayout* layout = window->layout();
    if (layout)
        layout->activate();
    QSize want = window->size().expandedTo(window->minimumSizeHint());
    if (layout && layout->hasHeightForWidth())
        want.setHeight(std::max(want.height(), layout->totalHeightForWidth(want.width())));
    QWidget* frame = workFrame(window);
    if (frame == window) {
        window->resize(want);
        return;
    }
    const QSize outer = want + (frame->size() - window->size());
    frame->setMinimumSize(0, 0);
    frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    frame->resize(outer.expandedTo(frame->size()));
    frame->setFixedSize(frame->size());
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
        fills_ << ColumnFit::of(view);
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
    QWidget* frame = workFrame(this);
    // Opened while another window is maximized, the frame may be maximized already: it is
    // placed at its own size first, so that its columns and its restored size are its own.
    auto* sub = qobject_cast<QMdiSubWindow*>(frame);
    const bool maximized = sub && sub->isMaximized();
    if (maximized)
        sub->showNormal();
    if (place_)
        place_();
    // The grids' columns keep their widths at the size the window opened at.
    for (ColumnFit* fill : fills_)
        fill->setFirstWidth(fill->grid()->width());
    ColumnFit::fitGridsIn(this);
    // A window without a grid has nothing to give more room to: its frame keeps its size, or
    // what its content needs where its twips gave it less.
    if (growing_.isEmpty() && frame != this)
        fitFrameToContent(this);
    else if (maximized)
        sub->showMaximized();
}

PictureLabel::PictureLabel(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

void PictureLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

} // namespace morvane
