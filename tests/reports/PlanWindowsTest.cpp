/*
 * Drives the plan windows through the signed-on main window, using their menu entries, the
 * navigation bar and their own buttons, grids and trees: plan entry (FJHTXD), plan query (Fgccx)
 * with its result window (Fgccljlcx), the ledger dialog (FrmCllsz), plan against actual (FXJHSL)
 * and the consumption dialog (FrmXHTJ). SetUp replaces the shell's report export and the document
 * opener with recorders, so each test checks the request or path a window would hand on and
 * nothing is really printed or opened. The helpers mirror a user: pick chooses a code in the
 * FrmClcx picker, pickInto sends that choice to one grid line, and type writes through the grid's
 * floating editor.
 */
#include "platform/CellEditor.h"
#include "platform/DocumentOpener.h"
#include "platform/FlexGrid.h"
#include "platform/WindowRegistry.h"
#include "registers/FrmClcx.h"
#include "registers/Register.h"
#include "reports/CategoryChooser.h"
#include "results/Fgccljlcx.h"
#include "reports/LedgerWindows.h"
#include "reports/PlanWindows.h"
#include "reports/Register.h"
#include "results/Register.h"
#include "reports/ReportFixture.h"
#include "shell/FrmDHT.h"
#include "common/DateText.h"
#include "support/MainWindowFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace morvane;
using namespace morvane::test;
using G = PlanGrid;

