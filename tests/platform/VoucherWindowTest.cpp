/*
 * Exercises the VoucherWindow base through a minimal Window subclass that builds only the label,
 * header frame, four buttons and line grid the base drives. Window re-exports protected members
 * with using declarations so the tests can call them directly. Its setLinesEditable override
 * records what the base asks for in Lines::editing. The tests cover steps setting mode, caption
 * and buttons, confirmed line deletion, the month-end gate, saving by mode and how answers are
 * reported, signature captions and widgets, scroll hooks, and index-run commands.
 */
#include "platform/CellEditor.h"
#include "platform/GridAdapter.h"
#include "platform/GridController.h"
#include "platform/VoucherWindow.h"
#include "support/Scripted.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace morvane;
using morvane::test::ScriptedMessages;

namespace {

using C = VoucherControl;
using S = VoucherStep;
using Answer = Outcome<NoDetail>;

// Two columns: a code that makes a line count, and a typed remark.
class Lines : public GridController {
public:
    Lines() : GridController({GridColumnRule::text(), GridColumnRule::text()}, QStringLiteral("0.00"), QStringLiteral("0.000"))
    {
        // Column 0 is the key column, so a line counts only when its code is filled.
        setKeyColumns({0});
    }
    // Leaves exactly one empty row; setLines is given this as the way to start a new voucher's
    // lines.
    void startNew()
    {
        clearRows();
        appendEmptyRow();
    }
    // The last value the window passed to setLinesEditable; false until a step makes the lines
    // editable.
    bool editing = false;
};

// A voucher window of nothing but the pieces the base works on.
class Window : public VoucherWindow {
public:
    explicit Window(VoucherSteps steps = VoucherSteps::usual())
        : VoucherWindow(QStringLiteral("Frm"), QStringLiteral("凭单"), {}, std::move(steps))
    {
        label = make<QLabel>(QStringLiteral("Label5"), QStringLiteral("凭证浏览"));
        header = make<QFrame>(QStringLiteral("Frame3"));
        for (int i = 0; i < 4; ++i)
            buttons[i] = make<QPushButton>(QStringLiteral("Command1_%1").arg(i));
        table = make<QTableWidget>(QStringLiteral("MFG"), 0, 2);
        editor = new CellEditor(table);
        adapter = new GridAdapter(lines, table, editor);
        setModeLabel(label);
        // buttons[0] is add, buttons[1] save, buttons[2] modify and buttons[3] delete; enabled()
        // reads them in a different order.
        setControls({.header = header, .add = buttons[0], .save = buttons[1], .modify = buttons[2], .remove = buttons[3]});
        setLines(lines, *adapter, table, [this] { lines.startNew(); });
    }

    // What a step left: save, modify, delete, header, add.
    std::array<bool, 5> enabled() const
    {
        // Returned in the order save, modify, delete, header, add, matching Case::enabled.
        return {buttons[1]->isEnabled(), buttons[2]->isEnabled(), buttons[3]->isEnabled(), header->isEnabled(),
                buttons[0]->isEnabled()};
    }
    void fill(QStringList codes)
    {
        // Replaces every row and then pushes the lines to the table, so the table's row count
        // follows the model.
        lines.clearRows();
        for (const QString& c : codes)
            lines.addRow({c, QString()});
        adapter->showRows();
    }
    QStringList codes() const
    {
        // Reads codes from the Lines model rather than the table, so it shows what a deletion did
        // to the data itself.
        QStringList out;
        for (int r = 0; r < lines.rowCount(); ++r)
            out << lines.cell(r, 0);
        return out;
    }

    using VoucherWindow::allowChanges;
    using VoucherWindow::deleteCurrentLine;
    using VoucherWindow::LineDeletion;
    using VoucherWindow::monthEndGatePassed;
    using VoucherWindow::saveByMode;
    using VoucherWindow::setMonthEndGate;
    using VoucherWindow::showPostedState;
    using VoucherWindow::makeSignatures;
    using VoucherWindow::runCommand;
    using VoucherWindow::setCommands;
    using VoucherWindow::step;
    using VoucherWindow::whenLinesScroll;

    Lines lines;
    QLabel* label;
    QFrame* header;
    QPushButton* buttons[4];
    QTableWidget* table;
    CellEditor* editor;
    GridAdapter* adapter;

protected:
    // The base calls this to switch line editing; the flag lets a test observe the call without a
    // real grid.
    void setLinesEditable(bool editable) override { lines.editing = editable; }
};

} // namespace

