/*
 * Tests the material catalogue of an account set: the bundled libraries' shape, importing a
 * library over the set's own catalogue, and adding, renaming, modifying and deleting categories
 * and materials with their exact refusal messages. The fixture builds a small two-level catalogue
 * through CatalogueBook, and catalogueRows flattens a table into one text line per row so whole
 * tables compare with a single ==. LedgerRows and plain SQL give codes a use (receipt, opening
 * balance, plan, rental) so the tests can see import and deletion refused once the books refer to
 * a material.
 */
#include "catalogue/CatalogueBook.h"
#include "catalogue/CatalogueRows.h"
#include "catalogue/LibraryBook.h"
#include "common/Database.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"

#include <functional>

using namespace morvane;
using namespace morvane::test;

namespace {

// ASSERT_* inside these void helpers ends only the helper, so the calling test goes on after a
// failed step.
class CatalogueBookTest : public AccountSetTest {
protected:
    Database& db() { return session->DbConnection; }
    // Each call builds a new CatalogueBook on the same session; no test keeps a book across steps.
    CatalogueBook book() { return CatalogueBook(*session); }

    void category(const QString& code, const QString& parent, const QString& name)
    {
        const CatalogueOutcome o = book().addCategory({code, parent, name});
        ASSERT_TRUE(o.done()) << o.message.toStdString();
    }
    // Builds a complete, valid input (ton converted to kilograms at factor 1000, planned price
    // 4100, grade φ8 unless given); each case then spoils one field to draw one refusal.
    MaterialInput material(const QString& code, const QString& parent, const QString& name,
                           const QString& grade = QStringLiteral("φ8"))
    {
        MaterialInput in;
        in.code = code;
        in.parentCode = parent;
        in.name = name;
        in.grade = grade;
        in.unit = QStringLiteral("吨");
        in.conversionUnit = QStringLiteral("公斤");
        in.factor = QStringLiteral("1000");
        in.plannedPrice = QStringLiteral("4100");
        return in;
    }
    void addMaterial(const MaterialInput& in)
    {
        const CatalogueOutcome o = book().addMaterial(in);
        ASSERT_TRUE(o.done()) << o.message.toStdString();
    }
    // A small catalogue: 1 钢材 > 1001 钢筋 > 1001001 圆钢, 1001002 螺纹钢; 2 水泥.
    void smallCatalogue()
    {
        category("1", "0", QStringLiteral("钢材"));
        category("2", "0", QStringLiteral("水泥"));
        // 1001 is added after 1 because a category whose parent does not exist is refused, as
        // CategoryRefusals shows.
        category("1001", "1", QStringLiteral("钢筋"));
        addMaterial(material("1001001", "1001", QStringLiteral("圆钢")));
        addMaterial(material("1001002", "1001", QStringLiteral("螺纹钢"), QStringLiteral("φ12")));
    }
    // Reads the twelve listed columns ordered by code and joins each row with |, writing <null>
    // for NULL so a NULL and an empty text differ; used to compare the set's CLJBXXB with a
    // library table such as CLJBXXB1.
    QStringList catalogueRows(const QString& table)
    {
        QStringList out;
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, SJBH, CLMC, CLGG, JZDW, HSDW, HSXS, SFMJ, JHDJ, JHSL, "
                                                     "JJFS, CRKBZ FROM %1 ORDER BY CLBH").arg(table))) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << cells.join(u'|');
        }
        return out;
    }
};

} // namespace

