/*
 * Checks ComputeBandLayout and ComputeBandColumns against values worked out in the test. The band
 * tops fall by each band's height in cm × 10 × SH plus the unscaled row gap, starting BandPos × SH
 * below the datum line. One test runs the single and double precision rules side by side on a band
 * whose height they round differently. The column test traces the title column and the value area
 * from the start values at SH 500.
 */
#include "profiledraw/band_layout.h"

#include <gtest/gtest.h>

#include "route/model.h"

namespace {

// One layout to check: six band heights in cm, the table position, the horizontal scale and the
// row gap.
struct LayoutCase {
    const char* name;
    std::array<float, 6> heights;
    float pos;
    float sh;
    float gap;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class BandLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BandLayoutTest, TopsFallByTheBandHeightTimesShPlusTheUnscaledGap)
{
    const LayoutCase& c = GetParam();
    route::Model m;
    route::ApplyStartValues(m);
    for (std::size_t k = 0; k < 6; ++k)
        m.BandRowHeight[k] = c.heights[k];
    m.BandPos = c.pos;
    m.BandRowGap = c.gap;
    const profiledraw::BandLayout b = profiledraw::ComputeBandLayout(m, c.sh);

    // The expected top is summed in double and compared within 1e-3, since the layout stores its
    // tops as floats.
    double top = -static_cast<double>(c.pos) * c.sh;
    // The first top is a single product, so it must match exactly once rounded to float.
    EXPECT_EQ(b.BandRowTop[0], static_cast<float>(top)) << "the table's top lies BandPos below the datum line";
    for (std::size_t k = 1; k <= 6; ++k) {
        top -= c.heights[k - 1] * 10.0 * c.sh + c.gap;
        EXPECT_NEAR(b.BandRowTop[k], top, 1e-3) << "top of band " << k;
        EXPECT_FLOAT_EQ(b.BandRowDrawHeight[k - 1], c.heights[k - 1] * 10 * c.sh);
        // middle(k) is the mean of band k's top and the next band's top.
        EXPECT_NEAR(b.middle(static_cast<int>(k - 1)), (b.BandRowTop[k - 1] + static_cast<double>(b.BandRowTop[k])) / 2,
                    1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BandLayoutTest,
    ::testing::Values(LayoutCase{"defaults", {2, 1.7f, 2.2f, 1.7f, 1.8f, 1.8f}, 29, 500, 2},
                      LayoutCase{"tallCover", {2, 3.5f, 2.2f, 1.7f, 1.8f, 1.8f}, 29, 500, 2},
                      LayoutCase{"scale300WideGap", {2, 1.7f, 2.2f, 1.7f, 1.8f, 1.8f}, 40, 300, 5},
                      LayoutCase{"noGap", {1, 1, 1, 1, 1, 1}, 0, 1000, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BandLayout, WithTheDefaultsEachTopLiesOneBandHeightPlusTwoUnitsBelowTheOneAbove)
{
    route::Model m;
    route::ApplyStartValues(m);
    const profiledraw::BandLayout b = profiledraw::ComputeBandLayout(m, 500);
    // 29 × 500 = 14500 below the datum line. Band 0 is 2 cm high, that is 2 × 10 × 500 = 10000,
    // and band 1 is 1.7 cm high, that is 8500, with 2 added for each unscaled gap.
    EXPECT_EQ(b.BandRowTop[0], -14500);
    EXPECT_EQ(b.BandRowTop[1], -14500 - 10000 - 2);
    EXPECT_EQ(b.BandRowTop[2], -14500 - 10000 - 2 - 8500 - 2);
}

// Each output works the geometry out by its own rule: the JWW file each step
// in single precision, the AutoCAD drawing each value in double precision,
// stored as a Single. A band 2.35 cm high at SH 300 is 7050 units high in
// one and 7049.9995 in the other.
TEST(BandLayout, EachOutputKeepsItsOwnPrecision)
{
    route::Model m;
    route::ApplyStartValues(m);
    m.BandRowHeight[0] = 2.35f;
    const float sh = 300;
    using profiledraw::BandPrecision;
    const profiledraw::BandLayout dbl = profiledraw::ComputeBandLayout(m, sh, BandPrecision::Double);
    const profiledraw::BandLayout sng = profiledraw::ComputeBandLayout(m, sh, BandPrecision::Single);

    float y = -m.BandPos * sh;
    double yd = -static_cast<double>(m.BandPos) * sh;
    bool differ = false;
    for (std::size_t k = 1; k <= 6; ++k) {
        // The single rule computes each height and each new top in float, one step at a time.
        const float h = m.BandRowHeight[k - 1] * 10 * sh;  // single precision, step by step
        y = y - h - m.BandRowGap;
        // The double rule forms the product in double and rounds it to float, and each new top is
        // computed in double from the float value of the one before, then stored as float again.
        const float hd = static_cast<float>(static_cast<double>(m.BandRowHeight[k - 1]) * 10 * sh);
        yd = static_cast<float>(static_cast<double>(static_cast<float>(yd)) - hd - m.BandRowGap);
        EXPECT_EQ(sng.BandRowDrawHeight[k - 1], h) << "band " << k - 1;
        EXPECT_EQ(dbl.BandRowDrawHeight[k - 1], hd) << "band " << k - 1;
        EXPECT_EQ(sng.BandRowTop[k], y) << "band " << k;
        EXPECT_EQ(dbl.BandRowTop[k], static_cast<float>(yd)) << "band " << k;
        differ = differ || sng.BandRowDrawHeight[k - 1] != dbl.BandRowDrawHeight[k - 1];
    }
    // At least one band must come out different, or the two rules would not be told apart by this
    // test.
    EXPECT_TRUE(differ);
    // The frame lines stand half a scaled gap inside the band, in both.
    EXPECT_EQ(sng.halfGap, dbl.halfGap);
    // upper(k) lies half a scaled gap below band k's top, and lower(k) lies half a scaled gap
    // above the next band's top.
    EXPECT_EQ(dbl.upper(2), dbl.BandRowTop[2] - static_cast<double>(m.BandRowGap) * 0.5 * sh);
    EXPECT_EQ(dbl.lower(2), dbl.BandRowTop[3] + static_cast<double>(m.BandRowGap) * 0.5 * sh);
}

TEST(BandColumns, TheValueAreaAndTheTitleColumnFollowTheLayoutValues)
{
    route::Model m;
    route::ApplyStartValues(m);
    // At SH 500, with a first x of 0 and a last x of 60000: the title column's left edge is
    // −BandTitlePos × 500 = −36000 and its right edge is (BandTitleWidth − BandTitlePos) × 500 =
    // −31000. The value area starts one gap further right, (10 − 72 + 2) × 500 = −30000, and ends
    // 5 × 500 past the last station, at 62500.
    const profiledraw::BandColumns c = profiledraw::ComputeBandColumns(m, 500, 0, 60000);
    EXPECT_EQ(c.titleLeft, -36000);
    EXPECT_EQ(c.titleRight, -31000);
    EXPECT_EQ(c.valueLeft, -30000);
    EXPECT_EQ(c.valueRight, 62500);
}

}  // namespace
