/*
 * Exercises the unit picker (FormLLDWXZCT) and the supplier picker (FrmGysxz). The tests check how
 * each lists the seeded units or suppliers, how it searches by code or name, and how it hands a
 * chosen code and name back to the window that opened it. The fixture seeds both tables, including
 * a padded name and a code with a leading blank, to show where text is trimmed. Helpers open a
 * picker on the shell, then set its mode and text combos and press its search button. PartyCaller
 * plays the opening window, and the Pickers functions create or reuse pickers inside the main
 * window's registry and release them from their caller.
 */
#include "platform/FlexGrid.h"
#include "platform/WindowRegistry.h"
#include "registers/FormLLDWXZCT.h"
#include "registers/FrmGysxz.h"
#include "registers/PickTarget.h"
#include "registers/Pickers.h"
#include "RegistersFixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using namespace morvane;
using namespace morvane::test;

namespace {
// Stands in for a caller window with a code box and a name box, which the picker fills through
// LineEditPartyBoxes.
struct PartyCaller {
    PartyCaller()
    {
        window = std::make_unique<QWidget>();
        code = new QLineEdit(window.get());
        name = new QLineEdit(window.get());
        // The edits are children of window, and target is declared after window, so target is
        // destroyed first while the boxes it points at still exist.
        target = std::make_unique<LineEditPartyBoxes>(code, name);
    }
    std::unique_ptr<QWidget> window;
    QLineEdit* code;
    QLineEdit* name;
    std::unique_ptr<LineEditPartyBoxes> target;
    // The lambda captures this, so the handover is only usable while this PartyCaller lives.
    PartyHandOver handOver()
    {
        return [this](const QString& c, const QString& n) { target->take(c, n); };
    }
};
} // namespace

class PartyPickersTest : public RegistersWindowTest {
protected:
    void SetUp() override
    {
        RegistersWindowTest::SetUp();
        // Seeding on a fixture whose base setup already failed would only add noise to the report.
        if (HasFatalFailure())
            return;
        // Unit 998's name carries blanks on both sides, and supplier " 105" has a leading blank,
        // so the tests can see which lists trim and which searches do not.
        unit(QStringLiteral("998"), QStringLiteral(" 钢筋班 "), QStringLiteral("一号楼"), QStringLiteral("张三"),
             QStringLiteral("111"));
        unit(QStringLiteral("1001"), QStringLiteral("木工班"));
        unit(QStringLiteral("1010"), QStringLiteral("钢木混合班"));
        supplier(QStringLiteral("1001"), QStringLiteral("宏达建材"), QStringLiteral("文三路"), QStringLiteral("王五"),
                 QStringLiteral("0571-88"));
        supplier(QStringLiteral("1002"), QStringLiteral("远大钢铁"));
        supplier(QStringLiteral("1010"), QStringLiteral("宏远"));
        supplier(QStringLiteral(" 105"), QStringLiteral("空格编号"));
    }
    // The picker is shown so that the tests can check whether a pick hides it.
    std::unique_ptr<FormLLDWXZCT> unitPicker(PartyTable listed)
    {
        auto p = std::make_unique<FormLLDWXZCT>(*shell, listed);
        p->show();
        return p;
    }
    std::unique_ptr<FrmGysxz> supplierPicker()
    {
        auto p = std::make_unique<FrmGysxz>(*shell);
        p->show();
        return p;
    }
    // Mode 0 of Combo1 is the unconditional query; the tests use mode 1 for a code search and mode
    // 2 for a name search, and Command1_Click runs the search.
    void searchUnits(FormLLDWXZCT& p, int mode, const QString& text)
    {
        combo(p, "Combo1")->setCurrentIndex(mode);
        combo(p, "Combo2")->setEditText(text);
        p.Command1_Click();
    }
    // Combo1_0 mode 0 searches by code and mode 1 by name; button index 0 searches, while index 1
    // is the pick button.
    void searchSuppliers(FrmGysxz& p, int mode, const QString& text)
    {
        combo(p, "Combo1_0")->setCurrentIndex(mode);
        combo(p, "Combo1_1")->setEditText(text);
        p.Command1_Click(0);
    }
};

