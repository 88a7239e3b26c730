/*
 * Checks how a picked material, stock, unit or supplier row is routed into the window that asked
 * for it. The fake targets record every cell write, line append, current-line move and hide in one
 * ordered event list, so a test can compare both the values written and the order of the side
 * effects. The pick helper finds a MaterialRoute by caller code and passes the fixed kPicked row
 * through pickMaterialInto with a counting StockReader, so tests can tell whether stock was
 * consulted. The last test checks that Pickers accepts a target only for a caller whose route
 * takes that kind of target, and drops targets once their owning QWidget is deleted.
 */
#include "registers/PickRoutes.h"
#include "registers/PickTarget.h"
#include "registers/Pickers.h"

#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>

using namespace morvane;

namespace {

// A caller's grid: lines of 16 cells, the current line, and what was hidden or moved.
class FakeGrid : public GridLineTarget {
public:
    // Each line starts as 16 empty cells, and appendLine adds lines of the same width, so columns
    // 0 to 15 exist on every line the grid tests sweep.
    explicit FakeGrid(int lines = 1) : lines_(size_t(lines), QStringList(16, QString())) {}
    int currentLine() const override { return current; }
    int lineCount() const override { return int(lines_.size()); }
    // The line index goes through std::vector::at, which throws std::out_of_range for a line the
    // grid does not have, so a route that reads past lineCount fails loudly.
    QString cellText(int line, int column) const override { return lines_.at(size_t(line)).at(column); }
    void setCellText(int line, int column, const QString& text) override
    {
        // Each write is logged as "cell N", which lets afterWrites strip writes out and keep only
        // the appends, moves and hides.
        lines_.at(size_t(line))[column] = text;
        events << QStringLiteral("cell %1").arg(column);
    }
    void appendLine() override
    {
        lines_.push_back(QStringList(16, QString()));
        events << QStringLiteral("append");
    }
    void setCurrentLine(int line) override
    {
        current = line;
        events << QStringLiteral("current %1").arg(line);
    }
    // The labels Text2 and Command2 are what every expected event list compares against, so
    // renaming them here means editing those lists as well.
    void hideFloatingEditor() override { events << QStringLiteral("hide Text2"); }
    void hidePickButton() override { events << QStringLiteral("hide Command2"); }
    void lowerPickButton() override { events << QStringLiteral("lower Command2"); }

    QStringList& line(int i) { return lines_.at(size_t(i)); }
    // Keeps the order of the remaining events; for example, [cell 3, cell 4, append, current 1]
    // becomes [append, current 1].
    QStringList afterWrites() const
    {
        QStringList out;
        for (const QString& e : events)
            if (!e.startsWith(QStringLiteral("cell")))
                out << e;
        return out;
    }

