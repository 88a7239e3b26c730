/*
 * Tests SupplierPaymentBook against the fixture's database: the balance owed to a supplier, which
 * payment and write-off amounts are refused, how the payment and write-off lists are filtered, and
 * removal guarded by the operator's password. The fixture seeds three suppliers in GYS with CSQK
 * figures of 200, NULL and 1000. Its helpers write receipt and return rows through LedgerRows and
 * build PaymentInput values. Every call to book() makes a new SupplierPaymentBook over the same
 * session, so the database is the only state one call can pass to the next. Results are read
 * through done(), wasRefused(), message and detail.
 */
#include "payables/SupplierPaymentBook.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"

#include "common/Database.h"

using namespace morvane;
using namespace morvane::test;

class SupplierPaymentBookTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // S2's NULL CSQK means it starts with nothing owed, so a payment to S2 is refused unless a
        // later test raises that figure.
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC, CSQK) VALUES ('S1', '华东钢材', 200), ('S2', '北方木业', NULL), "
                                 "('S3', '南方水泥', 1000)"));
    }
    Database& db() { return session->DbConnection; }
    // A fresh book per call means each check reads the rows as they stand at that moment.
    SupplierPaymentBook book() { return SupplierPaymentBook(*session); }
    // Reads the first column of the first row as a number, so it serves for MIN(ID) and single IDs
    // as well as counts.
    qint64 count(const QString& sql, const QVariantList& values = {}) { return db().scalar(sql, values).toLongLong(); }
    // posted and reversed come in as ints so the table of calls below stays compact; any non-zero
    // value means true. The date is fixed, so these rows fall in no date range a list test uses.
    void receipt(const char* supplier, const char* kind, double amount, int posted, int reversed, double paid = 0)
    {
        LedgerRows(db()).receipt({.amount = amount, .date = "2026-11-02", .kind = QString::fromUtf8(kind),
                                  .supplier = QString::fromUtf8(supplier), .paid = paid, .posted = posted != 0,
                                  .reversed = reversed != 0});
    }
    void returned(const char* supplier, const char* kind, double amount, int posted)
    {
        LedgerRows(db()).supplierReturn({.amount = amount, .date = "2026-11-03", .kind = QString::fromUtf8(kind),
                                         .supplier = QString::fromUtf8(supplier), .posted = posted != 0});
    }
    // The date defaults to kToday; the tests pass an explicit date where a stored or filtered date
    // matters.
    PaymentInput input(const char* supplier, const QString& amount, const QString& cheque = {}, const QString& memo = {},
                       QDate date = kToday)
    {
        return {QString::fromUtf8(supplier), amount, cheque, memo, date};
    }
};

