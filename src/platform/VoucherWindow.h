#pragma once
#include "platform/RecordEditor.h"
#include "platform/WorkWindow.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace morvane {

class GridAdapter;
class GridController;

// What a voucher entry window is doing: showing a voucher or none, entering a new one, or
// changing the one shown.
enum class VoucherMode { Browse = 0, New = 1, Modify = 2 };

// What the user did that moves a voucher window from one mode to another.
enum class VoucherStep {
    Reset,  // the window emptied (opening, 恢复, after a save)
    Start,  // a new voucher begun (增加, or the choice of what it returns)
    Modify, // 修改 of the voucher shown
    Show,   // a stored voucher shown
    List,   // the vouchers listed (查询)
};

// The controls whose enabled state a step decides. Header is the frame of the voucher's
// header boxes; a window without one of them leaves it null.
enum class VoucherControl { Header, Add, Save, Modify, Delete };

// What a step does: the mode it enters (none: the mode stays), the caption it writes into the
// mode label (none: the caption stays), and each control on, off or kept as it stands.
struct VoucherStepRule {
    using Turn = RecordEditor::Enable; // as the register windows' states turn their controls
    static constexpr int ControlCount = 5;

    std::optional<VoucherMode> mode;
    std::optional<QString> caption;
    std::array<Turn, ControlCount> controls = allKept(); // in the order of VoucherControl

    VoucherStepRule& turn(VoucherControl control, Turn t)
    {
        controls[size_t(control)] = t;
        return *this;
    }
    VoucherStepRule& on(std::initializer_list<VoucherControl> list)
    {
        for (VoucherControl c : list)
            turn(c, Turn::On);
        return *this;
    }
    VoucherStepRule& off(std::initializer_list<VoucherControl> list)
    {
        for (VoucherControl c : list)
            turn(c, Turn::Off);
        return *this;
    }
    VoucherStepRule& keep(std::initializer_list<VoucherControl> list)
    {
        for (VoucherControl c : list)
            turn(c, Turn::Keep);
        return *this;
    }

private:
    static constexpr std::array<Turn, ControlCount> allKept()
    {
        std::array<Turn, ControlCount> kept{};
        kept.fill(Turn::Keep);
        return kept;
    }
};

// The rules of the five steps of one window, in the order of VoucherStep.
struct VoucherSteps {
    static constexpr int StepCount = 5;
    std::array<VoucherStepRule, StepCount> rules;

    VoucherStepRule& operator[](VoucherStep step) { return rules[size_t(step)]; }
    const VoucherStepRule& operator[](VoucherStep step) const { return rules[size_t(step)]; }

    // The usual voucher window: emptied it browses with nothing to save, change or delete;
    // a new voucher may be saved and its lines deleted; a voucher being changed may be saved;
    // a voucher shown cannot be saved, whether it may be changed is the window's to say.
    static VoucherSteps usual();
};

// The base of the voucher entry windows (receipts, returns, issues, unit returns, direct
// in-out, rentals and their returns). One mode, set by the steps that each window configures;
// the controls each step turns on or off; the month-end gate before 恢复; deleting the current
// line after the question; saving by the mode with the books' answer told through told().
// Each window builds its own controls and columns and says which of them the steps govern.
class VoucherWindow : public WorkWindow {
    Q_OBJECT
public:
    VoucherMode mode() const { return mode_; }

    // The caption of signature i (0 to 2) under a voucher of the receipt side (receipts and
    // returns to suppliers) or the issue side (issues and returns from units): items 1, 3, 5
    // or 2, 4, 6 of the slip captions, the usual caption where there is none, then "：".
    enum class SignatureSide { Receipt, Issue };
    static QString signatureCaption(const QStringList& slipCaptions, SignatureSide side, int i);

    // A table of voucher lines: no row header, its cells edited only through the floating
    // editor, one cell selected at a time.
    static void setUpLineTable(QTableWidget* table);

    static QString deleteLineQuestion(int row) { return QStringLiteral("你确实要删除第 %1 记录吗？").arg(row + 1); }
    static QString deleteLineCaption() { return QStringLiteral("删除窗口"); }

protected:
    VoucherWindow(const QString& objectName, const QString& caption, const QString& helpKeyword, VoucherSteps steps);

