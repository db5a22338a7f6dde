/*
 * Checks that BandValueText turns a profile cell into band text for its column, and that
 * FormatBandValues fills the model's band texts. Each case gives the column, the raw cell and the
 * expected text. Three suites cover ordinary values, empty or unreadable cells, and the width and
 * decimal rules. The last test checks which rows and columns FormatBandValues writes and which it
 * leaves alone.
 */
#include "profiledraw/band_values.h"

#include <gtest/gtest.h>

#include "route/model.h"

namespace {

using F = route::ProfileRow;

struct BandCase {
    int column;
    const char* cell;
    const char* text;  // blanks written as _
};

// Blanks become underscores so that leading padding shows in the expected strings and in failure
// messages.
std::string underscored(std::string s)
{
    for (char& c : s)
        if (c == ' ') c = '_';
    return s;
}

// Lets gtest name a failing case by its column and raw cell instead of dumping the struct's bytes.
void PrintTo(const BandCase& c, std::ostream* os) { *os << "column " << c.column << " cell [" << c.cell << "]"; }

class BandValueTextTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandValueTextTest, AlignsTheDecimalPoint)
{
    const BandCase& c = GetParam();
    EXPECT_EQ(underscored(profiledraw::BandValueText(c.column, c.cell)), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, BandValueTextTest,
    ::testing::Values(BandCase{F::Station, "12.5", "_12.50"}, BandCase{F::Station, "0", "___0.00"},
                      BandCase{F::Station, "125.25", "125.25"}, BandCase{F::Station, "1000", "1000"},
                      BandCase{F::Span, "5.5", "_5.50"}, BandCase{F::Span, "5", "___5.00"},
                      BandCase{F::Span, "25", "__25.00"}, BandCase{F::InvertUp, "12.3", "_12.300"},
                      BandCase{F::InvertUp, "12", "__12.000"}, BandCase{F::InvertDown, "112.34", "112.340"},
                      BandCase{F::CoverUp, "1.25", "_1.25"}, BandCase{F::Gradient, "2.5", "_2.5"},
                      BandCase{F::Gradient, "12.3", "12.3"}, BandCase{F::Gradient, "3", "3.0"},
                      BandCase{F::GroundHeight, "-0.5", "_-0.50"}));

// An empty cell and the unreadable abc both format as zero, with the column's own number of
// decimals.
INSTANTIATE_TEST_SUITE_P(
    EmptyCells, BandValueTextTest,
    ::testing::Values(BandCase{F::Station, "", "___0.00"}, BandCase{F::Span, "", "___0.00"},
                      BandCase{F::GroundHeight, "", "___0.00"}, BandCase{F::CoverUp, "", "___0.00"},
                      BandCase{F::CoverDown, "", "___0.00"}, BandCase{F::InvertUp, "", "___0.000"},
                      BandCase{F::InvertDown, "", "___0.000"}, BandCase{F::Gradient, "", "0.0"},
                      BandCase{F::Station, "abc", "___0.00"}));

INSTANTIATE_TEST_SUITE_P(
    Widths, BandValueTextTest,
    ::testing::Values(
        // more decimals than the minimum are kept, never rounded
        BandCase{F::Station, "12.345", "_12.345"}, BandCase{F::InvertUp, "12.3456", "_12.3456"},
        BandCase{F::CoverDown, "1.234", "_1.234"},
        // the integer width: 3 places for stations and inverts, 2 for spans and covers
        BandCase{F::Station, "0.5", "__0.50"}, BandCase{F::Station, "1234.5", "1234.50"},
        BandCase{F::Span, "12.5", "12.50"}, BandCase{F::Span, "0.25", "_0.25"},
        BandCase{F::CoverUp, "123", "_123.00"}, BandCase{F::InvertDown, "1234", "1234"},
        BandCase{F::InvertDown, "-1.5", "_-1.500"}, BandCase{F::Gradient, "-2.5", "-2.5"},
        BandCase{F::Gradient, "-3", "-3.0"}, BandCase{F::Station, "-12", "_-12.00"},
        // the cell is read by the leading-number rule and held as a Single
        BandCase{F::Station, "  12.5m", "_12.50"}, BandCase{F::GroundHeight, "12.3456789", "_12.34568"}));

// Row 3 and columns 2 and 7 of row 1 are marked kept and must come through untouched.
TEST(FormatBandValues, FillsTheBandColumnsOfTheCurrentRowsOnly)
{
    route::Model m;
    // Only rows 1 and 2 are current, although row 3 also has cells filled.
    m.ProfileRowCount = 2;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 13; ++j)
            m.Rows[i].ProfileText[j] = "1.5";
    m.BandText[3][4] = "kept";
    m.BandText[1][7] = "kept";
    m.BandText[1][2] = "kept";

    profiledraw::FormatBandValues(m);

    for (int i = 1; i <= 2; ++i) {
        // Every cell holds 1.5, so each expected text is that value padded to its column's integer
        // width and decimals.
        EXPECT_EQ(m.BandText[i][4], "  1.50");
        EXPECT_EQ(m.BandText[i][5], " 1.50");
        EXPECT_EQ(m.BandText[i][6], "  1.50");
        EXPECT_EQ(m.BandText[i][9], "  1.500");
        EXPECT_EQ(m.BandText[i][10], "  1.500");
        EXPECT_EQ(m.BandText[i][11], " 1.50");
        EXPECT_EQ(m.BandText[i][12], " 1.50");
        // Column 13 keeps one decimal, as gradients do in the cases above.
        EXPECT_EQ(m.BandText[i][13], " 1.5");
    }
    EXPECT_EQ(m.BandText[3][4], "kept");
    EXPECT_EQ(m.BandText[1][7], "kept");
    EXPECT_EQ(m.BandText[1][2], "kept");
}

}  // namespace