    // Public so that a test can place the cursor before a pick, including -1 for no current line.
    int current = 0;
    QStringList events;

private:
    std::vector<QStringList> lines_;
};

// Logs each condition-box write with a field prefix so tests see both the values and the order
// they arrive in; setMaterialSpec is logged as grade=.
class FakeBoxes : public MaterialBoxesTarget {
public:
    void setMaterialCode(const QString& t) override { writes << QStringLiteral("code=") + t; }
    void setMaterialName(const QString& t) override { writes << QStringLiteral("name=") + t; }
    void setMaterialSpec(const QString& t) override { writes << QStringLiteral("grade=") + t; }
    QStringList writes;
};

// Logs code and name writes in call order, which is what tells the code-first routes from the
// name-first ones.
class FakeParty : public PartyBoxesTarget {
public:
    void setPartyCode(const QString& t) override { writes << QStringLiteral("code=") + t; }
    void setPartyName(const QString& t) override { writes << QStringLiteral("name=") + t; }
    QStringList writes;
};

// A row of the material picker: empty key column, code, name, grade, unit, planned price,
// flag, stock price, stock quantity.
const QStringList kPicked = {"", "2001", "螺纹钢", "Φ12", "吨", "3500.00", "True", "3400.00", "8.00"};

// Serves stock rows keyed by material code, and lookups counts every call made through any reader
// it hands out, so a test can prove that a pick made zero look-ups or exactly one.
struct Stock {
    std::map<QString, StockRow> rows;
    int lookups = 0;
    StockReader reader()
    {
        // The lambda captures this, so the Stock must outlive each reader; the tests keep it alive
        // for the whole pick. A code with no row yields nullopt.
        return [this](const QString& code) -> std::optional<StockRow> {
            ++lookups;
            const auto it = rows.find(code);
            return it == rows.end() ? std::nullopt : std::optional<StockRow>(it->second);
        };
    }
};

// An unknown caller code records a test failure and returns a default PickOutcome instead of
// dereferencing null. Every call passes the shared kPicked row and two "0.00" patterns, and only
// the costing mode varies.
PickOutcome pick(int code, PickTarget* target, Stock& stock, CostingMethod costingMode = CostingMovingAverage)
{
    const MaterialRoute* route = PickRoutes::materialFor(MaterialCaller(code));
    EXPECT_NE(route, nullptr) << code;
    return route ? pickMaterialInto(*route, kPicked, target, stock.reader(), {costingMode, "0.00", "0.00"}) : PickOutcome{};
}

} // namespace

TEST(PickRoutes, EveryMaterialCallerHasItsRoute)
{
    // The route table must hold exactly these caller codes with these window names. The codes
    // probed below fall into gaps or lie outside the table and must resolve to null.
    std::map<int, QString> expected = {
        {1, "FrmZwcsh"},  {2, "FrmCgrkd"},   {3, "FrmDjcx"},   {4, "FrmDbrkd"},  {5, "FrmJgrkd"},  {6, "FrmZgrkd"},
        {7, "FrmZjzc"},   {8, "FrmZjzccx"},  {9, "FormTJCXCT"}, {10, "FrmThdcx"}, {11, "Forzl"},    {13, "FrmLLpdcx"},
        {14, "FJHTXD"},   {15, "FDZ"},       {100, "Fllthcx"}, {101, "FLLCKCX"},
    };
    std::map<int, QString> actual;
    for (const MaterialRoute& r : PickRoutes::material())
        actual[static_cast<int>(r.callerCode)] = r.window;
    EXPECT_EQ(actual, expected);
    for (int unknown : {0, 12, 16, 99, 102, -1})
        EXPECT_EQ(PickRoutes::materialFor(MaterialCaller(unknown)), nullptr) << unknown;
}

TEST(PickRoutes, AGridPickOntoAnEmptyLineFillsItAndMovesOn)
{
    struct Case {
        int code;
        std::map<int, QString> cells; // target column -> text
        QStringList after;            // appends, moves and hides, in order
    };
    const std::map<int, QString> receipt = {{3, "2001"}, {4, "螺纹钢"}, {5, "Φ12"}, {6, "吨"}, {2, "True"}, {8, "3500.00"}};
    const QStringList receiptAfter = {"append", "current 1", "hide Text2", "hide Command2"};
    const Case cases[] = {
        {1, {{2, "2001"}, {3, "螺纹钢"}, {4, "Φ12"}, {5, "吨"}, {6, "3500.00"}, {9, "True"}}, {"append", "current 1"}},
        {2, receipt, receiptAfter},
        {4, receipt, receiptAfter},
        {5, receipt, receiptAfter},
        {6, receipt, receiptAfter},
        {7, receipt, receiptAfter},
        {11, {{3, "2001"}, {4, "螺纹钢"}, {5, "Φ12"}, {6, "吨"}}, {"append", "current 1", "lower Command2", "hide Command2"}},
        {14, {{1, "2001"}, {2, "螺纹钢"}, {3, "Φ12"}, {4, "吨"}}, {"append", "current 1", "hide Command2", "hide Text2"}},
    };
    for (const Case& c : cases) {
        FakeGrid grid;
        Stock stock;
        // A remark in column 12 must survive, which shows that a route touches only the columns it
        // maps.
        grid.line(0)[12] = QStringLiteral("备注");
        const PickOutcome out = pick(c.code, &grid, stock);
        EXPECT_TRUE(out.wrote) << c.code;
        EXPECT_FALSE(out.closePicker) << c.code;
        EXPECT_TRUE(out.refusal.isEmpty()) << c.code;
        for (int col = 0; col < 16; ++col) {
            const auto it = c.cells.find(col);
            // Any column not named in the case must keep its starting text: the remark in column
            // 12, empty everywhere else.
            const QString want = it != c.cells.end() ? it->second : (col == 12 ? QStringLiteral("备注") : QString());
            EXPECT_EQ(grid.line(0).at(col), want) << "code " << c.code << " column " << col;
        }
        // Starting from one empty line, each pick appends a second line and moves the cursor onto
        // it.
        EXPECT_EQ(grid.lineCount(), 2) << c.code;
        EXPECT_EQ(grid.current, 1) << c.code;
        EXPECT_EQ(grid.afterWrites(), c.after) << c.code;
        EXPECT_EQ(stock.lookups, 0) << c.code; // moving average: no look-up
    }
}

