#include "profiledraw/band_layout.h"

#include <gtest/gtest.h>

#include "route/model.h"

namespace {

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

    double top = -static_cast<double>(c.pos) * c.sh;
    EXPECT_EQ(b.BandRowTop[0], static_cast<float>(top)) << "the table's top lies BandPos below the datum line";
    for (std::size_t k = 1; k <= 6; ++k) {
        top -= c.heights[k - 1] * 10.0 * c.sh + c.gap;
        EXPECT_NEAR(b.BandRowTop[k], top, 1e-3) << "top of band " << k;
        EXPECT_FLOAT_EQ(b.BandRowDrawHeight[k - 1], c.heights[k - 1] * 10 * c.sh);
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
    EXPECT_EQ(b.BandRowTop[0], -14500);
    EXPECT_EQ(b.BandRowTop[1], -14500 - 10000 - 2);
    EXPECT_EQ(b.BandRowTop[2], -14500 - 10000 - 2 - 8500 - 2);
}

}  // namespace
