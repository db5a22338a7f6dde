// The datum line, the elevation scale with its labels, the scale notes and
// the title, read back through the command checker.

#include <gtest/gtest.h>

#include <cmath>

#include "band_fixture.h"
#include "profiledraw/elevation_scale.h"
#include "route/format.h"
#include "runtime/numtext.h"

using namespace profiledraw;
using acadcheck::Kind;
using route::ProfileRow;

namespace {

// The default horizontal scale of fixture::Screen, used to turn band units into drawing units.
constexpr double SH = 500;

// Inputs to ComputeElevationSteps and the top, end and r expected back.
struct StepsCase {
    const char* name;
    float maxGround;
    float datum;
    float top;
    int end;
    int r;
};

void PrintTo(const StepsCase& c, std::ostream* os) { *os << c.name; }

class ElevationStepsTest : public ::testing::TestWithParam<StepsCase> {};

// Top follows the highest ground: 23.4 gives 25, 25.0 gives 35 and 3 gives 5. End is top minus the
// datum, with 25 − 12.5 going to the even 12, and it turns negative (−35) when the ground lies
// below the datum. The r values are the datum's remainder by 5 with its sign kept: 2 for 12 and −2
// for −7.
TEST_P(ElevationStepsTest, CountsWholeMetresFromTheDatumLevel)
{
    const StepsCase& c = GetParam();
    const auto s = ComputeElevationSteps(c.maxGround, c.datum);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->top, c.top);
    EXPECT_EQ(s->end, c.end);
    EXPECT_EQ(s->r, c.r);
    // An accepted input also passes the range check, with an empty message.
    EXPECT_EQ(CheckElevationScaleRange(c.maxGround, c.datum), "");
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ElevationStepsTest,
    ::testing::Values(StepsCase{"datum10", 23.4f, 10, 25, 15, 0}, StepsCase{"halfRoundsUp", 25.0f, 10, 35, 25, 0},
                      StepsCase{"datum12", 23.4f, 12, 25, 13, 2}, StepsCase{"halfDatumToEven", 23.4f, 12.5f, 25, 12, 2},
                      StepsCase{"negativeDatum", 3, -7, 5, 12, -2}, StepsCase{"groundBelowDatum", 3, 40, 5, -35, 0},
                      StepsCase{"largestEnd", 32762, 0, 32765, 32765, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Inputs that both the step computation and the range check must refuse.
struct RangeCase {
    const char* name;
    float maxGround;
    float datum;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class ElevationRangeTest : public ::testing::TestWithParam<RangeCase> {};

// Both must agree: no steps, and ElevationRangeMessage. Each input is refused as too large, NaN,
// infinite, or as too wide a span, such as ground 20000 over datum −20000 where each value alone
// is moderate.
TEST_P(ElevationRangeTest, ExtremeValuesAreRefusedBeforeTheRun)
{
    const RangeCase& c = GetParam();
    EXPECT_FALSE(ComputeElevationSteps(c.maxGround, c.datum));
    EXPECT_EQ(CheckElevationScaleRange(c.maxGround, c.datum), ElevationRangeMessage);
}

INSTANTIATE_TEST_SUITE_P(
    Extremes, ElevationRangeTest,
    ::testing::Values(RangeCase{"hugeDatum", 23.4f, 40000}, RangeCase{"hugeNegativeDatum", 23.4f, -40000},
                      RangeCase{"hugeGround", 1e6f, 10}, RangeCase{"spanTooWide", 20000, -20000},
                      RangeCase{"datumNotANumber", 23.4f, std::nanf("")},
                      RangeCase{"groundInfinite", INFINITY, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The scale of a route whose highest ground is `maxGround`, drawn with the
// datum level `dl`: its lines, and its labels inside a text command.
struct Scale {
    acadcheck::Checker lines;
    acadcheck::Checker labels;
};

// Sets the highest ground on the context directly, overriding the model-derived one. It draws the
// scale into one piece list and its labels into a second list wrapped in a text block, then
// expects TextSink to skip none.
Scale DrawScale(const route::Model& m, const std::string& dl, float maxGround, const std::string& sv = "100")
{
    DrawContext ctx = fixture::Context(m, fixture::Screen(dl, sv));
    ctx.maxGroundHeight = maxGround;
    PieceList lines;
    DrawElevationScale(ctx, lines);
    PieceList labels;
    labels.textBlockStart();
    TextSink sink(labels);
    DrawElevationLabels(ctx, sink);
    labels.sendWithTwoReturns();
    EXPECT_TRUE(sink.skipped().empty());
    return {fixture::Read(lines), fixture::Read(labels)};
}

// Tick counts the tick lines that precede the two axis lines and the triangle.
struct ScaleCase {
    const char* name;
    const char* dl;
    float maxGround;
    const char* sv;
    int ticks;
    std::vector<double> labelled;  // heights of the long ticks
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class ElevationScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ElevationScaleTest, LabelsNameTheHeightOfTheirLongTicks)
{
    const ScaleCase& c = GetParam();
    route::Model m = bandfixture::Route(3);
    const Scale s = DrawScale(m, c.dl, c.maxGround, c.sv);
    EXPECT_TRUE(s.lines.faults().empty()) << s.lines.report();
    EXPECT_TRUE(s.labels.faults().empty()) << s.labels.report();
    EXPECT_TRUE(s.labels.atCommandPrompt());

    const double dl = rt::Val(c.dl);
    // SH 500 over SV 100 gives 5000 units per metre; SV 200 halves that.
    const double k = 1000 * SH / rt::Val(c.sv);  // drawing units per metre
    const double longStart = -m.BandTitlePos * SH;
    auto lines = s.lines.entities(Kind::Line);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.ticks) + 3) << "ticks, two axis lines, the triangle";
    std::vector<double> longTicks;
    // Every tick ends at −49 × SH. Long ticks start at the band title column, short ones at −55 ×
    // SH.
    for (int t = 0; t < c.ticks; ++t) {
        const auto& l = lines[static_cast<std::size_t>(t)];
        EXPECT_NEAR(l.points[1].x, -49 * SH, 1e-6);
        EXPECT_EQ(l.points[0].y, l.points[1].y);
        if (std::fabs(l.points[0].x - longStart) < 1e-6)
            longTicks.push_back(l.points[0].y);
        else
            EXPECT_NEAR(l.points[0].x, -55 * SH, 1e-6);
    }
    ASSERT_EQ(longTicks.size(), c.labelled.size());
    // A long tick names DL + y / k. With DL 10, the tick at y 25000 names 15 m.
    for (std::size_t n = 0; n < longTicks.size(); ++n)
        EXPECT_NEAR(dl + longTicks[n] / k, c.labelled[n], 1e-4) << "a long tick at a multiple of 5 m";

    const auto labels = s.labels.entities(Kind::Text);
    ASSERT_EQ(labels.size(), longTicks.size());
    // Each label stands on the left end of its long tick, starts with four blanks, and reads back
    // to its height within half a centimetre.
    for (std::size_t n = 0; n < labels.size(); ++n) {
        const auto& t = labels[n];
        EXPECT_EQ(t.points[0].x, longStart) << "the label starts at the left end of its long tick";
        EXPECT_EQ(t.points[0].y, longTicks[n]);
        EXPECT_EQ(t.text.substr(0, 4), "    ");
        EXPECT_NEAR(rt::Val(t.text), dl + t.points[0].y / k, 0.005) << t.text;
        EXPECT_EQ(t.angle, 0);
    }
}

// The expected tick counts are 15 for DL 10, 11 for DL 12, 14 for DL −7, and none when the ground
// lies below the datum. Changing SV alters only the spacing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ElevationScaleTest,
    ::testing::Values(ScaleCase{"datum10", "10", 23.4f, "100", 15, {15, 20, 25}},
                      ScaleCase{"datum12", "12", 23.4f, "100", 11, {15, 20}},
                      ScaleCase{"vertical200", "10", 23.4f, "200", 15, {15, 20, 25}},
                      ScaleCase{"negativeDatum", "-7", 3, "100", 14, {-5, 0, 5}},
                      ScaleCase{"groundBelowDatum", "40", 3, "100", 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ElevationScale, AxisLinesRunFromTheNumberLineToTheTopOfTheScale)
{
    route::Model m = bandfixture::Route(3);
    for (const char* dl : {"12", "40"}) {
        const Scale s = DrawScale(m, dl, 23.4f);
        auto lines = s.lines.entities(Kind::Line);
        ASSERT_GE(lines.size(), 3u);
        const auto steps = ComputeElevationSteps(23.4f, static_cast<float>(rt::Val(dl)));
        // The axis top is end × 1000 × SH / SV. With DL 40, end is −35, so the top lies below the
        // datum.
        const double top = steps->end * 1000.0 * SH / 100;
        for (std::size_t a = 0; a < 2; ++a) {
            // The last three lines are the two axes, at −50 and −49 × SH from the number line, and
            // a closed four-point triangle.
            const auto& axis = lines[lines.size() - 3 + a];
            EXPECT_EQ(axis.points[0].x, (a == 0 ? -50 : -49) * SH);
            EXPECT_EQ(axis.points[0].y, -m.BandNumberPos * SH);
            EXPECT_EQ(axis.points[1].y, top) << "DL " << dl;
        }
        const auto& triangle = lines.back();
        ASSERT_EQ(triangle.points.size(), 4u);
        EXPECT_EQ(triangle.points[0].x, -65 * SH);
        EXPECT_EQ(triangle.points[1].y, 40 * SH);
        EXPECT_EQ(triangle.points[2].x, -80 * SH);
        EXPECT_EQ(triangle.points[3].x, triangle.points[0].x) << "a closed triangle";
    }
}

TEST(ElevationScale, RulerOffDrawsNoScaleAndNoLabels)
{
    route::Model m = bandfixture::Route(3);
    // DrawRuler 0 suppresses both the scale lines and their labels.
    m.DrawRuler = 0;
    const Scale s = DrawScale(m, "10", 23.4f);
    EXPECT_TRUE(s.lines.entities().empty());
    EXPECT_TRUE(s.labels.entities().empty());
}

// ---------------------------------------------------------------------------
// Texts at the end of the band table

TEST(Furniture, TitleIsCentredOverTheFirstAndLastStations)
{
    route::Model m = bandfixture::Route(5);
    const auto b = bandfixture::Build(m);
    EXPECT_TRUE(b.checker.faults().empty()) << b.checker.report();
    const DrawContext ctx = fixture::Context(m);
    const double xN = ctx.x(5);
    const double t = m.TitleTextSize * SH;
    std::vector<acadcheck::Entity> titles;
    for (const auto& e : b.texts(0))
        if (e.text == DefaultTitleText)
            titles.push_back(e);
    ASSERT_EQ(titles.size(), 1u);
    const auto& title = titles[0];
    EXPECT_NEAR(title.height, t, 1e-6);
    // The title is centred on half the last station's x, with the first station at x 0. It stands
    // 125 × SH above the highest ground y.
    EXPECT_NEAR(title.points[0].x + t * rt::Len(DefaultTitleText) / 2, xN / 2, 0.01);
    // Highest starts at 0, so only grounds with a positive drawing y raise it.
    double highest = 0;
    for (int i = 1; i <= 5; ++i)
        highest = std::max<double>(highest, ctx.ground(i));
    EXPECT_NEAR(title.points[0].y, 125 * SH + highest, 0.01);

    // Its double underline starts where the title starts and runs two title
    // characters past its end.
    PieceList out;
    // The underlines lie 120 and 122 × SH above the highest ground. They run 2 × t beyond the
    // title's length.
    DrawTitleLines(ctx, out);
    const auto lines = fixture::Read(out).entities(Kind::Line);
    ASSERT_EQ(lines.size(), 2u);
    for (std::size_t n = 0; n < 2; ++n) {
        EXPECT_NEAR(lines[n].points[0].x, title.points[0].x, 0.01);
        EXPECT_NEAR(lines[n].points[1].x, title.points[0].x + t * (rt::Len(DefaultTitleText) + 2), 0.01);
        EXPECT_NEAR(lines[n].points[0].y, (n == 0 ? 120 : 122) * SH + highest, 0.01);
    }
}

TEST(Furniture, ScaleNotesAndDatumLabelStandBesideTheScale)
{
    route::Model m = bandfixture::Route(3);
    // DL 10.5 is printed through FormatFixed2 as the datum label, at the band title column on the
    // datum line.
    const auto b = bandfixture::Build(m, fixture::Screen("10.5", "100", "500"));
    EXPECT_TRUE(b.checker.faults().empty()) << b.checker.report();
    auto find = [&](const std::string& text) {
        for (const auto& e : b.texts())
            if (e.text == text)
                return e;
        // After a miss the lambda records a failure and returns an empty entity, so the remaining
        // checks still run.
        ADD_FAILURE() << "no text [" << text << "]";
        return acadcheck::Entity{};
    };
    // The horizontal note lies flat at (−80, 5) × SH; the vertical one at x −60 × SH is turned 90
    // degrees.
    const auto horizontal = find("S=1:500");
    EXPECT_EQ(horizontal.points[0].x, -80 * SH);
    EXPECT_EQ(horizontal.points[0].y, 5 * SH);
    EXPECT_EQ(horizontal.angle, 0);
    const auto vertical = find("S=1:100");
    EXPECT_EQ(vertical.points[0].x, -60 * SH);
    EXPECT_EQ(vertical.angle, 90);
    const auto datum = find("D.L=" + route::FormatFixed2(10.5));
    EXPECT_EQ(datum.points[0].x, -m.BandTitlePos * SH);
    EXPECT_EQ(datum.points[0].y, 0);
    // Exactly three readings are tolerated by the checker here.
    EXPECT_EQ(b.checker.tolerated().size(), 2u + 1u) << "two circle radii and the \"+\" of the scale note";
}

TEST(Furniture, DatumLineRunsFromTheTitleColumnToBeyondTheLastStation)
{
    route::Model m = bandfixture::Route(3);
    const DrawContext ctx = fixture::Context(m);
    PieceList out;
    DrawDatumLine(ctx, out);
    const auto c = fixture::Read(out);
    const auto lines = c.entities(Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].colour, "Blue");
    EXPECT_EQ(lines[0].points[0].x, -m.BandTitlePos * SH);
    // The datum line runs at y 0 from the band title column to 5 × SH past the last station.
    EXPECT_EQ(lines[0].points[1].x, ctx.x(3) + 5 * SH);
    EXPECT_EQ(lines[0].points[0].y, 0);
    // The final piece must match GeneralText of the coordinates computed in float arithmetic.
    EXPECT_EQ(out.pieces().back(), "LINE " + rt::GeneralText(-m.BandTitlePos * 500.0f) + ",0 " +
                                       rt::GeneralText(ctx.x(3) + 2500.0f) + ",0 \r");
}

}  // namespace
