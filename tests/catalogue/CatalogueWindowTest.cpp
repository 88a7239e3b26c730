/*
 * Exercises the catalogue window end to end. Each test signs on through the fixture and may seed
 * categories and materials, either through CatalogueBook or as raw rows in CLJBXXB. It then opens
 * the window through the CLSZ action and drives its tree popup, its grid and the two edit dialogs:
 * FrmLADD for categories and FrmCLADD for materials. It checks the tree nodes, the grid rows, the
 * dialog fields, the messages shown and the stored rows. An open dialog disables the catalogue
 * window, so each close is followed by settle() before the window is expected to take input again.
 */
#include "CatalogueWindowFixture.h"
#include "support/LedgerRows.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace morvane;
using namespace morvane::test;

// Starting from an empty table, proposed codes grow one digit group per level. Top-level
// categories are 1, 2 and so on, a category under 1 is 1001, and materials under 1001 are 1001001,
// 1001002 and so on.
TEST_F(CatalogueWindowTest, BuildACategoryTreeAndTwoMaterialsThroughTheDialogs)
{
    // The signed-on administrator must see CLSZ enabled, or openCatalogue could not reach the
    // window through it.
    ASSERT_TRUE(main->action(QStringLiteral("CLSZ"))->isEnabled());
    FrmClsz* w = openCatalogue();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("材料信息设置"));
    // An empty table still gives one top-level item, the root, with nothing under it.
    EXPECT_EQ(tree(w, "TV")->topLevelItemCount(), 1);
    EXPECT_EQ(w->rootNode()->childCount(), 0);

    // The root of an empty catalogue: add the first top-level category.
    rightClick(w, RootNodeKey);
    EXPECT_EQ(entryState(entry(w, "XJ")), QStringLiteral("enabled"));
    entry(w, "XJ")->trigger();
    FrmLADD* cat = categoryDialog();
    ASSERT_NE(cat, nullptr);
    // While a dialog is open the catalogue window is disabled. The later checks that it is enabled
    // again prove the dialog released it.
    EXPECT_FALSE(w->isEnabled());
    // For the root, the parent name shown is 全部材料, the parent code is 0 and the first proposal is
    // 1.
    EXPECT_EQ(edit(cat, "Text1_2")->text(), QStringLiteral("全部材料"));
    EXPECT_EQ(edit(cat, "Text1_0")->text(), QStringLiteral("1"));
    EXPECT_EQ(edit(cat, "Text2")->text(), QStringLiteral("0"));
    type(cat, "Text1_1", QStringLiteral("钢材"));
    click(*cat, "Command1_0");
    // An empty message list means the save raised nothing. On failure, the streamed last() shows
    // which message appeared.
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->last().toStdString();
    // The new category shows under the root at once, without a refresh.
    EXPECT_EQ(childTexts(w, RootNodeKey), QStringList{QStringLiteral("钢材")});
    // After a save the dialog stays open for another entry: the proposal moves from 1 to 2 and the
    // name is cleared.
    EXPECT_EQ(edit(cat, "Text1_0")->text(), QStringLiteral("2"));
    EXPECT_TRUE(edit(cat, "Text1_1")->text().isEmpty());
    // Command1_2 closes the dialog. settle() lets the close and the re-enabling of the catalogue
    // window take effect before the check.
    click(*cat, "Command1_2");
    settle();
    EXPECT_TRUE(w->isEnabled());

    // A second-level category under it.
    rightClick(w, nodeKey(QStringLiteral("1")));
    // A right-click over a node also selects it, so SelectedCode holds the clicked node's code.
    EXPECT_EQ(w->SelectedCode, QStringLiteral("1"));
    entry(w, "XJ")->trigger();
    cat = categoryDialog();
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(edit(cat, "Text1_2")->text(), QStringLiteral("钢材"));
    // A category under 1 is proposed as the parent code followed by 001.
    EXPECT_EQ(edit(cat, "Text1_0")->text(), QStringLiteral("1001"));
    type(cat, "Text1_1", QStringLiteral("钢筋"));
    click(*cat, "Command1_0");
    click(*cat, "Command1_2");
    settle();

    // Two materials in a row under 1001.
    rightClick(w, nodeKey(QStringLiteral("1001")));
    entry(w, "XJ")->trigger();
    FrmCLADD* mat = materialDialog();
    ASSERT_NE(mat, nullptr);
    // The material dialog shows the parent name in Text1_0, the proposed code in Text1_1 and the
    // parent code in Text2.
    EXPECT_EQ(edit(mat, "Text1_0")->text(), QStringLiteral("钢筋"));
    EXPECT_EQ(edit(mat, "Text1_1")->text(), QStringLiteral("1001001"));
    EXPECT_EQ(edit(mat, "Text2")->text(), QStringLiteral("1001"));
    // The focus starts on the name, the first field the user fills in.
    EXPECT_TRUE(edit(mat, "Text1_2")->hasFocus());
    const struct {
        const char* name;
        const char* grade;
        const char* price;
    } materials[] = {{"圆钢", "HPB300 φ8", "4100"}, {"螺纹钢", "HRB400 φ12", "3980"}};
    // Both materials are saved without closing the dialog. Each save clears the entry fields and
    // advances the proposed code.
    for (const auto& m : materials) {
        type(mat, "Text1_2", QString::fromUtf8(m.name));
        type(mat, "Text1_3", QString::fromUtf8(m.grade));
        type(mat, "Text1_4", QStringLiteral("吨"));
        type(mat, "Text1_5", QStringLiteral("公斤"));
        type(mat, "Text1_6", QStringLiteral("1000"));
        type(mat, "MaskEdBox1_0", QString::fromUtf8(m.price));
        click(*mat, "Command1_0");
        EXPECT_TRUE(messages->texts().isEmpty()) << messages->last().toStdString();
    }
    // After 1001001 and 1001002 are saved, the proposal is 1001003. The name and price are
    // cleared, but the parent name stays for the next entry.
    EXPECT_EQ(edit(mat, "Text1_1")->text(), QStringLiteral("1001003"));
    EXPECT_TRUE(edit(mat, "Text1_2")->text().isEmpty());
    EXPECT_TRUE(edit(mat, "MaskEdBox1_0")->text().isEmpty());
    EXPECT_EQ(edit(mat, "Text1_0")->text(), QStringLiteral("钢筋"));
    click(*mat, "Command1_2");
    settle();
    EXPECT_TRUE(w->isEnabled());

    // A material's node text is its name, a space and its grade.
    EXPECT_EQ(childTexts(w, nodeKey(QStringLiteral("1001"))),
              (QStringList{QStringLiteral("圆钢 HPB300 φ8"), QStringLiteral("螺纹钢 HRB400 φ12")}));
    clickNode(w, nodeKey(QStringLiteral("1001")));
    // Clicking a category names it in the label and limits the grid to that node's row and the
    // rows below it.
    EXPECT_EQ(label(w, "Label1_0")->text(), QStringLiteral("当前分类：钢筋"));
    EXPECT_EQ(gridCodes(w), (QStringList{"1001", "1001001", "1001002"}));
    EXPECT_EQ(catalogueGrid(w, "DG")->text(2, 1), QStringLiteral("螺纹钢"));
    // Row 2 is 1001002. Its price of 3980 shows with two decimals and its factor of 1000 with
    // four.
    EXPECT_EQ(catalogueGrid(w, "DG")->text(2, 4), QStringLiteral("实际单价"));
    EXPECT_EQ(catalogueGrid(w, "DG")->text(2, 5), QStringLiteral("3980.00"));
    EXPECT_EQ(catalogueGrid(w, "DG")->text(2, 7), QStringLiteral("1000.0000"));

    // Reopened, the window builds the same tree from the table.
    main->windows().close(QStringLiteral("FrmClsz"));
    settle();
    w = openCatalogue();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(childTexts(w, nodeKey(QStringLiteral("1001"))),
              (QStringList{QStringLiteral("圆钢 HPB300 φ8"), QStringLiteral("螺纹钢 HRB400 φ12")}));
    // With no node clicked, the new grid lists every stored row in code order, read as text.
    EXPECT_EQ(gridCodes(w), (QStringList{"1", "1001", "1001001", "1001002"}));
}

