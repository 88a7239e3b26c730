/*
 * Shows a dialog that lists the material libraries in a combo box, previews the chosen library's
 * rows in a read-only grid and, after a yes/no question, hands the combo's current index to
 * LibraryBook::import. Picking an entry runs choose, which reloads the grid and enables the import
 * button, so an import always follows at least one preview.
 */
#include "catalogue/FrmClk.h"

#include "catalogue/LibraryBook.h"
#include "common/Database.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "platform/WorkWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

FrmClk::FrmClk(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("FrmClk"));
    setWindowTitle(QStringLiteral("选择材料库"));

    Label1 = makeNamed<QLabel>(this, QStringLiteral("Label1"), QStringLiteral("选择材料库："));
    Combo1 = makeNamed<QComboBox>(this, QStringLiteral("Combo1"));
    for (const MaterialLibrary& library : materialLibraries())
        Combo1->addItem(library.caption);
    DG = makeNamed<FlexGrid>(this, QStringLiteral("DG"));
    // The price and factor columns sort as numbers, so their cells order by value rather than as
    // text.
    DG->setColumns({
        {QStringLiteral("材料编号"), 1400},
        {QStringLiteral("材料名称"), 2000},
        {QStringLiteral("材料规格"), 1800},
        {QStringLiteral("记账单位"), 1000},
        {QStringLiteral("计划单价"), 1200, Qt::AlignRight | Qt::AlignVCenter, SortKind::Number},
        {QStringLiteral("换算单位"), 1000},
        {QStringLiteral("换算系数"), 1100, Qt::AlignRight | Qt::AlignVCenter, SortKind::Number},
    });
    Command1 = makeButton(this, QStringLiteral("导入材料库(&R)"), QStringLiteral("Command1"));

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Combo1);
    top->addStretch();
    top->addWidget(Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DG, 1);
    resize(twips(10200), twips(6600));

    // activated is emitted only for the user's own pick and not for setCurrentIndex, which is why
    // the constructor calls choose(0) itself.
    connect(Combo1, &QComboBox::activated, this, &FrmClk::choose);
    connect(Command1, &QPushButton::clicked, this, &FrmClk::import);

    // The first library is previewed; the import waits for the user's own choice.
    Combo1->setCurrentIndex(0);
    choose(0);
    Command1->setEnabled(false);
}

void FrmClk::choose(int index)
{
    // The grid is emptied before the read, so a failed read leaves it empty instead of showing the
    // previous library.
    DG->clearRows();
    try {
        // Null prices and factors show as empty cells, and each row's key is its material code. A
        // factor of 2.5 shows as "2.5000".
        for (const LibraryRow& r : LibraryBook(session_).preview(index))
            DG->addRow({r.CLBH, r.CLMC, r.CLGG, r.JZDW, r.JHDJ.isNull() ? QString() : formatTo(r.JHDJ.toDouble(), session_.MoneyFormat),
                        r.HSDW, r.HSXS.isNull() ? QString() : formatTo(r.HSXS.toDouble(), QStringLiteral("0.0000"))},
                       r.CLBH);
    } catch (const DbError& e) {
        reportFailure(this, QStringLiteral("材料库读取失败："), e);
    }
    Command1->setEnabled(true);
}

void FrmClk::import()
{
    // Any answer other than Yes, including closing the box, leaves the catalogue untouched.
    if (Msg::show(this, QStringLiteral("新的材料库将替换现有材料库，你确定进行吗？"), MsgIcon::Exclamation,
                  MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // The result reaches the user only as the outcome's message, which is shown with the same icon
    // whatever it says.
    const CatalogueOutcome outcome = LibraryBook(session_).import(Combo1->currentIndex());
    Msg::show(this, outcome.message, MsgIcon::Exclamation);
}

} // namespace morvane
