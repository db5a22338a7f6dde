// The whole drawing run, read back through the checker: which element
// families each switch and case draws, and how the datum level moves them.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "profiledraw/run.h"
#include "route_fixture.h"
#include "runtime/numtext.h"

using namespace profiledraw;
using acadcheck::Entity;
using acadcheck::Kind;

namespace {

// Five rows with every side table filled.
route::Model FullRoute()
{
    route::Model m = fixture::Route(5);
    m.InflowPipe = {"12.3", "4", "200", "A"};
    m.OutflowPipe = {"11.1", "3", "250", "B"};
    m.Rows[2].JunctionPipe[1] = "11.95";
    m.Rows[2].JunctionPipe[3] = "150";
    m.Rows[2].JunctionPipe[4] = "J";
    m.BuriedPipeCount = 1;
    m.BuriedPipe[1] = {0, 30, 13, 300};
    m.BuriedBoxCount = 1;
    m.BuriedBox[1] = {0, 50, 13.5f, 1, 0.8f};
    m.RefPointCount = 2;
    m.RefStation[1] = 100;
    m.RefStation[2] = 160;
    return m;
}

// The family an entity of the run belongs to, from its colour (the fixture
// gives each element its own), kind and place.
std::string Family(const Entity& e, const DrawContext& ctx)
{
    const double S = ctx.sh();
    const double sectionY = -ctx.model.BandSectionPos * S, numberY = -ctx.model.BandNumberPos * S;
    const auto& p = e.points;
    switch (e.kind) {
    case Kind::Rectangle:
        return "buried";
    case Kind::Ellipse:
        return e.colour == "Green" ? "junction" : "buried";
    case Kind::Circle:
        if (e.colour == "White")
            return "circles";  // the route numbers of the band table
        return e.colour == "Green" ? "junction" : "outer";
    case Kind::Text:
        return "text";
    case Kind::Polyline:
    case Kind::Donut:
        return "?";  // the profile draws none
    case Kind::Line:
        break;
    }
    // The band table: its frame in the colour of 表, its station ticks (in the
    // colour of 下水管) below the table's top.
    if (e.colour == "White")
        return "frame";
    if (e.colour == "Red" && p[0].y < -ctx.model.BandPos * S)
        return "bandticks";
    // The datum line, the elevation scale with its triangle, the title lines.
    if (p.size() == 2 && p[0].y == 0 && p[1].y == 0 && p[0].x == -ctx.model.BandTitlePos * S)
        return "datum";
    if (p.size() == 4 || (p.size() == 2 && (p[1].x == -49 * S || p[0].x == -50 * S)))
        return "scale";
    if (p.size() == 2 && p[0].y == p[1].y && p[0].y >= 120 * S)
        return "title";
    // Buried utilities have no colour of their own; their leaders stand at
    // their distances, which no row shares.
    if (p[0].x == 1000 * ctx.model.BuriedPipe[1][1] || p[0].x == 1000 * ctx.model.BuriedBox[1][1])
        return "buried";
    // The base line has no colour of its own: it takes whatever came before.
    if (p.size() == 2 && p[0].y == sectionY && p[1].y == sectionY)
        return "baseline";
    if (e.colour == "Yellow")
        return "ground";
    if (e.colour == "Red") {
        // Pipe lines by their offset from the invert of their span.
        int i = 1;
        while (i < ctx.rows() && ctx.x(i) != static_cast<float>(p[0].x))
            ++i;
        const double dy = p[0].y - ctx.invertDown(i);
        if (std::abs(dy) < 1)
            return "invert";
        if (std::abs(dy - 1000) < 1)
            return "crown";
        if (std::abs(dy + 100) < 1 || std::abs(dy - 1150) < 1)
            return "wall";
        return "foundation";
    }
    if (e.colour == "Cyan")
        return p[0].y == numberY ? "ticks" : "verticals";
    if (e.colour == "Green")
        return std::abs(p[0].x - p[1].x) == 10000 ? "outer" : "junction";
    if (e.colour == "Blue") {
        if (p[0].y == numberY && p[1].y == numberY)
            return "numberline";
        // Manhole leaders stand above the ground; the outer pipes' leaders
        // hang below their inverts.
        double lowestGround = ctx.ground(1);
        for (int i = 2; i <= ctx.rows(); ++i)
            lowestGround = std::min<double>(lowestGround, ctx.ground(i));
        return std::min(p[0].y, p[1].y) > lowestGround ? "leaders" : "outer";
    }
    return "?";
}

std::set<std::string> Families(const route::Model& m)
{
    DrawContext ctx = fixture::Context(m);
    ProfileDrawing run = BuildProfileDrawing(ctx);
    acadcheck::Checker c = fixture::Read(run.pieces);
    EXPECT_TRUE(c.faults().empty()) << c.report();
    EXPECT_TRUE(c.atCommandPrompt()) << c.report();
    std::set<std::string> families;
    for (const Entity& e : c.entities())
        families.insert(Family(e, ctx));
    return families;
}

const std::set<std::string> kAll{"ground",   "verticals", "leaders", "baseline", "ticks",     "invert",
                                 "crown",    "wall",      "foundation", "numberline", "outer", "junction",
                                 "datum",    "scale",     "title",   "buried",   "frame",     "bandticks",
                                 "circles",  "text"};
// The changed case has no leaders, base line, section ticks, number line,
// frame or route-number circles.
const std::set<std::string> kChangedCase{"ground", "verticals", "invert", "crown", "wall",      "foundation", "outer",
                                         "junction", "datum",   "scale",  "title", "buried",    "bandticks",  "text"};

struct SwitchCase {
    const char* name;
    route::Integer route::Model::*field;
    std::set<std::string> gone;  // families the switch removes (in either case)
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class Switches : public ::testing::TestWithParam<std::tuple<SwitchCase, int>> {};

TEST_P(Switches, EachSwitchRemovesItsOwnFamiliesOnly)
{
    const auto& [c, dataSet] = GetParam();
    route::Model m = FullRoute();
    m.DataSet = static_cast<route::Integer>(dataSet);
    m.*(c.field) = 0;
    std::set<std::string> expected = dataSet == 0 ? kAll : kChangedCase;
    for (const std::string& f : c.gone)
        expected.erase(f);
    EXPECT_EQ(Families(m), expected);
}

INSTANTIATE_TEST_SUITE_P(
    FifteenSwitches, Switches,
    ::testing::Combine(
        ::testing::Values(
            SwitchCase{"DrawStation", &route::Model::DrawStation, {"invert", "crown", "wall", "foundation", "bandticks"}},
            SwitchCase{"DrawGroundLine", &route::Model::DrawGroundLine, {"ground", "verticals"}},
            SwitchCase{"DrawPlanLine", &route::Model::DrawPlanLine, {}},
            SwitchCase{"DrawManholeName", &route::Model::DrawManholeName, {"leaders"}},
            SwitchCase{"DrawPipeWall", &route::Model::DrawPipeWall, {"wall"}},
            SwitchCase{"DrawFoundation", &route::Model::DrawFoundation, {"foundation"}},
            SwitchCase{"DrawOuterPipe", &route::Model::DrawOuterPipe, {"outer"}},
            SwitchCase{"DrawRouteName", &route::Model::DrawRouteName, {"ticks", "numberline", "circles"}},
            SwitchCase{"DrawJunction", &route::Model::DrawJunction, {"junction"}},
            SwitchCase{"DrawDatumLine", &route::Model::DrawDatumLine, {"datum"}},
            SwitchCase{"DrawRuler", &route::Model::DrawRuler, {"scale"}},
            SwitchCase{"DrawScaleNote", &route::Model::DrawScaleNote, {}},
            SwitchCase{"DrawTitle", &route::Model::DrawTitle, {"title"}},
            SwitchCase{"DrawBuried", &route::Model::DrawBuried, {"buried"}},
            SwitchCase{"DrawStationFrame", &route::Model::DrawStationFrame, {"frame"}}),
        ::testing::Values(0, 1)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == 0 ? "_Initial" : "_Changed");
    });

TEST(DrawingRun, EveryFamilyWithAllSwitchesOnAndNothingButTheBandWithAllOff)
{
    route::Model m = FullRoute();
    EXPECT_EQ(Families(m), kAll);
    m.DataSet = 1;
    route::SetAllDrawingSwitches(m, 0);
    EXPECT_EQ(Families(m), std::set<std::string>{"text"}) << "only the band's texts, which no switch removes";
}

TEST(DrawingRun, BlocksComeInTheirOrder)
{
    route::Model m = FullRoute();
    DrawContext ctx = fixture::Context(m);
    acadcheck::Checker c = fixture::Read(BuildProfileDrawing(ctx).pieces);
    // The order of first appearance of each family.
    std::vector<std::string> order;
    for (const Entity& e : c.entities()) {
        std::string f = Family(e, ctx);
        if (std::find(order.begin(), order.end(), f) == order.end())
            order.push_back(f);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"ground", "verticals", "leaders", "baseline", "ticks", "invert",
                                               "crown", "wall", "foundation", "numberline", "outer", "junction",
                                               "datum", "scale", "title", "buried", "frame", "bandticks", "circles",
                                               "text"}));
    EXPECT_EQ(c.coloursSet(), (std::vector<std::string>{"Yellow", "Cyan", "Blue", "Cyan", "Red", "Red", "Red", "Blue",
                                                        "Green", "Blue", "Green", "Blue", "White", "Red", "White",
                                                        "Bylayer"}));
}

