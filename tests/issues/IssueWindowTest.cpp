/*
 * Tests drive the material issue windows from a signed-on main window whose database holds two
 * consuming units and two stocked materials, one of them issued through a conversion unit. Each
 * test runs the month-end close and opens a window by its entry. It then clicks buttons, picks
 * units and materials by double-clicking pick-list rows, and types into the cell editor with real
 * key clicks so the editor's key filter applies. Results are read back from grid cells, totals,
 * captions, shown messages and the LLD rows a save writes. The requisition and transfer windows
 * are both handled as FormLLDTX, so several tests check that picks, lists and saves stay with the
 * window that asked for them.
 */
#include "common/Database.h"
#include "issues/FormPDCX.h"
#include "issues/FrmLLpdcx.h"
#include "issues/IssueWindow.h"
#include "issues/Register.h"
#include "platform/CellEditor.h"
#include "platform/FlexGrid.h"
#include "platform/Help.h"
#include "platform/WindowRegistry.h"
#include "platform/WorkWindow.h"
#include "registers/FormCLXZCT.h"
#include "registers/FormLLDWXZCT.h"
#include "registers/Register.h"
#include "search/Register.h"
#include "support/LedgerRows.h"
#include "support/MainWindowFixture.h"
#include "inventory/InventoryFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QStyle>
#include <QTest>
#include <QToolButton>

using namespace morvane;
using namespace morvane::test;
using G = IssueGrid;

// The issue windows opened from the main window, with the pickers, the list and its conditions.
class IssueWindowTest : public InventoryRows<SignedOnMainWindowTest> {
protected:
    // The base gets the registration functions of the registers, search and issues modules; the
    // tests open windows and pickers from all three.
    IssueWindowTest() : InventoryRows({registerRegisters, registerSearch, registerIssues}) {}

    void SetUp() override
    {
        // The base set-up runs first because the inserts below go through its db().
        InventoryRows::SetUp();
        // D01 and D02 are the units the pick helper chooses; Text1 shows their names after a pick.
        db().exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('D01', '一工区'), ('D02', '二工区')"));
        // M1 is kept in tons and issued by the kilogram.
        db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ, JJFS, JHDJ, HSDW, HSXS) VALUES "
                                 "('M1', 'M', '螺纹钢', 'Φ12', '吨', 1, 0, 0, 'kg', 1000), "
                                 "('M2', 'M', '水泥', 'P42.5', '吨', 1, 0, 0, NULL, NULL)"));
        // Stock is seeded as a quantity and its worth; a picked line shows both and derives its
        // price from them.
        stock(QStringLiteral("M1"), 10, 25000);
        stock(QStringLiteral("M2"), 4, 50);
    }
    // Windows refuse to open until a month-end close exists, so each test calls this before its
    // first open.
    void close() { LedgerRows(db()).close(QStringLiteral("2026-11-30")); }
    // Yields null when the window does not open, as happens before the first close.
    FormLLDTX* open(const char* entry, const char* window)
    {
        return openThrough<FormLLDTX>(QString::fromLatin1(entry), QString::fromLatin1(window));
    }
    // Double-clicks the row of a pick list that shows `code`.
    template <class Picker> void pick(const QString& window, const QString& code)
    {
        // A window of that name but of another type also casts to null, and the assertion stops
        // the pick.
        auto* picker = qobject_cast<Picker*>(main->windows().find(window));
        // In this void helper a failed ASSERT returns only from pick; the calling test goes on,
        // and its later expectations fail.
        ASSERT_NE(picker, nullptr) << window.toStdString();
        // Every cell is searched, not one column, so the code matches wherever the list shows it;
        // the first match is used.
        for (int r = 0; r < picker->MFG1->rowCount(); ++r)
            for (int c = 0; c < picker->MFG1->columnCount(); ++c)
                if (picker->MFG1->text(r, c) == code) {
                    // The cell is made current before the handler is called directly, as a real
                    // double-click on it would leave it.
                    picker->MFG1->setCurrentCell(r, c);
                    picker->MFG1_DblClick();
                    return;
                }
        // Reached only when no cell holds the code, so a missing row fails the test instead of
        // picking nothing.
        FAIL() << "no " << code.toStdString() << " in " << window.toStdString();
    }
    void pickUnit(FormLLDTX* w, const char* code)
    {
        // Command3 opens the unit pick list; the pick then fills the unit name into Text1 and its
        // code into Text3.
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        pick<FormLLDWXZCT>(QStringLiteral("FormLLDWXZCT"), QString::fromLatin1(code));
    }
    void pickMaterial(FormLLDTX* w, int row, const char* code)
    {
        // The material button Command2 shows only over the code cell, so that cell is made current
        // first and the assertion checks that the button appeared.
        w->MFGM->setCurrentCell(row, G::Code);
        ASSERT_TRUE(w->Command2->isVisible());
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        pick<FormCLXZCT>(QStringLiteral("FormCLXZCT"), QString::fromLatin1(code));
    }
    void typeCell(FormLLDTX* w, int row, int column, const QString& text)
    {
        // Name is neither editable nor pickable, so no editor opens there, and the next
        // setCurrentCell becomes a real change of cell.
        w->MFGM->setCurrentCell(row, G::Name); // entering the cell anew, as a click does
        w->MFGM->setCurrentCell(row, column);
        // Text2 is the cell editor; it shows only over an editable cell while the voucher is being
        // entered or modified.
        ASSERT_TRUE(w->Text2->isVisible()) << row << "," << column;
        // Selecting all makes the typed text replace what the cell held instead of adding to it.
        w->Text2->selectAll();
        QTest::keyClicks(w->Text2, text);
    }
    // A cell never written has no item, so it reads as an empty string.
    QString cell(FormLLDTX* w, int row, int column) { return w->MFGM->item(row, column) ? w->MFGM->item(row, column)->text() : QString(); }
    // Null whenever the list window is closed, as it is after a choice.
    FormPDCX* list() { return qobject_cast<FormPDCX*>(main->windows().find(QStringLiteral("FormPDCX"))); }
};

