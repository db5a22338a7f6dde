/*
 * Checks what the settings dialogs write into a route model. Pipe settings go to named rows only,
 * and are refused whole when the decimals text overflows 16 bits. Band layout texts applied back
 * give the stored values, and an empty invert drops a buried-pipe row and closes the gap. Showing
 * section rows recomputes the gradient, which applying them keeps. Every test builds its own
 * Model.
 */
#include "route/settings.h"

#include <gtest/gtest.h>

#include "runtime/numtext.h"
#include "support/route_builder.h"

namespace {

using F = route::ProfileRow;

// Rows of 250 mm pipe with these names.
route::Model namedRows(std::initializer_list<const char*> names)
{
    // Each name adds one 250 mm row, numbered from 1 in the order given; an empty name gives a row
    // the pipe settings skip.
    routetest::RouteBuilder b;
    for (const char* name : names)
        b.rows({F::ManholeNo, F::PipeDia}, {{name, "250"}});
    return b.model();
}

// outer is compared with PipeOuterDia, which the test first sets to 0.318, so a diameter missing
// from the table shows as that kept value.
struct PipeCase {
    const char* dia;
    float outer;      // PipeOuterDia afterwards
    float height;     // PipeOuterHeight of a named row
    float wall;       // PipeWallThick
};

void PrintTo(const PipeCase& c, std::ostream* os) { *os << "diameter " << c.dia; }

class PipeSettings : public ::testing::TestWithParam<PipeCase> {};

TEST_P(PipeSettings, OuterSizesComeFromThePipeTable)
{
    route::Model m = namedRows({"No.1", "変化点", ""});
    m.PipeOuterDia = 0.318f;
    // The texts are diameter, drop, sand bed and height decimals: the drop "3" is stored as
    // "0.03", and the unnamed row 3 keeps its 250 and an outer code of 0 but still takes the sand
    // bed of 120.
    route::ApplyPipeSettings(m, {GetParam().dia, "3", "120", "2"});
    EXPECT_FLOAT_EQ(m.PipeOuterDia, GetParam().outer);
    for (int i : {1, 2}) {
        EXPECT_EQ(m.Rows[i].ProfileText[F::PipeDia], GetParam().dia);
        EXPECT_EQ(m.Rows[i].ProfileText[F::Drop], "0.03");
        EXPECT_EQ(m.Rows[i].PipeOuterCode, static_cast<route::Integer>(rt::Val(GetParam().dia)));
        EXPECT_FLOAT_EQ(m.Rows[i].PipeOuterHeight, GetParam().height);
        EXPECT_FLOAT_EQ(m.Rows[i].PipeWallThick, GetParam().wall);
    }
    EXPECT_EQ(m.Rows[3].ProfileText[F::PipeDia], "250");
    EXPECT_EQ(m.Rows[3].PipeOuterCode, 0);
    EXPECT_EQ(m.HeightDecimals, 2);
    EXPECT_FLOAT_EQ(m.Rows[3].RowSandBedThick, 120);
}

// The wall is (outer − diameter) / 2 to three decimals and the height is diameter plus wall, so
// for 400 with the kept 0.318 the wall is −0.041 and the height 0.359.
INSTANTIATE_TEST_SUITE_P(Diameters, PipeSettings,
                         ::testing::Values(PipeCase{"200", 0.216f, 0.208f, 0.008f},
                                           PipeCase{"150", 0.165f, 0.158f, 0.008f},
                                           PipeCase{"350", 0.37f, 0.36f, 0.01f},
                                           // Not in the table: the outer diameter stays.
                                           PipeCase{"400", 0.318f, 0.359f, -0.041f}));

TEST(PipeSettings, DecimalsOutOfSixteenBitsChangeNothing)
{
    route::Model m = namedRows({"No.1"});
    // 40000 exceeds 32767 while 32767.4 passes, so a fraction that rounds down to 32767 still
    // fits.
    EXPECT_FALSE(route::FitsInteger("40000"));
    EXPECT_TRUE(route::FitsInteger("32767.4"));
    // The throw comes before anything is applied: row 1 keeps 250 and HeightDecimals keeps 3.
    EXPECT_THROW(route::ApplyPipeSettings(m, {"200", "2", "100", "40000"}), rt::OverflowError);
    EXPECT_EQ(m.Rows[1].ProfileText[F::PipeDia], "250");
    EXPECT_EQ(m.HeightDecimals, 3);
}

TEST(BandLayout, RoundTripsThroughItsShownTexts)
{
    route::Model m;
    route::ApplyStartValues(m);
    const route::BandLayoutTexts shown = route::BandLayoutShown(m);
    // The expected values back, 6, 72 and 14, are ten times the shown .6, 7.2 and 1.4.
    EXPECT_EQ(shown, (route::BandLayoutTexts{" .6", " 2.9", " 2.9", " 7.2", " 1", " 2", " 1.4"}));
    route::Model back = m;
    std::array<std::optional<std::string>, route::BandLayoutBoxes> boxes;
    for (std::size_t k = 0; k < boxes.size(); ++k)
        boxes[k] = shown[k];
    route::ApplyBandLayout(back, boxes);
    EXPECT_FLOAT_EQ(back.BandSectionPos, 6);
    EXPECT_FLOAT_EQ(back.BandTitlePos, 72);
    EXPECT_FLOAT_EQ(back.BandCircleDia, 14);
    EXPECT_FLOAT_EQ(back.BandRowGap, 2);
}

TEST(SideTables, EmptyInvertDropsTheUtilityAndTheRestMoveUp)
{
    route::Model m;
    // rows[0] has an empty invert and rows[2] stays empty, so rows[1] and rows[3] become utilities
    // 1 and 2.
    route::BuriedPipeCells rows{};
    rows[0] = {"1", "", "100", "a"};
    rows[1] = {"2", "10.5", "200", "b"};
    rows[3] = {"4", "10.7", "abc", "d"};
    route::ApplyBuriedPipes(m, rows);
    ASSERT_EQ(m.BuriedPipeCount, 2);
    EXPECT_EQ(m.BuriedPipeName[1], "b");
    EXPECT_FLOAT_EQ(m.BuriedPipe[2][1], 4);
    EXPECT_FLOAT_EQ(m.BuriedPipe[2][3], 0);
    // Shown rows count from 0: row 1 is utility 2 with invert 10.7, and row 2 is empty.
    const route::BuriedPipeCells shown = route::BuriedPipesShown(m);
    EXPECT_EQ(shown[1][1], "10.7");
    EXPECT_EQ(shown[2][1], "");
}

TEST(Sections, ShowingRecomputesTheGradientAndApplyLeavesIt)
{
    route::Model m;
    m.SectionPointCount = 3;
    m.SectionSlope[1] = -0.00525f;
    m.SectionSlope[2] = 0.0123f;
    m.RefStation[1] = 0;
    m.RefStation[2] = 40;
    m.RefStation[3] = 95.5f;
    // Showing writes SectionGrade as the slope's magnitude times 1000 to one decimal: −0.00525
    // gives 5.3, 0.0123 gives 12.3.
    auto rows = route::SectionRowsShown(m);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FLOAT_EQ(m.SectionGrade[1], 5.3f);
    EXPECT_EQ(rows[1][0], "40");
    EXPECT_EQ(rows[1][1], "95.5");
    EXPECT_EQ(rows[1][2], "12.3");
    rows[1][2] = "99";
    rows[1][3] = "300";
    rows[1][4] = "A";
    // The typed "99" is not applied: section 2 takes diameter 300 and route "A" but keeps the 12.3
    // computed when shown.
    route::ApplySections(m, rows);
    EXPECT_FLOAT_EQ(m.SectionGrade[2], 12.3f);
    EXPECT_FLOAT_EQ(m.SectionPipeDia[2], 300);
    EXPECT_EQ(m.SectionRoute[2], "A");

    route::Model none;
    EXPECT_EQ(route::SectionRowsShown(none).size(), 4u);
}

}  // namespace
