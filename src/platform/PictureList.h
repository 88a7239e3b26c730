#pragma once
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QVector>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace morvane {

class PictureListHeader;
class PictureListItem;

// A category bar: a column of category headers; under the header of the category on show its
// pictured items (picture with the caption under it), scrollable when they do not fit; the
// headers of the later categories stack at the bottom. Headers are named "PicList_type_<n>"
// and the items on show "PicList_item_<n>".
class PictureList : public QWidget {
    Q_OBJECT
public:
    explicit PictureList(QWidget* parent = nullptr);
    ~PictureList() override;

    // Appends a category, or inserts it at index (0 first); returns the position it took.
    // The first category added becomes the current one.
    int AddTypeList(const QString& caption, int index = -1);
    // Makes a category current: items added afterwards go into it and it is the one on show.
    // Without refresh the view catches up at the next turn of the event loop.
    void SetNowTypeIndex(int index, bool refresh = false);
    // Adds an item to the current category at index (0 first; -1 or past the end appends), its
    // picture read from picturePath. A picture that cannot be read is replaced by a drawn one.
    // Without sureRefresh the view catches up later, so a batch of items redraws once.
    // False when there is no category to add to.
    bool AddImageList(const QString& caption, const QString& picturePath, bool sureRefresh, int index = -1);

    // Brings the view up to date now.
    void refresh();

    int typeCount() const { return int(types_.size()); }
    int nowTypeIndex() const { return nowType_; }
    int shownTypeIndex() const { return shownType_; } // the category the view shows
    QString typeCaption(int type) const;
    int imageCount(int type) const;
    QString imageCaption(int type, int i) const;
    bool imageHasPicture(int type, int i) const;
    QPixmap imagePixmap(int type, int i) const; // as drawn: the picture or its stand-in

    static QColor defaultBackgroundColor() { return QColor(255, 224, 192); }
    QColor backgroundColor() const { return background_; }
    void setBackgroundColor(const QColor& colour);
    QSize pictureSize() const { return pictureSize_; }
    void setPictureSize(const QSize& size);

signals:
    void TypeListClick(int index);
    void ImageListClick(int index, const QString& caption);

private:
    struct Item {
        QString caption;
        QImage picture; // null when the file could not be read
    };
    struct Type {
        QString caption;
        QVector<Item> items;
    };

    bool validType(int type) const { return type >= 0 && type < typeCount(); }
    bool validItem(int type, int i) const { return validType(type) && i >= 0 && i < types_[type].items.size(); }
    QPixmap pixmapFor(const Item& item) const;
    void headerClicked(int index);
    void itemClicked(int index, const QString& caption);
    void scheduleRefresh();
    void arrangeColumn();
    void rebuildItems();
    void applyColours();

    QVector<Type> types_;
    int nowType_ = -1;
    int shownType_ = -1;
    bool refreshPending_ = false;
    QColor background_ = defaultBackgroundColor();
    QSize pictureSize_{48, 48};

    QVBoxLayout* column_;
    QScrollArea* area_;
    QWidget* itemHost_;
    QVBoxLayout* itemColumn_;
    QVector<PictureListHeader*> headers_;
    QVector<PictureListItem*> items_;
};

} // namespace morvane
