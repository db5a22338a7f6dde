// The plan view read back through the AutoCAD stand-in's command line: the
// station circles and their filled centres at the located points, the point
// and span labels turned along the route, the section circles and notes, and
// AutoCAD back at its command prompt after all of it.

#include "plan/planview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "acadcmd/commands.h"
#include "plan/alignment.h"
#include "plan/labels.h"
#include "plan/plan_fixture.h"
#include "runtime/numtext.h"
#include "support/acad_checker.h"

namespace {

using acadcheck::Entity;
using acadcheck::Kind;
using Rows = std::vector<std::pair<std::string, std::string>>;

using plantest::Planned;

struct Drawn {
    std::vector<std::string> pieces;
    acadcheck::Checker checker;
    std::vector<Entity> of(Kind kind) const { return checker.entities(kind); }
};

// The plan view with the default settings (scale 500, text size 2, text
// distance 20) and a circle size of "1".
Drawn draw(route::Model& m, bool centres, bool texts, const std::string& circle = "1")
{
    acadcmd::PieceList out;
    plan::DrawPlanView(m, {circle, centres, texts}, out);
    Drawn d{out.pieces(), acadcheck::Check(out.pieces())};
    EXPECT_TRUE(d.checker.faults().empty()) << d.checker.report();
    EXPECT_TRUE(d.checker.atCommandPrompt()) << d.checker.promptName();
    return d;
}

// The piece index of the first run of `seq` in `pieces`, or -1.
long find(const std::vector<std::string>& pieces, const std::vector<std::string>& seq)
{
    auto it = std::search(pieces.begin(), pieces.end(), seq.begin(), seq.end());
    return it == pieces.end() ? -1 : it - pieces.begin();
}

std::optional<Entity> textOf(const Drawn& d, const std::string& text)
{
    for (const Entity& e : d.checker.entities())
        if (e.kind == Kind::Text && e.text == text)
            return e;
    return std::nullopt;
}

void expectAt(const acad::Point& p, double x, double y, double tolerance = 0.01)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
}

// The merged plan table of the two-IP route with the manholes M1 (0), M2
// (150) and M3 (the end, 291.42): M1, the curve's start, middle and end, M2,
// the second IP (its curve has no length) and M3.
Rows twoIpManholes() { return {{"M1", "0"}, {"M2", "150"}, {"M3", "291.42"}}; }

// Where the rows of that table lie, worked out from the geometry: the curve
// of 20 m at IP1 (100, 0) turns from +X to +Y about the centre (80, 20).
std::vector<std::pair<double, double>> twoIpRowPoints()
{
    const double theta = 15.7 / 20;  // 95.7 m is 15.7 m into the curve
    return {{0, 0},
            {80000, 0},
            {80000 + 20000 * std::sin(theta), 20000 - 20000 * std::cos(theta)},
            {100000, 20000},
            {100000, 58580},
            {100000, 99980},
            {0, 100000}};
}