TEST_F(SupplierPaymentBookTest, BalanceCountsPostedPurchasesReturnsPaymentsAndWriteOffs)
{
    receipt("S1", "采购入库", 1000, 1, 0, 100);
    receipt("S1", "暂估入库", 300, 1, 0);
    receipt("S1", "采购入库", 500, 0, 0, 60);  // not posted
    // Reversed, with its counter line as the books write it (of the same material): neither counts. A reversed line
    // whose counter a rollback left unposted is owed, and what was paid on it counts.
    const auto reversedLine = [&](qint64 xtbh, double amount, double paid, bool counterPosted) {
        LedgerRows rows(db());
        rows.receipt({.material = "M1", .qty = 1, .amount = amount, .date = "2026-11-02", .systemNumber = xtbh, .supplier = "S1", .voucherNumber = "R-9",
                      .paid = paid, .posted = true, .reversed = true});
        rows.receipt({.material = "M1", .qty = -1, .amount = -amount, .date = "2026-11-06", .systemNumber = xtbh + 10, .supplier = "S1",
                      .voucherNumber = QString::number(xtbh) + QStringLiteral("冲帐"), .paid = -paid,
                      .posted = counterPosted, .reversed = true});
    };
    // Both halves are posted, so 400 and -400 cancel and the 40 paid cancels as well.
    reversedLine(7, 400, 40, true);
    // Only the +60 half is posted, so 60 is owed and 6 counts as paid.
    reversedLine(8, 60, 6, false);
    receipt("S1", "调拨入库", 250, 1, 0, 25);  // transfer
    receipt("S1", "甲方供给", 80, 1, 0);       // client-supplied
    receipt("S2", "采购入库", 700, 1, 0, 7);   // another supplier
    returned("S1", "采购退货", 50, 1);
    returned("S1", "暂估退货", 70, 0);         // not posted
    returned("S1", "调拨退货", 90, 1);         // transfer
    // HZCL rows are write-offs. S1's 30 lowers what is owed; S2's row must not count toward S1.
    db().exec(QStringLiteral("INSERT INTO HZCL (GYSBH, JE, RQ) VALUES ('S1', 30, '2026-11-04'), ('S2', 5, '2026-11-04')"));
    db().exec(QStringLiteral("INSERT INTO FQFSAVE (GYSBH, JE, RQ) VALUES ('S1', 370, '2026-11-05'), ('S2', 9, '2026-11-05')"));

    const auto b = book().balance(QStringLiteral("S1"));
    ASSERT_TRUE(b.done()) << b.message.toStdString();
    // Traced: 200 opening + 1000 + 300 + 60 (unmatched reversal) - 50 (posted return) - 30
    // (write-off) = 1480. The unposted rows, the transfers, the client-supplied row and all S2
    // rows are left out.
    EXPECT_DOUBLE_EQ(b.detail.owed, 1480);
    // Traced: 100 paid on the purchase + 6 on the unmatched reversal + 370 from FQFSAVE = 476. The
    // 25 paid on the transfer is not counted.
    EXPECT_DOUBLE_EQ(b.detail.paid, 476);
    EXPECT_DOUBLE_EQ(b.detail.rest, 1004);

    // Nothing at all: all zero, settled.
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('S9', '空')"));
    const auto empty = book().balance(QStringLiteral("S9"));
    EXPECT_DOUBLE_EQ(empty.detail.owed, 0);
    EXPECT_DOUBLE_EQ(empty.detail.paid, 0);
    EXPECT_TRUE(empty.detail.settled());
}

TEST_F(SupplierPaymentBookTest, RestIsTakenFromTheRoundedFigures)
{
    // 0.002 + 0.004 owed shows 0.01, 0.004 paid shows 0.00: the rest is 0.01, not 0.002 -> 0.00.
    db().exec(QStringLiteral("UPDATE GYS SET CSQK = 0.002 WHERE BH = 'S2'"));
    receipt("S2", "采购入库", 0.004, 1, 0, 0.004);
    const auto b = book().balance(QStringLiteral("S2"));
    EXPECT_DOUBLE_EQ(b.detail.owed, 0.01);
    EXPECT_DOUBLE_EQ(b.detail.paid, 0);
    // The rest is the rounded owed figure minus the rounded paid figure (0.01 - 0.00), not the raw
    // difference rounded.
    EXPECT_DOUBLE_EQ(b.detail.rest, 0.01);
}

