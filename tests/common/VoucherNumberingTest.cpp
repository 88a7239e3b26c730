#include "common/Database.h"
#include "common/Schema.h"
#include "common/VoucherNumbering.h"
#include "support/LedgerRows.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace morvane;

class VoucherNumberingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(db.open(QDir(dir.path()).filePath(QStringLiteral("books.db")), Database::OpenMode::CreateIfMissing,
                            &error))
            << error.toStdString();
        Schema::upgrade(db);
    }
    void receipt(const char* number, const char* date)
    {
        test::LedgerRows(db).receipt({.date = QString::fromLatin1(date), .voucherNumber = QString::fromUtf8(number)});
    }
    // A line as any writer may have left it: a null pointer stores no value at all.
    void storedLine(const char* table, const char* numberColumn, const char* number, const char* date)
    {
        const QString t = QString::fromLatin1(table);
        test::LedgerRows rows(db);
        const qint64 id = t == QLatin1String("RKD") ? rows.receipt({})
                          : t == QLatin1String("LLD") ? rows.issue({})
                          : t == QLatin1String("THD") ? rows.supplierReturn({})
                                                      : rows.unitReturn({});
        db.exec(QStringLiteral("UPDATE %1 SET %2 = ?, CZRQ = ? WHERE ID = ?").arg(t, QLatin1String(numberColumn)),
                {number ? QVariant(QString::fromUtf8(number)) : QVariant(), date ? QVariant(QString::fromLatin1(date)) : QVariant(),
                 id});
    }

    QTemporaryDir dir;
    Database db{QStringLiteral("numbering")};
    const VoucherNumberRule receipts{QStringLiteral("RKD"), QStringLiteral("YSDJH"), QStringLiteral("CZRQ")};
    const QDate today{2024, 5, 17};
};

TEST_F(VoucherNumberingTest, SystemNumbersAreTheHighestPlusOne)
{
    EXPECT_EQ(nextNumber(db, QStringLiteral("RKD"), QStringLiteral("XTBH")), 1);
    EXPECT_EQ(nextNumber(db, QStringLiteral("GYS"), QStringLiteral("BH"), 1001), 1001);
    db.exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('12.5', '甲')"));
    EXPECT_EQ(nextNumber(db, QStringLiteral("GYS"), QStringLiteral("BH"), 1001), 13); // a whole number above it
    for (const char* bh : {"998", "1005x"})
        db.exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES (?, '甲')"), {QString::fromLatin1(bh)});
    EXPECT_EQ(nextNumber(db, QStringLiteral("GYS"), QStringLiteral("BH"), 1001), 1006);
    // Names are the program's own; anything else never reaches the statement.
    EXPECT_THROW(nextNumber(db, QStringLiteral("GYS; DROP TABLE GYS"), QStringLiteral("BH")), std::invalid_argument);
}

TEST_F(VoucherNumberingTest, VoucherNumbersFollowTheMonthRule)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> stored; // number, voucher date
        const char* proposed;
    };
    const Case cases[] = {
        {{}, "2024-05-17 - 1001"},
        {{{"2024-05-17 - 1001", "2024-05-17"}}, "2024-05-17 - 1002"},
        // The same month of an earlier year continues its sequence; another month does not count.
        {{{"2023-05-02 - 1010", "2023-05-02"}, {"2024-04-30 - 1090", "2024-04-30"}}, "2024-05-17 - 1011"},
        // Chosen by the voucher date, not by the date written in front.
        {{{"2024-04-30 - 1200", "2024-05-03"}}, "2024-05-17 - 1201"},
        // The highest as text: the latest date in front wins over a higher counter.
        {{{"2024-05-20 - 1001", "2024-05-20"}, {"2024-05-17 - 1005", "2024-05-17"}}, "2024-05-17 - 1002"},
        // Reversal rows and numbers without a numeric tail are no candidates.
        {{{"2024-05-09 - 1001冲帐", "2024-05-09"}, {"ABC", "2024-05-09"}}, "2024-05-17 - 1001"},
        // A typed number with a numeric tail takes part.
        {{{"RK   77", "2024-05-09"}}, "2024-05-17 - 78"},
        // A number the rule gives that is already stored is passed over for the next free one.
        {{{"LL2024051700000001", "2024-05-17"}, {"2024-05-17 - 2", "2024-05-17"}, {"2024-05-17 - 3", "2024-05-17"}},
         "2024-05-17 - 4"},
        {{{"2024-05-17 - 1001", "2024-04-30"}}, "2024-05-17 - 1002"},
    };
    for (const Case& c : cases) {
        db.exec(QStringLiteral("DELETE FROM RKD"));
        for (const auto& [number, date] : c.stored)
            receipt(number, date);
        EXPECT_EQ(proposeVoucherNumber(db, receipts, today), QString::fromUtf8(c.proposed)) << c.proposed;
    }
}