TEST(DrawPlanView, CentresCircleTheStartEveryPlanRowAndTheRouteEnd)
{
    route::Model m = Planned(plantest::TwoIpRoute(), twoIpManholes());
    ASSERT_EQ(m.PlanRowCount, 7);
    const Drawn d = draw(m, true, false);

    std::vector<std::pair<double, double>> expected = {{0, 0}};
    for (const auto& p : twoIpRowPoints())
        expected.push_back(p);
    expected.push_back({0, 100000});  // the route end
    const auto circles = d.of(Kind::Circle);
    const auto donuts = d.of(Kind::Donut);
    ASSERT_EQ(circles.size(), expected.size());
    ASSERT_EQ(donuts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        expectAt(circles[i].points[0], expected[i].first, expected[i].second, 1.0);
        EXPECT_DOUBLE_EQ(circles[i].radius, 500);
        expectAt(donuts[i].points[0], circles[i].points[0].x, circles[i].points[0].y, 0);
        EXPECT_DOUBLE_EQ(donuts[i].radius, 225);     // inside diameter 0.9 r
        EXPECT_DOUBLE_EQ(donuts[i].radius2, 0.05);   // outside diameter 0.1
    }
    // Every circle first, then every donut, then the route.
    EXPECT_LT(circles.back().piece, donuts.front().piece);
    EXPECT_EQ(d.pieces[0], "CIRCLE\r");
    EXPECT_EQ(d.pieces[1], "0,0 500\r");
    const long donut = find(d.pieces, {"_donut\r", "450 0.1 0,0\r\r"});
    EXPECT_EQ(donut, 2 * static_cast<long>(expected.size()));
    EXPECT_FALSE(d.of(Kind::Polyline).empty());
    EXPECT_TRUE(d.of(Kind::Text).empty());
    EXPECT_TRUE(d.checker.coloursSet().empty()) << "the plan takes AutoCAD's current colour";
    EXPECT_EQ(m.PlanCircleRadius, 500.0f);
    EXPECT_EQ(m.PlanTextHeight, 1000.0f);
    EXPECT_EQ(m.PlanTextOffset, 10000.0f);
}

TEST(DrawPlanView, WithNeitherBoxCheckedOnlyTheRouteIsDrawn)
{
    route::Model m = Planned(plantest::TwoIpRoute(), twoIpManholes());
    const Drawn d = draw(m, false, false);
    for (const Entity& e : d.checker.entities())
        EXPECT_EQ(e.kind, Kind::Polyline);
    EXPECT_EQ(d.of(Kind::Polyline).size(), 6u * 2 + 1 + 6);
    EXPECT_EQ(d.pieces[0], "PLINE\r");
}

TEST(DrawPlanView, SizesOnPaperAreTimesTheScaleAndTheCircleSizeComesFromTheScreen)
{
    route::Model m = Planned(plantest::Alignment({{0, 0}, {100, 0}}), {{"A", "0"}, {"B", "100"}});
    m.PlanScaleText = "250";
    m.PlanTextSizeText = "3";
    m.PlanTextPosText = "10";
    m.PlanCircleText = "9";  // not read: the screen's box is
    const Drawn d = draw(m, true, true, "2");
    EXPECT_EQ(m.PlanCircleRadius, 500.0f);
    EXPECT_EQ(m.PlanTextHeight, 750.0f);
    EXPECT_EQ(m.PlanTextOffset, 2500.0f);
    EXPECT_DOUBLE_EQ(d.of(Kind::Circle).front().radius, 500);
    EXPECT_DOUBLE_EQ(d.of(Kind::Text).front().height, 750);
}

// A scale or circle size that is no number reads as 0. AutoCAD refuses a
// circle of radius 0 and a text of height 0 and would take the pieces after
// them as their answers: those are left out, the donuts (inside diameter 0)
// and the route stay, and AutoCAD ends at its command prompt.
TEST(DrawPlanView, SizesOfNothingLeaveOutWhatAutoCadWouldRefuse)
{
    route::Model m = Planned(plantest::TwoIpRoute(), twoIpManholes());
    m.SectionPointCount = 2;
    m.RefStation[2] = 100;
    const Drawn noCircle = draw(m, true, true, "0");
    ASSERT_EQ(noCircle.of(Kind::Circle).size(), 1u) << "only the section circle";
    EXPECT_DOUBLE_EQ(noCircle.of(Kind::Circle)[0].radius, 3000);
    EXPECT_EQ(noCircle.of(Kind::Donut).size(), 9u);
    EXPECT_EQ(noCircle.pieces[1], "0 0.1 0,0\r\r");
    EXPECT_FALSE(noCircle.of(Kind::Text).empty());

    m.PlanScaleText = "x";
    const Drawn nothing = draw(m, true, true, "2");
    EXPECT_TRUE(nothing.of(Kind::Circle).empty());
    EXPECT_TRUE(nothing.of(Kind::Text).empty());
    EXPECT_EQ(nothing.of(Kind::Donut).size(), 9u);
    EXPECT_FALSE(nothing.of(Kind::Polyline).empty());
}

