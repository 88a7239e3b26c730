/*
 * Fills a category tree and a material drop-down from the adjustment query book. build lays out
 * the root, the top-level categories and their children, keying each node by the root text or by
 * "BH" plus its code. A click reads the materials under the selected node into a three-column
 * model, which the drop-down shows in a headerless table. chosenCode maps the drop-down's text
 * back to that row's code column. The list widens itself as rows arrive, so long specifications
 * stay visible.
 */
#include "reports/CategoryChooser.h"

#include "platform/WorkWindow.h"

#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QScrollBar>
#include <QTableView>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace morvane {

namespace {

// The material list opens as wide as its longest row: materials of one name differ only in
// their specification ("PP-R给水管 dn20×2.3", "… dn25×2.8"), which must show whole. The
// columns keep the widths they were given as their least; each row added can only widen them,
// and an emptied list goes back to those widths.
void widenListWithEntries(QComboBox* combo)
{
    // Only a table view is widened; with any other view the list is left as it is.
    auto* view = qobject_cast<QTableView*>(combo->view());
    QAbstractItemModel* model = combo->model();
    if (!view || !model)
        return;
    // The least widths are taken once, at this call, and the removal handler keeps its own copy of
    // them.
    std::vector<int> least;
    for (int c = 0; c < model->columnCount(); ++c)
        least.push_back(view->columnWidth(c));
    const auto fitWidth = [view, model] {
        // The least width of the view is both frames, room for a vertical scroll bar, and the
        // width of every column.
        int width = 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
        for (int c = 0; c < model->columnCount(); ++c)
            width += view->columnWidth(c);
        view->setMinimumWidth(width);
    };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, combo,
                     [view, model, fitWidth](const QModelIndex&, int first, int last) {
                         // Only the rows just inserted, first to last, are measured, and a column
                         // never narrows here; for example, a 160-wide name column with a new row
                         // hinting 210 becomes 210.
                         for (int c = 0; c < model->columnCount(); ++c) {
                             int width = view->columnWidth(c);
                             for (int r = first; r <= last; ++r)
                                 width = std::max(width, view->sizeHintForIndex(model->index(r, c)).width());
                             view->setColumnWidth(c, width);
                         }
                         fitWidth();
                     });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, combo, [view, model, least, fitWidth] {
        // Removing some rows keeps the widths. The columns return to their least only when the
        // list is empty, as build and nodeClicked leave it.
        if (model->rowCount() > 0)
            return;
        for (int c = 0; c < int(least.size()); ++c)
            view->setColumnWidth(c, least[size_t(c)]);
        fitWidth();
    });
    fitWidth();
}

} // namespace

namespace {
// KeyRole holds each tree node's key; the code is the model's third column.
constexpr int KeyRole = Qt::UserRole;
constexpr int CodeColumn = 2;
} // namespace

CategoryChooser::CategoryChooser(Session& session, WorkWindow* window, QWidget* treeParent, QWidget* comboParent,
                                 Style style)
    : QObject(window), session_(session), window_(window)
{
    tree_ = makeNamed<QTreeWidget>(treeParent, QStringLiteral("TVLB"));
    tree_->setHeaderHidden(true);
    combo_ = makeNamed<QComboBox>(comboParent, QStringLiteral("Combo1"));
    // Three columns: name, specification and code; the name is the text, the code the value.
    materials_ = new QStandardItemModel(0, 3, this);
    auto* view = new QTableView(combo_);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    combo_->setModel(materials_);
    combo_->setView(view);
    view->setColumnWidth(0, 160); // "80,50,10" points
    view->setColumnWidth(1, 100);
    view->setColumnWidth(2, 20);
    // Called after the widths are set, so those become the least widths.
    widenListWithEntries(combo_);
    if (style == Style::Editable) {
        combo_->setEditable(true);
        combo_->setInsertPolicy(QComboBox::NoInsert);
        // NoInsert keeps typed text from adding rows, so the model holds only the listed
        // materials.
        combo_->completer()->setCompletionMode(QCompleter::InlineCompletion);
    }
    // nodeClicked reads the tree's current item, not the item passed with the click.
    connect(tree_, &QTreeWidget::itemClicked, this, [this] { nodeClicked(); });
}

void CategoryChooser::build()
{
    tree_->clear();
    // The root is keyed by its text rather than by "BH" plus a code; selectedNode tells it apart
    // by that key.
    auto* root = new QTreeWidgetItem(tree_, {rootText()});
    root->setData(0, KeyRole, rootText());
    const auto categories = AdjustmentQueryBook(session_).categoryTree();
    // After a failure the message goes to the window, and the root and whatever detail came back
    // are still laid out.
    if (categories.hasFailed())
        window_->report(QStringLiteral("材料类别无法读取："), categories.message);
    for (const CategoryNode& c : categories.detail) {
        auto* node = new QTreeWidgetItem(root, {c.name});
        // Only two levels are laid out below the root: the top-level categories and their
        // children.
        node->setData(0, KeyRole, QStringLiteral("BH") + c.code);
        for (const CategoryNode& m : c.children) {
            auto* child = new QTreeWidgetItem(node, {m.name});
            child->setData(0, KeyRole, QStringLiteral("BH") + m.code);
        }
    }
    root->setExpanded(true);
    materials_->removeRows(0, materials_->rowCount());
    // With no index and no text, nothing is chosen, so chosenCode gives nothing.
    combo_->setCurrentIndex(-1);
    combo_->setEditText(QString());
}

CategoryChooser::Node CategoryChooser::selectedNode(QString* code) const
{
    const QTreeWidgetItem* node = tree_->currentItem();
    if (!node)
        return Node::None;
    // A node's code is its key without the leading "BH".
    *code = node->data(0, KeyRole).toString().mid(2);
    if (node->data(0, KeyRole).toString() == rootText())
        return Node::Root;
    if (node->parent() && node->parent()->data(0, KeyRole).toString() == rootText())
        return Node::FirstLevel;
    return Node::Other;
}

void CategoryChooser::nodeClicked()
{
    materials_->removeRows(0, materials_->rowCount());
    QString code;
    Node node = selectedNode(&code);
    if (node == Node::None)
        node = Node::Root; // nothing selected yet offers every material
    const auto list = AdjustmentQueryBook(session_).materialsUnder(node, code);
    if (list.hasFailed())
        window_->report(QStringLiteral("材料无法读取："), list.message);
    for (const QueryMaterial& m : list.detail)
        materials_->appendRow({new QStandardItem(m.name), new QStandardItem(m.grade), new QStandardItem(m.code)});
    combo_->setCurrentIndex(-1);
    combo_->setEditText(QString());
}

QString CategoryChooser::chosenText() const { return combo_->currentText(); }

std::optional<QString> CategoryChooser::chosenCode() const
{
    const QString text = combo_->currentText();
    if (text.isEmpty())
        return std::nullopt;
    int row = combo_->currentIndex();
    // The current index is used only while its first column still shows the text. Otherwise, as
    // after typing in the editable style, the text is looked up by exact match, and the first
    // matching row is used when names repeat.
    if (row < 0 || materials_->item(row, 0)->text() != text)
        row = combo_->findText(text, Qt::MatchExactly);
    if (row < 0)
        return std::nullopt;
    return materials_->item(row, CodeColumn)->text();
}

} // namespace morvane
