/*
 * Exercises UnitBook and SupplierBook against the database provided by RegistersTest: next-code
 * numbering, listing order, validation messages, storing and updating, parsing of typed amounts,
 * and the rules that keep an entry while other tables name it. Tests clear the tables they touch
 * with DELETE before seeding rows through the fixture's unit and supplier helpers, so the cases in
 * a loop do not see each other's rows. units() and suppliers() construct a new book over the same
 * db() on each call, so the database is the only state carried between calls.
 */
#include "common/FailureText.h"
#include "registers/RegisterCodes.h"
#include "registers/SupplierBook.h"
#include "registers/UnitBook.h"
#include "RegistersFixture.h"

#include <functional>

using namespace morvane;
using namespace morvane::test;

class RegisterBooksTest : public RegistersTest {
protected:
    UnitBook units() { return UnitBook(db()); }
    SupplierBook suppliers() { return SupplierBook(db(), session->MoneyFormat); }
    // Returns the first column of the first result row as an int, which is enough for the COUNT(*)
    // checks.
    int count(const QString& sql, const QVariantList& values = {}) { return db().scalar(sql, values).toInt(); }
};

TEST_F(RegisterBooksTest, NextCodeFollowsTheLargestLeadingNumberInBothRegisters)
{
    struct Case {
        QStringList existing;
        QString next;
    };
    // Each register is seeded with the same codes and must propose the same next code: one more
    // than the largest leading integer, or 1001 when empty. A code with no leading digit counts as
    // 0, so A1 and B give 1; 12kg reads as 12, giving 13; blanks inside a number are read over, so
    // "1 500" is 1500 and " 2001" gives 2002.
    const Case cases[] = {
        {{}, "1001"},
        {{"1001"}, "1002"},
        {{"998", "1005"}, "1006"},
        {{"A1", "B"}, "1"},            // no code begins with a digit: they all count as 0
        {{"A9", "1003"}, "1004"},
        {{"12kg", "7"}, "13"},         // the leading number of a code
        {{" 2001", "1 500"}, "2002"},  // blanks inside a number are read over
    };
    for (const Case& c : cases) {
        // Both registers are emptied on each pass so that codes from the previous case cannot
        // raise the maximum.
        db().exec(QStringLiteral("DELETE FROM LLDW"));
        db().exec(QStringLiteral("DELETE FROM GYS"));
        for (const QString& code : c.existing) {
            unit(code, QStringLiteral("单位") + code);
            supplier(code, QStringLiteral("供应商") + code);
        }
        EXPECT_EQ(units().nextCode(), c.next) << c.existing.join(',').toStdString();
        EXPECT_EQ(suppliers().nextCode(), c.next) << c.existing.join(',').toStdString();
    }
}

TEST_F(RegisterBooksTest, UnitsListInTextOrderSuppliersInNumericOrder)
{
    for (const char* code : {"998", "1005", "20"}) {
        unit(QString::fromLatin1(code), QStringLiteral("单位"));
        supplier(QString::fromLatin1(code), QStringLiteral("供应商"));
    }
    QStringList unitCodes, supplierCodes;
    for (const UnitEntry& u : units().list())
        unitCodes << u.code;
    for (const SupplierEntry& s : suppliers().list())
        supplierCodes << s.code;
    // Units sort as text, so "1005" < "20" < "998"; suppliers sort by number, so 20 < 998 < 1005.
    EXPECT_EQ(unitCodes, (QStringList{"1005", "20", "998"}));
    EXPECT_EQ(supplierCodes, (QStringList{"20", "998", "1005"}));
}

