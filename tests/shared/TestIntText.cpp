/*
 * Checks the readers that turn typed text into numbers, and the trimming of blanks. The 32-bit and
 * 64-bit signed readers are driven by tables, where a row pairs a text with its value or with
 * std::nullopt for a text that must be refused. The 32-bit rows run as separate tests, the 64-bit
 * rows in one loop. The unsigned, decimal-only and fallback forms have short checks that stress
 * where they differ from those two. The tests share no state and can run in any order.
 */
#include "shared/IntText.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct IntTextCase
{
    // Becomes the suffix of the test name, so it must stay unique after everything but letters and
    // digits has turned into an underscore.
    const char *name;
    const char16_t *text;
    std::optional<qint32> value;
};

// Hex is read as a bit pattern and decimal as a value: $FFFFFFFF fills all 32 bits and gives -1,
// while 2147483648, one above the largest qint32, is refused. A sign applies after the hex digits
// are read, so -$10 is 16 negated. Blanks may lead but not trail.
const IntTextCase intTextCases[] = {
    {"decimal", u"123", 123},
    {"leading blanks", u"   42", 42},
    {"plus sign", u"+7", 7},
    {"minus sign", u"-15", -15},
    {"leading zeros", u"007", 7},
    {"dollar hex", u"$1F", 31},
    {"x hex", u"x1f", 31},
    {"capital X hex", u"XFF", 255},
    {"0x hex", u"0x10", 16},
    {"0X hex", u"0X10", 16},
    {"eight hex digits wrap to negative", u"$FFFFFFFF", -1},
    {"hex sign bit", u"$80000000", std::numeric_limits<qint32>::min()},
    {"negated hex", u"-$10", -16},
    {"largest decimal", u"2147483647", 2147483647},
    {"smallest decimal", u"-2147483648", std::numeric_limits<qint32>::min()},
    {"zero", u"0", 0},
    {"empty", u"", std::nullopt},
    {"blanks only", u"   ", std::nullopt},
    {"sign only", u"-", std::nullopt},
    {"trailing blank", u"12 ", std::nullopt},
    {"inner blank", u"1 2", std::nullopt},
    {"letters", u"abc", std::nullopt},
    {"digits then letters", u"12ab", std::nullopt},
    {"nine hex digits", u"$123456789", std::nullopt},
    {"dollar without digits", u"$", std::nullopt},
    {"0x without digits", u"0x", std::nullopt},
    {"bad hex digit", u"$1G", std::nullopt},
    {"decimal overflow", u"2147483648", std::nullopt},
    {"decimal underflow", u"-2147483649", std::nullopt},
    {"huge decimal", u"99999999999999999999", std::nullopt},
    {"leading tab is not a blank", u"\t5", std::nullopt},
    {"double sign", u"--5", std::nullopt},
    {"decimal point", u"1.5", std::nullopt},
};

class IntTextTest : public ::testing::TestWithParam<IntTextCase>
{
};

TEST_P(IntTextTest, ParsesAsTheEditorsAndTheCompilerDo)
{
    const IntTextCase &c = GetParam();
    // Comparing optionals keeps a refusal apart from a zero: "0" must give 0 and "" must give no
    // value.
    EXPECT_EQ(parseIntText(QString::fromUtf16(c.text)), c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, IntTextTest, ::testing::ValuesIn(intTextCases),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             // GoogleTest takes only letters, digits and underscores here, so "0x
                             // hex" becomes "0x_hex".
                             for (char &ch : name) {
                                 // The cast is needed because std::isalnum is undefined for a
                                 // negative char.
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             }
                             return name;
                         });

struct Int64TextCase
{
    const char *name;
    const char16_t *text;
    std::optional<qint64> value;
};

