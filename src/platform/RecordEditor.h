#pragma once
#include <array>
#include <cstddef>

namespace morvane {

// The states of a register window that shows one record at a time, and which of its controls
// each state enables. No widget: the window applies what it answers, tests ask it directly.
class RecordEditor {
public:
    enum class State { Browse, Shown, NewEntry, Modify };
    enum class Control { Boxes, Add, Modify, Delete, Save };
    enum class Enable : unsigned char { Off, On, Keep }; // Keep: as the previous state left it
    static constexpr int StateCount = 4;
    static constexpr int ControlCount = 5;
    using Row = std::array<Enable, ControlCount>; // in the order of Control
    using Table = std::array<Row, StateCount>;    // in the order of State

    explicit RecordEditor(const Table& table);

    void enter(State state);
    State state() const { return state_; }
    bool enabled(Control control) const { return enabled_[index(control)]; }
    bool entering() const { return state_ == State::NewEntry || state_ == State::Modify; }
    // What a save would do: the entry last started, kept when a record is shown in between and
    // forgotten when the window returns to browsing.
    State lastEntry() const { return lastEntry_; }

private:
    static constexpr int index(Control c) { return static_cast<int>(c); }

    Table table_;
    State state_ = State::Browse;
    State lastEntry_ = State::Browse;
    std::array<bool, ControlCount> enabled_{};
};

} // namespace morvane
