/*
 * Keeps search texts in six slots with the newest first, offering the first five.
 */
#include "registers/SearchHistory.h"

namespace morvane {

void SearchHistory::push(const QString& text)
{
    // Each slot moves down one, so the oldest text in slot 5 is dropped.
    for (int i = SlotCount - 1; i > 0; --i)
        slots_[size_t(i)] = slots_[size_t(i - 1)];
    slots_[0] = text;
}

QStringList SearchHistory::offered() const
{
    QStringList out;
    for (int i = 0; i < OfferedCount; ++i)
        out << slots_[size_t(i)];
    return out;
}

} // namespace morvane