TEST_F(CatalogueBookTest, EverySetCarriesThreeProperLibraries)
{
    int total = 0;
    for (const MaterialLibrary& library : materialLibraries()) {
        const QString t = library.table;
        const auto rows = db().rows(QStringLiteral("SELECT CLBH, SJBH, SFMJ, CLMC, CLGG, JZDW, HSDW, HSXS, JHDJ FROM %1").arg(t));
        ASSERT_GT(rows.size(), 60u) << t.toStdString();
        total += int(rows.size());
        // A repeated code overwrites its entry here, so the map's size equals the row count only
        // when every code is unique.
        QHash<QString, QString> parentOf;
        for (const Row& r : rows)
            parentOf.insert(r.at(0).toString(), r.at(1).toString());
        EXPECT_EQ(parentOf.size(), int(rows.size())) << t.toStdString() << ": codes repeat";
        int materials = 0;
        for (const Row& r : rows) {
            const QString code = r.at(0).toString();
            const QString parent = r.at(1).toString();
            const bool leaf = r.at(2).toInt() != 0;
            EXPECT_EQ(codeFit(code, parent), CodeFit::Fits) << t.toStdString() << " " << code.toStdString();
            // Counts steps up to the root: for 1001001 the walk goes 1001 (level 2), 1 (level 3),
            // then 1's parent is the root and it stops at 3. A parent missing from the map reads
            // as the root, so a broken chain still ends; the next check reports it.
            int level = 1;
            for (QString p = parent; p != RootParentCode; p = parentOf.value(p, RootParentCode))
                ++level;
            EXPECT_TRUE(parent == RootParentCode || parentOf.contains(parent)) << code.toStdString();
            // Categories on the first two levels, materials on the third.
            EXPECT_EQ(leaf, level == 3) << t.toStdString() << " " << code.toStdString();
            EXPECT_FALSE(r.at(3).toString().isEmpty());
            if (leaf) {
                ++materials;
                // For a material, columns 4 to 6 are grade, unit and conversion unit and must be
                // filled; 7 (factor) and 8 (planned price) must be positive.
                for (int c : {4, 5, 6})
                    EXPECT_FALSE(r.at(c).toString().isEmpty()) << code.toStdString();
                EXPECT_GT(r.at(7).toDouble(), 0) << code.toStdString();
                EXPECT_GT(r.at(8).toDouble(), 0) << code.toStdString();
            }
        }
        EXPECT_GT(materials, 50) << t.toStdString();
    }
    EXPECT_GT(total, 300);
    // A new set's own catalogue starts empty; the libraries are only offered.
    EXPECT_EQ(book().rowCount(), 0);
    EXPECT_TRUE(LibraryBook(*session).offered());
}

TEST_F(CatalogueBookTest, ImportingALibraryTwiceLeavesExactlyThatLibrary)
{
    smallCatalogue();
    LibraryBook libraries(*session);
    for (int round = 0; round < 2; ++round) {
        // Import replaces the catalogue with library 1; after both rounds the set equals CLJBXXB1
        // exactly, so a second import neither doubles rows nor keeps the small catalogue's codes.
        const CatalogueOutcome o = libraries.import(1);
        ASSERT_TRUE(o.done()) << o.message.toStdString();
        EXPECT_EQ(o.message, QStringLiteral("数据替换完毕！"));
        EXPECT_EQ(catalogueRows(QStringLiteral("CLJBXXB")), catalogueRows(QStringLiteral("CLJBXXB1")));
    }
    // Preview reads library 2's rows without writing; its row count must match CLJBXXB2 itself.
    const auto preview = libraries.preview(2);
    ASSERT_FALSE(preview.empty());
    EXPECT_EQ(preview.front().CLBH, QStringLiteral("1"));
    EXPECT_EQ(int(preview.size()), db().scalar(QStringLiteral("SELECT COUNT(*) FROM CLJBXXB2")).toInt());
    // Previewing another library changes nothing.
    EXPECT_EQ(catalogueRows(QStringLiteral("CLJBXXB")), catalogueRows(QStringLiteral("CLJBXXB1")));
}

TEST_F(CatalogueBookTest, ImportIsRefusedOnceTheBooksReferToMaterialsAndChangesNothing)
{
    smallCatalogue();
    const QStringList before = catalogueRows(QStringLiteral("CLJBXXB"));
    LedgerRows rows(db());
    // Each use writes one kind of reference to a material: a receipt line, an opening balance, a
    // plan row.
    const std::pair<const char*, std::function<void()>> uses[] = {
        {"receipt", [&] { rows.receipt({.material = "1001001", .qty = 5}); }},
        {"opening balance", [&] { rows.opening(QStringLiteral("1001002"), 3, 0); }},
        {"plan", [&] { db().exec(QStringLiteral("INSERT INTO CLJH (CLBH, SL) VALUES ('1001002', 3)")); }}};
    for (const auto& [use, write] : uses) {
        write();
        EXPECT_FALSE(LibraryBook(*session).offered()) << use;
        const CatalogueOutcome o = LibraryBook(*session).import(0);
        EXPECT_EQ(o.status, CatalogueOutcome::Status::Refused) << use;
        EXPECT_EQ(catalogueRows(QStringLiteral("CLJBXXB")), before) << use;
        // Empties RKD, ZWCSH and CLJH before the next use, so each refusal is caused by that use
        // alone.
        db().exec(QStringLiteral("DELETE FROM RKD"));
        db().exec(QStringLiteral("DELETE FROM ZWCSH"));
        db().exec(QStringLiteral("DELETE FROM CLJH"));
    }
}