TEST(PickRoutes, AFilledLineIsOverwrittenInPlace)
{
    // The code cell holds a blank: the line counts as filled.
    for (int code : {1, 2, 4, 5, 6, 7, 14}) {
        // Each route names its own column for the empty test, so the blank goes wherever that
        // route looks.
        const int codeColumn = PickRoutes::materialFor(MaterialCaller(code))->emptyTestColumn;
        FakeGrid grid(3);
        grid.current = 1;
        grid.line(1)[codeColumn] = QStringLiteral(" ");
        // Column 10 is mapped by none of these routes, so its value checks that an overwrite
        // leaves other cells as they were.
        grid.line(1)[10] = QStringLiteral("5.00");
        Stock stock;
        EXPECT_TRUE(pick(code, &grid, stock).wrote);
        EXPECT_EQ(grid.line(1)[codeColumn], QStringLiteral("2001")) << code;
        EXPECT_EQ(grid.line(1)[10], QStringLiteral("5.00")) << code << ": other columns are kept";
        EXPECT_EQ(grid.lineCount(), 3) << code;
        EXPECT_EQ(grid.current, 1) << code;
        EXPECT_FALSE(grid.events.contains(QStringLiteral("append"))) << code;
    }
    // The rental voucher appends and moves on after every pick.
    FakeGrid rental(2);
    rental.line(0)[3] = QStringLiteral("1001");
    Stock stock;
    pick(11, &rental, stock);
    EXPECT_EQ(rental.line(0)[3], QStringLiteral("2001"));
    EXPECT_EQ(rental.lineCount(), 3);
    EXPECT_EQ(rental.current, 1);
}

TEST(PickRoutes, AnEmptyLineAboveFilledOnesAppendsAtTheEnd)
{
    FakeGrid grid(3);
    grid.line(1)[3] = QStringLiteral("1001");
    grid.line(2)[3] = QStringLiteral("1002");
    Stock stock;
    pick(2, &grid, stock);
    EXPECT_EQ(grid.line(0)[3], QStringLiteral("2001"));
    EXPECT_EQ(grid.lineCount(), 4);
    EXPECT_TRUE(grid.line(3)[3].isEmpty());
    EXPECT_EQ(grid.current, 1); // the next line, filled as it is
}

TEST(PickRoutes, ConditionBoxesReceiveCodeNameAndSpecification)
{
    struct Case {
        int code;
        QStringList writes;
        bool closes;
    };
    // Most box callers receive code, then name, then grade, while caller 9 receives the name
    // first. Only caller 100 leaves the picker open.
    const QStringList codeFirst = {"code=2001", "name=螺纹钢", "grade=Φ12"};
    const Case cases[] = {
        {3, codeFirst, true},   {10, codeFirst, true}, {8, codeFirst, true},   {13, codeFirst, true},
        {100, codeFirst, false}, {101, codeFirst, true},
        {9, {"name=螺纹钢", "code=2001", "grade=Φ12"}, true},
    };
    for (const Case& c : cases) {
        FakeBoxes boxes;
        Stock stock;
        const PickOutcome out = pick(c.code, &boxes, stock);
        EXPECT_TRUE(out.wrote) << c.code;
        EXPECT_EQ(boxes.writes, c.writes) << c.code;
        EXPECT_EQ(out.closePicker, c.closes) << c.code;
    }
}

