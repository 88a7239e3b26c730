#pragma once
#include "catalogue/CatalogueBook.h"
#include "platform/WorkWindow.h"

#include <QHash>
#include <array>

class QAction;
class QGroupBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace morvane {

class CatalogueGrid;
class FrmCLADD;
class FrmLADD;
class Shell;

// The catalogue window: the code tree on the left with its popup commands, the rows of the
// node last clicked on the right, the library choice, the export and the about picture.
class FrmClsz : public WorkWindow {
    Q_OBJECT
public:
    explicit FrmClsz(Shell& shell, QWidget* parent = nullptr);

    // The code of the node last clicked: its key from the third character on ("材料" for the
    // root); empty until the first click.
    QString SelectedCode;

    QFrame* Frame1;
    QGroupBox* Frame2;
    QTreeWidget* TV;
    std::array<QLabel*, 1> Label1;
    QGroupBox* Frame3;
    CatalogueGrid* DG;
    PictureLabel* Image1;
    QPushButton* Command2;
    std::array<QPushButton*, 2> Command1;

    // The tree's popup menu and its entries.
    QMenu* POPUP;
    QAction* BJ;
    QAction* XJ;
    QAction* JG1;
    QAction* SC;
    QAction* JG2;
    QAction* SX;

    // Tree from the table in code order, and the library button.
    void Form_Load();
    // Rebuilds the tree; nothing is expanded or selected afterwards.
    void SX_Click();
    void BJ_Click();
    void XJ_Click();
    void SC_Click();
    void TV_NodeClick(QTreeWidgetItem* node);
    // Works out the popup entries for the selected node and shows the popup at globalPos.
    void TV_MouseUp(const QPoint& globalPos);
    void DG_DblClick();
    void DG_HeadClick(int column);

    // What the dialogs do to this window after a change.
    void addNode(const QString& parentCode, const QString& code, const QString& name, const QString& grade);
    void removeNode(const QString& code);
    void refreshGrid();
    // While a category or material dialog is open the window takes no input.
    void setLocked(bool locked);

    // The node of a key, with the nodes above it made on the way when their branches have not
    // been opened yet; null when the tree does not show that key.
    QTreeWidgetItem* node(const QString& key);
    QTreeWidgetItem* rootNode() const { return nodes_.value(RootNodeKey); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct GridQuery {
        QString nodeCode; // empty: every row
        CatalogueBook::GridOrder order = CatalogueBook::GridOrder::Code;
    };

    void makeControls();
    void layOut();
    void connectControls();
    void buildTree(bool tellFailure);
    // Makes the nodes below a node from the catalogue, once; a branch is read when it is opened.
    void fetchChildren(QTreeWidgetItem* item);
    void showLibraries();
    void exportCatalogue();
    QString selectedNodeCode() const;
    FrmLADD* openCategoryDialog();
    FrmCLADD* openMaterialDialog();
    void openBrowseDialog(const QString& code);

    Shell& shell_;
    QHash<QString, QTreeWidgetItem*> nodes_; // the nodes made so far
    GridQuery gridQuery_;
    QTreeWidgetItem* changedNode_ = nullptr; // made current by the last change, not yet clicked
    bool treeUpdating_ = false;
};

} // namespace morvane