TEST_F(VoucherNumberingTest, AWholeTableRuleWithItsOwnSeparators)
{
    const VoucherNumberRule unitReturns{QStringLiteral("TKD"), QStringLiteral("THDJH"), QString(),
                                        QStringLiteral(" "), QStringLiteral("  ")};
    EXPECT_EQ(proposeVoucherNumber(db, unitReturns, today), QStringLiteral("2024-05-17  1001"));
    test::LedgerRows(db).unitReturn({.date = "2023-01-04", .voucherNumber = "2023-01-04  1001"});
    EXPECT_EQ(proposeVoucherNumber(db, unitReturns, today), QStringLiteral("2024-05-17 1002"));
}

TEST_F(VoucherNumberingTest, SystemNumbersOverWhateverIsStored)
{
    // Numbers as any writer may have stored them: as whole numbers, as decimals, as text with or
    // without a leading number, or not at all.
    struct Case {
        const char* table;
        const char* column;
        std::vector<QVariant> stored;
        qint64 first;
        qint64 next;
    };
    const Case cases[] = {
        {"RKD", "XTBH", {}, 1, 1},
        {"RKD", "XTBH", {QVariant(), QVariant()}, 1, 1},
        {"RKD", "XTBH", {3, 41, QVariant(), 40}, 1, 42},
        {"RKD", "XTBH", {7.5, 2}, 1, 8},
        // Text in the numeric column counts by its leading number, above or below the numbers.
        {"RKD", "XTBH", {41, QStringLiteral("99abc")}, 1, 100},
        {"RKD", "XTBH", {500, QStringLiteral("12x"), QStringLiteral("abc")}, 1, 501},
        {"RKD", "XTBH", {QStringLiteral("abc")}, 1, 1},
        {"RKD", "XTBH", {QStringLiteral("&H10"), 9}, 1, 17},
        {"RKD", "XTBH", {-5, -9}, 1, -4},
        {"LLD", "XTBH", {QStringLiteral("0012"), 11}, 1, 13},
        {"THD", "XTBH", {QStringLiteral("1 2 3x"), 99}, 1, 124},
        {"TKD", "XTBH", {QStringLiteral(" 64 ")}, 1, 65},
        // A text column: every code is text; an empty one reads as 0 and still counts.
        {"GYS", "BH", {QVariant()}, 1001, 1001},
        {"GYS", "BH", {QStringLiteral("")}, 1001, 1},
        {"GYS", "BH", {QStringLiteral("0998"), QStringLiteral("1005x"), QStringLiteral("A7")}, 1001, 1006},
        {"GYS", "BH", {QStringLiteral("1e3"), QStringLiteral("999")}, 1001, 1001},
        {"GYS", "BH", {QStringLiteral("12.5")}, 1001, 13},
    };
    for (const Case& c : cases) {
        const QString table = QString::fromLatin1(c.table), column = QString::fromLatin1(c.column);
        Transaction tx(db);
        for (const char* t : {"RKD", "LLD", "THD", "TKD", "GYS"})
            db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        test::LedgerRows rows(db);
        for (const QVariant& v : c.stored) {
            if (table == QLatin1String("GYS")) {
                db.exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES (?, '甲')"), {v});
                continue;
            }
            const qint64 id = table == QLatin1String("RKD")   ? rows.receipt({})
                              : table == QLatin1String("LLD") ? rows.issue({})
                              : table == QLatin1String("THD") ? rows.supplierReturn({})
                                                              : rows.unitReturn({});
            db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?").arg(table, column), {v, id});
        }
        tx.commit();
        EXPECT_EQ(nextNumber(db, table, column, c.first), c.next) << c.table << " holding " << c.stored.size() << " rows, next "
                                                                   << c.next;
    }
}

