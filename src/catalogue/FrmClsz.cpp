/*
 * Shows the material catalogue as a code tree of at most three levels under one root node, next to
 * a grid of rows. Each node is kept in nodes_ under its key, and a branch's children are read only
 * when the branch is first opened. A node click sets SelectedCode and gridQuery_ and reloads the
 * grid, and a header click changes only the grid's order. The right-click popup adds a sibling,
 * adds a child, deletes or refreshes. The add and browse commands open the category or material
 * dialog and lock this window; addNode, removeNode, refreshGrid and setLocked are public so that
 * changes can be put back into this window. treeUpdating_ silences the tree's signal handlers
 * while code edits the tree, and changedNode_ stops one mouse click from being handled twice.
 */
#include "catalogue/FrmClsz.h"

#include "catalogue/CatalogueGrid.h"
#include "catalogue/CatalogueRows.h"
#include "catalogue/DeleteCode.h"
#include "catalogue/FrmCLADD.h"
#include "catalogue/FrmClk.h"
#include "catalogue/FrmLADD.h"
#include "catalogue/LibraryBook.h"
#include "common/Database.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/Dialogs.h"
#include "platform/MessageBox.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"
#include "platform/WindowRegistry.h"
#include "platform/WorkWindow.h"
#include "shell/MDIFrmMain.h"
#include "shell/Shell.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace morvane {

namespace {

// Both roles sit above Qt::UserRole so they cannot clash with Qt's own item roles.
constexpr int KeyRole = Qt::UserRole + 1;
constexpr int FetchedRole = Qt::UserRole + 2; // the node's children have been made

QString keyOf(const QTreeWidgetItem* item) { return item ? item->data(0, KeyRole).toString() : QString(); }

// Counts ancestors: the root is at depth 0, a top-level category at 1, and its children at 2. A
// null item also gives 0.
int depthOf(const QTreeWidgetItem* item)
{
    int depth = 0;
    for (const QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent())
        ++depth;
    return depth;
}

// A new node has only its text and key; FetchedRole stays unset until fetchChildren runs on it.
QTreeWidgetItem* makeNode(const QString& key, const QString& text)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, KeyRole, key);
    return item;
}

} // namespace

FrmClsz::FrmClsz(Shell& shell, QWidget* parent)
    : WorkWindow(QStringLiteral("FrmClsz"), QStringLiteral("材料信息设置"), QStringLiteral("材料设置"), parent),
      shell_(shell)
{
    makeControls();
    layOut();
    connectControls();
    placeAtTopLeftOnShow(QSize(twips(10650), twips(7095)));

    Command1[0]->setEnabled(shell_.hasReportExport());
    // Form_Load runs before refreshGrid. gridQuery_ starts with an empty code and Code order, so
    // the first grid lists every row in code order.
    Form_Load();
    refreshGrid();
}