TEST_F(RegisterBooksTest, UnitChecksJoinTheirMessages)
{
    unit(QStringLiteral("1001"), QStringLiteral("钢筋班"));
    struct Case {
        QString code, name, newMessages, modifyMessages;
    };
    // Messages of all failing checks are concatenated with no separator, code message first.
    // checkModify reports only the name check, so a duplicate or empty code never appears in its
    // messages.
    const Case cases[] = {
        {"", "", "编号不允许为空！名称不允许为空！", "名称不允许为空！"},
        {"1001", "", "编号不允许重复！名称不允许为空！", "名称不允许为空！"},
        {"1001", "木工班", "编号不允许重复！", ""},
        {"1002", "", "名称不允许为空！", "名称不允许为空！"},
        {"1002", "  ", "", ""}, // blanks count as a name
        {"1002", "钢筋班", "", ""}, // names may repeat
    };
    for (const Case& c : cases) {
        Unit u;
        u.code = c.code;
        u.name = c.name;
        EXPECT_EQ(units().checkNew(u), c.newMessages) << c.code.toStdString() << "/" << c.name.toStdString();
        EXPECT_EQ(units().checkModify(u), c.modifyMessages) << c.code.toStdString() << "/" << c.name.toStdString();
    }
}

TEST_F(RegisterBooksTest, UnitsAreStoredAsTypedAndChangedByCode)
{
    // The apostrophes in the name and address must come back unchanged, and the 60-character
    // remark is read back exactly RemarkLength characters long.
    Unit u{QStringLiteral("1001"), QStringLiteral("O'Brien 班组"), QStringLiteral("三号楼'东"),
           QStringLiteral("李四"), QStringLiteral("0571-1"), QString(60, QChar(u'备'))};
    ASSERT_TRUE(units().insert(u).done());
    std::optional<Unit> stored = units().find(QStringLiteral("1001"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, u.name);
    EXPECT_EQ(stored->address, u.address);
    EXPECT_EQ(stored->remark.size(), UnitBook::RemarkLength);

    // A second insert with the same code is refused, and the table still holds a single row.
    const RegisterOutcome again = units().insert(u);
    EXPECT_FALSE(again.done());
    EXPECT_EQ(again.message, QStringLiteral("编号不允许重复！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LLDW")), 1);

    u.address = QStringLiteral("新地址");
    u.name = QStringLiteral("改名班组");
    ASSERT_TRUE(units().update(u).done());
    EXPECT_EQ(units().find(QStringLiteral("1001"))->address, QStringLiteral("新地址"));
    EXPECT_EQ(units().find(QStringLiteral("1001"))->name, QStringLiteral("改名班组"));

    // A modification of a unit that is gone is not reported as saved.
    u.code = QStringLiteral("4711");
    const RegisterOutcome missing = units().update(u);
    EXPECT_FALSE(missing.done());
    EXPECT_FALSE(missing.message.isEmpty());
}

