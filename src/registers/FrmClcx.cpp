#include "registers/FrmClcx.h"

#include "common/Database.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"
#include "registers/FormParts.h"
#include "registers/PickRoutes.h"
#include "registers/Pickers.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

FrmClcx::FrmClcx(Shell& shell, QWidget* parent) : QWidget(parent), shell_(shell), session_(shell.session())
{
    setObjectName(PickerWindow::Material);
    setWindowTitle(QStringLiteral("材料查询"));

    Label1 = new QLabel(QStringLiteral("查询条件："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Combo1[0] = new QComboBox(this);
    Combo1[0]->setObjectName(QStringLiteral("Combo1_0"));
    Combo1[1] = new QComboBox(this);
    Combo1[1]->setObjectName(QStringLiteral("Combo1_1"));
    Combo1[1]->setEditable(true);
    Combo1[1]->setInsertPolicy(QComboBox::NoInsert);
    Combo1[1]->setMinimumWidth(140);
    Combo1[0]->installEventFilter(this);
    Combo1[1]->installEventFilter(this);
    Combo1[1]->lineEdit()->installEventFilter(this);

    static const char* const captions[3] = {"确 定(&Q)", "退 出(&X)", "查 询(&F)"};
    for (int i = 0; i < 3; ++i) {
        Command1[i] = makeButton(this, QString::fromUtf8(captions[i]), QStringLiteral("Command1_%1").arg(i));
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }

    MFG = new FlexGrid(this);
    MFG->setObjectName(QStringLiteral("MFG"));
    MFG->setSortingEnabledByHeader(false);
    connect(MFG->horizontalHeader(), &QHeaderView::sectionClicked, this, &FrmClcx::MFG_Click);
    connect(MFG, &FlexGrid::rowActivated, this, [this] { MFG_DblClick(); });

    auto* searchLine = new QHBoxLayout;
    searchLine->addWidget(Label1);
    searchLine->addWidget(Combo1[0]);
    searchLine->addWidget(Combo1[1], 1);
    auto* buttons = new QVBoxLayout;
    for (int i : {2, 0, 1})
        buttons->addWidget(Command1[i]);
    buttons->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(MFG, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchLine);
    layout->addLayout(body);

    Form_Load();
}

void FrmClcx::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!placed_) {
        placed_ = true;
        placeWindow(this, 4230, 0, 7560, 4065);
    }
}

bool FrmClcx::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            (watched == Combo1[0] || watched == Combo1[1] || watched == Combo1[1]->lineEdit())) {
            search();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmClcx::Form_Load()
{
    Combo1[0]->clear();
    Combo1[0]->addItems({QStringLiteral("按编号查询"), QStringLiteral("按名称查询")});
    Combo1[0]->setCurrentIndex(0);

    MFG->setColumns({{QString(), 0},
                     {QStringLiteral(" 材料编号"), 1000},
                     {QStringLiteral("  材 料 名 称"), 1300},
                     {QStringLiteral(" 材 料 规 格"), 1200, Qt::AlignCenter},
                     {QStringLiteral("单 位"), 600},
                     {QStringLiteral(" 计划单价"), 1000},
                     {QString(), 0},
                     {QStringLiteral("库存单价"), 1000},
                     {QStringLiteral("库存数量"), 1000}});
    try {
        list(PickListBook(session_.DbConnection).leafMaterials(), true);
    } catch (const DbError& e) {
        Msg::show(this, QStringLiteral("材料无法读取：") + e.message(), MsgIcon::Exclamation);
    }
    offerHistory();
}

void FrmClcx::offerHistory()
{
    Combo1[1]->clear();
    Combo1[1]->addItems(Pickers::of(shell_).materialHistory().offered());
    Combo1[1]->setCurrentIndex(-1);
    Combo1[1]->setEditText(QString());
}

void FrmClcx::list(const std::vector<MaterialListing>& rows, bool opening)
{
    const QString& money = session_.MoneyFormat;
    MFG->setUpdatesEnabled(false);
    MFG->clearRows();
    for (const MaterialListing& m : rows) {
        QString price, qty;
        if (!m.stockQty.isNull()) {
            const double q = m.stockQty.toDouble();
            qty = formatTo(q, money);
            if (q == 0)
                price = opening ? QStringLiteral("0") : formatTo(0, money);
            else if (!m.stockAmount.isNull())
                price = formatTo(m.stockAmount.toDouble() / q, money);
        }
        MFG->addRow({QString(), m.code, m.name, m.grade, m.unit,
                     m.plannedPrice.isNull() ? QString() : formatTo(m.plannedPrice.toDouble(), money),
                     m.pricedAtPlan ? QStringLiteral("True") : QStringLiteral("False"), price, qty},
                    m.code);
    }
    MFG->clearChoice();
    MFG->setUpdatesEnabled(true);
}

void FrmClcx::search()
{
    const QString typed = Combo1[1]->currentText(); // as typed, blanks and all
    const MaterialMatch match = Combo1[0]->currentIndex() == 1 ? MaterialMatch::NameBegins : MaterialMatch::CodeBegins;
    try {
        list(PickListBook(session_.DbConnection).leafMaterials(match, typed), false);
    } catch (const DbError& e) {
        MFG->clearRows();
        Msg::show(this, QStringLiteral("材料无法查询：") + e.message(), MsgIcon::Exclamation);
    }
    Pickers::of(shell_).materialHistory().push(typed);
    offerHistory();
    Combo1[1]->setFocus();
}

void FrmClcx::Command1_Click(int index)
{
    switch (index) {
    case 0: MFG_DblClick(); return;
    case 1: closeWorkWindow(this); return;
    case 2: search(); return;
    default: return;
    }
}

void FrmClcx::MFG_Click(int column)
{
    // Only while no listed row is chosen, as a click on the caption row.
    if (MFG->selectedRow() < 0)
        MFG->sortRows(column, SortMode::GenericAscending);
}

void FrmClcx::MFG_DblClick()
{
    const int row = MFG->selectedRow();
    if (row < 0)
        return;
    const int caller = session_.MaterialPickCaller;
    const MaterialRoute* route = PickRoutes::materialFor(caller);
    if (!route)
        return;
    QStringList cells;
    for (int c = 0; c < MFG->columnCount(); ++c)
        cells << MFG->text(row, c);

    PickOutcome outcome;
    try {
        PickListBook book(session_.DbConnection);
        outcome = pickMaterialInto(*route, cells, Pickers::of(shell_).target(PickList::Material, caller),
                                   [&book](const QString& code) { return book.stockOf(code); },
                                   PickContext{session_.CostingMode, session_.MoneyFormat, session_.QtyFormat});
    } catch (const DbError& e) {
        Msg::show(this, QStringLiteral("库存无法读取，材料没有填入：") + e.message(), MsgIcon::Exclamation);
        return;
    }
    if (!outcome.refusal.isEmpty())
        Msg::show(this, outcome.refusal, MsgIcon::None, MsgButtons::Ok,
                  outcome.refusalTitle.isEmpty() ? Msg::programTitle() : outcome.refusalTitle);
    if (outcome.closePicker)
        closeWorkWindow(this);
}

} // namespace morvane
