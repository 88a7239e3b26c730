#pragma once
#include <QLayout>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

namespace morvane {

// Keeps the controls of a form where its twips put them, at the form's first size. When the form
// is enlarged, one control (the grid, or the frame that holds it) takes the extra width and
// height; a control right of it follows the right edge, one below it the bottom edge, and a
// control that covers the whole form (its background) grows with it. So nothing that stood apart
// comes to overlap. The form never shrinks below its first size. A control the window itself
// moves or resizes later keeps what it was given, read as its place at the first size.
class TwipsLayout : public QLayout {
    Q_OBJECT
public:
    // Takes every child control of form where it stands now; firstSize is the form's size at
    // those places (its present size when empty).
    TwipsLayout(QWidget* form, QWidget* growing, QSize firstSize = {});
    ~TwipsLayout() override;

    QWidget* growing() const { return growing_; }
    QSize firstSize() const { return first_; }
    // Where a control stands at the first size; an empty rectangle for one not laid out here.
    QRect firstPlace(const QWidget* control) const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(places_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    void setGeometry(const QRect& rect) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Place {
        QLayoutItem* item;
        QRect first;   // at the form's first size
        QRect applied; // what this layout gave it last; empty before the first time
    };
    QRect placeAt(const Place& place, int extraWidth, int extraHeight) const;

    QPointer<QWidget> growing_;
    QSize first_;
    std::vector<Place> places_;
    bool applying_ = false;
};

} // namespace morvane
