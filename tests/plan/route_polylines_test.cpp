// The route polylines of the plan view, read back through the AutoCAD
// stand-in's command line: where each stub, arrowhead and connecting line
// lies, how wide it is, and that AutoCAD is back at its command prompt.

#include "plan/route_polylines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "acadcmd/commands.h"
#include "plan/alignment.h"
#include "plan/plan_fixture.h"
#include "support/acad_checker.h"

namespace {

using acadcheck::Entity;
using acadcheck::Kind;

using plantest::Planned;

route::Model straight100m(const std::vector<std::pair<std::string, std::string>>& rows)
{
    return Planned(plantest::Alignment({{0, 0}, {100, 0}}), rows);
}

struct Drawn {
    acadcheck::Checker checker;
    std::vector<std::string> pieces;
    std::vector<Entity> polylines;
};

Drawn draw(route::Model& m, float w)
{
    acadcmd::PieceList out;
    plan::DrawPlanRoute(m, w, out);
    Drawn d{acadcheck::Check(out.pieces()), out.pieces(), {}};
    d.polylines = d.checker.entities(Kind::Polyline);
    EXPECT_TRUE(d.checker.faults().empty()) << d.checker.report();
    EXPECT_TRUE(d.checker.atCommandPrompt());
    return d;
}

void expectSegment(const Entity& e, double x0, double y0, double x1, double y1, double w0, double w1)
{
    ASSERT_EQ(e.points.size(), 2u);
    EXPECT_NEAR(e.points[0].x, x0, 0.01);
    EXPECT_NEAR(e.points[0].y, y0, 0.01);
    EXPECT_NEAR(e.points[1].x, x1, 0.01);
    EXPECT_NEAR(e.points[1].y, y1, 0.01);
    ASSERT_FALSE(e.widths.empty());
    EXPECT_DOUBLE_EQ(e.widths[0].start, w0);
    EXPECT_DOUBLE_EQ(e.widths[0].end, w1);
}

TEST(DrawPlanRoute, OneSpanHasAnArrowheadAStubTheWidthAndOneConnectingLine)
{
    route::Model m = straight100m({{"A", "0"}, {"B", "100"}});
    const Drawn d = draw(m, 500);
    ASSERT_EQ(d.polylines.size(), 4u);
    // The head: from 3w to w before the next circle's centre, w wide to a point.
    expectSegment(d.polylines[0], 98500, 0, 99500, 0, 500, 0);
    // The stub: from w to 3w after the circle, 0.2w wide.
    expectSegment(d.polylines[1], 500, 0, 1500, 0, 100, 100);
    // No length: it only sets the width the connecting lines take.
    expectSegment(d.polylines[2], 1500, 0, 1500, 0, 100, 100);
    expectSegment(d.polylines[3], 1500, 0, 98500, 0, 100, 100);
    EXPECT_EQ(d.pieces.back(), "PLINE 1500,0 98500,0 \r");
    EXPECT_EQ((std::vector<std::string>(d.pieces.begin(), d.pieces.begin() + 6)),
              (std::vector<std::string>{"PLINE\r", "98500,0\r", "w\r", "500\r", "0\r", "99500,0\r\r"}));
}

TEST(DrawPlanRoute, SpansRunBetweenThePlanRowsOwnStations)
{
    // Four rows on a route without curves: three spans, the first starting at
    // the first row's station, not at 0, and none taken from the alignment's
    // stations (which end at 100 m after one entry).
    route::Model m = straight100m({{"A", "0.3"}, {"B", "20"}, {"C", "50"}, {"D", "100"}});
    ASSERT_EQ(m.PlanRowCount, 4);
    const Drawn d = draw(m, 100);
    ASSERT_EQ(d.polylines.size(), 3u * 2 + 1 + 3);
    const double tips[] = {20000, 50000, 100000};
    const double starts[] = {300, 20000, 50000};
    for (int h = 0; h < 3; ++h) {
        SCOPED_TRACE("span " + std::to_string(h + 1));
        expectSegment(d.polylines[2 * h], tips[h] - 300, 0, tips[h] - 100, 0, 100, 0);
        expectSegment(d.polylines[2 * h + 1], starts[h] + 100, 0, starts[h] + 300, 0, 20, 20);
        expectSegment(d.polylines[7 + h], starts[h] + 300, 0, tips[h] - 300, 0, 20, 20);
    }
}

TEST(DrawPlanRoute, WithoutACircleTheLinesRunFromRowToRowAndEveryWidthIsZero)
{
    route::Model m = straight100m({{"A", "0"}, {"B", "40"}, {"C", "100"}});
    const Drawn d = draw(m, 0);
    // Both width texts after every width option.
    for (std::size_t i = 1; i + 1 < d.pieces.size(); ++i)
        if (d.pieces[i - 1] == "w\r") {
            EXPECT_EQ(d.pieces[i], "0\r");
            EXPECT_EQ(d.pieces[i + 1], "0\r");
        }
    expectSegment(d.polylines[5], 0, 0, 40000, 0, 0, 0);
    expectSegment(d.polylines[6], 40000, 0, 100000, 0, 0, 0);
}

TEST(DrawPlanRoute, ASpanShorterThanSixRadiiRunsItsConnectingLineBackwards)
{
    route::Model m = straight100m({{"A", "0"}, {"B", "2"}, {"C", "100"}});
    const Drawn d = draw(m, 500);
    expectSegment(d.polylines[5], 1500, 0, 500, 0, 100, 100);
}

TEST(DrawPlanRoute, MarksOnACurveLieOnItWhileTheConnectingLineIsStraight)
{
    route::Model m = Planned(plantest::TwoIpRoute(), {{"M1", "0"}, {"M2", "150"}, {"M3", "291.42"}});
    ASSERT_EQ(m.PlanText[2][4], "80");
    ASSERT_EQ(m.PlanText[3][4], "95.7");
    const Drawn d = draw(m, 500);
    // Span 2 runs on the curve of IP1, centred at (80, 20) m with a 20 m radius.
    const Entity& stub = d.polylines[3];
    const Entity& head = d.polylines[2];
    for (const auto& p : {stub.points[0], stub.points[1], head.points[0], head.points[1]})
        EXPECT_NEAR(std::hypot(p.x - 80000, p.y - 20000), 20000, 0.05);
    const Entity& line = d.polylines[6 * 2 + 1 + 1];
    ASSERT_EQ(line.points.size(), 2u);
    EXPECT_NEAR(line.points[0].x, stub.points[1].x, 0.01);
    EXPECT_NEAR(line.points[1].x, head.points[0].x, 0.01);
}

TEST(DrawPlanRoute, LeavesTheOuterMarksInTheLocatedRowsAndTheRowAfterThemToLocate)
{
    route::Model m = straight100m({{"A", "0"}, {"B", "40"}, {"C", "100"}});
    draw(m, 500);
    EXPECT_EQ(m.LocateRow, 5);
    const float outer[] = {1500, 38500, 41500, 98500};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(m.PlanStationMm[k], outer[k - 1]);
        EXPECT_EQ(m.LocatedX[k], outer[k - 1]);
        EXPECT_EQ(m.LocatedY[k], 0);
    }
}

TEST(DrawPlanRoute, FewerThanTwoPlanRowsSendNothing)
{
    for (int rows : {0, 1}) {
        route::Model m = straight100m({{"A", "0"}, {"B", "100"}});
        m.PlanRowCount = static_cast<route::Integer>(rows);
        m.LocateRow = 9;
        acadcmd::PieceList out;
        plan::DrawPlanRoute(m, 500, out);
        EXPECT_EQ(out.size(), 0u);
        EXPECT_EQ(m.LocateRow, 9);
    }
}

}  // namespace
