// The borehole column diagram, read back through the AutoCAD stand-in's
// command line: the column's width and layer depths, the N-value graph, the
// groundwater mark, the leader, every text's place and height, and the
// numbers of pieces sent.

#include "plan/borehole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "acadcmd/commands.h"
#include "support/acad_checker.h"

namespace {

using acadcheck::Entity;
using acadcheck::Kind;

// The worked layout: S = 500, V = 100, T = 3.5, so that the column is
// 5000 wide and a metre of depth is 5000 deep; the column's top at
// (1000, 12500).
plan::BoreholeColumnInputs column(const std::vector<std::pair<std::string, std::string>>& layers,
                                  const std::vector<std::pair<std::string, std::string>>& nValues,
                                  const std::string& groundwater = "1.5")
{
    plan::BoreholeColumnInputs in;
    in.X0 = 1000;
    in.Y0 = 12500;
    in.S = 500;
    in.V = 100;
    in.T = 3.5f;
    in.texts.Inputs = {groundwater, "8", "12.50", "B-1"};
    for (std::size_t k = 0; k < layers.size(); ++k) {
        in.texts.Layers[k + 1][1] = layers[k].first;
        in.texts.Layers[k + 1][2] = layers[k].second;
    }
    for (std::size_t k = 0; k < nValues.size(); ++k) {
        in.texts.NValues[k + 1][1] = nValues[k].first;
        in.texts.NValues[k + 1][2] = nValues[k].second;
    }
    return in;
}

struct Drawn {
    std::vector<std::string> pieces;
    acadcheck::Checker checker;
    std::vector<Entity> lines;
    std::vector<Entity> texts;
    int linePieces = 0;
    int textPieces = 0;
};

Drawn draw(const plan::BoreholeColumnInputs& in)
{
    acadcmd::PieceList out;
    plan::DrawBoreholeColumn(in, out);
    Drawn d{out.pieces(), acadcheck::Check(out.pieces()), {}, {}};
    EXPECT_TRUE(d.checker.faults().empty()) << d.checker.report();
    EXPECT_TRUE(d.checker.atCommandPrompt()) << d.checker.report();
    d.lines = d.checker.entities(Kind::Line);
    d.texts = d.checker.entities(Kind::Text);
    const auto firstText = std::find(d.pieces.begin(), d.pieces.end(), "DTEXT \r");
    d.linePieces = static_cast<int>(std::count_if(d.pieces.begin(), firstText, [](const std::string& p) {
        return p.rfind("LINE ", 0) == 0;
    }));
    d.textPieces = static_cast<int>(d.pieces.end() - firstText);
    return d;
}

void expectLine(const Entity& e, double x0, double y0, double x1, double y1)
{
    ASSERT_EQ(e.points.size(), 2u);
    EXPECT_NEAR(e.points[0].x, x0, 1e-3);
    EXPECT_NEAR(e.points[0].y, y0, 1e-3);
    EXPECT_NEAR(e.points[1].x, x1, 1e-3);
    EXPECT_NEAR(e.points[1].y, y1, 1e-3);
}

constexpr double X0 = 1000, Y0 = 12500, W = 5000, Right = X0 + W;

TEST(DrawBoreholeColumn, TheColumnItsGraphAndItsTextsStandWhereTheScalesPutThem)
{
    // Two layers (2 m and 3.5 m), three N points (12 at 1 m, 65 at 2 m, 30 at 3 m).
    const Drawn d = draw(column({{"2", "砂"}, {"3.5", "粘性土"}}, {{"1", "12"}, {"2", "65"}, {"3", "30"}}));
    const int n = 2, m = 3;
    EXPECT_EQ(d.linePieces, n + m + 16);
    EXPECT_EQ(d.textPieces, 37 + 5 * (n + m));
    ASSERT_EQ(d.lines.size(), static_cast<std::size_t>(n + m + 16));

    // The ground line and the boundaries: 5000 wide, 10000 and 17500 down.
    expectLine(d.lines[0], X0, Y0, Right, Y0);
    expectLine(d.lines[1], X0, Y0 - 10000, Right, Y0 - 10000);
    expectLine(d.lines[2], X0, Y0 - 17500, Right, Y0 - 17500);
    // The edges down to the last boundary.
    expectLine(d.lines[3], X0, Y0, X0, Y0 - 17500);
    expectLine(d.lines[4], Right, Y0, Right, Y0 - 17500);
    // The N grid at N = 10 .. 50: 2500 apart.
    for (int h = 1; h <= 5; ++h)
        expectLine(d.lines[4 + h], Right + 2500 * h, Y0, Right + 2500 * h, Y0 - 17500);
    expectLine(d.lines[10], Right, Y0, Right + 12500, Y0);
    expectLine(d.lines[11], Right, Y0 - 17500, Right + 12500, Y0 - 17500);
    // The N values at 0.5 x S x min(N, 50): 65 is plotted at 50.
    expectLine(d.lines[12], Right + 3000, Y0 - 5000, Right + 12500, Y0 - 10000);
    expectLine(d.lines[13], Right + 12500, Y0 - 10000, Right + 7500, Y0 - 15000);
    // The groundwater mark: 6.0, 4.8, .. 1.2 paper mm centred 6 mm right of
    // the column, the first at 1.5 m, each next 20 real mm deeper.
    for (int u = 1; u <= 5; ++u) {
        const double half = 0.3 * 500 * (12 - 2 * u);
        const double y = Y0 - 500.0 * (1500 + 20 * (u - 1)) / 100;
        expectLine(d.lines[13 + u], Right + 3000 - half, y, Right + 3000 + half, y);
    }
    // The leader: up 20 paper mm, then slanted 75 across and 30 up.
    expectLine(d.lines[19], Right, Y0, Right, Y0 + 10000);
    expectLine(d.lines[20], Right, Y0 + 10000, Right + 37500, Y0 + 25000);

    // Texts: the six scale labels, three N values, two soil names, the title.
    ASSERT_EQ(d.texts.size(), 6u + 3 + 2 + 1);
    for (int f = 0; f <= 5; ++f) {
        const Entity& t = d.texts[static_cast<std::size_t>(f)];
        EXPECT_EQ(t.text, std::to_string(10 * f));
        EXPECT_NEAR(t.height, 525, 1e-6);
        EXPECT_NEAR(t.points[0].x, Right + 2500 * f - 437.5, 1e-6);
        EXPECT_NEAR(t.points[0].y, Y0 + 1, 1e-6);
    }
    const char* nTexts[] = {"12", "65", "30"};
    const double nX[] = {Right + 4000, Right + 13500, Right + 8500};
    for (int f = 0; f < 3; ++f) {
        const Entity& t = d.texts[6 + static_cast<std::size_t>(f)];
        EXPECT_EQ(t.text, nTexts[f]) << "labelled as typed";
        EXPECT_NEAR(t.height, 875, 1e-6);
        EXPECT_NEAR(t.points[0].x, nX[f], 1e-6);
        EXPECT_NEAR(t.points[0].y, Y0 - 5000 * (f + 1), 1e-6);
    }
    // Soil names centred in their layers: 0.25 T S per character to the left.
    EXPECT_EQ(d.texts[9].text, "砂");
    EXPECT_NEAR(d.texts[9].points[0].x, X0 + 2500 - 437.5, 1e-6);
    EXPECT_NEAR(d.texts[9].points[0].y, Y0 - 5000, 1e-6);
    EXPECT_EQ(d.texts[10].text, "粘性土");
    EXPECT_NEAR(d.texts[10].points[0].x, X0 + 2500 - 3 * 437.5, 1e-6);
    EXPECT_NEAR(d.texts[10].points[0].y, Y0 - 13750, 1e-6);
    EXPECT_NEAR(d.texts[10].height, 875, 1e-6);
    // The title on the leader.
    const Entity& title = d.texts[11];
    EXPECT_EQ(title.text, "B-1  G.L= 12.50m");
    EXPECT_NEAR(title.height, 1750, 1e-6);
    EXPECT_NEAR(title.angle, 22, 1e-9);
    EXPECT_NEAR(title.points[0].x, Right + 1500, 1e-6);
    EXPECT_NEAR(title.points[0].y, Y0 + 11500, 1e-6);
}

TEST(DrawBoreholeColumn, TheWorkedLayoutOfOneLayerTwoMetresDeep)
{
    const Drawn d = draw(column({{"2", "シルト質"}}, {{"2", "8"}}));
    expectLine(d.lines[1], X0, Y0 - 10000, X0 + 5000, Y0 - 10000);
    for (int h = 1; h <= 5; ++h)
        EXPECT_NEAR(d.lines[3 + h].points[0].x - Right, 2500 * h, 1e-6);
    // 4 characters start 1750 left of the centre line.
    EXPECT_NEAR(d.texts[7].points[0].x, X0 + 2500 - 1750, 1e-6);
}

TEST(DrawBoreholeColumn, NoLayersGiveTheGroundLineAndNoSoilName)
{
    const Drawn d = draw(column({}, {{"1", "5"}}));
    EXPECT_EQ(d.linePieces, 0 + 1 + 16);
    EXPECT_EQ(d.textPieces, 37 + 5);
    expectLine(d.lines[0], X0, Y0, Right, Y0);
    expectLine(d.lines[1], X0, Y0, X0, Y0);  // the edges have no length
    expectLine(d.lines[8], Right, Y0, Right + 12500, Y0);
    expectLine(d.lines[9], Right, Y0, Right + 12500, Y0);  // the bottom of the graph is its top
    EXPECT_EQ(d.texts.size(), 6u + 1 + 1);
}

TEST(DrawBoreholeColumn, WithoutNPointsThereIsNoPolylineAndNoNValue)
{
    const Drawn d = draw(column({{"1", "砂"}}, {}));
    EXPECT_EQ(d.linePieces, 1 + 0 + 17);  // no polyline segment, not even the one m - 1 would leave
    EXPECT_EQ(d.textPieces, 37 + 5);
}

TEST(DrawBoreholeColumn, LayersAreTakenAsTypedUpToTheFirstEmptyDepth)
{
    // Not increasing, and a row after the gap that is ignored.
    plan::BoreholeColumnInputs in = column({{"3", "a"}, {"1", "b"}, {"", "c"}, {"5", "d"}}, {{"1", "5"}, {"2", "7"}});
    const Drawn d = draw(in);
    EXPECT_EQ(plan::BoreholeLayerCount(in.texts), 2);
    expectLine(d.lines[1], X0, Y0 - 15000, Right, Y0 - 15000);
    expectLine(d.lines[2], X0, Y0 - 5000, Right, Y0 - 5000);
    expectLine(d.lines[3], X0, Y0, X0, Y0 - 5000);
    EXPECT_EQ(d.texts.size(), 6u + 2 + 2 + 1);
}

struct EmptyTextCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> layers;
    std::vector<std::pair<std::string, std::string>> nValues;
    std::size_t texts;  // the texts drawn
    friend void PrintTo(const EmptyTextCase& c, std::ostream* os) { *os << c.name; }
};

