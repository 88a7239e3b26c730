/*
 * Gathers the conditions of the value adjustment query: a date range, a node of the material
 * category tree, a material from the combo and a remark. load sets a default range ending today
 * and rebuilds the tree from AdjustmentQueryBook, and clicking a node fills the combo with the
 * materials under it. query turns the controls into AdjustmentQueryConditions, refuses a reversed
 * range and runs the statement. It then hands the rows to the result window from openFgccljlcx and
 * closes itself.
 */
#include "inventory/Fsjclcx.h"

#include "common/Clock.h"
#include "common/Session.h"
#include "platform/FormParts.h"
#include "platform/Buttons.h"
#include "platform/MessageBox.h"
#include "results/Fgccljlcx.h"
#include "results/Register.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace morvane {

namespace {
// The root's text is also its identity: selectedNode finds the root and the first level by
// comparing item text with it.
const QString kRoot = QStringLiteral("全部材料");
// Each item keeps its key in this role: "BH" before a category's code, or kRoot itself for the
// root.
constexpr int KeyRole = Qt::UserRole;
} // namespace

Fsjclcx::Fsjclcx(Shell& shell)
    : WorkWindow(QStringLiteral("Fsjclcx"), QStringLiteral("数据处理查询"), QStringLiteral("按工程计划查询")), shell_(shell)
{
    auto* dates = make<QGroupBox>(QStringLiteral("Frame1"), QStringLiteral("选择日期"));
    DTP1 = makeDateBox(dates, QStringLiteral("DTP1"));
    DTP2 = makeDateBox(dates, QStringLiteral("DTP2"));
    auto* dateLayout = new QGridLayout(dates);
    dateLayout->addWidget(new QLabel(QStringLiteral("起始时间"), dates), 0, 0);
    dateLayout->addWidget(DTP1, 0, 1);
    dateLayout->addWidget(new QLabel(QStringLiteral("终止时间"), dates), 1, 0);
    dateLayout->addWidget(DTP2, 1, 1);

    auto* categories = make<QGroupBox>(QStringLiteral("Frame2"), QStringLiteral("选择材料类别"));
    TVLB = makeNamed<QTreeWidget>(categories, QStringLiteral("TVLB"));
    TVLB->setHeaderHidden(true);
    (new QVBoxLayout(categories))->addWidget(TVLB);
    auto* materials = make<QGroupBox>(QStringLiteral("Frame3"), QStringLiteral("选择明细材料"));
    Combo1 = makeNamed<QComboBox>(materials, QStringLiteral("Combo1"));
    (new QVBoxLayout(materials))->addWidget(Combo1);
    auto* remark = make<QGroupBox>(QStringLiteral("Frame4"), QStringLiteral("备注选择"));
    Text1 = makeNamed<QLineEdit>(remark, QStringLiteral("Text1"));
    (new QVBoxLayout(remark))->addWidget(Text1);
    Command1 = makeButton(this, QStringLiteral("查询 (&F)"), QStringLiteral("Command1"));
    Command2 = makeButton(this, QStringLiteral("关闭 (&X)"), QStringLiteral("Command2"));

    auto* right = new QVBoxLayout;
    right->addWidget(dates);
    right->addWidget(materials);
    right->addWidget(remark);
    right->addLayout(buttonRow({Command1, Command2}));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(categories, 1);
    layout->addLayout(right);
    placeInTwips(4560, 2910, 6390, 4200);

    connect(TVLB, &QTreeWidget::itemClicked, this, [this] { TVLB_Click(); });
    connect(Command1, &QPushButton::clicked, this, &Fsjclcx::query);
    connect(Command2, &QPushButton::clicked, this, [this] { closeWindow(); });
    load();
}