// Each popup entry is reported as hidden, enabled or disabled. The state depends on what the last
// right-click landed on and on whether top-level codes exist.
TEST_F(CatalogueWindowTest, PopupEntriesFollowTheSelectedNode)
{
    FrmClsz* w = openCatalogue();
    ASSERT_NE(w, nullptr);
    auto states = [&] {
        // The list order is BJ, XJ, SC, SX, and every expected list below follows that order.
        return QStringList{entryState(entry(w, "BJ")), entryState(entry(w, "XJ")), entryState(entry(w, "SC")), entryState(entry(w, "SX"))};
    };
    rightClick(w, RootNodeKey);
    // On the root of an empty catalogue, only XJ and the refresh entry SX are usable.
    EXPECT_EQ(states(), (QStringList{"disabled", "enabled", "disabled", "enabled"})) << "root of an empty catalogue";

    // Rows added through CatalogueBook do not reach the open window. Triggering SX rereads the
    // table and leaves no node current.
    smallCatalogue();
    entry(w, "SX")->trigger();
    // An empty key releases the button near the bottom-right corner of the viewport, where no node
    // lies.
    rightClick(w, QString());
    EXPECT_EQ(states(), (QStringList{"hidden", "hidden", "hidden", "enabled"})) << "nothing selected after a refresh";
    rightClick(w, RootNodeKey);
    // Once top-level codes exist, the root offers none of BJ, XJ or SC. A new top-level category
    // is then added with BJ on an existing one.
    EXPECT_EQ(states(), (QStringList{"hidden", "hidden", "hidden", "enabled"})) << "root with top-level codes";
    // JG1 is hidden over the root and visible over a top-level category.
    EXPECT_FALSE(entry(w, "JG1")->isVisible());
    rightClick(w, nodeKey(QStringLiteral("1")));
    EXPECT_EQ(states(), (QStringList{"enabled", "enabled", "enabled", "enabled"})) << "top-level category";
    EXPECT_TRUE(entry(w, "JG1")->isVisible());
    rightClick(w, nodeKey(QStringLiteral("1001")));
    EXPECT_EQ(states(), (QStringList{"enabled", "enabled", "enabled", "enabled"})) << "second-level category";
    rightClick(w, nodeKey(QStringLiteral("1001001")));
    // A material keeps BJ and SC but not XJ, and the right-click makes it the selected code.
    EXPECT_EQ(states(), (QStringList{"enabled", "disabled", "enabled", "enabled"})) << "material";
    EXPECT_EQ(w->SelectedCode, QStringLiteral("1001001"));
}