class EmptyTexts : public testing::TestWithParam<EmptyTextCase> {};

TEST_P(EmptyTexts, AreLeftOutAndTheTextCommandStaysInStep)
{
    const EmptyTextCase& c = GetParam();
    const Drawn d = draw(column(c.layers, c.nValues));
    const int n = static_cast<int>(c.layers.size()), m = static_cast<int>(c.nValues.size());
    const int left = static_cast<int>(6 + n + m + 1 - c.texts);
    EXPECT_EQ(d.textPieces, 37 + 5 * (n + m) - 5 * left);
    ASSERT_EQ(d.texts.size(), c.texts);
    EXPECT_EQ(d.texts.back().text, "B-1  G.L= 12.50m");
    for (const Entity& t : d.texts)
        EXPECT_FALSE(t.text.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyTexts,
    testing::Values(EmptyTextCase{"SoilName", {{"1", ""}, {"2", "砂"}}, {{"1", "5"}}, 6 + 1 + 1 + 1},
                    EmptyTextCase{"NValue", {{"1", "砂"}}, {{"1", ""}, {"2", "9"}}, 6 + 1 + 1 + 1},
                    EmptyTextCase{"Both", {{"1", ""}}, {{"1", ""}}, 6 + 1}),
    [](const testing::TestParamInfo<EmptyTextCase>& info) { return std::string(info.param.name); });

TEST(DrawBoreholeColumn, TextsThatAreNoNumbersCountAsZero)
{
    // A groundwater level and an N value without numbers: at the ground and at N = 0.
    const Drawn d = draw(column({{"1", "砂"}}, {{"x", "y"}, {"1", "10"}}, "なし"));
    expectLine(d.lines[11], Right, Y0, Right + 2500, Y0 - 5000);
    EXPECT_NEAR(d.lines[12].points[0].y, Y0, 1e-6);
}

TEST(BoreholeInsertHeight, IsTheGroundLevelAboveTheDatumExaggeratedAsTheProfile)
{
    EXPECT_EQ(plan::BoreholeInsertHeight("12.5", 10, 500, 100), 12500);
    EXPECT_EQ(plan::BoreholeInsertHeight("9", 10, 500, 100), -5000);
    EXPECT_EQ(plan::BoreholeInsertHeight("", 10, 500, 250), -20000);
}

}  // namespace