TEST_F(CatalogueBookTest, AFailedCopyKeepsTheOldCatalogue)
{
    smallCatalogue();
    const QStringList before = catalogueRows(QStringLiteral("CLJBXXB"));
    // A library holding one code twice cannot be copied under the unique code.
    db().exec(QStringLiteral("INSERT INTO CLJBXXB2 (CLBH, SJBH, CLMC) VALUES ('1', '0', 'again')"));
    const CatalogueOutcome o = LibraryBook(*session).import(2);
    EXPECT_EQ(o.status, CatalogueOutcome::Status::Failed);
    EXPECT_NE(o.message, QStringLiteral("数据替换完毕！"));
    EXPECT_EQ(catalogueRows(QStringLiteral("CLJBXXB")), before);
    // Failed means the copy was tried and the old rows were kept; an index with no library is
    // Refused before any copy.
    EXPECT_EQ(LibraryBook(*session).import(7).status, CatalogueOutcome::Status::Refused);
}

TEST_F(CatalogueBookTest, CategoryRefusals)
{
    smallCatalogue();
    struct Case {
        CategoryInput input;
        const char* message;
    };
    // Code rules traced: 2000 under 1 must start with its parent's code; 10001 is the parent plus
    // four digits, not three; 03 is not read as a whole first-level number; 1001003 under 1001
    // would be a third category level; 1001001 is a material, so it is no parent.
    const Case cases[] = {
        {{"", "0", "木材"}, "编号和名称不允许为空！"},
        {{"3", "0", ""}, "编号和名称不允许为空！"},
        {{"2", "0", "木材"}, "编号和名称不允许重复！"},
        {{"3", "0", "水泥"}, "编号和名称不允许重复！"},
        {{"3", "0", "圆钢"}, "编号和名称不允许重复！"},     // a material's name counts as well
        {{"2000", "1", "型钢"}, "编码前1位必须为上级编号！"}, // what the old numbering gave past 1999
        {{"10001", "1", "型钢"}, "编码必须为上级编号后加三位数字！"},
        {{"03", "0", "木材"}, "一级类别编码必须为整数！"},
        {{"9001", "9", "型钢"}, "上级类别不存在！"},
        {{"1001003", "1001", "型钢"}, "类别最多只能分两级！"},
        {{"1001001001", "1001001", "型钢"}, "上级类别不存在！"},
    };
    // No refusal may add a row, so the count is compared after all cases.
    const qint64 before = book().rowCount();
    for (const Case& c : cases) {
        const CatalogueOutcome o = book().addCategory(c.input);
        EXPECT_EQ(o.status, CatalogueOutcome::Status::Refused) << c.input.code.toStdString();
        EXPECT_EQ(o.message, QString::fromUtf8(c.message)) << c.input.code.toStdString();
    }
    EXPECT_EQ(book().rowCount(), before);

    category("3", "0", QStringLiteral("木材"));
    category("1002", "1", QStringLiteral("型钢"));
    // An accepted category is stored with SFMJ false and no planned price (JHDJ NULL).
    const auto row = book().row(QStringLiteral("1002"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->SJBH, QStringLiteral("1"));
    EXPECT_FALSE(row->SFMJ);
    EXPECT_TRUE(row->JHDJ.isNull());
    EXPECT_EQ(book().row(QStringLiteral("3"))->SJBH, QStringLiteral("0"));
}

TEST_F(CatalogueBookTest, RenameCountsOnlyOtherRowsAndChangesOnlyTheName)
{
    smallCatalogue();
    // Renaming to its own name succeeds because only other rows count against a name.
    EXPECT_TRUE(book().renameCategory(QStringLiteral("1001"), QStringLiteral("钢筋")).done());
    const CatalogueOutcome taken = book().renameCategory(QStringLiteral("1001"), QStringLiteral("圆钢"));
    EXPECT_EQ(taken.message, QStringLiteral("名称不允许重复！"));
    EXPECT_EQ(book().renameCategory(QStringLiteral("1001"), QString()).message, QStringLiteral("名称不允许为空！"));
    // A material is not renamed through the category path.
    EXPECT_FALSE(book().renameCategory(QStringLiteral("1001001"), QStringLiteral("x")).done());
    ASSERT_TRUE(book().renameCategory(QStringLiteral("1001"), QStringLiteral("钢筋类")).done());
    const auto row = book().row(QStringLiteral("1001"));
    EXPECT_EQ(row->CLMC, QStringLiteral("钢筋类"));
    EXPECT_EQ(row->SJBH, QStringLiteral("1"));
    // Renaming leaves 1001's two materials under it.
    EXPECT_EQ(book().childCodes(QStringLiteral("1001")).size(), 2);
}

TEST_F(CatalogueBookTest, MaterialCodeIsUniqueAndInsideItsCategory)
{
    smallCatalogue();
    struct Case {
        QString code;
        QString parent;
        const char* message;
    };
    // 1002001 does not begin with the four digits of 1001; 10010003 is the parent plus four
    // digits.
    const Case cases[] = {
        {"1001002", "1001", "编号不允许重复！"},
        {"1002001", "1001", "编码前4位必须为上级编号！"},
        {"10010003", "1001", "编码必须为上级编号后加三位数字！"},
        {"1001001001", "1001001", "上级类别不存在！"}, // a material holds no materials
    };
    for (const Case& c : cases) {
        const MaterialInput in = material(c.code, c.parent, QStringLiteral("盘条"));
        // The stand-alone check and the add refuse with the same message.
        EXPECT_EQ(book().checkNewMaterialCode(in).message, QString::fromUtf8(c.message)) << c.code.toStdString();
        const CatalogueOutcome o = book().addMaterial(in);
        EXPECT_EQ(o.status, CatalogueOutcome::Status::Refused) << c.code.toStdString();
        EXPECT_EQ(o.message, QString::fromUtf8(c.message)) << c.code.toStdString();
    }
    // Five rows: the three categories and two materials of smallCatalogue.
    EXPECT_EQ(book().rowCount(), 5);
    // The table itself refuses a second row with a code, whoever writes it.
    EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC) VALUES ('1001001', '1001', 'x')")), DbError);
}