void FrmClsz::makeControls()
{
    Frame1 = make<QFrame>(QStringLiteral("Frame1"));

    Frame2 = makeNamed<QGroupBox>(Frame1, QStringLiteral("Frame2"));
    TV = makeNamed<QTreeWidget>(Frame2, QStringLiteral("TV"));
    TV->setHeaderHidden(true);
    TV->setToolTip(QStringLiteral("单击右键，增加材料"));
    // Every node is one line of text, so an opened branch of many materials is laid out at once.
    TV->setUniformRowHeights(true);
    TV->setMinimumWidth(twips(3255));
    // Mouse events reach the viewport and not the tree widget itself, so the filter watches the
    // viewport to catch right-button releases.
    TV->viewport()->installEventFilter(this);
    Label1[0] = makeNamed<QLabel>(Frame2, QStringLiteral("Label1_0"), QStringLiteral("当前分类："));

    Frame3 = makeNamed<QGroupBox>(Frame1, QStringLiteral("Frame3"));
    DG = makeNamed<CatalogueGrid>(Frame3, QStringLiteral("DG"));
    DG->setColumns({
        {QStringLiteral("   材料编号"), 2085},
        {QStringLiteral("    材料名称"), 2085},
        {QStringLiteral("   材料规格"), 2085},
        {QStringLiteral("    记账单位"), 2085},
        {QStringLiteral("记价方式"), 1005},
        {QStringLiteral("   计划单价"), 2085, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("    换算单位"), 2085},
        {QStringLiteral("换算系数"), 1095, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("SFMJ"), 0},
    });
    // A header click asks the catalogue for the rows again in that column's order (DG_HeadClick).

    Image1 = makeNamed<PictureLabel>(Frame1, QStringLiteral("Image1"));
    Image1->setFixedSize(115, 38);
    Image1->setAlignment(Qt::AlignCenter);
    // When the program icon cannot be loaded, a drawn placeholder of the same 36-pixel size stands
    // in for it.
    const QPixmap picture = Pictures::pixmap(QString::fromLatin1(Pictures::ProgramIcon));
    Image1->setPixmap(picture.isNull() ? Pictures::placeholder(QStringLiteral("M"), 36)
                                       : picture.scaled(36, 36, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Command2 = makeButton(Frame1, QStringLiteral("选择材料库"), QStringLiteral("Command2"));
    Command1[0] = makeButton(Frame1, QStringLiteral("打  印(&P)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(Frame1, QStringLiteral("退  出(&X)"), QStringLiteral("Command1_1"));
    Command2->setMinimumWidth(twips(1545));
    for (QPushButton* b : Command1)
        b->setMinimumWidth(twips(1125));

    POPUP = make<QMenu>(QStringLiteral("POPUP"));
    // Gives each action its object name and hands the action back, so every entry can be stored in
    // its member in a single line.
    auto entry = [](QAction* action, const QString& name) {
        action->setObjectName(name);
        return action;
    };
    BJ = entry(POPUP->addAction(QStringLiteral("增加本级编码")), QStringLiteral("BJ"));
    XJ = entry(POPUP->addAction(QStringLiteral("增加下级编码")), QStringLiteral("XJ"));
    // The separators are kept as actions so that TV_MouseUp can hide them together with the
    // entries around them.
    JG1 = entry(POPUP->addSeparator(), QStringLiteral("JG1"));
    SC = entry(POPUP->addAction(QStringLiteral("删除此编码")), QStringLiteral("SC"));
    JG2 = entry(POPUP->addSeparator(), QStringLiteral("JG2"));
    SX = entry(POPUP->addAction(QStringLiteral("刷新")), QStringLiteral("SX"));
}

void FrmClsz::layOut()
{
    auto* left = new QVBoxLayout(Frame2);
    left->addWidget(TV, 1);
    left->addWidget(Label1[0]);
    auto* right = new QVBoxLayout(Frame3);
    right->addWidget(DG);

    auto* lines = makeNamed<QFrame>(Frame1, QStringLiteral("Line1"));
    lines->setFrameShape(QFrame::HLine);
    lines->setFrameShadow(QFrame::Sunken);

    auto* panes = new QHBoxLayout;
    // The stretch factors share the width between tree and grid at about one part to two.
    panes->addWidget(Frame2, 3375);
    panes->addWidget(Frame3, 6795);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Image1);
    buttons->addWidget(Command2);
    buttons->addStretch();
    buttons->addWidget(Command1[0]);
    buttons->addWidget(Command1[1]);
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addLayout(panes, 1);
    frameLayout->addWidget(lines);
    frameLayout->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Frame1);
    growWith(DG);
}

void FrmClsz::connectControls()
{
    connect(BJ, &QAction::triggered, this, &FrmClsz::BJ_Click);
    connect(XJ, &QAction::triggered, this, &FrmClsz::XJ_Click);
    connect(SC, &QAction::triggered, this, &FrmClsz::SC_Click);
    connect(SX, &QAction::triggered, this, &FrmClsz::SX_Click);
    // currentItemChanged is emitted for changes made by code too, so rebuilds are ignored through
    // treeUpdating_. The node is remembered so that the itemClicked of the same mouse click does
    // not read the rows a second time.
    connect(TV, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (treeUpdating_ || !current)
            return;
        changedNode_ = current;
        TV_NodeClick(current);
    });
    // A click on the node that is already current reads its rows again, as every node click does;
    // a click that made the node current has been handled by the change.
    connect(TV, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (treeUpdating_ || !item)
            return;
        if (item == changedNode_) {
            changedNode_ = nullptr;
            return;
        }
        TV_NodeClick(item);
    });
    // A branch is read on its first expansion only, because fetchChildren returns at once for a
    // node already fetched. The signal has no caller to pass a failure to, so the failure is
    // reported here.
    connect(TV, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        try {
            fetchChildren(item);
        } catch (const DbError& e) {
            report(QStringLiteral("材料编码树读取失败："), e);
        }
    });
    // The row index is not used; DG_DblClick reads the key of the grid's current row.
    connect(DG, &CatalogueGrid::rowActivated, this, [this](int) { DG_DblClick(); });
    connect(DG->horizontalHeader(), &QHeaderView::sectionClicked, this, &FrmClsz::DG_HeadClick);
    connect(Command1[0], &QPushButton::clicked, this, &FrmClsz::exportCatalogue);
    connect(Command1[1], &QPushButton::clicked, this, &FrmClsz::closeWindow);
    connect(Command2, &QPushButton::clicked, this, &FrmClsz::showLibraries);
    // Without a main window the picture click does nothing.
    connect(Image1, &PictureLabel::clicked, this, [this] {
        if (MDIFrmMain* main = shell_.mainWindow())
            main->runCommand(QStringLiteral("aboutsys"));
    });
}

