/*
 * Tracks the current state and the last entry state, and lays each entered state's table row over
 * the enabled flags, so Keep cells carry over whatever the previous state set.
 */
#include "platform/RecordEditor.h"

namespace morvane {

RecordEditor::RecordEditor(const Table& table) : table_(table) { enter(State::Browse); }

void RecordEditor::enter(State state)
{
    state_ = state;
    if (state == State::Browse)
        lastEntry_ = State::Browse;
    else if (entering())
        lastEntry_ = state;
    const Row& row = table_[static_cast<int>(state)];
    for (int c = 0; c < ControlCount; ++c)
        if (row[std::size_t(c)] != Enable::Keep)
            enabled_[std::size_t(c)] = row[std::size_t(c)] == Enable::On;
}

} // namespace morvane
