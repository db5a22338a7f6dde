/*
 * Tests RecalcProfile on short typed routes. Rows with reference heights and a station are
 * reference points, and each pair bounds a section whose slope lays the inverts of the rows
 * between them. Rows outside the first and last point are carried on from the end sections. Covers
 * and excavation depths come from each row's pipe size entry. The routes are built uncomputed, so
 * a test can change the model before its call, and several tests check what the call leaves
 * untouched.
 */
#include "route/recalc.h"
#include "route/model.h"
#include "support/route_builder.h"

#include <gtest/gtest.h>


namespace {

using F = route::ProfileRow;

using routetest::typedRoute;

// Two reference points at 10 m and 50 m with a row between them.
route::Model sectionExample()
{
    // model() returns the route without a recalc. As the expected values show, its columns are
    // name, diameter, drop, station, ground, and the upstream and downstream reference heights.
    return typedRoute({
        {"No.1", "200", "", "10", "14", "12", "12"},
        {"No.2", "200", "0.02", "30", "14", "", ""},
        {"No.3", "200", "", "50", "14", "11.78", "11.70"},
    }).model();
}

TEST(RecalcProfile, RowInsideASectionFollowsItsLineLessEarlierDrops)
{
    route::Model m = sectionExample();
    route::RecalcProfile(m);
    // The slope adds the drop back: (11.78 + 0.02 - 12) / 40 = -0.005. No.2 arrives at 12 - 20 x
    // 0.005 = 11.9 and leaves 0.02 lower, and the slope shows as 5 per mille.
    EXPECT_NEAR(m.SectionSlope[1], -0.005f, 1e-7);
    EXPECT_FLOAT_EQ(m.Rows[2].ProfileValue[F::InvertUp], 11.9f);
    EXPECT_FLOAT_EQ(m.Rows[2].ProfileValue[F::InvertDown], 11.88f);
    EXPECT_EQ(m.Rows[2].ProfileText[F::InvertUp], "11.9");
    EXPECT_EQ(m.Rows[2].ProfileText[F::InvertDown], "11.88");
    EXPECT_EQ(m.Rows[2].ProfileText[F::Gradient], "5");
    EXPECT_EQ(m.SectionGrade[1], 5.0f);
    EXPECT_EQ(m.RefPointCount, 2);
    EXPECT_EQ(m.StationRowCount, 3);
}

TEST(RecalcProfile, FirstAndLastReferencePoints)
{
    route::Model m = sectionExample();
    route::RecalcProfile(m);
    // First row: invert as typed, no cover upstream, its drop cleared.
    EXPECT_FLOAT_EQ(m.Rows[1].ProfileValue[F::InvertUp], 12.0f);
    EXPECT_EQ(m.Rows[1].ProfileValue[F::CoverUp], 0);
    EXPECT_EQ(m.Rows[1].ProfileText[F::CoverUp], "");
    EXPECT_EQ(m.Rows[1].ProfileText[F::Drop], "");
    // Cover downstream: ground - invert - outer height of the 200 pipe.
    // Outer 0.216, wall (0.216 - 0.2) / 2 = 0.008, outer height 0.208.
    EXPECT_FLOAT_EQ(m.Rows[1].PipeOuterHeight, 0.208f);
    // 14 - 12 - 0.208 = 1.792, shown to two decimals.
    EXPECT_FLOAT_EQ(m.Rows[1].ProfileValue[F::CoverDown], 1.79f);
    // Last row: no cover downstream and no gradient.
    EXPECT_EQ(m.Rows[3].ProfileText[F::CoverDown], "");
    EXPECT_EQ(m.Rows[3].ProfileText[F::Gradient], "");
    EXPECT_EQ(m.Rows[3].ProfileValue[F::Gradient], 0);
    // Stations, spans and ground of row 1 are always written.
    EXPECT_EQ(m.Rows[1].ProfileText[F::Span], "0");
    EXPECT_EQ(m.Rows[2].ProfileText[F::Span], "20");
}

TEST(RecalcProfile, ExcavationDepthAddsWallAndFoundation)
{
    route::Model m = sectionExample();
    route::RecalcProfile(m);
    // 14 - 11.88 + 0.008 + 0.1 = 2.228 -> 2.23
    EXPECT_EQ(m.Rows[2].DigDepthText[2], "  2.23");
    // Row 1 upstream: nothing upstream of it, 14 - 12 = 2.
    EXPECT_EQ(m.Rows[1].DigDepthText[1], "  2.00");
}

TEST(RecalcProfile, ExtrapolatesBeforeTheFirstAndAfterTheLastReferencePoint)
{
    route::Model m = typedRoute({
        {"A", "200", "0.01", "0", "15", "", ""},
        {"B", "200", "", "10", "15", "12", "12"},
        {"C", "200", "", "50", "15", "11.8", "11.8"},
        {"D", "200", "0.03", "60", "15", "", ""},
        {"E", "200", "", "70", "15", "", ""},
    }).model();
    route::RecalcProfile(m);
    // Slope (11.8 - 12) / 40 = -0.005.
    // A: 0.005 * 10 + 12 + 0 = 12.05 down, + drop 0.01 up.
    EXPECT_FLOAT_EQ(m.Rows[1].ProfileValue[F::InvertDown], 12.05f);
    EXPECT_FLOAT_EQ(m.Rows[1].ProfileValue[F::InvertUp], 12.05f);  // drop of row 1 is cleared first
    // D: 10 * -0.005 + 11.8 - 0 = 11.75, down 11.72.
    EXPECT_FLOAT_EQ(m.Rows[4].ProfileValue[F::InvertUp], 11.75f);
    // 11.75 less D's own drop of 0.03.
    EXPECT_FLOAT_EQ(m.Rows[4].ProfileValue[F::InvertDown], 11.72f);
    // E: 20 * -0.005 + 11.8 - 0.03 = 11.67.
    EXPECT_FLOAT_EQ(m.Rows[5].ProfileValue[F::InvertUp], 11.67f);
}

TEST(RecalcProfile, UnknownDiameterStopsAtThatRowWithoutRewritingTexts)
{
    route::Model m = sectionExample();
    // 175 is not in the size table, so the computation stops at row 2.
    m.Rows[2].ProfileText[F::PipeDia] = "175";
    m.Rows[3].ProfileText[F::InvertUp] = "typed";
    route::RecalcProfile(m);
    EXPECT_EQ(m.PipeSizeError, 1);
    // Row 1 lies before the unknown size and is still computed, while row 3's text stays as it
    // was.
    EXPECT_FLOAT_EQ(m.Rows[1].ProfileValue[F::InvertDown], 12.0f);
    EXPECT_EQ(m.Rows[3].ProfileText[F::InvertUp], "typed");
    EXPECT_EQ(m.Rows[2].ProfileText[F::InvertUp], "");
}

TEST(RecalcProfile, FewerThanTwoReferenceHeightsKeepsTypedInverts)
{
    route::Model m = typedRoute({
        {"A", "200", "", "0", "15", "12", "12"},
        {"B", "200", "", "10", "15", "", ""},
    }).model();
    m.Rows[2].ProfileText[F::InvertUp] = "11.5";
    m.Rows[2].ProfileText[F::Gradient] = "3";
    route::RecalcProfile(m);
    EXPECT_EQ(m.Rows[2].ProfileText[F::InvertUp], "11.5");
    EXPECT_EQ(m.Rows[2].ProfileText[F::Span], "10");
    EXPECT_EQ(m.Rows[2].ProfileText[F::Gradient], "");  // last row has no gradient
    // With one reference height the count is set to 0, whereas the next test, with two but only
    // one station, leaves the count as it was.
    EXPECT_EQ(m.RefPointCount, 0);
}

TEST(RecalcProfile, OneReferencePointWithAStationComputesNoInverts)
{
    // Two rows carry reference heights, but only one has a station text: the
    // slope cannot be laid, so the old values stay as with one reference height.
    route::Model m = typedRoute({
        {"A", "200", "", "0", "15", "12", "12"},
        {"B", "200", "", "10", "15", "", ""},
        {"C", "200", "", "", "15", "11", "11"},
    }).model();
    // A preset count, to show the call does not rewrite it.
    m.RefPointCount = 7;
    m.Rows[2].ProfileText[F::InvertUp] = "11.5";
    route::RecalcProfile(m);
    EXPECT_EQ(m.RefPointCount, 7);
    EXPECT_EQ(m.Rows[2].ProfileText[F::InvertUp], "11.5");
}

TEST(RecalcProfile, NoReferencePointWithAStationDoesNotIndexOutsideTheTables)
{
    route::Model m = typedRoute({
        {"A", "200", "", "", "15", "12", "12"},
        {"B", "200", "", "", "15", "11", "11"},
    }).model();
    // With no station on either row there is no section, and the call must not index outside its
    // tables.
    route::RecalcProfile(m);
    EXPECT_EQ(m.RefPointCount, 0);
    EXPECT_EQ(m.PipeSizeError, 0);
}

TEST(RecalcProfile, TwoDecimalHeights)
{
    route::Model m = sectionExample();
    m.HeightDecimals = 2;
    m.Rows[2].ProfileText[F::Drop] = "0.025";
    route::RecalcProfile(m);
    // The loop relies on the fields RefHeightUp through InvertDown being adjacent. It checks that
    // none shows more than two digits after the point, even with a drop of 0.025.
    for (int i = 1; i <= 3; ++i)
        for (int k = F::RefHeightUp; k <= F::InvertDown; ++k) {
            const std::string& t = m.Rows[i].ProfileText[k];
            auto point = t.find('.');
            EXPECT_TRUE(point == std::string::npos || t.size() - point - 1 <= 2) << i << "," << k << " " << t;
        }
}

TEST(RecalcProfile, DropPrioritySettlesOnTheNextCall)
{
    route::Model m = typedRoute({
        {"A", "200", "", "0", "15", "12", "12"},
        {"B", "200", "0.05", "20", "15", "11.9", "11.82"},
        {"C", "200", "", "40", "15", "11.7", "11.7"},
    }).model();
    m.DropPriority = 1;
    route::RecalcProfile(m);
    // With DropPriority 1 the drop text is rewritten from the typed heights, 11.9 - 11.82 = 0.08.
    // The same call still lays the downstream height with the old drop, 11.9 - 0.05 = 11.85; only
    // a second call uses 0.08.
    EXPECT_EQ(m.Rows[2].ProfileText[F::Drop], "0.08");
    // The inner point's downstream height used the typed drop this time.
    EXPECT_FLOAT_EQ(m.RefPointDown[2], 11.85f);
    route::RecalcProfile(m);
    EXPECT_FLOAT_EQ(m.RefPointDown[2], 11.82f);
}

TEST(RecalcProfile, DropDecidesTheInnerDownstreamHeight)
{
    route::Model m = typedRoute({
        {"A", "200", "", "0", "15", "12", "12"},
        {"B", "200", "0.05", "20", "15", "11.9", "11.0"},
        {"C", "200", "", "40", "15", "11.7", "11.7"},
    }).model();
    // At the default priority the drop overrides the typed downstream 11.0: 11.9 - 0.05 = 11.85.
    route::RecalcProfile(m);
    EXPECT_FLOAT_EQ(m.Rows[2].ProfileValue[F::RefHeightDown], 11.85f);
    EXPECT_EQ(m.Rows[2].ProfileText[F::InvertDown], "11.85");
}

TEST(RecalcProfile, EqualStationsKeepTheOldSlope)
{
    route::Model m = typedRoute({
        {"A", "200", "", "10", "15", "12", "12"},
        {"B", "200", "", "10", "15", "11.9", "11.9"},
        {"C", "200", "", "30", "15", "11.8", "11.8"},
    }).model();
    // A and B share station 10, so section 1 has no length; the slope set here must stay instead
    // of being computed from a zero span.
    m.SectionSlope[1] = -0.25f;
    route::RecalcProfile(m);
    EXPECT_FLOAT_EQ(m.SectionSlope[1], -0.25f);
}

TEST(RecalcProfile, StationlessRowIsNotAReferencePoint)
{
    route::Model m = sectionExample();
    m.Rows[4].ProfileText[F::ManholeNo] = "X";
    m.Rows[4].ProfileText[F::PipeDia] = "200";
    m.Rows[4].ProfileText[F::RefHeightUp] = "11";
    // Row 4 counts as a profile row but has no station, so it is neither a reference point nor a
    // station row.
    m.ProfileRowCount = 4;
    route::RecalcProfile(m);
    EXPECT_EQ(m.RefPointCount, 2);
    EXPECT_EQ(m.StationRowCount, 3);
    // Row 4 lies past the station rows: no inverts, but excavation depths.
    EXPECT_FALSE(m.Rows[4].DigDepthText[1].empty());
}

TEST(RecalcProfile, Diameter350HasACentimetreWall)
{
    route::Model m = sectionExample();
    for (int i = 1; i <= 3; ++i)
        m.Rows[i].ProfileText[F::PipeDia] = "350";
    route::RecalcProfile(m);
    EXPECT_EQ(m.Rows[1].PipeOuterCode, 370);
    // The table gives 370 for 350, so the wall is (0.37 - 0.35) / 2 = 0.01, and the outer height
    // is the diameter plus one wall, 0.36.
    EXPECT_FLOAT_EQ(m.Rows[1].PipeWallThick, 0.01f);
    EXPECT_FLOAT_EQ(m.Rows[1].PipeOuterHeight, 0.36f);
}

}  // namespace
