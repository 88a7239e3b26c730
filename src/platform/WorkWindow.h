#pragma once
#include "common/Outcome.h"
#include "platform/WindowArgs.h"

#include <QLabel>
#include <QList>
#include <QSize>
#include <QWidget>
#include <functional>
#include <initializer_list>

namespace morvane {

class DbError;
class ColumnFit;

// The frame a work window lives in: its MDI sub-window, or the window itself when it stands
// alone.
QWidget* workFrame(QWidget* window);
// Puts the window's frame at the top left of the work area at this outer size.
void placeAtTopLeft(QWidget* window, const QSize& size);
// Places a work window inside the main window's client area, in twips; a window shown on its
// own takes the size alone.
void placeWindow(QWidget* window, int leftTwips, int topTwips, int widthTwips, int heightTwips);
// Lays a control out in twips; without a size it takes the size its content asks for.
void placeTwips(QWidget* control, int left, int top, int width = 0, int height = 0);
// A window of one size grows, frame and all, to what its layout needs to show its content
// whole, and keeps that size.
void fitFrameToContent(QWidget* window);
// Closes the window together with its frame.
void closeWorkWindow(QWidget* window);
// Tells the user that something was not done: the prefix says what, the error why.
void reportFailure(QWidget* parent, const QString& prefix, const DbError& error);
void reportFailure(QWidget* parent, const QString& prefix, const QString& cause);

// A child widget with its object name, the name tests and the help find it by.
template <class W, class... Args>
W* makeNamed(QWidget* parent, const QString& name, Args&&... args)
{
    auto* widget = new W(std::forward<Args>(args)..., parent);
    widget->setObjectName(name);
    return widget;
}

// What every work window shares: its name, caption and help keyword, its place in the work
// area taken once when first shown, closing together with its frame, and one way to report a
// failure of the books.
class WorkWindow : public QWidget {
    Q_OBJECT
public:
    WorkWindow(const QString& objectName, const QString& caption, const QString& helpKeyword = {},
               QWidget* parent = nullptr);

    void closeWindow() { closeWorkWindow(this); }
    void report(const QString& prefix, const DbError& error) { reportFailure(this, prefix, error); }
    void report(const QString& prefix, const QString& cause) { reportFailure(this, prefix, cause); }
    // Tells the user what a book answered when it did not do the command: a refusal in its own
    // words with the exclamation icon, a failure after the prefix. True when it was done.
    template <class Detail>
    bool told(const Outcome<Detail>& outcome, const QString& failurePrefix)
    {
        if (outcome.wasRefused())
            showRefusal(outcome.message);
        else if (outcome.hasFailed())
            report(failurePrefix, outcome.message);
        return outcome.done();
    }

    // Called when the window, already open, is shown again from a menu, a link or another
    // window, with the arguments of that opening: a window that serves several kinds takes the
    // one it is now opened for.
    virtual void reopened(const WindowArgs& /*args*/) {}

    template <class W, class... Args>
    W* make(const QString& name, Args&&... args)
    {
        return makeNamed<W>(this, name, std::forward<Args>(args)...);
    }

    // The controls that take the room when the window is enlarged, its grids; none for a window
    // that keeps its size, whose frame has no maximize button.
    const QList<QWidget*>& growingControls() const { return growing_; }

protected:
    // The window opens at its first size and may be enlarged: the grid takes the extra width and
    // height, shared out among its columns. A window that sets its controls at
    // twips places gives its first size: they stay there, and those right of or below the grid
    // follow the edge they sit next to.
    void growWith(QWidget* grid, QSize firstSize = {});
    // A window laid out by Qt layouts with several grids: each takes its share of the room.
    void growWith(std::initializer_list<QWidget*> grids);
    void showRefusal(const QString& message);
    // Where the window goes inside the work area, in twips, applied now and at the first show.
    void placeInTwips(int left, int top, int width, int height);
    // The window's outer size at the top left of the work area, applied at the first show.
    void placeAtTopLeftOnShow(const QSize& outerSize);
    // The frame takes the size the window's layout asks for, at the first show.
    void fitFrameOnShow();
    void showEvent(QShowEvent* event) override;

private:
    std::function<void()> place_;
    bool placed_ = false;
    QList<QWidget*> growing_;
    QList<ColumnFit*> fills_;
};

// A picture that acts on a click, with the hand pointer over it.
class PictureLabel : public QLabel {
    Q_OBJECT
public:
    explicit PictureLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace morvane