// A value from which no number AutoCAD takes can be made refuses the column
// before anything is sent: a depth of the grids names its row, a text size
// of 0 (which AutoCAD refuses as a height) names the column's values.
TEST(DrawBoreholeColumn, AValueAutoCadWouldRefuseRefusesTheColumnNamingIt)
{
    auto refusal = [](const plan::BoreholeColumnInputs& in) {
        acadcmd::PieceList out;
        try {
            plan::DrawBoreholeColumn(in, out);
        } catch (const acadcmd::NumberRefused& e) {
            return e.where();
        }
        return std::string("drawn");
    };
    EXPECT_EQ(refusal(column({{"2", "砂"}, {"1E+38", "粘性土"}}, {{"1", "12"}})), "層グリッドの 2 行目の深度「1E+38」");
    EXPECT_EQ(refusal(column({{"2", "砂"}}, {{"1", "12"}, {"-3E+38", "5"}})), "N値グリッドの 2 行目の深度「-3E+38」");
    plan::BoreholeColumnInputs noHeight = column({{"2", "砂"}}, {{"1", "12"}});
    noHeight.T = 0;
    EXPECT_EQ(refusal(noHeight), "柱状図の値（挿入点、地下水位「1.5」、縮尺 SH「500」と SV「100」、文字の大きさ「0」）");
}
