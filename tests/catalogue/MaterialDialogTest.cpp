/*
 * Exercises the material dialog FrmCLADD opened from the catalogue window. It covers required
 * fields, code checks on leaving the field and on save, repeated codes, and questions about the
 * same name and grade. It also covers the planned amount from price and quantity,
 * first-in-first-out costing fixing the pricing method, and the symbol picker. Last, it checks how
 * unreadable numbers are refused and how untouched stored numbers survive a modify. A small
 * fixture class opens the dialog as an add under category 1001 and fills the three text fields a
 * save needs. Each test starts from smallCatalogue, whose four rows include category 1001 with its
 * single material 1001001, and checks the stored rows after saving.
 */
#include "CatalogueWindowFixture.h"
#include "catalogue/FormTT.h"
#include "platform/Help.h"
#include "platform/WorkWindow.h"

#include <QClipboard>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

using namespace morvane;
using namespace morvane::test;

namespace {

// Adds a shortcut to the material dialog and keeps the catalogue window it came from, so a test
// can later reopen the dialog on other nodes.
class MaterialDialogTest : public CatalogueWindowTest {
protected:
    // The material dialog opened by "增加下级编码" on category 1001.
    FrmCLADD* addUnder1001()
    {
        // The catalogue must already be filled; the dialog proposes the next free code under 1001
        // as it opens.
        catalogue = openCatalogue();
        rightClick(catalogue, nodeKey(QStringLiteral("1001")));
        entry(catalogue, "XJ")->trigger();
        return materialDialog();
    }
    // Sets name, grade and unit only; the code stays as proposed and the numeric boxes stay empty.
    void fill(FrmCLADD* d, const QString& name, const QString& grade)
    {
        type(d, "Text1_2", name);
        type(d, "Text1_3", grade);
        type(d, "Text1_4", QStringLiteral("吨"));
    }
    // Null until addUnder1001 runs.
    FrmClsz* catalogue = nullptr;
};

} // namespace

TEST_F(MaterialDialogTest, RequiredFieldsAreToldTogether)
{
    smallCatalogue();
    FrmCLADD* d = addUnder1001();
    ASSERT_NE(d, nullptr);
    // Clearing the proposed code adds its message to the others, since all missing fields are
    // reported in one message.
    edit(d, "Text1_1")->clear();
    click(*d, "Command1_0");
    EXPECT_EQ(messages->last(), QStringLiteral("编号不允许为空！名称不允许为空！计量单位不允许为空！材料规格不允许为空！"));
    // Focus lands on the grade box, although the code is the first field reported missing.
    EXPECT_TRUE(edit(d, "Text1_3")->hasFocus());
    // Option1_0 makes the planned price required, so its message joins the end.
    button(d, "Option1_0")->setChecked(true);
    click(*d, "Command1_0");
    EXPECT_TRUE(messages->last().endsWith(QStringLiteral("计划单价不允许为空！")));
    // Neither save wrote a row.
    EXPECT_EQ(CatalogueBook(*session).rowCount(), 4);
}

TEST_F(MaterialDialogTest, ACodeOutsideTheCategoryIsRefusedOnLeavingTheField)
{
    smallCatalogue();
    category(QStringLiteral("1002"), QStringLiteral("1"), QStringLiteral("型钢"));
    FrmCLADD* d = addUnder1001();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(edit(d, "Text1_1")->text(), QStringLiteral("1001002"));
    // 2002001 has the right length but another prefix. Leaving the field reports it, restores the
    // proposed code and keeps focus there.
    type(d, "Text1_1", QStringLiteral("2002001"));
    QTest::keyClick(edit(d, "Text1_1"), Qt::Key_Tab);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("编码前4位必须为上级编号！")});
    EXPECT_EQ(edit(d, "Text1_1")->text(), QStringLiteral("1001002"));
    EXPECT_TRUE(edit(d, "Text1_1")->hasFocus());
    main->windows().close(QStringLiteral("FrmCLADD"));
    settle();

    // Under a category without materials a typed number stays for the user to mend.
    messages->clear();
    rightClick(catalogue, nodeKey(QStringLiteral("1002")));
    entry(catalogue, "XJ")->trigger();
    d = materialDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(edit(d, "Text1_1")->text(), QStringLiteral("1002001"));
    // Unlike under 1001, the wrong code stays in the field here.
    type(d, "Text1_1", QStringLiteral("1001009"));
    QTest::keyClick(edit(d, "Text1_1"), Qt::Key_Tab);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("编码前4位必须为上级编号！")});
    EXPECT_EQ(edit(d, "Text1_1")->text(), QStringLiteral("1001009"));
    EXPECT_TRUE(edit(d, "Text1_1")->hasFocus());

    // Save checks it as well and writes nothing.
    fill(d, QStringLiteral("工字钢"), QStringLiteral("I16"));
    // 10020001 has the right prefix but four digits after it, so save fails on the digit count
    // rather than on the prefix.
    type(d, "Text1_1", QStringLiteral("10020001"));
    messages->clear();
    click(*d, "Command1_0");
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("编码必须为上级编号后加三位数字！")});
    EXPECT_EQ(edit(d, "Text1_1")->text(), QStringLiteral("10020001"));
    EXPECT_EQ(edit(d, "Text1_2")->text(), QStringLiteral("工字钢"));
    EXPECT_TRUE(CatalogueBook(*session).childCodes(QStringLiteral("1002")).isEmpty());
}

