// The profile elements, read back through the command checker: what they
// draw, where, and in which colour.

#include <gtest/gtest.h>

#include "profiledraw/elements.h"
#include "route/format.h"
#include "route_fixture.h"
#include "runtime/numtext.h"

using namespace profiledraw;
using acadcheck::Kind;
using route::ProfileRow;

namespace {

// The drawing y of a height with DL 10, SH 500, SV 100.
double Y(double h) { return (h - 10) * 1000 * 5; }

// Runs one element on a fresh piece list over the fixture context and reads the pieces back. Any
// checker fault fails the calling test, and the checker is returned so the test can inspect the
// entities. The default screen is DL 10, SV 100, SH 500, so a metre of height is 5000 drawing
// units, as Y uses.
template <class F>
acadcheck::Checker Draw(const route::Model& m, F element, const ScreenValues& screen = fixture::Screen())
{
    DrawContext ctx = fixture::Context(m, screen);
    PieceList out;
    element(ctx, out);
    acadcheck::Checker c = fixture::Read(out);
    EXPECT_TRUE(c.faults().empty()) << c.report();
    return c;
}

}  // namespace

TEST(GroundLine, OneLineWithAVertexPerRowAsSingles)
{
    route::Model m = fixture::Route(4);
    fixture::SetText(m, 3, ProfileRow::ManholeNo, route::ChangePointName);
    // With SV 300 and SH 500 a metre of height is 1000 × 500 / 300 units, while x stays 1000 per
    // metre of station from the first station 100. The rows therefore sit at x 0, 20000, 40000 and
    // 60000.
    auto c = Draw(m, DrawGroundLine, fixture::Screen("10", "300", "500"));
    auto lines = c.entities(Kind::Line);
    // One ground line plus one station line per row, with the ground line first.
    ASSERT_EQ(lines.size(), 5u);
    const auto& ground = lines[0];
    EXPECT_EQ(ground.colour, "Yellow");
    ASSERT_EQ(ground.points.size(), 4u) << "change points take part in the ground line";
    for (int i = 1; i <= 4; ++i) {
        const auto& v = ground.points[static_cast<std::size_t>(i - 1)];
        const double station = rt::Val(m.text(i, ProfileRow::Station));
        const double height = rt::Val(m.text(i, ProfileRow::GroundHeight));
        // Coordinates are compared as floats, so single-precision results from the element still
        // match.
        EXPECT_EQ(static_cast<float>(v.x), static_cast<float>((station - 100) * 1000));
        EXPECT_EQ(static_cast<float>(v.y), static_cast<float>((height - 10) * 1000 * (500.0f / 300.0f)));
    }
}

TEST(GroundLine, StationLinesRunFromTheSectionBandUpToTheGround)
{
    route::Model m = fixture::Route(3);
    auto c = Draw(m, DrawGroundLine);
    auto lines = c.entities(Kind::Line);
    ASSERT_EQ(lines.size(), 4u);
    for (int i = 1; i <= 3; ++i) {
        const auto& l = lines[static_cast<std::size_t>(i)];
        EXPECT_EQ(l.colour, "Cyan");
        // Rows lie 20 m, or 20000 units, apart. Each station line starts at the section band, 6 ×
        // SH = 3000 below the datum line, and ends at its row's ground vertex.
        EXPECT_EQ(l.points[0].x, 20000.0 * (i - 1));
        EXPECT_EQ(l.points[0].y, -6 * 500);
        EXPECT_EQ(l.points[1].x, l.points[0].x);
        EXPECT_EQ(static_cast<float>(l.points[1].y), lines[0].points[static_cast<std::size_t>(i - 1)].y);
    }
}