// Each case sets every control on and the caption to "before", so a control a step leaves alone
// shows as on. For example, Reset leaves add on and the caption unchanged, and List changes no
// button.
TEST(VoucherWindow, TheUsualStepsSetTheModeTheCaptionAndTheButtons)
{
    Window w;
    struct Case {
        S step;
        VoucherMode mode;
        QString caption;
        std::array<bool, 5> enabled; // save, modify, delete, header, add
    };
    // Each step taken from a window where every control is on, so that a control a step keeps
    // shows as on.
    const Case cases[] = {
        {S::Reset, VoucherMode::Browse, QStringLiteral("before"), {false, false, false, false, true}},
        {S::Start, VoucherMode::New, QStringLiteral("凭证新增"), {true, false, true, true, true}},
        {S::Modify, VoucherMode::Modify, QStringLiteral("凭证修改"), {true, false, false, true, true}},
        {S::Show, VoucherMode::Browse, QStringLiteral("凭证浏览"), {false, true, true, true, true}},
        {S::List, VoucherMode::Browse, QStringLiteral("凭证浏览"), {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.step));
        for (QWidget* control : std::initializer_list<QWidget*>{w.buttons[0], w.buttons[1], w.buttons[2], w.buttons[3], w.header})
            control->setEnabled(true);
        w.label->setText(QStringLiteral("before"));
        // Starting with Start makes the lines editable, so a Browse step must actively turn
        // editing off to pass the check at the end.
        w.step(S::Start); // the lines take typing
        w.label->setText(QStringLiteral("before"));
        for (QWidget* control : std::initializer_list<QWidget*>{w.buttons[0], w.buttons[1], w.buttons[2], w.buttons[3], w.header})
            control->setEnabled(true);

        w.step(c.step);
        EXPECT_EQ(w.mode(), c.mode);
        EXPECT_EQ(w.label->text(), c.caption);
        EXPECT_EQ(w.enabled(), c.enabled);
        // Line editability follows the mode: off in Browse, on in New and Modify.
        EXPECT_EQ(w.lines.editing, c.mode != VoucherMode::Browse);
    }
}

// With its mode removed, List leaves New and editable lines in place but still writes its own
// caption; a caption passed to step() replaces the step's own.
TEST(VoucherWindow, AStepWithoutAModeKeepsTheModeAndTheLinesAndAGivenCaptionWins)
{
    VoucherSteps steps = VoucherSteps::usual();
    steps[S::List].mode.reset();
    Window w(steps);
    w.step(S::Start);
    w.step(S::List);
    EXPECT_EQ(w.mode(), VoucherMode::New);
    EXPECT_TRUE(w.lines.editing);
    EXPECT_EQ(w.label->text(), QStringLiteral("凭证浏览"));

    // A posted voucher is shown under its own caption.
    w.step(S::Show, QStringLiteral("已记帐"));
    EXPECT_EQ(w.mode(), VoucherMode::Browse);
    EXPECT_FALSE(w.lines.editing);
    EXPECT_EQ(w.label->text(), QStringLiteral("已记帐"));
}

// allowChanges switches the modify and delete buttons together. showPostedState checks the toggle
// and disables it for a posted voucher, and reverses both for an unposted one, setting the text
// either way.
TEST(VoucherWindow, ChangesFollowTheVoucherShownAndThePostedToggleSaysItsState)
{
    Window w;
    w.step(S::Reset);
    w.allowChanges(true);
    EXPECT_TRUE(w.buttons[2]->isEnabled());
    EXPECT_TRUE(w.buttons[3]->isEnabled());
    w.allowChanges(false);
    EXPECT_FALSE(w.buttons[2]->isEnabled());
    EXPECT_FALSE(w.buttons[3]->isEnabled());

    QPushButton toggle;
    toggle.setCheckable(true);
    Window::showPostedState(&toggle, true);
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_FALSE(toggle.isEnabled());
    EXPECT_EQ(toggle.text(), QStringLiteral("已记账"));
    Window::showPostedState(&toggle, false);
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_TRUE(toggle.isEnabled());
    EXPECT_EQ(toggle.text(), QStringLiteral("未记账"));
}

