#include "registers/FormCLXZCT.h"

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

FormCLXZCT::FormCLXZCT(Shell& shell, QWidget* parent) : QWidget(parent), shell_(shell), session_(shell.session())
{
    setObjectName(PickerWindow::StockedMaterial);
    setWindowTitle(QStringLiteral("出库材料选择"));

    Label1 = new QLabel(QStringLiteral("查询条件："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({QStringLiteral("无条件进行查询"), QStringLiteral("按材料编号查询"), QStringLiteral("按材料名称查询")});
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->setMinimumWidth(140);
    Combo2->installEventFilter(this);
    Combo2->lineEdit()->installEventFilter(this);

    Command1 = makeButton(this, QStringLiteral("查询(&F)"), QStringLiteral("Command1"));
    Command1->setAutoDefault(true); // Enter in the search box comes here; a second Enter presses it
    Command3 = makeButton(this, QStringLiteral("确 认(&O)"), QStringLiteral("Command3"));
    Command2 = makeButton(this, QStringLiteral("退 出(&X)"), QStringLiteral("Command2"));
    connect(Command1, &QPushButton::clicked, this, &FormCLXZCT::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FormCLXZCT::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FormCLXZCT::Command3_Click);

    MFG1 = new FlexGrid(this);
    MFG1->setObjectName(QStringLiteral("MFG1"));
    MFG1->setSortingEnabledByHeader(false);
    connect(MFG1->horizontalHeader(), &QHeaderView::sectionClicked, this, &FormCLXZCT::MFG1_Click);
    connect(MFG1, &FlexGrid::rowActivated, this, [this] { MFG1_DblClick(); });

    auto* searchLine = new QHBoxLayout;
    searchLine->addWidget(Label1);
    searchLine->addWidget(Combo1);
    searchLine->addWidget(Combo2, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {Command1, Command3, Command2})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(MFG1, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchLine);
    layout->addLayout(body);

    Form_Load();
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
}

void FormCLXZCT::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!placed_) {
        placed_ = true;
        placeWindow(this, 4320, 0, 7560, 4065);
    }
}

bool FormCLXZCT::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == Combo2 || watched == Combo2->lineEdit())) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Command1->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FormCLXZCT::Form_Load()
{
    std::vector<GridColumn> columns;
    for (const char* caption : {"材料编号", "材料名称", "规格型号", "计量单位", "计划单价", "库存数量", "库存金额",
                                "换算单位", "换算系数", "计划单价", "计量单位"})
        columns.push_back({QString::fromUtf8(caption), 1000});
    for (int hidden : {7, 8, 9, 10})
        columns[size_t(hidden)].widthTwips = 0;
    MFG1->setColumns(columns);
    try {
        list(PickListBook(session_.DbConnection).stockedMaterials());
    } catch (const DbError& e) {
        Msg::show(this, QStringLiteral("库存材料无法读取：") + e.message(), MsgIcon::Exclamation);
    }
    const QSignalBlocker quiet(Combo1);
    Combo1->setCurrentIndex(0);
    Combo1_Click();
}

void FormCLXZCT::list(const std::vector<MaterialListing>& rows)
{
    const QString& money = session_.MoneyFormat;
    MFG1->setUpdatesEnabled(false);
    MFG1->clearRows();
    for (const MaterialListing& m : rows) {
        const bool inStock = !m.stockQty.isNull();
        const QString planned = m.plannedPrice.isNull() ? QString() : formatTo(m.plannedPrice.toDouble(), money);
        MFG1->addRow({m.code.trimmed(), m.name.trimmed(), m.grade.trimmed(), m.unit.trimmed(), planned,
                      inStock ? formatTo(m.stockQty.toDouble(), session_.QtyFormat) : QString(),
                      inStock ? formatTo(m.stockAmount.toDouble(), money) : QString(), m.conversionUnit.trimmed(),
                      m.conversionFactor.isNull() ? QString() : QString::number(m.conversionFactor.toDouble(), 'g', 15),
                      planned, m.unit.trimmed()},
                     m.code);
    }
    MFG1->clearChoice();
    MFG1->setUpdatesEnabled(true);
}

void FormCLXZCT::Combo1_Click()
{
    Combo2->clear();
    Combo2->setEditText(QString());
    const int mode = Combo1->currentIndex();
    if (mode <= 0) {
        Combo2->setEnabled(false);
        return;
    }
    Combo2->setEnabled(true);
    try {
        PickListBook book(session_.DbConnection);
        Combo2->addItems(mode == 1 ? book.leafMaterialCodes() : book.leafMaterialNames());
    } catch (const DbError& e) {
        Msg::show(this, QStringLiteral("材料无法读取：") + e.message(), MsgIcon::Exclamation);
    }
    Combo2->setCurrentIndex(-1);
    Combo2->setEditText(QString());
    Combo2->setFocus();
}

void FormCLXZCT::Command1_Click()
{
    MFG1->clearRows();
    const QString typed = Combo2->currentText().trimmed();
    const int mode = Combo1->currentIndex();
    const MaterialMatch match =
        mode == 1 ? MaterialMatch::CodeBegins : (mode == 2 ? MaterialMatch::NameBegins : MaterialMatch::All);
    try {
        list(PickListBook(session_.DbConnection).leafMaterials(match, typed));
    } catch (const DbError& e) {
        Msg::show(this, QStringLiteral("材料无法查询：") + e.message(), MsgIcon::Exclamation);
    }
}

void FormCLXZCT::Command2_Click() { unloadWindow(this); }

void FormCLXZCT::Command3_Click() { MFG1_DblClick(); }

void FormCLXZCT::MFG1_Click(int column)
{
    if (MFG1->selectedRow() < 0)
        MFG1->sortRows(column, SortMode::GenericAscending);
}

void FormCLXZCT::MFG1_DblClick()
{
    const int row = MFG1->selectedRow();
    if (row < 0)
        return;
    QStringList cells;
    for (int c = 0; c < MFG1->columnCount(); ++c)
        cells << MFG1->text(row, c);
    // The issue line takes the stock as the picker shows it: quantity, amount and their
    // average, all from the rounded texts of the row.
    const int caller = session_.StockPickCaller;
    const PickOutcome outcome =
        pickStockInto(PickRoutes::stockFor(caller), cells, std::nullopt,
                      Pickers::of(shell_).target(PickList::StockedMaterial, caller),
                      PickContext{session_.CostingMode, session_.MoneyFormat, session_.QtyFormat});
    if (!outcome.refusal.isEmpty())
        Msg::show(this, outcome.refusal, MsgIcon::None, MsgButtons::Ok,
                  outcome.refusalTitle.isEmpty() ? Msg::programTitle() : outcome.refusalTitle);
}

} // namespace morvane
