/*
 * Drives the catalogue window and its neighbours through the CatalogueWindowTest fixture. It
 * covers importing a material library over a new set, keeping a maximized frame through that
 * reload, and hiding the import once ledger rows exist. It also covers printing through the
 * shell's report export, the picture, help and exit buttons, the query windows, and help topics on
 * the edit dialogs. Modal dialogs are scripted ahead with dialogs->expect, whose callback runs
 * when the named dialog opens, and messages->answerNext preloads the reply to the next question.
 * After the UI acts, each test checks the data through CatalogueBook or plain SQL.
 */
#include "CatalogueWindowFixture.h"
#include "catalogue/FormCLCXJG.h"
#include "catalogue/FormCLXZ.h"
#include "catalogue/FrmClk.h"
#include "catalogue/LibraryBook.h"
#include "platform/Help.h"
#include "platform/WorkWindow.h"
#include "support/LedgerRows.h"

#include <QComboBox>
#include <QMdiSubWindow>
#include <functional>
#include <QHeaderView>
#include <QPushButton>

using namespace morvane;
using namespace morvane::test;

TEST_F(CatalogueWindowTest, ALibraryReplacesTheCatalogueOfANewSet)
{
    smallCatalogue();
    FrmClsz* w = openCatalogue();
    ASSERT_FALSE(button(w, "Command2")->isHidden());
    // Counts the rows of the library table that the combo's second entry previews, so the imported
    // catalogue can be compared against it.
    const int library = session->DbConnection.scalar(QStringLiteral("SELECT COUNT(*) FROM CLJBXXB1")).toInt();

    dialogs->expect(QStringLiteral("FrmClk"), [&](QDialog& dialog) {
        auto* clk = qobject_cast<FrmClk*>(&dialog);
        ASSERT_NE(clk, nullptr);
        EXPECT_EQ(clk->windowTitle(), QStringLiteral("选择材料库"));
        // The combo offers three libraries.
        ASSERT_EQ(combo(clk, "Combo1")->count(), 3);
        EXPECT_EQ(combo(clk, "Combo1")->itemText(2), QStringLiteral("材料库3"));
        // Library 1 is previewed; importing waits for a choice.
        EXPECT_EQ(flexGrid(clk, "DG")->rowCount(), session->DbConnection.scalar(QStringLiteral("SELECT COUNT(*) FROM CLJBXXB0")).toInt());
        // Import stays disabled until the user activates an entry, even though the first library
        // is already previewed.
        EXPECT_FALSE(button(clk, "Command1")->isEnabled());
        combo(clk, "Combo1")->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which the dialog reacts to, so the test emits
        // it by hand.
        emit combo(clk, "Combo1")->activated(1);
        EXPECT_EQ(flexGrid(clk, "DG")->rowCount(), library);
        EXPECT_TRUE(button(clk, "Command1")->isEnabled());
        EXPECT_EQ(CatalogueBook(*session).rowCount(), 4) << "choosing only previews";
        // The first click is answered No to the replace question and must leave the four catalogue
        // rows. The second click, with no preloaded answer, goes ahead.
        messages->answerNext(MsgAnswer::No);
        QTest::mouseClick(button(clk, "Command1"), Qt::LeftButton);
        EXPECT_EQ(CatalogueBook(*session).rowCount(), 4);
        QTest::mouseClick(button(clk, "Command1"), Qt::LeftButton);
        EXPECT_EQ(messages->last(), QStringLiteral("数据替换完毕！"));
        EXPECT_TRUE(button(clk, "Command1")->isEnabled());
    });
    QTest::mouseClick(button(w, "Command2"), Qt::LeftButton);
    EXPECT_TRUE(dialogs->done());
    // The question appears once per click, followed by the completion notice.
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("新的材料库将替换现有材料库，你确定进行吗？"),
                                              QStringLiteral("新的材料库将替换现有材料库，你确定进行吗？"),
                                              QStringLiteral("数据替换完毕！")}));
    // The window loads again: the tree and the grid show the library.
    EXPECT_EQ(CatalogueBook(*session).rowCount(), library);
    // The first top-level child now comes from the library.
    EXPECT_EQ(childTexts(w, RootNodeKey).first(), QStringLiteral("管材"));
    EXPECT_EQ(catalogueGrid(w, "DG")->rowCount(), library);
    EXPECT_FALSE(button(w, "Command2")->isHidden());
}