TEST(PickRoutes, WithoutAnOpenCallerNothingIsWrittenAndThePickerKeepsItsWay)
{
    for (const MaterialRoute& route : PickRoutes::material()) {
        Stock stock;
        // A positive quantity under FIFO is the case that makes caller 7 consult stock. With a
        // null target, no route may look stock up, write or refuse, and closePicker still follows
        // the route's own flag.
        stock.rows["2001"] = {5, 100};
        const PickOutcome out = pickMaterialInto(route, kPicked, nullptr, stock.reader(), {CostingFifo, "0.00", "0.00"});
        EXPECT_FALSE(out.wrote) << route.callerCode;
        EXPECT_TRUE(out.refusal.isEmpty()) << route.callerCode;
        EXPECT_EQ(out.closePicker, route.closesPicker) << route.callerCode;
        EXPECT_EQ(stock.lookups, 0) << route.callerCode;
    }
    // A grid without a current line takes nothing either.
    FakeGrid grid;
    // With -1 no line is selected, so the pick must not even append or hide.
    grid.current = -1;
    Stock stock;
    EXPECT_FALSE(pick(2, &grid, stock).wrote);
    EXPECT_TRUE(grid.events.isEmpty());
    // A target of the wrong kind is not written through.
    FakeBoxes boxes;
    // Caller 2 takes a grid line, and the target's kind is checked before writing, so material
    // boxes receive nothing.
    EXPECT_FALSE(pick(2, &boxes, stock).wrote);
    EXPECT_TRUE(boxes.writes.isEmpty());
}

TEST(PickRoutes, DirectInOutRefusesAMaterialStillInStockUnderFirstInFirstOut)
{
    struct Case {
        std::optional<double> qty;
        bool refused;
    };
    // A missing row, zero and negative quantities let the pick through. Any positive quantity,
    // even 0.001, refuses it, and every case makes exactly one look-up.
    const Case cases[] = {{std::nullopt, false}, {0.0, false}, {-3.0, false}, {0.001, true}, {12.0, true}};
    for (const Case& c : cases) {
        FakeGrid grid;
        Stock stock;
        if (c.qty)
            stock.rows["2001"] = {*c.qty, 100};
        const PickOutcome out = pick(7, &grid, stock, CostingFifo);
        // value_or(-99) only labels the missing-row case in failure output.
        EXPECT_EQ(out.wrote, !c.refused) << c.qty.value_or(-99);
        EXPECT_EQ(out.refusal.isEmpty(), !c.refused) << c.qty.value_or(-99);
        EXPECT_FALSE(out.closePicker);
        if (c.refused) {
            EXPECT_EQ(out.refusal, QStringLiteral("本材料在库存中还有以前入库剩余,不允许做先进先出！！！"));
            EXPECT_TRUE(grid.events.isEmpty()) << "nothing written or hidden";
        } else {
            EXPECT_EQ(grid.line(0)[3], QStringLiteral("2001"));
        }
        EXPECT_EQ(stock.lookups, 1);
    }
}

