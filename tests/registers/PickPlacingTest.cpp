/*
 * Tests how a picked material is placed on a caller's grid line, how each picked field reads as
 * cell text, and how condition boxes receive a picked material or party. FakeGrid implements
 * GridLineTarget and records each write, append, line move and hide as an event, so tests can
 * check the exact order of calls. picked builds one sample material, and kReceiptCells maps its
 * fields to a receipt line's columns in write order.
 */
#include "registers/PickTarget.h"

#include <QLineEdit>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>

using namespace morvane;

namespace {

// A caller's grid: lines of 16 cells, the current line, and what was hidden or moved.
class FakeGrid : public GridLineTarget {
public:
    // Each line has 16 empty cells; std::vector::at throws if a test reaches a line that does not
    // exist.
    explicit FakeGrid(int lines = 1) : lines_(size_t(lines), QStringList(16, QString())) {}
    int currentLine() const override { return current; }
    int lineCount() const override { return int(lines_.size()); }
    QString cellText(int line, int column) const override { return lines_.at(size_t(line)).at(column); }
    void setCellText(int line, int column, const QString& text) override
    {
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
    void hideFloatingEditor() override { events << QStringLiteral("hide Text2"); }
    void hidePickButton() override { events << QStringLiteral("hide Command2"); }
    void lowerPickButton() override { events << QStringLiteral("lower Command2"); }

    QStringList& line(int i) { return lines_.at(size_t(i)); }
    // Drops the cell writes and keeps only the structural events: hides, lowering, appends and
    // line moves.
    QStringList afterWrites() const
    {
        QStringList out;
        for (const QString& e : events)
            if (!e.startsWith(QStringLiteral("cell")))
                out << e;
        return out;
    }

    // Public so that tests can set a current line of -1 or one past the last line.
    int current = 0;
    QStringList events;

private:
    std::vector<QStringList> lines_;
};

} // namespace

namespace {
// A material as the picker hands it over.
PickedMaterial picked(bool planned = true)
{
    // One flag sets both whether the line is priced at plan and whether a planned price exists, so
    // picked(false) yields neither.
    PickedMaterial m;
    m.line.code = QStringLiteral("2001");
    m.line.name = QStringLiteral("螺纹钢");
    m.line.specification = QStringLiteral("Φ12");
    m.line.unit = QStringLiteral("吨");
    m.line.plannedPricing = planned;
    m.line.plannedPrice = 3500;
    m.hasPlannedPrice = planned;
    return m;
}

// A receipt line: code to unit into 3-6, the flag into 2, the planned price into 8.
const std::vector<MaterialCell> kReceiptCells = {
    {3, PickedField::Code}, {4, PickedField::Name},         {5, PickedField::Spec},
    {6, PickedField::Unit}, {2, PickedField::PricedAtPlan}, {8, PickedField::PlannedPrice}};
} // namespace

TEST(MaterialPlacing, APickOntoAnEmptyLineFillsItInOrderAndMovesOn)
{
    FakeGrid grid;
    grid.line(0)[12] = QStringLiteral("备注");
    // Column 3 is the one tested for emptiness, and "0.00" is the price format, so 3500 becomes
    // "3500.00". The remark in column 12 survives because only mapped columns are written.
    ASSERT_TRUE(placeOnCurrentLine(grid, picked(), kReceiptCells, 3, QStringLiteral("0.00")));
    EXPECT_EQ(grid.events, (QStringList{"cell 3", "cell 4", "cell 5", "cell 6", "cell 2", "cell 8", "append", "current 1"}));
    const QStringList want = {"", "", "True", "2001", "螺纹钢", "Φ12", "吨", "", "3500.00", "", "", "", "备注", "", "", ""};
    EXPECT_EQ(grid.line(0), want);
    EXPECT_EQ(grid.lineCount(), 2);
    EXPECT_EQ(grid.current, 1);
}

TEST(MaterialPlacing, AFilledLineIsOverwrittenInPlaceUnlessEveryPickAddsALine)
{
    // The code cell holds a blank: the line counts as filled.
    FakeGrid grid(3);
    grid.current = 1;
    // The check does not trim, so a single blank counts as content.
    grid.line(1)[3] = QStringLiteral(" ");
    grid.line(1)[10] = QStringLiteral("5.00");
    ASSERT_TRUE(placeOnCurrentLine(grid, picked(), kReceiptCells, 3, QStringLiteral("0.00")));
    EXPECT_EQ(grid.line(1)[3], QStringLiteral("2001"));
    EXPECT_EQ(grid.line(1)[10], QStringLiteral("5.00")) << "other columns are kept";
    EXPECT_EQ(grid.lineCount(), 3);
    EXPECT_EQ(grid.current, 1);
    EXPECT_FALSE(grid.events.contains(QStringLiteral("append")));

    // Without an empty test (the rental voucher) every pick adds a line and moves on.
    FakeGrid rental(2);
    rental.line(0)[3] = QStringLiteral("1001");
    // An empty-test column of -1 means every pick appends a line and moves on, even over a filled
    // line.
    placeOnCurrentLine(rental, picked(), {{3, PickedField::Code}}, -1, QStringLiteral("0.00"));
    EXPECT_EQ(rental.line(0)[3], QStringLiteral("2001"));
    EXPECT_EQ(rental.lineCount(), 3);
    EXPECT_EQ(rental.current, 1);

    // An empty line above filled ones adds its new line at the end.
    FakeGrid above(3);
    above.line(1)[3] = QStringLiteral("1001");
    above.line(2)[3] = QStringLiteral("1002");
    placeOnCurrentLine(above, picked(), kReceiptCells, 3, QStringLiteral("0.00"));
    EXPECT_EQ(above.line(0)[3], QStringLiteral("2001"));
    EXPECT_EQ(above.lineCount(), 4);
    EXPECT_TRUE(above.line(3)[3].isEmpty());
    EXPECT_EQ(above.current, 1);
}

TEST(MaterialPlacing, WithoutACurrentLineNothingIsWritten)
{
    // -1, 1 (equal to the one-line count) and 5 all fall outside the grid, so the call returns
    // false and records no event.
    for (int current : {-1, 1, 5}) {
        FakeGrid grid;
        grid.current = current;
        EXPECT_FALSE(hasCurrentLine(grid)) << current;
        EXPECT_FALSE(placeOnCurrentLine(grid, picked(), kReceiptCells, 3, QStringLiteral("0.00"))) << current;
        EXPECT_TRUE(grid.events.isEmpty()) << current;
    }
}

TEST(MaterialPlacing, FieldsReadAsTheGridsKeepThem)
{
    const PickedMaterial planned = picked(true);
    EXPECT_EQ(materialFieldText(planned, PickedField::PricedAtPlan, "0.00"), QStringLiteral("True"));
    // The format string sets the decimals: "0.000" gives three places, and 3456780 prints without
    // grouping or exponent.
    EXPECT_EQ(materialFieldText(planned, PickedField::PlannedPrice, "0.000"), QStringLiteral("3500.000"));
    PickedMaterial big = planned;
    big.line.plannedPrice = 3456780;
    EXPECT_EQ(materialFieldText(big, PickedField::PlannedPrice, "0.00"), QStringLiteral("3456780.00"));
    // No planned price in the catalogue: the cell stays empty, not a zero.
    const PickedMaterial actual = picked(false);
    EXPECT_EQ(materialFieldText(actual, PickedField::PricedAtPlan, "0.00"), QStringLiteral("False"));
    EXPECT_TRUE(materialFieldText(actual, PickedField::PlannedPrice, "0.00").isEmpty());
}

TEST(MaterialPlacing, ConditionBoxesTakeCodeNameAndSpecificationInTheirOrder)
{
    // Both orders write the specification last; only code and name swap.
    for (auto order : {LineEditMaterialBoxes::Order::CodeFirst, LineEditMaterialBoxes::Order::NameFirst}) {
        QLineEdit code, name, spec;
        QStringList writes;
        QObject::connect(&code, &QLineEdit::textChanged, [&](const QString& t) { writes << "code=" + t; });
        QObject::connect(&name, &QLineEdit::textChanged, [&](const QString& t) { writes << "name=" + t; });
        QObject::connect(&spec, &QLineEdit::textChanged, [&](const QString& t) { writes << "grade=" + t; });
        LineEditMaterialBoxes boxes(&code, &name, &spec, order);
        // An empty refusal means the boxes accepted the material.
        EXPECT_TRUE(boxes.take(picked()).refusal.isEmpty());
        const QStringList want = order == LineEditMaterialBoxes::Order::CodeFirst
                                     ? QStringList{"code=2001", "name=螺纹钢", "grade=Φ12"}
                                     : QStringList{"name=螺纹钢", "code=2001", "grade=Φ12"};
        EXPECT_EQ(writes, want);
    }
    // Party condition boxes take the name first: emptying a name empties its code.
    QLineEdit code, name;
    QStringList writes;
    QObject::connect(&code, &QLineEdit::textChanged, [&](const QString& t) { writes << "code=" + t; });
    QObject::connect(&name, &QLineEdit::textChanged, [&](const QString& t) { writes << "name=" + t; });
    LineEditPartyBoxes party(&code, &name);
    party.take(QStringLiteral("1001"), QStringLiteral("甲"));
    EXPECT_EQ(writes, (QStringList{"name=甲", "code=1001"}));
}
