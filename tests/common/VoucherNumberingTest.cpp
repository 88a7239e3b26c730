#include "common/Database.h"
#include "common/Schema.h"
#include "common/VoucherNumbering.h"
#include "support/LedgerRows.h"

#include <QDir>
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
