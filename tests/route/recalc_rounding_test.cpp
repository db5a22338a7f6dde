// The roundings of the profile computation: the decimals each field is read
// to, the offset of 0.51 in every rounding, the step at which a height is
// rounded, and the decimals the heights show. A fault in any of them moves
// inverts, covers and gradients by a millimetre or a tenth of a per mille,
// with nothing to warn the user.
//
// Expected values are worked out from the computation's formulas with every
// stored value held as a Single (float), by hand where the comment shows the
// arithmetic and with a float32 calculation of the same formulas otherwise.

#include "route/model.h"
#include "route/recalc.h"
#include "support/route_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using F = route::ProfileRow;

using routetest::typedRoute;

// ------------------------------------------------------ drops, three decimals

struct DropCase {
    const char* name;
    const char* drop;         // typed at B, inside the only section
    const char* invertUpB;
    const char* invertDownB;
    const char* invertC;      // C has no drop: up and down alike
    const char* gradient;     // of every row but the last
    float sectionGrade;
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class DropDecimals : public testing::TestWithParam<DropCase> {};

// A at 0 m (12.000) and D at 60 m (11.800) are the reference points; B at
// 20 m has the drop. The section's slope adds the drop back:
// S = (11.8 + d - 12) / 60; B's upstream invert is 12 + 20 S, its downstream
// one that less d; C lies 40 m along, below B's drop: 12 + 40 S - d.
// A drop read to two decimals (0.02, 0.03, 0.01) moves all of them.
TEST_P(DropDecimals, AreReadToThreeDecimalsAndMoveEveryInvertDownstream)
{
    const DropCase& c = GetParam();
    const route::Model m = typedRoute({{"A", "200", "", "0", "15", "12", "12"},
                                       {"B", "200", c.drop, "20", "15"},
                                       {"C", "200", "", "40", "15"},
                                       {"D", "200", "", "60", "15", "11.8", "11.8"}})
                               .computed();
    EXPECT_EQ(m.text(2, F::Drop), c.drop);
    EXPECT_EQ(m.text(2, F::InvertUp), c.invertUpB);
    EXPECT_EQ(m.text(2, F::InvertDown), c.invertDownB);
    EXPECT_EQ(m.text(3, F::InvertUp), c.invertC);
    EXPECT_EQ(m.text(3, F::InvertDown), c.invertC);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(m.text(i, F::Gradient), c.gradient) << "row " << i;
    EXPECT_EQ(m.SectionGrade[1], c.sectionGrade);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, DropDecimals,
    testing::Values(
        // S = -0.185 / 60 = -0.0030833: B 11.93833 -> 11.938, C 11.87667 - 0.015 -> 11.862.
        DropCase{"FifteenMillimetres", "0.015", "11.938", "11.923", "11.862", "3.1", 3.1f},
        // S = -0.175 / 60 = -0.0029167: B 11.94167 -> 11.942, C 11.88333 - 0.025 -> 11.858.
        DropCase{"TwentyFiveMillimetres", "0.025", "11.942", "11.917", "11.858", "2.9", 2.9f},
        // S = -0.195 / 60 = -0.00325, as a Single just under: 32.49999 + 0.51 -> 3.3.
        DropCase{"FiveMillimetres", "0.005", "11.935", "11.93", "11.865", "3.3", 3.3f}),
    [](const testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------- the gradient

// (11.85 - 12) / 40 with 11.85 held as a Single (11.8500004) gives a slope of
// -0.00374999, just under 3.75 per mille: Int(37.49999 + 0.51) / 10 = 3.8,
// where an offset of 0.5 would give 3.7.
TEST(RecalcRounding, AGradientJustUnderAHalfRoundsUpByTheOffset)
{
    const route::Model m = typedRoute({{"A", "200", "", "0", "15", "12", "12"},
                                       {"B", "200", "", "20", "15"},
                                       {"C", "200", "", "40", "15", "11.85", "11.85"}})
                               .computed();
    ASSERT_LT(std::fabs(static_cast<double>(m.SectionSlope[1]) * 10000), 37.5);
    EXPECT_EQ(m.text(1, F::Gradient), "3.8");
    EXPECT_EQ(m.text(2, F::Gradient), "3.8");
    EXPECT_EQ(m.SectionGrade[1], 3.8f);
    // B lies on the line: 12 - 20 x 0.00374999 = 11.925 (its cover 15 - 11.925 - 0.208).
    EXPECT_EQ(m.text(2, F::InvertUp), "11.925");
    EXPECT_EQ(m.text(2, F::CoverUp), "2.87");
}

// ------------------------------------------------------- the height decimals

struct HeightCase {
    const char* name;
    int decimals;           // HeightDecimals
    const char* typed;      // both reference heights of the last point, C
    const char* shown;      // fields 7..10 of C
    const char* invertB;    // B, on the line from A (12.2 at 0 m) to C at 40 m
};

void PrintTo(const HeightCase& c, std::ostream* os) { *os << c.name; }

class HeightDecimals : public testing::TestWithParam<HeightCase> {};

TEST_P(HeightDecimals, SetTheDecimalsOfTheReferenceHeightsAndInverts)
{
    const HeightCase& c = GetParam();
    const route::Model m = typedRoute({{"A", "200", "", "0", "15", "12.2", "12.2"},
                                       {"B", "200", "", "20", "15"},
                                       {"C", "200", "", "40", "15", c.typed, c.typed}})
                               .with([&](route::Model& r) { r.HeightDecimals = static_cast<route::Integer>(c.decimals); })
                               .computed();
    for (int k = F::RefHeightUp; k <= F::InvertDown; ++k)
        EXPECT_EQ(m.text(3, k), c.shown) << "field " << k;
    EXPECT_EQ(m.text(2, F::InvertUp), c.invertB);
    EXPECT_EQ(m.text(2, F::InvertDown), c.invertB);
}

INSTANTIATE_TEST_SUITE_P(
    Heights, HeightDecimals,
    testing::Values(
        // 8.995 as a Single is 8.99499989: Int(899.499989 + 0.51) = 900, so
        // it shows 9 (an offset of 0.5 would show 8.99). B: 12.2 - 20 x
        // 0.080125 = 10.5975 -> 10.598 -> 10.6.
        HeightCase{"OnTheOffsetWithTwoDecimals", 2, "8.995", "9", "10.6"},
        HeightCase{"OnTheOffsetWithThreeDecimals", 3, "8.995", "8.995", "10.598"},
        // 11.785 as a Single is 11.7849998: Int(1178.49998 + 0.51) = 1179.
        HeightCase{"HalfACentimetreWithTwoDecimals", 2, "11.785", "11.79", "11.99"},
        HeightCase{"UnderHalfACentimetreWithTwoDecimals", 2, "11.784", "11.78", "11.99"},
        // Read to three decimals: Int(11785.4 + 0.51) = 11785. B: 12.2 -
        // 20 x 0.0103625 = 11.99275 -> 11.993.
        HeightCase{"ReadToThreeDecimals", 3, "11.7854", "11.785", "11.993"}),
    [](const testing::TestParamInfo<HeightCase>& info) { return std::string(info.param.name); });

// ------------------------------------- an inner reference point's downstream

class InnerReferencePoint : public testing::TestWithParam<int> {};

// B at 20 m is an inner reference point at 9.8 with a drop of 0.025: its
// downstream height is 9.8 - 0.025 taken from the Singles (9.80000019 -
// 0.02500000037), stored as the Single 9.7750006, and not rounded then. Its
// text shows every digit of it, 9.775001, unless two height decimals round it
// (9.78). The downstream invert is rounded to three decimals: 9.775.
TEST_P(InnerReferencePoint, DownstreamHeightIsTheDropBelowItsUpstreamHeightUnrounded)
{
    const int decimals = GetParam();
    const route::Model m = typedRoute({{"A", "200", "", "0", "12", "10", "10"},
                                       {"B", "200", "0.025", "20", "12", "9.8", ""},
                                       {"C", "200", "", "40", "12", "9.6", "9.6"}})
                               .with([&](route::Model& r) { r.HeightDecimals = static_cast<route::Integer>(decimals); })
                               .computed();
    if (decimals == 3) {
        EXPECT_EQ(m.value(2, F::RefHeightDown), 9.7750006f);
        EXPECT_EQ(m.text(2, F::RefHeightDown), "9.775001");
        EXPECT_EQ(m.text(2, F::InvertDown), "9.775");
    } else {
        EXPECT_EQ(m.text(2, F::RefHeightDown), "9.78");
        EXPECT_EQ(m.text(2, F::InvertDown), "9.78");
    }
    EXPECT_EQ(m.text(2, F::RefHeightUp), "9.8");
    EXPECT_EQ(m.text(2, F::InvertUp), "9.8");
    // The section after B starts at the same unrounded height:
    // (9.6 - 9.7750006) / 20 = -0.00875 -> 8.8 per mille.
    EXPECT_EQ(m.RefPointDown[2], 9.7750006f);
    EXPECT_EQ(m.text(2, F::Gradient), "8.8");
}

INSTANTIATE_TEST_SUITE_P(HeightDecimals, InnerReferencePoint, testing::Values(3, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Decimals";
                         });

}  // namespace
