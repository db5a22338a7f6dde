// The band table read back through the command checker: where its lines,
// circles and texts stand, what the texts say, and that the command line is
// left at the prompt.

#include <gtest/gtest.h>

#include <cmath>

#include "band_fixture.h"
#include "profiledraw/band_layout.h"
#include "profiledraw/band_values.h"
#include "acadcmd/channel.h"
#include "profiledraw/elements.h"
#include "profiledraw/run.h"
#include "route/format.h"
#include "runtime/numtext.h"

using namespace profiledraw;
using acadcheck::Kind;
using route::ProfileRow;

namespace {

// The horizontal scale of the default screen, by which every expected coordinate and size below is
// multiplied.
constexpr double SH = 500;

double StationX(const route::Model& m, int i)
{
    // A row's drawing x is its station's distance from row 1 in metres × 1000, so row 1 is at 0
    // and the bandfixture's row 2 at 20500.
    return (rt::Val(m.text(i, ProfileRow::Station)) - rt::Val(m.text(1, ProfileRow::Station))) * 1000;
}

bool IsTitle(const std::string& text)
{
    for (const char* t : BandRowTitles)
        if (text == t)
            return true;
    return false;
}

// The texts turned by 90 degrees that hold band values: not the row titles,
// not the vertical scale note.
std::vector<acadcheck::Entity> ValueTexts(const bandfixture::Band& b)
{
    std::vector<acadcheck::Entity> values;
    // rfind(prefix, 0) == 0 tests whether the text starts with the prefix, which leaves out the
    // scale note beginning "S=1:".
    for (const auto& t : b.texts(90))
        if (!IsTitle(t.text) && t.text.rfind("S=1:", 0) != 0)
            values.push_back(t);
    return values;
}

void ExpectInStep(const bandfixture::Band& b)
{
    // A text marked continued took the position following the previous text instead of a start
    // point of its own, which would put it in the wrong place if any text before it were dropped.
    EXPECT_TRUE(b.checker.faults().empty()) << b.checker.report();
    EXPECT_TRUE(b.checker.atCommandPrompt()) << "left at " << b.checker.promptName();
    for (const auto& t : b.texts())
        EXPECT_FALSE(t.continued) << "every text has its own start point: " << t.text;
}

// ---------------------------------------------------------------------------
// Band geometry

struct LayoutCase {
    const char* name;
    std::array<float, 6> heights;
    float sh;
    float gap;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class BandFrameTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BandFrameTest, FrameLinesStandHalfAScaledGapInsideEachBand)
{
    const LayoutCase& c = GetParam();
    route::Model m = bandfixture::Route(4);
    for (std::size_t k = 0; k < 6; ++k)
        m.BandRowHeight[k] = c.heights[k];
    m.BandRowGap = c.gap;
    m.DrawStation = 0;
    m.DrawRouteName = 0;
    const auto b = bandfixture::Build(m, fixture::Screen("10", "100", rt::GeneralText(c.sh)));
    ExpectInStep(b);
    const auto lines = b.checker.entities(Kind::Line);
    // 42 lines with station and route name drawing off. The first 18 are each band's top, bottom
    // and left line in turn, and from index 18 there are two lines per band for the title column.
    ASSERT_EQ(lines.size(), 42u);
    const double x1 = 0, xN = StationX(m, 4), S = c.sh;
    // The value area's frame starts one unscaled gap's worth of SH to the right of the title
    // column's right edge.
    const double xL = x1 + (m.BandTitleWidth - m.BandTitlePos + c.gap) * S;
    for (int k = 0; k < 6; ++k) {
        // The frame lines stand half a scaled gap inside the band computed afresh by the fixture,
        // so the gaps between bands stay open.
        const double upper = bandfixture::BandTop(m, S, k) - c.gap * 0.5 * S;
        const double lower = bandfixture::BandTop(m, S, k + 1) + c.gap * 0.5 * S;
        const auto& top = lines[static_cast<std::size_t>(3 * k)];
        const auto& bottom = lines[static_cast<std::size_t>(3 * k + 1)];
        const auto& left = lines[static_cast<std::size_t>(3 * k + 2)];
        EXPECT_NEAR(top.points[0].y, upper, 0.01);
        EXPECT_NEAR(top.points[1].y, upper, 0.01);
        EXPECT_NEAR(bottom.points[0].y, lower, 0.01);
        EXPECT_NEAR(top.points[0].x, xL, 0.01);
        EXPECT_NEAR(top.points[1].x, xN + 5 * S, 0.01) << "the frame ends 5 mm beyond the last station";
        EXPECT_NEAR(left.points[0].x, xL, 0.01);
        EXPECT_NEAR(left.points[1].y, lower, 0.01);
        EXPECT_EQ(top.colour, "White");
    }
    // The title column is a closed box per band.
    for (int k = 0; k < 6; ++k) {
        const auto& l = lines[static_cast<std::size_t>(18 + 2 * k)];
        EXPECT_NEAR(l.points[0].x, x1 - m.BandTitlePos * S, 0.01);
        EXPECT_NEAR(l.points[1].x, x1 + (m.BandTitleWidth - m.BandTitlePos) * S, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BandFrameTest,
    ::testing::Values(LayoutCase{"defaults", {2, 1.7f, 2.2f, 1.7f, 1.8f, 1.8f}, 500, 2},
                      LayoutCase{"tallCover", {2, 3.5f, 2.2f, 1.7f, 1.8f, 1.8f}, 500, 2},
                      LayoutCase{"scale300WideGap", {2, 1.7f, 2.2f, 1.7f, 1.8f, 1.8f}, 300, 5},
                      LayoutCase{"noGap", {1, 1, 1, 1, 1, 1}, 1000, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BandTable, StationTicksBridgeEveryBoundaryBetweenBands)
{
    route::Model m = bandfixture::Route(3);
    m.DrawStationFrame = 0;
    m.DrawRouteName = 0;
    const auto b = bandfixture::Build(m);
    ExpectInStep(b);
    const auto lines = b.checker.entities(Kind::Line);
    // Five boundaries between six bands, three stations each, give 15 red ticks, ordered boundary
    // by boundary and then station by station.
    ASSERT_EQ(lines.size(), 5u * 3u);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const int j = static_cast<int>(n / 3) + 1, i = static_cast<int>(n % 3) + 1;
        EXPECT_EQ(lines[n].colour, "Red");
        EXPECT_NEAR(lines[n].points[0].x, StationX(m, i), 0.01);
        // Each tick reaches SH units above and below its boundary, 1 mm of paper on each side at
        // the drawing's scale.
        EXPECT_NEAR(lines[n].points[0].y, bandfixture::BandTop(m, SH, j) + SH, 0.01);
        EXPECT_NEAR(lines[n].points[1].y, bandfixture::BandTop(m, SH, j) - SH, 0.01);
    }
}

// ---------------------------------------------------------------------------
// Route-number circles and row titles

TEST(BandTable, RouteCirclesRestOnTheNumberLine)
{
    route::Model m = bandfixture::Route(5);
    m.DrawScaleNote = 0;  // its "+" is the other tolerated idiom
    const auto b = bandfixture::Build(m);
    ExpectInStep(b);
    const auto circles = b.checker.entities(Kind::Circle);
    // Five rows with three reference points give two gradient sections, so two circles.
    ASSERT_EQ(circles.size(), 2u) << "one circle per gradient section";
    const double r = m.BandCircleDia * 0.5 * SH;
    for (int k = 1; k <= 2; ++k) {
        const auto& c = circles[static_cast<std::size_t>(k - 1)];
        // The circle's lowest point rests on the number line, −BandNumberPos × SH.
        EXPECT_NEAR(c.lowestY(), -m.BandNumberPos * SH, 1e-6);
        EXPECT_NEAR(c.radius, r, 1e-6);
        const double middle = ((m.RefStation[static_cast<std::size_t>(k)] + m.RefStation[static_cast<std::size_t>(k + 1)]) / 2 - 100) * 1000;
        // The centre lies 2.3 radii left of the section's middle. Section 1's middle is (100 +
        // 141) / 2 = 120.5 m, that is x 20500.
        EXPECT_NEAR(c.points[0].x, middle - 2.3 * r, 0.01);
        EXPECT_EQ(c.colour, "White");
    }
    // Sending a circle's radius again on its own is accepted by the checker as tolerated, once for
    // each circle.
    EXPECT_EQ(b.checker.tolerated().size(), 2u) << "each circle's radius is sent again on its own";
}

TEST(BandTable, NoCircleFrameOrTitleInTheChangedCase)
{
    route::Model m = bandfixture::Route(5);
    // DataSet 1 is the changed case, which draws neither the route circles, the band frame nor the
    // row titles.
    m.DataSet = 1;
    const auto b = bandfixture::Build(m);
    ExpectInStep(b);
    EXPECT_TRUE(b.checker.entities(Kind::Circle).empty());
    for (const auto& l : b.checker.entities(Kind::Line))
        EXPECT_EQ(l.colour, "Red") << "only the station ticks are lines";
    for (const auto& t : b.texts())
        EXPECT_FALSE(IsTitle(t.text));
}

TEST(BandTable, RowTitlesReadUpwardsInTheTitleColumn)
{
    route::Model m = bandfixture::Route(3);
    const auto b = bandfixture::Build(m);
    ExpectInStep(b);
    std::vector<acadcheck::Entity> titles;
    for (const auto& t : b.texts(90))
        if (IsTitle(t.text))
            titles.push_back(t);
    ASSERT_EQ(titles.size(), 6u);
    // Row titles are drawn at the label size, scaled by SH.
    const double size = m.LabelTextSize * SH;
    for (int k = 0; k < 6; ++k) {
        const auto& t = titles[static_cast<std::size_t>(k)];
        EXPECT_EQ(t.text, BandRowTitles[static_cast<std::size_t>(k)]);
        EXPECT_EQ(t.colour, "Bylayer");
        EXPECT_NEAR(t.height, size, 1e-3);
        // The title starts 2.5 label heights right of the title column's left edge.
        EXPECT_NEAR(t.points[0].x, (m.LabelTextSize * 2.5 - m.BandTitlePos) * SH, 0.01);
        // Counting every character one text height long, the title's middle
        // lies 0.75 text heights below the band's middle.
        EXPECT_NEAR(t.points[0].y + 3 * size / 2, bandfixture::BandMiddle(m, SH, k) - 0.75 * size, 0.01);
    }
}

// ---------------------------------------------------------------------------
// Value texts

struct Want {
    int band;
    double x;
    std::string prefix;
    std::string value;
};

// The value texts the bands should hold, in the order they are written:
// stations, spans, ground heights, then the paired bands excavation depth,
// invert and cover, each with its upstream pass and its downstream pass.
std::vector<Want> ExpectedValueTexts(const route::Model& m)
{
    // In the changed case upstream texts move one text height left of their station, and
    // downstream texts one height further right.
    const bool changed = m.DataSet == 1;
    const double h = m.NumberTextSize * SH;
    const int n = m.ProfileRowCount;
    auto at = [&](int i) { return StationX(m, i) - (changed ? h : 0); };
    // A downstream text stands 1.5 text heights right of its station, except row 1's, which takes
    // the upstream place because row 1 writes no upstream value.
    auto down = [&](int i) { return i == 1 ? at(1) : StationX(m, i) + 1.5 * h + (changed ? h : 0); };
    auto band = [&](int i, int column) { return BandValueText(column, m.text(i, column)); };
    std::vector<Want> w;
    auto single = [&](int k, int column) {
        for (int i = 1; i <= n; ++i)
            w.push_back({k, at(i), " ", band(i, column)});
    };
    // The upstream values of rows 2..n come first, then the downstream values of rows 1..n−1, each
    // only where it differs from the same row's upstream value. In the bandfixture even rows have
    // cover 1.3 against 1.25 and depth 3.05 against 3.10, so only those rows get a second text.
    auto paired = [&](int k, const std::string& prefix, auto up, auto dn) {
        for (int i = 2; i <= n; ++i)
            w.push_back({k, at(i), prefix, up(i)});
        for (int i = 1; i <= n - 1; ++i)
            if (dn(i) != up(i))
                w.push_back({k, down(i), prefix, dn(i)});
    };
    // Band numbers follow the table from the top: ground height 0, cover 1, invert 2, depth 3,
    // span 4, station 5.
    if (m.DrawStation == 1) {
        single(5, ProfileRow::Station);
        single(4, ProfileRow::Span);
    }
    if (m.DrawGroundLine == 1)
        single(0, ProfileRow::GroundHeight);
    paired(3, " ", [&](int i) { return m.Rows[static_cast<std::size_t>(i)].DigDepthText[1]; },
           [&](int i) { return m.Rows[static_cast<std::size_t>(i)].DigDepthText[2]; });
    // Invert values carry two leading blanks and the other bands one.
    paired(2, "  ", [&](int i) { return band(i, ProfileRow::InvertUp); },
           [&](int i) { return band(i, ProfileRow::InvertDown); });
    paired(1, " ", [&](int i) { return band(i, ProfileRow::CoverUp); },
           [&](int i) { return band(i, ProfileRow::CoverDown); });
    return w;
}

struct CaseParam {
    const char* name;
    int dataSet;
    int drawStation;
    int drawGround;
};

void PrintTo(const CaseParam& c, std::ostream* os) { *os << c.name; }

class ValueTextTest : public ::testing::TestWithParam<CaseParam> {};

TEST_P(ValueTextTest, EachValueIsCentredInItsBandAtItsStation)
{
    route::Model m = bandfixture::Route(5);
    m.DataSet = static_cast<route::Integer>(GetParam().dataSet);
    m.DrawStation = static_cast<route::Integer>(GetParam().drawStation);
    m.DrawGroundLine = static_cast<route::Integer>(GetParam().drawGround);
    // Naming row 3 the change point leaves the expected value texts unchanged, since
    // ExpectedValueTexts never reads the manhole name.
    fixture::SetText(m, 3, ProfileRow::ManholeNo, route::ChangePointName);
    const auto b = bandfixture::Build(m);
    ExpectInStep(b);
    const auto values = ValueTexts(b);
    const std::vector<Want> want = ExpectedValueTexts(m);
    // Texts are matched to expectations by order, so the counts must agree first.
    ASSERT_EQ(values.size(), want.size());
    const double h = m.NumberTextSize * SH;
    for (std::size_t n = 0; n < want.size(); ++n) {
        const Want& w = want[n];
        const auto& t = values[n];
        SCOPED_TRACE("text " + std::to_string(n) + " [" + t.text + "] in band " + std::to_string(w.band));
        EXPECT_EQ(t.text, w.prefix + w.value);
        EXPECT_NEAR(t.points[0].x, w.x, 0.01);
        EXPECT_NEAR(t.height, h, 1e-9);
        EXPECT_EQ(t.colour, "Bylayer");
        // Centred: the value (its prefix not counted) spans h per character
        // upwards from the start point, around the band's middle.
        EXPECT_NEAR(t.points[0].y + h * rt::Len(w.value) / 2, bandfixture::BandMiddle(m, SH, w.band), 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueTextTest,
                         ::testing::Values(CaseParam{"initial", 0, 1, 1}, CaseParam{"changed", 1, 1, 1},
                                           CaseParam{"initialNoStations", 0, 0, 1},
                                           CaseParam{"changedNoGround", 1, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BandTable, ChangedCaseMovesUpstreamTextsLeftAndDownstreamTextsRightByOneHeight)
{
    route::Model initial = bandfixture::Route(4);
    route::Model changed = initial;
    changed.DataSet = 1;
    const auto a = bandfixture::Build(initial);
    const auto b = bandfixture::Build(changed);
    const auto ta = ValueTexts(a);
    const auto tb = ValueTexts(b);
    ASSERT_EQ(ta.size(), tb.size());
    const double h = initial.NumberTextSize * SH;
    for (std::size_t n = 0; n < ta.size(); ++n) {
        // Only x changes between the cases, and each text moves by exactly one text height, either
        // way.
        EXPECT_EQ(ta[n].points[0].y, tb[n].points[0].y);
        const double shift = tb[n].points[0].x - ta[n].points[0].x;
        EXPECT_TRUE(std::fabs(shift + h) < 0.01 || std::fabs(shift - h) < 0.01) << ta[n].text << " moved " << shift;
    }
}

TEST(BandTable, OneRowWritesNoPairedValues)
{
    route::Model m = bandfixture::Route(1);
    const auto b = bandfixture::Build(m);
    ExpectInStep(b);
    // With one row the paired loops run from 2 to 1 and from 1 to 0, so they write nothing.
    EXPECT_EQ(ValueTexts(b).size(), 3u) << "station, span and ground height of row 1 only";
}

// ---------------------------------------------------------------------------
// Texts of the sections, the spans and the manholes

TEST(BandTable, SectionTextsStandAroundEachSectionMiddle)
{
    route::Model m = bandfixture::Route(5);
    const auto b = bandfixture::Build(m);
    ExpectInStep(b);
    const double h = m.NumberTextSize * SH;
    const double r = m.BandCircleDia * 0.5 * SH;
    auto find = [&](const std::string& text) {
        for (const auto& t : b.texts(0))
            if (t.text == text)
                return t;
        ADD_FAILURE() << "no text [" << text << "]";
        return acadcheck::Entity{};
    };
    for (int k = 1; k <= 2; ++k) {
        const auto K = static_cast<std::size_t>(k);
        const double xm = ((m.RefStation[K] + m.RefStation[K + 1]) / 2 - 100) * 1000;
        const auto name = find(m.SectionRoute[K]);
        // The route name starts left of the circle's centre by a further 0.3 text heights per
        // character, and its height is 0.8 text heights.
        EXPECT_NEAR(name.points[0].x, xm - 2.3 * r - 0.3 * h * 1, 0.01);
        EXPECT_NEAR(name.points[0].y, -(m.BandNumberPos - 5) * SH, 0.01);
        EXPECT_NEAR(name.height, 0.8 * h, 1e-6);
        const auto pipe = find("◎" + rt::GeneralText(m.SectionPipeDia[K]));
        EXPECT_NEAR(pipe.points[0].x, xm - 0.5 * h * 1, 0.01);
        const auto grade = find(" " + rt::GeneralText(m.SectionGrade[K]) + " ‰");
        // The gradient text starts two text heights left of the section's middle, on the same line
        // as the route name.
        EXPECT_NEAR(grade.points[0].x, xm - 2 * h, 0.01);
        EXPECT_NEAR(grade.points[0].y, -(m.BandNumberPos - 5) * SH, 0.01);
        // The section length is the reference point difference with two decimals, for example 41 m
        // for section 1, and it stands on the number line.
        const auto length = find(route::FormatFixed2(m.RefStation[K + 1] - m.RefStation[K]));
        EXPECT_NEAR(length.points[0].y, -m.BandNumberPos * SH, 0.01);
    }
    // A diameter of 200 is written without decimals.
    EXPECT_EQ(find("◎200").text, "◎200") << "the diameter's shortest text";
}

TEST(BandTable, SpansStandBetweenTheirStationsBelowTheDatumLine)
{
    for (int dataSet : {0, 1}) {
        route::Model m = bandfixture::Route(4);
        m.DataSet = static_cast<route::Integer>(dataSet);
        const auto b = bandfixture::Build(m);
        ExpectInStep(b);
        const double h = m.NumberTextSize * SH;
        // Spans stand on the line −BandSectionPos × SH, raised by one text height in the changed
        // case.
        const double y = -m.BandSectionPos * SH + (dataSet == 1 ? h : 0);
        std::vector<acadcheck::Entity> spans;
        for (const auto& t : b.texts(0))
            if (std::fabs(t.points[0].y - y) < 0.01)
                spans.push_back(t);
        ASSERT_EQ(spans.size(), 3u);
        for (int i = 1; i <= 3; ++i) {
            const auto& t = spans[static_cast<std::size_t>(i - 1)];
            EXPECT_EQ(t.text, BandValueText(ProfileRow::Span, m.text(i + 1, ProfileRow::Span)));
            // Centred between the two stations, then shifted left by half a text height per
            // character of row i's span text.
            const double left = BandValueText(ProfileRow::Span, m.text(i, ProfileRow::Span)).size();
            EXPECT_NEAR(t.points[0].x, (StationX(m, i) + StationX(m, i + 1)) / 2 - 0.5 * h * left, 0.01);
        }
    }
}

TEST(BandTable, ManholeLabelsNameTheDepthFromGroundToInvert)
{
    route::Model m = bandfixture::Route(3);
    fixture::SetText(m, 2, ProfileRow::GroundHeight, "12.50");
    fixture::SetText(m, 2, ProfileRow::InvertDown, "10.15");
    fixture::SetText(m, 2, ProfileRow::InvertUp, "10.2");
    fixture::SetText(m, 3, ProfileRow::ManholeNo, route::ChangePointName);
    const auto b = bandfixture::Build(m);
    ExpectInStep(b);
    const auto labels = b.texts(22);
    // Row 3 is the change point and gets no label, so only rows 1 and 2 are labelled.
    ASSERT_EQ(labels.size(), 2u) << "no label at the change point";
    // The depth runs from the ground to the downstream invert, 12.50 − 10.15 = 2.35, not to the
    // upstream 10.2, which would give 2.30.
    EXPECT_EQ(labels[1].text, "No.2 1号 深 " + route::FormatFixed2(2.35));
    const DrawContext ctx = fixture::Context(m);
    const double maxGroundY = MaxGroundY(ctx);
    // The label starts 3 SH right of its station and 23 SH above the highest ground line.
    EXPECT_NEAR(labels[1].points[0].x, StationX(m, 2) + 3 * SH, 0.01);
    EXPECT_NEAR(labels[1].points[0].y, 23 * SH + maxGroundY, 0.01);

    m.DataSet = 1;
    const auto c = bandfixture::Build(m);
    EXPECT_NEAR(c.texts(22)[1].points[0].y, 23 * SH + maxGroundY + 1.2 * m.NumberTextSize * SH, 0.01)
        << "the changed case lifts the labels by 1.2 text heights";
}

// ---------------------------------------------------------------------------
// Drop-pipe notes: one rule for the leader and the note

enum class RowKind { Inner, LastWithOutflow, LastWithoutOutflow };

struct DropCase {
    const char* name;
    const char* upper;  // the invert the pipe arrives at
    const char* lower;  // the invert it leaves at, or the outflow pipe's
    RowKind row;
    bool note;
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class DropNoteTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropNoteTest, TheRoundedDropDecidesLeaderAndNoteAlike)
{
    const DropCase& c = GetParam();
    route::Model m = bandfixture::Route(3);
    // Inner cases use row 2, the last-row cases row 3, the last of three.
    const int row = c.row == RowKind::Inner ? 2 : 3;
    fixture::SetText(m, row, ProfileRow::InvertUp, c.upper);
    if (c.row == RowKind::Inner)
        fixture::SetText(m, row, ProfileRow::InvertDown, c.lower);
    // For the last row the lower invert is taken from the outflow pipe's first value, and an empty
    // value means there is no outflow pipe.
    m.OutflowPipe[0] = c.row == RowKind::LastWithOutflow ? c.lower : "";
    const auto b = bandfixture::Build(m);
    ExpectInStep(b);
    const auto notes = b.texts(23);
    // 0.594 gets no note but 0.595 does, so the drop is rounded to hundredths first: a rounded
    // drop of 0.59 gets none and 0.60 gets one, as with 12.59 and 12.6.
    ASSERT_EQ(notes.size(), c.note ? 1u : 0u);
    if (c.note) {
        EXPECT_EQ(notes[0].text, "副管取付　H= 0.6 m");
        EXPECT_NEAR(notes[0].points[0].x, StationX(m, row) + 20 * SH, 0.01);
    }

    // The drop-pipe leader of the drawing run follows the same rule.
    const DrawContext ctx = fixture::Context(m);
    PieceList leaders;
    DrawManholeLeaders(ctx, leaders);
    int dropLeaders = 0;
    for (const auto& l : fixture::Read(leaders).entities(Kind::Line))
        if (l.points[0].y == l.points[1].y)
            ++dropLeaders;
    EXPECT_EQ(dropLeaders, c.note ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, DropNoteTest,
    ::testing::Values(DropCase{"inner0590", "12.59", "12.0", RowKind::Inner, false},
                      DropCase{"inner0594", "12.594", "12.0", RowKind::Inner, false},
                      DropCase{"inner0595", "12.595", "12.0", RowKind::Inner, true},
                      DropCase{"inner0600", "12.6", "12.0", RowKind::Inner, true},
                      DropCase{"last0590", "12.59", "12.0", RowKind::LastWithOutflow, false},
                      DropCase{"last0594", "12.594", "12.0", RowKind::LastWithOutflow, false},
                      DropCase{"last0595", "12.595", "12.0", RowKind::LastWithOutflow, true},
                      DropCase{"last0600", "12.6", "12.0", RowKind::LastWithOutflow, true},
                      // 5.595 - 5.0 is 0.59499999999999997 as a Double, 0.595 as a Single:
                      // the drop is held as a Single, so it rounds up to 0.6
                      DropCase{"innerHeldAsSingle", "5.595", "5.0", RowKind::Inner, true},
                      DropCase{"lastHeldAsSingle", "5.595", "5.0", RowKind::LastWithOutflow, true},
                      DropCase{"lastNoOutflow", "12.6", "12.0", RowKind::LastWithoutOutflow, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BandTable, FirstRowNeverGetsADropNote)
{
    route::Model m = bandfixture::Route(3);
    // Even a drop far beyond 0.6 at row 1 gets no note.
    fixture::SetText(m, 1, ProfileRow::InvertUp, "20");
    const auto b = bandfixture::Build(m);
    EXPECT_TRUE(b.texts(23).empty());
}

// ---------------------------------------------------------------------------
// Switches and the state the command line is left in

TEST(BandTable, EverySwitchOffInTheChangedCaseStillClosesTheTextCommand)
{
    route::Model m = bandfixture::Route(4);
    // All drawing switches are off, so only the texts the table always writes are left.
    route::SetAllDrawingSwitches(m, 0);
    m.DataSet = 1;
    const auto b = bandfixture::Build(m);
    ExpectInStep(b);
    EXPECT_TRUE(b.checker.entities(Kind::Line).empty());
    EXPECT_TRUE(b.checker.entities(Kind::Circle).empty());
    // Only two colours are set, White first and then Bylayer.
    EXPECT_EQ(b.checker.coloursSet(), (std::vector<std::string>{"White", "Bylayer"}));
    // Depths, inverts and covers (always), and the spans below the datum line.
    for (const auto& t : b.texts())
        EXPECT_TRUE(t.angle == 90 || std::fabs(t.points[0].y - (3 * SH - 6 * SH)) < 0.01) << t.text;
    // The run ends with two returns, which close the text command and bring back the prompt.
    EXPECT_EQ(b.pieces.pieces().back(), "\r\r");
}

struct RunCase {
    const char* name;
    int dataSet;
    int switches;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class DrawingRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(DrawingRunTest, TheWholeRunLeavesTheCommandLineAtThePrompt)
{
    route::Model m = bandfixture::Route(6);
    route::SetAllDrawingSwitches(m, static_cast<route::Integer>(GetParam().switches));
    m.DataSet = static_cast<route::Integer>(GetParam().dataSet);
    // An outflow pipe is set so that the last row's outflow drawing is part of every case.
    m.OutflowPipe[0] = "11.0";
    const DrawContext ctx = fixture::Context(m);
    const ProfileDrawing run = BuildProfileDrawing(ctx);
    const auto c = fixture::Read(run.pieces);
    EXPECT_TRUE(c.faults().empty()) << c.report();
    EXPECT_TRUE(c.atCommandPrompt()) << "left at " << c.promptName();
    EXPECT_TRUE(run.skipped.empty());
    EXPECT_EQ(run.pieces.pieces().back(), "\r\r") << "the text command is closed last";
    // The colour left current at the end is Bylayer.
    EXPECT_EQ(c.colour(), "Bylayer") << "every text in the colour of 文字";
    EXPECT_FALSE(c.entities(Kind::Text).empty()) << "depths, inverts, covers and spans are always written";
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawingRunTest,
                         ::testing::Values(RunCase{"changedAllOff", 1, 0}, RunCase{"initialAllOff", 0, 0},
                                           RunCase{"changedAllOn", 1, 1}, RunCase{"initialAllOn", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawingRun, ScaleAndTitleLinesComeBeforeTheBuriedUtilitiesAndTheBandTable)
{
    route::Model m = bandfixture::Route(4);
    m.BuriedPipeCount = 1;
    m.BuriedPipe[1] = {0, 15.0f, 11.0f, 300.0f};
    m.BuriedPipeName[1] = "ガス";
    const DrawContext ctx = fixture::Context(m);
    const auto c = fixture::Read(BuildProfileDrawing(ctx).pieces);
    EXPECT_TRUE(c.faults().empty()) << c.report();
    // Piece indices: the first line on y 0, the last four-point line, the first horizontal line as
    // long as the title underline, the last ellipse and the first text. Their order shows that the
    // scale and title lines come before the buried pipes and that the band table's texts come
    // after both.
    int datumLine = -1, triangle = -1, underline = -1, buried = -1, firstText = -1;
    for (const auto& e : c.entities()) {
        if (e.kind == Kind::Line && e.points.size() == 2 && e.points[0].y == 0 && e.points[1].y == 0 && datumLine < 0)
            datumLine = e.piece;
        if (e.kind == Kind::Line && e.points.size() == 4)
            triangle = e.piece;
        if (e.kind == Kind::Line && e.points.size() == 2 && e.points[0].y == e.points[1].y &&
            e.points[1].x - e.points[0].x == 0.5 * m.TitleTextSize * SH * (5 + 5 + 4) && underline < 0)
            underline = e.piece;
        // A buried pipe is drawn as an ellipse.
        if (e.kind == Kind::Ellipse)
            buried = e.piece;
        if (e.kind == Kind::Text && firstText < 0)
            firstText = e.piece;
    }
    EXPECT_GE(datumLine, 0);
    EXPECT_LT(datumLine, triangle);
    EXPECT_LT(triangle, underline);
    EXPECT_LT(underline, buried);
    EXPECT_LT(buried, firstText);
}

// ---------------------------------------------------------------------------
// Texts that cannot be built whole

TEST(BandTable, ANameCp932CannotHoldIsLeftOutWholeAndReported)
{
    route::Model m = bandfixture::Route(3);
    fixture::SetText(m, 2, ProfileRow::ManholeNo, "No.2\xF0\x9F\x98\x80");  // an emoji
    const auto b = bandfixture::Build(m);
    ExpectInStep(b);
    const auto labels = b.texts(22);
    ASSERT_EQ(labels.size(), 2u) << "rows 1 and 3 keep their labels";
    EXPECT_EQ(labels[0].text.rfind("No.1 ", 0), 0u);
    EXPECT_EQ(labels[1].text.rfind("No.3 ", 0), 0u);
    ASSERT_EQ(b.skipped.size(), 1u);
    EXPECT_EQ(b.skipped[0].text.rfind("No.2", 0), 0u);
    // The report quotes the skipped text in full.
    const std::string message = SkippedTextsMessage(b.skipped);
    EXPECT_NE(message.find(b.skipped[0].text), std::string::npos);
    // Every piece can be sent in CP932.
    EXPECT_NO_THROW(acadcmd::EncodePieces(b.pieces));
}

// A number AutoCAD would not take is never left out alone, which would
// leave the drawing silently short: the band table refuses, and with it the
// whole drawing.
TEST(BandTable, AStationOutOfRangeRefusesTheBandTableWhole)
{
    route::Model m = bandfixture::Route(3);
    fixture::SetText(m, 3, ProfileRow::Station, "1E+38");  // its drawing x overflows
    // Build throws NumberRefused rather than handing back a piece list that is missing the row.
    EXPECT_THROW(bandfixture::Build(m), acadcmd::NumberRefused);
}

TEST(BandTable, AControlCharacterInANameBecomesABlank)
{
    route::Model m = bandfixture::Route(2);
    // The carriage return would end the text at AutoCAD's prompt and let the rest run as a
    // command, so it is replaced by a blank and the whole name stays one text.
    fixture::SetText(m, 2, ProfileRow::ManholeNo, "No.2\rLINE 0,0 9,9");
    const auto b = bandfixture::Build(m);
    ExpectInStep(b);
    EXPECT_TRUE(b.skipped.empty());
    EXPECT_EQ(b.texts(22)[1].text.rfind("No.2 LINE 0,0 9,9 ", 0), 0u);
    // 5 boundaries × 2 stations of ticks plus the 42 frame and title lines, with no line drawn
    // from the name.
    EXPECT_EQ(b.checker.entities(Kind::Line).size(), 5u * 2 + 42) << "no line came from the name";
}

TEST(TextSink, AnEmptyTextIsLeftOutSoTheTextCommandStaysInStep)
{
    PieceList out;
    // The text command is opened before the sink writes into it, and sendWithTwoReturns closes it
    // afterwards.
    out.textBlockStart();
    TextSink sink(out);
    // An empty text sends nothing, so the next text still gets its own start point and lands at y
    // 100.
    sink.text(Sng(0), Sng(0), Sng(1500), "0", "");
    sink.text(Sng(0), Sng(100), Sng(1500), "0", "next");
    out.sendWithTwoReturns();
    const auto c = fixture::Read(out);
    EXPECT_TRUE(c.faults().empty()) << c.report();
    EXPECT_TRUE(c.atCommandPrompt());
    const auto texts = c.entities(Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "next");
    EXPECT_EQ(texts[0].points[0].y, 100);
    // An empty text is left out silently, not listed among the skipped texts.
    EXPECT_TRUE(sink.skipped().empty()) << "an empty name is nothing to report";
}

}  // namespace