TEST_F(RegisterBooksTest, AUnitNamedOnAnyVoucherOrRentalLineIsKept)
{
    LedgerRows rows(db());
    // Each use puts unit 1001 on one kind of row: issue, unit return, or one of the two rental
    // tables. Any one of them alone must block removal, while 1002, which no row names, is
    // removed.
    const std::pair<std::string, std::function<void(const QString&)>> uses[] = {
        {"issue", [&](const QString& u) { rows.issue({.material = "1001", .unit = u}); }},
        {"unit return", [&](const QString& u) { rows.unitReturn({.material = "1001", .unit = u}); }},
        {"rental", [&](const QString& u) {
             db().exec(QStringLiteral("INSERT INTO ZLBIAO (DJBH, LLDWBH, CLBH) VALUES (1, ?, '1001')"), {u});
         }},
        {"rental return", [&](const QString& u) {
             db().exec(QStringLiteral("INSERT INTO ZLHZ (DJBH, LLDWBH, CLBH) VALUES (1, ?, '1001')"), {u});
         }},
    };
    for (const auto& [label, use] : uses) {
        db().exec(QStringLiteral("DELETE FROM LLDW"));
        // All four tables are cleared on each round so that a row left by the previous use cannot
        // be what blocks the delete.
        for (const char* t : {"LLD", "TKD", "ZLBIAO", "ZLHZ"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        unit(QStringLiteral("1001"), QStringLiteral("钢筋班"));
        unit(QStringLiteral("1002"), QStringLiteral("木工班"));
        use(QStringLiteral("1001"));
        const RegisterOutcome refused = units().remove(QStringLiteral("1001"));
        EXPECT_FALSE(refused.done()) << label;
        EXPECT_EQ(refused.message, QStringLiteral("该单位已经做过业务不允许删除！"));
        EXPECT_TRUE(units().find(QStringLiteral("1001")).has_value()) << label;
        // A unit nobody names goes at once.
        EXPECT_TRUE(units().remove(QStringLiteral("1002")).done());
        EXPECT_FALSE(units().find(QStringLiteral("1002")).has_value());
    }
}

TEST_F(RegisterBooksTest, AnAmountOwedThatCannotBeStoredIsRefused)
{
    // A 400-digit number, 1e309 (beyond the largest double) and -1e11 must each make both insert
    // and update refuse, with detail Amount. The failed insert leaves no row, and the failed
    // update leaves the stored 5.
    for (const QString& typed : {QString(400, u'9'), QStringLiteral("1e309"), QStringLiteral("-1e11")}) {
        db().exec(QStringLiteral("DELETE FROM GYS"));
        Supplier s;
        s.code = QStringLiteral("1001");
        s.name = QStringLiteral("宏达");
        s.amountOwed = SupplierBook::amountFromText(typed, QStringLiteral("0.00"));
        s.amountOwedSet = true;
        const SupplierOutcome added = suppliers().insert(s);
        EXPECT_FALSE(added.done()) << typed.left(10).toStdString();
        EXPECT_EQ(added.detail, SupplierField::Amount);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GYS")), 0);

        // 5 can be stored, so the supplier is inserted first and the update is then tried with the
        // bad amount.
        s.amountOwed = 5;
        ASSERT_TRUE(suppliers().insert(s).done());
        s.amountOwed = SupplierBook::amountFromText(typed, QStringLiteral("0.00"));
        EXPECT_EQ(suppliers().update(s).detail, SupplierField::Amount);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT CSQK FROM GYS")).toDouble(), 5);
    }
}

TEST_F(RegisterBooksTest, AmountOwedIsTheLeadingNumberRoundedToTheAmountPattern)
{
    struct Case {
        const char* typed;
        const char* pattern;
        double stored;
    };
    // The leading number is read, with inner blanks skipped and trailing text dropped, then
    // rounded to the pattern's decimals. In these cases halves go away from zero: "-2.345" with
    // 0.00 gives -2.35, "2.5" with 0 gives 3 and "7.77元" with 0.0 gives 7.8. Empty or non-numeric
    // text gives 0.
    const Case cases[] = {
        {"12.346", "0.00", 12.35}, {"", "0.00", 0},     {"欠款", "0.00", 0},   {"1 2", "0.00", 12},
        {"-2.345", "0.00", -2.35}, {"2.5", "0", 3},     {"7.77元", "0.0", 7.8}, {"0.12345", "0.0000", 0.1235},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SupplierBook::amountFromText(QString::fromUtf8(c.typed), QString::fromLatin1(c.pattern)), c.stored)
            << c.typed << " " << c.pattern;
}

TEST_F(RegisterBooksTest, NewSupplierNeedsAFreeCodeAndAnUnusedName)
{
    supplier(QStringLiteral("1001"), QStringLiteral("宏达建材"));
    struct Case {
        QString code, name;
        bool ok;
        SupplierField field;
    };
    // A clashing code reports Code, and a clashing name reports Name, with names compared after
    // trimming. An empty name passes here because no supplier has one yet.
    const Case cases[] = {
        {"1001", "新供应商", false, SupplierField::Code},
        {"1002", "宏达建材", false, SupplierField::Name},
        {"1002", "  宏达建材 ", false, SupplierField::Name}, // compared trimmed
        {"1002", "宏达建材二", true, SupplierField::None},
        {"1002", "", true, SupplierField::None}, // an empty name is taken once
    };
    for (const Case& c : cases) {
        Supplier s;
        s.code = c.code;
        s.name = c.name;
        const SupplierOutcome o = suppliers().checkNew(s);
        EXPECT_EQ(o.done(), c.ok) << c.code.toStdString() << "/" << c.name.toStdString();
        EXPECT_EQ(o.detail, c.field) << c.code.toStdString() << "/" << c.name.toStdString();
    }
    Supplier latin;
    latin.code = QStringLiteral("1002");
    latin.name = QStringLiteral("ABC Steel");
    // Name comparison also ignores Latin letter case, so "abc steel" clashes with "ABC Steel".
    ASSERT_TRUE(suppliers().insert(latin).done());
    latin.code = QStringLiteral("1003");
    latin.name = QStringLiteral("abc steel");
    EXPECT_EQ(suppliers().insert(latin).message, QStringLiteral("这个名称已经存在，请重新输入！！！"));
    // An empty name is accepted for 1003 and then refused for 1004, because an empty name now
    // exists.
    latin.name = QString();
    EXPECT_TRUE(suppliers().insert(latin).done());
    latin.code = QStringLiteral("1004");
    EXPECT_FALSE(suppliers().insert(latin).done()) << "a second empty name";
}

TEST_F(RegisterBooksTest, SuppliersStoreEveryColumnAndAModificationIsChecked)
{
    Supplier s;
    s.code = QStringLiteral("1001");
    s.name = QStringLiteral("宏达'建材");
    s.amountOwed = 12.346;
    s.registrationNo = QStringLiteral("ZC-1");
    s.bank = QStringLiteral("工商银行");
    s.phone = QStringLiteral("0571-88");
    s.postcode = QStringLiteral("310000");
    s.legalRepresentative = QStringLiteral("王五");
    s.mainProducts = QStringLiteral("钢材");
    s.bankAccount = QStringLiteral("6222");
    s.registeredPlace = QStringLiteral("杭州");
    s.address = QStringLiteral("文三路");
    s.remark = QStringLiteral("备注");
    ASSERT_TRUE(suppliers().insert(s).done());
    // The columns are read in a fixed order so that each position can be matched against one
    // Supplier field below.
    const Row row = db().rows(QStringLiteral("SELECT BH, MC, ZCDD, ZCBH, FR, DZ, YZBM, LXDH, KHYH, KHZH, ZGCP, CSQK, BZ "
                                             "FROM GYS"))
                        .front();
    EXPECT_EQ(row[0].toString(), "1001");
    EXPECT_EQ(row[1].toString(), s.name);
    EXPECT_EQ(row[2].toString(), s.registeredPlace);
    EXPECT_EQ(row[3].toString(), s.registrationNo);
    EXPECT_EQ(row[4].toString(), s.legalRepresentative);
    EXPECT_EQ(row[5].toString(), s.address);
    EXPECT_EQ(row[6].toString(), s.postcode);
    EXPECT_EQ(row[7].toString(), s.phone);
    EXPECT_EQ(row[8].toString(), s.bank);
    EXPECT_EQ(row[9].toString(), s.bankAccount);
    EXPECT_EQ(row[10].toString(), s.mainProducts);
    // The typed 12.346 is stored rounded to 12.35.
    EXPECT_DOUBLE_EQ(row[11].toDouble(), 12.35);
    EXPECT_EQ(row[12].toString(), s.remark);

    supplier(QStringLiteral("1002"), QStringLiteral("远大"));
    s.address = QStringLiteral("新地址");
    // The supplier's own name, padded with blanks, does not clash with itself on update, and the
    // padded text is what gets stored.
    s.name = QStringLiteral(" 宏达'建材 "); // its own name again
    EXPECT_TRUE(suppliers().update(s).done());
    EXPECT_EQ(suppliers().find(QStringLiteral("1001"))->address, QStringLiteral("新地址"));

    // A name held by another supplier, or one of only blanks, fails the update with its own
    // message and leaves the stored name as last saved.
    s.name = QStringLiteral("远大");
    EXPECT_EQ(suppliers().update(s).message, QStringLiteral("这个名称已经存在，请重新输入！！！"));
    s.name = QStringLiteral("   ");
    EXPECT_EQ(suppliers().update(s).message, QStringLiteral("供应单位名称不得为空！！！"));
    EXPECT_EQ(suppliers().find(QStringLiteral("1001"))->name, QStringLiteral(" 宏达'建材 "));
}

TEST_F(RegisterBooksTest, ASupplierInUseIsKeptOtherwiseItGoesWithItsPayments)
{
    struct Case {
        const char* use; // SQL with the supplier bound, or the name of the ledger row below
        const char* message;
        std::function<void(const QString&)> ledgerRow = {};
    };
    LedgerRows rows(db());
    // Receipt rows give one message; supplier returns and both rental tables give a second; HZCL
    // and ZLHK rows give a third. In every case both the supplier and its FQFSAVE row must remain.
    const Case cases[] = {
        {"receipt", "这个供应商已经做过入库操作！\n不能删除！！！",
         [&](const QString& s) { rows.receipt({.material = "1001", .supplier = s}); }},
        {"supplier return", "这个供应商已经做过退货或租赁业务！\n不能删除！！！",
         [&](const QString& s) { rows.supplierReturn({.material = "1001", .supplier = s}); }},
        {"INSERT INTO ZLBIAO (DJBH, GYSBH, CLBH) VALUES (1, ?, '1001')", "这个供应商已经做过退货或租赁业务！\n不能删除！！！"},
        {"INSERT INTO ZLHZ (DJBH, GYSBH, CLBH) VALUES (1, ?, '1001')", "这个供应商已经做过退货或租赁业务！\n不能删除！！！"},
        {"INSERT INTO HZCL (GYSBH, JE) VALUES (?, 10)", "这个供应商已经有坏账核销或租赁还款记录！\n不能删除！！！"},
        {"INSERT INTO ZLHK (GYSBH, HZJE) VALUES (?, 10)", "这个供应商已经有坏账核销或租赁还款记录！\n不能删除！！！"},
    };
    for (const Case& c : cases) {
        // Every table that can block the delete is cleared, so each case tests its one blocking
        // row alone.
        for (const char* t : {"GYS", "FQFSAVE", "RKD", "THD", "ZLBIAO", "ZLHZ", "HZCL", "ZLHK"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        supplier(QStringLiteral("1001"), QStringLiteral("宏达"));
        db().exec(QStringLiteral("INSERT INTO FQFSAVE (GYSBH, JE) VALUES ('1001', 50)"));
        if (c.ledgerRow)
            c.ledgerRow(QStringLiteral("1001"));
        else
            db().exec(QString::fromUtf8(c.use), {QStringLiteral("1001")});
        const SupplierOutcome refused = suppliers().remove(QStringLiteral("1001"));
        EXPECT_FALSE(refused.done()) << c.use;
        EXPECT_EQ(refused.message, QString::fromUtf8(c.message));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GYS")), 1) << c.use;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FQFSAVE")), 1) << c.use;
    }

    for (const char* t : {"GYS", "FQFSAVE", "RKD", "THD", "ZLBIAO", "ZLHZ", "HZCL", "ZLHK"})
        db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    supplier(QStringLiteral("1001"), QStringLiteral("宏达"));
    supplier(QStringLiteral("1002"), QStringLiteral("远大"));
    // With no blocking rows, removing 1001 also deletes both of its FQFSAVE rows, while the row
    // for 1002 stays.
    db().exec(QStringLiteral("INSERT INTO FQFSAVE (GYSBH, JE) VALUES ('1001', 50), ('1001', 20), ('1002', 30)"));
    ASSERT_TRUE(suppliers().remove(QStringLiteral("1001")).done());
    EXPECT_EQ(column(QStringLiteral("SELECT BH FROM GYS")), QStringList{"1002"});
    EXPECT_EQ(column(QStringLiteral("SELECT GYSBH FROM FQFSAVE")), QStringList{"1002"});
}

TEST_F(RegisterBooksTest, AFailedSupplierDeleteKeepsItsPayments)
{
    supplier(QStringLiteral("1001"), QStringLiteral("宏达"));
    db().exec(QStringLiteral("INSERT INTO FQFSAVE (GYSBH, JE) VALUES ('1001', 50)"));
    // The trigger aborts every GYS delete. The surviving FQFSAVE row and a transactionDepth back
    // at 0 show that payments are kept when the supplier delete fails and that no transaction is
    // left open.
    db().exec(QStringLiteral("CREATE TRIGGER keep_gys BEFORE DELETE ON GYS BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    const SupplierOutcome removed = suppliers().remove(QStringLiteral("1001"));
    EXPECT_TRUE(removed.hasFailed());
    EXPECT_EQ(removed.message, failureText(FailureCause::Other)); // the program's words, not the library's
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FQFSAVE")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GYS")), 1);
    EXPECT_EQ(db().transactionDepth(), 0);
}