TEST_F(IssueWindowTest, ARequisitionEnteredListedReopenedAndModified)
{
    // Before the first month-end close the window never appears.
    EXPECT_EQ(open("LLDTX", "FormLLDTX"), nullptr);
    EXPECT_EQ(messages->last(), QStringLiteral("请选做月结处理！！！"));
    close();
    FormLLDTX* w = open("LLDTX", "FormLLDTX");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("领料出库单"));
    EXPECT_EQ(w->Label5->text(), QStringLiteral("凭证浏览"));
    EXPECT_EQ(w->Text4->text(), QStringLiteral("0.00")); // every total in the money pattern
    // In browse mode the entry frame and the save button are disabled.
    EXPECT_FALSE(w->Frame2->isEnabled());
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_FALSE(w->Command7->isEnabled()); // slips come later
    EXPECT_EQ(helpKeyword(w), QStringLiteral("出库业务"));

    QTest::mouseClick(w->Command9, Qt::LeftButton); // 增加
    EXPECT_EQ(w->Label5->text(), QStringLiteral("凭证新增"));
    // Add proposes the next voucher number in the combo and numbers the voucher 1 in Text6.
    EXPECT_EQ(w->Combo1->currentText(), QStringLiteral("2026-12-14 - 1001"));
    EXPECT_EQ(w->Text6->text(), QStringLiteral("1"));
    pickUnit(w, "D01");
    EXPECT_EQ(w->Text1->text(), QStringLiteral("一工区"));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("D01"));

    // The stock and the moving-average price come with the material.
    pickMaterial(w, 0, "M1");
    ASSERT_EQ(w->MFGM->rowCount(), 2); // the material and the entry line
    EXPECT_EQ(cell(w, 0, G::StockQty), QStringLiteral("10.00"));
    EXPECT_EQ(cell(w, 0, G::StockAmount), QStringLiteral("25000.00"));
    // 25000 / 10 tons = 2500.00 per ton, the moving average of the seeded stock.
    EXPECT_EQ(cell(w, 0, G::Price), QStringLiteral("2500.00"));
    // Issued by the kilogram: the price turns per kilogram, the quantity is typed in kilograms.
    w->MFGM->setCurrentCell(0, G::ConversionUnit);
    // Combo4 is the list editor of the listable conversion-unit cell; it holds only M1's single
    // unit.
    ASSERT_TRUE(w->Combo4->isVisible());
    ASSERT_EQ(w->Combo4->count(), 1);
    // Emitting activated(0) chooses the one unit as a click on it would; the price turns to 2500 /
    // factor 1000 = 2.50.
    emit w->Combo4->activated(0);
    EXPECT_EQ(cell(w, 0, G::Price), QStringLiteral("2.50"));
    // Number cells drop letters and the minus sign, so 3a0-0 arrives as 300; the amount is 300 ×
    // 2.50 = 750.00, and the total follows.
    typeCell(w, 0, G::Qty, QStringLiteral("3a0-0"));
    EXPECT_EQ(cell(w, 0, G::Amount), QStringLiteral("750.00"));
    EXPECT_EQ(w->Text4->text(), QStringLiteral("750.00"));
    // The apostrophe must reach the BZ column unchanged, as the row check below asserts.
    typeCell(w, 0, G::Remark, QStringLiteral("O'Neil"));

    // Counting the shown messages before saving lets the next check prove that the save showed
    // none.
    const auto shown = messages->texts().size();
    QTest::mouseClick(w->Command1, Qt::LeftButton); // 保存
    EXPECT_EQ(messages->texts().size(), shown) << messages->last().toStdString();
    // The indexes below follow this column order; YSDJH and XTBH are fetched but not checked here.
    const auto rows = db().rows(QStringLiteral("SELECT SJDJ, SJSL, SJJE, ZL, LLDWBH, YSDJH, XTBH, BZ FROM LLD"));
    ASSERT_EQ(rows.size(), 1u);
    // The line is stored in the stock unit: 2.50 × 1000 = 2500 per ton and 300 kg / 1000 = 0.3
    // tons, while the amount stays 750.
    EXPECT_DOUBLE_EQ(rows[0].at(0).toDouble(), 2500);
    EXPECT_DOUBLE_EQ(rows[0].at(1).toDouble(), 0.3);
    EXPECT_DOUBLE_EQ(rows[0].at(2).toDouble(), 750);
    // ZL holds the voucher kind: requisitions store 1 and transfers store 2.
    EXPECT_EQ(rows[0].at(3).toString(), QStringLiteral("1"));
    EXPECT_EQ(rows[0].at(4).toString(), QStringLiteral("D01"));
    EXPECT_EQ(rows[0].at(7).toString(), QStringLiteral("O'Neil"));
    // The window starts the next voucher at once.
    EXPECT_EQ(w->Label5->text(), QStringLiteral("凭证新增"));
    // After a save the window is in new-voucher mode with the next number, 2.
    EXPECT_EQ(w->Text6->text(), QStringLiteral("2"));
    EXPECT_EQ(w->Combo1->currentText(), QStringLiteral("2026-12-14 - 1002"));
    // The saved number is offered, read only when the list opens; the proposed number stays.
    EXPECT_FALSE(w->Combo1->isLoaded());
    w->Combo1->showPopup();
    w->Combo1->hidePopup();
    // After the load the list offers the one saved number, while the edit text keeps the proposed
    // next one.
    EXPECT_EQ(w->Combo1->count(), 1);
    EXPECT_EQ(w->Combo1->itemText(0), QStringLiteral("2026-12-14 - 1001"));
    EXPECT_EQ(w->Combo1->currentText(), QStringLiteral("2026-12-14 - 1002"));

    QTest::mouseClick(w->Command10, Qt::LeftButton); // 查询
    // Opening the list leaves the window's entry frame disabled.
    EXPECT_FALSE(w->Frame2->isEnabled());
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->windowTitle(), QStringLiteral("凭单查询"));
    // Column 5 is captioned with the unit role of the voucher kind; a transfer list shows its own
    // caption there.
    EXPECT_EQ(list()->MFG->horizontalHeaderItem(5)->text(), QStringLiteral("耗料单位"));
    ASSERT_EQ(list()->MFG->rowCount(), 1);
    // Column 1 holds the posting state; the new voucher is unposted.
    EXPECT_EQ(list()->MFG->text(0, 1), QStringLiteral("未记帐"));

    // The conditions refill the list, which stays open beside them.
    QTest::mouseClick(list()->Command2, Qt::LeftButton);
    // The conditions window opens while the list stays open, so both are found by name.
    auto* conditions = qobject_cast<FrmLLpdcx*>(main->windows().find(QStringLiteral("FrmLLpdcx")));
    ASSERT_NE(conditions, nullptr);
    ASSERT_NE(list(), nullptr);
    // The start date defaults to the month-end close date.
    EXPECT_EQ(conditions->DTPicker1->date(), QDate(2026, 11, 30));
    // The unit combo loads lazily and offers a single unit here; choosing it writes its code into
    // TextBox1.
    conditions->ComboBox1[0]->ensureLoaded();
    ASSERT_EQ(conditions->ComboBox1[0]->count(), 1);
    conditions->ComboBox1[0]->setCurrentIndex(0);
    EXPECT_EQ(conditions->TextBox1->text(), QStringLiteral("D01"));
    conditions->DTPicker2->setDate(QDate(2026, 11, 29));
    QTest::mouseClick(conditions->Command1[0], Qt::LeftButton);
    // An end date before the start date is refused with a message; the later end date set next
    // lets the search through.
    EXPECT_EQ(messages->last(), QStringLiteral("终止日期不能大于起始日期！"));
    conditions->DTPicker2->setDate(QDate(2026, 12, 14));
    // Typed codes match without regard to letter case.
    conditions->TextBox2[0]->setText(QStringLiteral("m1"));
    // Return in the code box looks the material up and fills its name into the next box.
    QTest::keyClick(conditions->TextBox2[0], Qt::Key_Return);
    EXPECT_EQ(conditions->TextBox2[1]->text(), QStringLiteral("螺纹钢"));
    conditions->TextBox1->setText(QStringLiteral("d01"));
    // Both codes were typed in lowercase, yet the voucher for D01 and M1 is still found.
    QTest::mouseClick(conditions->Command1[0], Qt::LeftButton);
    // settle() runs pending work, so the closed conditions window is gone from the registry.
    settle();
    EXPECT_EQ(main->windows().find(QStringLiteral("FrmLLpdcx")), nullptr);
    ASSERT_NE(list(), nullptr);
    ASSERT_EQ(list()->MFG->rowCount(), 1);

    list()->MFG->setCurrentCell(0, 2);
    // choose() runs with column 2 current; the list closes and the window loads the voucher in
    // browse mode.
    list()->choose();
    settle();
    EXPECT_EQ(list(), nullptr);
    EXPECT_EQ(w->Label5->text(), QStringLiteral("凭证浏览"));
    EXPECT_EQ(w->Text6->text(), QStringLiteral("1"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("一工区"));
    // A voucher loaded in browse mode has no entry line, so only its one line shows.
    ASSERT_EQ(w->MFGM->rowCount(), 1);
    EXPECT_EQ(cell(w, 0, G::Qty), QStringLiteral("0.30")); // as stored, in tons
    // The price is back per ton as well, because the conversion chosen during entry is not
    // reapplied on load.
    EXPECT_EQ(cell(w, 0, G::Price), QStringLiteral("2500.00"));
    EXPECT_EQ(w->Text4->text(), QStringLiteral("750.00")); // as it showed while entered
    // Browsing a saved voucher disables save and enables modify.
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_TRUE(w->Command8->isEnabled());
    w->MFGM->setCurrentCell(0, G::Qty);
    EXPECT_FALSE(w->Text2->isVisible()); // browse mode opens nothing

    QTest::mouseClick(w->Command8, Qt::LeftButton); // 修改
    EXPECT_EQ(w->Label5->text(), QStringLiteral("凭证修改"));
    typeCell(w, 0, G::Qty, QStringLiteral("0.5"));
    // 0.5 tons × 2500 = 1250.00.
    EXPECT_EQ(cell(w, 0, G::Amount), QStringLiteral("1250.00"));
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    const auto modified = db().rows(QStringLiteral("SELECT XTBH, SJSL, SJJE FROM LLD"));
    ASSERT_EQ(modified.size(), 1u);
    // XTBH stays 1 and the table still holds one row, so a modify rewrites the voucher instead of
    // adding one.
    EXPECT_EQ(modified[0].at(0).toLongLong(), 1);
    EXPECT_DOUBLE_EQ(modified[0].at(1).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(modified[0].at(2).toDouble(), 1250);
    // After the modify is saved, the window turns to a new voucher again.
    EXPECT_EQ(w->Label5->text(), QStringLiteral("凭证新增"));

    // Posted meanwhile, the voucher shows as such and cannot be changed.
    db().exec(QStringLiteral("UPDATE LLD SET JZBZ = 1"));
    // Reloading voucher 1 as a requisition picks up the posting flag.
    w->loadForBrowse(1, ledger::Kind::Requisition, true);
    EXPECT_EQ(w->Label5->text(), QStringLiteral("已记帐"));
    // A posted voucher cannot be modified, and its entry frame stays disabled.
    EXPECT_FALSE(w->Command8->isEnabled());
    EXPECT_FALSE(w->Frame2->isEnabled());
}

// The stocked-material list hands the material with its stock as it shows it; the window fills
// the current line, moves on from an empty one and replaces the material of a filled one.
TEST_F(IssueWindowTest, APickedMaterialBringsItsStockAsTheListShowsIt)
{
    // Under the pattern "0" a stock of 2.6 worth 10 shows as 3 and 10.00: the line takes those,
    // and its moving-average price is 10.00 / 3, not the stored average 3.85.
    session->QtyFormat = QStringLiteral("0");
    // M3 has no conversion unit, so its line keeps its stock unit.
    db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ, JJFS, JHDJ) VALUES "
                             "('M3', 'M', '石子', '5-25', '方', 1, 0, 0)"));
    stock(QStringLiteral("M3"), 2.6, 10);
    close();
    FormLLDTX* w = open("LLDTX", "FormLLDTX");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->Command9, Qt::LeftButton); // 增加
    pickMaterial(w, 0, "M3");
    EXPECT_EQ(cell(w, 0, G::Code), QStringLiteral("M3"));
    EXPECT_EQ(cell(w, 0, G::Name), QStringLiteral("石子"));
    EXPECT_EQ(cell(w, 0, G::StockQty), QStringLiteral("3"));
    EXPECT_EQ(cell(w, 0, G::StockAmount), QStringLiteral("10.00"));
    EXPECT_EQ(cell(w, 0, G::Price), QStringLiteral("3.33"));
    // A pick on the entry line fills it and appends a new entry line.
    EXPECT_EQ(w->MFGM->rowCount(), 2);
    pickMaterial(w, 1, "M2");
    // M2's 50 / 4 = 12.50.
    EXPECT_EQ(cell(w, 1, G::Price), QStringLiteral("12.50"));
    // The pick on row 1 appended another entry line, which makes three rows.
    ASSERT_EQ(w->MFGM->rowCount(), 3);

    typeCell(w, 0, G::Remark, QStringLiteral("kept"));
    // Re-picking on a filled line replaces its material and price.
    pickMaterial(w, 0, "M1");
    EXPECT_EQ(cell(w, 0, G::Code), QStringLiteral("M1"));
    EXPECT_EQ(cell(w, 0, G::Price), QStringLiteral("2500.00"));
    // The remark typed earlier stays with the line, no row is added, and the current row stays 0.
    EXPECT_EQ(cell(w, 0, G::Remark), QStringLiteral("kept"));
    EXPECT_EQ(w->MFGM->rowCount(), 3);
    EXPECT_EQ(w->MFGM->currentRow(), 0);
}

