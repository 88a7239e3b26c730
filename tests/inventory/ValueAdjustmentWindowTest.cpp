#include "InventoryFixture.h"
#include "inventory/FDZ.h"
#include "inventory/Register.h"
#include "platform/CellEditor.h"
#include "platform/FlexGrid.h"
#include "platform/WindowRegistry.h"
#include "registers/FrmClcx.h"
#include "registers/Register.h"
#include "reports/Register.h"
#include "support/MainWindowFixture.h"

#include <QDateEdit>
#include <QTest>

using namespace morvane;
using namespace morvane::test;

using G = ValueAdjustmentGrid;

// The value adjustment window opened from the main window, with the material picker.
class ValueAdjustmentWindowTest : public InventoryRows<SignedOnMainWindowTest> {
protected:
    ValueAdjustmentWindowTest() : InventoryRows({registerRegisters, registerInventory, registerReports}) {}
    void pick(const QString& code)
    {
        auto* picker = qobject_cast<FrmClcx*>(main->windows().find(QStringLiteral("FrmClcx")));
        ASSERT_NE(picker, nullptr);
        int row = -1;
        for (int r = 0; r < picker->MFG->rowCount() && row < 0; ++r)
            for (int c = 0; c < picker->MFG->columnCount(); ++c)
                if (picker->MFG->text(r, c) == code)
                    row = r;
        ASSERT_GE(row, 0) << code.toStdString();
        picker->MFG->setCurrentCell(row, 1);
        picker->MFG_DblClick();
    }
    void type(QLineEdit* editor, const QString& text)
    {
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
    QString cell(FDZ* w, int row, int column) { return w->MFG->item(row, column) ? w->MFG->item(row, column)->text() : QString(); }
};

TEST_F(ValueAdjustmentWindowTest, PickedLinesSavedThenOneMovedToAnotherMaterialAndDeleted)
{
    material(QStringLiteral("1001"), QStringLiteral("螺纹钢"));
    material(QStringLiteral("1002"), QStringLiteral("水泥"));
    material(QStringLiteral("1003"), QStringLiteral("砂"));
    stock(QStringLiteral("1001"), 10, 100);
    stock(QStringLiteral("1002"), 4, 40);
    auto* w = openThrough<FDZ>(QStringLiteral("CLSJCL"), QStringLiteral("FDZ"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label3->text(), QStringLiteral("凭证浏览"));
    EXPECT_FALSE(button(w, "Command1_1")->isEnabled());
    EXPECT_EQ(w->DTP->date(), kToday);

    QTest::mouseClick(button(w, "Command1_0"), Qt::LeftButton); // 增加
    EXPECT_EQ(w->Label3->text(), QStringLiteral("凭证增加"));
    w->MFG->setCurrentCell(0, G::Code);
    QTest::mouseClick(button(w, "Command2"), Qt::LeftButton);
    pick(QStringLiteral("1003")); // never in stock: refused, nothing written
    EXPECT_EQ(messages->last(), QStringLiteral("本材料没有做过出入库"));
    EXPECT_TRUE(cell(w, 0, G::Code).isEmpty());
    w->MFG->setCurrentCell(0, G::Code);
    QTest::mouseClick(button(w, "Command2"), Qt::LeftButton);
    pick(QStringLiteral("1001"));
    ASSERT_EQ(w->MFG->rowCount(), 2);
    EXPECT_EQ(cell(w, 0, G::StockAmount), QStringLiteral("100.00"));
    w->MFG->setCurrentCell(0, G::Amount);
    type(edit(w, "Text2"), QStringLiteral("-1a2.345"));
    w->MFG->setCurrentCell(0, G::Remark);
    EXPECT_EQ(cell(w, 0, G::Amount), QStringLiteral("-12.35"));
    type(edit(w, "Text2"), QStringLiteral("price"));
    QTest::mouseClick(button(w, "Command1_1"), Qt::LeftButton); // 保存
    EXPECT_EQ(messages->texts().size(), 1) << messages->last().toStdString();
    EXPECT_EQ(w->Label3->text(), QStringLiteral("凭证浏览"));
    EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(10.0, 87.65));
    ASSERT_EQ(w->MFG->rowCount(), 1);
    EXPECT_EQ(cell(w, 0, G::Remark), QStringLiteral("price"));

    // Modify: the listed line moves to another material; its amount goes with it.
    QTest::mouseClick(button(w, "Command1_2"), Qt::LeftButton); // 修改
    w->MFG->setCurrentCell(0, G::Code);
    QTest::mouseClick(button(w, "Command2"), Qt::LeftButton);
    pick(QStringLiteral("1002"));
    EXPECT_EQ(w->MFG->rowCount(), 1); // a line that had a material gets no new one
    w->MFG->setCurrentCell(0, G::Amount);
    type(edit(w, "Text2"), QStringLiteral("5"));
    QTest::mouseClick(button(w, "Command1_1"), Qt::LeftButton);
    EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(10.0, 100.0));
    EXPECT_EQ(kc(QStringLiteral("1002")), std::make_pair(4.0, 45.0));
    EXPECT_EQ(cell(w, 0, G::Code), QStringLiteral("1002"));

    // Delete asks first; No only turns the button off.
    QTest::mouseClick(w->MFG->viewport(), Qt::LeftButton, {}, w->MFG->visualRect(w->MFG->model()->index(0, G::Name)).center());
    ASSERT_TRUE(button(w, "Command1_3")->isEnabled());
    messages->answerNext(MsgAnswer::No);
    QTest::mouseClick(button(w, "Command1_3"), Qt::LeftButton);
    EXPECT_FALSE(button(w, "Command1_3")->isEnabled());
    EXPECT_EQ(count(QStringLiteral("CLSJCL")), 1);
    QTest::mouseClick(w->MFG->viewport(), Qt::LeftButton, {}, w->MFG->visualRect(w->MFG->model()->index(0, G::Name)).center());
    messages->answerNext(MsgAnswer::Yes);
    QTest::mouseClick(button(w, "Command1_3"), Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("您确定要删除该记录吗？"));
    EXPECT_EQ(w->MFG->rowCount(), 0);
    EXPECT_EQ(count(QStringLiteral("CLSJCL")), 0);
    EXPECT_EQ(kc(QStringLiteral("1002")), std::make_pair(4.0, 40.0));
}
