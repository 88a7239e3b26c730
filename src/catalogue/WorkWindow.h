#pragma once
#include <QLabel>
#include <QSize>

class QWidget;

namespace morvane {

// The frame a work window lives in: its MDI sub-window, or the window itself when it stands
// alone.
QWidget* workFrame(QWidget* window);
// Puts the window's frame at the top left of the work area at this outer size.
void placeAtTopLeft(QWidget* window, const QSize& size);
// Closes the window together with its frame.
void closeWorkWindow(QWidget* window);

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