TEST_F(MaterialDialogTest, RepeatedCodeAndSameNameKeepTheInput)
{
    smallCatalogue();
    category(QStringLiteral("1002"), QStringLiteral("1"), QStringLiteral("型钢"));
    FrmCLADD* d = addUnder1001();
    ASSERT_NE(d, nullptr);
    // 1001001 already exists under 1001.
    type(d, "Text1_1", QStringLiteral("1001001"));
    fill(d, QStringLiteral("盘条"), QStringLiteral("φ6.5"));
    click(*d, "Command1_0");
    // Only the repeat message shows, and the typed name stays.
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("编号不允许重复！")});
    EXPECT_EQ(edit(d, "Text1_2")->text(), QStringLiteral("盘条"));
    main->windows().close(QStringLiteral("FrmCLADD"));
    settle();

    // The same name and grade in another category is asked about; No writes nothing.
    messages->clear();
    rightClick(catalogue, nodeKey(QStringLiteral("1002")));
    entry(catalogue, "XJ")->trigger();
    d = materialDialog();
    ASSERT_NE(d, nullptr);
    // Name and grade match material 1001001, which sits under another category.
    fill(d, QStringLiteral("圆钢"), QStringLiteral("φ8"));
    // No is answered to the question, so nothing is written and the fields stay.
    messages->answerNext(MsgAnswer::No);
    click(*d, "Command1_0");
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("该材料已经在钢筋中存在！你是否添加！")});
    EXPECT_EQ(edit(d, "Text1_1")->text(), QStringLiteral("1002001"));
    EXPECT_EQ(edit(d, "Text1_2")->text(), QStringLiteral("圆钢"));
    EXPECT_TRUE(CatalogueBook(*session).childCodes(QStringLiteral("1002")).isEmpty());
    // Yes adds it.
    click(*d, "Command1_0");
    EXPECT_EQ(CatalogueBook(*session).childCodes(QStringLiteral("1002")), QStringList{QStringLiteral("1002001")});
    // After a save the dialog stays in add mode with the next code proposed.
    EXPECT_EQ(edit(d, "Text1_1")->text(), QStringLiteral("1002002"));
}

TEST_F(MaterialDialogTest, ModifyAsksOnlyAboutAnotherMaterialOfThatNameAndSpecification)
{
    smallCatalogue();
    // A second material under 1001 is the one modified, so the question compares it against
    // 1001001, a different row.
    material(QStringLiteral("1001002"), QStringLiteral("1001"), QStringLiteral("螺纹钢"), QStringLiteral("φ12"));
    FrmClsz* w = openCatalogue();
    clickNode(w, nodeKey(QStringLiteral("1001")));
    activateRow(w, "1001002");
    FrmCLADD* d = materialDialog();
    ASSERT_NE(d, nullptr);
    // Command1_1 switches the browse dialog into modify.
    click(*d, "Command1_1");
    type(d, "Text1_2", QStringLiteral("圆钢"));
    type(d, "Text1_3", QStringLiteral("φ8"));
    messages->answerNext(MsgAnswer::No);
    click(*d, "Command1_0");
    // The modify wording differs from the add wording.
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("该材料已经在钢筋中存在！你是否添加或修改！")});
    // After No the dialog stays in Modify and the stored name is unchanged.
    EXPECT_EQ(d->state(), FrmCLADD::State::Modify);
    EXPECT_EQ(CatalogueBook(*session).row(QStringLiteral("1001002"))->CLMC, QStringLiteral("螺纹钢"));
}

