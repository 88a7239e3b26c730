#include "registers/FormCLXZCT.h"

#include "registers/PickTarget.h"

#include "common/JetFunctions.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"
#include "registers/Pickers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

namespace {
SearchPicker::Config stockedMaterialPicker()
{
    SearchPicker::Config c;
    c.objectName = PickerWindow::StockedMaterial;
    c.caption = QStringLiteral("出库材料选择");
    c.kind = SearchPicker::Kind::WithChoices;
    c.modes = {QStringLiteral("无条件进行查询"), QStringLiteral("按材料编号查询"), QStringLiteral("按材料名称查询")};
    c.modeBoxName = QStringLiteral("Combo1");
    c.textBoxName = QStringLiteral("Combo2");
    c.gridName = QStringLiteral("MFG1");
    c.enter = SearchPicker::EnterKey::MovesToSearchButton;
    c.place[0] = 4320, c.place[1] = 0, c.place[2] = 7560, c.place[3] = 4065;
    c.readFailure = QStringLiteral("材料无法读取：");
    c.searchFailure = QStringLiteral("材料无法查询：");
    return c;
}
} // namespace

FormCLXZCT::FormCLXZCT(Shell& shell, QWidget* parent) : SearchPicker(shell, stockedMaterialPicker(), parent)
{
    Combo1 = modeBox_;
    Combo2 = textBox_;
    MFG1 = grid_;
    Label1 = make<QLabel>(QStringLiteral("Label1"), QStringLiteral("查询条件："));
    Command1 = makeButton(this, QStringLiteral("查询(&F)"), QStringLiteral("Command1"));
    Command3 = makeButton(this, QStringLiteral("确 认(&O)"), QStringLiteral("Command3"));
    Command2 = makeButton(this, QStringLiteral("退 出(&X)"), QStringLiteral("Command2"));
    wireCommands(Command1, Command3, Command2);
    connect(MFG1->horizontalHeader(), &QHeaderView::sectionClicked, this, &FormCLXZCT::MFG1_Click);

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
    load();
}

void FormCLXZCT::listAll() { list(PickListBook(session_.DbConnection).stockedMaterials()); }

void FormCLXZCT::listMatching(MaterialMatch match, const QString& text)
{
    MFG1->clearRows();
    list(PickListBook(session_.DbConnection).leafMaterials(match, text));
}

QStringList FormCLXZCT::choicesFor(MaterialMatch match)
{
    PickListBook book(session_.DbConnection);
    return match == MaterialMatch::CodeBegins ? book.leafMaterialCodes() : book.leafMaterialNames();
}

void FormCLXZCT::list(const std::vector<MaterialListing>& rows)
{
    const QString& money = session_.MoneyFormat;
    MFG1->setUpdatesEnabled(false);
    MFG1->clearRows();
    listed_.clear();
    for (const MaterialListing& m : rows) {
        listed_.insert(m.code, m);
        const bool inStock = !m.stockQty.isNull();
        const QString planned = m.plannedPrice.isNull() ? QString() : formatTo(m.plannedPrice.toDouble(), money);
        MFG1->addRow({m.code.trimmed(), m.name.trimmed(), m.grade.trimmed(), m.unit.trimmed(), planned,
                      inStock ? formatTo(m.stockQty.toDouble(), session_.QtyFormat) : QString(),
                      inStock ? formatTo(m.stockAmount.toDouble(), money) : QString(), m.conversionUnit.trimmed(),
                      m.conversionFactor.isNull() ? QString() : plainText(m.conversionFactor.toDouble()),
                      planned, m.unit.trimmed()},
                     m.code);
    }
    MFG1->clearChoice();
    MFG1->setUpdatesEnabled(true);
}

void FormCLXZCT::MFG1_Click(int column)
{
    if (MFG1->selectedRow() < 0)
        MFG1->sortRows(column, SortMode::GenericAscending);
}

void FormCLXZCT::openFor(QWidget* caller, MaterialHandOver handOver)
{
    caller_ = caller;
    handOver_ = std::move(handOver);
}

void FormCLXZCT::reopened(const WindowArgs&)
{
    // Whoever opens the list last owns its picks; a caller claims them again after opening.
    caller_ = nullptr;
    handOver_ = nullptr;
}

void FormCLXZCT::pickRow(int row)
{
    auto refuse = [this](const QString& text, const QString& title) {
        Msg::show(this, text, MsgIcon::None, MsgButtons::Ok, title.isEmpty() ? Msg::programTitle() : title);
    };
    // Nothing at or below zero leaves the stock, whoever asked.
    const double shownQty = jetVal(MFG1->text(row, 5));
    if (shownQty <= 0) {
        refuse(QStringLiteral("材料的库存数量小于或等于零！不能出库"), QStringLiteral("提示窗口"));
        return;
    }
    if (!caller_ || !handOver_)
        return;
    PickedMaterial picked = pickedFromRow(*MFG1, row, 0, listed_.value(MFG1->rowKey(row).toString()));
    picked.conversionUnit = MFG1->text(row, 7);
    picked.conversionFactor = MFG1->text(row, 8);
    // The issue line takes the stock as the list shows it, rounded to the shown formats.
    picked.shownStockQty = shownQty;
    picked.shownStockAmount = jetVal(MFG1->text(row, 6));
    const PickReply reply = handOver_(picked);
    if (!reply.refusal.isEmpty())
        refuse(reply.refusal, reply.refusalTitle);
}

} // namespace morvane