TEST(DrawingRun, RaisingTheDatumLevelMovesTheProfileDownAndLeavesTheBand)
{
    route::Model m = FullRoute();
    DrawContext low = fixture::Context(m, fixture::Screen("10"));
    DrawContext high = fixture::Context(m, fixture::Screen("12"));
    high.maxGroundHeight = low.maxGroundHeight;
    // The elevation scale counts its ticks from the datum level, and the texts
    // have tests of their own: both are left out here.
    auto lines = [](const DrawContext& ctx) {
        std::vector<Entity> kept;
        const acadcheck::Checker c = fixture::Read(BuildProfileDrawing(ctx).pieces);
        for (const Entity& e : c.entities())
            if (Family(e, ctx) != "scale" && e.kind != Kind::Text)
                kept.push_back(e);
        return kept;
    };
    auto a = lines(low);
    auto b = lines(high);
    ASSERT_EQ(a.size(), b.size());
    const double shift = -2 * 1000 * 5.0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const std::string family = Family(a[k], low);
        ASSERT_EQ(a[k].points.size(), b[k].points.size());
        for (std::size_t j = 0; j < a[k].points.size(); ++j) {
            const bool fixed = family == "baseline" || family == "ticks" || family == "numberline" ||
                               family == "datum" || family == "frame" || family == "bandticks" ||
                               family == "circles" || (family == "verticals" && j == 0);
            const double expected = a[k].points[j].y + (fixed ? 0 : shift);
            EXPECT_NEAR(b[k].points[j].y, expected, 0.01) << family << " entity " << k << " point " << j;
            EXPECT_EQ(b[k].points[j].x, a[k].points[j].x);
        }
    }
}

}  // namespace