// BJ opens the dialog for a sibling of the clicked node, and XJ opens it for a child. XJ under a
// top-level category gives a category dialog, while XJ under a second-level category gives a
// material dialog.
TEST_F(CatalogueWindowTest, AddCommandsOpenTheirDialogWithParentAndProposal)
{
    smallCatalogue();
    // With 1, 2 and 3 stored, BJ on 1 proposes 4.
    category(QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("木材"));
    FrmClsz* w = openCatalogue();
    ASSERT_NE(w, nullptr);
    struct Case {
        const char* node;
        // A pointer to member lets each case pick BJ or XJ, and the loop triggers the entry
        // through it.
        QAction* FrmClsz::*entry;
        bool material;
        const char* parentName;
        const char* parentCode;
        const char* proposal;
    };
    // XJ on 3, which has no children yet, proposes 3001. XJ and BJ both reach 1001002 under 1001,
    // because only 1001001 is stored there.
    const Case cases[] = {
        {"1", &FrmClsz::BJ, false, "全部材料", "0", "4"},
        {"1001", &FrmClsz::BJ, false, "钢材", "1", "1002"},
        {"1001001", &FrmClsz::BJ, true, "钢筋", "1001", "1001002"},
        {"3", &FrmClsz::XJ, false, "木材", "3", "3001"},
        {"1001", &FrmClsz::XJ, true, "钢筋", "1001", "1001002"},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.node) + (c.entry == &FrmClsz::BJ ? " BJ" : " XJ");
        rightClick(w, nodeKey(QString::fromLatin1(c.node)));
        (w->*c.entry)->trigger();
        EXPECT_FALSE(w->isEnabled()) << what;
        if (c.material) {
            FrmCLADD* d = materialDialog();
            ASSERT_NE(d, nullptr) << what;
            EXPECT_EQ(edit(d, "Text1_0")->text(), QString::fromUtf8(c.parentName)) << what;
            EXPECT_EQ(edit(d, "Text2")->text(), QString::fromLatin1(c.parentCode)) << what;
            EXPECT_EQ(edit(d, "Text1_1")->text(), QString::fromLatin1(c.proposal)) << what;
            // Command2 is disabled in a fresh add because the proposed code has no stored row.
            EXPECT_FALSE(button(d, "Command2")->isEnabled()) << what << ": nothing stored to delete yet";
            // The dialog is closed through the registry rather than its own button. The check
            // after settle() shows the catalogue is re-enabled on that path too.
            main->windows().close(QStringLiteral("FrmCLADD"));
        } else {
            FrmLADD* d = categoryDialog();
            ASSERT_NE(d, nullptr) << what;
            EXPECT_EQ(edit(d, "Text1_2")->text(), QString::fromUtf8(c.parentName)) << what;
            EXPECT_EQ(edit(d, "Text2")->text(), QString::fromLatin1(c.parentCode)) << what;
            EXPECT_EQ(edit(d, "Text1_0")->text(), QString::fromLatin1(c.proposal)) << what;
            // The proposed category code cannot be edited.
            EXPECT_FALSE(edit(d, "Text1_0")->isEnabled()) << what;
            main->windows().close(QStringLiteral("FrmLADD"));
        }
        settle();
        // However the dialog closes, the catalogue takes input again.
        EXPECT_TRUE(w->isEnabled()) << what;
    }
}

