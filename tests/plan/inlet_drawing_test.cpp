// The public inlets drawn in plan and in 3D, read back through the AutoCAD
// stand-in's command line: circles, connection lines and the six-point
// connection pipes, with their sizes, heights and colours.

#include "plan/inlet_drawing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "acadcmd/commands.h"
#include "route/inlets.h"
#include "route/model.h"
#include "support/acad_checker.h"
#include "support/route_builder.h"

namespace {

using acadcheck::Entity;
using acadcheck::Kind;
using Pieces = std::vector<std::string>;

using routetest::InletMainPipe;

// Inlet i of section 2: its box at (x, y), its connection point at (jx, jy).
void addInlet(route::Model& m, int i, float x, float y, float jx, float jy, float ground = 15)
{
    m.InletCount = static_cast<route::Integer>(std::max<int>(m.InletCount, i));
    m.InletSection[i] = 2;
    m.InletPos[i][1] = x;
    m.InletPos[i][2] = y;
    m.InletJoinPos[i][1] = jx;
    m.InletJoinPos[i][2] = jy;
    m.InletGround[i] = ground;
    m.InletDepth[i] = 1.2f;
}

acadcheck::Checker checked(const Pieces& pieces)
{
    acadcheck::Checker c = acadcheck::Check(pieces);
    EXPECT_TRUE(c.faults().empty()) << c.report();
    EXPECT_TRUE(c.atCommandPrompt()) << c.report();
    return c;
}

Pieces inPlan(const route::Model& m)
{
    acadcmd::PieceList out;
    plan::DrawInletsInPlan(m, out);
    return out.pieces();
}

Pieces in3D(const route::Model& m, const char* dl, const plan::PlanColours& colours = plan::NoPlanColoursMarked)
{
    acadcmd::PieceList out;
    plan::DrawInletsIn3D(m, dl, colours, out);
    return out.pieces();
}

TEST(DrawInletsInPlan, CirclesFirstThenTheLinesToTheConnectionPoints)
{
    route::Model m = InletMainPipe();
    addInlet(m, 1, 12.5f, 30, 10, 28);
    addInlet(m, 2, 40, 31.25f, 41, 28.5f);
    const Pieces pieces = inPlan(m);
    EXPECT_EQ(pieces, (Pieces{"CIRCLE\r", "12500,30000 250\r", "CIRCLE\r", "40000,31250 250\r",
                              "LINE 12500,30000 10000,28000 \r", "LINE 40000,31250 41000,28500 \r"}));
    const acadcheck::Checker c = checked(pieces);
    const std::vector<Entity> circles = c.entities(Kind::Circle);
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_DOUBLE_EQ(circles[1].points[0].x, 40000);
    EXPECT_DOUBLE_EQ(circles[1].radius, 250);
    const std::vector<Entity> lines = c.entities(Kind::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[0].points[1].y, 28000);
    EXPECT_TRUE(c.coloursSet().empty()) << "the plan drawing sends no colour";
}

struct RadiusCase {
    const char* name;
    const char* scale;
    const char* size;
    const char* radius;
    friend void PrintTo(const RadiusCase& c, std::ostream* os) { *os << c.name; }
};

class InletCircleRadius : public testing::TestWithParam<RadiusCase> {};

// A circle of no size (an empty 桝径, a scale that is no number, a negative
// size) is refused by AutoCAD, which would take the pieces after it as its
// radius: it is left out, in plan and in 3D, and the user is told; the lines
// are drawn all the same.
TEST_P(InletCircleRadius, IsTheScaleTimesTheSizeOnPaperOrTheCircleIsLeftOutAndTold)
{
    const RadiusCase& r = GetParam();
    route::Model m = InletMainPipe();
    addInlet(m, 1, 1, 2, 3, 4);
    m.PlanScaleText = r.scale;
    m.InletCircleText = r.size;
    ASSERT_TRUE(route::ComputeInletGeometry(m).messages.empty());
    acadcmd::PieceList plan, in3d;
    const std::string toldInPlan = plan::DrawInletsInPlan(m, plan);
    const std::string toldIn3D = plan::DrawInletsIn3D(m, "10", plan::NoPlanColoursMarked, in3d);
    const acadcheck::Checker planned = checked(plan.pieces()), threeD = checked(in3d.pieces());
    EXPECT_EQ(planned.entities(Kind::Line).size(), 1u);
    EXPECT_EQ(threeD.entities(Kind::Line).size(), 1u);
    if (r.radius) {
        EXPECT_EQ(plan.pieces()[1], std::string("1000,2000 ") + r.radius + "\r");
        EXPECT_EQ(threeD.entities(Kind::Circle).size(), 1u);
        EXPECT_EQ(toldInPlan, "");
        EXPECT_EQ(toldIn3D, "");
    } else {
        EXPECT_TRUE(planned.entities(Kind::Circle).empty());
        EXPECT_TRUE(threeD.entities(Kind::Circle).empty());
        EXPECT_EQ(toldInPlan, plan::InletCirclesLeftOutMessage(m));
        EXPECT_EQ(toldIn3D, plan::InletCirclesLeftOutMessage(m));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, InletCircleRadius,
                         testing::Values(RadiusCase{"Defaults", "500", "0.5", "250"},
                                         RadiusCase{"Thousand", "1000", "0.3", "300"},
                                         RadiusCase{"EmptySize", "500", "", nullptr},
                                         RadiusCase{"NoNumberScale", "abc", "0.5", nullptr},
                                         RadiusCase{"NegativeSize", "500", "-0.5", nullptr}),
                         [](const testing::TestParamInfo<RadiusCase>& info) { return std::string(info.param.name); });

TEST(DrawInletsInPlan, TheMessageOfCirclesLeftOutNamesTheSettings)
{
    route::Model m = InletMainPipe();
    m.PlanScaleText = "500";
    m.InletCircleText = "";
    EXPECT_EQ(plan::InletCirclesLeftOutMessage(m),
              "公共桝の円の大きさ（縮尺「500」×桝径「」）が 0 以下のため、公共桝の円を省いて作図しました。");
}

// An inlet whose position no number AutoCAD takes can be made of refuses the
// drawing before anything is sent, naming the inlet.
TEST(DrawInletsInPlan, AnInletBeyondTheDrawingIsNamed)
{
    route::Model m = InletMainPipe();
    addInlet(m, 1, 1, 2, 3, 4);
    addInlet(m, 2, 3e38f, 2, 3, 4);
    acadcmd::PieceList out;
    try {
        plan::DrawInletsInPlan(m, out);
        FAIL() << "drawn";
    } catch (const acadcmd::NumberRefused& e) {
        EXPECT_EQ(e.where(), "公共桝 2（桝グリッドの 2 行目）");
    }
}

TEST(DrawInletsInPlan, WithoutInletsNothingIsSent) { EXPECT_TRUE(inPlan(InletMainPipe()).empty()); }

TEST(DrawInletsIn3D, TheCircleSitsAtGroundAndThePipeRunsItsSixPointsDownToTheMainPipe)
{
    // The inlet 5 m from its connection point: a level run of 1 m, a bend of
    // 3.7 m falling at 15 degrees, a last run of 0.3 m falling at 30 degrees,
    // down to the main pipe's invert at station 10 (12 - 10 x 5 / 1000).
    route::Model m = InletMainPipe();
    addInlet(m, 1, 103, 204, 100, 200);
    ASSERT_TRUE(route::ComputeInletGeometry(m).messages.empty());
    const acadcheck::Checker c = checked(in3D(m, "10", {-1, -1, 4, -1}));

    const std::vector<Entity> circles = c.entities(Kind::Circle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_DOUBLE_EQ(circles[0].points[0].x, 103000);
    EXPECT_DOUBLE_EQ(circles[0].points[0].y, 204000);
    EXPECT_DOUBLE_EQ(circles[0].points[0].z, 5000);
    EXPECT_DOUBLE_EQ(circles[0].radius, 250);

    const std::vector<Entity> lines = c.entities(Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<acadcheck::Point>& p = lines[0].points;
    ASSERT_EQ(p.size(), 6u);
    const acadcheck::Point want[6] = {{103000, 204000, 5000},     {103000, 204000, 3800},
                                      {102400, 203200, 3800},     {100180, 200240, 3800 - 991.4},
                                      {100000, 200000, 3800 - 991.4 - 173.2}, {100000, 200000, 1950}};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE("point " + std::to_string(k));
        EXPECT_NEAR(p[k].x, want[k].x, 0.1);
        EXPECT_NEAR(p[k].y, want[k].y, 0.1);
        EXPECT_NEAR(p[k].z, want[k].z, 0.5);
        // Exactly the model's point, in millimetres above the datum.
        EXPECT_NEAR(p[k].z, (static_cast<double>(m.InletPipeZ[1][k]) - 10) * 1000, 1e-6);
    }
    EXPECT_EQ(c.coloursSet(), (std::vector<std::string>{"Cyan", "Cyan"}));
    EXPECT_EQ(circles[0].colour, "Cyan");
    EXPECT_EQ(lines[0].colour, "Cyan");
}

TEST(DrawInletsIn3D, WithoutInletsOnlyTheTwoColourCommandsAreSent)
{
    EXPECT_EQ(in3D(InletMainPipe(), "10"), (Pieces{"_cecolor\rBylayer\r", "_cecolor\rBylayer\r"}));
}

TEST(DrawInletsIn3D, HeightsAreTheSingleGroundLessTheDatumInDoublePrecision)
{
    route::Model m = InletMainPipe();
    addInlet(m, 1, 103, 204, 100, 200, 12.345f);
    route::ComputeInletGeometry(m);
    const Pieces pieces = in3D(m, "10");
    ASSERT_GE(pieces.size(), 3u);
    EXPECT_EQ(pieces[2], "103000,204000,2345.00026702881 250\r");
}

TEST(DrawInletsIn3D, AnInletWithoutAPipeKeepsItsCircleAndDrawsNoLine)
{
    route::Model m = InletMainPipe();
    addInlet(m, 1, 100, 200, 100, 200);  // on its own connection point
    addInlet(m, 2, 103, 204, 100, 200);
    const route::InletGeometryResult g = route::ComputeInletGeometry(m);
    ASSERT_EQ(g.skippedInlets, std::vector<int>{1});
    const acadcheck::Checker c = checked(in3D(m, "10"));
    const std::vector<Entity> circles = c.entities(Kind::Circle);
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_DOUBLE_EQ(circles[0].points[0].x, 100000);
    EXPECT_DOUBLE_EQ(circles[0].points[0].z, 5000);
    const std::vector<Entity> lines = c.entities(Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].points[0].x, 103000);
}

}  // namespace
