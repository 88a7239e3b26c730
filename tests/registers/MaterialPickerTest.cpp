#include "platform/FlexGrid.h"
#include "platform/WindowRegistry.h"
#include "registers/FrmClcx.h"
#include "registers/PickTarget.h"
#include "registers/Pickers.h"
#include "RegistersFixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using namespace morvane;
using namespace morvane::test;

namespace {
// A receipt-like caller: a 15-column grid with one empty line, its floating box and button.
struct GridCaller {
    // Column 3 is made current because the hand-over writes the code there and fills the current
    // line, then moves to a freshly added empty line.
    GridCaller()
    {
        window = std::make_unique<QWidget>();
        grid = new QTableWidget(1, 15, window.get());
        text2 = new QLineEdit(window.get());
        command2 = new QPushButton(window.get());
        grid->setCurrentCell(0, 3);
        target = std::make_unique<TableLineTarget>(grid, text2, command2);
        // The window is shown so that the box and button hidden after a pick test as hidden in
        // their own right, not merely because their parent is.
        window->show();
    }
    // Places a pick as the receipt windows do.
    MaterialHandOver handOver(const QString& moneyFormat)
    {
        // The lambda captures this, so it must not run after the GridCaller is gone. An empty
        // PickReply means the picker shows no message.
        return [this, moneyFormat](const PickedMaterial& m) {
            // Maps each picked field to a grid column. With the format "0.00", a planned price of
            // 3500 lands in column 8 as "3500.00", and the plan-priced flag lands in column 2 as
            // "True" or "False".
            static const std::vector<MaterialCell> cells = {
                {3, PickedField::Code}, {4, PickedField::Name},         {5, PickedField::Spec},
                {6, PickedField::Unit}, {2, PickedField::PricedAtPlan}, {8, PickedField::PlannedPrice}};
            // The floating box and pick button are hidden only when the material was placed.
            if (placeOnCurrentLine(*target, m, cells, 3, moneyFormat)) {
                target->hideFloatingEditor();
                target->hidePickButton();
            }
            return PickReply{};
        };
    }
    // A cell that was never written has no item, so it reads as empty instead of dereferencing
    // null.
    QString cell(int r, int c) const { return grid->item(r, c) ? grid->item(r, c)->text() : QString(); }
    std::unique_ptr<QWidget> window;
    QTableWidget* grid;
    QLineEdit* text2;
    QPushButton* command2;
    std::unique_ptr<TableLineTarget> target;
};

struct BoxesCaller {
    BoxesCaller()
    {
        window = std::make_unique<QWidget>();
        for (int i = 0; i < 3; ++i)
            box[i] = new QLineEdit(window.get());
        target = std::make_unique<LineEditMaterialBoxes>(box[0], box[1], box[2]);
    }
    std::unique_ptr<QWidget> window;
    QLineEdit* box[3];
    std::unique_ptr<LineEditMaterialBoxes> target;
};
} // namespace

class MaterialPickerTest : public RegistersWindowTest {
protected:
    void SetUp() override
    {
        RegistersWindowTest::SetUp();
        // Seeding needs the session and database that a failed base set-up leaves missing.
        if (HasFatalFailure())
            return;
        // Material "1" is seeded yet appears in no listing. The shorter calls take the fixture's
        // defaults, which show as unit 吨 and planned price 10.00.
        material(QStringLiteral("1"), QStringLiteral("钢材"), {}, {}, {}, false, false);
        material(QStringLiteral("1001"), QStringLiteral("螺纹钢"), QStringLiteral("Φ12"), QStringLiteral("吨"), 3500.0, true);
        material(QStringLiteral("1002"), QStringLiteral("圆钢"), QStringLiteral("Φ8"));
        material(QStringLiteral("1003"), QStringLiteral("角钢"));
        material(QStringLiteral("2001"), QStringLiteral("水泥"), QStringLiteral("P.O42.5"), QStringLiteral("袋"), 25.456);
        material(QStringLiteral("21001"), QStringLiteral("O'Ring 密封圈"));
        material(QStringLiteral("3002"), QStringLiteral("黄砂"));
        // The stock price is amount over quantity: 100 / 3 shows as 33.33, 30 / 1.5 as 20.00 and
        // -50 / -2 as 25.00. Materials 1002 and 21001 get no stock row.
        stock(QStringLiteral("1001"), 3, 100);
        stock(QStringLiteral("1003"), 0, 0);
        stock(QStringLiteral("2001"), 1.5, 30);
        stock(QStringLiteral("3002"), -2, -50);
    }
    // Built directly rather than through the window registry, so the test owns it and destroying
    // the pointer closes it.
    std::unique_ptr<FrmClcx> openPicker()
    {
        auto picker = std::make_unique<FrmClcx>(*shell);
        picker->show();
        return picker;
    }
    // Command1 index 2 is the search button, and it reads the text of Combo1_1.
    void typeSearch(FrmClcx& p, const QString& text)
    {
        combo(p, "Combo1_1")->setEditText(text);
        p.Command1_Click(2);
    }
};

