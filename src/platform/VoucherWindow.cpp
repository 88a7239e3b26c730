/*
 * Runs a voucher entry window through its steps: each step's rule sets the mode, the line grid's
 * editability, the caption and which registered controls are enabled. VoucherSteps::usual supplies
 * the default rule table. Derived windows register their controls with setControls, their line
 * grid with setLines and their buttons with setCommands; controls left unregistered are skipped by
 * turn, and deleteCurrentLine does nothing without a grid and table. Signature captions, the
 * posted toggle and the month-end gate are small helpers used alongside the steps.
 */
#include "platform/VoucherWindow.h"

#include "platform/FormParts.h"
#include "platform/GridAdapter.h"
#include "platform/GridController.h"
#include "platform/MessageBox.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

namespace morvane {

using C = VoucherControl;
using S = VoucherStep;

VoucherSteps VoucherSteps::usual()
{
    VoucherSteps s;
    // Reset and List set no caption, so the caption shown stays unless step is passed one.
    s[S::Reset].mode = VoucherMode::Browse;
    s[S::Reset].off({C::Header, C::Save, C::Modify, C::Delete});
    s[S::Start].mode = VoucherMode::New;
    s[S::Start].caption = QStringLiteral("凭证新增");
    s[S::Start].on({C::Header, C::Save, C::Delete}).off({C::Modify});
    s[S::Modify].mode = VoucherMode::Modify;
    s[S::Modify].caption = QStringLiteral("凭证修改");
    s[S::Modify].on({C::Header, C::Save}).off({C::Modify, C::Delete});
    s[S::Show].mode = VoucherMode::Browse;
    s[S::Show].caption = QStringLiteral("凭证浏览");
    s[S::Show].off({C::Save});
    s[S::List].mode = VoucherMode::Browse;
    s[S::List].caption = QStringLiteral("凭证浏览");
    return s;
}

QString VoucherWindow::signatureCaption(const QStringList& slipCaptions, SignatureSide side, int i)
{
    const QString receipt[3] = {QStringLiteral("主    管"), QStringLiteral("材料会计"), QStringLiteral("验 收 员")};
    const QString issue[3] = {QStringLiteral("主    管"), QStringLiteral("材料会计"), QStringLiteral("领 料 人")};
    const bool receiptSide = side == SignatureSide::Receipt;
    // slipCaptions holds receipt/issue pairs per signature. For example, the issue side's third
    // signature (i = 2) reads item 5; with fewer than six entries, the built-in caption is used.
    const int item = i * 2 + (receiptSide ? 0 : 1);
    const QString caption = item < slipCaptions.size() ? slipCaptions.at(item) : (receiptSide ? receipt : issue)[i];
    return caption + QStringLiteral("：");
}

VoucherWindow::VoucherWindow(const QString& objectName, const QString& caption, const QString& helpKeyword,
                             VoucherSteps steps)
    : WorkWindow(objectName, caption, helpKeyword), steps_(std::move(steps))
{
}

void VoucherWindow::setControls(const Controls& c)
{
    // Slots are indexed by the enum value, which is how step and turn find them.
    controls_[size_t(C::Header)] = c.header;
    controls_[size_t(C::Add)] = c.add;
    controls_[size_t(C::Save)] = c.save;
    controls_[size_t(C::Modify)] = c.modify;
    controls_[size_t(C::Delete)] = c.remove;
}

void VoucherWindow::setLines(GridController& grid, GridAdapter& adapter, QTableWidget* table,
                             std::function<void()> emptyLines)
{
    grid_ = &grid;
    adapter_ = &adapter;
    table_ = table;
    emptyLines_ = std::move(emptyLines);
}

void VoucherWindow::setCommands(std::vector<Command> commands)
{
    commands_ = std::move(commands);
    for (int i = 0; i < int(commands_.size()); ++i)
        if (commands_[size_t(i)].button)
            connect(commands_[size_t(i)].button, &QPushButton::clicked, this, [this, i] { runCommand(i); });
}

void VoucherWindow::runCommand(int index)
{
    // An out-of-range index or a command without an action does nothing.
    if (index >= 0 && index < int(commands_.size()) && commands_[size_t(index)].action)
        commands_[size_t(index)].action();
}

void VoucherWindow::makeSignatures(QLabel* (&labels)[3], QLineEdit* (&boxes)[3], bool selectOnFocus)
{
    QFont signature(QStringLiteral("宋体"));
    signature.setPointSize(9);
    signature.setBold(true);
    for (int i = 0; i < 3; ++i) {
        // Object names carry the index, 0 to 2.
        labels[i] = make<QLabel>(QStringLiteral("Label4_%1").arg(i));
        labels[i]->setFont(signature);
        boxes[i] = make<QLineEdit>(QStringLiteral("Text3_%1").arg(i));
        if (selectOnFocus)
            SelectAllOnFocus::install(boxes[i]);
    }
}

void VoucherWindow::setUpLineTable(QTableWidget* table)
{
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
}

void VoucherWindow::whenLinesScroll(QTableWidget* table, const std::function<void()>& action)
{
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, action);
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, this, action);
}