// At the window's own size and maximized alike; and the columns fitted anew while the window is
// hidden for a moment, as it is while it maximizes or restores, take the editor and its button
// with them.
TEST_F(IssueWindowTest, AfterAPickWidensTheColumnsTheEditorAndItsButtonStandOverTheCurrentCell)
{
    // The long code and name widen the grid's columns when they are filled in.
    db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ, JJFS, JHDJ) VALUES "
                             "('M3000000000000001', 'M', '热轧带肋抗震螺纹钢筋（三级）', 'HRB400E Φ12×9000', '吨', 1, 0, 0)"));
    // A large stock gives long quantity and amount texts too.
    stock(QStringLiteral("M3000000000000001"), 123456.5, 987654321.25);
    close();
    // The main window is made large so the maximized work window has room.
    main->resize(1600, 1000);
    for (const bool maximized : {false, true}) {
        SCOPED_TRACE(maximized ? "maximized" : "at its own size");
        FormLLDTX* w = open("LLDTX", "FormLLDTX");
        ASSERT_NE(w, nullptr);
        if (maximized) {
            // The work window's frame is maximized, and events run so its layout settles before
            // the add.
            workFrame(w)->showMaximized();
            QCoreApplication::processEvents();
        }
        QTest::mouseClick(w->Command9, Qt::LeftButton); // 增加
        // The right edge of the code column in viewport coordinates, compared after the pick at
        // the window's own size.
        const int before = w->MFGM->columnViewportPosition(G::Code) + w->MFGM->columnWidth(G::Code);
        pickMaterial(w, 0, "M3000000000000001");
        QCoreApplication::processEvents();
        if (!maximized) {
            ASSERT_GT(w->MFGM->columnViewportPosition(G::Code) + w->MFGM->columnWidth(G::Code), before)
                << "the pick widens the code";
        } else {
            // The frame is maximized again because the picker came to the front; events run so the
            // layout settles.
            workFrame(w)->showMaximized(); // the picker took the front
            QCoreApplication::processEvents();
            workFrame(w)->hide();
            w->MFGM->setColumnWidth(G::Code, w->MFGM->columnWidth(G::Code) + 60);
            workFrame(w)->show(); // and nothing moves them once it shows
        }
        // A pick on the empty line moves the current cell to the code of the new entry line.
        ASSERT_EQ(w->MFGM->currentRow(), 1);
        ASSERT_EQ(w->MFGM->currentColumn(), int(G::Code));
        const QRect cell = w->MFGM->visualRect(w->MFGM->model()->index(1, G::Code));
        ASSERT_TRUE(w->Text2->isVisible());
        ASSERT_TRUE(w->Command2->isVisible());
        // The editor starts at the cell's top-left corner, and the editor plus the button end
        // exactly at the cell's right edge.
        EXPECT_EQ(w->Text2->geometry().topLeft(), cell.topLeft());
        EXPECT_EQ(w->Text2->geometry().right() + w->Command2->width(), cell.right());
        // The button sits flush with the cell's right edge and top.
        EXPECT_EQ(w->Command2->geometry().right(), cell.right());
        EXPECT_EQ(w->Command2->geometry().top(), cell.top());
        // All windows close so that the second pass opens a fresh window; settle() lets them go.
        ASSERT_TRUE(main->windows().closeAll());
        settle();
    }
}