class PlanWindowsTest : public ReportRows<SignedOnMainWindowTest> {
protected:
    // The three registration functions go to ReportRows; the tests open windows from all three
    // groups, such as the picker, the report dialogs and the result window.
    PlanWindowsTest() : ReportRows({registerRegisters, registerReports, registerResults}) {}
    void SetUp() override
    {
        ReportRows::SetUp();
        // Loads the materials the tests rely on: the codes A, B and D and the tree nodes they sit
        // under.
        catalogue();
        // Each export becomes "key/columns/kind" in exported; printing the plans, for example,
        // records "jhslb/6/23".
        shell->setReportExport([this](QWidget*, const ReportRequest& r) {
            exported << QStringLiteral("%1/%2/%3").arg(r.key).arg(r.columns).arg(r.kind);
        });
        // The recorder keeps the path and reports success, so windows act as if the document
        // opened and the tests can check opened.
        DocumentOpener::setOpener([this](const QString& path) {
            opened << path;
            return true;
        });
    }
    void TearDown() override
    {
        // The opener is cleared before the base teardown because its lambda captures this fixture,
        // which no longer exists after the test.
        DocumentOpener::setOpener({});
        ReportRows::TearDown();
    }
    template <class W> W* open(const char* entry, const char* window)
    {
        // Opens the window by its menu entry and window name, both given as Latin-1 literals.
        return openThrough<W>(QString::fromLatin1(entry), QString::fromLatin1(window));
    }
    void pick(const QString& code)
    {
        // The picker is the FrmClcx window that Command2 opened; the ASSERT ends the helper early
        // if it is missing.
        auto* picker = qobject_cast<FrmClcx*>(main->windows().find(QStringLiteral("FrmClcx")));
        ASSERT_NE(picker, nullptr);
        int row = -1;
        // The outer loop stops at the first row with a cell equal to code; that cell may be in any
        // column.
        for (int r = 0; r < picker->MFG->rowCount() && row < 0; ++r)
            for (int c = 0; c < picker->MFG->columnCount(); ++c)
                if (picker->MFG->text(r, c) == code)
                    row = r;
        ASSERT_GE(row, 0) << code.toStdString();
        // Column 1 of the found row is made current before the double click, whose handler takes
        // the choice from the current row.
        picker->MFG->setCurrentCell(row, 1);
        picker->MFG_DblClick();
    }
    void pickInto(FJHTXD* w, int line, const QString& code)
    {
        // The current cell is set to the line's Code column before Command2, so the picked
        // material lands on that line.
        w->MFG->setCurrentCell(line, G::Code);
        QTest::mouseClick(button(w, "Command2"), Qt::LeftButton);
        pick(code);
    }
    void type(FJHTXD* w, int line, int column, const QString& text)
    {
        w->MFG->setCurrentCell(line, G::Name); // entering the cell opens the editor over it
        // Moving on to the target column carries the editor there; selectAll makes the typed text
        // replace what the editor showed.
        w->MFG->setCurrentCell(line, column);
        QLineEdit* editor = edit(w, "Text2");
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
    static QString cell(FJHTXD* w, int row, int column)
    {
        const QTableWidgetItem* item = w->MFG->item(row, column);
        // A missing item reads as an empty string, so checks on blank lines need no null test.
        return item ? item->text() : QString();
    }
    int plans() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM CLJH")).toInt(); }
    static QTreeWidgetItem* node(QTreeWidget* tree, const QString& text)
    {
        // Matches the exact text anywhere in the tree and returns the first hit, or null, which
        // callers assert on.
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    QStringList exported, opened;
};

TEST_F(PlanWindowsTest, PlansPickedTypedSavedAndChanged)
{
    // The window opens in browse mode on today's date with the save button (Command1_1) disabled.
    auto* w = open<FJHTXD>("JHTX", "FJHTXD");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label3->text(), QStringLiteral("凭证浏览"));
    EXPECT_EQ(w->DTP->date(), kToday);
    EXPECT_FALSE(button(w, "Command1_1")->isEnabled());

    QTest::mouseClick(button(w, "Command1_0"), Qt::LeftButton); // 增加
    EXPECT_EQ(w->Label3->text(), QStringLiteral("凭证增加"));
    pickInto(w, 0, A);
    pickInto(w, 1, B);
    pickInto(w, 2, D);
    // Three picked lines give four rows: the grid keeps one empty line after the last filled one.
    ASSERT_EQ(w->MFG->rowCount(), 4);
    EXPECT_EQ(cell(w, 2, G::Name), QStringLiteral("扣件"));
    EXPECT_TRUE(cell(w, 3, G::Code).isEmpty());

    type(w, 0, G::Qty, QStringLiteral("12.5"));
    type(w, 0, G::Remark, QStringLiteral("No.1"));
    // The quantity is shown with two decimals: "12.5" becomes "12.50".
    EXPECT_EQ(cell(w, 0, G::Qty), QStringLiteral("12.50"));
    type(w, 1, G::Qty, QStringLiteral("3x"));
    EXPECT_EQ(cell(w, 1, G::Qty), QStringLiteral("3")); // the letter never reached the cell
    // Line 3 has no quantity: nothing is written.
    QTest::mouseClick(button(w, "Command1_1"), Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("第 3 数据输入错误"));
    EXPECT_EQ(plans(), 0);
    EXPECT_EQ(w->Label3->text(), QStringLiteral("凭证增加"));
    // A number with two points is refused in the same way as an empty one.
    type(w, 2, G::Qty, QStringLiteral("1.2.3"));
    QTest::mouseClick(button(w, "Command1_1"), Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("第 3 数据输入错误"));
    EXPECT_EQ(plans(), 0);
    type(w, 2, G::Qty, QStringLiteral("7"));
    // With every quantity valid the save stores all three lines, goes back to browse mode and
    // reloads three rows without the empty trailing line.
    QTest::mouseClick(button(w, "Command1_1"), Qt::LeftButton);
    EXPECT_EQ(plans(), 3);
    EXPECT_EQ(w->Label3->text(), QStringLiteral("凭证浏览"));
    ASSERT_EQ(w->MFG->rowCount(), 3);
    EXPECT_EQ(cell(w, 0, G::Remark), QStringLiteral("No.1"));

    // Changing: another material for a stored line keeps its ID.
    const QString id = cell(w, 0, G::Id);
    QTest::mouseClick(button(w, "Command1_2"), Qt::LeftButton); // 修改
    pickInto(w, 0, D);
    EXPECT_EQ(w->MFG->rowCount(), 3);
    QTest::mouseClick(button(w, "Command1_1"), Qt::LeftButton);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CLBH FROM CLJH WHERE ID = ?"), {id}).toString(), D);
    EXPECT_EQ(plans(), 3);

    // Printing hands the plans to the export under key jhslb, with 6 columns and kind 23.
    QTest::mouseClick(button(w, "Command1_6"), Qt::LeftButton); // 打印
    EXPECT_EQ(exported, QStringList{"jhslb/6/23"});
}

TEST_F(PlanWindowsTest, ADateChangeOverNewLinesAsksFirst)
{
    // A stored plan for B on the date chosen below; accepting the change must load it.
    db().exec(QStringLiteral("INSERT INTO CLJH (CLBH, CZRQ, SL) VALUES (?, '2026-12-10', 5)"), {B});
    auto* w = open<FJHTXD>("JHTX", "FJHTXD");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(button(w, "Command1_0"), Qt::LeftButton);
    pickInto(w, 0, A);
    type(w, 0, G::Qty, QStringLiteral("2"));
    // The answer is queued before the date changes; with No the date goes back to today and the
    // unsaved line stays.
    messages->answerNext(MsgAnswer::No);
    w->DTP->setDate(QDate(2026, 12, 10));
    EXPECT_EQ(messages->last(), QStringLiteral("更换日期将放弃未保存的计划，继续吗？"));
    EXPECT_EQ(w->DTP->date(), kToday);
    EXPECT_EQ(cell(w, 0, G::Code), A);

    messages->answerNext(MsgAnswer::Yes);
    // With Yes the unsaved line is dropped and the grid shows only the stored B plan of that date,
    // in browse mode.
    w->DTP->setDate(QDate(2026, 12, 10));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("凭证浏览"));
    ASSERT_EQ(w->MFG->rowCount(), 1);
    EXPECT_EQ(cell(w, 0, G::Code), B);
    // Nothing of the abandoned lines, and the stored line is not written twice.
    QTest::mouseClick(button(w, "Command1_1"), Qt::LeftButton);
    EXPECT_EQ(plans(), 1);
}