TEST(ManholeLeaders, ChangePointsGetNoLeaderAndRowOneNoDropLeader)
{
    route::Model m = fixture::Route(3);
    // Row 2 becomes a change point, so no leader may appear at its x of 20000.
    fixture::SetText(m, 2, ProfileRow::ManholeNo, route::ChangePointName);
    fixture::SetText(m, 1, ProfileRow::InvertUp, "20");  // a big drop on row 1 is never drawn
    auto c = Draw(m, [](const DrawContext& ctx, PieceList& out) { DrawManholeLeaders(ctx, out); });
    auto lines = c.entities(Kind::Line);
    // rows 1 and 3: a vertical each, then a slanted leader each
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& l : lines) {
        EXPECT_NE(l.points[0].x, 20000) << "no leader at the change point";
        EXPECT_EQ(l.colour, "Blue");
    }
    // The fixture grounds are 15.2, 15.3 and 15.4 m, so the highest gives Y(15.4) = 27000. The
    // first vertical runs from 20 × SH = 10000 above that down to 3 × SH above row 1's ground:
    // Y(15.2) + 1500 = 27500.
    const double maxGroundY = Y(15.4);
    EXPECT_EQ(static_cast<float>(lines[0].points[0].y), static_cast<float>(maxGroundY + 20 * 500));
    EXPECT_EQ(static_cast<float>(lines[0].points[1].y), static_cast<float>(Y(15.2) + 3 * 500));
    // Row 1 sits at x 0, so its slanted leader ends 75 × SH = 37500 to the right.
    EXPECT_EQ(lines[2].points[1].x, 75 * 500);
}

// Invert texts written to row 2, and whether a drop leader is expected for them.
struct DropLeaderCase {
    const char* up;
    const char* down;
    bool leader;
};

// Lets gtest show a failing case by its two inverts.
void PrintTo(const DropLeaderCase& c, std::ostream* os) { *os << c.up << " / " << c.down; }

class DropLeaders : public ::testing::TestWithParam<DropLeaderCase> {};

TEST_P(DropLeaders, InnerRowsUseTheRoundedDrop)
{
    route::Model m = fixture::Route(3);
    fixture::SetText(m, 2, ProfileRow::InvertUp, GetParam().up);
    fixture::SetText(m, 2, ProfileRow::InvertDown, GetParam().down);
    auto c = Draw(m, [](const DrawContext& ctx, PieceList& out) { DrawManholeLeaders(ctx, out); });
    // 3 verticals + 3 name leaders, and 2 more for a drop leader
    EXPECT_EQ(c.entities(Kind::Line).size(), GetParam().leader ? 8u : 6u);
}

INSTANTIATE_TEST_SUITE_P(Drops, DropLeaders,
                         ::testing::Values(DropLeaderCase{"12.3", "11.7", true}, DropLeaderCase{"12.3", "11.71", false},
                                           DropLeaderCase{"12.3", "11.703", true},
                                           DropLeaderCase{"11.7", "12.3", true}));

// Row 2 is the last row, so its drop is taken between its upper invert 11.95 and the outflow
// value. An outflow of 11.35 gives 0.6 and two more lines; 11.36 gives 0.59 and none.
TEST(ManholeLeaders, TheLastRowMeasuresItsDropToTheOutflowPipe)
{
    route::Model m = fixture::Route(2);
    fixture::SetText(m, 2, ProfileRow::InvertUp, "11.95");
    // Redraws on each call and reads the model by reference, so every later change to OutflowPipe
    // is seen.
    auto lines = [&] {
        return Draw(m, [](const DrawContext& ctx, PieceList& out) { DrawManholeLeaders(ctx, out); })
            .entities(Kind::Line);
    };
    EXPECT_EQ(lines().size(), 4u) << "no outflow pipe: no drop leader";
    m.OutflowPipe[0] = "11.35";
    auto withDrop = lines();
    ASSERT_EQ(withDrop.size(), 6u);
    // The two drop-leader lines end 15 × SH and 90 × SH to the right of row 2 at x 20000.
    EXPECT_EQ(withDrop[4].points[1].x, 20000 + 15 * 500);
    EXPECT_EQ(withDrop[5].points[1].x, 20000 + 90 * 500);
    m.OutflowPipe[0] = "11.36";
    EXPECT_EQ(lines().size(), 4u);
}