    // The pieces the base works on, given once the window has made them.
    void setModeLabel(QLabel* label) { modeLabel_ = label; }
    struct Controls {
        QWidget* header = nullptr;
        QWidget* add = nullptr;
        QWidget* save = nullptr;
        QWidget* modify = nullptr;
        QWidget* remove = nullptr; // 删除
    };
    void setControls(const Controls& controls);
    // The grid a line is deleted from; emptyLines leaves the one empty line of a new voucher.
    void setLines(GridController& grid, GridAdapter& adapter, QTableWidget* table, std::function<void()> emptyLines);
    // The check that a month-end close exists; the window closes when it does not.
    void setMonthEndGate(std::function<bool()> gateOpen) { gate_ = std::move(gateOpen); }

    // The window's command buttons, each with what it does; a button may be null where the
    // window has none at an index. A click runs the action, as runCommand(index) does.
    struct Command {
        QPushButton* button;
        std::function<void()> action;
    };
    void setCommands(std::vector<Command> commands);
    void runCommand(int index);
    // The three signatures under the lines: the captions Label4_0 to Label4_2 in bold 9-point
    // 宋体 and the boxes Text3_0 to Text3_2, which select their text on focus when asked.
    void makeSignatures(QLabel* (&labels)[3], QLineEdit* (&boxes)[3], bool selectOnFocus);

    // Runs the action whenever the lines scroll either way, so that no floating control stays
    // over a cell that scrolled away.
    void whenLinesScroll(QTableWidget* table, const std::function<void()>& action);

    // Takes a step: its mode (and with it whether the lines take typing), its caption (or the
    // one given, for a step whose caption depends on the voucher) and its controls.
    void step(VoucherStep step, const std::optional<QString>& caption = std::nullopt);
    // Only the mode label, for a command that shows a caption without changing the mode.
    void showModeCaption(const QString& caption);
    // Whether the lines take typing in a mode; by default in every mode but browsing.
    virtual bool linesEditable(VoucherMode mode) const { return mode != VoucherMode::Browse; }
    // The window's grid follows: its editing switched on or off.
    virtual void setLinesEditable(bool editable) = 0;
    // Modify and Delete follow the voucher shown: open when the caller allows a change and the
    // voucher is not posted.
    void allowChanges(bool allowed);
    // The posted state of a shown voucher in its toggle: pressed and "已记账" when posted, else
    // "未记账" and open.
    static void showPostedState(QPushButton* toggle, bool posted);

    // 恢复's gate: true when a month-end close exists; when none does, the gate has said so and
    // the window is closed.
    bool monthEndGatePassed();

    enum class LineDeletion { NoLine, Kept, Deleted };
    // Asks whether the current line goes; on yes it goes, the only line emptied instead.
    LineDeletion deleteCurrentLine();

    // Saves by the mode: saveNew for a new voucher, saveModified for a changed one; browsing
    // saves nothing and answers false. The books' refusal or failure is told (a window with
    // refusals of its own captions gives refused), true when the voucher was saved.
    template <class SaveNew, class SaveModified>
    bool saveByMode(SaveNew&& saveNew, SaveModified&& saveModified, const QString& failurePrefix)
    {
        return saveByMode(std::forward<SaveNew>(saveNew), std::forward<SaveModified>(saveModified), failurePrefix,
                          nullptr);
    }
    template <class SaveNew, class SaveModified, class Refused>
    bool saveByMode(SaveNew&& saveNew, SaveModified&& saveModified, const QString& failurePrefix, Refused&& refused)
    {
        using Answer = decltype(saveNew());
        Answer saved;
        switch (mode_) {
        case VoucherMode::New: saved = saveNew(); break;
        case VoucherMode::Modify: saved = saveModified(); break;
        case VoucherMode::Browse: return false;
        }
        if constexpr (!std::is_same_v<std::decay_t<Refused>, std::nullptr_t>) {
            if (saved.wasRefused()) {
                refused(saved);
                return false;
            }
        }
        return told(saved, failurePrefix);
    }

private:
    void turn(VoucherControl control, VoucherStepRule::Turn t);

    VoucherSteps steps_;
    VoucherMode mode_ = VoucherMode::Browse;
    QPointer<QLabel> modeLabel_;
    std::array<QPointer<QWidget>, VoucherStepRule::ControlCount> controls_{};
    GridController* grid_ = nullptr;
    GridAdapter* adapter_ = nullptr;
    QTableWidget* table_ = nullptr;
    std::function<void()> emptyLines_;
    std::function<bool()> gate_;
    std::vector<Command> commands_;
};

} // namespace morvane