void FrmClsz::showEvent(QShowEvent* event)
{
    WorkWindow::showEvent(event);
    // The export may have been offered or withdrawn since the window was last shown.
    Command1[0]->setEnabled(shell_.hasReportExport());
}

void FrmClsz::Form_Load()
{
    // The library button is shown only when libraries are offered, and it is hidden when that
    // check itself fails.
    buildTree(true);
    try {
        Command2->setVisible(LibraryBook(shell_.session()).offered());
    } catch (const DbError& e) {
        Command2->setVisible(false);
        report(QStringLiteral("账套数据读取失败："), e);
    }
}

void FrmClsz::SX_Click() { buildTree(true); }

void FrmClsz::buildTree(bool tellFailure)
{
    // The flag stays set for the whole rebuild so that clearing and refilling the tree run no
    // click handling. changedNode_ is cleared because it could point into the items that clear()
    // deletes.
    treeUpdating_ = true;
    changedNode_ = nullptr;
    TV->clear();
    nodes_.clear();
    QTreeWidgetItem* root = makeNode(RootNodeKey, RootNodeKey);
    TV->addTopLevelItem(root);
    nodes_.insert(RootNodeKey, root);
    try {
        // The top level now, the levels below as their branches are opened.
        fetchChildren(root);
    } catch (const DbError& e) {
        if (tellFailure)
            report(QStringLiteral("材料编码树读取失败："), e);
    }
    // No node is current afterwards, and because no click handling ran, SelectedCode and the grid
    // keep what they showed until the next node click.
    TV->setCurrentItem(nullptr);
    TV->clearSelection();
    treeUpdating_ = false;
}

void FrmClsz::fetchChildren(QTreeWidgetItem* item)
{
    if (!item || item->data(0, FetchedRole).toBool())
        return;
    // level is the depth of the children about to be made. The root gives 1 and is read under
    // RootParentCode. A node at depth 3 would give 4, so it is only marked fetched and gets no
    // children.
    const int level = depthOf(item) + 1;
    std::vector<CatalogueTreeChild> children;
    if (level <= 3) {
        const QString code = item == rootNode() ? RootParentCode : codeOfKey(keyOf(item));
        children = CatalogueRows(shell_.session()).children(code, level < 3);
    }
    QList<QTreeWidgetItem*> made;
    made.reserve(qsizetype(children.size()));
    for (const CatalogueTreeChild& c : children) {
        const QString key = nodeKey(c.CLBH);
        // A key that already has a node is skipped, so no code gets two nodes.
        if (nodes_.contains(key))
            continue;
        QTreeWidgetItem* child = makeNode(key, nodeText(level, c.CLMC, c.CLGG));
        // Children reported to have children of their own get an expand indicator before those
        // children exist, so expanding them reaches fetchChildren.
        if (c.hasChildren)
            child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        nodes_.insert(key, child);
        made << child;
    }
    // fetchChildren runs both inside buildTree, where the flag is already set, and from
    // itemExpanded, where it is clear. The old value is therefore restored instead of being reset
    // to false.
    const bool updating = treeUpdating_;
    treeUpdating_ = true;
    item->setData(0, FetchedRole, true);
    // Once the branch is fetched, the indicator disappears if nothing was made under it.
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    item->addChildren(made);
    treeUpdating_ = updating;
}

