// Out-of-section pipes and buried utilities, read back through the checker.

#include <gtest/gtest.h>

#include "profiledraw/elements.h"
#include "route/format.h"
#include "route_fixture.h"

using namespace profiledraw;
using acadcheck::Kind;

namespace {

// Turns an elevation in metres into a drawing y: measured from level 10, times 1000 and then 5, so
// Y(12.5) = 2.5 × 5000 = 12500.
double Y(double h) { return (h - 10) * 1000 * 5; }

// Runs one element drawer on a fixture context into a fresh piece list, reads it back through the
// checker, and expects no faults and a stream left at the command prompt; text drawers are wrapped
// in a text block so their pieces read in step.
acadcheck::Checker Draw(const route::Model& m, void (*element)(const DrawContext&, PieceList&),
                        bool inTextBlock = false)
{
    DrawContext ctx = fixture::Context(m);
    PieceList out;
    if (inTextBlock)
        out.textBlockStart();
    element(ctx, out);
    if (inTextBlock)
        out.sendWithTwoReturns();
    acadcheck::Checker c = fixture::Read(out);
    EXPECT_TRUE(c.faults().empty()) << c.report();
    EXPECT_TRUE(c.atCommandPrompt()) << c.report();
    return c;
}

}  // namespace

TEST(OuterPipes, StubsLeadersAndCirclesOfBothPipes)
{
    route::Model m = fixture::Route(3);  // x 0 .. 40000
    m.InflowPipe = {"12.5", "5", "250", "A"};
    m.OutflowPipe = {"11", "-2", "300", "B"};
    auto c = Draw(m, DrawOuterPipes);
    EXPECT_EQ(c.coloursSet(), (std::vector<std::string>{"Green", "Blue"}));
    auto lines = c.entities(Kind::Line);
    auto circles = c.entities(Kind::Circle);
    ASSERT_EQ(lines.size(), 8u);
    ASSERT_EQ(circles.size(), 2u);
    // inflow invert: from the first row 10 m back, rising 5 per mille
    EXPECT_EQ(lines[0].points[0].x, 0);
    EXPECT_EQ(lines[0].points[1].x, -10000);
    // The inflow rises 5 per mille over 10 m back from the row: 12.5 + 0.05 = 12.55.
    EXPECT_NEAR(lines[0].points[1].y, Y(12.55), 1e-2);
    // The crown at the row is 12.5 plus the 250 mm diameter, 12.75.
    EXPECT_NEAR(lines[1].points[0].y, Y(12.75), 1e-6) << "crown = invert + diameter";
    // outflow invert: from the last row 10 m on, rising 2 per mille (negative gradient)
    EXPECT_EQ(lines[2].points[1].x, 50000);
    // A gradient of -2 means the outflow rises away from the last row: 11 + 10 × 0.002 = 11.02, at
    // x 40000 + 10000.
    EXPECT_NEAR(lines[2].points[1].y, Y(11.02), 1e-2);
    for (std::size_t k = 0; k < 2; ++k) {
        // Each pipe's leader and label line are consecutive: the label line hangs 15000 below the
        // leader's start, and the circle of radius 3500 rests on it.
        const auto& leader = lines[4 + 2 * k];
        const auto& label = lines[5 + 2 * k];
        EXPECT_EQ(leader.colour, "Blue");
        EXPECT_NEAR(label.points[0].y, leader.points[0].y - 15000, 1e-6);
        EXPECT_NEAR(circles[k].lowestY(), label.points[0].y, 1e-6);
        EXPECT_EQ(circles[k].radius, 3500);
    }
    EXPECT_EQ(circles[0].minX(), -25000) << "the inflow circle sits on the far end of its label line";
    EXPECT_EQ(circles[1].minX(), 40000 + 2500) << "the outflow circle starts 5 mm beyond the row";
}

TEST(OuterPipes, NoPipePresentSendsOnlyTheTwoColours)
{
    route::Model m = fixture::Route(2);
    // Only the inflow is blanked; even with no pipe drawn, both colour commands are still sent.
    m.InflowPipe[0] = "  ";  // blanks are no pipe
    DrawContext ctx = fixture::Context(m);
    PieceList out;
    DrawOuterPipes(ctx, out);
    DrawOuterPipeTexts(ctx, out);
    EXPECT_EQ(out.pieces(), (std::vector<std::string>{"_cecolor\rGreen\r", "_cecolor\rBlue\r"}));
    // The switch is cleared after the context was made, and the drawer still sends nothing at all.
    m.DrawOuterPipe = 0;
    PieceList none;
    DrawOuterPipes(ctx, none);
    EXPECT_EQ(none.size(), 0u);
}

