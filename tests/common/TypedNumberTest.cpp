/*
 * Tests two parsers of typed numbers, each reading text under a NumberField that gives the field's
 * name, a sign rule, an upper bound and whether the field is required. parseTypedNumber must
 * accept the whole trimmed text as a plain decimal, full-width digits included. parseLeadingNumber
 * reads only the number a text begins with and ignores the rest. Each result carries ok, value,
 * empty and a message that names the field, so a caller can show the refusal as it stands.
 */
#include "common/TypedNumber.h"

#include <gtest/gtest.h>

using namespace morvane;
using Sign = NumberField::Sign;

TEST(TypedNumber, ReadsWhatAUserTypes)
{
    struct Case {
        const char* text;
        Sign sign;
        bool ok;
        double value;
    };
    // Four hundred nines go well past the fifteen significant digits the cases below allow, so
    // this text must be refused.
    const std::string fourHundredDigits(400, '9');
    const Case cases[] = {
        {"12.5", Sign::NotNegative, true, 12.5},
        {"  7 ", Sign::NotNegative, true, 7},
        {".5", Sign::NotNegative, true, 0.5},
        {"3.", Sign::NotNegative, true, 3},
        {"+4", Sign::NotNegative, true, 4},
        {"-5", Sign::Any, true, -5},
        {"-5", Sign::NotNegative, false, 0},
        {"0", Sign::Positive, false, 0},
        {"-0", Sign::NotNegative, true, 0},
        {"0.0001", Sign::Positive, true, 0.0001},
        {"１２．５", Sign::NotNegative, true, 12.5}, // full-width, as an input method types it
        {"－３", Sign::Any, true, -3},
        {"1,5", Sign::NotNegative, false, 0},
        {"1 5", Sign::NotNegative, false, 0},
        {"1e309", Sign::NotNegative, false, 0},
        {"1e3", Sign::NotNegative, false, 0},
        {"NaN", Sign::Any, false, 0},
        {"inf", Sign::Any, false, 0},
        {"0x10", Sign::Any, false, 0},
        {"12kg", Sign::Any, false, 0},
        {".", Sign::Any, false, 0},
        {"-", Sign::Any, false, 0},
        {fourHundredDigits.c_str(), Sign::NotNegative, false, 0},
        {"1234567890.12345", Sign::NotNegative, true, 1234567890.12345},  // 15 significant digits
        {"1234567890.123456", Sign::NotNegative, false, 0},               // 16
        {"0.000000000000001", Sign::NotNegative, true, 1e-15},            // leading zeros do not count
        {"2.50000000000000000000", Sign::NotNegative, true, 2.5},         // nor trailing ones
        {"99999999999", Sign::NotNegative, false, 0},                     // above the field's maximum
    };
    for (const Case& c : cases) {
        // The bound of 1e10 is why 99999999999 fails while 1234567890.12345 passes: the first is
        // about 1e11, the second about 1.2e9.
        const TypedNumber n = parseTypedNumber(QString::fromUtf8(c.text), {QStringLiteral("数量"), c.sign, 1e10});
        EXPECT_EQ(n.ok, c.ok) << c.text;
        if (c.ok) {
            // The value is checked only when the text was accepted, because a refused result's
            // value is not part of the contract.
            EXPECT_DOUBLE_EQ(n.value, c.value) << c.text;
            EXPECT_TRUE(n.message.isEmpty()) << c.text;
        } else {
            // Whatever the cause, a refusal must name the field in corner quotes so the user can
            // find it.
            EXPECT_TRUE(n.message.contains(QStringLiteral("“数量”"))) << c.text;
        }
    }
}

TEST(TypedNumber, RefusalNamesRowAndFieldAndEmptyFollowsTheField)
{
    // The third argument is a row number, and it shows in the message as 第3行 ahead of the field's
    // name.
    const TypedNumber bad = parseTypedNumber(QStringLiteral("abc"), {QStringLiteral("单价")}, 3);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.message, QStringLiteral("第3行“单价”不是有效的数字：abc"));

    const TypedNumber longText = parseTypedNumber(QString(400, u'9'), {QStringLiteral("数量")});
    // The refusal has to stay short even though it quotes the text it refused.
    EXPECT_LT(longText.message.size(), 80); // the refusal does not repeat 400 digits

    const TypedNumber required = parseTypedNumber(QStringLiteral("  "), {QStringLiteral("数量")});
    EXPECT_FALSE(required.ok);
    EXPECT_EQ(required.message, QStringLiteral("“数量”不能为空！"));

    // A field that is not required accepts empty text: ok is set and empty marks that no value was
    // given.
    NumberField optional{QStringLiteral("计划单价")};
    optional.required = false;
    const TypedNumber empty = parseTypedNumber(QString(), optional);
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.empty);

    // Sign::Positive refuses zero with a message of its own, not the message for text that is no
    // number.
    const TypedNumber factor = parseTypedNumber(QStringLiteral("0"), {QStringLiteral("换算系数"), Sign::Positive});
    EXPECT_EQ(factor.message, QStringLiteral("“换算系数”必须大于零！"));
}

TEST(TypedNumber, LeadingNumberReadsWhatATextBeginsWith)
{
    struct Case {
        const char* text;
        bool ok;
        bool empty;
        double value;
    };
    // The price field is optional, so text with no leading number reads as empty instead of being
    // refused.
    NumberField price{QStringLiteral("单价")};
    price.required = false;
    const Case cases[] = {
        {"1.2.3", true, false, 1.2},    // a second point ends the number
        {"12kg", true, false, 12},
        {"3.", true, false, 3},
        {".5.", true, false, 0.5},
        {" 7.25 ", true, false, 7.25},
        {"１．５元", true, false, 1.5}, // full-width, as an input method types it
        {"..5", true, true, 0},         // no number at the start reads as empty
        {"kg12", true, true, 0},
        {"", true, true, 0},
        {"-2x", false, false, 0},       // the field's sign still holds
        {"100000000000.5.1", false, false, 0}, // and its size
    };
    for (const Case& c : cases) {
        const TypedNumber n = parseLeadingNumber(QString::fromUtf8(c.text), price);
        EXPECT_EQ(n.ok, c.ok) << c.text;
        EXPECT_EQ(n.empty, c.empty) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(n.value, c.value) << c.text;
        }
    }

    // A required field refuses a text with no leading number as it refuses an empty one.
    EXPECT_FALSE(parseLeadingNumber(QStringLiteral("abc"), {QStringLiteral("数量")}).ok);
    // A required field still accepts "2.5.0" because it begins with 2.5, while "abc" above gives
    // no number at all.
    EXPECT_TRUE(parseLeadingNumber(QStringLiteral("2.5.0"), {QStringLiteral("数量")}).ok);
}