void Fsjclcx::load()
{
    const QDate today = shell_.session().clock.today();
    // The default range starts ten days before today and ends today.
    DTP1->setDate(today.addDays(-10));
    DTP2->setDate(today);
    TVLB->clear();
    // The tree is cleared and rebuilt on every load, with at most two levels under the root.
    auto* root = new QTreeWidgetItem(TVLB, {kRoot});
    root->setData(0, KeyRole, kRoot);
    const auto tree = AdjustmentQueryBook(shell_.session()).categoryTree();
    // A failed read is reported, and the loop still runs over whatever detail holds.
    if (tree.hasFailed())
        report(QStringLiteral("材料类别无法读取："), tree.message);
    for (const CategoryNode& c : tree.detail) {
        auto* node = new QTreeWidgetItem(root, {c.name});
        node->setData(0, KeyRole, QStringLiteral("BH") + c.code);
        for (const CategoryNode& m : c.children) {
            auto* child = new QTreeWidgetItem(node, {m.name});
            child->setData(0, KeyRole, QStringLiteral("BH") + m.code);
        }
    }
    root->setExpanded(true);
    // The combo is emptied here and filled only by a node click.
    Combo1->clear();
}

AdjustmentQueryConditions::Node Fsjclcx::selectedNode(QString* code) const
{
    using Node = AdjustmentQueryConditions::Node;
    const QTreeWidgetItem* item = TVLB->currentItem();
    // With no current item the result is None and code is left untouched.
    if (!item)
        return Node::None;
    // A node's code is its key without the first two characters: "材料" for the root.
    *code = item->data(0, KeyRole).toString().mid(2);
    // The root is matched by its text, a first-level node by its parent being the root, and
    // anything deeper is Other.
    if (item->text(0) == kRoot)
        return Node::Root;
    if (item->parent() && item->parent()->text(0) == kRoot)
        return Node::FirstLevel;
    return Node::Other;
}

void Fsjclcx::TVLB_Click()
{
    // The combo is cleared first, so a click that selects no node leaves it empty.
    Combo1->clear();
    QString code;
    const auto node = selectedNode(&code);
    if (node == AdjustmentQueryConditions::Node::None)
        return;
    const auto list = AdjustmentQueryBook(shell_.session()).materialsUnder(node, code);
    if (list.hasFailed())
        report(QStringLiteral("材料无法读取："), list.message);
    // The entry's text is the name, its value the code; the grade shows beside it as a hint.
    for (const QueryMaterial& m : list.detail) {
        Combo1->addItem(m.name, m.code);
        Combo1->setItemData(Combo1->count() - 1, m.grade, Qt::ToolTipRole);
    }
    // No material is selected after filling, so the conditions carry an empty material until one
    // is chosen.
    Combo1->setCurrentIndex(-1);
}

AdjustmentQueryConditions Fsjclcx::conditions() const
{
    AdjustmentQueryConditions c;
    c.from = DTP1->date();
    c.to = DTP2->date();
    // An index of -1 gives an empty material rather than whatever text the combo shows.
    c.material = Combo1->currentIndex() >= 0 ? Combo1->currentData().toString() : QString();
    c.remark = Text1->text();
    // The node and its code are read from the tree when the query is built, not when it was
    // clicked.
    c.node = selectedNode(&c.nodeCode);
    return c;
}

void Fsjclcx::query()
{
    const AdjustmentQueryConditions c = conditions();
    // Only a range whose end is before its start is refused; equal dates pass.
    if (c.to < c.from) {
        Msg::show(this, AdjustmentQueryBook::rangeMessage());
        return;
    }
    const QueryStatement statement = adjustmentQuery(c);
    const auto found = AdjustmentQueryBook(shell_.session()).run(statement);
    // A failed query is reported, and the result window still opens with whatever detail holds.
    if (found.hasFailed())
        report(QStringLiteral("数据处理记录无法查询："), found.message);
    auto* results = openFgccljlcx(shell_);
    // Rows are added only when a result window was opened, but the conditions window closes either
    // way.
    if (results) {
        results->begin(ResultGridMode::Adjustments);
        std::vector<AdjustmentResultRow> rows;
        for (const ListedAdjustment& a : found.detail)
            rows.push_back({{a.material, a.name, a.grade, a.unit}, a.amount, a.date, a.remark});
        results->addAdjustments(statement, rows);
    }
    closeWindow();
}

} // namespace morvane