QTreeWidgetItem* FrmClsz::node(const QString& key)
{
    if (QTreeWidgetItem* item = nodes_.value(key))
        return item;
    QTreeWidgetItem* at = rootNode();
    // Only keys beginning with "BH" are searched for in the catalogue; any other key that is not
    // in nodes_ has no node.
    if (!at || !key.startsWith(QLatin1String("BH")))
        return nullptr;
    try {
        // The codes from the top level down to the key's own, read upwards; a chain that does
        // not reach the root within three levels has no node.
        CatalogueRows rows(shell_.session());
        // Example: a code C3 whose parent is C2, whose parent is C1, whose parent is
        // RootParentCode, builds the chain [C1, C2, C3].
        QStringList chain{codeOfKey(key)};
        for (;;) {
            const auto parent = rows.parentCode(chain.front());
            if (!parent)
                return nullptr;
            if (*parent == RootParentCode)
                break;
            // The check comes before the prepend: a fourth code above the key would be a level the
            // tree never shows.
            if (chain.size() >= 3)
                return nullptr;
            chain.prepend(*parent);
        }
        // Walks down from the root and fetches each level in turn. For the chain above, the root's
        // children give C1, C1's children give C2, and C2's children give C3. A missing link
        // returns null.
        for (const QString& code : chain) {
            fetchChildren(at);
            at = nodes_.value(nodeKey(code));
            if (!at)
                return nullptr;
        }
        return at;
    } catch (const DbError& e) {
        report(QStringLiteral("材料编码树读取失败："), e);
        return nullptr;
    }
}

void FrmClsz::TV_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    Label1[0]->setText(QStringLiteral("当前分类：") + node->text(0));
    const QString key = keyOf(node);
    SelectedCode = codeOfKey(key);
    // The root maps to an empty code, so the grid lists every row. Any node click resets the order
    // to code order.
    gridQuery_ = {key == RootNodeKey ? QString() : SelectedCode, CatalogueBook::GridOrder::Code};
    refreshGrid();
}

void FrmClsz::DG_HeadClick(int column)
{
    std::optional<CatalogueBook::GridOrder> order;
    // Only columns 0, 1, 2 and 5 change the order. Other columns keep gridQuery_ as it is, but the
    // rows are still read again.
    switch (column) {
    case 0: order = CatalogueBook::GridOrder::Code; break;
    case 1: order = CatalogueBook::GridOrder::Name; break;
    case 2: order = CatalogueBook::GridOrder::Specification; break;
    case 5: order = CatalogueBook::GridOrder::PlannedPrice; break;
    default: break;
    }
    if (order) {
        // Before the first node click, or while the root is the last clicked node, the chosen
        // order applies to every row. For example, column 5 after a click on category X lists X's
        // rows by planned price.
        const bool everything = SelectedCode.isEmpty() || SelectedCode == codeOfKey(RootNodeKey);
        gridQuery_ = {everything ? QString() : SelectedCode, *order};
    }
    refreshGrid();
}

void FrmClsz::refreshGrid()
{
    try {
        DG->setRows(CatalogueRows(shell_.session()).gridRows(gridQuery_.nodeCode, gridQuery_.order),
                    shell_.session().MoneyFormat);
    } catch (const DbError& e) {
        report(QStringLiteral("材料信息读取失败："), e);
    }
}

