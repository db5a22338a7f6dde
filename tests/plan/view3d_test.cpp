// The 3D view of pipes and manholes, read back through the AutoCAD
// stand-in's command line: where each line runs in three dimensions, its
// colour, and that the view is not drawn from an alignment that failed.

#include "plan/view3d.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "acadcmd/commands.h"
#include "plan/plan_fixture.h"
#include "route/model.h"
#include "support/acad_checker.h"
#include "support/route_builder.h"

namespace {

using acadcheck::Entity;
using acadcheck::Kind;
using F = route::ProfileRow;
using Pieces = std::vector<std::string>;

// Profile rows placed by hand: row i at (x, 0) with its inverts and ground.
struct Row {
    float x;
    float invertUp;
    float invertDown;
    const char* ground;
};

route::Model placedRows(const std::vector<Row>& rows)
{
    route::Model m;
    route::ApplyStartValues(m);
    m.ProfileRowCount = static_cast<route::Integer>(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int i = static_cast<int>(k) + 1;
        m.LocatedX[i] = rows[k].x;
        m.LocatedY[i] = 0;
        m.Rows[i].ProfileValue[F::InvertUp] = rows[k].invertUp;
        m.Rows[i].ProfileValue[F::InvertDown] = rows[k].invertDown;
        m.Rows[i].ProfileText[F::GroundHeight] = rows[k].ground;
        m.Rows[i].ProfileValue[F::GroundHeight] = std::stof(rows[k].ground);
    }
    return m;
}

Pieces build(const route::Model& m, const char* dl, const plan::PlanColours& colours = plan::NoPlanColoursMarked)
{
    acadcmd::PieceList out;
    plan::Build3DView(m, dl, colours, out);
    return out.pieces();
}

acadcheck::Checker checked(const Pieces& pieces)
{
    acadcheck::Checker c = acadcheck::Check(pieces);
    EXPECT_TRUE(c.faults().empty()) << c.report();
    EXPECT_TRUE(c.atCommandPrompt()) << c.report();
    return c;
}

void expectLine(const Entity& e, acadcheck::Point a, acadcheck::Point b)
{
    ASSERT_EQ(e.points.size(), 2u);
    EXPECT_NEAR(e.points[0].x, a.x, 1e-3);
    EXPECT_NEAR(e.points[0].y, a.y, 1e-3);
    EXPECT_NEAR(e.points[0].z, a.z, 1e-3);
    EXPECT_NEAR(e.points[1].x, b.x, 1e-3);
    EXPECT_NEAR(e.points[1].y, b.y, 1e-3);
    EXPECT_NEAR(e.points[1].z, b.z, 1e-3);
}

const std::string Colour = "_cecolor\rBylayer\r";

TEST(Build3DView, TwoRowsGiveTheirPipeManholesAndGroundInFiveColouredGroups)
{
    // Row 1 has no inflow invert and row 2 no outflow invert: each takes the
    // other invert of its row.
    const route::Model m = placedRows({{0, 0, 10.5f, "12.35"}, {50000, 10.25f, 0, "12.6"}});
    const Pieces pieces = build(m, "10");
    EXPECT_EQ(pieces, (Pieces{Colour, "LINE 0,0,500 50000,0,250 \r",  // the pipe
                              Colour,                                  // no intermediate manhole: no drop
                              Colour, "LINE 0,0,500 0,0,2350 \r", "LINE 50000,0,250 50000,0,2600 \r",
                              Colour, "LINE 0,0,500 0,0,0 \r", "LINE 50000,0,250 50000,0,0 \r",
                              Colour, "LINE 0,0,2350 50000,0,2600 \r"}));
    const acadcheck::Checker c = checked(pieces);
    EXPECT_EQ(c.entities(Kind::Line).size(), 6u);
}

TEST(Build3DView, ASingleRowHasOnlyItsTwoManholeLines)
{
    const route::Model m = placedRows({{1000, 11, 10.5f, "12"}});
    const acadcheck::Checker c = checked(build(m, "10"));
    const std::vector<Entity> lines = c.entities(Kind::Line);
    ASSERT_EQ(lines.size(), 2u);
    // The single row is first and last: up takes the outflow invert, down the inflow one.
    expectLine(lines[0], {1000, 0, 500}, {1000, 0, 2000});
    expectLine(lines[1], {1000, 0, 1000}, {1000, 0, 0});
    EXPECT_EQ(c.coloursSet().size(), 5u);
}

struct HeightCase {
    const char* name;
    float invert;
    const char* ground;
    const char* dl;
    const char* piece;  // the manhole line from the invert up to the ground
    friend void PrintTo(const HeightCase& c, std::ostream* os) { *os << c.name; }
};

class HeightTexts : public testing::TestWithParam<HeightCase> {};

TEST_P(HeightTexts, HeightsAreMillimetresAboveTheDatumInTheirPrecision)
{
    const HeightCase& h = GetParam();
    const route::Model m = placedRows({{0, h.invert, h.invert, h.ground}});
    const Pieces pieces = build(m, h.dl);
    ASSERT_EQ(pieces.size(), 7u);
    EXPECT_EQ(pieces[3], h.piece);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeightTexts,
    testing::Values(HeightCase{"InvertBelowTheDatum", 9.75f, "12", "10", "LINE 0,0,-250 0,0,2000 \r"},
                    // The invert is a Single: 10.1 is a little above 10.1.
                    HeightCase{"InvertInSinglePrecision", 10.1f, "12", "10", "LINE 0,0,100.0004 0,0,2000 \r"},
                    // The ground passes through its text: 12.35 stays 2350.
                    HeightCase{"GroundThroughItsText", 10.5f, "12.35", "10", "LINE 0,0,500 0,0,2350 \r"},
                    HeightCase{"DatumWithoutANumberIsZero", 10.5f, "12", "DL", "LINE 0,0,10500 0,0,12000 \r"},
                    HeightCase{"DatumLeadingNumber", 10.5f, "12", "9.5m", "LINE 0,0,1000 0,0,2500 \r"}),
    [](const testing::TestParamInfo<HeightCase>& info) { return std::string(info.param.name); });

TEST(Build3DView, EachGroupTakesItsPlanColour)
{
    // 下水管 red, 地盤 green, 補助線 blue; 公共桝 is not drawn here.
    const route::Model m =
        placedRows({{0, 0, 10.5f, "12.4"}, {20000, 10.4f, 10.3f, "12.3"}, {40000, 10.2f, 0, "12.2"}});
    const acadcheck::Checker c = checked(build(m, "10", {1, 3, 2, 5}));
    EXPECT_EQ(c.coloursSet(), (std::vector<std::string>{"Red", "Red", "Blue", "Blue", "Green"}));
    const std::vector<Entity> lines = c.entities(Kind::Line);
    ASSERT_EQ(lines.size(), 2u + 1 + 3 + 3 + 2);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const char* want = k < 3 ? "Red" : k < 9 ? "Blue" : "Green";
        EXPECT_EQ(lines[k].colour, want) << "line " << k;
    }
    // The drop inside the intermediate manhole, from its outflow to its inflow invert.
    expectLine(lines[2], {20000, 0, 300}, {20000, 0, 400});
}