// When every three-digit suffix under 1001 is taken, XJ reports parentFullMessage() instead of
// opening a dialog, and it leaves the window enabled.
TEST_F(CatalogueWindowTest, AFullCategoryIsToldInsteadOfAProposal)
{
    smallCatalogue();
    // The 998 inserts share one transaction and are committed before the window reads the table.
    Transaction tx(session->DbConnection);
    QSqlQuery insert = session->DbConnection.prepare(
        QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, SFMJ) VALUES (?, '1001', ?, 'x', 1)"));
    // Together with 1001001 from smallCatalogue, suffixes 002 to 999 leave 1001 with 999
    // materials.
    for (int i = 2; i <= 999; ++i)
        Database::run(insert, {QStringLiteral("1001%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("料%1").arg(i)});
    tx.commit();
    FrmClsz* w = openCatalogue();
    rightClick(w, nodeKey(QStringLiteral("1001")));
    entry(w, "XJ")->trigger();
    EXPECT_EQ(messages->last(), parentFullMessage());
    EXPECT_EQ(materialDialog(), nullptr);
    EXPECT_TRUE(w->isEnabled());
}

// Delete refuses a node with children and a material that a ledger row names. It asks before
// deleting anything else, and a No answer keeps the row.
TEST_F(CatalogueWindowTest, DeleteFromThePopupChecksChildrenAndUses)
{
    smallCatalogue();
    material(QStringLiteral("1001002"), QStringLiteral("1001"), QStringLiteral("螺纹钢"), QStringLiteral("φ12"));
    // An opening ledger row for 1001001 is enough to block deleting it.
    LedgerRows(session->DbConnection).opening(QStringLiteral("1001001"), 2, 0);
    FrmClsz* w = openCatalogue();
    // The row count taken here lets the later checks see exactly one deletion, or none.
    const int rows = CatalogueBook(*session).rowCount();

    rightClick(w, nodeKey(QStringLiteral("1001")));
    entry(w, "SC")->trigger();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("请先删除下级编号！")});
    messages->clear();
    rightClick(w, nodeKey(QStringLiteral("1001001")));
    entry(w, "SC")->trigger();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("该材料已经做过出入库，不允许删除！")});
    messages->clear();

    rightClick(w, nodeKey(QStringLiteral("1001002")));
    // Only the next question is answered No. The later unscripted question lets the deletion go
    // ahead.
    messages->answerNext(MsgAnswer::No);
    entry(w, "SC")->trigger();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("您确定要删除该材料吗？")});
    // After the refusal, both the stored rows and the tree node are unchanged.
    EXPECT_EQ(CatalogueBook(*session).rowCount(), rows);
    EXPECT_NE(w->node(nodeKey(QStringLiteral("1001002"))), nullptr);

    // Clicking 1001 first puts its rows in the grid. The right-click then makes 1001002 the
    // selected code that the delete acts on.
    clickNode(w, nodeKey(QStringLiteral("1001")));
    rightClick(w, nodeKey(QStringLiteral("1001002")));
    entry(w, "SC")->trigger();
    EXPECT_EQ(CatalogueBook(*session).rowCount(), rows - 1);
    EXPECT_EQ(w->node(nodeKey(QStringLiteral("1001002"))), nullptr);
    EXPECT_EQ(childTexts(w, nodeKey(QStringLiteral("1001"))), QStringList{QStringLiteral("圆钢 φ8")});
    // The grid reads the deleted node's rows again and finds none; the code stays the clicked one.
    EXPECT_TRUE(gridCodes(w).isEmpty());
    EXPECT_EQ(w->SelectedCode, QStringLiteral("1001002"));
    // The deleted node was the current item, so afterwards no item is current.
    EXPECT_EQ(tree(w, "TV")->currentItem(), nullptr);
}

