// Reading what AutoCAD shows in a command sequence (a point's coordinates, a
// variable's current value, a read-only variable's history line) and the
// checks of what a caller splices into command text.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "control/sequence_text.h"
#include "runtime/cp932.h"
#include "support/case_names.h"

using namespace control;

namespace {

using testcases::PrintTo;

// One input for ParsePointText with its expected result; x, y and z default to 0, so failing cases
// leave them out and two-number cases expect z to be 0.
struct PointCase {
    const char* name;
    std::string text;
    bool ok;
    double x = 0, y = 0, z = 0;
};

class PointText : public ::testing::TestWithParam<PointCase> {};

TEST_P(PointText, GivesTwoOrThreeNumbers)
{
    const PointCase& c = GetParam();
    // The outputs start at -99 so that an output the parser never writes shows up; for "1,2" the
    // case expects z to be 0, so ParsePointText must itself set z when only two numbers are given.
    double x = -99, y = -99, z = -99;
    EXPECT_EQ(ParsePointText(c.text, &x, &y, &z), c.ok);
    // After a refusal the outputs are not checked, so the parser may leave them as they were or
    // change them.
    if (!c.ok)
        return;
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(z, c.z);
}

// The parser accepts the labelled form ID prints ("X = ... Y = ... Z = ...") and comma lists of
// two or three numbers, with blanks around them and with exponents. It refuses four numbers, one
// number, empty text, foot and inch marks, a lone sign, a value out of range such as 1E999, and
// any text after the last number.
INSTANTIATE_TEST_SUITE_P(
    Texts, PointText,
    ::testing::Values(PointCase{"IdOutput", "X = 10.5  Y = -3  Z = 0", true, 10.5, -3, 0},
                      PointCase{"TwoNumbersZeroZ", "1,2", true, 1, 2, 0},
                      PointCase{"ThreeNumbers", "1,2,3", true, 1, 2, 3},
                      PointCase{"FourNumbersFail", "1,2,3,4", false},
                      PointCase{"OneNumberFails", "7", false}, PointCase{"EmptyFails", "", false},
                      PointCase{"NoNumbersFail", "ab", false},
                      PointCase{"EightDecimals", "10.12345679,-3.50000000,0.00000000", true, 10.12345679, -3.5, 0},
                      PointCase{"BlanksAround", "  5 , 6  ", true, 5, 6, 0},
                      PointCase{"Exponents", "1E3,2e-1", true, 1000, 0.2, 0},
                      PointCase{"FootMarkIsNoNumber", "3',4\"", false},
                      PointCase{"LoneSignIsNoNumber", "1,-,2", false},
                      PointCase{"TooLargeIsNoNumber", "1E999,2", false},
                      PointCase{"MoreTextAfterIt", "X = 1  Y = 2  Z = 3 and 4", false},
                      // "ウ" is 0x83 0x45: its trail byte is no "E" of a number.
                      PointCase{"TrailByteIsNoExponent", rt::ToCp932("ウ1,2"), true, 1, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A prompt line and the text expected between its angle brackets; the text is empty where the line
// has no such pair.
struct ValueCase {
    const char* name;
    std::string line;
    std::string value;
};

class CurrentValue : public ::testing::TestWithParam<ValueCase> {};

// Only a "<" followed later by ">" counts, and the first such pair wins. "a>: b <c" gives ""
// because its ">" comes first and its "<" is never closed. "a <b>: c <d>: " gives "b". An empty
// pair "<>" also gives "", just as a line with no brackets does.
TEST_P(CurrentValue, IsBetweenTheAngleBrackets) { EXPECT_EQ(ExtractCurrentValue(GetParam().line), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(
    Lines, CurrentValue,
    ::testing::Values(ValueCase{"Layer", "Enter new value for CLAYER <0>: ", "0"},
                      ValueCase{"Point", "Enter new value for LASTPOINT <1.5,2,0>: ", "1.5,2,0"},
                      ValueCase{"Japanese", rt::ToCp932("CLAYER の新しい値を入力 <0>: "), "0"},
                      ValueCase{"NoBrackets", "Command: ", ""}, ValueCase{"WrongOrder", "a>: b <c", ""},
                      ValueCase{"EmptyValue", "Enter new value <>: ", ""},
                      ValueCase{"FirstOfTwo", "a <b>: c <d>: ", "b"}),
    [](const auto& info) { return std::string(info.param.name); });

// A variable name and a history line, with whether the line is taken as that variable's read-only
// answer and which value is then expected.
struct EchoCase {
    const char* name;
    std::string variable;
    std::string echo;
    bool readOnly;
    std::string value;
};

class ReadOnlyEcho : public ::testing::TestWithParam<EchoCase> {};

// The value starts as "stale" and failing cases expect "", so ParseReadOnlyEcho must clear its
// output whenever it returns false. The name is matched without regard to letter case and must
// appear twice in a row. The line must end in a bracketed part, which may be in either language.
TEST_P(ReadOnlyEcho, NamesTheVariableTwiceAndEndsWithABracket)
{
    std::string value = "stale";
    EXPECT_EQ(ParseReadOnlyEcho(GetParam().variable, GetParam().echo, &value), GetParam().readOnly);
    EXPECT_EQ(value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Echoes, ReadOnlyEcho,
    ::testing::Values(EchoCase{"English", "DWGTITLED", "DWGTITLEDDWGTITLED = 1 (read only)", true, "1"},
                      EchoCase{"NameInOtherCase", "dwgtitled", "DWGTITLEDDWGTITLED = 1 (read only)", true, "1"},
                      EchoCase{"Japanese", "DWGTITLED", rt::ToCp932("DWGTITLEDDWGTITLED = 0 (読み込み専用)"), true, "0"},
                      EchoCase{"NoBracket", "DWGTITLED", "DWGTITLEDDWGTITLED = 1", false, ""},
                      EchoCase{"OtherVariable", "CLAYER", "DWGTITLEDDWGTITLED = 1 (read only)", false, ""},
                      EchoCase{"NameOnce", "DWGTITLED", "DWGTITLED = 1 (read only)", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// check points at IsVariableName, IsCommandValue or IsCommandFileName, so one table covers all
// three checks of spliced text.
struct SpliceCase {
    const char* name;
    bool (*check)(std::string_view);
    std::string text;
    bool allowed;
};

class Splicing : public ::testing::TestWithParam<SpliceCase> {};

// Names allow letters, digits, an underscore and blanks around them, but refuse inner blanks, CR,
// Ctrl-C, quotes, apostrophes, full-width letters and empty text. Values allow CP932 text but
// refuse blanks, CR, DEL and empty text. File names allow blanks and a CP932 trail byte that
// equals a backslash, but refuse a quote, CR, control bytes and empty text.
TEST_P(Splicing, RefusesWhatWouldAddCommands) { EXPECT_EQ(GetParam().check(GetParam().text), GetParam().allowed); }

INSTANTIATE_TEST_SUITE_P(
    Texts, Splicing,
    ::testing::Values(SpliceCase{"Name", IsVariableName, "LUPREC", true},
                      SpliceCase{"NameWithUnderscore", IsVariableName, "_LUPREC", true},
                      SpliceCase{"NameWithBlanksAround", IsVariableName, " CLAYER ", true},
                      SpliceCase{"NameWithDigits", IsVariableName, "USERI1", true},
                      SpliceCase{"NameWithABlank", IsVariableName, "CLAYER _QUIT", false},
                      SpliceCase{"NameWithACr", IsVariableName, "CLAYER\r_QUIT\r", false},
                      SpliceCase{"NameWithCtrlC", IsVariableName, "CLAYER\003", false},
                      SpliceCase{"NameWithAQuote", IsVariableName, "CL\"", false},
                      SpliceCase{"NameWithAnApostrophe", IsVariableName, "'FILEDIA", false},
                      SpliceCase{"FullWidthName", IsVariableName, rt::ToCp932("ＣＬ"), false},
                      SpliceCase{"EmptyName", IsVariableName, "", false},
                      SpliceCase{"Value", IsCommandValue, "8", true},
                      SpliceCase{"PointValue", IsCommandValue, "1.5,2,0", true},
                      SpliceCase{"JapaneseValue", IsCommandValue, rt::ToCp932("画層"), true},
                      SpliceCase{"ValueWithABlank", IsCommandValue, "4 LINE", false},
                      SpliceCase{"ValueWithACr", IsCommandValue, "4\r_QUIT", false},
                      SpliceCase{"ValueWithDelete", IsCommandValue, "4\x7F", false},
                      SpliceCase{"EmptyValue", IsCommandValue, "", false},
                      SpliceCase{"FileWithBlanks", IsCommandFileName, "C:\\My Files\\a b.dxf", true},
                      // "表" is 0x95 0x5C: its trail byte is a backslash, not a control byte.
                      SpliceCase{"JapaneseFile", IsCommandFileName, rt::ToCp932("C:\\表.dxf"), true},
                      SpliceCase{"FileWithAQuote", IsCommandFileName, "C:\\a\".dxf\r_QUIT", false},
                      SpliceCase{"FileWithACr", IsCommandFileName, "C:\\a.dxf\r_QUIT", false},
                      SpliceCase{"FileWithCtrlC", IsCommandFileName, "C:\\a\003.dxf", false},
                      SpliceCase{"EmptyFile", IsCommandFileName, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Letter case, "\" against "/", "." steps and "dir\.." steps are all normalized before the
// comparison; an empty path matches nothing.
TEST(SameFilePath, ComparesTheNormalForm)
{
    EXPECT_TRUE(SameFilePath("C:\\TEMP\\X.CDF", "c:/temp/./x.cdf"));
    EXPECT_TRUE(SameFilePath("C:\\TEMP\\X.CDF", "C:\\TEMP\\SUB\\..\\X.CDF"));
    EXPECT_FALSE(SameFilePath("C:\\TEMP\\X.CDF", "C:\\TEMP\\Y.CDF"));
    EXPECT_FALSE(SameFilePath("", "C:\\TEMP\\X.CDF"));
}

}  // namespace