TEST(PipeLines, CrownWallAndFoundationAreOffsetFromTheInvert)
{
    route::Model m = fixture::Route(3);
    fixture::SetText(m, 2, ProfileRow::PipeDia, "");  // its crown lies on its invert
    auto c = Draw(m, DrawPipeLines);
    auto lines = c.entities(Kind::Line);
    ASSERT_EQ(lines.size(), 10u);  // invert, crown, bottom, top, foundation for two spans
    // Three colour commands, all Red, the colour 1 that fixture::Context assigns.
    EXPECT_EQ(c.coloursSet(), (std::vector<std::string>{"Red", "Red", "Red"}));
    // Drawing units per millimetre of pipe: 1000 per metre times the exaggeration SH / SV = 5,
    // divided by 1000. A 200 mm crown therefore sits 1000 above the invert.
    const double k = 5;
    for (int i = 0; i < 2; ++i) {
        const auto& invert = lines[static_cast<std::size_t>(i)];
        const auto& crown = lines[static_cast<std::size_t>(2 + i)];
        const auto& bottom = lines[static_cast<std::size_t>(4 + i)];
        const auto& top = lines[static_cast<std::size_t>(6 + i)];
        const auto& foundation = lines[static_cast<std::size_t>(8 + i)];
        // Span i takes its diameter from row i + 1: 200 mm for row 1 and none for row 2.
        const double dia = i == 0 ? 200 : 0;
        EXPECT_EQ(invert.points[0].x, 20000.0 * i);
        EXPECT_EQ(invert.points[1].x, 20000.0 * (i + 1));
        // Span 0 starts at row 1's lower invert, Y(12.0) = 10000, and ends at row 2's upper
        // invert, Y(11.95) = 9750.
        EXPECT_EQ(static_cast<float>(invert.points[0].y), static_cast<float>(Y(12.0 - 0.1 * i)));
        EXPECT_EQ(static_cast<float>(invert.points[1].y), static_cast<float>(Y(12.0 - 0.1 * (i + 1) + 0.05)));
        for (int e = 0; e < 2; ++e) {
            const double y = invert.points[static_cast<std::size_t>(e)].y;
            EXPECT_NEAR(crown.points[static_cast<std::size_t>(e)].y, y + k * dia, 1e-6);
            // Bottom 0.02 m lies 100 below the invert. Top 0.03 m plus the diameter lies (30 +
            // 200) × 5 = 1150 above it. Bottom plus the 0.1 m foundation lies 600 below it.
            EXPECT_NEAR(bottom.points[static_cast<std::size_t>(e)].y, y - 1000 * 0.02 * k, 1e-3);
            EXPECT_NEAR(top.points[static_cast<std::size_t>(e)].y, y + (1000 * 0.03 + dia) * k, 1e-3);
            EXPECT_NEAR(foundation.points[static_cast<std::size_t>(e)].y, y - (0.02 + 0.1) * 1000 * k, 1e-2);
        }
    }
}

TEST(PipeLines, WithScales500And100A200mmPipesCrownIs1000Above)
{
    route::Model m = fixture::Route(2);
    // With wall and foundation switched off, only the invert and crown of the single span remain.
    m.DrawPipeWall = m.DrawFoundation = 0;
    auto lines = Draw(m, DrawPipeLines).entities(Kind::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].points[0].y - lines[0].points[0].y, 1000);
}

TEST(PipeLines, OneRowSendsOnlyTheColourCommands)
{
    route::Model m = fixture::Route(1);
    DrawContext ctx = fixture::Context(m);
    PieceList out;
    DrawPipeLines(ctx, out);
    // With one row there is no span, yet all three colour commands are still sent.
    EXPECT_EQ(out.pieces(), (std::vector<std::string>(3, "_cecolor\rRed\r")));
}

// --- Junction pipes -------------------------------------------------------

namespace {

route::Model JunctionRoute(int rows)
{
    route::Model m = fixture::Route(rows);
    for (int i = 1; i <= rows; ++i)
        fixture::SetText(m, i, ProfileRow::Station, rt::GeneralText(20.0 * i));  // x = 20000 * (i - 1)
    return m;
}

// Fills the four slots of one junction pipe from index first: invert, grade, diameter, name. The
// tests use 1 for a row's first pipe and 5 for its second.
void SetJunction(route::Model& m, int row, int first, const char* invert, const char* grade, const char* dia,
                 const char* name)
{
    auto& r = m.Rows[static_cast<std::size_t>(row)].JunctionPipe;
    r[static_cast<std::size_t>(first)] = invert;
    r[static_cast<std::size_t>(first + 1)] = grade;
    r[static_cast<std::size_t>(first + 2)] = dia;
    r[static_cast<std::size_t>(first + 3)] = name;
}

// Returns the raw command pieces without the checker, so exact command text can be compared.
std::vector<std::string> Pieces(const route::Model& m, void (*element)(const DrawContext&, PieceList&))
{
    DrawContext ctx = fixture::Context(m);
    PieceList out;
    element(ctx, out);
    return out.pieces();
}

}  // namespace

