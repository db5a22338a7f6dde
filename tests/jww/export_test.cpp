// The JWW profile read back through the strict reader: what each element
// draws, where, with which pen, and which elements the switches and the two
// cases let through.
#include "jww/export.h"
#include "profiledraw/band_values.h"
#include "route/format.h"
#include "support/routes.h"
#include "support/run_inputs.h"
#include "runtime/numtext.h"
#include "support/jww_parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

namespace {

using jwwtest::Kind;
using jwwtest::Record;
using jwwtest::TextTail;
using F = route::ProfileRow;

// K is the vertical exaggeration the pipe and stub tests scale by, and DL is the height that maps
// to drawing y = 0. S multiplies the fixed offsets the tests expect, for example −6·S = −3000 for
// the foot of the station lines.
constexpr double S = 500, K = 5, DL = 10;
// Turns a height in metres into the drawing's y by taking off DL, converting to millimetres and
// applying K. For example, H(15.5) = 5.5 × 1000 × 5 = 27500 and H(13) = 15000.
double H(double h) { return (h - DL) * 1000 * K; }

// Formats the band values on the model in place before writing, so the tests that later read
// m.BandText see the same texts the writer used. It then writes into memory and parses the bytes
// back with the test reader.
std::vector<Record> write(route::Model& m, const jww::ExportInputs& in)
{
    profiledraw::FormatBandValues(m);
    std::ostringstream out;
    jww::WriteProfileJww(m, in, out);
    return jwwtest::ParseJww(out.str());
}

// Keeps the records in file order, which the tests rely on when they index the result by position.
std::vector<Record> where(const std::vector<Record>& rs, const std::function<bool(const Record&)>& keep)
{
    std::vector<Record> out;
    for (const Record& r : rs)
        if (keep(r)) out.push_back(r);
    return out;
}

// Distinct pens for the groups whose lines the tests tell apart.
profiledraw::ProfileColours distinctPens()
{
    // 0 赤 lc8, 1 黄 lc4, 2 緑 lc3, 3 水色 lc1, 4 青 lc6, 5 layer lc2, 6 黒 lc2
    return {1, 2, 3, 4, 5, 0, 6};
}
// Pen numbers as the parser reads them back once distinctPens has assigned the groups. TablePen
// and TextPen are both 2, so these two can only be told apart by kind and place, never by pen.
constexpr int PipePen = 8, GroundPen = 4, SidePipePen = 3, VerticalPen = 1, LeaderPen = 6, TablePen = 2, TextPen = 2;

class JwwProfile : public ::testing::Test {
protected:
    // Starts as SmallRoute, whose four rows give the three ground segments and four station lines
    // the tests count.
    route::Model m = routetest::SmallRoute();
    jww::ExportInputs in;
    void SetUp() override
    {
        in = routetest::RunInputsFor(m);
        in.colours = distinctPens();
    }
    std::vector<Record> records() { return write(m, in); }
    // Station of row i in metres times 1000, cast to float so that exact comparisons match the
    // single-precision numbers in the file.
    float X(int i) const { return static_cast<float>(rt::Val(m.text(i, F::Station)) * 1000); }
    // Ground height of row i mapped through H, in double.
    double G(int i) const { return H(rt::Val(m.text(i, F::GroundHeight))); }
};

TEST_F(JwwProfile, GroundLineIsOneRecordPerNeighbouringRowsAndStationLinesRiseFromTheBand)
{
    const auto rs = records();
    // Neighbouring rows 1–2, 2–3 and 3–4 give one segment each, so four rows make three records in
    // row order.
    const auto ground = where(rs, [](const Record& r) { return r.kind == Kind::Line && r.pen == GroundPen; });
    ASSERT_EQ(ground.size(), 3u);
    for (int i = 1; i <= 3; ++i) {
        const auto& n = ground[static_cast<std::size_t>(i - 1)].numbers;
        EXPECT_EQ(n[0], X(i));
        EXPECT_EQ(n[1], G(i));
        EXPECT_EQ(n[2], X(i + 1));
        EXPECT_EQ(n[3], G(i + 1));
    }
    const auto stations = where(rs, [](const Record& r) {
        // Station lines are the vertical-pen lines whose start sits on the band at y = −6·S; each
        // one runs straight up from there to its ground height.
        return r.kind == Kind::Line && r.pen == VerticalPen && r.numbers[1] == -6 * S;
    });
    ASSERT_EQ(stations.size(), 4u);  // the change point has one too
    for (int i = 1; i <= 4; ++i) {
        const auto& n = stations[static_cast<std::size_t>(i - 1)].numbers;
        EXPECT_EQ(n[0], X(i));
        EXPECT_EQ(n[2], X(i));
        EXPECT_EQ(n[3], G(i));
    }
}

TEST_F(JwwProfile, CrownLineIsTheInvertLineRaisedByTheDiameterTimesTheExaggeration)
{
    const auto rs = records();
    const auto pipes = where(rs, [](const Record& r) {
        // Only sloping PipePen lines are kept; vertical ones are excluded. The test expects the
        // three invert segments first, then the three crowns.
        return r.kind == Kind::Line && r.pen == PipePen && r.numbers[0] != r.numbers[2];
    });
    ASSERT_GE(pipes.size(), 6u);
    for (int i = 1; i <= 3; ++i) {
        const auto& inv = pipes[static_cast<std::size_t>(i - 1)].numbers;
        // The crown for segment i sits three records after its invert, at index i + 2.
        const auto& crown = pipes[static_cast<std::size_t>(i + 2)].numbers;
        const double d = rt::Val(m.text(i, F::PipeDia));
        EXPECT_FLOAT_EQ(inv[1], H(rt::Val(m.text(i, F::InvertDown))));
        // Each invert segment starts at row i's downstream invert and ends at row i+1's upstream
        // invert.
        EXPECT_FLOAT_EQ(inv[3], H(rt::Val(m.text(i + 1, F::InvertUp))));
        // The diameter is in millimetres and H also works in millimetres, so the crown is d·K
        // higher. For example, 200 mm gives 1000 units.
        EXPECT_NEAR(crown[1], inv[1] + d * K, 1e-3);
        EXPECT_NEAR(crown[3], inv[3] + d * K, 1e-3);
    }
}

TEST_F(JwwProfile, SidePipeStubsRunTenMetresOutAndFollowTheirGradient)
{
    const auto rs = records();
    const auto stubs = where(rs, [](const Record& r) { return r.kind == Kind::Line && r.pen == SidePipePen; });
    // Stubs are told apart by their far end, 10 m (10000 units) upstream of the first station or
    // downstream of the last. Each stub has two lines, the invert and the crown.
    const auto inflow = where(stubs, [&](const Record& r) { return r.numbers[2] == X(1) - 10000; });
    const auto outflow = where(stubs, [&](const Record& r) { return r.numbers[2] == X(4) + 10000; });
    ASSERT_EQ(inflow.size(), 2u);
    ASSERT_EQ(outflow.size(), 2u);
    // inflow 13 m, 5 ‰, 200 mm: rises upstream by g x 10 x k (Single values)
    EXPECT_EQ(inflow[0].numbers[1], H(13));
    // A 5 ‰ gradient over 10 m is 0.05 m = 50 mm, which becomes 250 units after multiplying by K.
    EXPECT_NEAR(inflow[0].numbers[3] - inflow[0].numbers[1], 5 * 10 * K, 1e-2);
    // The second inflow record is the crown, 200 mm × K = 1000 above the invert at the station
    // end.
    EXPECT_NEAR(inflow[1].numbers[1] - inflow[0].numbers[1], 200 * K, 1e-2);
    // outflow 10.5 m, 6 ‰: falls downstream
    EXPECT_EQ(outflow[0].numbers[1], H(10.5));
    // The outflow falls by 6 ‰ × 10 m × K = 300 units for both its invert and its crown.
    EXPECT_NEAR(outflow[0].numbers[3] - outflow[0].numbers[1], -6 * 10 * K, 1e-2);
    EXPECT_NEAR(outflow[1].numbers[3] - outflow[1].numbers[1], -6 * 10 * K, 1e-2);
}

TEST_F(JwwProfile, LabelCirclesStandOnTheHorizontalPartOfTheirLeaders)
{
    const auto rs = records();
    const auto circles = jwwtest::OfKind(rs, Kind::Circle);
    const auto lines = jwwtest::OfKind(rs, Kind::Line);
    // Label circles are the circles drawn with the leader or side-pipe pen; circles in other pens
    // are not checked.
    const auto labelCircles = where(circles, [](const Record& r) { return r.pen == LeaderPen || r.pen == SidePipePen; });
    ASSERT_EQ(labelCircles.size(), 4u);  // inflow, outflow, two junction pipes
    for (const Record& c : labelCircles) {
        const double r = c.numbers[2];
        EXPECT_EQ(r, 7 * S);
        // The circle's lowest point, centre y minus a radius of 7·S = 3500, has to touch a
        // horizontal line whose x-span covers the centre.
        const double lowX = c.numbers[0], lowY = c.numbers[1] - r;
        bool onLeader = false;
        for (const Record& l : lines) {
            const auto& n = l.numbers;
            if (n[1] != n[3] || std::fabs(n[1] - lowY) > 1e-6) continue;
            if (lowX >= std::min(n[0], n[2]) && lowX <= std::max(n[0], n[2])) onLeader = true;
        }
        EXPECT_TRUE(onLeader) << c.raw;
    }
}

TEST_F(JwwProfile, BandValuesStandAtTheirStationsInTheirRows)
{
    // The initial case (DataSet 0), where the band rows are laid out as computed below.
    m.DataSet = 0;
    const auto rs = records();
    // Row tops: -BandPos·S, then down by height × 10 × S and the unscaled gap.
    float Y[7];
    Y[0] = -m.BandPos * 500.0f;
    // Row heights are scaled by 10·S, but the gap is subtracted unscaled. Y[r] is the lower edge
    // of row r.
    for (int r = 1; r <= 6; ++r) Y[r] = Y[r - 1] - m.BandRowHeight[static_cast<std::size_t>(r - 1)] * 10 * 500.0f - m.BandRowGap;
    const auto up = where(rs, [](const Record& r) { return r.kind == Kind::Text && r.tail == TextTail::Up; });
    for (int i = 1; i <= 4; ++i) {
        const std::string station = route::FormatFixed2(rt::Val(m.BandText[static_cast<std::size_t>(i)][F::Station]));
        const auto at = where(up, [&](const Record& r) {
            // Station texts stand 3·S = 1500 above the lower edge of the last band row, at the
            // station's own x.
            return r.text == station && r.numbers[0] == X(i) && r.numbers[1] == static_cast<float>(Y[6] + 3 * 500.0f);
        });
        EXPECT_EQ(at.size(), 1u) << station;
    }
    // Row 2's inverts differ: its downstream value stands 1.5 text heights right.
    const auto down = where(up, [&](const Record& r) { return r.text == route::FormatFixed3(11.5); });
    ASSERT_EQ(down.size(), 1u);
    // The offset is 1.5 text heights of 3·S each, so 2250 to the right of station 2.
    EXPECT_EQ(down[0].numbers[0], X(2) + 1.5 * 3 * S);
    EXPECT_EQ(down[0].numbers[1], static_cast<float>(Y[3] + 3 * 500.0f));
}

TEST_F(JwwProfile, ElevationScaleTicksEveryMetreWithLongTicksOnMultiplesOfFive)
{
    // With every switch off except the ruler, in the changed case, no other horizontal line can
    // end at the tick column x = −49·S.
    route::SetAllDrawingSwitches(m, 0);
    m.DrawRuler = 1;
    m.DataSet = 1;
    const auto rs = records();
    const auto ticks = where(rs, [](const Record& r) {
        return r.kind == Kind::Line && r.numbers[1] == r.numbers[3] && r.numbers[2] == -49 * S;
    });
    // highest ground 15.5 m: top 25 m, DL 10: ticks at 11..25 m
    ASSERT_EQ(ticks.size(), 15u);
    for (std::size_t c = 0; c < ticks.size(); ++c) {
        const double y = ticks[c].numbers[1];
        // Ticks run bottom-up one metre apart: tick c is at (c+1) × 5000, which is heights 11, 12,
        // … 25.
        EXPECT_NEAR(y, (c + 1) * 1000 * K, 1e-6);
        const double height = DL + y / (1000 * K);
        const bool longTick = ticks[c].numbers[0] == -72 * S;
        // Long ticks start at −72·S and fall on heights 15, 20 and 25; short ticks start at −55·S.
        EXPECT_EQ(longTick, std::fmod(height, 5) == 0) << height;
        if (!longTick) {
            EXPECT_EQ(ticks[c].numbers[0], -55 * S);
        }
    }
    // Each label names the height of its long tick.
    const auto labels = where(rs, [](const Record& r) { return r.kind == Kind::Text && r.text.rfind("    ", 0) == 0; });
    ASSERT_EQ(labels.size(), 3u);
    for (const Record& l : labels) {
        EXPECT_EQ(l.numbers[0], -72 * S);
        // A label's value must equal the height its y stands for. For example, y = 25000 gives 10
        // + 25000/5000 = 15.
        EXPECT_EQ(rt::Val(l.text), DL + l.numbers[1] / (1000 * K));
    }
}

TEST_F(JwwProfile, TitleIsCentredOverTheRoute)
{
    const auto rs = records();
    const auto title = where(rs, [](const Record& r) { return r.kind == Kind::Text && r.text == "縦　断　図"; });
    ASSERT_EQ(title.size(), 1u);
    // The title has five characters, each TitleTextSize·S·5 wide … here the product is taken as
    // the title's whole width.
    const double width = m.TitleTextSize * S * 5;
    // The text's left x plus half its width must land on the midpoint between the first and last
    // stations.
    EXPECT_EQ(title[0].numbers[0] + width / 2, (X(1) + X(4)) / 2.0);
    EXPECT_EQ(title[0].numbers[1], 125 * S + G(1));
    EXPECT_EQ(title[0].tail, TextTail::Horizontal);
}

TEST_F(JwwProfile, EveryRecordCarriesThePenOfItsColourGroup)
{
    const auto rs = records();
    ASSERT_FALSE(rs.empty());
    // The file has to open with a pen record so that the first drawing record has a pen to take.
    EXPECT_EQ(rs.front().kind, Kind::Pen);
    for (const Record& r : rs) {
        if (r.kind == Kind::Text) {
            EXPECT_EQ(r.pen, TextPen) << r.raw;
        }
        if (r.kind == Kind::Ellipse) {
            // junction pipes under their own pen; buried utilities inherit the
            // datum line's pen, written last before them
            EXPECT_TRUE(r.pen == SidePipePen || r.pen == LeaderPen) << r.raw;
        }
        if (r.kind == Kind::PaddedLine) {
            EXPECT_EQ(r.pen, LeaderPen) << r.raw;
        }
    }
    // With no colour marked every pen record is lc2.
    in.colours = profiledraw::NoColoursMarked;
    for (const Record& r : records())
        if (r.kind == Kind::Pen) {
            EXPECT_EQ(r.pen, 2);
        }
}

TEST_F(JwwProfile, RecordsWithoutAPenOfTheirOwnTakeThePenWrittenLast)
{
    // Only the ground and buried switches are left on, so the last pen written before the buried
    // utilities is the stations' pen.
    route::SetAllDrawingSwitches(m, 0);
    m.DrawBuried = 1;
    m.DrawGroundLine = 1;
    const auto rs = records();
    // ground (group 1), stations (group 3), the base line and the buried
    // utilities follow with the stations' pen
    const auto padded = jwwtest::OfKind(rs, Kind::PaddedLine);
    // The buried utilities are written as padded lines; this route yields four of them.
    ASSERT_EQ(padded.size(), 4u);
    for (const Record& r : padded) EXPECT_EQ(r.pen, VerticalPen);
    const auto base = where(rs, [&](const Record& r) {
        // The band's base line starts at x = 0 on y = −6·S and carries the stations' pen.
        return r.kind == Kind::Line && r.numbers[0] == 0 && r.numbers[1] == -6 * S && r.numbers[3] == -6 * S;
    });
    ASSERT_EQ(base.size(), 1u);
    EXPECT_EQ(base[0].pen, VerticalPen);
}

// Which families of records appear, told apart by their pens and places.
std::set<std::string> families(const std::vector<Record>& rs)
{
    std::set<std::string> f;
    for (const Record& r : rs) {
        const auto& n = r.numbers;
        // One record can add several families, and families never seen stay absent. The fixed
        // coordinates assume SmallRoute: for example, leaders end at H(15.5) + 20·S = 37500, and
        // the base lines run from 0 to 50000.
        if (r.kind == Kind::Line) {
            if (r.pen == GroundPen) f.insert("ground");
            if (r.pen == VerticalPen && n[1] == -29 * S && n[3] == -6 * S) f.insert("section ticks");
            if (r.pen == LeaderPen && n[0] == n[2] && n[3] == H(15.5) + 20 * S) f.insert("leaders");
            if (n[0] == 0 && n[1] == -6 * S && n[2] == 50000 && n[3] == -6 * S) f.insert("base line");
            if (r.pen == PipePen && n[0] != n[2]) {
                if (n[1] == H(12.5)) f.insert("pipes");
                // Walls lie 0.1 m below the 12.5 m pipe line, that is 500 units. The foundation
                // lies 0.3 m below, that is 1500 units, both within 1e-2.
                if (std::fabs(n[1] - (H(12.5) - 0.1 * 1000 * K)) < 1e-2) f.insert("walls");
                if (std::fabs(n[1] - (H(12.5) - 0.3 * 1000 * K)) < 1e-2) f.insert("foundation");
            }
            if (r.pen == PipePen && n[0] == n[2] && std::fabs(n[1] - n[3]) == 2 * S) f.insert("band ticks");
            if (n[1] == -29 * S && n[3] == -29 * S && n[0] == 0 && n[2] == 50000) f.insert("route base line");
            if (r.pen == SidePipePen && n[2] == -10000) f.insert("outer pipes");
            if (n[1] == 0 && n[3] == 0 && n[0] == -72 * S) f.insert("datum line");
            if (n[0] == -55 * S) f.insert("ruler");
            if (n[1] == n[3] && n[1] == 120 * S + H(15.5)) f.insert("title lines");
            if (r.pen == TablePen) f.insert("frame");
        }
        if (r.kind == Kind::PaddedLine) f.insert("buried");
        if (r.kind == Kind::Ellipse && r.pen == SidePipePen) f.insert("junctions");
        if (r.kind == Kind::Circle && r.pen == TablePen) f.insert("route circles");
        if (r.kind == Kind::Text) {
            if (r.tail == TextTail::RowTitle) f.insert("row titles");
            if (r.text.rfind("S=1:", 0) == 0) f.insert("scale notes");
            if (r.text.rfind("D.L=", 0) == 0) f.insert("datum text");
            if (r.text.find(" 深 ") != std::string::npos) f.insert("manhole names");
            if (r.text.find("‰") != std::string::npos) f.insert("gradients");
            if (r.text == "縦　断　図") f.insert("title");
            if (r.text == "A線") f.insert("route names");
        }
    }
    return f;
}

struct SwitchCase {
    const char* family;
    // Points to the model's switch for this family; it is set to 0 and then 1 on a fresh model.
    route::Integer route::Model::*toggle;  // nullptr: no switch of its own
    // True when the family only appears in the initial case, DataSet 0.
    bool initialOnly;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.family; }

class JwwSwitches : public ::testing::TestWithParam<std::tuple<SwitchCase, int>> {};

TEST_P(JwwSwitches, AFamilyAppearsOnlyUnderItsSwitchAndCase)
{
    const auto& [c, dataSet] = GetParam();
    for (int on = 0; on <= 1; ++on) {
        route::Model m = routetest::SmallRoute();
        m.DataSet = static_cast<route::Integer>(dataSet);
        // Only this family's switch is changed; every other switch keeps SmallRoute's setting.
        if (c.toggle) m.*c.toggle = static_cast<route::Integer>(on);
        jww::ExportInputs in = routetest::RunInputsFor(m);
        in.colours = distinctPens();
        const auto f = families(write(m, in));
        // A family must appear exactly when its switch is on (or it has none) and its case allows
        // it. For example, "frame" appears only with the switch on and DataSet 0, while "base
        // line" appears in both passes of case 0 and never in case 1.
        const bool expected = (on == 1 || !c.toggle) && (dataSet == 0 || !c.initialOnly);
        EXPECT_EQ(f.count(c.family) == 1, expected)
            << c.family << " with the switch " << (on ? "on" : "off") << " in case " << dataSet;
    }
}

using M = route::Model;
INSTANTIATE_TEST_SUITE_P(
    Families, JwwSwitches,
    ::testing::Combine(
        ::testing::Values(SwitchCase{"ground", &M::DrawGroundLine, false},
                          SwitchCase{"leaders", &M::DrawManholeName, true},
                          SwitchCase{"manhole names", &M::DrawManholeName, false},
                          SwitchCase{"base line", nullptr, true},
                          SwitchCase{"section ticks", &M::DrawRouteName, true},
                          SwitchCase{"route base line", &M::DrawRouteName, true},
                          SwitchCase{"route circles", &M::DrawRouteName, true},
                          SwitchCase{"route names", &M::DrawRouteName, true},
                          SwitchCase{"gradients", &M::DrawRouteName, false},
                          SwitchCase{"pipes", &M::DrawStation, false},
                          SwitchCase{"band ticks", &M::DrawStation, false},
                          SwitchCase{"walls", &M::DrawPipeWall, false},
                          SwitchCase{"foundation", &M::DrawFoundation, false},
                          SwitchCase{"outer pipes", &M::DrawOuterPipe, false},
                          SwitchCase{"junctions", &M::DrawJunction, false},
                          SwitchCase{"datum line", &M::DrawDatumLine, false},
                          SwitchCase{"datum text", &M::DrawDatumLine, false},
                          SwitchCase{"ruler", &M::DrawRuler, false},
                          SwitchCase{"title lines", &M::DrawTitle, false},
                          SwitchCase{"title", &M::DrawTitle, false},
                          SwitchCase{"buried", &M::DrawBuried, false},
                          SwitchCase{"frame", &M::DrawStationFrame, true},
                          SwitchCase{"row titles", &M::DrawStationFrame, true},
                          SwitchCase{"scale notes", &M::DrawScaleNote, false}),
        ::testing::Values(0, 1)),
    [](const auto& info) {
        // Test names may not contain spaces, so spaces become underscores and the case is added as
        // _initial or _changed.
        std::string name = std::get<0>(info.param).family;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name + (std::get<1>(info.param) == 0 ? "_initial" : "_changed");
    });


// The drop leader and the drop note follow one rule in every row: the drop,
// taken in single precision and rounded to centimetres, is at least 0.6 m.
struct DropCase {
    // The upstream invert written into the row under test.
    const char* up;
    // Selects row 4 instead of row 2. In row 4 the downstream invert is set equal to the upstream
    // one, so the drop there depends on the outflow pipe.
    bool lastRow;
    // Whether the outflow pipe's invert is "12" or left empty.
    bool outflow;
    bool expected;
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << "up " << c.up << (c.lastRow ? ", last row" : "") << (c.outflow ? ", outflow" : "") << (c.expected ? ": leader" : ": none"); }

class JwwDrops : public ::testing::TestWithParam<DropCase> {};

TEST_P(JwwDrops, LeaderAndNoteAgree)
{
    const DropCase& c = GetParam();
    route::Model m = routetest::SmallRoute();
    // Row 2 stands for a middle row, and row 4 for the last row of SmallRoute.
    const int row = c.lastRow ? 4 : 2;
    m.Rows[static_cast<std::size_t>(row)].ProfileText[F::InvertUp] = c.up;
    // In row 2 the downstream invert is fixed at 12, so the drop is up − 12. For example, 12.595
    // gives 0.595, which rounds to 0.60 and draws a leader, while 12.594 gives 0.59 and draws
    // none.
    m.Rows[static_cast<std::size_t>(row)].ProfileText[F::InvertDown] = c.lastRow ? c.up : "12";
    m.OutflowPipe[0] = c.outflow ? "12" : "";
    const auto rs = write(m, routetest::RunInputsFor(m));
    const float x = static_cast<float>(rt::Val(m.text(row, F::Station)) * 1000);
    const auto second = where(rs, [&](const Record& r) {
        // The leader's second segment runs from 15·S to 90·S right of the row's station. The note
        // below starts at 20·S.
        return r.kind == Kind::Line && r.numbers[0] == x + 15 * S && r.numbers[2] == x + 90 * S;
    });
    const auto notes = where(rs, [&](const Record& r) {
        return r.kind == Kind::Text && r.text.rfind("副管取付　H= ", 0) == 0 && r.numbers[0] == x + 20 * S;
    });
    EXPECT_EQ(second.size(), c.expected ? 1u : 0u);
    // Leader and note must appear or be absent together, and a single note always reads 0.6 m for
    // these cases.
    ASSERT_EQ(notes.size(), c.expected ? 1u : 0u);
    if (c.expected) {
        EXPECT_EQ(notes[0].text, "副管取付　H= 0.6 m");
    }
}

INSTANTIATE_TEST_SUITE_P(Drops, JwwDrops,
                         ::testing::Values(DropCase{"12.59", false, true, false}, DropCase{"12.594", false, true, false},
                                           DropCase{"12.595", false, true, true}, DropCase{"12.6", false, true, true},
                                           DropCase{"12.59", true, true, false}, DropCase{"12.595", true, true, true},
                                           DropCase{"12.6", true, true, true}, DropCase{"12.6", true, false, false}));

TEST(JwwSidePipes, APipeWhoseInvertHoldsOnlyBlanksIsAbsent)
{
    route::Model m = routetest::SmallRoute();
    // The inflow invert and row 2's first junction invert are set to blanks only, so both pipes
    // must be treated as absent.
    m.InflowPipe[0] = "   ";
    m.Rows[2].JunctionPipe[1] = "  ";
    const auto rs = write(m, routetest::RunInputsFor(m));
    for (const Record& r : rs) {
        if (r.kind == Kind::Line) {
            // No line may reach the inflow stub's far end, and neither the inflow label nor the J1
            // label may be written.
            EXPECT_NE(r.numbers[2], -10000) << r.raw;
        }
        if (r.kind == Kind::Text) {
            EXPECT_NE(r.text, "流入");
            EXPECT_NE(r.text, " J1");
        }
    }
    // Only two ellipses remain once row 2's junction is dropped.
    EXPECT_EQ(jwwtest::OfKind(rs, Kind::Ellipse).size(), 2u);  // the last row's junction and the utility
}

TEST(JwwProfileCases, ChangedCaseWithEverySwitchOffHoldsOnlyTheBandWritersRecords)
{
    route::Model m = routetest::SmallRoute();
    // The changed case with every switch off, where only the band writer's output is expected.
    route::SetAllDrawingSwitches(m, 0);
    m.DataSet = 1;
    const auto rs = write(m, routetest::RunInputsFor(m));
    // pens of groups 5 and 6, then the texts that are always written
    ASSERT_GE(rs.size(), 2u);
    EXPECT_EQ(rs[0].kind, Kind::Pen);
    EXPECT_EQ(rs[1].kind, Kind::Pen);
    // After the two leading pen records, everything else in the file must be text.
    for (std::size_t i = 2; i < rs.size(); ++i) EXPECT_EQ(rs[i].kind, Kind::Text) << rs[i].raw;
}

}  // namespace
