#include "plan/locate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "plan/alignment.h"
#include "plan/plan_fixture.h"
#include "runtime/numtext.h"

namespace {

using plan::PlanPoint;
using plan::TurnSide;

// An alignment computed without a plan table (for the profile: no rows).
route::Model computed(route::Model m)
{
    const plan::Outcome r = plan::ComputeAlignmentForProfile(m);
    EXPECT_TRUE(r.done) << r.message;
    return m;
}

// Places one row as the callers do, with `rows` the row count of the table.
void locateRow(route::Model& m, int k, float station, int rows)
{
    m.LocateRowCount = static_cast<route::Integer>(rows);
    m.LocateRow = static_cast<route::Integer>(k);
    m.PlanStationMm[k] = station;
    plan::LocateStation(m);
}

struct StationCase {
    const char* name;
    float station;   // mm
    float x, y;      // mm, as the single-precision result gives it
    bool lastStraight;
};

void PrintTo(const StationCase& c, std::ostream* os) { *os << c.name; }

class TwoIpRouteStation : public testing::TestWithParam<StationCase> {};

TEST_P(TwoIpRouteStation, LiesWhereTheAlignmentPutsIt)
{
    const StationCase& c = GetParam();
    const route::Model m = computed(plantest::TwoIpRoute());
    bool last = false;
    const PlanPoint p = plan::PlaceStation(m, c.station, &last);
    EXPECT_EQ(rt::GeneralText(p.x), rt::GeneralText(c.x));
    EXPECT_EQ(rt::GeneralText(p.y), rt::GeneralText(c.y));
    EXPECT_EQ(last, c.lastStraight);
}

INSTANTIATE_TEST_SUITE_P(
    Stations, TwoIpRouteStation,
    testing::Values(StationCase{"Start", 0, 0, 0, false},
                    StationCase{"FirstStraight", 50000, 50000, 0, false},
                    StationCase{"CurveStart", 80000, 80000, 0, false},
                    // Half the curve: case 7 (leg along +X), turning left.
                    StationCase{"CurveMiddle", 95707.96f, 94142.13f, 5857.863f, false},
                    // The upper bound of a segment is not in it: segment 2's straight.
                    StationCase{"CurveEnd", 111420, 100000, 20000, false},
                    StationCase{"SecondStraight", 150000, 100000, 58580, false},
                    StationCase{"JustBeforeIp2", 191400, 100000, 99980, false},
                    StationCase{"LastStraight", 250000, 41420, 100000, true},
                    StationCase{"End", 291420, 0, 100000, true},
                    StationCase{"BeyondTheEnd", 300000, -8580, 100000, true},
                    // Before the start: on the line of the last leg, before the end of the last curve.
                    StationCase{"BeforeTheStart", -10000, 301420, 100000, true}),
    [](const testing::TestParamInfo<StationCase>& info) { return std::string(info.param.name); });

TEST(LocateStation, TheLastRowOnTheLastStraightAlsoPlacesTheRouteEndInTheNextRow)
{
    route::Model m = computed(plantest::OneCurveRoute());
    m.LocatedX[5] = m.LocatedY[5] = 7;
    locateRow(m, 4, 191420, 4);
    EXPECT_EQ(m.LocatedX[4], 100000);
    EXPECT_EQ(m.LocatedY[4], 100000);
    EXPECT_EQ(m.LocatedX[5], 100000);
    EXPECT_EQ(m.LocatedY[5], 100000);

    // A row beyond the end: the next row is the end, not the row's own point.
    locateRow(m, 4, 200000, 4);
    EXPECT_EQ(m.LocatedY[4], 108580);
    EXPECT_EQ(m.LocatedY[5], 100000);

    // Not the last row, or the last row on a curve: the next row stays.
    m.LocatedX[5] = m.LocatedY[5] = 7;
    locateRow(m, 4, 191420, 5);
    locateRow(m, 4, 95707.96f, 4);
    EXPECT_EQ(m.LocatedX[5], 7);
    EXPECT_EQ(m.LocatedY[5], 7);
}

TEST(LocateStation, TheRouteEndIsWhereTheRoundedStationsPutIt)
{
    // A leg of 50004.996 mm whose station is 50010 mm.
    route::Model m = computed(plantest::Alignment({{0, 0}, {50.004996, 0}}));
    EXPECT_EQ(plan::RouteEnd(m), (PlanPoint{50010, 0}));
}

TEST(LocateSectionPoint, WritesTheSectionPointAndNothingElse)
{
    route::Model m = computed(plantest::OneCurveRoute());
    m.LocatedX[3] = m.LocatedX[4] = 7;
    m.LocateRowCount = 3;
    m.LocateRow = 3;
    m.PlanStationMm[3] = 191420;
    plan::LocateSectionPoint(m);
    EXPECT_EQ(m.SectionPointX[3], 100000);
    EXPECT_EQ(m.SectionPointY[3], 100000);
    EXPECT_EQ(m.SectionPointX[4], 0);
    EXPECT_EQ(m.LocatedX[3], 7);
    EXPECT_EQ(m.LocatedX[4], 7);
}

TEST(LocateStation, RowsOutsideTheTablesAreLeftAlone)
{
    route::Model m = computed(plantest::OneCurveRoute());
    const route::Model before = m;
    m.LocateRow = 201;
    plan::LocateStation(m);
    m.LocateRow = -1;
    plan::LocateStation(m);
    m.LocateRow = 51;
    plan::LocateSectionPoint(m);
    m.LocateRow = before.LocateRow;
    EXPECT_EQ(m, before);

    // Row 200 is the last: the route end has no row after it.
    locateRow(m, 200, 191420, 200);
    EXPECT_EQ(m.LocatedY[200], 100000);
}

TEST(LocateStation, WithoutAnAlignmentEveryStationLiesOnTheFirstPoint)
{
    route::Model m = plantest::Alignment({{3, 4}});  // one point: IpCount -1
    for (int ipCount : {-1, -2}) {
        m.IpCount = static_cast<route::Integer>(ipCount);
        locateRow(m, 1, 5000, 1);
        EXPECT_EQ(m.LocatedX[1], 3000);
        EXPECT_EQ(m.LocatedY[1], 4000);
        EXPECT_EQ(m.LocatedX[2], 0);
    }
}

TEST(LocateStation, AStaleAlignmentWithLegsOfLengthZeroGivesFinitePoints)
{
    // Points typed, no alignment computed: every leg length and station is 0.
    route::Model m = plantest::TwoIpRoute();
    for (float station : {-5000.0f, 0.0f, 95000.0f, 400000.0f}) {
        locateRow(m, 1, station, 1);
        EXPECT_TRUE(std::isfinite(m.LocatedX[1]) && std::isfinite(m.LocatedY[1])) << station;
        EXPECT_TRUE(std::isfinite(m.LocatedX[2]) && std::isfinite(m.LocatedY[2])) << station;
    }
    // A radius given after the computation, and one taken away.
    route::Model changed = computed(plantest::TwoIpRoute());
    changed.IpRadius[1] = 0;
    locateRow(changed, 1, 95000, 1);
    EXPECT_EQ(changed.LocatedX[1], 80000);
    EXPECT_EQ(changed.LocatedY[1], 0);
}

TEST(LocateStation, AnIpWithARadiusWhoseLegsAreInLinePlacesItsSegmentOnTheStraight)
{
    const route::Model m = computed(plantest::Alignment({{0, 0}, {50, 0, 20}, {100, 0}}));
    EXPECT_EQ(m.SegmentLength[1][2], 0);
    EXPECT_EQ(plan::PlaceStation(m, 49990), (PlanPoint{49990, 0}));
}

// --- The sixteen cells of the curve: eight leg directions, two turn sides ---

struct CurveCell {
    const char* name;
    int directionCase;
    TurnSide side;
    double dx, dy;  // the direction of the leg into the curve, m
};

void PrintTo(const CurveCell& c, std::ostream* os) { *os << c.name; }

// Each leg runs 100 m into an IP at (500, 500) m with a 20 m curve, and the
// route turns a right angle to the given side.
const CurveCell Cells[] = {
    {"Case1Right", 1, TurnSide::Right, 80, 60},   {"Case1Left", 1, TurnSide::Left, 80, 60},
    {"Case2Right", 2, TurnSide::Right, 80, -60},  {"Case2Left", 2, TurnSide::Left, 80, -60},
    {"Case3Right", 3, TurnSide::Right, -80, -60}, {"Case3Left", 3, TurnSide::Left, -80, -60},
    {"Case4Right", 4, TurnSide::Right, -80, 60},  {"Case4Left", 4, TurnSide::Left, -80, 60},
    {"Case5Right", 5, TurnSide::Right, 0, 100},   {"Case5Left", 5, TurnSide::Left, 0, 100},
    {"Case6Right", 6, TurnSide::Right, 0, -100},  {"Case6Left", 6, TurnSide::Left, 0, -100},
    {"Case7Right", 7, TurnSide::Right, 100, 0},   {"Case7Left", 7, TurnSide::Left, 100, 0},
    {"Case8Right", 8, TurnSide::Right, -100, 0},  {"Case8Left", 8, TurnSide::Left, -100, 0},
};

route::Model cellRoute(const CurveCell& c)
{
    const double ix = 500, iy = 500;
    // The leg after the IP: the leg's direction turned a right angle.
    const double ox = c.side == TurnSide::Left ? -c.dy : c.dy;
    const double oy = c.side == TurnSide::Left ? c.dx : -c.dx;
    return computed(plantest::Alignment({{ix - c.dx, iy - c.dy}, {ix, iy, 20}, {ix + ox, iy + oy}}));
}

class CurveCellTest : public testing::TestWithParam<CurveCell> {};

TEST_P(CurveCellTest, PlacesThePointOnTheCurveTurnedToItsSide)
{
    const CurveCell& c = GetParam();
    const route::Model m = cellRoute(c);
    ASSERT_EQ(plan::DirectionCase(m.IpX[1] - m.IpX[0], m.IpY[1] - m.IpY[0]), c.directionCase);
    ASSERT_EQ(plan::TurnSideAt(m, 1), c.side);

    // 15 m along the curve from its start: the chord 2R sin h from the curve
    // start, in the leg's direction turned by h = 15 / (2 x 20) to the side.
    const double arc = 15000, r = 20000;
    const double h = arc / (2 * r);
    const double chord = 2 * r * std::sin(h);
    const double lean = std::atan2(c.dy, c.dx) + (c.side == TurnSide::Left ? h : -h);
    const PlanPoint p = plan::PlaceStation(m, m.CurveStartStation[1] + static_cast<float>(arc));
    EXPECT_NEAR(p.x, m.CurveStartPoint[1][1] + chord * std::cos(lean), 0.1);
    EXPECT_NEAR(p.y, m.CurveStartPoint[1][2] + chord * std::sin(lean), 0.1);
    // And the curve's own start and its last millimetre lie on it too.
    const PlanPoint start = plan::PlaceStation(m, m.CurveStartStation[1]);
    EXPECT_NEAR(start.x, m.CurveStartPoint[1][1], 0.05);
    EXPECT_NEAR(start.y, m.CurveStartPoint[1][2], 0.05);
}

INSTANTIATE_TEST_SUITE_P(EightCasesTwoSides, CurveCellTest, testing::ValuesIn(Cells),
                         [](const testing::TestParamInfo<CurveCell>& info) { return std::string(info.param.name); });

TEST(CurveCells, AVerticalLegTakesFiveDecimalsOfPiForItsRightAngle)
{
    // A 5 km radius makes the 1.3e-6 rad of 3.14159 / 2 show in millimetres.
    const route::Model m = computed(plantest::Alignment({{0, 0}, {0, 10000, 5000}, {10000, 10000}}));
    const double h = 0.3, r = 5000000;
    const PlanPoint p = plan::PlaceStation(m, m.CurveStartStation[1] + static_cast<float>(2 * r * h));
    const double chord = 2 * r * std::sin(h);
    const double xs = m.CurveStartPoint[1][1];
    EXPECT_NEAR(p.x, xs + chord * std::cos(3.14159 / 2 - h), 1.0);
    EXPECT_GT(std::fabs(p.x - (xs + chord * std::cos(std::numbers::pi / 2 - h))), 2.0);
}

TEST(DirectionCase, TestsTheEightSignCasesInOrderAndHasNoneForNoDifference)
{
    EXPECT_EQ(plan::DirectionCase(1, 1), 1);
    EXPECT_EQ(plan::DirectionCase(1, -1), 2);
    EXPECT_EQ(plan::DirectionCase(-1, -1), 3);
    EXPECT_EQ(plan::DirectionCase(-1, 1), 4);
    EXPECT_EQ(plan::DirectionCase(0, 1), 5);
    EXPECT_EQ(plan::DirectionCase(0, -1), 6);
    EXPECT_EQ(plan::DirectionCase(1, 0), 7);
    EXPECT_EQ(plan::DirectionCase(-1, 0), 8);
    EXPECT_EQ(plan::DirectionCase(0, 0), 0);
}

TEST(TurnSideAt, ARouteRunningStraightOnTurnsRight)
{
    const route::Model m = plantest::Alignment({{0, 0}, {50, 0}, {100, 0}});
    EXPECT_EQ(plan::TurnSideAt(m, 1), TurnSide::Right);
}

}  // namespace