TEST_F(PlanWindowsTest, TheQueryListsItsPlansInTheResultWindow)
{
    // Three stored plans: A on 2026-12-04 and 2026-12-03 with memo 一号楼, B on 2026-12-14 with memo
    // O'Neil.
    db().exec(QStringLiteral("INSERT INTO CLJH (CLBH, CZRQ, SL, BZ) VALUES (?, '2026-12-04', 5, '一号楼'), "
                             "(?, '2026-12-14', 2, 'O''Neil'), (?, '2026-12-03', 9, '一号楼')"),
              {A, B, A});
    auto* w = open<Fgccx>("gccx", "Fgccx");
    ASSERT_NE(w, nullptr);
    // The query's start date defaults to ten days before today.
    EXPECT_EQ(w->DTP1->date(), kToday.addDays(-10));
    w->DTP1->setDate(kToday);
    w->DTP2->setDate(kToday.addDays(-1));
    // A start after the end is refused and no result window is opened.
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("起始日期不可大以终始日期"));
    EXPECT_EQ(main->windows().find(QStringLiteral("Fgccljlcx")), nullptr);

    // Both ends of the range and a memo with a quote.
    w->DTP1->setDate(QDate(2026, 12, 4));
    w->DTP2->setDate(kToday);
    // The lower-case memo with a quote still matches O'Neil; with the 2026-12-04 start only B's
    // plan passes both the dates and the memo.
    w->Text1->setText(QStringLiteral("o'neil"));
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    auto* results = qobject_cast<Fgccljlcx*>(main->windows().find(QStringLiteral("Fgccljlcx")));
    ASSERT_NE(results, nullptr);
    // Showing the results closes the query window, so a later query has to open it again.
    EXPECT_EQ(main->windows().find(QStringLiteral("Fgccx")), nullptr);
    ASSERT_EQ(results->MFG->rowCount(), 1);
    EXPECT_EQ(results->MFG->item(0, 2)->text(), B);
    // Planned price 10, quantity 2, amount 20, each under its header.
    EXPECT_EQ(results->MFG->horizontalHeaderItem(6)->text(), QStringLiteral("    计 划 单 价"));
    EXPECT_EQ(results->MFG->item(0, 6)->text(), QStringLiteral("10.00"));
    EXPECT_EQ(results->MFG->item(0, 7)->text(), QStringLiteral("2.00"));
    EXPECT_EQ(results->MFG->item(0, 8)->text(), QStringLiteral("20.00"));
    EXPECT_EQ(results->MFG->item(0, 9)->text(), QStringLiteral("2026-12-14"));

    // A material of a tree node and the memo, both kept.
    auto* again = open<Fgccx>("gccx", "Fgccx");
    ASSERT_NE(again, nullptr);
    again->DTP1->setDate(QDate(2026, 12, 1));
    again->TVLB->setCurrentItem(node(again->TVLB, QStringLiteral("钢材")));
    // The chooser's click handler is called directly after the node is selected; the combo then
    // offers the node's two materials.
    again->chooser()->nodeClicked();
    ASSERT_EQ(again->Combo1->count(), 2);
    again->Combo1->setCurrentIndex(again->Combo1->findText(QStringLiteral("螺纹钢")));
    again->Text1->setText(QStringLiteral("一号楼"));
    QTest::mouseClick(again->Command1, Qt::LeftButton);
    // Only the two A plans meet the node, material, memo and dates; rows 1 and 2 carry their
    // quantities 5 and 9.
    ASSERT_EQ(results->MFG->rowCount(), 3);
    EXPECT_EQ(results->MFG->item(1, 1)->text(), QStringLiteral("1"));
    EXPECT_EQ(results->MFG->item(1, 7)->text(), QStringLiteral("5.00"));
    EXPECT_EQ(results->MFG->item(2, 7)->text(), QStringLiteral("9.00"));

    results->setFocus();
    // F2 on the result window exports the plans under the same request the entry window prints.
    QTest::keyClick(results, Qt::Key_F2);
    EXPECT_EQ(exported, QStringList{"jhslb/6/23"});
}

