/*
 * Checks the catalogue's code-numbering rules through tables of cases. The two proposal functions
 * zdbh and zdbhcl take a parent code and its existing children, and must give the same answer.
 * clbhzd adds the text already typed in the code box. codeFit and codeFitMessage judge a typed
 * code against its parent. Local helpers build runs of three-digit child codes and flatten a
 * CodeProposal into one string, so each expectation reads as text and prints a readable
 * difference. A last test covers tree-node keys, node texts and the numeric code ordering.
 */
#include "catalogue/CatalogueTree.h"
#include "catalogue/CodeNumbering.h"

#include <gtest/gtest.h>

using namespace morvane;

namespace {

// Appends each number from first to last to parent, zero-padded to three digits: codes("1001", 1,
// 3) gives 1001001, 1001002 and 1001003. The list is empty when first is greater than last.
QStringList codes(const QString& parent, int first, int last)
{
    QStringList out;
    for (int i = first; i <= last; ++i)
        out << parent + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    return out;
}

// Only Proposed and Kept carry their code in the string; ParentFull compares by status alone.
std::string describe(const CodeProposal& p)
{
    switch (p.status) {
    case CodeProposal::Status::Proposed: return "proposed " + p.code.toStdString();
    case CodeProposal::Status::ParentFull: return "parent full";
    case CodeProposal::Status::Kept: return "kept " + p.code.toStdString();
    }
    // Reached only if status holds a value outside the three handled enumerators.
    return "?";
}

} // namespace

TEST(CodeNumbering, CategoryAndMaterialProposals)
{
    // what labels the case in failure output; children are the codes already present under parent.
    struct Case {
        const char* what;
        QString parent;
        QStringList children;
        std::string expected;
    };
    // Parent "0" is the top level, whose codes have no fixed width; every other level appends
    // exactly three digits. The proposal follows the highest numeric child, not the last item in
    // the list, so {10, 9, 2} gives 11. Once 999 is taken, the lowest gap is used, so 1001005 is
    // proposed when only 005 is missing.
    const Case cases[] = {
        {"empty catalogue: the first top-level category", "0", {}, "proposed 1"},
        {"top level 1 to 3", "0", {"1", "2", "3"}, "proposed 4"},
        {"top level 1 to 9: 10 follows 9", "0", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, "proposed 10"},
        {"top level stands in text order in the table", "0", {"10", "9", "2"}, "proposed 11"},
        {"a code without leading digits counts for nothing", "0", {"A1"}, "proposed 1"},
        {"first child of category 7", "7", {}, "proposed 7001"},
        {"first child of category 10", "10", {}, "proposed 10001"},
        {"after 1001 under 1", "1", {"1001"}, "proposed 1002"},
        {"first material under 7001", "7001", {}, "proposed 7001001"},
        {"under 1001 with 1001001 and 1001002", "1001", codes("1001", 1, 2), "proposed 1001003"},
        {"under 10 holding 10001 to 10003", "10", codes("10", 1, 3), "proposed 10004"},
        {"a foreign child code is passed over", "5", {"A1"}, "proposed 5001"},
        {"a child code longer than three digits is passed over", "1", {"1001", "1001001"}, "proposed 1002"},
        // The numbering never leaves its parent: past 999 it takes a gap, else says so.
        {"1 with children up to 1999", "1", codes("1", 1, 999), "parent full"},
        {"1001 whose highest material is 1001999", "1001", codes("1001", 1, 999), "parent full"},
        {"highest used but a gap is free", "1001", codes("1001", 1, 4) + codes("1001", 6, 999), "proposed 1001005"},
    };
    // Both functions get the same inputs and must agree, so one table checks both.
    for (const Case& c : cases) {
        EXPECT_EQ(describe(zdbh(c.parent, c.children)), c.expected) << c.what;
        EXPECT_EQ(describe(zdbhcl(c.parent, c.children)), c.expected) << c.what;
    }
}

TEST(CodeNumbering, MaterialDialogKeepsANumberTypedUnderAnEmptyCategory)
{
    struct Case {
        const char* what;
        QStringList children;
        QString field;
        std::string expected;
    };
    // Only an empty category with digits typed keeps the field. Text, an empty field, or any typed
    // value once the category has children yields the next free code. With 1001001 to 1001003
    // present, a typed 1001003 becomes 1001004.
    const Case cases[] = {
        {"empty category, number typed", {}, "55501", "kept 55501"},
        {"empty category, text typed", {}, "abc", "proposed 1001001"},
        {"empty category, nothing typed", {}, "", "proposed 1001001"},
        {"holding 1001001, wrong number typed", {"1001001"}, "999", "proposed 1001002"},
        {"after saving 1001003", codes("1001", 1, 3), "1001003", "proposed 1001004"},
        {"full category", codes("1001", 1, 999), "1001999", "parent full"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(clbhzd(QStringLiteral("1001"), c.children, c.field)), c.expected) << c.what;
}

TEST(CodeNumbering, CodeMustBeItsParentsCodeAndThreeDigits)
{
    struct Case {
        QString code;
        QString parent;
        CodeFit fit;
    };
    // Top-level codes must be whole numbers without a leading zero, so "01" fails. Under any other
    // parent, a code must be the parent's code plus exactly three digits. "100" under "1" is too
    // short and "10001" too long, while "2000" has the right length but another prefix.
    const Case cases[] = {
        {"1", "0", CodeFit::Fits},
        {"10", "0", CodeFit::Fits},
        {"01", "0", CodeFit::NotWholeNumber},
        {"A1", "0", CodeFit::NotWholeNumber},
        {"1001", "1", CodeFit::Fits},
        {"2000", "1", CodeFit::OutsideParent},
        {"10001", "1", CodeFit::NotThreeDigits},
        {"100", "1", CodeFit::NotThreeDigits},
        {"10a1", "1", CodeFit::NotThreeDigits},
        {"1001001", "1001", CodeFit::Fits},
        {"1002000", "1001", CodeFit::OutsideParent},
        {"", "1001", CodeFit::Empty},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codeFit(c.code, c.parent), c.fit) << c.code.toStdString() << " under " << c.parent.toStdString();
    // The count in the message is the parent code's length: four for 1001, one for 1.
    EXPECT_EQ(codeFitMessage(CodeFit::OutsideParent, QStringLiteral("1001")), QStringLiteral("编码前4位必须为上级编号！"));
    EXPECT_EQ(codeFitMessage(CodeFit::OutsideParent, QStringLiteral("1")), QStringLiteral("编码前1位必须为上级编号！"));
}

TEST(CatalogueTree, NodeKeysAndTexts)
{
    EXPECT_EQ(codeOfKey(nodeKey(QStringLiteral("1001"))), QStringLiteral("1001"));
    // The root key maps back to a fixed label rather than to a code.
    EXPECT_EQ(codeOfKey(RootNodeKey), QStringLiteral("材料"));
    // Materials show name and grade; an empty grade still leaves its blank.
    EXPECT_EQ(nodeText(3, QStringLiteral("圆钢"), QString()), QStringLiteral("圆钢 "));
    EXPECT_EQ(nodeText(3, QStringLiteral("螺纹钢"), QStringLiteral("φ12")), QStringLiteral("螺纹钢 φ12"));
    // At level 2 only the name shows, and the grade passed in is dropped.
    EXPECT_EQ(nodeText(2, QStringLiteral("钢筋"), QStringLiteral("x")), QStringLiteral("钢筋"));
    // Comparison is numeric; compared as text, "10" would sort before "9".
    EXPECT_TRUE(codeLess(QStringLiteral("9"), QStringLiteral("10")));
}
