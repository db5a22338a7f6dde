// Drawing coordinates, the default datum level and the title point.

#include <gtest/gtest.h>

#include "profiledraw/coords.h"
#include "route_fixture.h"

using namespace profiledraw;
using route::ProfileRow;

// Screen DL 10. x is (station − first station) × 1000, so 125.50 − 100.00 gives 25500. y is
// (height − DL) × 5000, so 12.345 gives 2.345 × 5000 = 11725, and an invert of 0 gives −10 × 5000
// = −50000.
TEST(ProfileCoords, XCountsFromTheFirstStationAndYIsExaggerated)
{
    route::Model m = fixture::Route(2);
    fixture::SetText(m, 1, ProfileRow::Station, "100.00");
    fixture::SetText(m, 2, ProfileRow::Station, "125.50");
    fixture::SetText(m, 2, ProfileRow::GroundHeight, "12.345");
    fixture::SetText(m, 2, ProfileRow::InvertUp, "");
    fixture::SetText(m, 2, ProfileRow::InvertDown, "abc");
    ProfilePoints p = ComputeProfileCoords(m, fixture::Screen("10"));
    EXPECT_EQ(p.x(1), 0.0f);
    EXPECT_EQ(p.x(2), 25500.0f);
    EXPECT_EQ(p.ground(2), 11725.0f);
    EXPECT_EQ(p.invertUp(2), -50000.0f) << "an empty cell counts as 0";
    EXPECT_EQ(p.invertDown(2), -50000.0f);
    EXPECT_EQ(p.table[0][1], 0.0f);
    EXPECT_EQ(p.table[3][1], 0.0f);
}

// Ground 12. 10m reads as DL 10, giving (12 − 10) × 5000 = 10000. DL has no number, so DL is 0 and
// the result is 60000.
TEST(ProfileCoords, TheDatumLevelIsReadFromTheBoxText)
{
    route::Model m = fixture::Route(1);
    fixture::SetText(m, 1, ProfileRow::GroundHeight, "12");
    EXPECT_EQ(ComputeProfileCoords(m, fixture::Screen("10m")).ground(1), 10000.0f) << "leading-number rule";
    EXPECT_EQ(ComputeProfileCoords(m, fixture::Screen("DL")).ground(1), 60000.0f) << "no number counts as 0";
}

// One down-invert per row, and the datum text expected for them.
struct DatumCase {
    std::vector<const char*> invertsDown;
    const char* dl;
};

void PrintTo(const DatumCase& c, std::ostream* os) { *os << c.invertsDown[0] << " -> " << c.dl; }

class DatumDefaults : public ::testing::TestWithParam<DatumCase> {};

// Take the lowest down-invert of every row but the last and subtract 2. For 12.5, 13, 20: 12.5 − 2
// = 10.5, which goes down to 10. For 0, 5: 0 − 2 = −2, which goes down to −10.
TEST_P(DatumDefaults, AMultipleOfTenAtOrBelowTheLowestInvertLessTwo)
{
    const auto& c = GetParam();
    route::Model m = fixture::Route(static_cast<int>(c.invertsDown.size()));
    for (std::size_t i = 0; i < c.invertsDown.size(); ++i)
        fixture::SetText(m, static_cast<int>(i) + 1, ProfileRow::InvertDown, c.invertsDown[i]);
    DatumDefault d = DefaultDatumLevel(m);
    EXPECT_EQ(d.dlText, c.dl);
    // The numeric level must equal the text read as a number.
    EXPECT_EQ(d.DatumLevel, static_cast<float>(std::atof(c.dl)));
}

INSTANTIATE_TEST_SUITE_P(
    Inverts, DatumDefaults,
    ::testing::Values(DatumCase{{"12.5", "13", "20"}, "10"}, DatumCase{{"8.0", "9"}, "0"},
                      DatumCase{{"11.9", "15"}, "0"}, DatumCase{{"0", "5"}, "-10"},
                      DatumCase{{"13", "12.8", "1.0"}, "10"},  // the last row's invert is not looked at
                      DatumCase{{"25.3"}, "20"}));             // one row: only row 1 counts

// With no rows the default is −10.
TEST(DatumDefaults, AnEmptyProfileGivesMinusTen)
{
    route::Model m = fixture::Route(0);
    EXPECT_EQ(DefaultDatumLevel(m).dlText, "-10");
}

// Unlike the invert rule, the last row counts here: row 3's 23.4 is the maximum.
TEST(DatumDefaults, MaxGroundHeightCoversEveryRow)
{
    route::Model m = fixture::Route(3);
    fixture::SetText(m, 3, ProfileRow::GroundHeight, "23.4");
    EXPECT_EQ(DefaultDatumLevel(m).MaxGroundHeight, 23.4f);
}

TEST(TitlePlacement, CentredOverTheRouteAndAboveTheHighestGround)
{
    route::Model m = fixture::Route(3);  // x 0, 20000, 40000
    ProfilePoints p = ComputeProfileCoords(m, fixture::Screen("10"));
    TitlePlacement t = PlaceProfileTitle(m, p, DefaultTitleText);
    // The base is the highest ground y, which here is row 3's.
    EXPECT_EQ(t.TitleBaseY, p.ground(3));
    // 20000 - 15 * 0.5 * 500 * 5 = 1250; 500 * 125 + highest ground y
    EXPECT_EQ(t.TitlePoint, "1250," + rt::GeneralText(62500.0f + p.ground(3)));
}

// DL 100 puts the ground below the datum line, so the base stays at 0 and y is just 62500. Two
// rows centre at x 10000, and 10000 − 18750 = −8750.
TEST(TitlePlacement, GroundBelowTheDatumLineLeavesTheTitleAt125mm)
{
    route::Model m = fixture::Route(2);
    ProfilePoints p = ComputeProfileCoords(m, fixture::Screen("100"));
    TitlePlacement t = PlaceProfileTitle(m, p, DefaultTitleText);
    EXPECT_EQ(t.TitleBaseY, 0.0f);
    EXPECT_EQ(t.TitlePoint, "-8750,62500");
}