TEST_F(MaterialPickerTest, OpeningListsLeafMaterialsWithPlannedPriceAndStock)
{
    // Both formats are set before opening because the grid is filled then. The stock quantity
    // still shows as "3.00", in the money pattern rather than the quantity pattern.
    session->MoneyFormat = QStringLiteral("0.00");
    session->QtyFormat = QStringLiteral("0.000");
    auto p = openPicker();
    EXPECT_EQ(p->windowTitle(), QStringLiteral("材料查询"));
    EXPECT_EQ(combo(p, "Combo1_0")->currentText(), QStringLiteral("按编号查询"));
    EXPECT_TRUE(combo(p, "Combo1_1")->currentText().isEmpty());
    FlexGrid& g = *flexGrid(p, "MFG");
    EXPECT_TRUE(g.isColumnHidden(0));
    EXPECT_TRUE(g.isColumnHidden(6));
    EXPECT_EQ(g.horizontalHeaderItem(2)->text(), QStringLiteral("  材 料 名 称"));
    EXPECT_EQ(gridColumn(g, 1), (QStringList{"1001", "1002", "1003", "2001", "21001", "3002"}));
    struct Line {
        int row;
        QStringList cells; // columns 4 to 8
    };
    // Columns 4 to 8 hold unit, planned price, plan-priced flag, stock price and stock quantity. A
    // stock row with zero quantity shows its price as a bare "0", and a missing stock row leaves
    // both stock cells blank.
    const Line lines[] = {
        {0, {"吨", "3500.00", "True", "33.33", "3.00"}},
        {1, {"吨", "10.00", "False", "", ""}},     // no stock row
        {2, {"吨", "10.00", "False", "0", "0.00"}}, // a stock row without quantity
        {3, {"袋", "25.46", "False", "20.00", "1.50"}}, // quantity in the amount pattern
        {5, {"吨", "10.00", "False", "25.00", "-2.00"}},
    };
    for (const Line& l : lines)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(g.text(l.row, 4 + c), l.cells.at(c)) << "row " << l.row << " column " << 4 + c;
    // Nothing is selected on opening, so 确定 at first picks nothing.
    EXPECT_EQ(g.selectedRow(), -1);
}

// The stock price is the decimal quotient rounded half up, not its binary neighbour just below
// the half (20.97 / 6 is stored as 3.4949999999999997).
TEST_F(MaterialPickerTest, TheStockPriceRoundsADecimalHalfUp)
{
    session->MoneyFormat = QStringLiteral("0.00");
    material(QStringLiteral("4001"), QStringLiteral("石子"));
    material(QStringLiteral("4003"), QStringLiteral("卵石"));
    // 20.97 / 6 is exactly 3.495 in decimal, which rounds half up to 3.50. A binary division would
    // give just below the half and round down to 3.49.
    stock(QStringLiteral("4001"), 6, 20.97);
    stock(QStringLiteral("4003"), -6, -20.97);
    auto p = openPicker();
    typeSearch(*p, QStringLiteral("400"));
    FlexGrid& g = *flexGrid(p, "MFG");
    ASSERT_EQ(gridColumn(g, 1), (QStringList{"4001", "4003"}));
    EXPECT_EQ(g.text(0, 7), QStringLiteral("3.50"));
    EXPECT_EQ(g.text(1, 7), QStringLiteral("3.50")); // negative stock, same price
}

