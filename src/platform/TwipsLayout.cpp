#include "platform/TwipsLayout.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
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

LastColumnFill::LastColumnFill(QTableView* grid) : QObject(grid), grid_(grid), viewport_(grid->viewport())
{
    grid->viewport()->installEventFilter(this);
    QHeaderView* header = grid->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &LastColumnFill::sectionResized);
    connect(header, &QHeaderView::sectionCountChanged, this, [this](int, int count) {
        if (widened_ >= count)
            widened_ = -1;
        sectionResized(-1, 0, 0);
    });
}

void LastColumnFill::setFirstWidth(int width)
{
    firstWidth_ = width;
    refill();
}

bool LastColumnFill::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == viewport_)
        refill();
    return QObject::eventFilter(watched, event);
}

void LastColumnFill::sectionResized(int column, int oldSize, int newSize)
{
    if (applying_)
        return;
    // The window set the column's width itself: that is its own width from now on. Hidden and
    // shown again, it keeps the width it had.
    if (column >= 0 && column == widened_ && oldSize > 0 && newSize > 0)
        ownWidth_ = newSize;
    if (pending_)
        return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            pending_ = false;
            refill();
        },
        Qt::QueuedConnection);
}

void LastColumnFill::refill()
{
    if (firstWidth_ < 0 || applying_)
        return;
    QHeaderView* header = grid_->horizontalHeader();
    applying_ = true;
    // A hidden column takes the size back for when it is shown again.
    if (widened_ >= 0 && widened_ < header->count())
        header->resizeSection(widened_, ownWidth_);
    widened_ = -1;
    int last = -1;
    for (int visual = header->count() - 1; visual >= 0 && last < 0; --visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column) && header->sectionSize(column) > 0)
            last = column;
    }
    const int gained = grid_->width() - firstWidth_;
    if (gained > 0 && last >= 0) {
        const int extra = std::min(gained, grid_->viewport()->width() - header->length());
        if (extra > 0) {
            widened_ = last;
            ownWidth_ = header->sectionSize(last);
            header->resizeSection(last, ownWidth_ + extra);
        }
    }
    applying_ = false;
}

} // namespace morvane