TEST_F(CatalogueBookTest, MaterialNumbersAreStoredThroughTheirPatterns)
{
    category("1", "0", QStringLiteral("钢材"));
    category("1001", "1", QStringLiteral("钢筋"));
    // With these patterns a price keeps two decimals and a quantity three: 3.14159 is stored as
    // 3.14 and 2.34567 as 2.346, while the factor is not rounded.
    session->MoneyFormat = QStringLiteral("0.00");
    session->QtyFormat = QStringLiteral("0.000");
    MaterialInput in = material("1001001", "1001", QStringLiteral("圆钢"));
    in.factor = QStringLiteral("1.23456");
    in.plannedPrice = QStringLiteral("3.14159");
    in.plannedQuantity = QStringLiteral("2.34567");
    // plannedPricing is stored in JJFS.
    in.plannedPricing = true;
    addMaterial(in);
    auto row = book().row(in.code);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->SFMJ);
    EXPECT_TRUE(row->JJFS);
    EXPECT_DOUBLE_EQ(row->HSXS.toDouble(), 1.23456); // the factor as typed
    EXPECT_DOUBLE_EQ(row->JHDJ.toDouble(), 3.14);
    EXPECT_DOUBLE_EQ(row->JHSL.toDouble(), 2.346);
    EXPECT_EQ(row->SJBH, QStringLiteral("1001"));

    // "实际单价" with no price: stored as 0.
    in.code = QStringLiteral("1001002");
    in.grade = QStringLiteral("φ10");
    in.plannedPrice.clear();
    in.plannedPricing = false;
    addMaterial(in);
    EXPECT_DOUBLE_EQ(book().row(in.code)->JHDJ.toDouble(), 0.0);

    // A modification goes through the same patterns and never moves code or category.
    in.code = QStringLiteral("1001001");
    // The parent typed here is ignored: SJBH stays 1001.
    in.parentCode = QStringLiteral("2");
    in.name = QStringLiteral("盘圆");
    // The test expects 2.68 from 2.675, so the half is rounded up under the two-decimal money
    // pattern.
    in.plannedPrice = QStringLiteral("2.675");
    in.factor = QStringLiteral("0.99999");
    ASSERT_TRUE(book().modifyMaterial(in).done());
    row = book().row(in.code);
    EXPECT_EQ(row->CLMC, QStringLiteral("盘圆"));
    EXPECT_EQ(row->SJBH, QStringLiteral("1001"));
    EXPECT_DOUBLE_EQ(row->JHDJ.toDouble(), 2.68);
    EXPECT_DOUBLE_EQ(row->HSXS.toDouble(), 0.99999);
    EXPECT_FALSE(row->JJFS);
    // Modifying a code that is not in the catalogue is refused.
    EXPECT_EQ(book().modifyMaterial(material("1001009", "1001", QStringLiteral("x"))).status,
              CatalogueOutcome::Status::Refused);
}

