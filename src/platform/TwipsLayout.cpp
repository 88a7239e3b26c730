#include "platform/TwipsLayout.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace morvane {

TwipsLayout::TwipsLayout(QWidget* form, QWidget* growing, QSize firstSize)
    : QLayout(form), growing_(growing), first_(firstSize.isValid() ? firstSize : form->size())
{
    setContentsMargins(0, 0, 0, 0);
    setSizeConstraint(QLayout::SetDefaultConstraint);
    for (QObject* object : form->children()) {
        auto* control = qobject_cast<QWidget*>(object);
        if (!control || control->isWindow())
            continue;
        addChildWidget(control);
        places_.push_back({new QWidgetItem(control), control->geometry(), QRect()});
        control->installEventFilter(this);
    }
}

TwipsLayout::~TwipsLayout()
{
    for (Place& place : places_)
        delete place.item;
}

QRect TwipsLayout::firstPlace(const QWidget* control) const
{
    for (const Place& place : places_)
        if (place.item->widget() == control)
            return place.first;
    return {};
}

void TwipsLayout::addItem(QLayoutItem* item) { places_.push_back({item, item->geometry(), QRect()}); }

QLayoutItem* TwipsLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? places_[size_t(index)].item : nullptr;
}

QLayoutItem* TwipsLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = places_[size_t(index)].item;
    places_.erase(places_.begin() + index);
    return item;
}

QSize TwipsLayout::minimumSize() const
{
    // The form's frame, if it has one, is counted by the form.
    const QMargins frame = parentWidget() ? parentWidget()->contentsMargins() : QMargins();
    return first_.shrunkBy(frame).expandedTo(QSize(0, 0));
}

QRect TwipsLayout::placeAt(const Place& place, int extraWidth, int extraHeight) const
{
    QRect r = place.first;
    const QWidget* control = place.item->widget();
    if ((growing_ && control == growing_) || r.contains(QRect(QPoint(0, 0), first_))) {
        r.setSize(r.size() + QSize(extraWidth, extraHeight));
        return r;
    }
    if (!growing_)
        return r;
    const QRect grows = firstPlace(growing_);
    // A control goes with the edge its middle lies beyond: left to right the order of the
    // controls stays as it was, and so does top to bottom.
    const QPoint middle = r.center();
    if (middle.x() >= grows.x() + grows.width())
        r.translate(extraWidth, 0);
    if (middle.y() >= grows.y() + grows.height())
        r.translate(0, extraHeight);
    return r;
}

void TwipsLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QMargins frame = parentWidget() ? parentWidget()->contentsMargins() : QMargins();
    const QSize now = rect.size().grownBy(frame);
    const int extraWidth = std::max(0, now.width() - first_.width());
    const int extraHeight = std::max(0, now.height() - first_.height());

    // What the window did to a control since is taken as its place at the first size: windows
    // place and size their controls in twips, knowing nothing of the growth.
    for (Place& place : places_) {
        QWidget* control = place.item->widget();
        if (!control || !place.applied.isValid() || control->geometry() == place.applied)
            continue;
        const QRect given = control->geometry();
        if (given.topLeft() != place.applied.topLeft())
            place.first.moveTopLeft(given.topLeft());
        if (given.size() != place.applied.size())
            place.first.setSize(given.size());
    }

    applying_ = true;
    for (Place& place : places_) {
        QWidget* control = place.item->widget();
        if (!control)
            continue;
        const QRect to = placeAt(place, extraWidth, extraHeight);
        if (control->geometry() != to)
            control->setGeometry(to);
        place.applied = control->geometry();
    }
    applying_ = false;
}

bool TwipsLayout::eventFilter(QObject* watched, QEvent* event)
{
    if (!applying_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        for (const Place& place : places_) {
            if (place.item->widget() != watched)
                continue;
            // Moved or resized by the window: lay the form out again around its new place.
            if (place.applied.isValid() && place.item->widget()->geometry() != place.applied)
                update();
            break;
        }
    }
    return QLayout::eventFilter(watched, event);
}

} // namespace morvane
