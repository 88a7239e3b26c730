#pragma once
#include <QComboBox>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLineEdit;

namespace morvane {

// A drop-down whose entries are read the first time they are needed: when its list opens, when
// the user starts typing into its line (so typed text still completes from the entries), or when
// code calls ensureLoaded(). A window that offers every voucher number of big books then opens
// without reading them. The text the window puts into the line is never touched by the reading.
// The entries live in a plain list model of the box's own that takes the list read as it is:
// half a million numbers cost no item object each.
class DeferredComboBox : public QComboBox {
    Q_OBJECT
public:
    // An entry with the value it carries (a supplier's name shown, its code kept).
    struct Item {
        QString text;
        QVariant data;
    };
    using Source = std::function<QStringList()>;
    using ItemSource = std::function<std::vector<Item>()>;

    explicit DeferredComboBox(QWidget* parent = nullptr);

    // Empties the list and keeps the source for the first need; nothing is read here. Setting a
    // source again (after a save) only marks the list stale. A source that cannot read tells the
    // user itself and answers no entries. Make the box editable before giving it a source.
    void setSource(Source source);
    void setItemSource(ItemSource source);
    // Reads the entries unless they are read already.
    void ensureLoaded();
    bool isLoaded() const { return !pending_; }

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class EntryModel;
    // What a source answers: the texts, and a value for each or none at all.
    struct Entries {
        QStringList texts;
        std::vector<QVariant> values;
    };
    using EntrySource = std::function<Entries()>;

    void setPending(EntrySource source);
    // Runs change on the list with no signal of the box or its line, and leaves the line's text,
    // cursor and selection as they were.
    void changeItemsKeepingText(const std::function<void()>& change);

    EntryModel* entries_;
    EntrySource pending_;
    QPointer<QLineEdit> watchedLine_;
};

// One read that feeds several boxes: the first box that needs its entries reads for all of them,
// and the others take theirs from the same answer.
template <class T> std::function<const T&()> sharedRead(std::function<T()> read)
{
    auto kept = std::make_shared<std::optional<T>>();
    return [kept, read = std::move(read)]() -> const T& {
        if (!*kept)
            kept->emplace(read());
        return **kept;
    };
}

} // namespace morvane