TEST_F(SupplierPaymentBookTest, AmountsAboveTheRestOrNotPositiveAreRefused)
{
    // S3: owed 1000, paid 400.
    db().exec(QStringLiteral("INSERT INTO FQFSAVE (GYSBH, JE, RQ) VALUES ('S3', 400, '2026-11-05')"));
    // The rest is 600. 600.01 lies above it, 0 and -5 are not positive, and abc and the empty text
    // do not parse. 6e2 is refused although it would equal the rest, so only plain decimal text is
    // accepted.
    for (const char* text : {"600.01", "0", "-5", "abc", "", "6e2"}) {
        for (bool writeOff : {false, true}) {
            const PaymentInput in = input("S3", QString::fromUtf8(text), QStringLiteral("C1"));
            const auto out = writeOff ? book().writeOff(in) : book().pay(in);
            EXPECT_TRUE(out.wasRefused()) << text << " " << writeOff;
            EXPECT_EQ(out.message, SupplierPaymentBook::wrongAmountMessage());
        }
    }
    // A refused amount writes nothing: only the seeded payment remains and no write-off row
    // exists.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FQFSAVE")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HZCL")), 0);

    // The whole rest is accepted; a write-off keeps no cheque number; the date is the one picked.
    const auto off = book().writeOff(input("S3", QStringLiteral("100.0000"), QStringLiteral("C9"), QStringLiteral("坏帐"),
                                           QDate(2026, 10, 1)));
    ASSERT_TRUE(off.done()) << off.message.toStdString();
    const Row stored = db().rows(QStringLiteral("SELECT GYSBH, JE, ZPH, BZ, RQ FROM HZCL")).front();
    EXPECT_EQ(stored.at(0).toString(), QStringLiteral("S3"));
    EXPECT_DOUBLE_EQ(stored.at(1).toDouble(), 100);
    // ZPH is NULL, not C9, because write-offs store no cheque number.
    EXPECT_TRUE(stored.at(2).isNull());
    EXPECT_EQ(stored.at(3).toString(), QStringLiteral("坏帐"));
    EXPECT_EQ(stored.at(4).toString(), QStringLiteral("2026-10-01"));
    // After the 100 write-off the rest is 500, so paying exactly 500 brings it to zero and even
    // 0.01 more is then refused.
    const auto paid = book().pay(input("S3", QStringLiteral("500")));
    ASSERT_TRUE(paid.done()) << paid.message.toStdString();
    EXPECT_TRUE(book().balance(QStringLiteral("S3")).detail.settled());
    EXPECT_TRUE(book().pay(input("S3", QStringLiteral("0.01"))).wasRefused());
}