// The same hex text can differ from the 32-bit form: $FFFFFFFF leaves the upper half of 64 bits
// clear and stays 4294967295. Only sixteen digits reach the sign bit, and a seventeenth is
// refused.
const Int64TextCase int64TextCases[] = {
    {"eight hex digits stay positive", u"$FFFFFFFF", 4294967295LL},
    {"sixteen hex digits wrap to negative", u"0xFFFFFFFFFFFFFFFF", -1},
    {"hex sign bit", u"$8000000000000000", std::numeric_limits<qint64>::min()},
    {"seventeen hex digits", u"$10000000000000000", std::nullopt},
    {"negated hex", u" -x10", -16},
    {"beyond 32 bits", u"4294967296", 4294967296LL},
    {"largest decimal", u"9223372036854775807", std::numeric_limits<qint64>::max()},
    {"smallest decimal", u"-9223372036854775808", std::numeric_limits<qint64>::min()},
    {"decimal overflow", u"9223372036854775808", std::nullopt},
    {"decimal underflow", u"-9223372036854775809", std::nullopt},
    {"empty", u"", std::nullopt},
    {"trailing blank", u"12 ", std::nullopt},
};

TEST(IntText, WideFormReadsBeyondThirtyTwoBits)
{
    for (const Int64TextCase &c : int64TextCases) {
        // All rows share one test, so the trace is what tells which row failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseInt64Text(QString::fromUtf16(c.text)), c.value);
    }
}

// Only the hex prefixes are refused; a leading blank and a minus sign still pass, as does a value
// beyond 32 bits.
TEST(IntText, WideDecimalFormRefusesHex)
{
    EXPECT_EQ(parseDecimal64Text(u"$10"), std::nullopt);
    EXPECT_EQ(parseDecimal64Text(u"0x10"), std::nullopt);
    EXPECT_EQ(parseDecimal64Text(u" -4294967296"), -4294967296LL);
    EXPECT_EQ(parseDecimal64Text(u"9223372036854775808"), std::nullopt);
}

TEST(IntText, UnsignedFormKeepsThirtyTwoBits)
{
    EXPECT_EQ(parseUInt32Text(u"4294967295"), 4294967295u);
    // The pattern that parseIntText reads as -1 is the largest value here; a written minus sign is
    // refused and does not wrap round.
    EXPECT_EQ(parseUInt32Text(u"$FFFFFFFF"), 4294967295u);
    EXPECT_EQ(parseUInt32Text(u"0"), 0u);
    EXPECT_EQ(parseUInt32Text(u"4294967296"), std::nullopt);
    EXPECT_EQ(parseUInt32Text(u"-1"), std::nullopt);
    EXPECT_EQ(parseUInt32Text(u"x"), std::nullopt);
}

TEST(IntText, DecimalFormRefusesHex)
{
    EXPECT_EQ(parseDecimalText(u"$10"), std::nullopt);
    EXPECT_EQ(parseDecimalText(u"0x10"), std::nullopt);
    EXPECT_EQ(parseDecimalText(u" -12"), -12);
    EXPECT_EQ(parseDecimalText(u"0"), 0);
}

// The fallback must hang on the missing number, not on the result: 0 and -1 are valid readings and
// must not turn into 1000.
TEST(IntText, FallbackOnlyForNoNumber)
{
    EXPECT_EQ(intTextOr(u"", 1000), 1000);
    EXPECT_EQ(intTextOr(u"x", 1000), 1000);
    EXPECT_EQ(intTextOr(u"0", 1000), 0);
    EXPECT_EQ(intTextOr(u"$FFFFFFFF", 1000), -1);
}

TEST(IntText, TrimBlanksStripsControlCharactersButNotOtherSpaces)
{
    EXPECT_EQ(trimBlanks(u" \t\r\n abc \x01\x1f "), QStringLiteral("abc"));
    EXPECT_EQ(trimBlanks(u"a b"), QStringLiteral("a b"));
    // Qt compares a null and an empty QString as equal, so either result passes.
    EXPECT_EQ(trimBlanks(u""), QString());
    EXPECT_EQ(trimBlanks(u"\x00\x00"), QString());
    // A no-break space is a character of the text, not a blank.
    EXPECT_EQ(trimBlanks(u"\u00A0x\u00A0"), QString::fromUtf16(u"\u00A0x\u00A0"));
}

} // namespace