TEST_F(CatalogueBookTest, NumbersThatDoNotReadAreRefusedAndNothingIsStored)
{
    smallCatalogue();
    const QStringList before = catalogueRows(QStringLiteral("CLJBXXB"));
    const QString manyDigits(400, u'7');
    // A pointer to member lets one loop put each bad text into whichever field the case names, for
    // both add and modify.
    const struct {
        QString MaterialInput::*field;
        QString text;
        const char* names; // the field the refusal names
    } cases[] = {
        {&MaterialInput::plannedPrice, QStringLiteral("1e309"), "计划单价"},
        {&MaterialInput::plannedPrice, QStringLiteral("inf"), "计划单价"},
        {&MaterialInput::plannedPrice, QStringLiteral("-0.01"), "计划单价"},
        {&MaterialInput::plannedPrice, manyDigits, "计划单价"},
        {&MaterialInput::factor, QStringLiteral("NaN"), "换算系数"},
        {&MaterialInput::factor, QStringLiteral("-5"), "换算系数"},
        {&MaterialInput::factor, QStringLiteral("0"), "换算系数"},
        {&MaterialInput::plannedQuantity, QStringLiteral("200000000000"), "计划数量"},
        {&MaterialInput::plannedQuantity, QStringLiteral("-1"), "计划数量"},
        {&MaterialInput::plannedQuantity, QStringLiteral("1,5"), "计划数量"},
    };
    for (const auto& c : cases) {
        // Failure output shows at most 20 characters, so the 400-digit text does not flood it.
        const QString shown = c.text.left(20);
        MaterialInput added = material("1001003", "1001", QStringLiteral("盘条"));
        added.*c.field = c.text;
        const CatalogueOutcome a = book().addMaterial(added);
        EXPECT_EQ(a.status, CatalogueOutcome::Status::Refused) << shown.toStdString();
        EXPECT_TRUE(a.message.contains(QString::fromUtf8(c.names))) << a.message.toStdString();

        MaterialInput modified = material("1001001", "1001", QStringLiteral("盘圆"));
        modified.*c.field = c.text;
        const CatalogueOutcome m = book().modifyMaterial(modified);
        EXPECT_EQ(m.status, CatalogueOutcome::Status::Refused) << shown.toStdString();
        // Modify must refuse with the very message add gave for the same text.
        EXPECT_EQ(m.message, a.message);
    }
    EXPECT_EQ(catalogueRows(QStringLiteral("CLJBXXB")), before);

    // Empty fields read as 0; full-width figures as plain ones.
    MaterialInput in = material("1001003", "1001", QStringLiteral("盘条"));
    in.factor.clear();
    // Full-width digits and point: read as 12.5.
    in.plannedPrice = QStringLiteral("１２．５");
    addMaterial(in);
    const auto row = book().row(in.code);
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(row->HSXS.toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(row->JHDJ.toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(row->JHSL.toDouble(), 0.0);
}

TEST_F(CatalogueBookTest, RequiredFieldsAreJoinedInTheirOrder)
{
    MaterialInput in;
    // On an empty input the messages are joined in field order: code, name, unit, specification.
    MaterialFieldCheck c = CheckMaterialFields(in);
    EXPECT_EQ(c.message, QStringLiteral("编号不允许为空！名称不允许为空！计量单位不允许为空！材料规格不允许为空！"));
    EXPECT_EQ(c.focus, MaterialField::Specification);
    // Planned pricing makes the planned price required too, and its message comes after the
    // specification's.
    in.plannedPricing = true;
    EXPECT_TRUE(CheckMaterialFields(in).message.endsWith(QStringLiteral("材料规格不允许为空！计划单价不允许为空！")));
    in = MaterialInput{};
    in.name = QStringLiteral("圆钢");
    in.unit = QStringLiteral("吨");
    c = CheckMaterialFields(in);
    EXPECT_EQ(c.message, QStringLiteral("编号不允许为空！材料规格不允许为空！"));
    EXPECT_EQ(c.focus, MaterialField::Specification);
    in.code = QStringLiteral("1");
    // A grade of a single space counts as filled for this check.
    in.grade = QStringLiteral(" ");
    EXPECT_TRUE(CheckMaterialFields(in).complete());
}

TEST_F(CatalogueBookTest, SameNameAndSpecificationNamesTheOtherCategory)
{
    smallCatalogue();
    category("1002", "1", QStringLiteral("型钢"));
    // 圆钢 φ8 already stands in 钢筋 as 1001001, so a new code in 1002 is told that category's name; a
    // different grade finds no namesake.
    EXPECT_EQ(book().sameNameCategory(QStringLiteral("圆钢"), QStringLiteral("φ8"), QStringLiteral("1002001")),
              QStringLiteral("钢筋"));
    EXPECT_TRUE(book().sameNameCategory(QStringLiteral("圆钢"), QStringLiteral("φ10"), QStringLiteral("1002001")).isEmpty());
    // A material is no namesake of itself.
    EXPECT_TRUE(book().sameNameCategory(QStringLiteral("圆钢"), QStringLiteral("φ8"), QStringLiteral("1001001")).isEmpty());
}

TEST_F(CatalogueBookTest, DeleteRefusalsAndDeletion)
{
    smallCatalogue();
    // Gives 1001001 an opening balance and 1001002 a receipt, so both materials have a use.
    LedgerRows(db()).opening(QStringLiteral("1001001"), 2, 0);
    LedgerRows(db()).receipt({.material = "1001002", .qty = 5});
    struct Case {
        QString code;
        QStringList messages;
    };
    // Categories with children, used materials and an unknown code are each refused with their own
    // message.
    const Case cases[] = {
        {"1", {"请先删除下级编号！"}},
        {"1001", {"请先删除下级编号！"}},
        {"1001001", {"该材料已经做过出入库，不允许删除！"}},
        {"1001002", {"该材料已经做过出入库，不允许删除！"}},
        {"1999", {"该编码不存在或已被删除！"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(book().deleteCheck(c.code).messages(), c.messages) << c.code.toStdString();
        EXPECT_EQ(book().deleteCode(c.code).status, CatalogueOutcome::Status::Refused) << c.code.toStdString();
    }
    EXPECT_EQ(book().rowCount(), 5);

    // A category that also carries a use: both refusals, children first.
    LedgerRows(db()).receipt({.material = "1001", .qty = 1, .systemNumber = 2});
    EXPECT_EQ(book().deleteCheck(QStringLiteral("1001")).messages(),
              (QStringList{QStringLiteral("请先删除下级编号！"), QStringLiteral("该材料已经做过出入库，不允许删除！")}));

    // A material named by a rental voucher keeps its row, so the rental keeps its material.
    addMaterial(material("1001003", "1001", QStringLiteral("盘条")));
    // A rental line naming 1001003 blocks its deletion with its own message.
    db().exec(QStringLiteral("INSERT INTO ZLBIAO (DJBH, CLBH, ZLSL) VALUES (1, '1001003', 10)"));
    EXPECT_EQ(book().deleteCheck(QStringLiteral("1001003")).messages(),
              QStringList{QStringLiteral("该材料已用于材料计划或周转料具租赁，不允许删除！")});

    // Category 2 has no children and no use, so it goes; six rows after adding 1001003, less one,
    // gives five.
    EXPECT_TRUE(book().deleteCode(QStringLiteral("2")).done());
    EXPECT_FALSE(book().row(QStringLiteral("2")));
    EXPECT_EQ(book().rowCount(), 5);
}

TEST_F(CatalogueBookTest, GridRowsOfANodeAreItsOwnRowAndItsChildren)
{
    smallCatalogue();
    category("1002", "1", QStringLiteral("型钢"));
    auto codes = [](const std::vector<CatalogueRow>& rows) {
        QStringList out;
        for (const CatalogueRow& r : rows)
            out << r.CLBH;
        return out;
    };
    using O = CatalogueBook::GridOrder;
    // With no node every row is listed by code; a node lists itself and its direct children only,
    // so 1 shows 1001 and 1002 but not their materials.
    EXPECT_EQ(codes(CatalogueRows(*session).gridRows(QString(), O::Code)),
              (QStringList{"1", "1001", "1001001", "1001002", "1002", "2"}));
    EXPECT_EQ(codes(CatalogueRows(*session).gridRows(QStringLiteral("1"), O::Code)), (QStringList{"1", "1001", "1002"}));
    EXPECT_EQ(codes(CatalogueRows(*session).gridRows(QStringLiteral("1001"), O::Code)), (QStringList{"1001", "1001001", "1001002"}));
    EXPECT_EQ(codes(CatalogueRows(*session).gridRows(QStringLiteral("1001001"), O::Code)), QStringList{"1001001"});
    // By name the node's own row stands among its children.
    EXPECT_EQ(codes(CatalogueRows(*session).gridRows(QStringLiteral("1001"), O::Specification)), (QStringList{"1001", "1001002", "1001001"}));
    // The root parent 0 is named 全部材料.
    EXPECT_EQ(book().parentName(QStringLiteral("0")), QStringLiteral("全部材料"));
    EXPECT_EQ(book().parentName(QStringLiteral("1001")), QStringLiteral("钢筋"));
}

TEST_F(CatalogueBookTest, AModificationKeepsTheStoredValueOfEveryNumberLeftUntouched)
{
    smallCatalogue();
    // Stores values finer than the dialog shows, and a NULL planned price, to see whether an
    // untouched field is kept as stored.
    session->DbConnection.exec(
        QStringLiteral("UPDATE CLJBXXB SET HSXS = 1.23456, JHDJ = NULL, JHSL = 12.345 WHERE CLBH = '1001001'"));
    // The texts as the dialog shows them, rounded; only the name was changed.
    MaterialInput in = material("1001001", "1001", QStringLiteral("盘圆"));
    in.factor = QStringLiteral("1.2346");
    in.plannedPrice = QString();
    in.plannedQuantity = QStringLiteral("12.35");
    // The flags follow factor, planned price, planned quantity: all three untouched keeps 1.23456,
    // NULL and 12.345 though the texts differ.
    in.untouched = {true, true, true};
    ASSERT_TRUE(book().modifyMaterial(in).done());
    auto row = book().row(in.code);
    EXPECT_EQ(row->CLMC, QStringLiteral("盘圆"));
    EXPECT_EQ(row->HSXS.toDouble(), 1.23456);
    EXPECT_TRUE(row->JHDJ.isNull());
    EXPECT_EQ(row->JHSL.toDouble(), 12.345);

    // A touched field is read; an untouched one is not, whatever its text.
    in.untouched = {false, true, false};
    in.factor = QStringLiteral("1.2346");
    in.plannedPrice = QStringLiteral("not read");
    ASSERT_TRUE(book().modifyMaterial(in).done());
    row = book().row(in.code);
    EXPECT_EQ(row->HSXS.toDouble(), 1.2346);
    EXPECT_TRUE(row->JHDJ.isNull());
    // The touched quantity text is read and rounded through the session's quantity rounding.
    EXPECT_EQ(row->JHSL.toDouble(), session->roundQty(12.35));
    // With no flags every field is read, and the text not read is refused as a planned price.
    in.untouched = {};
    EXPECT_EQ(book().modifyMaterial(in).status, CatalogueOutcome::Status::Refused);
}