// A text size of 0 leaves out the texts only: the section circles keep their
// own size (6 mm on paper), and the user is told what was left out. A
// negative circle size leaves out the circles and the donuts, and draws the
// route as a size of 0 does.
TEST(DrawPlanView, WhatIsLeftOutForNoSizeIsToldAndTheSectionCirclesStay)
{
    route::Model m = Planned(plantest::TwoIpRoute(), twoIpManholes());
    m.SectionPointCount = 2;
    m.RefStation[2] = 100;
    m.PlanTextSizeText = "0";
    acadcmd::PieceList out;
    const std::string told = plan::DrawPlanView(m, {"1", true, true}, out);
    const acadcheck::Checker noTexts = acadcheck::Check(out.pieces());
    EXPECT_TRUE(noTexts.faults().empty()) << noTexts.report();
    EXPECT_TRUE(noTexts.atCommandPrompt());
    EXPECT_TRUE(noTexts.entities(Kind::Text).empty());
    const std::vector<Entity> circles = noTexts.entities(Kind::Circle);
    ASSERT_EQ(std::count_if(circles.begin(), circles.end(), [](const Entity& e) { return e.radius == 3000; }), 1)
        << "the section circle";
    EXPECT_EQ(told, "平面図で、次のものを省いて作図しました。\n\n・文字（縮尺「500」×文字サイズ「0」が 0 以下のため）");

    m.PlanTextSizeText = "2";
    acadcmd::PieceList negative;
    const std::string toldNegative = plan::DrawPlanView(m, {"-1", true, false}, negative);
    const acadcheck::Checker c = acadcheck::Check(negative.pieces());
    EXPECT_TRUE(c.faults().empty()) << c.report();
    EXPECT_TRUE(c.atCommandPrompt());
    EXPECT_TRUE(c.entities(Kind::Circle).empty());
    EXPECT_TRUE(c.entities(Kind::Donut).empty());
    EXPECT_FALSE(c.entities(Kind::Polyline).empty());
    EXPECT_NE(toldNegative.find("・測点の円（縮尺「500」×径「-1」が 0 以下のため）"), std::string::npos) << toldNegative;

    acadcmd::PieceList whole;
    EXPECT_EQ(plan::DrawPlanView(m, {"1", true, true}, whole), "") << "nothing left out, nothing told";
}

// The labels of a straight along +X, with the sizes of the defaults
// (s = 500, O = 10000, H = 1000): the station label starts 5 mm on paper
// along the route and a fifth of the text distance to its left, the
// constant 3.14159 putting it 0.003 off.
TEST(PlanLabels, AStraightAlongXGetsTheLabelsThePlanSettingsPlace)
{
    route::Model m = Planned(plantest::Alignment({{0, 0}, {100, 0}}), {{"A", "0"}, {"B", "100"}});
    const Drawn d = draw(m, false, true);
    EXPECT_GE(find(d.pieces, {"2500.003,2000\r", "1000\r", "90\r", "A\r", "\r\r"}), 0);
    EXPECT_GE(find(d.pieces, {"50000,2000\r", "1000\r", "0\r", "100.00\r", "\r\r"}), 0);
    // The text command opened before the first label and closed after the last.
    EXPECT_EQ(d.pieces[0], "DTEXT \r");
    EXPECT_EQ(d.pieces[1], "\r\r");
    const auto texts = d.of(Kind::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "A");
    EXPECT_DOUBLE_EQ(texts[0].height, 1000);
    EXPECT_DOUBLE_EQ(texts[0].angle, 90);
    EXPECT_EQ(texts[2].text, "100.00");
}

