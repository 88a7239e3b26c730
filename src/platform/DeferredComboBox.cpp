#include "platform/DeferredComboBox.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QSignalBlocker>

#include <utility>

namespace morvane {

namespace {

// Keys that only move on or leave the box read nothing; every other key edits the line or
// walks the list, and both want the entries there first.
bool wantsEntries(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return false;
    default:
        return true;
    }
}

bool wantsEntries(const QInputMethodEvent* event)
{
    return !event->commitString().isEmpty() || !event->preeditString().isEmpty();
}

} // namespace

// The box's entries: a text each and, where one was given, a value under other roles (the code
// a name stands for). Text under the display and edit roles alike, as a standard item keeps it.
class DeferredComboBox::EntryModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Puts the entries after the last with one notice of rows inserted.
    void append(std::vector<Item> items)
    {
        if (items.empty())
            return;
        const int first = int(entries_.size());
        beginInsertRows({}, first, first + int(items.size()) - 1);
        entries_.reserve(entries_.size() + items.size());
        for (Item& item : items) {
            Entry entry{std::move(item.text), {}};
            if (item.data.isValid())
                entry.roles.insert(Qt::UserRole, std::move(item.data));
            entries_.push_back(std::move(entry));
        }
        endInsertRows();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(entries_.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!holds(index))
            return {};
        const Entry& entry = entries_[std::size_t(index.row())];
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return entry.text;
        return entry.roles.value(role);
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!holds(index))
            return false;
        Entry& entry = entries_[std::size_t(index.row())];
        QList<int> roles{role};
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            entry.text = value.toString();
            roles = {Qt::DisplayRole, Qt::EditRole};
        } else if (value.isValid()) {
            entry.roles.insert(role, value);
        } else {
            entry.roles.remove(role);
        }
        emit dataChanged(index, index, roles);
        return true;
    }

    bool insertRows(int row, int count, const QModelIndex& parent = {}) override
    {
        if (parent.isValid() || row < 0 || row > rowCount() || count <= 0)
            return false;
        beginInsertRows({}, row, row + count - 1);
        entries_.insert(entries_.begin() + row, std::size_t(count), Entry{});
        endInsertRows();
        return true;
    }

    bool removeRows(int row, int count, const QModelIndex& parent = {}) override
    {
        if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
            return false;
        beginRemoveRows({}, row, row + count - 1);
        entries_.erase(entries_.begin() + row, entries_.begin() + row + count);
        endRemoveRows();
        return true;
    }

private:
    struct Entry {
        QString text;
        QMap<int, QVariant> roles;
    };

    bool holds(const QModelIndex& index) const
    {
        return index.isValid() && index.model() == this && index.row() < rowCount();
    }

    std::vector<Entry> entries_;
};

DeferredComboBox::DeferredComboBox(QWidget* parent) : QComboBox(parent), entries_(new EntryModel(this))
{
    setModel(entries_);
    // Tens of thousands of one-line entries: the list lays them out by one row's height instead
    // of asking every entry for its size when it opens.
    if (auto* list = qobject_cast<QListView*>(view()))
        list->setUniformItemSizes(true);
}

void DeferredComboBox::setSource(Source source)
{
    if (!source)
        return setPending({});
    setPending([source = std::move(source)] {
        const QStringList texts = source();
        std::vector<Item> items;
        items.reserve(std::size_t(texts.size()));
        for (const QString& text : texts)
            items.push_back({text, {}});
        return items;
    });
}

void DeferredComboBox::setItemSource(ItemSource source) { setPending(std::move(source)); }

void DeferredComboBox::setPending(ItemSource source)
{
    if (QLineEdit* line = lineEdit(); line && line != watchedLine_) {
        // Text typed straight into the line never passes through the box.
        line->installEventFilter(this);
        watchedLine_ = line;
    }
    changeItemsKeepingText([this] { clear(); });
    pending_ = std::move(source);
}

void DeferredComboBox::ensureLoaded()
{
    if (!pending_)
        return;
    // Taken first: a source that tells of a failure may run an event loop, and a box read once
    // stays read, empty when the read failed, until it is given a source again.
    ItemSource source = std::move(pending_);
    pending_ = nullptr;
    std::vector<Item> items = source();
    if (pending_)
        return; // a newer source came while this one read; it is read when needed
    Q_ASSERT(model() == entries_); // the box is never given another model
    changeItemsKeepingText([&] {
        clear();
        entries_->append(std::move(items));
    });
}

void DeferredComboBox::changeItemsKeepingText(const std::function<void()>& change)
{
    QLineEdit* line = lineEdit();
    const QString text = line ? line->text() : QString();
    const int cursor = line ? line->cursorPosition() : 0;
    const int selectionStart = line ? line->selectionStart() : -1;
    const int selectionLength = line ? line->selectionLength() : 0;
    const bool modified = line && line->isModified();
    {
        const QSignalBlocker quietBox(this);
        const QSignalBlocker quietLine(line);
        change();
        // An empty box takes its first entry as current when filled; the box shows what it
        // showed before, with no entry chosen.
        setCurrentIndex(-1);
        if (line) {
            line->setText(text);
            if (selectionLength > 0) // the cursor back at the end of the selection it stood at
                line->setSelection(cursor == selectionStart ? selectionStart + selectionLength : selectionStart,
                                   cursor == selectionStart ? -selectionLength : selectionLength);
            else
                line->setCursorPosition(cursor);
            line->setModified(modified);
        }
    }
    update();
}

void DeferredComboBox::showPopup()
{
    ensureLoaded();
    QComboBox::showPopup();
}

void DeferredComboBox::keyPressEvent(QKeyEvent* event)
{
    if (wantsEntries(event))
        ensureLoaded();
    QComboBox::keyPressEvent(event);
}

void DeferredComboBox::inputMethodEvent(QInputMethodEvent* event)
{
    if (wantsEntries(event))
        ensureLoaded();
    QComboBox::inputMethodEvent(event);
}

void DeferredComboBox::wheelEvent(QWheelEvent* event)
{
    ensureLoaded();
    QComboBox::wheelEvent(event);
}

bool DeferredComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedLine_ && pending_) {
        if (event->type() == QEvent::KeyPress && wantsEntries(static_cast<QKeyEvent*>(event)))
            ensureLoaded();
        else if (event->type() == QEvent::InputMethod && wantsEntries(static_cast<QInputMethodEvent*>(event)))
            ensureLoaded();
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace morvane