TEST(OuterPipes, LabelsBesideTheLabelLine)
{
    route::Model m = fixture::Route(2);
    m.OutflowPipe = {"12.5", "", "", " 幹線 "};
    auto texts = Draw(m, DrawOuterPipeTexts, true).entities(Kind::Text);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "  幹線 ");
    // The name starts 1500 left of the outflow circle's centre: row 20000, then 2500 beyond it,
    // then the radius 3500.
    EXPECT_EQ(texts[0].points[0].x, 20000 + 2500 + 3500 - 2 * 750);
    EXPECT_EQ(texts[0].points[0].y, Y(12.5) - 15000 + 3500);
    EXPECT_EQ(texts[1].text, "◎");
    EXPECT_EQ(texts[2].text, route::FormatFixed2(0) + " %");
    EXPECT_EQ(texts[3].text, "12.5");
    // The remaining three texts stand at x 35000, stepping 2500 down: 12500, 15000 and 17500 below
    // Y(12.5).
    for (int k = 1; k < 4; ++k) {
        EXPECT_EQ(texts[static_cast<std::size_t>(k)].points[0].x, 35000);
        EXPECT_EQ(texts[static_cast<std::size_t>(k)].points[0].y, Y(12.5) - (20 + 5 * k) * 500);
        EXPECT_EQ(texts[static_cast<std::size_t>(k)].height, 1500);
    }
}

TEST(BuriedUtilities, EllipseOnItsInvertAndRectangleFromItsCorners)
{
    route::Model m = fixture::Route(3);
    m.BuriedPipeCount = 1;
    m.BuriedPipe[1] = {0, 15.0f, 11.0f, 300.0f};
    m.BuriedPipeName[1] = "ガス";
    m.BuriedBoxCount = 1;
    m.BuriedBox[1] = {0, 25.0f, 10.5f, 2.0f, 1.5f};
    auto c = Draw(m, DrawBuriedUtilities);
    auto lines = c.entities(Kind::Line);
    ASSERT_EQ(lines.size(), 4u);
    // G is the level 15.2 that both leaders reach, 2500 above it.
    const double G = Y(15.2);
    EXPECT_NEAR(lines[0].points[0].y, Y(11.3), 1e-2) << "the leader starts at the top";
    EXPECT_NEAR(lines[0].points[1].y, G + 2500, 1e-6);
    // The label line runs 15000 on from the pipe at distance 15 and rises 6000.
    EXPECT_EQ(lines[1].points[1].x, 15000 + 15000);
    EXPECT_NEAR(lines[1].points[1].y - lines[1].points[0].y, 6000, 1e-6);
    auto ellipse = c.entities(Kind::Ellipse).at(0);
    EXPECT_NEAR(ellipse.radius, 150, 1e-6);
    // Only the vertical half axis is scaled: the 150 mm half diameter becomes 0.15 × 1000 × 5 =
    // 750, while the horizontal stays 150.
    EXPECT_NEAR(ellipse.radius2, 750, 1e-2);
    EXPECT_NEAR(ellipse.lowestY(), Y(11.0), 1e-2);
    auto rect = c.entities(Kind::Rectangle).at(0);
    // The box spans its 2 m width centred on 25 m, so 24000 to 26000, and rises 1.5 m from 10.5 to
    // 12.0.
    EXPECT_EQ(rect.points[0].x, 24000);
    EXPECT_EQ(rect.points[1].x, 26000);
    EXPECT_NEAR(rect.points[0].y, Y(10.5), 1e-2);
    EXPECT_NEAR(rect.points[1].y, Y(12.0), 1e-2);
    EXPECT_EQ(c.coloursSet().size(), 0u) << "no colour of their own";
}

TEST(BuriedUtilities, TextsAlongTheLabelLineExceptAtDistanceZero)
{
    route::Model m = fixture::Route(3);
    m.BuriedPipeCount = 2;
    m.BuriedPipe[1] = {0, 15.0f, 11.0f, 300.0f};
    m.BuriedPipeName[1] = "ガス";
    m.BuriedPipe[2] = {0, 0.0f, 11.0f, 300.0f};
    auto c = Draw(m, DrawBuriedTexts, true);
    auto texts = c.entities(Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "ガス");
    EXPECT_EQ(texts[0].angle, 22);
    // The name sits 1000 right of the pipe's 15 m distance, at 22 degrees.
    EXPECT_EQ(texts[0].points[0].x, 16000);
    EXPECT_NEAR(texts[0].points[0].y, Y(15.2) + 3000, 1e-6);
    EXPECT_NEAR(texts[1].points[0].y, Y(15.2) - 250, 1e-6);
    EXPECT_EQ(texts[1].text, route::FormatFixed3(11.0f));
    // distance 0 is drawn but not labelled
    EXPECT_EQ(Draw(m, DrawBuriedUtilities).entities(Kind::Ellipse).size(), 2u);
}

TEST(BuriedUtilities, AnEmptyNameLeavesOutItsTextAndKeepsTheTextCommandInStep)
{
    route::Model m = fixture::Route(3);
    m.BuriedPipeCount = 2;
    m.BuriedPipe[1] = {0, 15.0f, 11.0f, 300.0f};
    m.BuriedPipe[2] = {0, 25.0f, 10.0f, 300.0f};
    m.BuriedPipeName[2] = "水道";
    auto c = Draw(m, DrawBuriedTexts, true);  // checks the stream is in step
    auto texts = c.entities(Kind::Text);
    ASSERT_EQ(texts.size(), 3u) << "the invert of the unnamed pipe, then both texts of the named one";
    EXPECT_EQ(texts[0].text, route::FormatFixed3(11.0f));
    EXPECT_EQ(texts[1].text, "水道");
    // The named pipe's text stands at 25 m plus 1000.
    EXPECT_EQ(texts[1].points[0].x, 26000);
    EXPECT_FALSE(texts[1].continued);
}