TEST_F(PlanWindowsTest, TheTreeNodeOffersItsMaterials)
{
    auto* w = open<Fgccx>("gccx", "Fgccx");
    ASSERT_NE(w, nullptr);
    // Each node with the material names its combo should offer; 木材 and 其他 offer none.
    const struct {
        const char* node;
        QStringList offered;
    } cases[] = {{"全部材料", {"螺纹钢", "水泥", "扣件"}}, {"建材", {"螺纹钢", "水泥"}}, {"钢材", {"螺纹钢", "水泥"}},
                 {"木材", {}}, {"其他", {}}};
    for (const auto& c : cases) {
        QTreeWidgetItem* item = node(w->TVLB, QString::fromUtf8(c.node));
        ASSERT_NE(item, nullptr) << c.node;
        w->TVLB->setCurrentItem(item);
        w->chooser()->nodeClicked();
        QStringList offered;
        for (int i = 0; i < w->Combo1->count(); ++i)
            offered << w->Combo1->itemText(i);
        // Both lists are sorted first, so the order of the combo does not matter.
        offered.sort();
        QStringList expected = c.offered;
        expected.sort();
        EXPECT_EQ(offered, expected) << c.node;
        // Choosing a node only fills the combo; no material is chosen until one is selected or
        // typed.
        EXPECT_TRUE(w->chooser()->chosenText().isEmpty());
    }
}

TEST_F(PlanWindowsTest, TheLedgerDialogChoosesItsMaterials)
{
    // Two month-end closes; ComboBox1 starts at the later one, 2026-11-30.
    rows().close(QStringLiteral("2026-10-31"));
    rows().close(QStringLiteral("2026-11-30"));
    opening(A, 1, 5, 5);
    auto* w = open<FrmCllsz>("CLLSZ", "FrmCllsz");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("2026-11-30"));
    EXPECT_EQ(w->DTP2->date(), kToday);

    // A typed name that is no material's is refused.
    w->TVLB->setCurrentItem(node(w->TVLB, QStringLiteral("钢材")));
    w->chooser()->nodeClicked();
    // 钢管 is not among the catalogue's materials, so the dialog refuses it and opens nothing.
    w->Combo1->setEditText(QStringLiteral("钢管"));
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("请选择系统设置的材料！"));
    EXPECT_TRUE(opened.isEmpty());

    // An end of 2026-11-29, with the 2026-11-30 close selected, is refused with the
    // end-before-start message.
    w->DTP2->setDate(QDate(2026, 11, 29));
    w->Combo1->setEditText(QString());
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("终止日期要大于起始日期！"));

    // The typed name of a material wins over the tree; the dialog is loaded again after.
    w->DTP2->setDate(QDate(2026, 11, 30));
    w->Combo1->setEditText(QStringLiteral("螺纹钢"));
    // The typed name 螺纹钢 resolves to A before the button is pressed.
    EXPECT_EQ(w->chooser()->chosenCode(), std::optional<QString>(A));
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    // After the workbook is handed to the opener the dialog resets: end date today, empty combo,
    // no tree selection.
    EXPECT_EQ(w->DTP2->date(), kToday);
    EXPECT_EQ(w->Combo1->count(), 0);
    EXPECT_EQ(w->TVLB->currentItem(), nullptr);
}

TEST_F(PlanWindowsTest, PlanVersusActualExportsItsTable)
{
    auto* w = open<FXJHSL>("DBB", "FXJHSL");
    ASSERT_NE(w, nullptr);
    // Option1[2] is checked when the window opens.
    EXPECT_TRUE(w->Option1[2]->isChecked());
    w->DTPicker1[0]->setDate(kToday);
    w->DTPicker1[1]->setDate(kToday.addDays(-1));
    // A start after the end is refused and nothing is exported.
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("起始日期不允许大于终止日期！"));
    EXPECT_TRUE(exported.isEmpty());
    w->DTPicker1[0]->setDate(QDate(2026, 12, 1));
    w->Option1[1]->setChecked(true);
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    // With the first option the export uses key sldb, 8 columns and kind 17, and keeps the start
    // date it was given.
    EXPECT_EQ(exported, QStringList{"sldb/8/17"});
    EXPECT_EQ(w->lastExport().start, QDate(2026, 12, 1));
}

