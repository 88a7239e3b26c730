#include "search/VoucherList.h"

#include "common/Session.h"
#include "platform/Buttons.h"
#include "shell/Shell.h"

#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

VoucherList::VoucherList(Shell& shell, const QString& name, const QString& caption, const QString& conditionWindow,
                         const std::vector<GridColumn>& columns, int widthTwips, int heightTwips,
                         std::optional<ledger::Kind> voucherKind)
    : WorkWindow(name, caption), shell_(shell), conditionWindow_(conditionWindow), voucherKind_(voucherKind)
{
    MFG = make<FlexGrid>(QStringLiteral("MFG"));
    // The list keeps the order its opener wrote; a header click chooses nothing and sorts nothing.
    MFG->setSortingEnabledByHeader(false);
    MFG->setColumns(columns);
    Command2 = makeButton(this, QStringLiteral("查 询(&F)"), QStringLiteral("Command2"));
    Command1[0] = makeButton(this, QStringLiteral("确 定(&Q)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(this, QStringLiteral("退 出(&X) "), QStringLiteral("Command1_1"));
    // The condition window belongs to a part of the program that may not be there yet.
    Command2->setEnabled(shell_.hasWindow(conditionWindow_));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MFG, 1);
    layout->addLayout(buttonRow({Command2, Command1[0], Command1[1]}));
    growWith(MFG);

    // A double-click anywhere on the grid, the header included, acts on the current row.
    connect(MFG, &FlexGrid::rowActivated, this, [this] { choose(); });
    connect(MFG->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this] { choose(); });
    connect(Command1[0], &QPushButton::clicked, this, [this] { choose(); });
    connect(Command1[1], &QPushButton::clicked, this, &VoucherList::closeWindow);
    connect(Command2, &QPushButton::clicked, this, [this] { openConditions(); });
    placeInTwips(0, 0, widthTwips, heightTwips);
}

void VoucherList::openConditions()
{
    if (closesOnSearch_)
        closeWindow();
    if (QWidget* conditions = shell_.openWindow(conditionWindow_, conditionArgs()))
        conditionsOpened(conditions);
}

void VoucherList::reopened(const WindowArgs& args)
{
    if (args.voucherKind)
        voucherKind_ = args.voucherKind;
}

void VoucherList::clearRows() { MFG->clearRows(); }

void VoucherList::choose()
{
    if (MFG->rowCount() == 0)
        return;
    // Until the user moves, the first voucher is the current one.
    const int row = MFG->currentRow() >= 0 ? MFG->currentRow() : 0;
    // The kind of the window that last opened the list, not the kind column of the row.
    staysOpen_ = false;
    chosen(row, voucherKind_);
    if (!staysOpen_)
        closeWindow();
}

} // namespace morvane