TEST_F(MaterialDialogTest, PlannedAmountFollowsPriceAndQuantity)
{
    smallCatalogue();
    FrmCLADD* d = addUnder1001();
    ASSERT_NE(d, nullptr);
    type(d, "MaskEdBox1_0", QStringLiteral("2.5"));
    // The amount is price times quantity with two decimals; with the quantity empty it shows 0.00.
    EXPECT_EQ(edit(d, "MaskEdBox1_1")->text(), QStringLiteral("0.00"));
    type(d, "Text1_7", QStringLiteral("10"));
    // 2.5 × 10 = 25.00; after the price becomes 3, 3 × 10 = 30.00.
    EXPECT_EQ(edit(d, "MaskEdBox1_1")->text(), QStringLiteral("25.00"));
    type(d, "MaskEdBox1_0", QStringLiteral("3"));
    EXPECT_EQ(edit(d, "MaskEdBox1_1")->text(), QStringLiteral("30.00"));
    // A price or quantity that does not read leaves the amount empty, never "inf".
    for (const char* price : {"1e309", "-3", "3..1"}) {
        type(d, "MaskEdBox1_0", QString::fromLatin1(price));
        EXPECT_EQ(edit(d, "MaskEdBox1_1")->text(), QString()) << price;
    }
    // A full-width three reads as 3, giving 30.00 again.
    type(d, "MaskEdBox1_0", QStringLiteral("３"));
    EXPECT_EQ(edit(d, "MaskEdBox1_1")->text(), QStringLiteral("30.00"));
    // Enter in the planned quantity goes nowhere; Enter elsewhere moves to the next field.
    edit(d, "Text1_7")->setFocus();
    QTest::keyClick(edit(d, "Text1_7"), Qt::Key_Return);
    EXPECT_TRUE(edit(d, "Text1_7")->hasFocus());
    edit(d, "Text1_2")->setFocus();
    QTest::keyClick(edit(d, "Text1_2"), Qt::Key_Return);
    EXPECT_TRUE(edit(d, "Text1_3")->hasFocus());
}

TEST_F(MaterialDialogTest, FirstInFirstOutKeepsThePricingMethodFixed)
{
    // Both the stored set and the session must say first-in-first-out before the dialog opens.
    useSet(CostingFifo);
    session->CostingMode = CostingFifo;
    smallCatalogue();
    FrmCLADD* d = addUnder1001();
    ASSERT_NE(d, nullptr);
    // The pricing choice in Frame3 is locked with Option1_1 checked.
    EXPECT_FALSE(d->Frame3->isEnabled());
    EXPECT_TRUE(button(d, "Option1_1")->isChecked());
    fill(d, QStringLiteral("盘条"), QStringLiteral("φ6.5"));
    click(*d, "Command1_0");
    const auto row = CatalogueBook(*session).row(QStringLiteral("1001002"));
    ASSERT_TRUE(row);
    // The saved row's JJFS is false, matching Option1_1.
    EXPECT_FALSE(row->JJFS);
}

TEST_F(MaterialDialogTest, SymbolPickerAppendsToTheSpecification)
{
    smallCatalogue();
    FrmCLADD* d = addUnder1001();
    ASSERT_NE(d, nullptr);
    type(d, "Text1_3", QStringLiteral("HRB400 "));
    // The cursor at the start shows that a pick is appended to the end, not inserted at the
    // cursor.
    edit(d, "Text1_3")->setCursorPosition(0);
    const QString symbols = FormTT::symbols();
    // The picker's table holds 112 characters; two positions are spot-checked.
    ASSERT_EQ(symbols.size(), 112);
    EXPECT_EQ(symbols.at(6), QLatin1Char('T'));
    EXPECT_EQ(symbols.at(14), QChar(0x2220));
    dialogs->expect(QStringLiteral("FormTT"), [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("特殊字符列表"));
        EXPECT_EQ(helpKeyword(&dialog), QStringLiteral("特殊符号"));
        // While the picker is open, the dialog's picture is boxed; after the pick it returns to no
        // frame.
        EXPECT_EQ(child<QFrame>(d, "Image1")->frameShape(), QFrame::Box);
        // Each symbol sits in a line edit named Text1_ plus its index, so the box for ≠ is found
        // through indexOf.
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("Text1_%1").arg(symbols.indexOf(QStringLiteral("≠"))));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("≠"));
        // A double-click picks the symbol and closes the picker.
        QTest::mouseDClick(box, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    });
    QTest::mouseClick(widget(d, "Image1"), Qt::LeftButton);
    EXPECT_TRUE(dialogs->done());
    EXPECT_EQ(edit(d, "Text1_3")->text(), QStringLiteral("HRB400 ≠"));
    // The pick also lands on the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("≠"));
    EXPECT_EQ(child<QFrame>(d, "Image1")->frameShape(), QFrame::NoFrame);

    // Closed without a pick: nothing changes.
    dialogs->expect(QStringLiteral("FormTT"), [](QDialog& dialog) { dialog.reject(); });
    QTest::mouseClick(widget(d, "Image1"), Qt::LeftButton);
    EXPECT_EQ(edit(d, "Text1_3")->text(), QStringLiteral("HRB400 ≠"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("≠"));

    // In the browse state the picture does nothing.
    main->windows().close(QStringLiteral("FrmCLADD"));
    settle();
    // The dialog is reopened in browse state by activating the row.
    activateRow(catalogue, "1001001");
    d = materialDialog();
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(widget(d, "Image1"), Qt::LeftButton);
    // Only the two scripted pickers ever opened; the click in browse state opened none.
    EXPECT_TRUE(dialogs->opened().size() == 2);
    EXPECT_TRUE(dialogs->unexpected().isEmpty());
}