TEST_F(SupplierPaymentBookTest, NoSupplierOrANegativeRestRefusesEveryAmount)
{
    EXPECT_TRUE(book().pay(input("", QStringLiteral("1"))).wasRefused());
    EXPECT_TRUE(book().writeOff(input("", QStringLiteral("1"))).wasRefused());
    // Paid more than owed.
    db().exec(QStringLiteral("INSERT INTO FQFSAVE (GYSBH, JE, RQ) VALUES ('S1', 250, '2026-11-05')"));
    for (const char* amount : {"0.01", "1", "50"}) {
        EXPECT_TRUE(book().pay(input("S1", QString::fromLatin1(amount))).wasRefused()) << amount;
        EXPECT_TRUE(book().writeOff(input("S1", QString::fromLatin1(amount))).wasRefused()) << amount;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FQFSAVE")), 1);
}

TEST_F(SupplierPaymentBookTest, ListsFollowTheirConditions)
{
    // Raises every supplier's opening figure so that each 10 paid below fits under the rest,
    // including for S2, whose CSQK was NULL.
    db().exec(QStringLiteral("UPDATE GYS SET CSQK = 10000"));
    const struct {
        const char* supplier;
        const char* cheque;
        const char* memo;
        QDate date;
    } payments[] = {{"S1", "ZP-001", "first", QDate(2026, 12, 1)},
                    {"S1", "zp-002", "it's paid", QDate(2026, 12, 10)},
                    {"S2", "ZP-003", "First", QDate(2026, 12, 14)},
                    {"S3", "O'Neil 7", "", QDate(2026, 11, 30)}};
    for (const auto& p : payments)
        ASSERT_TRUE(book().pay(input(p.supplier, QStringLiteral("10"), QString::fromUtf8(p.cheque),
                                     QString::fromUtf8(p.memo), p.date))
                        .done());
    ASSERT_TRUE(book().writeOff(input("S1", QStringLiteral("5"), QStringLiteral("ZP-001"), QStringLiteral("first"),
                                      QDate(2026, 12, 1)))
                    .done());

    const QDate dec1(2026, 12, 1), dec14(2026, 12, 14);
    const struct {
        const char* what;
        PaymentTable table;
        PaymentConditions conditions;
        QStringList cheques;
    } cases[] = {
        {"none", PaymentTable::Payments, {}, {"ZP-001", "zp-002", "ZP-003", "O'Neil 7"}},
        {"range, both ends", PaymentTable::Payments, {dec1, dec14, {}, {}, {}}, {"ZP-001", "zp-002", "ZP-003"}},
        {"one day", PaymentTable::Payments, {dec14, dec14, {}, {}, {}}, {"ZP-003"}},
        {"cheque, any case", PaymentTable::Payments, {{}, {}, QStringLiteral("ZP-002"), {}, {}}, {"zp-002"}},
        {"cheque with a quote", PaymentTable::Payments, {{}, {}, QStringLiteral("o'neil 7"), {}, {}}, {"O'Neil 7"}},
        {"memo, any case", PaymentTable::Payments, {{}, {}, {}, QStringLiteral("FIRST"), {}}, {"ZP-001", "ZP-003"}},
        {"memo with a quote", PaymentTable::Payments, {{}, {}, {}, QStringLiteral("it's paid"), {}}, {"zp-002"}},
        {"memo exact, not a part", PaymentTable::Payments, {{}, {}, {}, QStringLiteral("firs"), {}}, {}},
        {"supplier", PaymentTable::Payments, {{}, {}, {}, {}, QStringLiteral("S1")}, {"ZP-001", "zp-002"}},
        {"all together", PaymentTable::Payments,
         {dec1, dec14, QStringLiteral("zp-001"), QStringLiteral("first"), QStringLiteral("S1")}, {"ZP-001"}},
        {"write-offs", PaymentTable::WriteOffs, {}, {""}},
        {"write-off by cheque", PaymentTable::WriteOffs, {{}, {}, QStringLiteral("ZP-001"), {}, {}}, {}},
    };
    for (const auto& c : cases) {
        const auto rows = book().list(c.table, c.conditions);
        ASSERT_TRUE(rows.done()) << c.what << rows.message.toStdString();
        QStringList cheques;
        for (const PaymentRow& r : rows.detail)
            cheques << r.cheque;
        EXPECT_EQ(cheques, c.cheques) << c.what;
    }

    // Each row carries the supplier's name from GYS and its date as ISO text.
    const auto first = book().list(PaymentTable::Payments).detail.front();
    EXPECT_EQ(first.supplierName, QStringLiteral("华东钢材"));
    EXPECT_EQ(first.date, QStringLiteral("2026-12-01"));
    EXPECT_DOUBLE_EQ(first.amount, 10);

    // A supplier removed from the register takes its rows out of the lists.
    db().exec(QStringLiteral("DELETE FROM GYS WHERE BH = 'S1'"));
    // Only the rows of S2 and S3 remain, and S1 held the only write-off.
    EXPECT_EQ(book().list(PaymentTable::Payments).detail.size(), 2u);
    EXPECT_TRUE(book().list(PaymentTable::WriteOffs).detail.empty());
}

TEST_F(SupplierPaymentBookTest, RemovingNeedsTheSignedOnOperatorsPassword)
{
    db().exec(QStringLiteral("INSERT INTO FQFSAVE (GYSBH, JE, RQ) VALUES ('S1', 1, '2026-12-01'), ('S1', 2, '2026-12-02')"));
    db().exec(QStringLiteral("INSERT INTO HZCL (GYSBH, JE, RQ) VALUES ('S1', 3, '2026-12-01')"));
    // count() doubles as an ID reader here. The lower ID is removed, so the check at the next step
    // can single it out.
    const qint64 payment = count(QStringLiteral("SELECT MIN(ID) FROM FQFSAVE"));
    const qint64 writeOff = count(QStringLiteral("SELECT ID FROM HZCL"));

    // The password must match exactly: a trailing space or an empty text is refused with the same
    // message.
    for (const QString& wrong : {QStringLiteral("wrong"), set.adminPassword + QStringLiteral(" "), QString()}) {
        const auto out = book().remove(PaymentTable::Payments, payment, wrong);
        EXPECT_TRUE(out.wasRefused());
        EXPECT_EQ(out.message, QStringLiteral("密码错误！不允许删除！"));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FQFSAVE")), 2);

    ASSERT_TRUE(book().remove(PaymentTable::Payments, payment, set.adminPassword).done());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FQFSAVE WHERE ID = ?"), {payment}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FQFSAVE")), 1);
    // The table named is the one deleted from, even where the IDs of the two tables meet.
    ASSERT_TRUE(book().remove(PaymentTable::WriteOffs, writeOff, set.adminPassword).done());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HZCL")), 0);
    // Removing the write-off leaves FQFSAVE's remaining row untouched.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FQFSAVE")), 1);
}