// A route typed and computed: three manholes on a straight alignment of
// 100 m from (10 m, 20 m) eastwards, a drop at the middle one.
route::Model straightRoute()
{
    route::Model m = routetest::RouteBuilder()
                         .rows({F::ManholeNo, F::PipeDia, F::Drop, F::Station, F::GroundHeight, F::RefHeightUp,
                                F::RefHeightDown},
                               {{"No.1", "200", "", "0", "12.5", "", "11"},
                                {"No.2", "200", "0.05", "40", "12.3", "", ""},
                                {"No.3", "200", "", "100", "12", "10.5", ""}})
                         .computed();
    m.IpCount = 0;
    m.IpX[0] = 10000;
    m.IpY[0] = 20000;
    m.IpX[1] = 110000;
    m.IpY[1] = 20000;
    return m;
}

TEST(Draw3DView, ASmallRouteIsLocatedOnItsAlignmentAndDrawnFromItsComputedProfile)
{
    route::Model m = straightRoute();
    acadcmd::PieceList out;
    const plan::Outcome r = plan::Draw3DView(m, "10", plan::NoPlanColoursMarked, out);
    ASSERT_TRUE(r.done) << r.message;
    ASSERT_EQ(m.ProfileRowCount, 3);
    const acadcheck::Checker c = checked(out.pieces());
    const std::vector<Entity> lines = c.entities(Kind::Line);
    ASSERT_EQ(lines.size(), 2u + 1 + 3 + 3 + 2);

    const double xs[] = {0, 10000, 50000, 110000};
    auto mm = [&m](int i, int field) { return (static_cast<double>(m.value(i, field)) - 10) * 1000; };
    const double up[] = {0, mm(1, F::InvertDown), mm(2, F::InvertUp), mm(3, F::InvertUp)};
    const double down[] = {0, mm(1, F::InvertDown), mm(2, F::InvertDown), mm(3, F::InvertUp)};
    const double ground[] = {0, 2500, 2300, 2000};
    ASSERT_GT(up[2] - down[2], 49) << "the drop lowers the outflow invert";
    for (int i = 1; i <= 2; ++i)
        expectLine(lines[i - 1], {xs[i], 20000, down[i]}, {xs[i + 1], 20000, up[i + 1]});
    expectLine(lines[2], {xs[2], 20000, down[2]}, {xs[2], 20000, up[2]});
    for (int i = 1; i <= 3; ++i) {
        expectLine(lines[2 + i], {xs[i], 20000, up[i]}, {xs[i], 20000, ground[i]});
        expectLine(lines[5 + i], {xs[i], 20000, down[i]}, {xs[i], 20000, 0});
    }
    for (int i = 1; i <= 2; ++i)
        expectLine(lines[8 + i], {xs[i], 20000, ground[i]}, {xs[i + 1], 20000, ground[i + 1]});
}