// The grid lists the clicked node's own row and the rows below it, or every row when no node has
// been clicked. A header click orders the rows by that column, comparing text by default.
TEST_F(CatalogueWindowTest, GridFollowsTheNodeAndTheHeader)
{
    smallCatalogue();
    material(QStringLiteral("1001002"), QStringLiteral("1001"), QStringLiteral("螺纹钢"), QStringLiteral("φ12"));
    FrmClsz* w = openCatalogue();
    // Codes are ordered as text, so 2 comes after 1001002.
    const QStringList all{"1", "1001", "1001001", "1001002", "2"};
    EXPECT_EQ(gridCodes(w), all);
    // Before any click a header click orders every row.
    w->DG_HeadClick(2); // 材料规格: the categories carry none
    // The three categories have no grade and come first. The grades compare as text, so φ12 comes
    // before φ8 because 1 is less than 8.
    EXPECT_EQ(gridCodes(w).mid(3), (QStringList{"1001002", "1001001"}));
    clickNode(w, RootNodeKey);
    // A click on the root sets SelectedCode to 材料 and shows every row again.
    EXPECT_EQ(w->SelectedCode, QStringLiteral("材料"));
    EXPECT_EQ(gridCodes(w), all);
    clickNode(w, nodeKey(QStringLiteral("1001")));
    EXPECT_EQ(gridCodes(w), (QStringList{"1001", "1001001", "1001002"}));
    w->DG_HeadClick(1); // 材料名称: the node's own row among its children
    // Ordered by name, 圆钢 and 螺纹钢 come before 钢筋.
    EXPECT_EQ(gridCodes(w), (QStringList{"1001001", "1001002", "1001"}));
    w->DG_HeadClick(3); // 记账单位 has no order of its own
    EXPECT_EQ(gridCodes(w), (QStringList{"1001001", "1001002", "1001"}));
    // Column 0 brings back code order.
    w->DG_HeadClick(0);
    EXPECT_EQ(gridCodes(w), (QStringList{"1001", "1001001", "1001002"}));
    clickNode(w, nodeKey(QStringLiteral("1001001")));
    // A material's node shows only its own row.
    EXPECT_EQ(gridCodes(w), QStringList{"1001001"});

    // 计划单价 orders numbers as numbers (980 before 4100), the categories' missing prices first.
    session->DbConnection.exec(QStringLiteral("UPDATE CLJBXXB SET JHDJ = 980 WHERE CLBH = '1001002'"));
    clickNode(w, RootNodeKey);
    w->DG_HeadClick(5);
    // The three categories keep code order among themselves ahead of 980 and 4100. As text, 4100
    // would come before 980.
    EXPECT_EQ(gridCodes(w), (QStringList{"1", "1001", "2", "1001002", "1001001"}));
    EXPECT_EQ(catalogueGrid(w, "DG")->text(3, 5), QStringLiteral("980.00"));
    // A missing price shows as an empty cell, not as 0.00.
    EXPECT_EQ(catalogueGrid(w, "DG")->text(0, 5), QString());
    // The current row stays current wherever the new order puts it.
    ASSERT_TRUE(catalogueGrid(w, "DG")->selectKey(QStringLiteral("1001002")));
    w->DG_HeadClick(1);
    // By name, 1001002 (螺纹钢) lands third. The current row follows its key to index 2.
    EXPECT_EQ(gridCodes(w), (QStringList{"1001001", "2", "1001002", "1", "1001"}));
    EXPECT_EQ(catalogueGrid(w, "DG")->currentKey().toString(), QStringLiteral("1001002"));
    EXPECT_EQ(catalogueGrid(w, "DG")->currentRow(), 2);
}

