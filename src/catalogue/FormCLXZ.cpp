/*
 * Builds the material query condition window: a period from two date boxes that start at the
 * session's today, a voucher frame with kind, unit and supplier lists and a material name, and a
 * reversal frame with two check boxes. Apply opens the result window FormCLCXJG through the main
 * window's registry, and the "…" button opens the stocked-material picker FormCLXZCT when the
 * shell has that window. Whether the picker button is enabled is decided when the window is built
 * and again on every show, because the shell's set of windows can change in between.
 */
#include "catalogue/FormCLXZ.h"

#include "common/Clock.h"
#include "common/Session.h"
#include "platform/FormParts.h"
#include "platform/Buttons.h"
#include "platform/Twips.h"
#include "platform/WindowRegistry.h"
#include "platform/WorkWindow.h"
#include "shell/MDIFrmMain.h"
#include "shell/Shell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace morvane {

namespace {
// The window name of the stocked-material picker, used both to ask the shell whether it exists and
// to open it.
const QString kStockPicker = QStringLiteral("FormCLXZCT");
// The window name of the query results, opened by Apply.
const QString kResults = QStringLiteral("FormCLCXJG");

} // namespace

QStringList FormCLXZ::voucherKinds()
{
    // Eight voucher kinds, shown in this order in Combo1; the first is the one selected when the
    // window opens.
    return {QStringLiteral("初始化数据"),       QStringLiteral("入库单据"),     QStringLiteral("入库退货单据"),
            QStringLiteral("领料出库单据"),     QStringLiteral("领料出库退货单据"), QStringLiteral("调拨出库单据"),
            QStringLiteral("调拨出库退货单据"), QStringLiteral("库存盘点")};
}

FormCLXZ::FormCLXZ(Shell& shell, QWidget* parent)
    : WorkWindow(QStringLiteral("FormCLXZ"), QStringLiteral("材料查询------选择材料"), {}, parent), shell_(shell)
{
    // Both ends of the period start at the session clock's date, so the default period is the
    // single day of today.
    const QDate today = shell_.session().clock.today();

    DTP1 = makeDateBox(this, QStringLiteral("DTP1"), today);
    DTP2 = makeDateBox(this, QStringLiteral("DTP2"), today);

    Frame2 = make<QGroupBox>(QStringLiteral("Frame2"), QStringLiteral("凭证选择"));
    Combo1 = makeNamed<QComboBox>(Frame2, QStringLiteral("Combo1"));
    Combo1->addItems(voucherKinds());
    Combo2 = makeNamed<QComboBox>(Frame2, QStringLiteral("Combo2"));
    // The unit and supplier lists are created empty; nothing shown here fills them.
    Combo3 = makeNamed<QComboBox>(Frame2, QStringLiteral("Combo3"));
    Text1 = makeNamed<QLineEdit>(Frame2, QStringLiteral("Text1"));
    // Text1 cannot be typed into; the stated rule is that only the picker fills it.
    Text1->setEnabled(false);
    Text2 = makeNamed<QLineEdit>(Frame2, QStringLiteral("Text2"));
    Command2 = makeButton(Frame2, QStringLiteral("…"), QStringLiteral("Command2"));
    Command2->setFixedWidth(28);
    // The two name boxes share one place; the disabled one lies on top.
    auto* nameBoxes = new QStackedLayout;
    nameBoxes->addWidget(Text1);
    nameBoxes->addWidget(Text2);
    // Text1 is made the shown page, so Text2 stays hidden behind it in the stacked layout.
    nameBoxes->setCurrentWidget(Text1);
    auto* material = new QHBoxLayout;
    material->addLayout(nameBoxes, 1);
    material->addWidget(Command2);

    // Four rows of caption and field, with the second column taking the spare width.
    auto* vouchers = new QGridLayout(Frame2);
    vouchers->addWidget(new QLabel(QStringLiteral("凭证类型"), Frame2), 0, 0);
    vouchers->addWidget(Combo1, 0, 1);
    vouchers->addWidget(new QLabel(QStringLiteral("领料单位"), Frame2), 1, 0);
    vouchers->addWidget(Combo2, 1, 1);
    vouchers->addWidget(new QLabel(QStringLiteral("供应单位"), Frame2), 2, 0);
    vouchers->addWidget(Combo3, 2, 1);
    vouchers->addWidget(new QLabel(QStringLiteral("材料名称"), Frame2), 3, 0);
    vouchers->addLayout(material, 3, 1);
    vouchers->setColumnStretch(1, 1);

    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"), QStringLiteral("是否冲帐"));
    Check1 = makeNamed<QCheckBox>(Frame1, QStringLiteral("Check1"), QStringLiteral("已冲帐材料"));
    Check2 = makeNamed<QCheckBox>(Frame1, QStringLiteral("Check2"), QStringLiteral("未冲帐材料"));
    // The two check boxes are independent, so both, one or neither may be ticked.
    auto* reversal = new QHBoxLayout(Frame1);
    reversal->addWidget(Check1);
    reversal->addWidget(Check2);

    Command1 = makeButton(this, QStringLiteral("应用 (&O)"), QStringLiteral("Command1"));
    Command3 = makeButton(this, QStringLiteral("取消 (&C)"), QStringLiteral("Command3"));

    auto* period = new QGridLayout;
    period->addWidget(new QLabel(QStringLiteral("起始时间"), this), 0, 0);
    period->addWidget(DTP1, 0, 1);
    period->addWidget(new QLabel(QStringLiteral("终止时间"), this), 0, 2);
    period->addWidget(DTP2, 0, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(period);
    layout->addWidget(Frame2);
    layout->addWidget(Frame1);
    // Apply and Cancel share one row built by buttonRow.
    layout->addLayout(buttonRow({Command1, Command3}));

    // The stocked-material list belongs to the registers; without it there is nothing to pick.
    Command2->setEnabled(shell_.hasWindow(kStockPicker));
    connect(Command2, &QPushButton::clicked, this, &FormCLXZ::pickMaterial);
    connect(Command1, &QPushButton::clicked, this, &FormCLXZ::apply);
    connect(Command3, &QPushButton::clicked, this, &FormCLXZ::closeWindow);
    // The size is in twips; the window is placed at the top left when it is shown.
    placeAtTopLeftOnShow(QSize(twips(5655), twips(4050)));
}

void FormCLXZ::showEvent(QShowEvent* event)
{
    // The base show runs first so the window's own placement happens before the button state is
    // refreshed.
    WorkWindow::showEvent(event);
    // The picker may have been added or taken away since the window was last shown.
    Command2->setEnabled(shell_.hasWindow(kStockPicker));
}

void FormCLXZ::pickMaterial()
{
    // Checked again here because the picker can be gone even though the button was enabled when
    // the window was last shown.
    if (!shell_.hasWindow(kStockPicker))
        return;
    // Opened by name the list belongs to no caller: its picks go nowhere.
    if (MDIFrmMain* main = shell_.mainWindow())
        main->windows().open(kStockPicker, [this] { return shell_.createWindow(kStockPicker); });
}

void FormCLXZ::apply()
{
    // With no main window nothing opens; the conditions entered here are not passed along by this
    // call.
    if (MDIFrmMain* main = shell_.mainWindow())
        main->windows().open(kResults, [this] { return shell_.createWindow(kResults); });
}

} // namespace morvane