TEST_F(CatalogueWindowTest, AMaximizedCatalogueStaysMaximizedAndShowsTheLibraryAfterTheImport)
{
    smallCatalogue();
    FrmClsz* w = openCatalogue();
    QMdiSubWindow* frame = main->windows().frame(QStringLiteral("FrmClsz"));
    ASSERT_NE(frame, nullptr);
    frame->showMaximized();
    settle();
    // Recorded so the test can prove the reload after import does not put the frame back to a
    // normal size.
    const QRect maximized = frame->geometry();
    // Selects category 1001 so the grid has a node to reload after the import.
    clickNode(w, nodeKey(QStringLiteral("1001")));

    dialogs->expect(QStringLiteral("FrmClk"), [&](QDialog& dialog) {
        combo(&dialog, "Combo1")->setCurrentIndex(1);
        emit combo(&dialog, "Combo1")->activated(1);
        QTest::mouseClick(button(&dialog, "Command1"), Qt::LeftButton);
    });
    QTest::mouseClick(button(w, "Command2"), Qt::LeftButton);
    settle();
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(messages->last(), QStringLiteral("数据替换完毕！"));
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(frame->geometry(), maximized) << "the window is not drawn at its load size inside a maximized frame";
    EXPECT_EQ(childTexts(w, RootNodeKey).first(), QStringLiteral("管材"));
    // The node clicked before stays the grid's node, now read from the library.
    EXPECT_EQ(catalogueGrid(w, "DG")->text(0, 1), QStringLiteral("给水管"));
}

TEST_F(CatalogueWindowTest, TheLibraryIsOfferedOnlyBeforeAnyReceiptOrOpeningBalance)
{
    LedgerRows rows(session->DbConnection);
    // Each entry writes one kind of ledger row that must hide the import button.
    const std::pair<const char*, std::function<void()>> uses[] = {
        {"receipt", [&] { rows.receipt({.material = "1", .qty = 5}); }},
        {"opening balance", [&] { rows.opening(QStringLiteral("1"), 3, 0); }}};
    for (const auto& [use, write] : uses) {
        write();
        FrmClsz* w = openCatalogue();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(button(w, "Command2")->isHidden()) << use;
        main->windows().close(QStringLiteral("FrmClsz"));
        settle();
        // Both tables are emptied after each round, so each entry is tested alone and the final
        // open sees no ledger rows.
        session->DbConnection.exec(QStringLiteral("DELETE FROM RKD"));
        session->DbConnection.exec(QStringLiteral("DELETE FROM ZWCSH"));
    }
    FrmClsz* w = openCatalogue();
    EXPECT_FALSE(button(w, "Command2")->isHidden());
}

TEST_F(CatalogueWindowTest, PrintExportsTheWholeCatalogueOnceTheExportExists)
{
    FrmClsz* w = openCatalogue();
    // With no report export registered, print is disabled. The window is closed and reopened after
    // registering so the new state is read at load.
    EXPECT_FALSE(button(w, "Command1_0")->isEnabled());
    main->windows().close(QStringLiteral("FrmClsz"));
    settle();

    QStringList calls;
    shell->setReportExport([&](QWidget*, const ReportRequest& r) {
        // Records each request as key, column count, kind and source, so one string captures the
        // whole call.
        calls << QStringLiteral("%1 %2 %3 %4").arg(r.key).arg(r.columns).arg(r.kind).arg(r.source);
    });
    smallCatalogue();
    w = openCatalogue();
    clickNode(w, nodeKey(QStringLiteral("1001")));
    ASSERT_TRUE(button(w, "Command1_0")->isEnabled());
    QTest::mouseClick(button(w, "Command1_0"), Qt::LeftButton);
    // Exactly one call: the catalogue table goes out with five columns.
    EXPECT_EQ(calls, QStringList{QStringLiteral("CLJBXXB 5 1 1")});
}