// The tree reads each branch only when it is opened. It keeps to three levels and leaves out rows
// whose parent is missing.
TEST_F(CatalogueWindowTest, BranchesAreReadAsTheyAreOpenedUnderTheTreeRules)
{
    // Written straight into the table: a row with the root's own code, orphans and a row below
    // the third level are what the dialogs never write but an old catalogue may hold.
    const char* const rows[][4] = {
        {"2", "0", "水泥", ""},
        {"10", "0", "其他", ""},
        {"1", "0", "钢材", ""},
        {"0", "0", "根", ""},
        {"1002", "1", "型钢", ""},
        {"1001", "1", "钢筋", ""},
        {"1001002", "1001", "螺纹钢", "φ12"},
        {"1001001", "1001", "圆钢", nullptr},
        {"1001001001", "1001001", "过深", ""},
        {"9001", "9", "无上级", ""},
        {"9001001", "9001", "无上级材料", ""},
    };
    // A null pointer in the grade column stores NULL, which later shows as an empty grade after
    // the space.
    for (const auto& r : rows)
        session->DbConnection.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG) VALUES (?, ?, ?, ?)"),
                                   {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]),
                                    r[3] ? QVariant(QString::fromUtf8(r[3])) : QVariant()});
    FrmClsz* w = openCatalogue();
    ASSERT_NE(w, nullptr);
    // Branches with something below show that they open; the others do not.
    EXPECT_EQ(w->node(nodeKey(QStringLiteral("1")))->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_EQ(w->node(nodeKey(QStringLiteral("2")))->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);

    // A node asked for before its branch is open is the node the opening shows, once.
    QTreeWidgetItem* bar = w->node(nodeKey(QStringLiteral("1001002")));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(0), QStringLiteral("螺纹钢 φ12"));
    ASSERT_NE(bar->parent(), nullptr);
    EXPECT_EQ(bar->parent()->text(0), QStringLiteral("钢筋"));
    // Opening 1001 afterwards lists each child once, including the one already made. 圆钢 has a null
    // grade and keeps the trailing space.
    EXPECT_EQ(childTexts(w, nodeKey(QStringLiteral("1001"))), (QStringList{QStringLiteral("圆钢 "), QStringLiteral("螺纹钢 φ12")}));
    // The item handed out earlier is still the one in the tree.
    EXPECT_EQ(w->node(nodeKey(QStringLiteral("1001002"))), bar);

    // 其他, with code 10, follows 水泥, with code 2, although it was inserted before it.
    EXPECT_EQ(childTexts(w, RootNodeKey), (QStringList{QStringLiteral("钢材"), QStringLiteral("水泥"), QStringLiteral("其他")}));
    // 钢筋 (1001) comes before 型钢 (1002), whatever the insert order.
    EXPECT_EQ(childTexts(w, nodeKey(QStringLiteral("1"))), (QStringList{QStringLiteral("钢筋"), QStringLiteral("型钢")}));
    EXPECT_TRUE(childTexts(w, nodeKey(QStringLiteral("1001001"))).isEmpty()) << "nothing below the third level";
    // Rows below the third level, orphans, the row coded 0 and codes not in the table all give no
    // node.
    for (const char* hidden : {"1001001001", "9001", "9001001", "0", "404"})
        EXPECT_EQ(w->node(nodeKey(QString::fromLatin1(hidden))), nullptr) << hidden;

    // A refresh starts again from the top level, every branch closed and read anew.
    session->DbConnection.exec(QStringLiteral("UPDATE CLJBXXB SET CLMC = '盘圆' WHERE CLBH = '1001001'"));
    // SX_Click collapses the root, clears the current item and drops the branches read so far, so
    // reopening 1001 shows the renamed row.
    w->SX_Click();
    EXPECT_FALSE(w->rootNode()->isExpanded());
    EXPECT_EQ(tree(w, "TV")->currentItem(), nullptr);
    EXPECT_EQ(childTexts(w, nodeKey(QStringLiteral("1001"))), (QStringList{QStringLiteral("盘圆 "), QStringLiteral("螺纹钢 φ12")}));
}

// addNode and removeNode keep the tree in step with the table, whether or not the parent's branch
// has been opened.
TEST_F(CatalogueWindowTest, DialogChangesReachBranchesWhetherOpenOrNot)
{
    smallCatalogue();
    FrmClsz* w = openCatalogue();
    ASSERT_NE(w->node(nodeKey(QStringLiteral("1001"))), nullptr); // made, its branch not opened
    // Saved as the material dialog saves, then told to the window.
    material(QStringLiteral("1001003"), QStringLiteral("1001"), QStringLiteral("螺纹钢"), QStringLiteral("φ12"));
    // The branch of 1001 is still unread. Opening it lists 1001003 only once, although the table
    // and addNode both hold it.
    w->addNode(QStringLiteral("1001"), QStringLiteral("1001003"), QStringLiteral("螺纹钢"), QStringLiteral("φ12"));
    EXPECT_EQ(childTexts(w, nodeKey(QStringLiteral("1001"))), (QStringList{QStringLiteral("圆钢 φ8"), QStringLiteral("螺纹钢 φ12")}));
    // Now open: the next one is placed among its siblings in code order.
    material(QStringLiteral("1001002"), QStringLiteral("1001"), QStringLiteral("盘圆"), QStringLiteral("φ6"));
    // In an opened branch, 1001002 is inserted between 1001001 and 1001003.
    w->addNode(QStringLiteral("1001"), QStringLiteral("1001002"), QStringLiteral("盘圆"), QStringLiteral("φ6"));
    EXPECT_EQ(childTexts(w, nodeKey(QStringLiteral("1001"))),
              (QStringList{QStringLiteral("圆钢 φ8"), QStringLiteral("盘圆 φ6"), QStringLiteral("螺纹钢 φ12")}));
    ASSERT_TRUE(CatalogueBook(*session).deleteCode(QStringLiteral("1001001")).done());
    // removeNode takes the node out of the opened branch, and node() no longer finds it.
    w->removeNode(QStringLiteral("1001001"));
    EXPECT_EQ(childTexts(w, nodeKey(QStringLiteral("1001"))), (QStringList{QStringLiteral("盘圆 φ6"), QStringLiteral("螺纹钢 φ12")}));
    EXPECT_EQ(w->node(nodeKey(QStringLiteral("1001001"))), nullptr);
}

