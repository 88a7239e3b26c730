/*
 * Keeps every category and its items as data in types_, but builds item widgets only for the one
 * category on show; each category has a header widget. Adding categories or items, or changing the
 * current category, updates nowType_ and then either refreshes at once or queues one refresh
 * through scheduleRefresh. refresh copies nowType_ into shownType_, reorders the column so the
 * scroll area sits just under the shown header, and reuses, adds or drops item widgets to match.
 * Header and item clicks come back through headerClicked and itemClicked and leave as the class's
 * signals.
 */
#include "platform/PictureList.h"

#include "platform/Pictures.h"

#include <QAbstractButton>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

namespace morvane {

namespace {
const QColor CaptionInk(84, 52, 30);
} // namespace

// A category header: a flat bar across the list, its caption centred and bold.
class PictureListHeader : public QAbstractButton {
public:
    explicit PictureListHeader(QWidget* parent) : QAbstractButton(parent)
    {
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setBold(true);
        setFont(f);
    }

    // Position in headers_, renumbered by AddTypeList after every insert; the click lambda reads
    // it at click time, so a header reports where it is now, not where it was made.
    int index = -1;
    // Set by arrangeColumn for the header of the shown category only; it paints a darker fill.
    bool current = false;
    // The list's background colour, kept in step by AddTypeList and applyColours; every fill shade
    // is derived from it.
    QColor base;

    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        // Caption width plus 8 pixels on each side and 5 above and below; the Expanding policy
        // lets the layout widen it past this.
        return {fm.horizontalAdvance(text()) + 16, fm.height() + 10};
    }
    // A minimum width of 24 lets a long caption shrink the header; paintEvent then elides the
    // text.
    QSize minimumSizeHint() const override { return {24, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The shown header is darker than the others; pressed is checked before hover, so a
        // pressed header darkens even while the mouse is on it.
        QColor fill = current ? base.darker(126) : base.darker(110);
        if (isDown())
            fill = fill.darker(110);
        else if (underMouse())
            fill = fill.lighter(106);
        const QRect r = rect();
        p.fillRect(r, fill);
        // A lighter top line and a darker bottom line give the bar a raised edge.
        p.setPen(fill.lighter(112));
        p.drawLine(r.topLeft(), r.topRight());
        p.setPen(fill.darker(135));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.setPen(CaptionInk);
        // The caption keeps 6 pixels clear on each side and is elided to the width left.
        const QRect textBox = r.adjusted(6, 0, -6, 0);
        p.drawText(textBox, Qt::AlignCenter,
                   fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
        if (hasFocus()) {
            QStyleOptionFocusRect o;
            o.initFrom(this);
            o.rect = r.adjusted(2, 2, -2, -2);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
        }
    }
};

// An item: its picture with the caption centred under it.
class PictureListItem : public QAbstractButton {
public:
    explicit PictureListItem(QWidget* parent) : QAbstractButton(parent)
    {
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }

    // Position within the shown category, set by present; the click lambda reads it at click time,
    // so a reused widget reports its new position.
    int index = -1;
    QPixmap picture;

    // Reused widgets are refreshed in place; updateGeometry makes the layout ask for the size hint
    // again, because the new picture or caption may differ in size.
    void present(int at, const QString& caption, const QPixmap& pixmap)
    {
        index = at;
        picture = pixmap;
        setText(caption);
        setAccessibleName(caption);
        updateGeometry();
        update();
        show();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        // Example: a 48 by 48 picture and a caption 70 pixels wide give a width of 70 + 12 = 82
        // and a height of 48 + 3 + the font height + 12.
        return {qMax(picture.width(), fm.horizontalAdvance(text())) + 2 * Pad,
                picture.height() + Gap + fm.height() + 2 * Pad};
    }
    // The minimum width keeps the whole picture; a caption that is too long is elided instead.
    QSize minimumSizeHint() const override { return {picture.width() + 2 * Pad, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(2.5, 1.5, -2.5, -1.5);
        // A pressed item gets a stronger tinted card; hover or focus gets a lighter one. Otherwise
        // no card is drawn.
        if (isDown()) {
            p.setPen(QColor(192, 64, 0, 160));
            p.setBrush(QColor(192, 64, 0, 40));
            p.drawRoundedRect(card, 5, 5);
        } else if (underMouse() || hasFocus()) {
            p.setPen(QColor(192, 64, 0, 110));
            p.setBrush(QColor(255, 255, 255, 90));
            p.drawRoundedRect(card, 5, 5);
        }
        // When pressed, the picture and the caption both move one pixel right and down.
        const int shift = isDown() ? 1 : 0;
        p.drawPixmap((width() - picture.width()) / 2 + shift, Pad + shift, picture);
        // The caption box leaves Pad / 2 pixels on each side and starts Gap pixels under the
        // picture.
        const QRect textBox(Pad / 2, Pad + picture.height() + Gap + shift, width() - Pad, fontMetrics().height());
        p.setPen(CaptionInk);
        p.drawText(textBox, Qt::AlignHCenter | Qt::AlignTop,
                   fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
    }

private:
    static constexpr int Pad = 6;
    static constexpr int Gap = 3;
};

// itemHost_ is created without a parent and passed to area_ through setWidget, which takes it
// over.
PictureList::PictureList(QWidget* parent)
    : QWidget(parent), column_(new QVBoxLayout(this)), area_(new QScrollArea(this)), itemHost_(new QWidget),
      itemColumn_(new QVBoxLayout(itemHost_))
{
    column_->setContentsMargins(2, 2, 2, 2);
    column_->setSpacing(1);
    itemColumn_->setContentsMargins(2, 4, 2, 4);
    itemColumn_->setSpacing(4);
    // The stretch stays last, because rebuildItems inserts each new item at position
    // items_.size(), ahead of it; this keeps the items packed at the top.
    itemColumn_->addStretch(1);

    area_->setObjectName(QStringLiteral("PicList_items"));
    area_->setFrameShape(QFrame::NoFrame);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setWidgetResizable(true);
    area_->setWidget(itemHost_);
    // The bar's own colour shows through the scroll area.
    area_->viewport()->setAutoFillBackground(false);
    itemHost_->setAutoFillBackground(false);

    // With no categories yet, arrangeColumn puts only the scroll area in the column.
    applyColours();
    arrangeColumn();
}

PictureList::~PictureList() = default;

int PictureList::AddTypeList(const QString& caption, int index)
{
    // Out-of-range positions append. Example: with 3 categories, index 5 or -1 gives 3, and index
    // 1 gives 1.
    const int at = index < 0 || index > typeCount() ? typeCount() : index;
    types_.insert(at, Type{caption, {}});

    auto* header = new PictureListHeader(this);
    header->setText(caption);
    header->setAccessibleName(caption);
    header->base = background_;
    connect(header, &QAbstractButton::clicked, this, [this, header] { headerClicked(header->index); });
    headers_.insert(at, header);
    // Every header after the inserted one has moved up one place, so all of them are renumbered
    // and renamed.
    for (int i = 0; i < headers_.size(); ++i) {
        headers_[i]->index = i;
        headers_[i]->setObjectName(QStringLiteral("PicList_type_%1").arg(i));
    }

    // The current category and the one on show stay the same categories when one is put before them.
    if (nowType_ < 0)
        nowType_ = 0;
    else if (at <= nowType_)
        ++nowType_;
    // shownType_ stays -1 until the first refresh. Example: with category 1 on show, an insert at
    // 0 makes it 2, so the same header stays open.
    if (shownType_ >= 0 && at <= shownType_)
        ++shownType_;

    arrangeColumn();
    // The first category added makes nowType_ 0 while shownType_ is still -1, so a refresh is
    // queued.
    if (nowType_ != shownType_)
        scheduleRefresh();
    return at;
}

void PictureList::SetNowTypeIndex(int index, bool refreshNow)
{
    // An index out of range is ignored; no state changes and no refresh is queued.
    if (!validType(index))
        return;
    nowType_ = index;
    // Making the shown category current again without refresh queues nothing.
    if (refreshNow)
        refresh();
    else if (nowType_ != shownType_)
        scheduleRefresh();
}

bool PictureList::AddImageList(const QString& caption, const QString& picturePath, bool sureRefresh, int index)
{
    // Fails only before any category has been added.
    if (!validType(nowType_))
        return false;
    // An empty path, or a file that cannot be read, leaves the image null; pixmapFor then draws a
    // placeholder for it.
    QImage picture;
    if (!picturePath.isEmpty()) {
        QImageReader reader(picturePath);
        // Applies the orientation stored in the file, so photos appear upright.
        reader.setAutoTransform(true);
        picture = reader.read();
    }
    // Items go into the current category, which need not be the one on show; the refresh that
    // follows switches the view to it.
    QVector<Item>& items = types_[nowType_].items;
    const int at = index < 0 || index > items.size() ? int(items.size()) : index;
    items.insert(at, Item{caption, picture});
    if (sureRefresh)
        refresh();
    else
        scheduleRefresh();
    return true;
}

void PictureList::refresh()
{
    // Clearing the flag turns an already queued refresh into a no-op.
    refreshPending_ = false;
    if (shownType_ != nowType_)
        area_->verticalScrollBar()->setValue(0); // a category comes into view from its top
    shownType_ = nowType_;
    arrangeColumn();
    // arrangeColumn runs first so that the headers and the scroll area's position match shownType_
    // before its items are rebuilt.
    rebuildItems();
    // Lay out now rather than at the next turn of the event loop: callers asked for the view as it is.
    itemColumn_->activate();
    column_->activate();
}

QString PictureList::typeCaption(int type) const
{
    return validType(type) ? types_[type].caption : QString();
}

int PictureList::imageCount(int type) const
{
    return validType(type) ? int(types_[type].items.size()) : 0;
}

QString PictureList::imageCaption(int type, int i) const
{
    return validItem(type, i) ? types_[type].items[i].caption : QString();
}

bool PictureList::imageHasPicture(int type, int i) const
{
    // False for items drawn as placeholders, although imagePixmap still returns a pixmap for them.
    return validItem(type, i) && !types_[type].items[i].picture.isNull();
}

QPixmap PictureList::imagePixmap(int type, int i) const
{
    return validItem(type, i) ? pixmapFor(types_[type].items[i]) : QPixmap();
}

void PictureList::setBackgroundColor(const QColor& colour)
{
    // An invalid or unchanged colour changes nothing and triggers no repaint.
    if (!colour.isValid() || colour == background_)
        return;
    background_ = colour;
    applyColours();
}

void PictureList::setPictureSize(const QSize& size)
{
    // Each item keeps its full QImage, so rebuildItems rescales from the source; shrinking and
    // then growing the size loses no detail.
    if (size.isEmpty() || size == pictureSize_)
        return;
    pictureSize_ = size;
    rebuildItems();
}

QPixmap PictureList::pixmapFor(const Item& item) const
{
    // The placeholder is a square of the smaller side. Example: a 64 by 48 size gives 48.
    if (item.picture.isNull())
        return Pictures::placeholder(item.caption, qMin(pictureSize_.width(), pictureSize_.height()));
    // Large pictures are brought down to the item size; small ones keep theirs rather than blur.
    if (item.picture.width() <= pictureSize_.width() && item.picture.height() <= pictureSize_.height())
        return QPixmap::fromImage(item.picture);
    // Example: with the item size 48 by 48, a 200 by 100 picture becomes 48 by 24, while a 40 by
    // 30 picture is kept as it is.
    return QPixmap::fromImage(item.picture.scaled(pictureSize_, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PictureList::headerClicked(int index)
{
    // The view refreshes before the signal, so receivers already see the clicked category on show.
    SetNowTypeIndex(index, true);
    emit TypeListClick(index);
}

void PictureList::itemClicked(int index, const QString& caption)
{
    emit ImageListClick(index, caption);
}

void PictureList::scheduleRefresh()
{
    // Any number of calls before the queued one runs collapse into a single refresh.
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QMetaObject::invokeMethod(this, [this] {
        if (refreshPending_)
            refresh();
    }, Qt::QueuedConnection);
}

void PictureList::arrangeColumn()
{
    // Deletes only the layout entries; the header widgets and the scroll area stay children of
    // this widget.
    while (QLayoutItem* entry = column_->takeAt(0))
        delete entry;
    // Example: with 4 headers and category 1 on show, headers 0 and 1 go above the scroll area and
    // 2 and 3 below it. With nothing shown, all headers go above it.
    const int split = shownType_ < 0 ? headers_.size() : shownType_ + 1;
    for (int i = 0; i < split; ++i)
        column_->addWidget(headers_[i]);
    // Stretch 1 gives the scroll area all the spare height.
    column_->addWidget(area_, 1);
    for (int i = split; i < headers_.size(); ++i)
        column_->addWidget(headers_[i]);
    for (PictureListHeader* header : headers_) {
        header->current = header->index == shownType_;
        header->update();
    }
}

void PictureList::rebuildItems()
{
    // imageCount gives 0 for shownType_ -1, so no items are built before the first category is
    // shown.
    const int count = imageCount(shownType_);
    while (items_.size() > count) {
        PictureListItem* gone = items_.takeLast();
        itemColumn_->removeWidget(gone);
        gone->hide();
        // Its own click may still be on the stack, so it goes later; out of the list at once.
        gone->setParent(nullptr);
        gone->deleteLater();
    }
    while (items_.size() < count) {
        auto* item = new PictureListItem(itemHost_);
        connect(item, &QAbstractButton::clicked, this, [this, item] { itemClicked(item->index, item->text()); });
        itemColumn_->insertWidget(int(items_.size()), item);
        items_.append(item);
    }
    // Every widget is presented again, because a reused one may still hold an item from the
    // previously shown category.
    for (int i = 0; i < count; ++i) {
        const Item& data = types_[shownType_].items[i];
        items_[i]->setObjectName(QStringLiteral("PicList_item_%1").arg(i));
        items_[i]->present(i, data.caption, pixmapFor(data));
    }
}

void PictureList::applyColours()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background_);
    pal.setColor(QPalette::Base, background_);
    setPalette(pal);
    // Auto-fill paints the Window colour set above; the headers take the same colour as the base
    // of their shading.
    setAutoFillBackground(true);
    for (PictureListHeader* header : headers_) {
        header->base = background_;
        header->update();
    }
    update();
}

} // namespace morvane