// The consuming unit's box shows a long unit name whole, from its first character.
TEST_F(IssueWindowTest, TheUnitBoxShowsAWholeUnitName)
{
    // A long unit name that must fit whole in Text1.
    db().exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('D09', '第一项目部钢筋班组')"));
    close();
    FormLLDTX* w = open("LLDTX", "FormLLDTX");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->Command9, Qt::LeftButton); // 增加
    pickUnit(w, "D09");
    QCoreApplication::processEvents();
    ASSERT_EQ(w->Text1->text(), QStringLiteral("第一项目部钢筋班组"));
    const int frame = w->Text1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w->Text1);
    // The text's advance must fit inside the box width, less a frame on each side and 4 more
    // pixels.
    EXPECT_LE(w->Text1->fontMetrics().horizontalAdvance(w->Text1->text()), w->Text1->width() - 2 * frame - 4);
}

TEST_F(IssueWindowTest, ClosingThePickerBringsBackTheWindowThatOpenedIt)
{
    close();
    // A transfer window opened first gives the MDI area another window it could activate instead.
    FormLLDTX* other = open("DBCKDTX", "FormDBCKDTX");
    ASSERT_NE(other, nullptr);
    FormLLDTX* w = open("LLDTX", "FormLLDTX");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->Command9, Qt::LeftButton); // 增加
    w->MFGM->setCurrentCell(0, G::Code);
    // Command2 over the code cell opens the material pick list, which becomes the active
    // subwindow.
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    QWidget* picker = main->windows().find(QStringLiteral("FormCLXZCT"));
    ASSERT_NE(picker, nullptr);
    QMdiArea* area = main->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->activeSubWindow(), workFrame(picker));
    // The picker is closed without a pick.
    closeWorkWindow(picker);
    QCoreApplication::processEvents();
    ASSERT_NE(area->activeSubWindow(), nullptr);
    // The window that opened the picker is active again, not the earlier transfer window; on
    // failure the message names the active one.
    EXPECT_EQ(area->activeSubWindow()->widget(), w) << area->activeSubWindow()->widget()->objectName().toStdString();
}