TEST_F(PlanWindowsTest, MenuEntriesAndTheLinkOpenTheWindows)
{
    const struct {
        const char* entry;
        const char* window;
        const char* caption;
    } cases[] = {{"JHTX", "FJHTXD", "工程材料计划填写单"}, {"gccx", "Fgccx", "工程材料计划单查询"},
                 {"CLLSZ", "FrmCllsz", "材料流水账"},      {"DBB", "FXJHSL", "计划-实际数量对比表"},
                 {"YFWZXHBB", "FrmXHTJ", "统计时间"}};
    for (const auto& c : cases) {
        // All windows are closed first, so each entry opens its window anew and the caption is the
        // one it sets on opening.
        main->windows().closeAll();
        QWidget* w = openThrough(QString::fromLatin1(c.entry), QString::fromLatin1(c.window));
        ASSERT_NE(w, nullptr) << c.entry;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption)) << c.entry;
    }
    main->windows().closeAll();
    auto* bar = openThrough<FrmDHT>(QStringLiteral("DHT"), QStringLiteral("FrmDHT"));
    ASSERT_NE(bar, nullptr);
    // Link 18 of the navigation bar opens the ledger dialog.
    bar->Label4_Click(18);
    EXPECT_TRUE(main->windows().isOpen(QStringLiteral("FrmCllsz")));
}

TEST_F(PlanWindowsTest, AResultWindowShowingAdjustmentsIsLaidOutAndCaptionedAnewForPlans)
{
    // A plan for A dated today, inside the query's default range of ten days back to today.
    db().exec(QStringLiteral("INSERT INTO CLJH (CLBH, CZRQ, SL) VALUES (?, ?, 4)"), {A, dateText(kToday)});
    auto* results = qobject_cast<Fgccljlcx*>(shell->openWindow(QStringLiteral("Fgccljlcx")));
    ASSERT_NE(results, nullptr);
    // The result window is first filled in adjustments mode, with 9 columns and the caption of
    // that mode.
    results->begin(ResultGridMode::Adjustments);
    results->addAdjustments({}, {{{A, QStringLiteral("螺纹钢"), {}, {}}, 3, QStringLiteral("2026-12-01"), {}}});
    ASSERT_EQ(results->MFG->columnCount(), 9);
    EXPECT_EQ(results->windowTitle(), QStringLiteral("按F2打印所有数据处理"));
    auto* w = open<Fgccx>("gccx", "Fgccx");
    ASSERT_NE(w, nullptr);
    // The plan query reuses the open result window: it is laid out again with 11 columns, and only
    // the stored plan remains as a row.
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    EXPECT_EQ(results->MFG->columnCount(), 11);
    // The caption says what F2 now exports: the plans.
    EXPECT_EQ(results->windowTitle(), QStringLiteral("按F2打印所有计划填写"));
    ASSERT_EQ(results->MFG->rowCount(), 1);
    EXPECT_EQ(results->MFG->horizontalHeaderItem(7)->text(), QStringLiteral("    数       量"));
    EXPECT_EQ(results->MFG->item(0, 7)->text(), QStringLiteral("4.00"));
}

TEST_F(PlanWindowsTest, ConsumptionDialogFillsItsWorkbookOrSaysWhyNot)
{
    auto* w = open<FrmXHTJ>("YFWZXHBB", "FrmXHTJ");
    ASSERT_NE(w, nullptr);
    // The start date defaults to 2026-12-01.
    EXPECT_EQ(w->DTP[0]->date(), QDate(2026, 12, 1));
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    // With no issue in the range the dialog says so and opens no workbook.
    EXPECT_EQ(messages->last(), QStringLiteral("没有记录！"));
    EXPECT_TRUE(opened.isEmpty());
    issue(A, "2026-12-02", 1, 5, "U");
    // After one issue a workbook file is written and opened, and the dialog stays open.
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(opened.first()));
    EXPECT_TRUE(main->windows().isOpen(QStringLiteral("FrmXHTJ")));
}

TEST_F(PlanWindowsTest, WithoutAMonthEndCloseTheLedgerDoesNothing)
{
    auto* w = open<FrmCllsz>("CLLSZ", "FrmCllsz");
    ASSERT_NE(w, nullptr);
    // No month-end close exists, so the close list is empty.
    EXPECT_EQ(w->ComboBox1->count(), 0);
    w->TVLB->setCurrentItem(w->TVLB->topLevelItem(0));
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    // The button then does nothing: no message and no opened document.
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}
