/*
 * Tests the rt conversions between text and numbers: Val reading a leading number, Int as floor,
 * ToInteger rounding into the 16-bit range, the General, Str and Padded number texts,
 * character-counting string functions, and StrictVal. The Val and number-text cases are tables run
 * as parameterized tests, each printed by its text or its name. Every check compares exact values,
 * so each expected double must be the nearest double to its literal.
 */
#include "runtime/numtext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct ValCase {
    const char* text;
    double value;
};

// Printed in quotes so empty and blank texts are visible in a failure.
void PrintTo(const ValCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ValTest : public ::testing::TestWithParam<ValCase> {};

TEST_P(ValTest, ReadsTheLeadingNumber)
{
    EXPECT_EQ(rt::Val(GetParam().text), GetParam().value) << GetParam().text;
}

// Reading stops at the first character that cannot continue a number: "1.2.3" gives 1.2, "3 4"
// gives 3, "1E" gives 1 because the exponent has no digits, D also marks an exponent, and
// full-width digits give 0.
INSTANTIATE_TEST_SUITE_P(Texts, ValTest,
                         ::testing::Values(ValCase{"", 0}, ValCase{"abc", 0}, ValCase{"12.5", 12.5},
                                           ValCase{"  12.5m", 12.5}, ValCase{"-3", -3}, ValCase{"+4.25x", 4.25},
                                           ValCase{".5", 0.5}, ValCase{"-.5", -0.5}, ValCase{"1E3", 1000},
                                           ValCase{"2.5e-2", 0.025}, ValCase{"1D3", 1000}, ValCase{"1E", 1},
                                           ValCase{"7.", 7}, ValCase{"1.2.3", 1.2}, ValCase{"-", 0},
                                           ValCase{"\t 8", 8}, ValCase{"１２", 0}, ValCase{"3 4", 3}));

TEST(Int, IsTheFloor)
{
    // Floor, not truncation: -1.5 gives -2, where truncation would give -1.
    EXPECT_EQ(rt::Int(-1.5), -2);
    EXPECT_EQ(rt::Int(1.99), 1);
    EXPECT_EQ(rt::Int(-0.0), 0);
}

TEST(ToInteger, RoundsHalvesToEvenAndChecksTheRange)
{
    // Only exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2, but
    // 2.51 gives 3. The range is -32768 to 32767, so 32767.5 rounds to 32768 and overflows, as NaN
    // does.
    EXPECT_EQ(rt::ToInteger(2.5), 2);
    EXPECT_EQ(rt::ToInteger(3.5), 4);
    EXPECT_EQ(rt::ToInteger(-2.5), -2);
    EXPECT_EQ(rt::ToInteger(2.51), 3);
    EXPECT_EQ(rt::ToInteger(32767.4), 32767);
    EXPECT_EQ(rt::ToInteger(-32768), -32768);
    EXPECT_THROW(rt::ToInteger(32767.5), rt::OverflowError);
    EXPECT_THROW(rt::ToInteger(-32769), rt::OverflowError);
    EXPECT_THROW(rt::ToInteger(std::nan("")), rt::OverflowError);
}

struct TextCase {
    const char* name;
    std::string actual;
    const char* expected;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class NumberTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(NumberTextTest, MatchesTheFormOfTheProgram) { EXPECT_EQ(GetParam().actual, GetParam().expected); }

// Singles show at most 7 significant digits and doubles 15: 1234567.5f gives 1234568, and 16777216
// needs 8 digits, so it goes to 1.677722E+07; 1.7f widened shows its 15-digit double value.
// StrText puts a blank before values that are not negative and drops the leading zero; PaddedText
// adds a trailing blank.
INSTANTIATE_TEST_SUITE_P(
    Forms, NumberTextTest,
    ::testing::Values(
        TextCase{"single rounds to 7 digits", rt::GeneralText(1234567.5f), "1234568"},
        TextCase{"single 2^24 in exponent form", rt::GeneralText(16777216.0f), "1.677722E+07"},
        TextCase{"single 1E7", rt::GeneralText(1e7f), "1E+07"},
        TextCase{"double 1E7", rt::GeneralText(1e7), "10000000"},
        TextCase{"single widened to double", rt::GeneralText(static_cast<double>(1.7f)), "1.70000004768372"},
        TextCase{"single 1.7", rt::GeneralText(1.7f), "1.7"},
        TextCase{"negative zero", rt::GeneralText(-0.0), "0"},
        TextCase{"negative zero single", rt::GeneralText(-0.0f), "0"},
        TextCase{"zero", rt::GeneralText(0.0f), "0"},
        TextCase{"below one", rt::GeneralText(0.02f), "0.02"},
        TextCase{"whole", rt::GeneralText(100.0f), "100"},
        TextCase{"negative", rt::GeneralText(-14500.0), "-14500"},
        TextCase{"quarter", rt::GeneralText(0.25), "0.25"},
        TextCase{"small", rt::GeneralText(0.0001f), "0.0001"},
        TextCase{"tiny", rt::GeneralText(0.00001f), "1E-05"},
        TextCase{"double 15 digits", rt::GeneralText(0.1 + 0.2), "0.3"},
        TextCase{"str half", rt::StrText(0.5f), " .5"},
        TextCase{"str negative half", rt::StrText(-0.5f), "-.5"},
        TextCase{"str 45.5", rt::StrText(45.5f), " 45.5"},
        TextCase{"str zero", rt::StrText(0.0f), " 0"},
        TextCase{"str negative", rt::StrText(-12.25), "-12.25"},
        TextCase{"padded", rt::PaddedText(250.0f), " 250 "},
        TextCase{"padded negative", rt::PaddedText(-1.5), "-1.5 "}),
    [](const ::testing::TestParamInfo<TextCase>& info) {
        // Test names may hold only letters, digits and underscores, so "single 2^24 in exponent
        // form" becomes single_2_24_in_exponent_form.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(Text, LenAndTrimCountCharacters)
{
    // Counts characters, not UTF-8 bytes: "変化点" is 9 bytes but has length 3; Trim removes only
    // ASCII blanks, so full-width ones stay.
    EXPECT_EQ(rt::Len("変化点"), 3);
    EXPECT_EQ(rt::Len("ab"), 2);
    EXPECT_EQ(rt::Len(""), 0);
    EXPECT_EQ(rt::Trim("  a b  "), "a b");
    EXPECT_EQ(rt::Trim("　当初　"), "　当初　");  // full-width blanks stay
    EXPECT_EQ(rt::Trim("   "), "");
    EXPECT_TRUE(rt::IsBlank("   "));
    EXPECT_FALSE(rt::IsBlank(" x "));
}

TEST(Text, LeftMidRightCountCharacters)
{
    // Positions start at 1: Mid from 3 begins at the third character. Right longer than the text
    // gives the whole text, and Mid past the end gives "".
    EXPECT_EQ(rt::Left("変化点X", 2), "変化");
    EXPECT_EQ(rt::Mid("変化点X", 3), "点X");
    EXPECT_EQ(rt::Mid("変化点X", 2, 1), "化");
    EXPECT_EQ(rt::Right("file.txt", 4), ".txt");
    EXPECT_EQ(rt::Right("ab", 4), "ab");
    EXPECT_EQ(rt::Mid("ab", 5), "");
}

}  // namespace

// Unlike Val, the whole text must be the number, with only surrounding blanks allowed: "12.5m"
// gives no value here, where Val reads 12.5.
TEST(StrictVal, AcceptsOnlyAWholeNumberText)
{
    EXPECT_EQ(rt::StrictVal("12.5"), 12.5);
    EXPECT_EQ(rt::StrictVal("  -0.25 "), -0.25);
    EXPECT_EQ(rt::StrictVal("1E3"), 1000.0);
    EXPECT_EQ(rt::StrictVal(".5"), 0.5);
    for (const char* bad : {"", "   ", "12.5m", "abc", "1.2.3", "1E", "-", "."})
        EXPECT_FALSE(rt::StrictVal(bad).has_value()) << bad;
}