// Row 2 at x 20000 with invert 12.5 gives y 12500. The leader ends 3000 to the right at −17500,
// and the label line runs on to 45000. The ellipse is given by its centre at 13000 (the invert
// plus 100 mm × 5), with half axes of 100 across and 500 up. The circle of radius 3500 centred at
// 26000,−14000 touches the label line at −17500.
TEST(JunctionPipes, TheSevenPiecesOfTheWorkedExample)
{
    route::Model m = JunctionRoute(3);
    SetJunction(m, 2, 1, "12.5", "", "200", "");
    EXPECT_EQ(Pieces(m, DrawJunctionPipes),
              (std::vector<std::string>{"_cecolor\rGreen\r", "LINE 20000,12500 23000,-17500 \r",
                                        "LINE 23000,-17500 45000,-17500 \r", "ellipse\r", "c\r",
                                        "20000,13000 20100,13000 20000,13500\r", "CIRCLE\r", "26000,-14000 3500\r"}));
}

// On the last row the leader and label line run left, to 17000 and then −5000, and the circle
// centre sits 3500 right of the line's far end. The second pipe's label line and circle sit 10000
// higher. That makes fifteen pieces: the colour command and seven per pipe.
TEST(JunctionPipes, TheLastRowLeadsLeftAndASecondPipeHangsHigher)
{
    route::Model m = JunctionRoute(2);
    SetJunction(m, 2, 1, "12.5", "", "200", "");
    SetJunction(m, 2, 5, "12.5", "", "200", "");
    auto p = Pieces(m, DrawJunctionPipes);
    ASSERT_EQ(p.size(), 15u);
    EXPECT_EQ(p[1], "LINE 20000,12500 17000,-17500 \r");
    EXPECT_EQ(p[2], "LINE 17000,-17500 -5000,-17500 \r");
    EXPECT_EQ(p[7], "-1500,-14000 3500\r");
    EXPECT_EQ(p[9], "LINE 17000,-7500 -5000,-7500 \r");
    EXPECT_EQ(p[14], "-1500,-4000 3500\r");
}

TEST(JunctionPipes, CirclesTouchTheirLabelLinesAndEllipsesStandOnTheirInverts)
{
    route::Model m = JunctionRoute(4);
    SetJunction(m, 1, 1, "11.2", "3", "250", "A");
    SetJunction(m, 2, 5, "10.75", "", "300", "B");
    SetJunction(m, 4, 1, "9.5", "1", "150", "C");
    // DL 5, SV 200 and SH 600 give 3000 units per metre and an exaggeration of 3. The 300 mm
    // ellipse therefore has half axes of 150 across and 450 up. Lines come in pairs per pipe: the
    // leader, then the label line.
    auto c = Draw(m, DrawJunctionPipes, fixture::Screen("5", "200", "600"));
    auto lines = c.entities(Kind::Line);
    auto circles = c.entities(Kind::Circle);
    auto ellipses = c.entities(Kind::Ellipse);
    ASSERT_EQ(circles.size(), 3u);
    ASSERT_EQ(ellipses.size(), 3u);
    ASSERT_EQ(lines.size(), 6u);
    const double inverts[] = {11.2, 10.75, 9.5};
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& label = lines[2 * k + 1];
        EXPECT_NEAR(circles[k].lowestY(), label.points[0].y, 1e-6);
        const double cx = circles[k].points[0].x;
        EXPECT_GT(cx, std::min(label.points[0].x, label.points[1].x));
        EXPECT_LT(cx, std::max(label.points[0].x, label.points[1].x));
        EXPECT_NEAR(ellipses[k].lowestY(), (inverts[k] - 5) * 1000 * 3, 1e-6);
        EXPECT_NEAR(ellipses[k].lowestY(), lines[2 * k].points[0].y, 1e-6) << "the leader starts at the invert";
        EXPECT_EQ(circles[k].colour, "Green");
    }
    EXPECT_EQ(ellipses[1].radius, 150);
    EXPECT_NEAR(ellipses[1].radius2, 150 * 3, 1e-6);
}

// A section lacking a usable diameter or invert loses only its ellipse. The checker must end at
// the command prompt, and no centre option c may be sent at all.
TEST(JunctionPipes, AnUnbuildableSectionIsSkippedWithoutRepeatingTheCentreOption)
{
    route::Model m = JunctionRoute(3);
    SetJunction(m, 1, 1, "12.5", "", "", "A");       // no diameter
    SetJunction(m, 2, 1, "12.5m", "", "200", "B");   // an invert that is not a number
    auto c = Draw(m, DrawJunctionPipes);
    EXPECT_TRUE(c.atCommandPrompt());
    EXPECT_EQ(c.entities(Kind::Ellipse).size(), 0u);
    EXPECT_EQ(c.entities(Kind::Circle).size(), 2u) << "leader, label line and circle are still drawn";
    EXPECT_EQ(c.entities(Kind::Line).size(), 4u);
    auto p = Pieces(m, DrawJunctionPipes);
    EXPECT_EQ(std::count(p.begin(), p.end(), "c\r"), 0);
}