TEST(PickRoutes, ValueAdjustmentTakesTheStockAmountOrRefusesAMaterialWithoutStock)
{
    FakeGrid grid;
    Stock stock;
    // Caller 15 finds no stock row for 2001 and refuses, yet it still hides Command2 and then
    // Text2, unlike the FIFO refusal above, which leaves the grid untouched.
    const PickOutcome refused = pick(15, &grid, stock);
    EXPECT_EQ(refused.refusal, QStringLiteral("本材料没有做过出入库"));
    EXPECT_FALSE(refused.wrote);
    EXPECT_FALSE(refused.closePicker);
    EXPECT_EQ(grid.events, (QStringList{"hide Command2", "hide Text2"}));

    FakeGrid filled;
    // The second StockRow field, 12.5, is written into column 5 as 12.50, with code, name, grade
    // and unit in columns 1 to 4.
    stock.rows["2001"] = {3, 12.5};
    EXPECT_TRUE(pick(15, &filled, stock).wrote);
    EXPECT_EQ(filled.line(0)[5], QStringLiteral("12.50"));
    EXPECT_EQ(filled.line(0).mid(1, 4), (QStringList{"2001", "螺纹钢", "Φ12", "吨"}));
    EXPECT_EQ(filled.lineCount(), 2);
    EXPECT_EQ(filled.afterWrites(), (QStringList{"append", "current 1", "hide Command2", "hide Text2"}));
}

TEST(PickRoutes, StockedMaterialPickFillsTheIssueLine)
{
    const StockRoute* route = PickRoutes::stockFor(StockCaller::IssueEntry);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->window, QStringLiteral("FormLLDTX"));
    EXPECT_EQ(PickRoutes::stockFor(StockCaller::MaterialQuery), nullptr);
    // Code, name, grade, unit, planned price, stock quantity, stock amount.
    const QStringList row = {"2001", "螺纹钢", "Φ12", "吨", "3500.00", "3.00", "100.00"};

    FakeGrid moving;
    moving.line(0)[9] = QStringLiteral("1.00");
    PickOutcome out = pickStockInto(route, row, StockRow{3, 100}, &moving, {CostingMovingAverage, "0.00", "0.00"});
    EXPECT_TRUE(out.wrote);
    EXPECT_EQ(moving.line(0).mid(1, 4), (QStringList{"2001", "螺纹钢", "Φ12", "吨"}));
    EXPECT_EQ(moving.line(0)[6], QStringLiteral("33.33"));
    EXPECT_EQ(moving.line(0)[7], QStringLiteral("3.00"));
    EXPECT_EQ(moving.line(0)[8], QStringLiteral("100.00"));
    EXPECT_EQ(moving.line(0)[9], QStringLiteral("1.00"));
    EXPECT_EQ(moving.lineCount(), 2);
    EXPECT_EQ(moving.current, 1);

    // First-in first-out leaves the price alone; a filled line stays where it is.
    FakeGrid fifo;
    fifo.line(0)[1] = QStringLiteral("1001");
    fifo.line(0)[6] = QStringLiteral("7.00");
    // Column 1 is this route's empty test, so 1001 there makes the line filled: it is overwritten
    // with no append and no move.
    pickStockInto(route, row, StockRow{3, 100}, &fifo, {CostingFifo, "0.00", "0.00"});
    EXPECT_EQ(fifo.line(0)[1], QStringLiteral("2001"));
    EXPECT_EQ(fifo.line(0)[6], QStringLiteral("7.00"));
    EXPECT_EQ(fifo.lineCount(), 1);
    EXPECT_EQ(fifo.current, 0);

    // The price comes from the stock itself, not from the rounded quantity shown.
    FakeGrid rounded;
    // A StockRow quantity of 2.4 gives 100 / 2.4 = 41.666…, written as 41.67, while the shown text
    // "2" is copied unchanged into column 7.
    pickStockInto(route, {"2001", "螺纹钢", "Φ12", "吨", "", "2", "100.00"}, StockRow{2.4, 100}, &rounded,
                  {CostingMovingAverage, "0.00", "0"});
    EXPECT_EQ(rounded.line(0)[6], QStringLiteral("41.67"));
    EXPECT_EQ(rounded.line(0)[7], QStringLiteral("2"));
}