TEST_F(CatalogueWindowTest, PictureHelpAndExit)
{
    FrmClsz* w = openCatalogue();
    EXPECT_EQ(helpKeyword(w), QStringLiteral("材料设置"));
    // The picture opens the about window.
    QTest::mouseClick(widget(w, "Image1"), Qt::LeftButton);
    EXPECT_TRUE(main->windows().isOpen(QStringLiteral("frmAbout")));
    // Command1_1 closes the catalogue; settle lets the deferred close finish before the check.
    QTest::mouseClick(button(w, "Command1_1"), Qt::LeftButton);
    settle();
    EXPECT_FALSE(main->windows().isOpen(QStringLiteral("FrmClsz")));
}

TEST_F(CatalogueWindowTest, QueryWindowsCollectConditionsAndShowAnEmptyResult)
{
    // Returns the open window of that name, or creates it with the shell's factory.
    auto open = [&](const QString& name) {
        return main->windows().open(name, [&] { return shell->createWindow(name); });
    };
    auto* conditions = qobject_cast<FormCLXZ*>(open(QStringLiteral("FormCLXZ")));
    ASSERT_NE(conditions, nullptr);
    EXPECT_EQ(conditions->windowTitle(), QStringLiteral("材料查询------选择材料"));
    EXPECT_EQ(combo(conditions, "Combo1")->count(), 8);
    EXPECT_EQ(combo(conditions, "Combo1")->itemText(7), QStringLiteral("库存盘点"));
    EXPECT_EQ(combo(conditions, "Combo2")->count(), 0);
    // The text box starts disabled.
    EXPECT_FALSE(edit(conditions, "Text1")->isEnabled());
    EXPECT_TRUE(helpKeyword(conditions).isEmpty());
    // Without the stocked-material list there is nothing to pick from.
    EXPECT_FALSE(button(conditions, "Command2")->isEnabled());

    // Running the query with no conditions still opens the results window, empty.
    QTest::mouseClick(button(conditions, "Command1"), Qt::LeftButton);
    auto* results = qobject_cast<FormCLCXJG*>(main->windows().find(QStringLiteral("FormCLCXJG")));
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->windowTitle(), QStringLiteral("材料查询数据"));
    EXPECT_EQ(flexGrid(results, "MFG1")->columnCount(), 10);
    EXPECT_EQ(flexGrid(results, "MFG1")->rowCount(), 0);
    EXPECT_EQ(flexGrid(results, "MFG1")->horizontalHeaderItem(1)->text(), QStringLiteral("冲    帐"));
    EXPECT_EQ(flexGrid(results, "MFG1")->horizontalHeaderItem(9)->text(), QStringLiteral("摘    要"));
    EXPECT_EQ(helpKeyword(results), QStringLiteral("条件查询"));
    QTest::mouseClick(button(results, "Command4"), Qt::LeftButton);
    // Closing results and then conditions leaves no window open.
    QTest::mouseClick(button(conditions, "Command3"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(main->windows().openNames().isEmpty());

    // With the stocked-material list present the pick button opens it.
    shell->registerWindow(QStringLiteral("FormCLXZCT"), [](Shell&) { return new QWidget; });
    conditions = qobject_cast<FormCLXZ*>(open(QStringLiteral("FormCLXZ")));
    ASSERT_TRUE(button(conditions, "Command2")->isEnabled());
    QTest::mouseClick(button(conditions, "Command2"), Qt::LeftButton);
    EXPECT_TRUE(main->windows().isOpen(QStringLiteral("FormCLXZCT")));
}

TEST_F(CatalogueWindowTest, DialogsCarryTheCatalogueHelpTopic)
{
    smallCatalogue();
    FrmClsz* w = openCatalogue();
    rightClick(w, nodeKey(QStringLiteral("1")));
    // The BJ entry on a category node opens the category dialog; on material node 1001001 the same
    // entry opens the material dialog.
    entry(w, "BJ")->trigger();
    ASSERT_NE(categoryDialog(), nullptr);
    EXPECT_EQ(helpKeyword(edit(categoryDialog(), "Text1_1")), QStringLiteral("材料设置"));
    // The category dialog is closed before the material dialog is opened.
    main->windows().close(QStringLiteral("FrmLADD"));
    rightClick(w, nodeKey(QStringLiteral("1001001")));
    entry(w, "BJ")->trigger();
    ASSERT_NE(materialDialog(), nullptr);
    EXPECT_EQ(helpKeyword(edit(materialDialog(), "Text1_2")), QStringLiteral("材料设置"));
}