TEST_F(MaterialDialogTest, ANumberThatDoesNotReadIsToldAndNothingIsStored)
{
    smallCatalogue();
    FrmCLADD* d = addUnder1001();
    ASSERT_NE(d, nullptr);
    fill(d, QStringLiteral("盘条"), QStringLiteral("φ6.5"));
    // 400 nines exceed the fifteen significant digits allowed.
    const QString manyDigits(400, u'9');
    const struct {
        int box; // 6 factor, 7 planned quantity, -1 planned price
        QString text;
        QString message;
    } cases[] = {
        {-1, QStringLiteral("1e309"), QStringLiteral("“计划单价”不是有效的数字：1e309")},
        {-1, QStringLiteral("NaN"), QStringLiteral("“计划单价”不是有效的数字：NaN")},
        {-1, QStringLiteral("-5"), QStringLiteral("“计划单价”不能为负数！")},
        {-1, QStringLiteral("1,5"), QStringLiteral("“计划单价”不是有效的数字：1,5")},
        {6, QStringLiteral("-5"), QStringLiteral("“换算系数”必须大于零！")},
        {6, QStringLiteral("0"), QStringLiteral("“换算系数”必须大于零！")},
        {6, QStringLiteral("inf"), QStringLiteral("“换算系数”不是有效的数字：inf")},
        {7, QStringLiteral("1e20"), QStringLiteral("“计划数量”不是有效的数字：1e20")},
        {7, QStringLiteral("200000000000"), QStringLiteral("“计划数量”超出允许的范围（绝对值应小于100000000000）！")},
        {7, manyDigits, QStringLiteral("“计划数量”的数字位数太多（最多15位有效数字）：999999999999999999999999…")},
        {7, QStringLiteral("2.5kg"), QStringLiteral("“计划数量”不是有效的数字：2.5kg")},
    };
    for (const auto& c : cases) {
        // Case box -1 maps to the price mask box; the others to Text1_6 or Text1_7.
        QLineEdit* box = edit(d, c.box < 0 ? QStringLiteral("MaskEdBox1_0") : QStringLiteral("Text1_%1").arg(c.box));
        // All three numeric boxes are cleared each round, so only the case's box holds a value.
        edit(d, "Text1_6")->clear();
        edit(d, "Text1_7")->clear();
        edit(d, "MaskEdBox1_0")->clear();
        type(box, c.text);
        messages->clear();
        click(*d, "Command1_0");
        // The message cuts the long input short with an ellipsis; left(30) keeps the failure
        // output short as well.
        EXPECT_EQ(messages->texts(), QStringList{c.message}) << c.text.left(30).toStdString();
        EXPECT_TRUE(box->hasFocus()) << c.text.left(30).toStdString();
        EXPECT_EQ(edit(d, "Text1_2")->text(), QStringLiteral("盘条")); // the input stays for mending
    }
    // No case stored a row.
    EXPECT_EQ(CatalogueBook(*session).childCodes(QStringLiteral("1001")), QStringList{QStringLiteral("1001001")});

    // Full-width figures as an input method types them read as plain ones; the factor is stored
    // as typed, with all its decimals.
    edit(d, "MaskEdBox1_0")->clear();
    type(d, "Text1_6", QStringLiteral("1.23456"));
    // Full-width digits and a full-width point read as 12.5.
    type(d, "Text1_7", QStringLiteral("１２．５"));
    messages->clear();
    click(*d, "Command1_0");
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->last().toStdString();
    const auto row = CatalogueBook(*session).row(QStringLiteral("1001002"));
    ASSERT_TRUE(row);
    // The factor keeps all five decimals.
    EXPECT_DOUBLE_EQ(row->HSXS.toDouble(), 1.23456);
    EXPECT_DOUBLE_EQ(row->JHSL.toDouble(), 12.5);
    // The empty price is stored as zero.
    EXPECT_DOUBLE_EQ(row->JHDJ.toDouble(), 0.0);
}