TEST(Draw3DView, RowsOfTheCurvePointsJoinTheProfileAndAreDrawnInPlace)
{
    // Start (0, 0), a 20 m curve at (100, 0), end (100, 100): the curve's
    // start, middle and end join the profile as rows of their own.
    route::Model m = routetest::RouteBuilder(plantest::OneCurveRoute())
                         .rows({F::ManholeNo, F::PipeDia, F::Station, F::GroundHeight, F::RefHeightUp,
                                F::RefHeightDown},
                               {{"No.1", "200", "0", "12.5", "", "11"}, {"No.2", "200", "191.42", "12", "10", ""}})
                         .computed();
    acadcmd::PieceList out;
    ASSERT_TRUE(plan::Draw3DView(m, "0", plan::NoPlanColoursMarked, out).done);
    ASSERT_EQ(m.ProfileRowCount, 5);
    const std::vector<Entity> lines = checked(out.pieces()).entities(Kind::Line);
    ASSERT_EQ(lines.size(), 4u + 3 + 5 + 5 + 4);
    // The manhole lines stand at the located rows, the curve's middle point
    // off both legs.
    for (int i = 1; i <= 5; ++i) {
        const Entity& e = lines[7 + i - 1];
        // As sent: seven significant digits.
        EXPECT_NEAR(e.points[0].x, m.LocatedX[i], 0.01) << i;
        EXPECT_NEAR(e.points[0].y, m.LocatedY[i], 0.01) << i;
    }
    EXPECT_GT(m.LocatedY[3], 1000);
    EXPECT_LT(m.LocatedX[3], 99000);
}

struct FailedAlignment {
    const char* name;
    std::vector<plantest::PointM> points;
    std::string message;
    friend void PrintTo(const FailedAlignment& f, std::ostream* os) { *os << f.name; }
};

class Draw3DViewStops : public testing::TestWithParam<FailedAlignment> {};

TEST_P(Draw3DViewStops, WhenTheAlignmentStopsNothingIsBuiltAndTheProfileStays)
{
    const FailedAlignment& f = GetParam();
    route::Model m = straightRoute();
    if (f.points.empty()) {
        m.IpCount = -2;  // a new route: no alignment points
    } else {
        const route::Model a = plantest::Alignment(f.points);
        m.IpCount = a.IpCount;
        m.IpX = a.IpX;
        m.IpY = a.IpY;
        m.IpRadius = a.IpRadius;
    }
    // Stale positions of an earlier locating must not be drawn from.
    m.LocatedX[1] = 123;
    const route::ProfileTable before = m;
    acadcmd::PieceList out;
    const plan::Outcome r = plan::Draw3DView(m, "10", plan::NoPlanColoursMarked, out);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message, f.message);
    EXPECT_TRUE(out.pieces().empty());
    EXPECT_TRUE(static_cast<const route::ProfileTable&>(m) == before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Draw3DViewStops,
    testing::Values(FailedAlignment{"NoAlignmentPoints", {}, plan::NoAlignmentMessage},
                    FailedAlignment{"TwoPointsOnOneSpot", {{0, 0}, {0, 0}}, plan::SamePointsMessage(0, 1, 0)},
                    FailedAlignment{"ParallelLegs", {{0, 0}, {10, 10}, {20, 20}}, plan::ParallelLegsMessage}),
    [](const testing::TestParamInfo<FailedAlignment>& info) { return std::string(info.param.name); });

}  // namespace
