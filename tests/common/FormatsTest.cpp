/*
 * Tests fix the text forms of numbers, dates and times: rounding to a fixed-decimal pattern, the
 * fallback for unusable patterns, plain rendering without exponents, reading a leading number with
 * jetVal, and one written date and time form with a more lenient date reader. Each test runs a
 * table of cases through the function and names the failing input in the assertion message.
 */
#include "common/DateText.h"
#include "common/JetFunctions.h"
#include "common/NumberFormat.h"

#include <gtest/gtest.h>

using namespace morvane;

// Each case is checked twice: formatTo must give the expected text, and roundTo must give the
// value that text parses to, so the two always agree. For example, 2.675 is stored slightly below
// 2.675 in binary yet must give 2.68, and -0.004 must give "0.00" with no minus sign.
TEST(NumberFormat, RoundsDecimalHalvesAwayFromZero)
{
    struct Case {
        double value;
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {2.675, "0.00", "2.68"},   {-2.5, "0", "-3"},        {2.5, "0", "3"},         {1.005, "0.00", "1.01"},
        {-1.005, "0.00", "-1.01"}, {0.125, "0.0", "0.1"},    {0.15, "0.0", "0.2"},    {999.9995, "0.000", "1000.000"},
        {-0.004, "0.00", "0.00"},  {12345.6789, "0.0000", "12345.6789"},             {7, "0.000", "7.000"},
        {1e-7, "0.0000", "0.0000"}, {123456789.125, "0.00", "123456789.13"},
        // Quotients and products whose binary result falls just below a decimal half.
        {20.97 / 6, "0.00", "3.50"}, {-20.97 / 6, "0.00", "-3.50"}, {1.15 * 3, "0.0", "3.5"},
        {2.3 * 1.5, "0.0", "3.5"},   {3.4949, "0.00", "3.49"},     {2.0 / 3.0, "0.0000", "0.6667"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatTo(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text))
            << c.value << " with " << c.pattern;
        EXPECT_DOUBLE_EQ(roundTo(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text).toDouble());
    }
}

TEST(NumberFormat, UnknownPatternsCountAsTwoDecimals)
{
    // Five decimals, digit grouping, a trailing dot and extra leading zeros all fall back to
    // "0.00"; the next line shows that surrounding spaces are trimmed rather than rejected.
    for (const char* bad : {"", "0.00000", "#,##0.00", "abc", "0.", "00"})
        EXPECT_EQ(normalizePattern(QString::fromLatin1(bad)), QStringLiteral("0.00")) << bad;
    EXPECT_EQ(normalizePattern(QStringLiteral(" 0.000 ")), QStringLiteral("0.000"));
    EXPECT_EQ(patternDecimals(QStringLiteral("0")), 0);
    EXPECT_EQ(patternDecimals(QStringLiteral("0.0000")), 4);
    // formatTo uses the same fallback, so a bad pattern shows 3.14159 with two decimals.
    EXPECT_EQ(formatTo(3.14159, QStringLiteral("rubbish")), QStringLiteral("3.14"));
}

TEST(NumberFormat, PlainTextKeepsFifteenDigitsWithoutExponent)
{
    // Output keeps at most fifteen significant digits, so 0.1 + 0.2 gives "0.3" and 2/3 ends in
    // "667". Large and tiny values are written out in full (1e20 as twenty-one digits), and -0.0
    // gives "0".
    const std::pair<double, const char*> cases[] = {
        {3456780, "3456780"},     {12345.13, "12345.13"},     {0.5, "0.5"},       {-0.0, "0"},
        {-2.75, "-2.75"},         {1e-7, "0.0000001"},        {1.0e15, "1000000000000000"},
        {0.1 + 0.2, "0.3"},       {10.1 + 20.2, "30.3"},      {3 * 1.1, "3.3"},   {1234567.8, "1234567.8"},
        {123456789.123456, "123456789.123456"}, {1e20, "100000000000000000000"}, {2.0 / 3.0, "0.666666666666667"},
        {113.00000000000001, "113"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(plainText(value), QString::fromLatin1(text)) << value;
}

TEST(JetVal, ReadsTheLeadingNumber)
{
    struct Case {
        const char* text;
        double value;
    };
    // jetVal skips whitespace inside the number ("1 2" and "\t4\n2" read as 12 and 42) and stops
    // at the first other character. It reads &H and &O as hex and octal and takes D as an exponent
    // letter like E. A comma ends the number, and text with no leading number gives 0.
    const Case cases[] = {
        {"1 2", 12},       {"12kg", 12},     {"A1", 0},      {"", 0},          {"  -3.5x", -3.5},
        {"1001", 1001},    {"1.5e2", 150},   {"1.5e", 1.5},  {"&H1F", 31},     {"&O17", 15},
        {"+7", 7},         {".5", 0.5},      {"-", 0},       {"1,000", 1},     {"2026001", 2026001},
        {"\t4\n2", 42},    {"12.3.4", 12.3}, {"1D3", 1000},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(jetVal(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_DOUBLE_EQ(jetVal(QStringLiteral("１２")), 0); // full-width digits are not a number
}

TEST(DateText, WritesAndReadsOneForm)
{
    EXPECT_EQ(dateText(QDate(2026, 3, 7)), QStringLiteral("2026-03-07"));
    EXPECT_EQ(timeText(QTime(9, 5, 3)), QStringLiteral("09:05:03"));
    struct Case {
        const char* text;
        QDate date;
    };
    // parseDate takes year, month, day separated by - or /, with one- or two-digit parts, and
    // ignores a trailing time. It returns a null QDate for impossible dates, day-first order,
    // empty text or a missing day.
    const Case cases[] = {
        {"2026-03-07", QDate(2026, 3, 7)},  {"2026/3/7", QDate(2026, 3, 7)},
        {"2026-3-17", QDate(2026, 3, 17)},  {"2026-03-07 10:11:12", QDate(2026, 3, 7)},
        {"2026-02-30", QDate()},            {"07/03/2026", QDate()},
        {"", QDate()},                      {"2026-03", QDate()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseDate(QString::fromLatin1(c.text)), c.date) << c.text;
}