TEST_F(MaterialDialogTest, AModificationWithANumberThatDoesNotReadChangesNothing)
{
    smallCatalogue();
    FrmClsz* w = openCatalogue();
    clickNode(w, nodeKey(QStringLiteral("1001")));
    activateRow(w, "1001001");
    FrmCLADD* d = materialDialog();
    ASSERT_NE(d, nullptr);
    click(*d, "Command1_1");
    type(d, "Text1_2", QStringLiteral("盘圆"));
    // 1e309 overflows a double, so the price is refused before anything is written.
    type(d, "MaskEdBox1_0", QStringLiteral("1e309"));
    click(*d, "Command1_0");
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("“计划单价”不是有效的数字：1e309")});
    EXPECT_EQ(d->state(), FrmCLADD::State::Modify);
    const auto row = CatalogueBook(*session).row(QStringLiteral("1001001"));
    EXPECT_EQ(row->CLMC, QStringLiteral("圆钢"));
    EXPECT_DOUBLE_EQ(row->JHDJ.toDouble(), 4100.0);
}

TEST_F(MaterialDialogTest, AModificationStoresTheNumbersTheUserLeftAloneExactlyAsTheyWere)
{
    smallCatalogue();
    // Stored with more places than the dialog shows.
    session->DbConnection.exec(
        QStringLiteral("UPDATE CLJBXXB SET HSXS = 1.23456, JHSL = 12.345, JHDJ = 4100.125 WHERE CLBH = '1001001'"));
    FrmClsz* w = openCatalogue();
    // Reopens material 1001001 from its category and switches to modify; returns null if the
    // dialog did not open.
    auto modifyShown = [&] {
        clickNode(w, nodeKey(QStringLiteral("1001")));
        activateRow(w, "1001001");
        FrmCLADD* d = materialDialog();
        if (d)
            click(*d, "Command1_1");
        return d;
    };

    // Only the name changes: the factor, the planned price and quantity stay as stored.
    FrmCLADD* d = modifyShown();
    ASSERT_NE(d, nullptr);
    // The boxes show rounded values: 1.23456 as 1.2346 and 12.345 as 12.35.
    EXPECT_EQ(edit(d, "Text1_6")->text(), QStringLiteral("1.2346"));
    EXPECT_EQ(edit(d, "Text1_7")->text(), QStringLiteral("12.35"));
    type(d, "Text1_2", QStringLiteral("盘圆"));
    click(*d, "Command1_0");
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
    settle();
    auto row = CatalogueBook(*session).row(QStringLiteral("1001001"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->CLMC, QStringLiteral("盘圆"));
    // Exact equality: the untouched fields are written back as stored, not from their rounded
    // display.
    EXPECT_EQ(row->HSXS.toDouble(), 1.23456);
    EXPECT_EQ(row->JHSL.toDouble(), 12.345);
    EXPECT_EQ(row->JHDJ.toDouble(), 4100.125);

    // What the user types goes through the parser and the patterns as before.
    d = modifyShown();
    ASSERT_NE(d, nullptr);
    type(d, "Text1_6", QStringLiteral("2.5"));
    type(d, "Text1_7", QStringLiteral("7.125"));
    click(*d, "Command1_0");
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
    settle();
    row = CatalogueBook(*session).row(QStringLiteral("1001001"));
    EXPECT_EQ(row->HSXS.toDouble(), 2.5);
    // A typed quantity goes through the session's rounding, so 7.125 is compared with roundQty
    // rather than with a literal.
    EXPECT_EQ(row->JHSL.toDouble(), session->roundQty(7.125));
    EXPECT_EQ(row->JHDJ.toDouble(), 4100.125); // still untouched
}