TEST(JunctionPipes, APipeWhoseInvertHoldsOnlyBlanksIsAbsent)
{
    route::Model m = JunctionRoute(2);
    // An invert of blanks leaves only the colour command; with DrawJunction at 0, not even that is
    // sent.
    SetJunction(m, 1, 1, "   ", "3", "200", "A");
    EXPECT_EQ(Pieces(m, DrawJunctionPipes), (std::vector<std::string>{"_cecolor\rGreen\r"}));
    m.DrawJunction = 0;
    EXPECT_TRUE(Pieces(m, DrawJunctionPipes).empty());
}

TEST(JunctionTexts, TheFourLabelsOfTheWorkedExample)
{
    route::Model m = JunctionRoute(3);
    SetJunction(m, 2, 1, "12.5", "2.5", "200", "R1");
    // Each label takes five pieces: insertion point, height 1500 (3 × SH), angle 0, text and a
    // closing piece. The name starts 1500 left of the circle centre at 26000. Diameter, grade and
    // invert sit at x 35000 on y −15000, −17500 and −20000.
    auto p = Pieces(m, DrawJunctionTexts);
    ASSERT_EQ(p.size(), 20u);
    EXPECT_EQ(p[0], "24500,-14000\r");
    EXPECT_EQ(p[1], "1500\r");
    EXPECT_EQ(p[2], "0\r");
    EXPECT_EQ(p[3], " R1\r");
    EXPECT_EQ(p[4], "\r\r");
    EXPECT_EQ(p[5], "35000,-15000\r");
    EXPECT_EQ(p[8], "◎200\r");
    EXPECT_EQ(p[10], "35000,-17500\r");
    EXPECT_EQ(p[13], "  2.50 %\r");
    EXPECT_EQ(p[15], "35000,-20000\r");
    EXPECT_EQ(p[18], route::FormatFixed3(12.5) + "\r");
}

TEST(JunctionTexts, AnInvertThatIsNoNumberLosesOnlyItsOwnText)
{
    route::Model m = JunctionRoute(3);
    SetJunction(m, 1, 1, "12.5m", "", "200", "A");
    SetJunction(m, 2, 1, "12.5", "", "200", "B");
    DrawContext ctx = fixture::Context(m);
    PieceList out;
    // Junction texts are sent inside a text command, so the test opens and closes one around them.
    out.textBlockStart();
    DrawJunctionTexts(ctx, out);
    out.sendWithTwoReturns();
    auto c = fixture::Read(out);
    EXPECT_TRUE(c.faults().empty()) << c.report();
    EXPECT_TRUE(c.atCommandPrompt());
    // Pipe B gives four texts; pipe A, whose invert is not a number, gives three.
    EXPECT_EQ(c.entities(Kind::Text).size(), 7u);
}

TEST(JunctionTexts, ANameIsCentredByItsTrimmedLengthAndSentWithItsBlanks)
{
    route::Model m = JunctionRoute(1);
    SetJunction(m, 1, 1, "12.5", "", "200", " 幹線 ");
    // As with R1, the name starts 1500 left of the circle centre. The sent text keeps the name's
    // own blanks after a leading one.
    auto p = Pieces(m, DrawJunctionTexts);
    // n = 1: row 1 is the last row; circle centre x = 0 - 25000 + 3500
    EXPECT_EQ(p[0], "-23000,-14000\r");
    EXPECT_EQ(p[3], "  幹線 \r");
    EXPECT_EQ(p[5], "-15000,-15000\r");
}

TEST(JunctionTexts, ControlCharactersInANameBecomeBlanks)
{
    route::Model m = JunctionRoute(2);
    SetJunction(m, 1, 1, "12.5", "", "200", "A\r\nLINE 0,0 9,9 ");
    auto p = Pieces(m, DrawJunctionTexts);
    // The CR and LF become blanks, so the name stays one text and its rest is never read as a LINE
    // command.
    EXPECT_EQ(p[3], " A  LINE 0,0 9,9 \r");
}