TEST_F(IssueWindowTest, UnderFirstInFirstOutAPickedMaterialLeavesThePriceAlone)
{
    // The costing set switches to first-in first-out, and the shell is rebuilt before any window
    // opens.
    useSet(CostingFifo);
    rebuildShell();
    db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ, JJFS, JHDJ) VALUES "
                             "('M2', 'M', '水泥', 'P42.5', '吨', 1, 0, 0)"));
    stock(QStringLiteral("M2"), 4, 50);
    close();
    FormLLDTX* w = open("LLDTX", "FormLLDTX");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->Command9, Qt::LeftButton); // 增加
    pickMaterial(w, 0, "M2");
    EXPECT_EQ(cell(w, 0, G::Code), QStringLiteral("M2"));
    // Stock quantity and worth still show in their patterns, but no price is derived.
    EXPECT_EQ(cell(w, 0, G::StockQty), QStringLiteral("4.00"));
    EXPECT_EQ(cell(w, 0, G::StockAmount), QStringLiteral("50.00"));
    EXPECT_TRUE(cell(w, 0, G::Price).isEmpty());
    EXPECT_EQ(w->MFGM->rowCount(), 2);
}

TEST_F(IssueWindowTest, TheTransferWindowKeepsItsKindBesideTheRequisitionWindow)
{
    close();
    // The transfer entry opens its own window, handled through the same class as the requisition
    // window.
    FormLLDTX* transfer = open("DBCKDTX", "FormDBCKDTX");
    ASSERT_NE(transfer, nullptr);
    FormLLDTX* requisition = open("LLDTX", "FormLLDTX");
    ASSERT_NE(requisition, nullptr);
    ASSERT_NE(requisition, transfer);
    EXPECT_EQ(transfer->windowTitle(), QStringLiteral("调拨出库单"));
    // Label4[0] names the unit role of each kind.
    EXPECT_EQ(transfer->Label4[0]->text(), QStringLiteral("调拨单位"));
    EXPECT_EQ(transfer->Label1->text(), QStringLiteral("材料调拨出库凭单填制"));
    EXPECT_EQ(requisition->Label4[0]->text(), QStringLiteral("耗料单位"));

    // Both windows are in add mode before any pick, so a pick could reach either of them.
    QTest::mouseClick(requisition->Command9, Qt::LeftButton);
    QTest::mouseClick(transfer->Command9, Qt::LeftButton);
    // The picks go to the window whose button asked for them.
    pickUnit(transfer, "D02");
    pickMaterial(transfer, 0, "M2");
    EXPECT_EQ(transfer->Text3->text(), QStringLiteral("D02"));
    EXPECT_EQ(requisition->Text3->text(), QString());
    EXPECT_EQ(cell(transfer, 0, G::Code), QStringLiteral("M2"));
    EXPECT_EQ(cell(requisition, 0, G::Code), QString());
    typeCell(transfer, 0, G::Qty, QStringLiteral("2"));
    // 2 × 12.50 = 25.00.
    EXPECT_EQ(cell(transfer, 0, G::Amount), QStringLiteral("25.00"));

    // A line without a quantity above the last is named, and nothing is stored.
    pickMaterial(transfer, 1, "M1");
    // Rows 1 and 2 both get M1, but only row 2 gets a quantity.
    pickMaterial(transfer, 2, "M1");
    typeCell(transfer, 2, G::Qty, QStringLiteral("1"));
    QTest::mouseClick(transfer->Command1, Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("第2行请输入数据!"));
    EXPECT_EQ(messages->shown().back().title, Msg::programTitle());
    // The Yes answer is queued for the delete confirmation that follows.
    messages->answerNext(MsgAnswer::Yes);
    transfer->MFGM->setCurrentCell(1, G::Name);
    // Command5 deletes the current line once the confirmation, which names it as record 2, is
    // answered.
    QTest::mouseClick(transfer->Command5, Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("你确实要删除第 2 记录吗？"));
    QTest::mouseClick(transfer->Command1, Qt::LeftButton);
    // The refused save stored nothing, so this save left exactly the two remaining lines, both of
    // transfer kind for D02.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM LLD WHERE ZL = '2' AND LLDWBH = 'D02'")).toInt(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM LLD WHERE ZL <> '2'")).toInt(), 0);

    // The list of each window holds its own kind, and a choice goes back to that window.
    QTest::mouseClick(requisition->Command10, Qt::LeftButton);
    ASSERT_NE(list(), nullptr);
    // The requisition's list is empty because only a transfer was saved.
    EXPECT_EQ(list()->MFG->rowCount(), 0);
    QTest::mouseClick(transfer->Command10, Qt::LeftButton);
    // The transfer's query refills the list with its own kind's caption and its one voucher.
    EXPECT_EQ(list()->MFG->horizontalHeaderItem(5)->text(), QStringLiteral("调拨单位"));
    ASSERT_EQ(list()->MFG->rowCount(), 1);
    // The choice loads voucher 1 into the transfer window: its two lines and no entry line.
    list()->choose();
    settle();
    EXPECT_EQ(transfer->Text6->text(), QStringLiteral("1"));
    EXPECT_EQ(transfer->MFGM->rowCount(), 2);
    // The requisition window stays untouched in add mode.
    EXPECT_EQ(requisition->Label5->text(), QStringLiteral("凭证新增"));

    // A save refused for want of a unit shows under its own caption.
    QTest::mouseClick(requisition->Command1, Qt::LeftButton);
    // No unit was picked in the requisition window, so its save is refused.
    EXPECT_EQ(messages->last(), QStringLiteral("请选择单位名称！"));
    // This refusal uses its own caption rather than the program title.
    EXPECT_EQ(messages->shown().back().title, QStringLiteral("提示窗口"));
}