// With no current cell nothing is asked. Otherwise a Yes/No question names the row counted from 1,
// so row 1 is asked as 2. No keeps every line, and Yes removes it from both model and table.
TEST(VoucherWindow, DeletingALineAsksFirstAndKeepsOneLineToTypeInto)
{
    ScriptedMessages messages;
    Window w;
    w.fill({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});

    // No line current: nothing is asked.
    w.table->setCurrentCell(-1, -1);
    EXPECT_EQ(w.deleteCurrentLine(), Window::LineDeletion::NoLine);
    EXPECT_TRUE(messages.shown().empty());

    w.table->setCurrentCell(1, 1);
    messages.answerNext(MsgAnswer::No);
    EXPECT_EQ(w.deleteCurrentLine(), Window::LineDeletion::Kept);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("你确实要删除第 2 记录吗？"));
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("删除窗口"));
    EXPECT_EQ(messages.shown()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(w.codes(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));

    w.table->setCurrentCell(1, 1);
    messages.answerNext(MsgAnswer::Yes);
    EXPECT_EQ(w.deleteCurrentLine(), Window::LineDeletion::Deleted);
    EXPECT_EQ(w.codes(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(w.table->rowCount(), 2);

    // The last line is emptied, not removed.
    w.fill({QStringLiteral("A")});
    // Deleting the only line empties its cells instead of removing it, so one line is left to type
    // into.
    w.table->setCurrentCell(0, 1);
    messages.answerNext(MsgAnswer::Yes);
    EXPECT_EQ(w.deleteCurrentLine(), Window::LineDeletion::Deleted);
    EXPECT_EQ(w.codes(), QStringList{QString()});
    EXPECT_EQ(w.table->rowCount(), 1);
}

// With no gate set the check passes. Once a gate is set, every check calls it again, so asked
// reaches 2. A false answer closes the window, which then is no longer visible.
TEST(VoucherWindow, AShutMonthEndGateClosesTheWindow)
{
    Window w;
    w.show();
    EXPECT_TRUE(w.monthEndGatePassed()); // a window without a gate
    bool open = true;
    int asked = 0;
    w.setMonthEndGate([&] {
        ++asked;
        return open;
    });
    EXPECT_TRUE(w.monthEndGatePassed());
    EXPECT_TRUE(w.isVisible());
    open = false;
    EXPECT_FALSE(w.monthEndGatePassed());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(asked, 2);
}

// In Browse, saveByMode returns false and calls neither function. In New it calls the first
// function and in Modify the second, and it returns true on success without any message.
TEST(VoucherWindow, SavingGoesByTheModeAndTellsWhatTheBooksAnswer)
{
    ScriptedMessages messages;
    Window w;
    QStringList calls;
    auto saveNew = [&] {
        calls << QStringLiteral("new");
        return Answer::success();
    };
    auto saveModified = [&] {
        calls << QStringLiteral("modified");
        return Answer::success();
    };

    w.step(S::Reset);
    EXPECT_FALSE(w.saveByMode(saveNew, saveModified, QStringLiteral("未保存：")));
    w.step(S::Start);
    EXPECT_TRUE(w.saveByMode(saveNew, saveModified, QStringLiteral("未保存：")));
    w.step(S::Modify);
    EXPECT_TRUE(w.saveByMode(saveNew, saveModified, QStringLiteral("未保存：")));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("new"), QStringLiteral("modified")}));
    EXPECT_TRUE(messages.shown().empty());

    // A refusal in its own words with the exclamation; a failure after the prefix.
    auto refuse = [] { return Answer::refused(QStringLiteral("已记账，不能修改")); };
    auto fail = [] { return Answer::failed(QStringLiteral("disk full")); };
    // The window is still in Modify, so the second function's answer is the one reported.
    EXPECT_FALSE(w.saveByMode(saveNew, refuse, QStringLiteral("未保存：")));
    EXPECT_FALSE(w.saveByMode(saveNew, fail, QStringLiteral("未保存：")));
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("已记账，不能修改"));
    EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(messages.shown()[1].text, QStringLiteral("未保存：disk full"));

    // A window with refusals of its own tells them itself; failures still go through told().
    messages.clear();
    QString ownRefusal;
    auto own = [&](const Answer& a) { ownRefusal = a.message; };
    // The optional handler takes refusals in place of the message box, while failures are still
    // shown with the prefix.
    EXPECT_FALSE(w.saveByMode(saveNew, refuse, QStringLiteral("未保存："), own));
    EXPECT_EQ(ownRefusal, QStringLiteral("已记账，不能修改"));
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FALSE(w.saveByMode(saveNew, fail, QStringLiteral("未保存："), own));
    EXPECT_EQ(messages.last(), QStringLiteral("未保存：disk full"));
}

