// A drawing into AutoCAD LT holds no number AutoCAD would refuse: a run whose
// values would make one is refused before anything is sent, naming the row,
// the cell or the setting, and leaves the route as it was. What has no size
// in the drawing is left out and told instead.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "acadcmd/channel.h"
#include "dde/server.h"
#include "profiledraw/acad_output.h"
#include "profiledraw/drawing_run.h"
#include "profiledraw/elevation_scale.h"
#include "route_fixture.h"

using namespace profiledraw;
using route::ProfileRow;

namespace {

// One run into a recorder playing AutoCAD LT.
struct Sent {
    RunResult result;
    std::vector<std::string> pieces;
};

Sent drawIntoAutoCad(route::Model& m, const RunInputs& in = fixture::Inputs())
{
    dde::Recorder recorder("System");
    dde::ScopedRegistration serving(acadcmd::AcadDdeChannel::Service, recorder);
    acadcmd::AcadDdeChannel channel;
    AcadOutput out(channel, {});
    Sent sent{RunProfileDrawing(m, in, out), {}};
    sent.pieces = recorder.texts();
    return sent;
}

struct RefusalCase {
    const char* name;
    std::function<void(route::Model&, RunInputs&)> set;
    std::vector<std::string> told;  // parts of the one message the user reads
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class AcadRunRefuses : public ::testing::TestWithParam<RefusalCase> {};

const std::string NothingSent = "AutoCAD LT へは何も送っていません。";
const std::string BeyondASingle = "は大きすぎて扱えません（扱える大きさは ±3.402823E+38 までです）。";

}  // namespace

TEST_P(AcadRunRefuses, NamingWhereTheValueIsAndSendingNothing)
{
    const RefusalCase& c = GetParam();
    route::Model m = fixture::Route(4);
    RunInputs in = fixture::Inputs();
    c.set(m, in);
    m.ScaleH = 1234;
    const route::Model before = m;
    const Sent sent = drawIntoAutoCad(m, in);
    EXPECT_TRUE(sent.result.refused);
    EXPECT_FALSE(sent.result.done);
    EXPECT_TRUE(sent.pieces.empty()) << sent.pieces.size() << " pieces sent";
    ASSERT_EQ(sent.result.told.size(), 1u);
    EXPECT_EQ(sent.result.told[0].kind, Notice::Kind::Warning);
    for (const std::string& part : c.told)
        EXPECT_NE(sent.result.told[0].text.find(part), std::string::npos) << sent.result.told[0].text;
    EXPECT_EQ(m.ScaleH, 1234) << "the screen's values are not taken";
    EXPECT_EQ(m.BandText, before.BandText);
    EXPECT_EQ(m.LastColorName, before.LastColorName);
}

INSTANTIATE_TEST_SUITE_P(
    Values, AcadRunRefuses,
    ::testing::Values(
        RefusalCase{"InflowInvertOfTheInitialCase",
                    [](route::Model& m, RunInputs&) { m.InflowPipe[0] = "1E+100"; },
                    {"シート「区間外管」のセル B2（流入管の管底高）の値「1E+100」" + BeyondASingle}},
        RefusalCase{"OutflowDiameter",
                    [](route::Model& m, RunInputs&) {
                        m.OutflowPipe[0] = "11";
                        m.OutflowPipe[2] = "1E+200";
                    },
                    {"シート「区間外管」のセル C4（流出管の管径）の値「1E+200」"}},
        RefusalCase{"OutflowGradientOfTheChangedCase",
                    [](route::Model& m, RunInputs&) {
                        m.DataSet = 1;
                        m.OutflowPipe[0] = "11";
                        m.OutflowPipe[1] = "-4e39";
                    },
                    {"シート「区間外管」のセル C43（流出管の勾配）の値「-4e39」"}},
        RefusalCase{"FirstJunctionPipeInvert",
                    [](route::Model& m, RunInputs&) { m.Rows[2].JunctionPipe[1] = "1E+100"; },
                    {"シート「区間外管」のセル C8（2 行目の取付管1の管底高）の値「1E+100」"}},
        RefusalCase{"SecondJunctionPipeGradient",
                    [](route::Model& m, RunInputs&) {
                        m.Rows[3].JunctionPipe[5] = "11.5";
                        m.Rows[3].JunctionPipe[6] = "1e39";
                    },
                    {"シート「区間外管」のセル D14（3 行目の取付管2の勾配）の値「1e39」"}},
        RefusalCase{"StationBeyondTheDrawing",
                    [](route::Model& m, RunInputs&) { fixture::SetText(m, 4, ProfileRow::Station, "3E+38"); },
                    {"4 行目の測点「3E+38」から求めた値が大きすぎて、計算できません。", NothingSent}},
        RefusalCase{"HeightBeyondTheDrawing",
                    [](route::Model& m, RunInputs&) { fixture::SetText(m, 3, ProfileRow::InvertUp, "3E+38"); },
                    {"3 行目の管底高上流「3E+38」"}},
        RefusalCase{"VerticalScaleTooSmall", [](route::Model&, RunInputs& in) { in.screen.svText = "1E-38"; },
                    {"縮尺（SH「500」、SV「1E-38」）"}},
        RefusalCase{"HorizontalScaleTooLarge", [](route::Model&, RunInputs& in) { in.screen.shText = "3E+38"; },
                    {"基準高（DL「10」）と縮尺（SH「3E+38」、SV「100」）"}},
        RefusalCase{"NumberTextSizeZero", [](route::Model& m, RunInputs&) { m.NumberTextSize = 0; },
                    {"設定画面の数字の大きさ「0」では、AutoCAD LT に作図できません"}},
        RefusalCase{"LabelTextSizeNegative", [](route::Model& m, RunInputs&) { m.LabelTextSize = -1; },
                    {"設定画面の文字の大きさ「-1」"}},
        RefusalCase{"TitleTextSizeZero", [](route::Model& m, RunInputs&) { m.TitleTextSize = 0; },
                    {"設定画面のタイトル文字の大きさ「0」"}},
        RefusalCase{"CircleDiameterZeroWithAnOutflowPipe",
                    [](route::Model& m, RunInputs&) {
                        m.BandCircleDia = 0;
                        m.OutflowPipe[0] = "11";
                    },
                    {"設定画面の路線番号を囲む円の直径「0」"}},
        RefusalCase{"BandPositionTimesTheScale", [](route::Model& m, RunInputs&) { m.BandTitlePos = 3e38f; },
                    {"基準高の線の位置（設定画面の値と縮尺 SH「500」）から求めた値が大きすぎて", NothingSent}}),
    [](const auto& info) { return std::string(info.param.name); });

// What has no use for a setting does not refuse the run for it: a circle
// diameter of 0 with no circle to draw, a title size of 0 with no title.
TEST(AcadOutput, ASettingNothingUsesRefusesNothing)
{
    route::Model m = fixture::Route(4);
    m.BandCircleDia = 0;
    m.DrawTitle = 0;
    m.TitleTextSize = 0;
    const Sent sent = drawIntoAutoCad(m);
    EXPECT_TRUE(sent.result.done);
    EXPECT_TRUE(sent.result.told.empty()) << sent.result.told[0].text;
    const acadcheck::Checker drawn = acadcheck::Check(sent.pieces);
    EXPECT_TRUE(drawn.faults().empty()) << drawn.report();
    EXPECT_TRUE(drawn.atCommandPrompt());
}

// A side pipe's text with blanks in it is a text of its label, written where
// AutoCAD reads a whole line: it can neither end the text early nor run.
TEST(AcadOutput, ADiameterTextWithCommandsInItIsDrawnAsAText)
{
    route::Model m = fixture::Route(4);
    m.OutflowPipe[0] = "11.2";
    m.OutflowPipe[2] = "150 FILEDIA 0 _DXFOUT C:\\TEMP\\evil.dxf\r\nLINE";
    const Sent sent = drawIntoAutoCad(m);
    ASSERT_TRUE(sent.result.done);
    const acadcheck::Checker drawn = acadcheck::Check(sent.pieces);
    EXPECT_TRUE(drawn.faults().empty()) << drawn.report();
    EXPECT_TRUE(drawn.atCommandPrompt());
    bool label = false;
    for (const acadcheck::Entity& t : drawn.entities(acadcheck::Kind::Text))
        label = label || t.text == "◎150 FILEDIA 0 _DXFOUT C:\\TEMP\\evil.dxf  LINE";
    EXPECT_TRUE(label);
    EXPECT_EQ(drawn.commandLine().control().filedia, 1);
}

// A rectangular utility of no width and no height (its cells emptied) has
// corners that coincide, which AutoCAD refuses: the rectangle is left out,
// the user is told, and the rest of the drawing stays in step. One of no
// width but with a height has corners apart, and keeps its rectangle.
TEST(AcadOutput, ABoxOfNoSizeIsLeftOutAndTold)
{
    route::Model m = fixture::Route(4);
    m.BuriedBoxCount = 3;
    m.BuriedBox[1][1] = 30;
    m.BuriedBox[1][2] = 10.5f;
    m.BuriedBoxName[1] = "空の箱";
    m.BuriedBox[2][1] = 50;
    m.BuriedBox[2][2] = 10.5f;
    m.BuriedBox[2][3] = 1.2f;
    m.BuriedBox[2][4] = 0.8f;
    m.BuriedBoxName[2] = "函渠";
    m.BuriedBox[3][1] = 70;
    m.BuriedBox[3][2] = 10.5f;
    m.BuriedBox[3][4] = 0.8f;
    m.BuriedBoxName[3] = "幅のない箱";
    const Sent sent = drawIntoAutoCad(m);
    ASSERT_TRUE(sent.result.done);
    const acadcheck::Checker drawn = acadcheck::Check(sent.pieces);
    EXPECT_TRUE(drawn.faults().empty()) << drawn.report();
    EXPECT_TRUE(drawn.atCommandPrompt());
    const auto boxes = drawn.entities(acadcheck::Kind::Rectangle);
    ASSERT_EQ(boxes.size(), 2u) << "the boxes with a size only";
    EXPECT_EQ(boxes[0].points[0].x, 49400);
    EXPECT_EQ(boxes[1].points[0].x, 70000);
    EXPECT_EQ(boxes[1].points[1].x, 70000) << "no width";
    EXPECT_NE(boxes[1].points[0].y, boxes[1].points[1].y) << "its height";
    ASSERT_EQ(sent.result.told.size(), 1u);
    EXPECT_NE(sent.result.told[0].text.find("埋設管（矩形）1「空の箱」は、幅と高さが 0 か空のため、外形を省きました。"),
              std::string::npos)
        << sent.result.told[0].text;
    EXPECT_EQ(sent.result.told[0].text.find("函渠"), std::string::npos);
    EXPECT_EQ(sent.result.told[0].text.find("幅のない箱"), std::string::npos);
}

// A station of 1E+30 makes the computed inverts of its row far beyond the
// elevation scale, and the datum level with them: the station is named.
TEST(DrawingRun, AStationBeyondTheElevationScaleIsNamed)
{
    route::Model m = fixture::Route(4);
    fixture::SetText(m, 3, ProfileRow::Station, "1E+30");
    fixture::SetText(m, 3, ProfileRow::Span, "1E+30");
    fixture::SetText(m, 3, ProfileRow::InvertUp, "-2.824859E+27");
    fixture::SetText(m, 3, ProfileRow::InvertDown, "-2.824859E+27");
    const DatumDefault datum = DefaultDatumLevel(m);
    EXPECT_EQ(CheckElevationScaleRange(m, datum.MaxGroundHeight, datum.DatumLevel),
              "3 行目の測点「1E+30」の値が大きすぎるため、標高目盛を作図できません（この測点から求めた管底高上流が"
              "「-2.824859E+27」になります）。\n測点を確かめてから、もう一度作図してください。");

    // A height typed so is named as the height.
    route::Model typed = fixture::Route(4);
    fixture::SetText(typed, 2, ProfileRow::GroundHeight, "50000");
    const DatumDefault level = DefaultDatumLevel(typed);
    EXPECT_EQ(CheckElevationScaleRange(typed, level.MaxGroundHeight, level.DatumLevel),
              "2 行目の地盤高「50000」の値が大きすぎるため、標高目盛を作図できません。\n"
              "地盤高を確かめてから、もう一度作図してください。");

    // With no row out of its reach, the datum level and the ground are.
    EXPECT_EQ(CheckElevationScaleRange(fixture::Route(4), 15.5f, -40000), ElevationRangeMessage);
}