TEST_F(MaterialPickerTest, SearchMatchesTheBeginningOfCodeOrName)
{
    auto p = openPicker();
    // Code mode matches a prefix, so "2" finds 2001 and 21001.
    typeSearch(*p, QStringLiteral("2"));
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG"), 1), (QStringList{"2001", "21001"}));
    typeSearch(*p, QStringLiteral("100"));
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG"), 1), (QStringList{"1001", "1002", "1003"}));
    // A stock row without quantity shows a formatted zero price after a search.
    EXPECT_EQ(flexGrid(p, "MFG")->text(2, 7), QStringLiteral("0.00"));

    // Index 1 switches the search to names.
    combo(p, "Combo1_0")->setCurrentIndex(1);
    typeSearch(*p, QStringLiteral("O'Ring"));
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG"), 1), QStringList{"21001"});
    typeSearch(*p, QStringLiteral("o'r")); // without regard to case
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG"), 1), QStringList{"21001"});
    typeSearch(*p, QStringLiteral("钢")); // contained, not at the beginning
    EXPECT_TRUE(gridColumn(*flexGrid(p, "MFG"), 1).isEmpty());
    // An empty search lists all six leaves, in name order while name mode is on.
    typeSearch(*p, QString());
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG"), 2).size(), 6);
    QStringList names = gridColumn(*flexGrid(p, "MFG"), 2);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted) << "name mode lists in name order";
    EXPECT_FALSE(gridColumn(*flexGrid(p, "MFG"), 1).contains(QStringLiteral("1")));
}

TEST_F(MaterialPickerTest, RecentSearchesOfferTheLastFiveAndOutliveTheWindow)
{
    auto p = openPicker();
    // Seven searches leave the five newest, newest first, and the edit text is cleared after each
    // search.
    for (const char* t : {"a", "b", "c", "d", "e", "f", "g"})
        typeSearch(*p, QString::fromLatin1(t));
    EXPECT_EQ(comboItems(*combo(p, "Combo1_1")), (QStringList{"g", "f", "e", "d", "c"}));
    EXPECT_TRUE(combo(p, "Combo1_1")->currentText().isEmpty());
    // The history lives on the shell through Pickers::of, which is why a reopened picker offers
    // the same list.
    EXPECT_EQ(Pickers::of(*shell).materialHistory().slot(5), QStringLiteral("b"));

    // Pressing 查询 again without typing searches for the empty text and lists everything.
    p->Command1_Click(2);
    EXPECT_EQ(flexGrid(p, "MFG")->rowCount(), 6);
    EXPECT_EQ(comboItems(*combo(p, "Combo1_1")), (QStringList{"", "g", "f", "e", "d"}));

    p.reset();
    auto reopened = openPicker();
    EXPECT_EQ(comboItems(*combo(reopened, "Combo1_1")), (QStringList{"", "g", "f", "e", "d"}));
    EXPECT_TRUE(combo(reopened, "Combo1_1")->currentText().isEmpty());
}

