/*
 * Runs the same two tests over six condition windows. Each one is a VoucherSearchWindow opened by
 * name from the main window after two materials are added to the catalogue. The first test fills
 * the three material boxes TextBox2 in two ways: by typing a code and pressing Enter, and by
 * picking a row in FrmClcx opened through Command2. It also checks whether the picker stays open,
 * as each case expects. The second test lines up each caption Label1[n] against its box, using the
 * kind's ConditionBox list plus the three material boxes, and requires the caption to sit left of
 * the box on the same row.
 */
#include "common/Database.h"
#include "directinout/Register.h"
#include "issues/Register.h"
#include "issues/UnitReturnRegister.h"
#include "platform/FlexGrid.h"
#include "platform/WindowRegistry.h"
#include "registers/FrmClcx.h"
#include "registers/Register.h"
#include "search/Register.h"
#include "search/VoucherSearchWindow.h"
#include "support/MainWindowFixture.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace morvane;
using namespace morvane::test;

namespace {
struct ConditionWindowCase {
    // Whether FrmClcx is expected to be closed after a pick; Fllthcx is the only case where it
    // stays open.
    const char* window;
    bool pickerCloses;
};

// Lets gtest print a case by its window name.
void PrintTo(const ConditionWindowCase& c, std::ostream* os) { *os << c.window; }

const ConditionWindowCase kConditionWindows[] = {
    {"FrmDjcx", true},      {"FrmThdcx", true},
    {"FrmZjzccx", true}, {"FrmLLpdcx", true},
    {"FLLCKCX", true},          {"Fllthcx", false},
};
} // namespace

// Every condition window of every folder on the one base: its material typed or picked, and each
// caption beside the box its kind gives it.
class ConditionWindowsTest : public SignedOnMainWindowTest, public testing::WithParamInterface<ConditionWindowCase> {
protected:
    ConditionWindowsTest()
        : SignedOnMainWindowTest(
              {registerRegisters, registerSearch, registerDirectInOut, registerIssues, registerUnitReturns})
    {
    }

    void SetUp() override
    {
        SignedOnMainWindowTest::SetUp();
        // Two materials under the same parent M, so a look-up and a pick each have a known name
        // and specification to show.
        session->DbConnection.exec(QStringLiteral(
            "INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ, JJFS, JHDJ) VALUES "
            "('M1', 'M', '螺纹钢', 'Φ12', '吨', 1, 0, 2.5), ('M2', 'M', '角钢', 'L50', '吨', 1, 0, 4)"));
    }

    VoucherSearchWindow* open()
    {
        // The window is opened through the shell by name and the events are settled before it is
        // looked up.
        shell->openWindow(QString::fromLatin1(GetParam().window));
        settle();
        return qobject_cast<VoucherSearchWindow*>(main->windows().find(QString::fromLatin1(GetParam().window)));
    }
    // Double-clicks the picker row that shows the code.
    void pick(const QString& code)
    {
        settle();
        auto* picker = qobject_cast<FrmClcx*>(main->windows().find(QStringLiteral("FrmClcx")));
        ASSERT_NE(picker, nullptr);
        // Every cell is scanned, since the column that shows the code is not assumed.
        for (int r = 0; r < picker->MFG->rowCount(); ++r)
            for (int c = 0; c < picker->MFG->columnCount(); ++c)
                if (picker->MFG->text(r, c) == code) {
                    // The row is made current before the double-click handler is called, because
                    // the handler works on the current row.
                    picker->MFG->setCurrentCell(r, 1);
                    picker->MFG_DblClick();
                    return;
                }
        // Reached only when no cell held the code; FAIL also leaves the function.
        FAIL() << "no " << code.toStdString() << " in the picker";
    }
    static QStringList material(const VoucherSearchWindow* w)
    {
        return {w->TextBox2[0]->text(), w->TextBox2[1]->text(), w->TextBox2[2]->text()};
    }
};