TEST_F(IssueWindowTest, AStoredVouchersTotalShowsEveryDigitInTheMoneyPattern)
{
    close();
    // Whole millions and cents: a six-digit default would show "3.45678e+06" and "12345.1".
    stock(QStringLiteral("M1"), 10, 34567800);
    // 49380.52 / 4 = 12345.13, so one ton issued totals 12345.13.
    stock(QStringLiteral("M2"), 4, 49380.52);
    FormLLDTX* w = open("LLDTX", "FormLLDTX");
    ASSERT_NE(w, nullptr);
    struct Case {
        const char* material;
        const char* qty;
        QString total;
    };
    const Case cases[] = {
        {"M1", "1", QStringLiteral("3456780.00")},
        {"M2", "1", QStringLiteral("12345.13")},
    };
    // Vouchers are numbered from 1 in the order they are saved, so each pass reloads the voucher
    // it just saved.
    qint64 voucher = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        QTest::mouseClick(w->Command9, Qt::LeftButton); // 增加
        pickUnit(w, "D01");
        pickMaterial(w, 0, c.material);
        typeCell(w, 0, G::Qty, QString::fromLatin1(c.qty));
        QTest::mouseClick(w->Command1, Qt::LeftButton); // 保存
        // Reloading in browse mode makes Text4 come from the stored voucher rather than the typed
        // lines.
        w->loadForBrowse(++voucher, ledger::Kind::Requisition, true);
        EXPECT_EQ(w->Text6->text(), QString::number(voucher));
        EXPECT_EQ(w->Text4->text(), c.total);
    }
}