TEST_F(MaterialPickerTest, EnterInEitherBoxSearches)
{
    auto p = openPicker();
    combo(p, "Combo1_1")->setEditText(QStringLiteral("3"));
    // Enter in the mode box searches with the text of the other box.
    QTest::keyClick(combo(p, "Combo1_0"), Qt::Key_Return);
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG"), 1), QStringList{"3002"});
    // The previous search cleared the edit, so the typed text reads "20".
    QTest::keyClicks(combo(p, "Combo1_1")->lineEdit(), QStringLiteral("20"));
    QTest::keyClick(combo(p, "Combo1_1")->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG"), 1), (QStringList{"2001"}));
    EXPECT_EQ(comboItems(*combo(p, "Combo1_1")).mid(0, 2), (QStringList{"20", "3"}));
}

TEST_F(MaterialPickerTest, HeaderClickSortsOnlyWhileNoRowIsChosen)
{
    auto p = openPicker();
    // The signal is emitted directly, standing in for a click on the name header.
    emit flexGrid(p, "MFG")->horizontalHeader()->sectionClicked(2);
    QStringList names = gridColumn(*flexGrid(p, "MFG"), 2);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(flexGrid(p, "MFG")->selectedRow(), -1);

    // Once a row is chosen, a header click must not reorder the rows under it.
    flexGrid(p, "MFG")->selectRow(0);
    const QStringList before = gridColumn(*flexGrid(p, "MFG"), 1);
    emit flexGrid(p, "MFG")->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG"), 1), before);
}

TEST_F(MaterialPickerTest, APickFillsTheCallersLineAndThePickerStaysOpen)
{
    GridCaller caller;
    auto p = openPicker();
    p->openFor(caller.window.get(), caller.handOver(session->MoneyFormat), false);
    EXPECT_EQ(p->caller(), caller.window.get());

    // Nothing is chosen yet: 确定 picks nothing.
    p->Command1_Click(0);
    EXPECT_TRUE(caller.cell(0, 3).isEmpty());

    doubleClickRow(*flexGrid(p, "MFG"), 0);
    EXPECT_EQ(caller.cell(0, 3), QStringLiteral("1001"));
    EXPECT_EQ(caller.cell(0, 4), QStringLiteral("螺纹钢"));
    EXPECT_EQ(caller.cell(0, 5), QStringLiteral("Φ12"));
    EXPECT_EQ(caller.cell(0, 6), QStringLiteral("吨"));
    EXPECT_EQ(caller.cell(0, 2), QStringLiteral("True"));
    EXPECT_EQ(caller.cell(0, 8), QStringLiteral("3500.00"));
    // The pick fills row 0 and adds an empty line that becomes current, so the next pick fills row
    // 1 and leaves a third line empty.
    EXPECT_EQ(caller.grid->rowCount(), 2);
    EXPECT_EQ(caller.grid->currentRow(), 1);
    EXPECT_FALSE(caller.text2->isVisible());
    EXPECT_FALSE(caller.command2->isVisible());
    EXPECT_TRUE(p->isVisible());

    // The same material once more gives a second line.
    flexGrid(p, "MFG")->selectRow(0);
    p->Command1_Click(0);
    EXPECT_EQ(gridColumn(*caller.grid, 3), (QStringList{"1001", "1001", ""}));
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(MaterialPickerTest, TheHandOverCarriesTheCataloguesFiguresNotTheShownTexts)
{
    // No planned price is given, so the hand-over reports hasPlannedPrice as false rather than a
    // zero price.
    material(QStringLiteral("4001"), QStringLiteral("无价料"), {}, QStringLiteral("个"), QVariant(), false);
    std::vector<PickedMaterial> got;
    QWidget caller;
    auto p = openPicker();
    p->openFor(&caller, [&got](const PickedMaterial& m) { got.push_back(m); return PickReply{}; }, false);
    // In the opening code order, row 3 is material 2001.
    doubleClickRow(*flexGrid(p, "MFG"), 3); // 2001: planned price 25.456, shown as 25.46
    typeSearch(*p, QStringLiteral("4001"));
    doubleClickRow(*flexGrid(p, "MFG"), 0);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].line.code, QStringLiteral("2001"));
    EXPECT_EQ(got[0].line.name, QStringLiteral("水泥"));
    EXPECT_EQ(got[0].line.specification, QStringLiteral("P.O42.5"));
    EXPECT_EQ(got[0].line.unit, QStringLiteral("袋"));
    EXPECT_FALSE(got[0].line.plannedPricing);
    EXPECT_TRUE(got[0].hasPlannedPrice);
    EXPECT_DOUBLE_EQ(got[0].line.plannedPrice, 25.456);
    EXPECT_EQ(got[1].line.code, QStringLiteral("4001"));
    EXPECT_FALSE(got[1].hasPlannedPrice);
}

TEST_F(MaterialPickerTest, ConditionWindowsGetTheirBoxesAndMostCloseThePicker)
{
    for (const bool closes : {true, false}) {
        BoxesCaller caller;
        auto p = openPicker();
        // The last argument says whether the picker closes after a pick, and the loop checks both
        // settings.
        p->openFor(caller.window.get(), [&caller](const PickedMaterial& m) { return caller.target->take(m); }, closes);
        doubleClickRow(*flexGrid(p, "MFG"), 3);
        EXPECT_EQ(caller.box[0]->text(), QStringLiteral("2001")) << closes;
        EXPECT_EQ(caller.box[1]->text(), QStringLiteral("水泥")) << closes;
        EXPECT_EQ(caller.box[2]->text(), QStringLiteral("P.O42.5")) << closes;
        EXPECT_EQ(p->isVisible(), !closes);
    }
}

