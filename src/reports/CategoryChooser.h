#pragma once
#include "inventory/ValueAdjustmentBook.h"

#include <QObject>
#include <optional>

class QComboBox;
class QStandardItemModel;
class QTreeWidget;

namespace morvane {

class Session;
class WorkWindow;

// The category tree TVLB (root "全部材料", the top-level categories, the rows below each) and the
// material chooser Combo1 (name, specification, code; the name shown, the code its value) of the
// windows that narrow a query to a category or one material. A click on a node offers the
// materials below it. The chooser is a list only, or editable with the typed name completed.
class CategoryChooser : public QObject {
    Q_OBJECT
public:
    enum class Style { ListOnly, Editable };
    using Node = AdjustmentQueryConditions::Node;

    // The tree goes into treeParent, the chooser into comboParent; failures are told by window.
    CategoryChooser(Session& session, WorkWindow* window, QWidget* treeParent, QWidget* comboParent, Style style);

    QTreeWidget* tree() const { return tree_; }
    QComboBox* combo() const { return combo_; }

    // Rebuilds the tree from the catalogue and empties the chooser.
    void build();
    // Offers the materials of the selected node; none selected is the root.
    void nodeClicked();

    // The chooser's text, empty when no material is chosen.
    QString chosenText() const;
    // The chosen material's code; nothing when the text names no row.
    std::optional<QString> chosenCode() const;
    // The selected node: the root, a top-level category (FirstLevel) or a node below one
    // (Other), with its code; None when nothing is selected.
    Node selectedNode(QString* code) const;

    static QString rootText() { return QStringLiteral("全部材料"); }

private:
    Session& session_;
    WorkWindow* window_;
    QTreeWidget* tree_;
    QComboBox* combo_;
    QStandardItemModel* materials_;
};

} // namespace morvane
