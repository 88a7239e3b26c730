#include "queries/FormPMCXCT.h"

#include "common/Clock.h"
#include "common/Session.h"
#include "inventory/ValueAdjustmentBook.h"
#include "platform/Buttons.h"
#include "queries/AccountQueryBook.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>

namespace morvane {

namespace {
constexpr int KeyRole = Qt::UserRole;
constexpr int CodeColumn = 2;
} // namespace

FormPMCXCT::FormPMCXCT(Shell& shell, ResultSink results)
    : WorkWindow(QStringLiteral("FormPMCXCT"), QStringLiteral("品名查询"), QStringLiteral("品名查询")), shell_(shell),
      results_(std::move(results))
{
    auto* frame1 = make<QGroupBox>(QStringLiteral("Frame1"), QStringLiteral("选择材料类别"));
    placeTwips(frame1, 120, 60, 2700, 3000);
    TVLB = makeNamed<QTreeWidget>(frame1, QStringLiteral("TVLB"));
    TVLB->setHeaderHidden(true);
    placeTwips(TVLB, 120, 240, 2460, 2640);

    auto* frame2 = make<QGroupBox>(QStringLiteral("Frame2"), QStringLiteral("选择明细材料"));
    placeTwips(frame2, 2940, 60, 3240, 660);
    Combo1 = makeNamed<QComboBox>(frame2, QStringLiteral("Combo1"));
    placeTwips(Combo1, 120, 240, 3000, 300);
    // Three columns: name, specification and code; the name is the text, the code the value.
    materials_ = new QStandardItemModel(0, 3, this);
    auto* view = new QTableView(Combo1);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    Combo1->setModel(materials_);
    Combo1->setView(view);
    view->setColumnWidth(0, 160); // "80,50,10" points
    view->setColumnWidth(1, 100);
    view->setColumnWidth(2, 20);

    auto* frame3 = make<QGroupBox>(QStringLiteral("Frame3"), QStringLiteral("选择日期"));
    placeTwips(frame3, 2940, 780, 3240, 1020);
    auto* label1 = makeNamed<QLabel>(frame3, QStringLiteral("Label1"), QStringLiteral("起始时间"));
    placeTwips(label1, 120, 300);
    DTP1 = makeNamed<QDateEdit>(frame3, QStringLiteral("DTP1"));
    placeTwips(DTP1, 1020, 240, 2040, 300);
    auto* label2 = makeNamed<QLabel>(frame3, QStringLiteral("Label2"), QStringLiteral("终止时间"));
    placeTwips(label2, 120, 660);
    DTP2 = makeNamed<QDateEdit>(frame3, QStringLiteral("DTP2"));
    placeTwips(DTP2, 1020, 600, 2040, 300);
    for (QDateEdit* d : {DTP1, DTP2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }

    Command1 = makeButton(this, QStringLiteral("查询 (&C)"), QStringLiteral("Command1"));
    placeTwips(Command1, 3120, 2460, 1200, 405);
    Command2 = makeButton(this, QStringLiteral("关闭 (&X)"), QStringLiteral("Command2"));
    placeTwips(Command2, 4680, 2460, 1200, 405);
    placeInTwips(0, 0, 6390, 3690);

    connect(TVLB, &QTreeWidget::itemClicked, this, [this] { TVLB_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { closeWindow(); });
    load();
}

void FormPMCXCT::load()
{
    const QDate today = shell_.session().clock.today();
    DTP1->setDate(today.addDays(-10));
    DTP2->setDate(today);
    TVLB->clear();
    const QString all = AccountQueryBook::allMaterials();
    auto* root = new QTreeWidgetItem(TVLB, {all});
    root->setData(0, KeyRole, all);
    const auto tree = AdjustmentQueryBook(shell_.session()).categoryTree();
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
    materials_->removeRows(0, materials_->rowCount());
    Combo1->setCurrentIndex(-1);
}

MaterialScope FormPMCXCT::scope() const
{
    using S = MaterialScope::Kind;
    const int chosen = Combo1->currentIndex();
    if (chosen >= 0 && !Combo1->currentText().isEmpty())
        return {S::One, materials_->item(chosen, CodeColumn)->text()};
    const QTreeWidgetItem* node = TVLB->currentItem();
    const QString all = AccountQueryBook::allMaterials();
    if (!node || node->text(0) == all)
        return {S::All, {}};
    // A node's category code is its key without the leading "BH".
    const QString code = node->data(0, KeyRole).toString().mid(2);
    if (node->parent() && node->parent()->text(0) == all)
        return {S::Level1, code};
    return {S::Level2, code};
}

void FormPMCXCT::TVLB_Click()
{
    materials_->removeRows(0, materials_->rowCount());
    Combo1->setCurrentIndex(-1);
    const QTreeWidgetItem* node = TVLB->currentItem();
    if (!node)
        return;
    using Node = AdjustmentQueryConditions::Node;
    const QString all = AccountQueryBook::allMaterials();
    const Node kind = node->text(0) == all                                  ? Node::Root
                      : node->parent() && node->parent()->text(0) == all ? Node::FirstLevel
                                                                            : Node::Other;
    const auto list = AdjustmentQueryBook(shell_.session()).materialsUnder(kind, node->data(0, KeyRole).toString().mid(2));
    if (list.hasFailed())
        report(QStringLiteral("材料无法读取："), list.message);
    for (const QueryMaterial& m : list.detail)
        materials_->appendRow({new QStandardItem(m.name), new QStandardItem(m.grade), new QStandardItem(m.code)});
    Combo1->setCurrentIndex(-1);
}

void FormPMCXCT::Command1_Click()
{
    const auto block = AccountQueryBook(shell_.session()).runByMaterial(scope(), DTP1->date(), DTP2->date());
    // A run is whole or nothing: a failed section adds no rows at all.
    if (!told(block, QStringLiteral("材料账务无法查询：")))
        return;
    if (results_)
        results_(block.detail);
}

} // namespace morvane