TEST(PickRoutes, StockedMaterialAtOrBelowZeroIsRefusedWhoeverAsked)
{
    // The StockRow quantity stays at 0.004 while the shown text is zero, negative or empty. Every
    // combination is refused, even with MaterialQuery's null route, and the grid gets no event.
    for (const char* shown : {"0.00", "-1.00", "", "0"}) {
        for (const StockRoute* route : {PickRoutes::stockFor(StockCaller::IssueEntry), PickRoutes::stockFor(StockCaller::MaterialQuery)}) {
            FakeGrid grid;
            const PickOutcome out =
                pickStockInto(route, {"2001", "螺纹钢", "Φ12", "吨", "", QString::fromLatin1(shown), "5.00"},
                              StockRow{0.004, 5}, &grid, {CostingMovingAverage, "0.00", "0.00"});
            EXPECT_EQ(out.refusal, QStringLiteral("材料的库存数量小于或等于零！不能出库")) << shown;
            EXPECT_EQ(out.refusalTitle, QStringLiteral("提示窗口"));
            EXPECT_TRUE(grid.events.isEmpty()) << shown;
        }
    }
    // Stock above zero for a caller without a route writes nothing and says nothing.
    FakeGrid grid;
    const PickOutcome out = pickStockInto(PickRoutes::stockFor(StockCaller::MaterialQuery), {"2001", "", "", "", "", "3.00", "9.00"},
                                          StockRow{3, 9}, &grid, {CostingMovingAverage, "0.00", "0.00"});
    EXPECT_FALSE(out.wrote);
    EXPECT_TRUE(out.refusal.isEmpty());
    EXPECT_TRUE(grid.events.isEmpty());
}

TEST(PickRoutes, UnitAndSupplierPicksWriteCodeAndNameInTheirOrder)
{
    struct Case {
        const PartyRoute* route;
        QString window;
        QStringList writes;
    };
    // Only the issue-entry unit route writes the code before the name; all the other unit and
    // supplier routes here write the name first.
    const QStringList nameFirst = {"name=甲", "code=1001"};
    const Case cases[] = {
        {PickRoutes::unitFor(UnitSelector::IssueEntry), "FormLLDTX", {"code=1001", "name=甲"}},
        {PickRoutes::unitFor(UnitSelector::AccountQuerySupplier), "FormTJCXCT", nameFirst},
        {PickRoutes::unitFor(UnitSelector::AccountQueryUnit), "FormTJCXCT", nameFirst},
        {PickRoutes::unitFor(UnitSelector::DirectInOut), "FrmZjzc", nameFirst},
        {PickRoutes::supplierFor(SupplierSelector::PurchaseReceipt), "FrmCgrkd", nameFirst},
        {PickRoutes::supplierFor(SupplierSelector::TransferReceipt), "FrmDbrkd", nameFirst},
        {PickRoutes::supplierFor(SupplierSelector::ClientSuppliedReceipt), "FrmJgrkd", nameFirst},
        {PickRoutes::supplierFor(SupplierSelector::ProvisionalReceipt), "FrmZgrkd", nameFirst},
        {PickRoutes::supplierFor(SupplierSelector::DirectInOut), "FrmZjzc", nameFirst},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.route, nullptr) << c.window.toStdString();
        EXPECT_EQ(c.route->window, c.window);
        FakeParty boxes;
        const PickOutcome out = pickPartyInto(c.route, QStringLiteral("1001"), QStringLiteral("甲"), &boxes);
        EXPECT_TRUE(out.wrote);
        EXPECT_TRUE(out.closePicker);
        EXPECT_EQ(boxes.writes, c.writes) << c.window.toStdString();
    }
    EXPECT_TRUE(PickRoutes::unitFor(UnitSelector::IssueEntry)->bringsToFront);
    // unitPickerTable chooses which table the unit picker lists: AccountQuerySupplier reads
    // suppliers, and every other selector tried reads units.
    EXPECT_EQ(PickRoutes::unitPickerTable(UnitSelector::AccountQuerySupplier), PartyTable::Suppliers);
    for (int s : {0, 1, 3, 10, 7})
        EXPECT_EQ(PickRoutes::unitPickerTable(UnitSelector(s)), PartyTable::Units) << s;
    // Selector 0 (set by the callers when they load) and strangers write nothing; the
    // picker closes all the same.
    for (int s : {0, 4, 5, 11}) {
        FakeParty boxes;
        const PickOutcome out = pickPartyInto(PickRoutes::unitFor(UnitSelector(s)), "1001", "甲", &boxes);
        EXPECT_FALSE(out.wrote);
        EXPECT_TRUE(out.closePicker);
        EXPECT_TRUE(boxes.writes.isEmpty());
    }
    // supplierFor gives null for None and for 5. As the loop above shows, a null route passed to
    // pickPartyInto still reports closePicker.
    EXPECT_EQ(PickRoutes::supplierFor(SupplierSelector::None), nullptr);
    EXPECT_EQ(PickRoutes::supplierFor(SupplierSelector(5)), nullptr);
}