TEST(PlanLabels, ALegAtFortyFiveDegreesTurnsItsLabelsByTheSevenDecimalPi)
{
    route::Model m = Planned(plantest::Alignment({{0, 0}, {100, 100}}), {{"A", "0"}, {"B", "141.42"}});
    const Drawn d = draw(m, false, true);
    const auto texts = d.of(Kind::Text);
    ASSERT_EQ(texts.size(), 3u);
    // α is stored as 45.00001; α + 90 added in single precision reads 135.
    EXPECT_GE(find(d.pieces, {"1000\r", "135\r", "A\r"}), 0);
    EXPECT_GE(find(d.pieces, {"1000\r", "45.00001\r", "141.42\r"}), 0);
    EXPECT_NEAR(texts[0].angle, 135, 1e-9);
}

// The direction function, case by case: equal differences, so that α is
// 45° as the constant 3.141592 makes it.
struct DirectionCase {
    const char* name;
    float dx, dy;
    double phi;  // -1: no direction
};
void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.name; }

class TextDirection : public testing::TestWithParam<DirectionCase> {};

TEST_P(TextDirection, FollowsTheEightSignCases)
{
    const DirectionCase& c = GetParam();
    const auto phi = plan::TextDirection({1000, 2000}, {1000 + c.dx, 2000 + c.dy});
    if (c.phi < 0) {
        EXPECT_FALSE(phi.has_value());
        return;
    }
    ASSERT_TRUE(phi.has_value());
    EXPECT_EQ(rt::GeneralText(*phi), rt::GeneralText(static_cast<float>(c.phi)));
}

constexpr double Alpha = 45.00001;

INSTANTIATE_TEST_SUITE_P(
    Cases, TextDirection,
    testing::Values(DirectionCase{"UpRight", 5, 5, Alpha}, DirectionCase{"DownRight", 5, -5, 360 - Alpha},
                    DirectionCase{"DownLeft", -5, -5, 180 + Alpha}, DirectionCase{"UpLeft", -5, 5, 180 - Alpha},
                    DirectionCase{"Up", 0, 5, 90}, DirectionCase{"Down", 0, -5, 270},
                    DirectionCase{"Right", 5, 0, 0}, DirectionCase{"Left", -5, 0, 180},
                    DirectionCase{"SameSpot", 0, 0, -1}),
    [](const testing::TestParamInfo<DirectionCase>& i) { return std::string(i.param.name); });

// A section from station 0 to 45.123 on a straight along +X: its circle and
// four notes beside the section's middle M = (22561.5, 0), on the lines 1.1
// to 1.5 text distances to the left; the circle one radius r = 6 × 500 back
// from the diameter note.
TEST(PlanLabels, ASectionGetsItsCircleAndFourNotesAtTheirOffsets)
{
    route::Model m = Planned(plantest::Alignment({{0, 0}, {100, 0}}), {{"A", "0"}, {"B", "100"}});
    m.SectionPointCount = 2;
    m.RefStation[1] = 0;
    m.RefStation[2] = 45.123f;
    m.SectionRoute[1] = "1";
    m.SectionPipeDia[1] = 200;
    m.SectionGrade[1] = 3.5f;
    const Drawn d = draw(m, false, true);

    const auto circles = d.of(Kind::Circle);
    ASSERT_EQ(circles.size(), 1u);
    expectAt(circles[0].points[0], 22561.5 - 3000, 15000, 0.05);
    EXPECT_DOUBLE_EQ(circles[0].radius, 3000);

    const auto texts = d.of(Kind::Text);
    ASSERT_EQ(texts.size(), 3u + 4);
    const std::vector<std::string> notes = {"1", "◎ 200", "   3.5‰", "  45.123m"};
    const double along[] = {22561.5 - 1.6 * 3000, 22561.5, 22561.5, 22561.5};
    const double left[] = {14000, 15000, 13000, 11000};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(notes[i]);
        const Entity& e = texts[3 + i];
        EXPECT_EQ(e.text, notes[i]);
        expectAt(e.points[0], along[i], left[i], 0.05);
        EXPECT_DOUBLE_EQ(e.angle, 0);
        EXPECT_DOUBLE_EQ(e.height, 1000);
    }
    EXPECT_EQ(m.SectionPointX[2], 45123.0f);
}