// Activating a grid row opens the dialog for that row's kind: a category gets FrmLADD and a
// material gets FrmCLADD.
TEST_F(CatalogueWindowTest, DoubleClickOrEnterOnARowOpensItsDialog)
{
    smallCatalogue();
    FrmClsz* w = openCatalogue();
    // The row for code 2 must be present before its cell can be located.
    const int row = catalogueGrid(w, "DG")->rows()->rowOfCode(QStringLiteral("2"));
    ASSERT_GE(row, 0);
    const QRect cell = catalogueGrid(w, "DG")->visualRect(catalogueGrid(w, "DG")->rows()->index(row, 1));
    // A double-click is a click followed by the second press.
    QTest::mouseClick(catalogueGrid(w, "DG")->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // mouseDClick sends only the second press, so the click before it supplies the first.
    QTest::mouseDClick(catalogueGrid(w, "DG")->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    FrmLADD* category = categoryDialog();
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(edit(category, "Text1_0")->text(), QStringLiteral("2"));
    EXPECT_EQ(edit(category, "Text1_1")->text(), QStringLiteral("水泥"));
    main->windows().close(QStringLiteral("FrmLADD"));
    settle();
    ASSERT_TRUE(w->isEnabled());

    ASSERT_TRUE(catalogueGrid(w, "DG")->selectKey(QStringLiteral("1001001")));
    // Return on the current row does what a double-click does.
    QTest::keyClick(catalogueGrid(w, "DG"), Qt::Key_Return);
    FrmCLADD* m = materialDialog();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(edit(m, "Text1_1")->text(), QStringLiteral("1001001"));
    EXPECT_EQ(edit(m, "Text1_3")->text(), QStringLiteral("φ8"));
}

// A category opened from the grid starts read-only. Command1_1 unlocks the name, and a save with a
// name another category already holds is refused.
TEST_F(CatalogueWindowTest, DoubleClickShowsACategoryForRenaming)
{
    smallCatalogue();
    FrmClsz* w = openCatalogue();
    activateRow(w, "1");
    FrmLADD* d = categoryDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(edit(d, "Text1_2")->text(), QStringLiteral("全部材料"));
    EXPECT_EQ(edit(d, "Text1_0")->text(), QStringLiteral("1"));
    EXPECT_EQ(edit(d, "Text1_1")->text(), QStringLiteral("钢材"));
    // In browse mode the code, the name and the save button are all disabled, and only Command1_1
    // is usable.
    EXPECT_FALSE(edit(d, "Text1_0")->isEnabled());
    EXPECT_FALSE(edit(d, "Text1_1")->isEnabled());
    EXPECT_FALSE(button(d, "Command1_0")->isEnabled());
    EXPECT_TRUE(button(d, "Command1_1")->isEnabled());

    click(*d, "Command1_1");
    EXPECT_TRUE(edit(d, "Text1_1")->isEnabled());
    type(d, "Text1_1", QStringLiteral("水泥"));
    click(*d, "Command1_0");
    // 水泥 is the name of category 2, so the save is refused and the typed name stays for
    // correction.
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("名称不允许重复！")});
    EXPECT_EQ(edit(d, "Text1_1")->text(), QStringLiteral("水泥"));
    type(d, "Text1_1", QStringLiteral("金属材料"));
    click(*d, "Command1_0");
    settle();
    // A successful save closes the dialog. The new name reaches both the tree node and the stored
    // row.
    EXPECT_EQ(categoryDialog(), nullptr);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->node(nodeKey(QStringLiteral("1")))->text(0), QStringLiteral("金属材料"));
    EXPECT_EQ(CatalogueBook(*session).row(QStringLiteral("1"))->CLMC, QStringLiteral("金属材料"));
}

