#include "platform/DeferredComboBox.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QSignalBlocker>

#include <algorithm>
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

// The box's entries: a text each and, where one was given, values under other roles (the code
// a name stands for). The texts are one list, taken from the read without a copy; text answers
// the display and edit roles alike, as a standard item keeps it.
class DeferredComboBox::EntryModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Puts the entries after the last with one notice of rows inserted; values is empty or
    // holds one value for each text, an invalid one for none.
    void append(Entries entries)
    {
        if (entries.texts.isEmpty())
            return;
        const qsizetype first = texts_.size(), count = entries.texts.size();
        beginInsertRows({}, int(first), int(first + count) - 1);
        if (texts_.isEmpty())
            texts_ = std::move(entries.texts);
        else
            texts_ += entries.texts;
        const bool valued = std::any_of(entries.values.begin(), entries.values.end(), [](const QVariant& v) { return v.isValid(); });
        if (valued || !roles_.empty()) {
            roles_.resize(std::size_t(first));
            roles_.resize(std::size_t(first + count));
            for (std::size_t i = 0; valued && i < entries.values.size(); ++i)
                if (entries.values[i].isValid())
                    roles_[std::size_t(first) + i].insert(Qt::UserRole, std::move(entries.values[i]));
        }
        endInsertRows();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(texts_.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!holds(index))
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return texts_.at(index.row());
        return roles_.empty() ? QVariant() : roles_[std::size_t(index.row())].value(role);
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!holds(index))
            return false;
        QList<int> changed{role};
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            texts_[index.row()] = value.toString();
            changed = {Qt::DisplayRole, Qt::EditRole};
        } else {
            roles_.resize(std::size_t(texts_.size()));
            if (value.isValid())
                roles_[std::size_t(index.row())].insert(role, value);
            else
                roles_[std::size_t(index.row())].remove(role);
        }
        emit dataChanged(index, index, changed);
        return true;
    }

    bool insertRows(int row, int count, const QModelIndex& parent = {}) override
    {
        if (parent.isValid() || row < 0 || row > rowCount() || count <= 0)
            return false;
        beginInsertRows({}, row, row + count - 1);
        texts_.insert(row, count, QString());
        if (!roles_.empty())
            roles_.insert(roles_.begin() + row, std::size_t(count), {});
        endInsertRows();
        return true;
    }

    bool removeRows(int row, int count, const QModelIndex& parent = {}) override
    {
        if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
            return false;
        beginRemoveRows({}, row, row + count - 1);
        texts_.remove(row, count);
        if (!roles_.empty())
            roles_.erase(roles_.begin() + row, roles_.begin() + row + count);
        endRemoveRows();
        return true;
    }

private:
    bool holds(const QModelIndex& index) const
    {
        return index.isValid() && index.model() == this && index.row() < rowCount();
    }

    QStringList texts_;
    // Beside the texts, one for each, or empty while no entry has a value.
    std::vector<QMap<int, QVariant>> roles_;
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
    setPending([source = std::move(source)] { return Entries{source(), {}}; });
}

void DeferredComboBox::setItemSource(ItemSource source)
{
    if (!source)
        return setPending({});
    setPending([source = std::move(source)] {
        std::vector<Item> items = source();
        Entries entries;
        entries.texts.reserve(qsizetype(items.size()));
        entries.values.reserve(items.size());
        for (Item& item : items) {
            entries.texts << std::move(item.text);
            entries.values.push_back(std::move(item.data));
        }
        return entries;
    });
}

void DeferredComboBox::setPending(EntrySource source)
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
    EntrySource source = std::move(pending_);
    pending_ = nullptr;
    Entries entries = source();
    if (pending_)
        return; // a newer source came while this one read; it is read when needed
    Q_ASSERT(model() == entries_); // the box is never given another model
    changeItemsKeepingText([&] {
        clear();
        entries_->append(std::move(entries));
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