TEST_F(PartyPickersTest, UnitPickerListsUnitsOrSuppliersAsItsCallerAsks)
{
    auto units = unitPicker(PartyTable::Units);
    EXPECT_EQ(units->windowTitle(), QStringLiteral("单位选择"));
    // Codes sort as text, so "998" comes after "1010" and lands in row 2, with its name shown
    // trimmed.
    EXPECT_EQ(gridColumn(*flexGrid(units, "MFG1"), 0), (QStringList{"1001", "1010", "998"}));
    EXPECT_EQ(flexGrid(units, "MFG1")->text(2, 1), QStringLiteral("钢筋班"));
    EXPECT_EQ(flexGrid(units, "MFG1")->text(2, 2), QStringLiteral("一号楼"));
    EXPECT_EQ(flexGrid(units, "MFG1")->text(2, 3), QStringLiteral("张三"));
    EXPECT_EQ(flexGrid(units, "MFG1")->text(2, 4), QStringLiteral("111"));
    EXPECT_EQ(combo(units, "Combo1")->currentText(), QStringLiteral("无条件进行查询"));
    // In the unconditional mode the text combo is disabled.
    EXPECT_FALSE(combo(units, "Combo2")->isEnabled());

    auto suppliers = unitPicker(PartyTable::Suppliers);
    EXPECT_EQ(flexGrid(suppliers, "MFG1")->horizontalHeaderItem(0)->text(), QStringLiteral("单位编号"));
    // Listing suppliers keeps the unit header, and shows " 105" trimmed, so it sorts first.
    EXPECT_EQ(gridColumn(*flexGrid(suppliers, "MFG1"), 0), (QStringList{"105", "1001", "1002", "1010"}));
    EXPECT_EQ(flexGrid(suppliers, "MFG1")->text(1, 3), QStringLiteral("王五"));
    EXPECT_EQ(flexGrid(suppliers, "MFG1")->text(1, 4), QStringLiteral("0571-88"));
    // A caller opening the list asks for its parties: the list shown stays until the next search.
    PartyCaller caller;
    suppliers->openFor(caller.window.get(), PartyTable::Units, caller.handOver());
    EXPECT_EQ(gridColumn(*flexGrid(suppliers, "MFG1"), 0), (QStringList{"105", "1001", "1002", "1010"}));
    searchUnits(*suppliers, 0, {});
    EXPECT_EQ(gridColumn(*flexGrid(suppliers, "MFG1"), 0), (QStringList{"1001", "1010", "998"}));
}

TEST_F(PartyPickersTest, UnitPickerSearchesTrimmedTextFromTheBeginning)
{
    auto p = unitPicker(PartyTable::Units);
    combo(p, "Combo1")->setCurrentIndex(1);
    EXPECT_TRUE(combo(p, "Combo2")->isEnabled());
    EXPECT_EQ(comboItems(*combo(p, "Combo2")), (QStringList{"1001", "1010", "998"}));
    searchUnits(*p, 1, QStringLiteral(" 10 "));
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG1"), 0), (QStringList{"1001", "1010"}));
    combo(p, "Combo1")->setCurrentIndex(2);
    EXPECT_EQ(comboItems(*combo(p, "Combo2")), (QStringList{"木工班", "钢木混合班", "钢筋班"}));
    searchUnits(*p, 2, QStringLiteral("钢"));
    // The list shows names trimmed, but 998's stored name begins with a blank.
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG1"), 0), QStringList{"1010"});
    searchUnits(*p, 2, QStringLiteral("班"));
    EXPECT_TRUE(gridColumn(*flexGrid(p, "MFG1"), 0).isEmpty());
    searchUnits(*p, 0, {});
    EXPECT_EQ(flexGrid(p, "MFG1")->rowCount(), 3);
    EXPECT_FALSE(combo(p, "Combo2")->isEnabled());
}

// Row 2 of the units list is 998, and row 1 of the suppliers list is 1001 because "105" fills row
// 0.
TEST_F(PartyPickersTest, UnitPickHandsCodeAndNameToTheCallerAndCloses)
{
    struct Case {
        PartyTable listed;
        int row;
        QString code, name;
    };
    const Case cases[] = {{PartyTable::Units, 2, "998", "钢筋班"}, {PartyTable::Suppliers, 1, "1001", "宏达建材"}};
    for (const Case& c : cases) {
        PartyCaller caller;
        auto p = unitPicker(c.listed);
        p->openFor(caller.window.get(), c.listed, caller.handOver());
        doubleClickRow(*flexGrid(p, "MFG1"), c.row);
        EXPECT_EQ(caller.code->text(), c.code) << c.row;
        EXPECT_EQ(caller.name->text(), c.name) << c.row;
        EXPECT_FALSE(p->isVisible()) << c.row;
    }
    // Released by a caller that loads, or opened by none, it hands nothing and closes all the same.
    for (const bool released : {true, false}) {
        PartyCaller caller;
        auto p = unitPicker(PartyTable::Units);
        if (released) {
            p->openFor(caller.window.get(), PartyTable::Suppliers, caller.handOver());
            // A null caller with an empty handover releases the picker, so the next pick writes to
            // nobody.
            p->openFor(nullptr, PartyTable::Units, {});
        }
        doubleClickRow(*flexGrid(p, "MFG1"), 0);
        EXPECT_TRUE(caller.code->text().isEmpty());
        EXPECT_FALSE(p->isVisible());
    }
}