TEST_F(VoucherNumberingTest, VoucherNumbersOverAwkwardStoredNumbers)
{
    struct Line {
        const char* number; // null: no number stored
        const char* date;   // null: no date stored
    };
    struct Case {
        std::vector<Line> stored;
        const char* proposed;
    };
    const Case cases[] = {
        // Tails of blanks, of letters, with a tab or a sign are no candidates.
        {{{"2024-05-01 -      ", "2024-05-01"}, {"2024-05-02 - 10a1", "2024-05-02"}, {"2024-05-03 -\t1234", "2024-05-03"},
          {"2024-05-04 -1234", "2024-05-04"}, {"2024-05-05 - １２３４", "2024-05-05"}},
         "2024-05-17 - 1001"},
        // Blanks after the digits still leave a numeric tail, and the tail reads without them.
        {{{"2024-05-06 1234 ", "2024-05-06"}, {"2024-05-01 - 1300", "2024-05-01"}}, "2024-05-17 - 1235"},
        // A tail of five digits and a short number that is all digits: the greatest as text wins.
        {{{"2024-05-10 - 12345", "2024-05-10"}, {"77", "2024-05-11"}}, "2024-05-17 - 78"},
        {{{"2024-05-10 - 12345", "2024-05-10"}, {"2024-05-09 - 99999", "2024-05-09"}}, "2024-05-17 - 12346"},
        // Letter case counts as stored: a small letter sorts after every capital.
        {{{"a  100", "2024-05-02"}, {"B  200", "2024-05-02"}}, "2024-05-17 - 101"},
        // No number, no date, a date that names no month: no candidate.
        {{{nullptr, "2024-05-02"}, {"2024-05-02 - 1500", nullptr}, {"2024-05-02 - 1600", "05/02/2024"}}, "2024-05-17 - 1001"},
        // The month is read from the sixth and seventh characters of the date, whatever follows.
        {{{"2023-05-02 - 1400", "2023-5-2"}, {"2024-05-02 - 1200", "2024-05-02 00:00:00"}}, "2024-05-17 - 1201"},
        {{{"2023-05-02 - 1400", "2023-5-2"}}, "2024-05-17 - 1401"},
        // Neither another month's number nor the reversal and settlement rows decide.
        {{{"2024-06-01 - 9000", "2024-06-01"}, {"2024-05-30 - 1003冲帐", "2024-05-30"}, {"2024-05-30 - 1004追加", "2024-05-30"},
          {"2024-05-08 - 1002", "2024-05-08"}},
         "2024-05-17 - 1003"},
    };
    for (const Case& c : cases) {
        Transaction tx(db);
        db.exec(QStringLiteral("DELETE FROM RKD"));
        for (const Line& l : c.stored)
            storedLine("RKD", "YSDJH", l.number, l.date);
        tx.commit();
        EXPECT_EQ(proposeVoucherNumber(db, receipts, today), QString::fromUtf8(c.proposed)) << c.proposed;
    }

    // The same rule over the other tables: issues by month, the returns over the whole table.
    storedLine("LLD", "YSDJH", "2021-05-03 - 1777", "2021-05-03");
    storedLine("LLD", "YSDJH", "2024-04-03 - 1999", "2024-04-03");
    EXPECT_EQ(proposeVoucherNumber(db, {QStringLiteral("LLD"), QStringLiteral("YSDJH"), QStringLiteral("CZRQ")}, today),
              QStringLiteral("2024-05-17 - 1778"));
    storedLine("THD", "THDJH", "2019-01-03 - 1042", "2019-01-03");
    storedLine("THD", "THDJH", "2019-01-04 - 10x3", "2019-01-04");
    storedLine("THD", "THDJH", nullptr, "2024-05-04");
    EXPECT_EQ(proposeVoucherNumber(db, {QStringLiteral("THD"), QStringLiteral("THDJH"), {}}, today),
              QStringLiteral("2024-05-17 - 1043"));
}

TEST_F(VoucherNumberingTest, NumbersAreReadThroughAnIndexNotLineByLine)
{
    // On books of a million lines a scan takes most of a second per number; the statements must
    // keep matching the indexes that serve them.
    const auto scans = [&](const QString& sql, const QVariantList& values) {
        QStringList plan;
        for (const Row& r : db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values))
            plan << r.at(3).toString();
        static const QRegularExpression scan(QStringLiteral(R"(^SCAN (RKD|LLD|THD|TKD)\b)"));
        bool searched = false, scanned = false;
        for (const QString& step : plan) {
            scanned = scanned || scan.match(step).hasMatch();
            searched = searched || step.contains(QStringLiteral(" USING "));
        }
        return (scanned || !searched) ? plan.join(QStringLiteral(" | ")).toStdString() : std::string();
    };
    for (const char* table : {"RKD", "LLD", "THD", "TKD"})
        EXPECT_EQ(scans(nextNumberStatement(QString::fromLatin1(table), QStringLiteral("XTBH")), {}), "") << table;
    const VoucherNumberRule rules[] = {
        receipts,
        {QStringLiteral("LLD"), QStringLiteral("YSDJH"), QStringLiteral("CZRQ")},
        {QStringLiteral("THD"), QStringLiteral("THDJH"), {}},
        {QStringLiteral("TKD"), QStringLiteral("THDJH"), {}},
    };
    for (const VoucherNumberRule& rule : rules) {
        EXPECT_EQ(scans(voucherNumberStatement(rule), rule.dateColumn.isEmpty() ? QVariantList{} : QVariantList{5}), "")
            << rule.table.toStdString();
        EXPECT_EQ(scans(numberInUseStatement(rule), {QStringLiteral("2024-05-17 - 2")}), "") << rule.table.toStdString();
    }
}