QString FrmClsz::selectedNodeCode() const
{
    const QTreeWidgetItem* selected = TV->currentItem();
    // Both no selection and the root give an empty code, which SC_Click treats as nothing to
    // delete.
    if (!selected || selected == rootNode())
        return QString();
    return codeOfKey(keyOf(selected));
}

bool FrmClsz::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TV->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // The popup acts on the node under the pointer, so it becomes the clicked node first.
            if (QTreeWidgetItem* item = TV->itemAt(mouse->position().toPoint())) {
                // setCurrentItem reaches TV_NodeClick through currentItemChanged. An item that is
                // already current emits no change, so it is clicked directly. Either way the grid
                // shows the node's rows before the popup opens.
                if (item != TV->currentItem())
                    TV->setCurrentItem(item);
                else
                    TV_NodeClick(item);
            }
            // The release is swallowed below, so no itemClicked follows this click. Clearing
            // changedNode_ keeps a later left click on the same node from being ignored.
            changedNode_ = nullptr;
            TV_MouseUp(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return WorkWindow::eventFilter(watched, event);
}

void FrmClsz::TV_MouseUp(const QPoint& globalPos)
{
    QTreeWidgetItem* selected = TV->currentItem();
    // Refresh is always offered. With no current node it is the only visible entry.
    SX->setVisible(true);
    SX->setEnabled(true);
    auto show = [this](bool visible) {
        for (QAction* a : {BJ, XJ, SC, JG1, JG2})
            a->setVisible(visible);
    };
    if (!selected) {
        show(false);
    } else if (selected == rootNode()) {
        qint64 topLevel = 0;
        try {
            topLevel = CatalogueBook(shell_.session()).topLevelCount();
        } catch (const DbError& e) {
            report(QStringLiteral("材料信息读取失败："), e);
            // When the count cannot be read, no popup appears.
            return;
        }
        // From the root, only a top-level category can be added, and only while the catalogue has
        // no top-level rows. Otherwise the root offers refresh alone.
        if (topLevel != 0) {
            show(false);
        } else {
            show(true);
            BJ->setEnabled(false);
            SC->setEnabled(false);
            XJ->setEnabled(true);
        }
    } else {
        show(true);
        BJ->setEnabled(true);
        SC->setEnabled(true);
        bool leaf = false;
        try {
            const auto row = CatalogueBook(shell_.session()).row(selectedNodeCode());
            // A missing row counts as not a leaf. Rows with SFMJ set are the ones openBrowseDialog
            // opens in the material dialog.
            leaf = row && row->SFMJ;
        } catch (const DbError& e) {
            report(QStringLiteral("材料信息读取失败："), e);
            return;
        }
        // Nothing is shown below the third level, so nothing is added there.
        XJ->setEnabled(!leaf && depthOf(selected) < 3);
    }
    POPUP->popup(globalPos);
}