TEST_F(MaterialPickerTest, APickForAClosedCallerOrNoCallerWritesNothing)
{
    int handed = 0;
    auto count = [&handed](const PickedMaterial&) { ++handed; return PickReply{}; };
    // Opened from no caller: a pick goes nowhere and the list stays.
    auto p = openPicker();
    doubleClickRow(*flexGrid(p, "MFG"), 0);
    EXPECT_TRUE(p->isVisible());

    auto grid = std::make_unique<GridCaller>();
    p->openFor(grid->window.get(), count, false);
    // The caller is destroyed while the picker still refers to it, and the check that follows
    // shows the hand-over is never called.
    grid.reset(); // the plan window was closed
    doubleClickRow(*flexGrid(p, "MFG"), 0);
    EXPECT_TRUE(p->isVisible()) << "grid callers keep the picker open";

    // A condition window that has closed still closes the list with the pick.
    auto boxes = std::make_unique<BoxesCaller>();
    p->openFor(boxes->window.get(), count, true);
    boxes.reset();
    p->Command1_Click(0);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(handed, 0);
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(MaterialPickerTest, TheCallersRefusalIsToldAndAFailedLookUpReported)
{
    QWidget caller;
    auto p = openPicker();
    p->openFor(&caller, [](const PickedMaterial& m) {
        if (m.line.code == QStringLiteral("1001"))
            return PickReply{QStringLiteral("本材料没有做过出入库"), {}};
        if (m.line.code == QStringLiteral("1002"))
            return PickReply{QStringLiteral("不能出库"), QStringLiteral("提示窗口")};
        // A database error thrown from the hand-over is caught by the picker, reported as a failed
        // stock look-up, and leaves the list open.
        throw DbError(QStringLiteral("disk I/O error"), QStringLiteral("SELECT 1"));
    }, false);
    doubleClickRow(*flexGrid(p, "MFG"), 0);
    EXPECT_EQ(messages->last(), QStringLiteral("本材料没有做过出入库"));
    EXPECT_EQ(messages->shown().back().title, Msg::programTitle());
    doubleClickRow(*flexGrid(p, "MFG"), 1);
    EXPECT_EQ(messages->last(), QStringLiteral("不能出库"));
    EXPECT_EQ(messages->shown().back().title, QStringLiteral("提示窗口"));
    doubleClickRow(*flexGrid(p, "MFG"), 2);
    EXPECT_TRUE(messages->last().startsWith(QStringLiteral("库存无法读取，材料没有填入："))) << messages->last().toStdString();
    EXPECT_TRUE(p->isVisible());
}

TEST_F(MaterialPickerTest, CallersOpenThePickerInTheMainWindowAndAConditionPickClosesIt)
{
    BoxesCaller caller;
    // showMaterialPicker opens the list among the main window's windows, or returns the one
    // already open.
    auto open = [&] {
        return qobject_cast<FrmClcx*>(Pickers::showMaterialPicker(
            *shell, caller.window.get(), [&caller](const PickedMaterial& m) { return caller.target->take(m); },
            Pickers::AfterPick::Closes));
    };
    auto* p = open();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->caller(), caller.window.get());
    EXPECT_TRUE(main->windows().isOpen(PickerWindow::Material));
    // Shown again, the list stays as it stands.
    combo(p, "Combo1_1")->setEditText(QStringLiteral("3"));
    p->Command1_Click(2);
    EXPECT_EQ(open(), p);
    EXPECT_EQ(flexGrid(p, "MFG")->rowCount(), 1);

    doubleClickRow(*flexGrid(p, "MFG"), 0);
    EXPECT_EQ(caller.box[0]->text(), QStringLiteral("3002"));
    // The closed picker leaves the registry only once deferred deletions run, so they are flushed
    // before checking.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main->windows().isOpen(PickerWindow::Material));

    // Opened again it lists everything afresh.
    auto* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(flexGrid(again, "MFG")->rowCount(), 6);
    Pickers::closePicker(*shell, PickerWindow::Material);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main->windows().isOpen(PickerWindow::Material));
}