TEST(Pickers, TargetsAttachByKindAndGoWithTheirWindow)
{
    Pickers pickers;
    auto* window = new QWidget;
    FakeGrid grid;
    FakeBoxes boxes;
    FakeParty party;
    // Attaching succeeds only when the caller's route takes that kind of target: code 2 wants a
    // grid line and code 3 wants condition boxes.
    EXPECT_TRUE(pickers.attachMaterialLine(MaterialCaller::PurchaseReceipt, window, &grid));
    EXPECT_FALSE(pickers.attachMaterialLine(MaterialCaller::ReceiptSearch, window, &grid)) << "code 3 takes condition boxes";
    EXPECT_FALSE(pickers.attachMaterialBoxes(MaterialCaller::PurchaseReceipt, window, &boxes)) << "code 2 takes a grid line";
    EXPECT_FALSE(pickers.attachMaterialLine(MaterialCaller(12), window, &grid)) << "no such caller";
    EXPECT_TRUE(pickers.attachMaterialBoxes(MaterialCaller::AccountQuery, window, &boxes));
    EXPECT_TRUE(pickers.attachStockLine(StockCaller::IssueEntry, window, &grid));
    // MaterialQuery has no stock route, so it cannot be attached.
    EXPECT_FALSE(pickers.attachStockLine(StockCaller::MaterialQuery, window, &grid));
    EXPECT_TRUE(pickers.attachUnitBoxes(UnitSelector::AccountQueryUnit, window, &party));
    EXPECT_FALSE(pickers.attachUnitBoxes(UnitSelector(4), window, &party));
    EXPECT_TRUE(pickers.attachSupplierBoxes(SupplierSelector::ProvisionalReceipt, window, &party));
    EXPECT_FALSE(pickers.attachSupplierBoxes(SupplierSelector(5), window, &party));

    EXPECT_EQ(pickers.target(MaterialCaller::PurchaseReceipt), &grid);
    EXPECT_EQ(pickers.target(MaterialCaller::AccountQuery), &boxes);
    EXPECT_EQ(pickers.target(UnitSelector::AccountQueryUnit), &party);
    // ClientSuppliedReceipt was never attached, so attaching ProvisionalReceipt leaves its target
    // null.
    EXPECT_EQ(pickers.target(SupplierSelector::ClientSuppliedReceipt), nullptr);
    EXPECT_EQ(pickers.owner(StockCaller::IssueEntry), window);
    // detach clears the one caller's target and leaves the rest of the attachments as they were.
    pickers.detach(MaterialCaller::AccountQuery);
    EXPECT_EQ(pickers.target(MaterialCaller::AccountQuery), nullptr);

    // Deleting the owning QWidget clears each of the targets checked below, across material, unit
    // and stock callers, without any detach call.
    delete window;
    EXPECT_EQ(pickers.target(MaterialCaller::PurchaseReceipt), nullptr);
    EXPECT_EQ(pickers.target(UnitSelector::AccountQueryUnit), nullptr);
    EXPECT_EQ(pickers.target(StockCaller::IssueEntry), nullptr);
}