FrmLADD* FrmClsz::openCategoryDialog()
{
    auto factory = [this] { return new FrmLADD(shell_, this); };
    // With a main window, the dialog is opened through its window registry under the name FrmLADD,
    // with the factory given for building it. qobject_cast gives null if that name holds a window
    // of another type.
    if (MDIFrmMain* main = shell_.mainWindow())
        return qobject_cast<FrmLADD*>(main->windows().open(QStringLiteral("FrmLADD"), factory));
    // Without a main window, a free-standing dialog is shown and is deleted when it closes.
    FrmLADD* dialog = factory();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

FrmCLADD* FrmClsz::openMaterialDialog()
{
    auto factory = [this] { return new FrmCLADD(shell_, this); };
    if (MDIFrmMain* main = shell_.mainWindow())
        return qobject_cast<FrmCLADD*>(main->windows().open(QStringLiteral("FrmCLADD"), factory));
    FrmCLADD* dialog = factory();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

void FrmClsz::BJ_Click()
{
    QTreeWidgetItem* selected = TV->currentItem();
    if (!selected || selected == rootNode())
        return;
    QTreeWidgetItem* parent = selected->parent();
    // The sibling goes under the selected node's parent. For a top-level node that parent is the
    // root, which stands for RootParentCode.
    const QString parentCode = parent == rootNode() ? RootParentCode : codeOfKey(keyOf(parent));
    const QString parentText = parent->text(0);
    CatalogueBook book(shell_.session());
    try {
        const auto row = book.row(selectedNodeCode());
        // A missing row or a row without SFMJ gets a category sibling; a row with SFMJ gets a
        // material sibling. Either way, a parent with no free code is refused with a message.
        if (!row || !row->SFMJ) {
            const CodeProposal proposal = book.proposeCategoryCode(parentCode);
            if (!proposal.isProposed()) {
                Msg::show(this, parentFullMessage(), MsgIcon::Exclamation);
                return;
            }
            if (FrmLADD* dialog = openCategoryDialog())
                dialog->showForAdd(parentText, parentCode, proposal.code);
        } else {
            const CodeProposal proposal = book.proposeMaterialCode(parentCode);
            if (!proposal.isProposed()) {
                Msg::show(this, parentFullMessage(), MsgIcon::Exclamation);
                return;
            }
            if (FrmCLADD* dialog = openMaterialDialog())
                dialog->showForAdd(parentText, parentCode, proposal.code, false);
        }
    } catch (const DbError& e) {
        report(QStringLiteral("材料信息读取失败："), e);
        return;
    }
    // The lock is reached only when no read failed and a code was proposed.
    setLocked(true);
}

void FrmClsz::XJ_Click()
{
    QTreeWidgetItem* selected = TV->currentItem();
    // Nodes at depth 3 take no children; this matches the popup entry being disabled there.
    if (!selected || depthOf(selected) >= 3)
        return;
    CatalogueBook book(shell_.session());
    try {
        if (selected == rootNode()) {
            // A top-level category: "1" in an empty catalogue, else the next plain number.
            const CodeProposal proposal = book.proposeCategoryCode(RootParentCode);
            if (FrmLADD* dialog = openCategoryDialog())
                dialog->showForAdd(RootNodeKey, RootParentCode, proposal.code);
        } else {
            const QString code = selectedNodeCode();
            const auto row = book.row(code);
            if (!row) {
                Msg::show(this, QStringLiteral("该编码不存在或已被删除！"), MsgIcon::Exclamation);
                return;
            }
            if (row->SFMJ)
                return;
            // A top-level category gets child categories, and deeper categories get materials.
            // Rows with SFMJ set take no children at all.
            if (row->SJBH == RootParentCode) {
                const CodeProposal proposal = book.proposeCategoryCode(code);
                if (!proposal.isProposed()) {
                    Msg::show(this, parentFullMessage(), MsgIcon::Exclamation);
                    return;
                }
                if (FrmLADD* dialog = openCategoryDialog())
                    dialog->showForAdd(selected->text(0), code, proposal.code);
            } else {
                const CodeProposal proposal = book.proposeMaterialCode(code);
                if (!proposal.isProposed()) {
                    Msg::show(this, parentFullMessage(), MsgIcon::Exclamation);
                    return;
                }
                if (FrmCLADD* dialog = openMaterialDialog())
                    dialog->showForAdd(selected->text(0), code, proposal.code, true);
            }
        }
    } catch (const DbError& e) {
        report(QStringLiteral("材料信息读取失败："), e);
        return;
    }
    setLocked(true);
}

void FrmClsz::SC_Click()
{
    const QString code = selectedNodeCode();
    if (code.isEmpty())
        return;
    // deleteCodeAsked does the asking and the deleting. The tree and grid change only when it
    // reports success.
    if (!deleteCodeAsked(this, shell_.session(), code))
        return;
    removeNode(code);
    refreshGrid();
}

void FrmClsz::DG_DblClick()
{
    const QString code = DG->currentKey().toString();
    // An empty key means no grid row is current.
    if (code.isEmpty())
        return;
    openBrowseDialog(code);
}

void FrmClsz::openBrowseDialog(const QString& code)
{
    CatalogueBook book(shell_.session());
    try {
        const auto row = book.row(code);
        // A row deleted since the grid was read gets a message and a grid reload, so the stale
        // line disappears.
        if (!row) {
            Msg::show(this, QStringLiteral("该编码不存在或已被删除！"), MsgIcon::Exclamation);
            refreshGrid();
            return;
        }
        const QString parentName = book.parentName(row->SJBH);
        // Rows without SFMJ open in the category dialog with their code, name, parent name and
        // parent code; the others open in the material dialog with the whole row.
        if (!row->SFMJ) {
            if (FrmLADD* dialog = openCategoryDialog())
                dialog->showForBrowse(row->CLBH, row->CLMC, parentName, row->SJBH);
        } else {
            if (FrmCLADD* dialog = openMaterialDialog())
                dialog->showForBrowse(*row, parentName);
        }
    } catch (const DbError& e) {
        report(QStringLiteral("材料信息读取失败："), e);
        return;
    }
    setLocked(true);
}

void FrmClsz::addNode(const QString& parentCode, const QString& code, const QString& name, const QString& grade)
{
    // Nothing is added when the parent has no node, the code already has one, or the new node
    // would fall below the third level.
    QTreeWidgetItem* parent = parentCode == RootParentCode ? rootNode() : nodes_.value(nodeKey(parentCode));
    if (!parent || nodes_.contains(nodeKey(code)))
        return;
    const int level = depthOf(parent) + 1;
    if (level > 3)
        return;
    if (!parent->data(0, FetchedRole).toBool()) {
        // Its branch has not been opened: the new row is read with its siblings when it is.
        parent->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        return;
    }
    QTreeWidgetItem* item = makeNode(nodeKey(code), nodeText(level, name, grade));
    // Finds the first child whose code is not less than the new code. Example: children 101 and
    // 103 with new code 102 give at = 1, so the new node goes between them.
    int at = 0;
    while (at < parent->childCount() && codeLess(codeOfKey(keyOf(parent->child(at))), code))
        ++at;
    // The flag keeps any tree signals from the insertion away from the click handlers.
    treeUpdating_ = true;
    parent->insertChild(at, item);
    treeUpdating_ = false;
    nodes_.insert(nodeKey(code), item);
}

void FrmClsz::removeNode(const QString& code)
{
    QTreeWidgetItem* item = nodes_.value(nodeKey(code));
    if (!item || item == rootNode())
        return;
    treeUpdating_ = true;
    // Drops the item and all of its descendants from nodes_ before the item is deleted, because
    // deleting an item also deletes its children and the map would otherwise keep pointers to
    // them.
    auto forget = [this](QTreeWidgetItem* i, auto&& self) -> void {
        nodes_.remove(keyOf(i));
        for (int c = 0; c < i->childCount(); ++c)
            self(i->child(c), self);
    };
    forget(item, forget);
    // changedNode_ may point into the subtree that is about to be deleted.
    changedNode_ = nullptr;
    delete item;
    // No other node becomes the selected one behind the user's back.
    TV->setCurrentItem(nullptr);
    TV->clearSelection();
    treeUpdating_ = false;
}

// Disables the frame that workFrame returns for this window, so unlocking needs a later call with
// false.
void FrmClsz::setLocked(bool locked) { workFrame(this)->setEnabled(!locked); }

void FrmClsz::exportCatalogue()
{
    // Checked again at click time, because the button's state is refreshed only when the window is
    // shown.
    if (!shell_.hasReportExport())
        return;
    shell_.exportReport(this, ReportRequest(QStringLiteral("CLJBXXB"), 5, 1, 1));
}

void FrmClsz::showLibraries()
{
    FrmClk libraries(shell_.session(), this);
    Dialogs::exec(libraries);
    // After the modal dialog closes, the tree is rebuilt and the library button is checked again,
    // because an import may have replaced the catalogue.
    Form_Load();
    // A maximized or minimized window keeps its state: resizing its frame would leave it drawn at
    // the load size inside a maximized frame.
    const QWidget* frame = workFrame(this);
    if (!frame->isMaximized() && !frame->isMinimized())
        placeAtTopLeft(this, QSize(twips(10650), twips(7095)));
    // The grid is read again with the query and order it already had.
    refreshGrid();
}

} // namespace morvane