TEST_F(PartyPickersTest, UnitPickWithoutAChosenRowStaysOpen)
{
    PartyCaller caller;
    auto p = unitPicker(PartyTable::Units);
    p->openFor(caller.window.get(), PartyTable::Units, caller.handOver());
    // Command3_Click is the pick button; with no row chosen it neither hands anything over nor
    // reloads the list.
    p->Command3_Click();
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(caller.code->text().isEmpty());
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG1"), 0), (QStringList{"1001", "1010", "998"}));
}

TEST_F(PartyPickersTest, ACallerOpensTheListForItsPartiesAndCanComeToTheFront)
{
    // Two work windows in the main window; the issue window is behind.
    auto* issue = new QWidget;
    auto* code = new QLineEdit(issue);
    auto* name = new QLineEdit(issue);
    // FormLLDTX is opened before Other, so Other is the active work window when the pick starts.
    main->windows().open(QStringLiteral("FormLLDTX"), [issue] { return issue; });
    main->windows().open(QStringLiteral("Other"), [] { return new QWidget; });

    // Made afresh for the supplier condition, the list starts with the suppliers.
    auto* p = qobject_cast<FormLLDWXZCT*>(
        Pickers::showUnitPicker(*shell, issue, PartyTable::Suppliers, [](const QString&, const QString&) {}));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG1"), 0), (QStringList{"105", "1001", "1002", "1010"}));
    // Opened again for units it keeps its list until the next search, and a load releases it.
    EXPECT_EQ(Pickers::showUnitPicker(*shell, issue, PartyTable::Units, {}), p);
    EXPECT_EQ(p->listedTable(), PartyTable::Units);
    EXPECT_EQ(flexGrid(p, "MFG1")->rowCount(), 4);
    Pickers::releasePicker(*shell, PickerWindow::Unit);
    EXPECT_EQ(p->caller(), nullptr);

    Pickers::showUnitPicker(*shell, issue, PartyTable::Units, [&](const QString& c, const QString& n) {
        code->setText(c);
        name->setText(n);
        Pickers::bringToFront(issue);
    });
    EXPECT_EQ(p->caller(), issue);
    searchUnits(*p, 0, {});
    // After the unconditional search, row 1 of the units list is 1010, the mixed crew.
    doubleClickRow(*flexGrid(p, "MFG1"), 1);
    EXPECT_EQ(code->text(), QStringLiteral("1010"));
    EXPECT_EQ(name->text(), QStringLiteral("钢木混合班"));
    // The callback's bringToFront makes the issue window's frame the active sub-window again.
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), main->windows().frame(QStringLiteral("FormLLDTX")));
    // The picker's close finishes through deferred deletion, so posted deletes must be flushed
    // before the registry stops listing it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main->windows().isOpen(PickerWindow::Unit));
}

