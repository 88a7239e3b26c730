#include "platform/ReportDialogParts.h"
#include "platform/WorkWindow.h"
#include "support/Scripted.h"

#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace morvane;
using namespace morvane::test;

namespace {

// What a book answers: rows that carry a code and a name, as the report books' choices do.
struct Choice {
    QString code, name;
};

Outcome<std::vector<Choice>> read(std::vector<Choice> rows) { return Outcome<std::vector<Choice>>::success({}, rows); }
Outcome<std::vector<Choice>> unreadable() { return Outcome<std::vector<Choice>>::failed(QStringLiteral("磁盘错误")); }

class ReportDialogPartsTest : public ::testing::Test {
protected:
    ScriptedMessages messages;
    WorkWindow window{QStringLiteral("FrmTest"), QStringLiteral("测试")};
};

} // namespace

TEST_F(ReportDialogPartsTest, ADateBoxShowsTheDateAsStoredAndAPeriodStartsOnTheFirst)
{
    QDateEdit* box = makeDateBox(&window, QStringLiteral("DTP_0"), QDate(2026, 12, 14));
    EXPECT_EQ(box->objectName(), QStringLiteral("DTP_0"));
    EXPECT_EQ(box->parent(), &window);
    EXPECT_TRUE(box->calendarPopup());
    EXPECT_EQ(box->text(), QStringLiteral("2026-12-14"));
    EXPECT_EQ(box->date(), QDate(2026, 12, 14));
    // A box the window dates later is made the same way.
    QDateEdit* later = makeDateBox(&window, QStringLiteral("DTP1"));
    EXPECT_TRUE(later->calendarPopup());
    EXPECT_EQ(later->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_TRUE(later->date().isValid());

    EXPECT_EQ(firstOfMonth(QDate(2026, 12, 14)), QDate(2026, 12, 1));
    EXPECT_EQ(firstOfMonth(QDate(2024, 2, 29)), QDate(2024, 2, 1));
    EXPECT_EQ(firstOfMonth(QDate(2027, 1, 1)), QDate(2027, 1, 1));
}

TEST_F(ReportDialogPartsTest, ACategoryBoxShowsNamesKeepsCodesAndStartsWithNoneChosen)
{
    auto* box = new QComboBox(&window);
    fillCategories(box, read({{QStringLiteral("01"), QStringLiteral("钢材")}, {QStringLiteral("02"), QStringLiteral("水泥")}}),
                   &window);
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(1), QStringLiteral("水泥"));
    EXPECT_EQ(box->itemData(1).toString(), QStringLiteral("02"));
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_TRUE(messages.shown().empty());

    // Filled again (another top category chosen), the old rows go; a failed read is told and
    // leaves the box empty.
    box->setCurrentIndex(0);
    fillCategories(box, unreadable(), &window);
    EXPECT_EQ(box->count(), 0);
    EXPECT_EQ(box->currentIndex(), -1);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last(), QStringLiteral("材料类别无法读取：磁盘错误"));
    EXPECT_EQ(messages.shown().front().icon, MsgIcon::Exclamation);
}

TEST_F(ReportDialogPartsTest, ACodeListGivesBackWhatWasTickedOrSelectedInListOrder)
{
    const auto rows = read({{QStringLiteral("U1"), QStringLiteral("一工区")},
                            {QStringLiteral("U2"), QStringLiteral("二工区")},
                            {QStringLiteral("调拨"), QStringLiteral("调拨")}});
    for (const bool ticks : {true, false}) {
        SCOPED_TRACE(ticks ? "tick boxes" : "selection");
        auto* list = new QListWidget(&window);
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        fillCodeList(list, rows, ticks, &window, unitFailurePrefix());
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("U1\t一工区"));
        // A row shows a tick box only where it carries a check state.
        EXPECT_EQ(list->item(0)->data(Qt::CheckStateRole).isValid(), ticks);
        EXPECT_TRUE(chosenRows<Choice>(list, ticks).empty());

        // Chosen out of order, given back in the list's order with code and name.
        for (int i : {2, 0}) {
            if (ticks)
                list->item(i)->setCheckState(Qt::Checked);
            else
                list->item(i)->setSelected(true);
        }
        const std::vector<Choice> picked = chosenRows<Choice>(list, ticks);
        ASSERT_EQ(picked.size(), 2u);
        EXPECT_EQ(picked[0].code, QStringLiteral("U1"));
        EXPECT_EQ(picked[0].name, QStringLiteral("一工区"));
        EXPECT_EQ(picked[1].code, QStringLiteral("调拨"));
        // A ticked list reads ticks, not the selection, and the other way round.
        EXPECT_TRUE(chosenRows<Choice>(list, !ticks).empty());
    }
    EXPECT_TRUE(messages.shown().empty());

    auto* list = new QListWidget(&window);
    fillCodeList(list, rows, true, &window, unitFailurePrefix());
    fillCodeList(list, unreadable(), true, &window, unitFailurePrefix());
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("领料单位无法读取：磁盘错误")});
}