TEST_P(ConditionWindowsTest, TheMaterialIsTypedOrPickedIntoItsThreeBoxes)
{
    VoucherSearchWindow* w = open();
    ASSERT_NE(w, nullptr);

    // Enter finds the code in any letter case; a code not in the catalogue keeps what was shown.
    w->TextBox2[0]->setText(QStringLiteral("m2"));
    // The look-up matches M2 from "m2", but the code box keeps the text as typed.
    QTest::keyClick(w->TextBox2[0], Qt::Key_Return);
    EXPECT_EQ(material(w), QStringList({QStringLiteral("m2"), QStringLiteral("角钢"), QStringLiteral("L50")}));
    w->TextBox2[0]->setText(QStringLiteral("X9"));
    // An unknown code leaves the name and specification from the previous look-up.
    QTest::keyClick(w->TextBox2[0], Qt::Key_Return);
    EXPECT_EQ(material(w), QStringList({QStringLiteral("X9"), QStringLiteral("角钢"), QStringLiteral("L50")}));
    // The name and specification only show what a look-up or a pick found.
    QTest::keyClicks(w->TextBox2[1], QStringLiteral("abc"));
    // Keys typed into the name and specification boxes leave them unchanged.
    QTest::keyClicks(w->TextBox2[2], QStringLiteral("abc"));
    EXPECT_EQ(material(w), QStringList({QStringLiteral("X9"), QStringLiteral("角钢"), QStringLiteral("L50")}));
    // Neither the unknown code nor the typing brought up a message.
    EXPECT_TRUE(messages->shown().empty());

    QTest::mouseClick(w->Command2, Qt::LeftButton);
    ASSERT_NE(qobject_cast<FrmClcx*>(main->windows().find(QStringLiteral("FrmClcx"))), nullptr);
    // The picker records the search window as its caller, which is where the pick is sent.
    EXPECT_EQ(qobject_cast<FrmClcx*>(main->windows().find(QStringLiteral("FrmClcx")))->caller(), w);
    pick(QStringLiteral("M1"));
    EXPECT_EQ(material(w), QStringList({QStringLiteral("M1"), QStringLiteral("螺纹钢"), QStringLiteral("Φ12")}));
    settle();
    // Settled first so a deferred close has taken effect before isOpen is read.
    EXPECT_EQ(main->windows().isOpen(QStringLiteral("FrmClcx")), !GetParam().pickerCloses);
}

TEST_P(ConditionWindowsTest, EachCaptionStandsLeftOfItsBoxOnItsRow)
{
    VoucherSearchWindow* w = open();
    ASSERT_NE(w, nullptr);
    // Activating the layout settles the geometries before they are compared.
    if (w->layout())
        w->layout()->activate();
    const VoucherSearchKind& kind = w->kind();
    std::vector<std::pair<int, QWidget*>> rows;
    for (const ConditionBox& b : kind.boxes)
        rows.emplace_back(b.label, w->findChild<QWidget*>(b.name));
    for (int i = 0; i < 3; ++i)
        rows.emplace_back(kind.materialLabel + i, w->TextBox2[i]);
    int checked = 0;
    for (const auto& [number, box] : rows) {
        ASSERT_NE(box, nullptr);
        QLabel* caption = w->Label1[number];
        ASSERT_NE(caption, nullptr) << number;
        EXPECT_EQ(caption->objectName(), QStringLiteral("Label1_%1").arg(number));
        // Rows where the caption or the box is hidden are skipped and do not count toward the
        // total.
        if (!caption->isVisibleTo(w) || !box->isVisibleTo(w))
            continue;
        const QRect c = caption->geometry(), b = box->geometry();
        // The caption's right edge must not pass the box's left edge, and the caption's vertical
        // centre must fall within the box's height.
        EXPECT_LE(c.right(), b.left()) << number;
        EXPECT_TRUE(c.center().y() >= b.top() && c.center().y() <= b.bottom())
            << number << ": caption at " << c.center().y() << ", box " << b.top() << ".." << b.bottom();
        // No other box shares the row.
        for (const auto& [other, otherBox] : rows)
            if (otherBox != box && otherBox->isVisibleTo(w) && otherBox->geometry().left() == b.left()) {
                EXPECT_FALSE(otherBox->geometry().intersects(b)) << number << " and " << other;
            }
        ++checked;
    }
    EXPECT_GE(checked, 5); // every window shows at least five captioned rows
}

// Each instance is named after its window.
INSTANTIATE_TEST_SUITE_P(Windows, ConditionWindowsTest, testing::ValuesIn(kConditionWindows),
                         [](const auto& info) { return std::string(info.param.window); });