TEST_F(PartyPickersTest, SupplierPickerListsAndSearchesAsTyped)
{
    auto p = supplierPicker();
    EXPECT_EQ(p->windowTitle(), QStringLiteral("供应商选择"));
    // Column 0 is hidden, and codes sit in column 1 untrimmed, so " 105" keeps its blank here.
    EXPECT_TRUE(flexGrid(p, "MFG")->isColumnHidden(0));
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG"), 1), (QStringList{" 105", "1001", "1002", "1010"}));
    EXPECT_EQ(flexGrid(p, "MFG")->text(1, 4), QStringLiteral("王五"));
    EXPECT_EQ(flexGrid(p, "MFG")->text(1, 5), QStringLiteral("0571-88"));
    EXPECT_EQ(combo(p, "Combo1_0")->currentText(), QStringLiteral("按编号查询"));
    // The history combo starts with five empty entries and no current text.
    EXPECT_EQ(comboItems(*combo(p, "Combo1_1")), QStringList(5, QString()));
    EXPECT_TRUE(combo(p, "Combo1_1")->currentText().isEmpty());

    // Code search matches from the start and does not trim: "10" misses " 105", while " 10" finds
    // only it.
    searchSuppliers(*p, 0, QStringLiteral("10"));
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG"), 1), (QStringList{"1001", "1002", "1010"}));
    searchSuppliers(*p, 0, QStringLiteral(" 10")); // not trimmed
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG"), 1), QStringList{" 105"});
    searchSuppliers(*p, 1, QStringLiteral("宏"));
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG"), 1), (QStringList{"1001", "1010"}));
    // Name search is also by prefix, so "钢铁" inside 远大钢铁 does not match.
    searchSuppliers(*p, 1, QStringLiteral("钢铁"));
    EXPECT_TRUE(gridColumn(*flexGrid(p, "MFG"), 1).isEmpty());
    searchSuppliers(*p, 1, QStringLiteral("'"));
    EXPECT_TRUE(gridColumn(*flexGrid(p, "MFG"), 1).isEmpty());
    EXPECT_TRUE(messages->shown().empty()) << "a quote is searched for like any character";
}

// History holds five entries, newest first. After A, B, C, A it reads A, C, B, A plus one empty
// slot, and D, E then push out the oldest two. Each search clears the edit text.
TEST_F(PartyPickersTest, SupplierSearchHistoryKeepsRepeatsAndOutlivesThePicker)
{
    auto p = supplierPicker();
    for (const char* t : {"A", "B", "C", "A"})
        searchSuppliers(*p, 0, QString::fromLatin1(t));
    EXPECT_EQ(comboItems(*combo(p, "Combo1_1")), (QStringList{"A", "C", "B", "A", ""}));
    EXPECT_TRUE(combo(p, "Combo1_1")->currentText().isEmpty());
    for (const char* t : {"D", "E"})
        searchSuppliers(*p, 0, QString::fromLatin1(t));
    EXPECT_EQ(comboItems(*combo(p, "Combo1_1")), (QStringList{"E", "D", "A", "C", "B"}));
    // Destroying the picker keeps the history: a fresh picker shows the same five entries.
    p.reset();
    auto again = supplierPicker();
    EXPECT_EQ(comboItems(*combo(again, "Combo1_1")), (QStringList{"E", "D", "A", "C", "B"}));
}

TEST_F(PartyPickersTest, SupplierPickHandsCodeAndNameToItsCallerAndCloses)
{
    PartyCaller transfer;
    auto* p = qobject_cast<FrmGysxz*>(Pickers::showSupplierPicker(*shell, transfer.window.get(), transfer.handOver()));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->caller(), transfer.window.get());
    // Index 1 is the pick button; with no row chosen the picker stays open.
    p->Command1_Click(1); // nothing chosen yet
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(transfer.code->text().isEmpty());
    doubleClickRow(*flexGrid(p, "MFG"), 2);
    EXPECT_EQ(transfer.name->text(), QStringLiteral("远大钢铁"));
    EXPECT_EQ(transfer.code->text(), QStringLiteral("1002"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main->windows().isOpen(PickerWindow::Supplier));

    // Released by a receipt window that loads: nothing is handed over, the picker closes.
    auto* second = qobject_cast<FrmGysxz*>(Pickers::showSupplierPicker(*shell, transfer.window.get(), transfer.handOver()));
    ASSERT_NE(second, nullptr);
    Pickers::releasePicker(*shell, PickerWindow::Supplier);
    doubleClickRow(*flexGrid(second, "MFG"), 1);
    // Still 1002 from the first pick: the released picker wrote nothing.
    EXPECT_EQ(transfer.code->text(), QStringLiteral("1002"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main->windows().isOpen(PickerWindow::Supplier));

    // The receipt window was closed meanwhile: nothing is written, the picker closes.
    auto third = supplierPicker();
    {
        // The caller window dies at the end of this scope, but the handover still targets
        // transfer's live boxes; the pick must write nothing all the same.
        PartyCaller gone;
        third->openFor(gone.window.get(), transfer.handOver());
    }
    doubleClickRow(*flexGrid(third, "MFG"), 1);
    EXPECT_EQ(transfer.code->text(), QStringLiteral("1002"));
    EXPECT_FALSE(third->isVisible());
}