// A material opens in browse state showing formatted figures, and a modify keeps the unrounded
// stored figures. Delete is refused while a receipt names the material, and then done after a
// confirmation.
TEST_F(CatalogueWindowTest, DoubleClickShowsAMaterialThenModifyAndDelete)
{
    smallCatalogue();
    // The money and quantity patterns decide how the dialog formats the figures below.
    session->MoneyFormat = QStringLiteral("0.00");
    session->QtyFormat = QStringLiteral("0.000");
    session->DbConnection.exec(QStringLiteral("UPDATE CLJBXXB SET JJFS = 1, HSXS = 1.23456, JHSL = 12.345 WHERE CLBH = '1001001'"));
    FrmClsz* w = openCatalogue();
    clickNode(w, nodeKey(QStringLiteral("1001")));
    activateRow(w, "1001001");
    FrmCLADD* d = materialDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->state(), FrmCLADD::State::Browse);
    EXPECT_EQ(edit(d, "Text1_0")->text(), QStringLiteral("钢筋"));
    EXPECT_EQ(edit(d, "Text1_1")->text(), QStringLiteral("1001001"));
    // The stored JJFS of 1 shows as Option1_0 checked.
    EXPECT_TRUE(button(d, "Option1_0")->isChecked());
    EXPECT_EQ(edit(d, "MaskEdBox1_0")->text(), QStringLiteral("4100.00"));
    // The factor shows with four decimals whatever the session patterns are: 1.23456 gives 1.2346.
    EXPECT_EQ(edit(d, "Text1_6")->text(), QStringLiteral("1.2346"));
    EXPECT_EQ(edit(d, "Text1_7")->text(), QStringLiteral("12.35")); // the planned quantity takes the amount pattern
    // The total is the price times the stored quantity, not the shown one: 4100 × 12.345 =
    // 50614.50. The rounded 12.35 would give 50635.00.
    EXPECT_EQ(edit(d, "MaskEdBox1_1")->text(), QStringLiteral("50614.50"));
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(edit(d, QStringLiteral("Text1_%1").arg(i))->isEnabled()) << i;
    EXPECT_FALSE(button(d, "Command1_0")->isEnabled());
    EXPECT_TRUE(button(d, "Command2")->isEnabled());

    click(*d, "Command1_1");
    // Command1_1 switches to Modify. The parent and code stay locked while the name and the other
    // fields open.
    EXPECT_EQ(d->state(), FrmCLADD::State::Modify);
    EXPECT_FALSE(edit(d, "Text1_0")->isEnabled());
    EXPECT_FALSE(edit(d, "Text1_1")->isEnabled());
    EXPECT_TRUE(edit(d, "Text1_2")->isEnabled());
    EXPECT_TRUE(button(d, "Command1_0")->isEnabled());
    EXPECT_FALSE(button(d, "Command1_1")->isEnabled());
    type(d, "Text1_2", QStringLiteral("盘圆"));
    click(*d, "Command1_0");
    // Its own row is no namesake: no question, the row changes and the dialog closes.
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->last().toStdString();
    settle();
    EXPECT_EQ(materialDialog(), nullptr);
    EXPECT_TRUE(w->isEnabled());
    const auto row = CatalogueBook(*session).row(QStringLiteral("1001001"));
    EXPECT_EQ(row->CLMC, QStringLiteral("盘圆"));
    // The figures the user did not touch keep their stored values, not the rounded ones shown.
    EXPECT_DOUBLE_EQ(row->JHSL.toDouble(), 12.345);
    EXPECT_DOUBLE_EQ(row->HSXS.toDouble(), 1.23456);
    EXPECT_NE(w->node(nodeKey(QStringLiteral("1001001"))), nullptr);
    EXPECT_EQ(w->node(nodeKey(QStringLiteral("1001001")))->text(0), QStringLiteral("盘圆 φ8"));

    // Delete, first refused while a receipt names it, then done.
    LedgerRows(session->DbConnection).receipt({.material = "1001001", .qty = 5});
    activateRow(w, "1001001");
    d = materialDialog();
    ASSERT_NE(d, nullptr);
    click(*d, "Command2");
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("该材料已经做过出入库，不允许删除！")});
    EXPECT_TRUE(CatalogueBook(*session).row(QStringLiteral("1001001")));
    // Emptying RKD removes the only use, so the next delete reaches its confirmation.
    session->DbConnection.exec(QStringLiteral("DELETE FROM RKD"));
    messages->clear();
    click(*d, "Command2");
    // The unscripted answer to the question lets the deletion go ahead, and the dialog closes.
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("您确定要删除该材料吗？")});
    settle();
    EXPECT_EQ(materialDialog(), nullptr);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(CatalogueBook(*session).row(QStringLiteral("1001001")));
    EXPECT_EQ(w->node(nodeKey(QStringLiteral("1001001"))), nullptr);
    // The grid was showing 1001's rows, and only 1001 itself remains.
    EXPECT_EQ(gridCodes(w), QStringList{"1001"});
}