// Labels follow the route: each station label across it, each span label
// along it, on every leg of the two-IP route.
TEST(PlanLabels, LabelsTurnWithTheRoute)
{
    route::Model m = Planned(plantest::TwoIpRoute(), twoIpManholes());
    const Drawn d = draw(m, false, true);
    const std::optional<Entity> m2 = textOf(d, "M2");
    ASSERT_TRUE(m2);
    // M2 on the leg along +Y: turned to 180, its start 2500 further up and
    // 2000 to the left (towards -X).
    EXPECT_NEAR(m2->angle, 180, 1e-9);
    expectAt(m2->points[0], 100000 - 2000, 58580 + 2500, 0.05);
}

// The last plan row is the route end, whose next row is the same point: its
// label takes the direction of the route into it.
TEST(PlanLabels, TheLastRowTakesTheDirectionFromTheRowBefore)
{
    route::Model m = Planned(plantest::TwoIpRoute(), twoIpManholes());
    const Drawn d = draw(m, false, true);
    const std::optional<Entity> m3 = textOf(d, "M3");
    ASSERT_TRUE(m3);
    // The row before lies 2 cm before the second IP (its curve's middle is
    // rounded to the decimetre), so the route runs in at 0.0115° off -X:
    // 180 - 0.0115 + 90.
    EXPECT_NEAR(m3->angle, 270 - std::atan(20.0 / 100000) * 180 / 3.141592, 1e-4);
    expectAt(m3->points[0], 0 - 2500, 100000 - 2000, 1.0);

    // A last manhole beyond the route end lies on the line of the last leg;
    // the route end, written after it, lies behind it.
    route::Model beyond = Planned(plantest::TwoIpRoute(), {{"M1", "0"}, {"M2", "150"}, {"M4", "300"}});
    ASSERT_EQ(beyond.PlanText[beyond.PlanRowCount][1], "M4");
    const std::optional<Entity> m4 = textOf(draw(beyond, false, true), "M4");
    ASSERT_TRUE(m4);
    EXPECT_NEAR(m4->angle, 270, 1e-9);
    expectAt(m4->points[0], -8580 - 2500, 100000 - 2000, 1.0);

    // On a straight along +X the last label turns as the first does.
    route::Model s = Planned(plantest::Alignment({{0, 0}, {100, 0}}), {{"A", "0"}, {"B", "100"}});
    const Drawn straight = draw(s, false, true);
    EXPECT_GE(find(straight.pieces, {"102500,2000\r", "1000\r", "90\r", "B\r"}), 0);
}

// Curve points and route ends have no name, and a section may have no route
// name: their empty texts are left out, and every other label arrives whole.
TEST(PlanLabels, EmptyTextsAreLeftOutAndTheLabelsAfterThemArriveWhole)
{
    route::Model m = Planned(plantest::TwoIpRoute(), twoIpManholes());
    m.SectionPointCount = 2;
    m.RefStation[1] = 0;
    m.RefStation[2] = 150;
    m.SectionRoute[1] = "";
    m.SectionPipeDia[1] = 250;
    m.SectionGrade[1] = 2.0f;
    const Drawn d = draw(m, false, true);
    std::vector<std::string> texts;
    for (const Entity& e : d.of(Kind::Text))
        texts.push_back(e.text);
    const std::vector<std::string> expected = {"M1",    "M2",     "M3",     "80.00", "15.70",   "15.72",
                                               "38.58", "41.40",  "100.02", "◎ 250", "   2‰",  " 150.00m"};
    EXPECT_EQ(texts, expected);
    for (const Entity& e : d.of(Kind::Text))
        EXPECT_DOUBLE_EQ(e.height, 1000) << e.text;
    // No empty line anywhere but where the text command is meant to end.
    for (std::size_t i = 0; i < d.pieces.size(); ++i)
        if (d.pieces[i] == "\r")
            ADD_FAILURE() << "an empty text at piece " << i;
}

}  // namespace
