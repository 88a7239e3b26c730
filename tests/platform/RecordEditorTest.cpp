/*
 * Checks how a state table decides which of a record editor's five controls are enabled. Each row
 * of kTable is a state, and each column is one of boxes, add, modify, delete and save. Keep leaves
 * a control as the state before left it. The tests step through enter() and read enabled(),
 * entering() and lastEntry().
 */
#include "platform/RecordEditor.h"

#include <gtest/gtest.h>

using namespace morvane;
using State = RecordEditor::State;
using Control = RecordEditor::Control;

namespace {
constexpr auto Off = RecordEditor::Enable::Off;
constexpr auto On = RecordEditor::Enable::On;
constexpr auto Keep = RecordEditor::Enable::Keep;

// A register whose save button keeps its state while a record is shown.
constexpr RecordEditor::Table kTable{{
    {Off, On, Off, Off, Off}, // Browse
    {Off, Off, On, On, Keep}, // Shown
    {On, On, Off, Off, On},   // NewEntry
    {On, Off, On, Off, On},   // Modify
}};

// The order matches the columns of each kTable row, so a result can be compared directly against a
// row.
std::array<bool, 5> flags(const RecordEditor& e)
{
    return {e.enabled(Control::Boxes), e.enabled(Control::Add), e.enabled(Control::Modify),
            e.enabled(Control::Delete), e.enabled(Control::Save)};
}
} // namespace

TEST(RecordEditor, EachStateEnablesItsControlsAndKeepLeavesThePreviousState)
{
    RecordEditor e(kTable);
    EXPECT_EQ(e.state(), State::Browse);
    EXPECT_EQ(flags(e), (std::array<bool, 5>{false, true, false, false, false}));

    // Shown keeps Save, so it stays off as Browse left it; after NewEntry turned Save on, the
    // later Shown keeps it on.
    e.enter(State::Shown);
    EXPECT_FALSE(e.enabled(Control::Save)); // kept from browsing
    e.enter(State::NewEntry);
    EXPECT_EQ(flags(e), (std::array<bool, 5>{true, true, false, false, true}));
    e.enter(State::Shown); // a record clicked during an entry
    EXPECT_EQ(flags(e), (std::array<bool, 5>{false, false, true, true, true}));
    EXPECT_FALSE(e.entering());
}

// lastEntry() holds the most recent of NewEntry or Modify across Shown, and only entering Browse
// resets it to Browse.
TEST(RecordEditor, TheLastEntryDecidesWhatASaveDoesUntilBrowsingAgain)
{
    RecordEditor e(kTable);
    EXPECT_EQ(e.lastEntry(), State::Browse);
    e.enter(State::Shown);
    e.enter(State::Modify);
    EXPECT_TRUE(e.entering());
    e.enter(State::Shown);
    EXPECT_EQ(e.lastEntry(), State::Modify);
    e.enter(State::NewEntry);
    EXPECT_EQ(e.lastEntry(), State::NewEntry);
    e.enter(State::Browse);
    EXPECT_EQ(e.lastEntry(), State::Browse);
}