void VoucherWindow::turn(VoucherControl control, VoucherStepRule::Turn t)
{
    QWidget* w = controls_[size_t(control)];
    // An unregistered control, or a Keep rule, leaves the control as it is.
    if (w && t != VoucherStepRule::Turn::Keep)
        w->setEnabled(t == VoucherStepRule::Turn::On);
}

void VoucherWindow::step(VoucherStep which, const std::optional<QString>& caption)
{
    const VoucherStepRule& rule = steps_[which];
    // A rule without a mode leaves both the mode and the lines' editability unchanged.
    if (rule.mode) {
        mode_ = *rule.mode;
        setLinesEditable(linesEditable(mode_));
    }
    // A caption passed in wins over the rule's; with neither, the caption shown stays.
    if (const std::optional<QString>& shown = caption ? caption : rule.caption)
        showModeCaption(*shown);
    for (int c = 0; c < VoucherStepRule::ControlCount; ++c)
        turn(VoucherControl(c), rule.controls[size_t(c)]);
}

void VoucherWindow::showModeCaption(const QString& caption)
{
    if (modeLabel_)
        modeLabel_->setText(caption);
}

void VoucherWindow::allowChanges(bool allowed)
{
    const auto t = allowed ? VoucherStepRule::Turn::On : VoucherStepRule::Turn::Off;
    turn(C::Modify, t);
    turn(C::Delete, t);
}

void VoucherWindow::showPostedState(QPushButton* toggle, bool posted)
{
    toggle->setChecked(posted);
    toggle->setText(posted ? QStringLiteral("已记账") : QStringLiteral("未记账"));
    // Once posted, the toggle is disabled, so it cannot be unposted from here.
    toggle->setEnabled(!posted);
}

bool VoucherWindow::monthEndGatePassed()
{
    // Without a gate every call passes; when the gate refuses, the window is closed, and the false
    // tells the caller to stop.
    if (!gate_ || gate_())
        return true;
    closeWindow();
    return false;
}

VoucherWindow::LineDeletion VoucherWindow::deleteCurrentLine()
{
    if (!grid_ || !table_)
        return LineDeletion::NoLine;
    const int row = table_->currentRow();
    // No current row, or one past the grid's rows, deletes nothing and asks nothing.
    if (row < 0 || row >= grid_->rowCount())
        return LineDeletion::NoLine;
    // Any answer but Yes keeps the line.
    if (Msg::show(this, deleteLineQuestion(row), MsgIcon::None, MsgButtons::YesNo, deleteLineCaption()) != MsgAnswer::Yes)
        return LineDeletion::Kept;
    // The adapter is closed before the rows change, and showRows redraws them afterwards.
    adapter_->close();
    // A voucher keeps at least its one line to type into.
    if (grid_->rowCount() == 1 && emptyLines_)
        emptyLines_();
    else
        grid_->removeRow(row);
    adapter_->showRows();
    return LineDeletion::Deleted;
}

} // namespace morvane