// Receipt takes the even captions and Issue the odd ones, each followed by a full-width colon.
// Item i of Receipt reads captions[2i], and of Issue captions[2i+1]. With four captions, item 2 of
// Receipt needs index 4, which is missing, so the side's default caption is used.
TEST(VoucherWindow, SignaturesTakeTheirSidesItemsOfTheSlipCaptions)
{
    using Side = VoucherWindow::SignatureSide;
    const QStringList six{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                          QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")};
    const QStringList four = six.mid(0, 4);
    struct Case {
        QStringList captions;
        Side side;
        QStringList expected;
    };
    const Case cases[] = {
        {six, Side::Receipt, {QStringLiteral("a："), QStringLiteral("c："), QStringLiteral("e：")}},
        {six, Side::Issue, {QStringLiteral("b："), QStringLiteral("d："), QStringLiteral("f：")}},
        // Items missing from a short caption list take the usual captions of their side.
        {four, Side::Receipt, {QStringLiteral("a："), QStringLiteral("c："), QStringLiteral("验 收 员：")}},
        {four, Side::Issue, {QStringLiteral("b："), QStringLiteral("d："), QStringLiteral("领 料 人：")}},
        {{}, Side::Receipt, {QStringLiteral("主    管："), QStringLiteral("材料会计："), QStringLiteral("验 收 员：")}},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (int i = 0; i < 3; ++i)
            got << VoucherWindow::signatureCaption(c.captions, c.side, i);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(VoucherWindow, ScrollingTheLinesEitherWayRunsTheWindowsAction)
{
    Window w;
    w.table->setFixedSize(120, 80);
    // Forty rows in an 80-pixel-high table and twelve columns give both scroll bars a range, so
    // each setValue really moves its bar.
    w.fill(QStringList(40, QStringLiteral("A")));
    w.table->setColumnCount(12);
    w.show();
    int scrolled = 0;
    w.whenLinesScroll(w.table, [&] { ++scrolled; });
    w.table->verticalScrollBar()->setValue(3);
    EXPECT_EQ(scrolled, 1);
    w.table->horizontalScrollBar()->setValue(2);
    EXPECT_EQ(scrolled, 2);
}

// Commands are listed by index, and a click on a command's button runs its action. A null button
// leaves the command reachable only by index, an empty action makes a click do nothing, and
// indexes outside the list are ignored. The trace gives save, add, then runCommand(2) gives save
// and runCommand(1) gives hidden.
TEST(VoucherWindow, CommandsRunByClickOrByIndexAndAnIndexWithoutOneDoesNothing)
{
    Window w;
    QStringList ran;
    w.setCommands({{w.buttons[0], [&] { ran << QStringLiteral("add"); }},
                   {nullptr, [&] { ran << QStringLiteral("hidden"); }},
                   {w.buttons[1], [&] { ran << QStringLiteral("save"); }},
                   {w.buttons[2], {}}});
    QTest::mouseClick(w.buttons[1], Qt::LeftButton);
    QTest::mouseClick(w.buttons[0], Qt::LeftButton);
    QTest::mouseClick(w.buttons[2], Qt::LeftButton); // no action
    w.runCommand(2);
    w.runCommand(1); // an index with no button still runs
    w.runCommand(4);
    w.runCommand(-1);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("save"), QStringLiteral("add"), QStringLiteral("save"), QStringLiteral("hidden")}));
}

TEST(VoucherWindow, SignaturesAreNamedAsTheirControlsAndWrittenBold)
{
    Window w;
    QLabel* labels[3];
    QLineEdit* boxes[3];
    // Makes three label and line-edit pairs named Label4_i and Text3_i; with true the labels are
    // 9-point bold, and the boxes can be found by name as children of the window.
    w.makeSignatures(labels, boxes, true);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(labels[i]->objectName(), QStringLiteral("Label4_%1").arg(i));
        EXPECT_EQ(boxes[i]->objectName(), QStringLiteral("Text3_%1").arg(i));
        EXPECT_TRUE(labels[i]->font().bold());
        EXPECT_EQ(labels[i]->font().pointSize(), 9);
        EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("Text3_%1").arg(i)), boxes[i]);
    }
}
