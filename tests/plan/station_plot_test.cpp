// The station plot read back through the AutoCAD stand-in's command line: a
// typed station marked by a circle and labelled on a straight and on a
// curve, its refusal without an alignment, and the list of the plan form.

#include "plan/station_plot.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "acadcmd/commands.h"
#include "plan/alignment.h"
#include "plan/planview.h"
#include "plan/plan_fixture.h"
#include "plan/station_table.h"
#include "route/model.h"
#include "support/acad_checker.h"
#include "support/route_builder.h"

namespace {

using acadcheck::Entity;
using acadcheck::Kind;
using Rows = std::vector<std::pair<std::string, std::string>>;

// The alignment computed and the plan view drawn, with its circle size of 1
// mm on paper at 1:500.
route::Model drawnPlan(route::Model m, const Rows& rows)
{
    m = plantest::Planned(std::move(m), rows);
    acadcmd::PieceList ignored;
    plan::DrawPlanView(m, {"1", true, true}, ignored);
    return m;
}

struct Plotted {
    std::string refused;
    std::vector<std::string> pieces;
    acadcheck::Checker checker;
};

Plotted plot(route::Model& m, const std::string& station)
{
    acadcmd::PieceList out;
    Plotted p{plan::DrawStationPlot(m, station, out), out.pieces(), acadcheck::Check(out.pieces())};
    EXPECT_TRUE(p.checker.faults().empty()) << p.checker.report();
    EXPECT_TRUE(p.checker.atCommandPrompt()) << p.checker.promptName();
    return p;
}

TEST(StationPlot, AStationOnAStraightIsCircledAndLabelledAcrossTheRoute)
{
    route::Model m = drawnPlan(plantest::Alignment({{0, 0}, {100, 0}}), {{"A", "0"}, {"B", "100"}});
    const Plotted p = plot(m, "50");
    ASSERT_TRUE(p.refused.empty());
    ASSERT_GE(p.pieces.size(), 4u);
    EXPECT_EQ(p.pieces[0], "CIRCLE\r");
    EXPECT_EQ(p.pieces[1], "50000,0 500\r");
    EXPECT_EQ(p.pieces[2], "DTEXT \r");
    EXPECT_EQ(p.pieces[3], "\r\r");
    EXPECT_EQ(p.pieces.back(), "\r\r");

    const auto circles = p.checker.entities(Kind::Circle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_DOUBLE_EQ(circles[0].radius, 500);
    const auto texts = p.checker.entities(Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "50");
    EXPECT_NEAR(texts[0].points[0].x, 52500, 0.01);
    EXPECT_NEAR(texts[0].points[0].y, 2000, 0.01);
    EXPECT_DOUBLE_EQ(texts[0].angle, 90);
    EXPECT_DOUBLE_EQ(texts[0].height, 1000);
}

TEST(StationPlot, AStationOnACurveLiesOnTheArcAndItsLabelFollowsTheTangent)
{
    route::Model m = drawnPlan(plantest::OneCurveRoute(), {{"A", "0"}, {"B", "191.42"}});
    // Half the curve past its start: the chord of 15.30734 m at h = 0.3927.
    const Plotted p = plot(m, "95.70796");
    const auto circles = p.checker.entities(Kind::Circle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_NEAR(circles[0].points[0].x, 94142.13, 0.05);
    EXPECT_NEAR(circles[0].points[0].y, 5857.86, 0.05);
    const auto texts = p.checker.entities(Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    // The route runs at 45° there; the label stands across it.
    EXPECT_NEAR(texts[0].angle, 135, 0.01);
}

TEST(StationPlot, AnEmptyBoxPlotsTheStart)
{
    route::Model m = drawnPlan(plantest::TwoIpRoute(), {{"A", "0"}, {"B", "291.42"}});
    const Plotted p = plot(m, "");
    EXPECT_EQ(p.pieces[1], "0,0 500\r");
    EXPECT_EQ(p.checker.entities(Kind::Text).at(0).text, "0");
}

// Before any plan drawing the circle and the text have no size: AutoCAD
// would refuse both and take the pieces after them as their answers.
TEST(StationPlot, BeforeAnyPlanViewItIsRefusedAndAPlanWithoutCirclesPlotsTheLabelOnly)
{
    route::Model m = plantest::Alignment({{0, 0}, {100, 0}});
    plantest::SetPlanRows(m, {{"A", "0"}, {"B", "100"}});
    auto book = plantest::RouteBook();
    ASSERT_TRUE(plan::ComputeAlignment(m, *book).done);
    acadcmd::PieceList out;
    EXPECT_EQ(plan::DrawStationPlot(m, "50", out), plan::NoPlanSizesMessage);
    EXPECT_EQ(out.size(), 0u);

    acadcmd::PieceList ignored;
    plan::DrawPlanView(m, {"0", true, true}, ignored);
    const Plotted p = plot(m, "50");
    EXPECT_TRUE(p.checker.entities(Kind::Circle).empty());
    EXPECT_EQ(p.checker.entities(Kind::Text).size(), 1u);
    EXPECT_EQ(p.pieces[0], "DTEXT \r");
}

TEST(StationPlot, WithoutAnAlignmentItIsRefusedAndNothingIsSentOrChanged)
{
    // A route just read: its points are there, nothing computed from them.
    route::Model m = plantest::Alignment({{0, 0}, {100, 0}});
    const route::Model before = m;
    acadcmd::PieceList out;
    EXPECT_EQ(plan::DrawStationPlot(m, "50", out), plan::NoAlignmentToPlotMessage);
    EXPECT_EQ(out.size(), 0u);
    EXPECT_EQ(m, before);

    route::Model none;
    route::ApplyStartValues(none);
    none.IpCount = -2;
    EXPECT_EQ(plan::DrawStationPlot(none, "50", out), plan::NoAlignmentToPlotMessage);
    EXPECT_EQ(out.size(), 0u);
}

// After a plan of 26 rows or more the route's marks fill rows up to 2N; the
// plot keeps to its own row inside every table and labels the station it
// plotted.
TEST(StationPlot, AfterALargePlanItWorksInItsOwnRow)
{
    Rows rows;
    for (int i = 0; i < 30; ++i)
        rows.push_back({"No." + std::to_string(i + 1), std::to_string(i * 3)});
    rows.push_back({"End", "100"});
    route::Model m = drawnPlan(plantest::Alignment({{0, 0}, {100, 0}}), rows);
    ASSERT_EQ(m.PlanRowCount, 31);
    ASSERT_EQ(m.LocateRow, 61);
    const Plotted p = plot(m, "70.5");
    const auto texts = p.checker.entities(Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "70.5");
    EXPECT_NEAR(p.checker.entities(Kind::Circle).at(0).points[0].x, 70500, 0.01);
    EXPECT_EQ(m.LocateRow, plan::StationPlotRow);
}

// The list of the plan form: real manholes only, Str texts.
TEST(PlanStationRows, ListsTheManholesWithTheirStationsAndAddedDistances)
{
    using F = route::ProfileRow;
    const route::Model m = routetest::RouteBuilder()
                               .rows({F::ManholeNo, F::Station},
                                     {{"M1", "0"}, {"変化点", "25"}, {"M2", "50.5"}, {"M3", "75.75"}, {"", "x"}})
                               .model();
    const std::vector<plan::PlanStationRow> expected = {
        {" 0", " 0", "M1"}, {" 50.5", " 50.5", "M2"}, {" 75.75", " 25.25", "M3"}, {" 0", "-75.75", ""}};
    EXPECT_EQ(plan::PlanStationRows(m), expected);

    route::Model half = routetest::RouteBuilder().rows({F::ManholeNo, F::Station}, {{"A", "0.5"}}).model();
    EXPECT_EQ(plan::PlanStationRows(half), (std::vector<plan::PlanStationRow>{{" .5", " .5", "A"}}));
    EXPECT_TRUE(plan::PlanStationRows(route::Model{}).empty());
}

TEST(PlanStationRows, WrittenIntoThePlanTableTheyReplaceItsRowCount)
{
    route::Model m = plantest::TwoIpRoute();
    plantest::SetPlanRows(m, {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}});
    plan::WritePlanStations(m, {{" 0", " 0", "M1"}, {" 50", " 50", "M2"}});
    EXPECT_EQ(m.PlanRowCount, 2);
    EXPECT_EQ(plantest::PlanColumn(m, 1), (std::vector<std::string>{"M1", "M2"}));
    EXPECT_EQ(plantest::PlanColumn(m, 4), (std::vector<std::string>{" 0", " 50"}));
    EXPECT_EQ(plantest::PlanColumn(m, 5), (std::vector<std::string>{" 0", " 50"}));
}

}  // namespace
