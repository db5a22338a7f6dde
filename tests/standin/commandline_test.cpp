// The stand-in's command line over the command texts the drawings send:
// what each makes, the prompt it leaves, and what it does with answers that
// do not fit; its prompts and history in both languages; its script.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <random>

#include "acad/answer.h"
#include "acad/commands.h"
#include "acadcmd/commands.h"
#include "acad/commandline.h"

using acad::CommandLine;
using acad::Entity;
using acad::Kind;

namespace {

std::string Num(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v == 0 ? 0.0 : v);
    return std::string(buf, r.ptr);
}

std::string Pt(const acad::Point& p)
{
    return Num(p.x) + "," + Num(p.y) + (p.z != 0 ? "," + Num(p.z) : "");
}

// An entity in a line: what it is, its geometry, and its colour when one was set.
std::string Describe(const Entity& e)
{
    std::string s = e.colour == "Bylayer" ? "" : e.colour + ":";
    switch (e.kind) {
    case Kind::Line:
        s += "LINE";
        for (const auto& p : e.points)
            s += " " + Pt(p);
        break;
    case Kind::Circle:
        s += "CIRCLE " + Pt(e.points[0]) + " r" + Num(e.radius);
        break;
    case Kind::Ellipse:
        s += "ELLIPSE " + Pt(e.points[0]) + " " + Pt(e.points[1]) + " " + Num(e.radius) + "/" + Num(e.radius2);
        break;
    case Kind::Rectangle:
        s += "RECT " + Pt(e.points[0]) + " " + Pt(e.points[1]);
        break;
    case Kind::Text:
        s += "TEXT " + Pt(e.points[0]) + " h" + Num(e.height) + " a" + Num(e.angle) + " \"" + e.text + "\"" +
             (e.continued ? " below" : "");
        break;
    case Kind::Polyline:
        s += "PLINE";
        for (std::size_t k = 0; k < e.points.size(); ++k)
            s += " " + Pt(e.points[k]) + " [" + Num(e.widths[k].start) + ">" + Num(e.widths[k].end) + "]";
        if (e.closed)
            s += " closed";
        break;
    case Kind::Donut:
        s += "DONUT " + Pt(e.points[0]) + " d" + Num(2 * e.radius) + "/" + Num(2 * e.radius2);
        break;
    }
    return s;
}

std::vector<std::string> Described(const CommandLine& line)
{
    std::vector<std::string> out;
    for (const Entity& e : line.drawing().entities())
        out.push_back(Describe(e));
    return out;
}

CommandLine Read(const std::vector<std::string>& stream, acad::Language l = acad::Language::English)
{
    CommandLine line(l);
    line.receiveAll(stream);
    return line;
}

struct Case {
    const char* name;
    std::vector<std::string> stream;
    std::vector<std::string> made;  // the entities, described
    const char* promptLeft;
    int faults = 0;
    int tolerated = 0;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    // Lines: one piece, a blank after every point.
    {"LineOfTwoPoints", {"LINE 0,0 1500,-3000 \r"}, {"LINE 0,0 1500,-3000"}, "command"},
    {"LineOfManyPointsIsOneLine", {"LINE 0,1 10,2 20,3 30,4 \r"}, {"LINE 0,1 10,2 20,3 30,4"}, "command"},
    {"LineIn3D", {"LINE 0,0,500 50000,0,250 \r"}, {"LINE 0,0,500 50000,0,250"}, "command"},
    {"LineWithoutBlankEndsOnTheSecondReturn", {"LINE 0,0 10,0\r\r"}, {"LINE 0,0 10,0"}, "command"},
    {"LineClosed", {"LINE 0,0 10,0 10,10 C\r"}, {"LINE 0,0 10,0 10,10 0,0"}, "command"},
    {"PlusBeforeACoordinateIsTakenAndNoted", {"LINE +1,2 3,+4 \r"}, {"LINE 1,2 3,4"}, "command", 0, 2},
    {"ExponentCoordinates", {"LINE 1.234568E+07,0 0,-1E-05 \r"}, {"LINE 12345680,0 0,-1e-05"}, "command"},
    {"EmptyAnswerRepeatsTheLastCommand", {"LINE 0,0 1,1 \r", "\r", "5,5 6,6 \r"}, {"LINE 0,0 1,1", "LINE 5,5 6,6"},
     "command"},
    {"LineContinuesFromTheLastPoint", {"LINE 0,0 1,1 \r", "LINE \r", "2,2 \r"}, {"LINE 0,0 1,1", "LINE 1,1 2,2"},
     "command"},
    {"LineWithANonPointIsRefusedAndAsksAgain", {"LINE 0,0 abc 1,1 \r"}, {"LINE 0,0 1,1"}, "command", 1},
    {"LineFirstPointEmptyWithNothingToContinueIsRefused", {"LINE \r"}, {}, "LINE first point", 1},
    // Circles: "CIRCLE", then centre and radius.
    {"Circle", {"CIRCLE\r", "100.5,20 3500\r"}, {"CIRCLE 100.5,20 r3500"}, "command"},
    {"CircleWithItsRadiusAgainIsNoted", {"CIRCLE\r", "0,0 3500\r", "3500\r", "LINE 0,0 1,1 \r"},
     {"CIRCLE 0,0 r3500", "LINE 0,0 1,1"}, "command", 0, 1},
    {"AnotherNumberAfterACircleIsAFault", {"CIRCLE\r", "0,0 3500\r", "350\r"}, {"CIRCLE 0,0 r3500"}, "command", 1},
    {"CircleWith3DCentre", {"CIRCLE\r", "12500,30000,2500 250\r"}, {"CIRCLE 12500,30000,2500 r250"}, "command"},
    {"CircleEmptyRadiusTakesTheLastOne", {"CIRCLE\r", "0,0 5\r", "CIRCLE\r", "1,1\r", "\r"},
     {"CIRCLE 0,0 r5", "CIRCLE 1,1 r5"}, "command"},
    {"CircleByDiameter", {"CIRCLE 0,0 D 10\r"}, {"CIRCLE 0,0 r5"}, "command"},
    {"CircleRadiusByPoint", {"CIRCLE 0,0 3,4\r"}, {"CIRCLE 0,0 r5"}, "command"},
    // A circle size of 0: AutoCAD refuses the radius and keeps asking, so the
    // next piece lands at the radius prompt.
    {"CircleOfRadiusZeroIsRefused", {"CIRCLE\r", "0,0 0\r", "CIRCLE\r"}, {}, "CIRCLE radius", 2},
    {"CircleWithoutCentreEnds", {"CIRCLE\r", "\r"}, {}, "command", 1},
    // Ellipses.
    {"EllipseByCentre", {"ellipse\r", "c\r", "20000,13000 20100,13000 20000,13500\r"},
     {"ELLIPSE 20000,13000 20100,13000 100/500"}, "command"},
    {"EllipseByAxis", {"ellipse\r", "0,0 200,0 50\r"}, {"ELLIPSE 100,0 200,0 100/50"}, "command"},
    {"EllipseCentreKeywordInFull", {"ELLIPSE _Center 0,0 0,10 4\r"}, {"ELLIPSE 0,0 0,10 10/4"}, "command"},
    // A utility of diameter 0 sends three equal points: the axis is refused twice.
    {"EllipseOfNoSizeIsRefused", {"ellipse\r", "c\r", "5,5 5,5 5,5\r"}, {}, "ELLIPSE axis end", 2},
    {"TheCentreOptionSentTwiceGarblesWhatFollows", {"ellipse\r", "c\r", "c\r", "CIRCLE\r", "0,0 5\r"}, {},
     "ELLIPSE axis end", 3},
    // Rectangles.
    {"Rectangle", {"rectang\r", "-500,0 500,2000\r"}, {"RECT -500,0 500,2000"}, "command"},
    {"RectangleOfNoWidthIsDrawn", {"rectang\r", "500,0 500,2000\r"}, {"RECT 500,0 500,2000"}, "command"},
    {"RectangleOnOnePointIsRefused", {"rectang\r", "1,1 1,1\r"}, {}, "RECTANG other corner", 1},
    // Colours.
    {"ColourCommand", {"_cecolor\rRed\r", "LINE 0,0 1,1 \r"}, {"Red:LINE 0,0 1,1"}, "command"},
    {"ColourByNumber", {"_cecolor\r3\r", "CIRCLE\r", "0,0 1\r"}, {"3:CIRCLE 0,0 r1"}, "command"},
    {"ColourNotKnownIsRefused", {"_cecolor\rPurple\r"}, {}, "variable value", 1},
    {"ColourEmptyKeepsTheColour", {"_cecolor\rRed\r", "_cecolor\r\r", "LINE 0,0 1,1 \r"}, {"Red:LINE 0,0 1,1"},
     "command"},
    // Texts: "DTEXT " and the empty piece with two returns open the block; then
    // point, height, angle, text and the empty piece with two returns each.
    {"TextBlock",
     {"_cecolor\rGreen\r", "DTEXT \r", "\r\r", "-40000,+2500\r", "1500\r", "90\r", "地盤高\r", "\r\r", "0,0\r",
      "1500\r", "0\r", "  2.50  \r", "\r\r"},
     {"Green:TEXT -40000,2500 h1500 a90 \"地盤高\"", "Green:TEXT 0,0 h1500 a0 \"  2.50  \""}, "DTEXT start point", 0,
     1},
    {"TextBlockClosedByTheLastEmptyPiece", {"DTEXT \r", "\r\r", "0,0\r", "1\r", "0\r", "a\r", "\r\r", "\r\r"},
     {"TEXT 0,0 h1 a0 \"a\""}, "command"},
    {"TextWithBlanksAndAFullWidthBlank", {"DTEXT \r", "\r\r", "0,0\r", "1\r", "0\r", "ＡＢ　Ｃ  d e\r", "\r\r"},
     {"TEXT 0,0 h1 a0 \"ＡＢ　Ｃ  d e\""}, "DTEXT start point"},
    {"AReturnInsideATextContinuesBelow", {"DTEXT \r", "\r\r", "0,0\r", "1000\r", "0\r", "No.1\rNo.2\r", "\r\r"},
     {"TEXT 0,0 h1000 a0 \"No.1\"", "TEXT 0,-1500 h1000 a0 \"No.2\" below"}, "DTEXT start point"},
    {"AnEmptyStartPointContinuesBelowTheLastText",
     {"DTEXT \r", "\r\r", "0,0\r", "1000\r", "90\r", "a\r", "\r\r", "\rb\r", "\r"},
     {"TEXT 0,0 h1000 a90 \"a\"", "TEXT 1500,0 h1000 a90 \"b\" below"}, "command"},
    // A manhole label with its drop-pipe note: the label's return, then the
    // empty piece closes it and starts the note.
    {"LabelAndDropNote",
     {"DTEXT \r", "\r\r", "1500,5000\r", "1500\r", "22\r", "No.2 1号 深  2.35\r", "\r\r", "10000,5000\r", "1500\r",
      "23\r", "副管取付　H= 0.7 m\r", "\r\r"},
     {"TEXT 1500,5000 h1500 a22 \"No.2 1号 深  2.35\"", "TEXT 10000,5000 h1500 a23 \"副管取付　H= 0.7 m\""},
     "DTEXT start point"},
    // The borehole title: its text piece closes with two returns, then a blank
    // with two returns.
    {"BoreholeTitleEndsAtTheCommandPrompt",
     {"DTEXT \r", "\r\r", "100,200\r", "1750\r", "22\r", "B-1  G.L= 12.50m\r\r", " \r\r"},
     {"TEXT 100,200 h1750 a22 \"B-1  G.L= 12.50m\""}, "command"},
    {"TextHeightNotANumberIsRefused", {"DTEXT \r", "\r\r", "0,0\r", "abc\r"}, {}, "DTEXT height", 1},
    // Polylines with width.
    {"PolylineArrowhead", {"PLINE\r", "0,0\r", "w\r", "500\r", "0\r", "1000,0\r\r"}, {"PLINE 0,0 [500>0] 1000,0 [0>0]"},
     "command"},
    {"PolylinesKeepTheLastWidthSet",
     {"PLINE\r", "0,0\r", "w\r", "100\r", "100\r", "0,0\r\r", "PLINE 0,0 50,0 \r"},
     {"PLINE 0,0 [100>100] 0,0 [100>100]", "PLINE 0,0 [100>100] 50,0 [100>100]"}, "command"},
    {"PolylineEndingWidthAnsweredWithEnterIsTheStartingWidth", {"PLINE\r", "0,0\r", "w\r", "300\r", "\r", "1000,0\r\r"},
     {"PLINE 0,0 [300>300] 1000,0 [300>300]"}, "command"},
    {"PolylineNegativeWidthIsRefused", {"PLINE\r", "0,0\r", "w\r", "-1\r"}, {}, "PLINE starting width", 1},
    // Donuts: the first number the inside diameter, the second the outside.
    {"Donut", {"_donut\r", "450 0.1 5,5\r\r"}, {"DONUT 5,5 d450/0.1"}, "command"},
    {"DonutCentreNotAPointIsRefused", {"_donut\r", "1 2 x\r"}, {}, "DONUT centre", 1},
    // Commands, cancels.
    {"UnknownCommand", {"FOO\r"}, {}, "command", 1},
    {"CommandNamesTakeTheirPrefixesAndAliases", {"_.line 0,0 1,1 \r", "L 2,2 3,3 \r"}, {"LINE 0,0 1,1", "LINE 2,2 3,3"},
     "command"},
    {"CancelInsideACommandDropsIt", {"CIRCLE\r", "0,0\x03", "LINE 0,0 1,1 \r"}, {"LINE 0,0 1,1"}, "command"},
    {"CancelKeepsTheSegmentsDrawn", {"LINE 0,0 1,1 2,2\x1b"}, {"LINE 0,0 1,1"}, "command"},
    {"CancelAtTheWidthPromptKeepsThePolyline", {"PLINE 0,0 5,0 W \x03"}, {"PLINE 0,0 [0>0] 5,0 [0>0]"}, "command"},
    {"ACancelledCommandIsRepeatedByAnEmptyAnswer", {"CIRCLE\r", "\x03", "FOO\r", "\r", "0,0 5\r"},
     {"CIRCLE 0,0 r5"}, "command", 1},
    // A cancel inside a transparent variable cancels the command it
    // interrupted as a cancel at that command's prompt does; a variable set
    // inside a command that is cancelled stays set.
    {"CancelInsideATransparentVariableKeepsTheTextHeight", {"DT 0,0 2 'cecolor\r", "\x03", "DT 5,5\r\r\rh\r"},
     {"TEXT 5,5 h2 a0 \"h\""}, "DTEXT text"},
    // At the text prompt an apostrophe is a text like any other: no variable
    // prompt comes between, and a cancel keeps the texts written.
    {"AnApostropheAtTheTextPromptIsTextAndACancelKeepsIt", {"DT \rg\r'cecolor\r", "\x03"},
     {"TEXT 0,0 h2.5 a0 \"g\" below", "TEXT 0,-3.75 h2.5 a0 \"'cecolor\" below"}, "command"},
    {"CancelInsideATransparentVariableKeepsTheSegmentsDrawn", {"PLINE 0,0 5,0 'cecolor green\x1b", "LINE 0,0 1,1 \r"},
     {"PLINE 0,0 [0>0] 5,0 [0>0]", "LINE 0,0 1,1"}, "command"},
    {"AColourSetInsideACancelledCommandStaysSet", {"CIRCLE 'cecolor red ", "\x03", "LINE 0,0 1,1 \r"},
     {"red:LINE 0,0 1,1"}, "command"},
    {"ACancelledCommandWithAColourSetInsideIsRepeated", {"CIRCLE 'cecolor 2 ", "\x03", "\r", "0,0 5\r"},
     {"2:CIRCLE 0,0 r5"}, "command"},
    // A text height or donut diameter answered before a cancel stays the
    // default.
    {"ATextHeightAnsweredBeforeACancelStays", {"DT 0,0 1\r", "\x03", "\r", "\rx\r"},
     {"TEXT 0,0 h1 a0 \"x\" below"}, "DTEXT text"},
    {"ADonutDiameterAnsweredBeforeACancelStays", {"DO 2 \x03", "DO \r\r5,5\r\r"}, {"DONUT 5,5 d2/1"}, "command"},
    {"CancelAtTheCommandPromptDoesNothing", {"\x03\x03", "LINE 0,0 1,1 \r"}, {"LINE 0,0 1,1"}, "command"},
    {"AStreamThatStopsInsideACommand", {"CIRCLE\r"}, {}, "CIRCLE centre"},
    // A backspace takes back the last character of the answer being typed,
    // also one typed in an earlier transaction, and a whole Japanese one.
    {"BackspaceTakesBackACharacter", {"LINR\bE 0,0 1,1 ", "0\b2,2 \r"}, {"LINE 0,0 1,1 2,2"}, "command"},
    {"BackspaceReachesIntoAnEarlierTransaction", {"LINX", "\b", "E 0,0 5,5 \r"}, {"LINE 0,0 5,5"}, "command"},
    {"BackspaceTakesBackAWholeJapaneseCharacter",
     {"DTEXT \r", "\r\r", "0,0\r", "1\r", "0\r", "地盤高\b\b高さ\r", "\r\r"}, {"TEXT 0,0 h1 a0 \"地高さ\""},
     "DTEXT start point"},
    {"BackspaceWithNothingTypedDoesNothing", {"\b\bLINE 0,0 1,1 \r"}, {"LINE 0,0 1,1"}, "command"},
};

class Commands : public ::testing::TestWithParam<Case> {};

TEST_P(Commands, MakeTheirEntitiesAndLeaveThePrompt)
{
    const Case& c = GetParam();
    const CommandLine line = Read(c.stream);
    EXPECT_EQ(Described(line), c.made);
    EXPECT_EQ(line.promptName(), c.promptLeft);
    EXPECT_EQ(static_cast<int>(line.faults().size()), c.faults);
    EXPECT_EQ(static_cast<int>(line.tolerated().size()), c.tolerated);
}

// The script of the received answers, each line typed and entered, draws the
// same drawing again.
TEST_P(Commands, ReplayingTheScriptDrawsTheSameDrawing)
{
    const Case& c = GetParam();
    const CommandLine line = Read(c.stream);
    std::string script;
    for (const std::string& answer : line.script())
        script += answer + "\r";
    CommandLine again;
    again.receive(script);
    EXPECT_EQ(again.scriptText(), line.scriptText());
    EXPECT_EQ(Described(again), Described(line)) << script;
}

INSTANTIATE_TEST_SUITE_P(Stream, Commands, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, FaultsNameTheTransactionThePromptAndTheAnswer)
{
    const CommandLine line = Read({"LINE 0,0 1,1 \r", "CIRCLE\r", "0,0 abc\r"});
    ASSERT_EQ(line.faults().size(), 1u);
    EXPECT_EQ(line.faults()[0].piece, 2);
    EXPECT_EQ(line.faults()[0].prompt, "CIRCLE radius");
    EXPECT_EQ(line.faults()[0].answer, "abc");
    EXPECT_EQ(line.drawing().entities()[0].piece, 0) << "an entity knows the transaction that completed it";
}

TEST(CommandLine, HistoryHoldsEveryPromptWithItsAnswer)
{
    const CommandLine line = Read({"LINE 0,0 1,1 \r", "FOO\r"});
    EXPECT_EQ(line.history(), (std::vector<std::string>{
                                  "Command: LINE",
                                  "Specify first point: 0,0",
                                  "Specify next point or [Close/Undo]: 1,1",
                                  "Specify next point or [Close/Undo]: ",
                                  "Command: FOO",
                                  "Unknown command \"FOO\".  Press F1 for help.",
                              }));
    EXPECT_EQ(line.prompt(), "Command: ");
    EXPECT_TRUE(line.idle());
}

TEST(CommandLine, JapanesePromptsAndCancelMarker)
{
    CommandLine line(acad::Language::Japanese);
    EXPECT_EQ(line.prompt(), "ｺﾏﾝﾄﾞ: ");
    line.receive("LINE 0,0 ");
    EXPECT_EQ(line.prompt(), "次の点を指定 または [閉じる(C)/元に戻す(U)]: ");
    line.receive("1,");
    EXPECT_EQ(line.commandLineText(), "次の点を指定 または [閉じる(C)/元に戻す(U)]: 1,");
    EXPECT_FALSE(line.idle());
    line.receive("\x03");
    EXPECT_EQ(line.history().back(), "次の点を指定 または [閉じる(C)/元に戻す(U)]: 1,*ｷｬﾝｾﾙ*");
    EXPECT_EQ(line.commandLineText(), "ｺﾏﾝﾄﾞ: ");
    EXPECT_TRUE(line.idle());
}

TEST(CommandLine, EnglishCancelMarkerAtTheCommandPrompt)
{
    const CommandLine line = Read({"\x03"});
    EXPECT_EQ(line.history(), std::vector<std::string>{"Command: *Cancel*"});
}

// The prompt of a variable shows its value between " <" and ">:", where the
// control library reads it.
TEST(CommandLine, AVariablePromptShowsTheCurrentValue)
{
    CommandLine line;
    line.receive("_cecolor ");
    EXPECT_EQ(line.prompt(), "Enter new value for CECOLOR <\"BYLAYER\">: ");
    line.receive("Red\r_cecolor ");
    EXPECT_EQ(line.prompt(), "Enter new value for CECOLOR <\"1 (red)\">: ");
    CommandLine japanese(acad::Language::Japanese);
    japanese.receive("_cecolor ");
    EXPECT_EQ(japanese.prompt(), "CECOLOR の新しい値を入力 <\"BYLAYER\">: ");
}

TEST(CommandLine, PromptsShowTheirDefaults)
{
    CommandLine line;
    line.receive("DTEXT 0,0 ");
    EXPECT_EQ(line.prompt(), "Specify height <2.5000>: ");
    line.receive("1500 ");
    EXPECT_EQ(line.prompt(), "Specify rotation angle of text <0>: ");
    line.receive("22.5\ra\r\rDTEXT 0,0 ");
    EXPECT_EQ(line.prompt(), "Specify height <1500.0000>: ");
    line.receive("\r");
    EXPECT_EQ(line.prompt(), "Specify rotation angle of text <22.5>: ");
}

// The history is kept as records and written out when read: a line keeps
// the value its prompt showed when it was asked, however often and whenever
// the history is read.
TEST(CommandLine, HistoryReadAtAnyTimeIsTheSame)
{
    const std::vector<std::string> stream = {
        "DTEXT 0,0 ", "1500 ", "22.5\ra\r\r", "DTEXT 0,0 \r\rb\r\r", "_cecolor Red\r", "_cecolor Purple\r",
        "\x03", "CIRCLE 0,0 5\r", "5\r", "LINE 0,0 1,", "\x1b", "PLINE 0,0 W 2 \r1,1\r\r"};
    CommandLine once, often;
    std::string read;
    for (const std::string& t : stream) {
        once.receive(t);
        often.receive(t);
        const std::string now = often.historyText();
        EXPECT_EQ(now.substr(0, read.size()), read) << "what was read stays as it was";
        read = now;
    }
    EXPECT_EQ(often.historyText(), once.historyText());
    const std::vector<std::string> lines = once.history();
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("Specify height <2.5000>: 1500"));
    EXPECT_TRUE(has("Specify rotation angle of text <0>: 22.5"));
    EXPECT_TRUE(has("Specify height <1500.0000>: "));
    EXPECT_TRUE(has("Specify rotation angle of text <22.5>: "));
    EXPECT_TRUE(has("Enter new value for CECOLOR <\"BYLAYER\">: Red"));
    EXPECT_TRUE(has("Enter new value for CECOLOR <\"1 (red)\">: Purple"));
    EXPECT_TRUE(has("Invalid color name or number."));
    EXPECT_TRUE(has("Enter new value for CECOLOR <\"1 (red)\">: *Cancel*"));
    EXPECT_TRUE(has("Unknown command \"5\".  Press F1 for help."));
    EXPECT_TRUE(has("Specify next point or [Close/Undo]: 1,*Cancel*"));
    EXPECT_TRUE(has("Current line-width is 0.0000"));
    EXPECT_TRUE(has("Specify ending width <2.0000>: "));
    EXPECT_EQ(lines.size(), 34u);
}

// Numbers are read by a way of their own where they are short decimals:
// every number text must read as std::from_chars reads it.
TEST(ReadNumber, ReadsEveryNumberAsFromCharsDoes)
{
    std::mt19937_64 random(7);
    std::vector<std::string> texts = {"0", "-0", "+0.000", "007", "1.", ".5", "-.25", "999999999999999",
                                      "9999999999999999", "0.000000000000001", "123456789012345.6", "1e5", "2.5E-3",
                                      "4503599627370497", "9007199254740993", "0.1000000000000000055511151231257827"};
    for (int k = 0; k < 20000; ++k) {
        // Up to twenty digits with the point anywhere, leading zeros and a sign now and then.
        std::string digits = std::to_string(random());
        digits = digits.substr(0, 1 + random() % digits.size());
        if (random() % 4 == 0)
            digits = std::string(random() % 4, '0') + digits;
        const std::size_t point = random() % (digits.size() + 1);
        std::string text = random() % 3 == 0 ? digits : digits.substr(0, point) + "." + digits.substr(point);
        if (text == ".")
            continue;
        if (random() % 5 == 0)
            text = (random() % 2 ? "-" : "+") + text;
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const std::string_view unsigned_ = text[0] == '+' || text[0] == '-' ? std::string_view(text).substr(1) : text;
        double expected = 0;
        std::from_chars(unsigned_.data(), unsigned_.data() + unsigned_.size(), expected);
        if (text[0] == '-')
            expected = -expected;
        const auto read = acad::ReadNumber(text);
        ASSERT_TRUE(read) << text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(expected)) << text;
    }
}

// The program writes a number only when AutoCAD takes it (acadcmd::Num), and
// the stand-in, reading by AutoCAD's rule, takes every one of them and
// refuses what lies beyond: the two agree at the edge of the range.
TEST(ReadNumber, TakesEveryNumberTheProgramWritesAndRefusesWhatLiesBeyond)
{
    for (double v : {9.99999999999999e98, -9.99999999999999e98, 1e98, 5e-324, 1.5e-300})
        EXPECT_TRUE(acad::ReadNumber(acadcmd::Num(v))) << v;
    for (const char* refused : {"1E+99", "-1E+99", "5E+103", "1E+400"})
        EXPECT_FALSE(acad::ReadNumber(refused)) << refused;
    EXPECT_THROW(acadcmd::Num(9.999999999999999e98), acadcmd::NumberRefused) << "written, it reads 1E+99";
}

TEST(ReadPoint, TakesTwoOrThreeNumbersAndNothingElse)
{
    const auto point = [](std::string_view s) {
        const auto p = acad::ReadPoint(s);
        return p ? Num(p->x) + "," + Num(p->y) + "," + Num(p->z) : std::string("none");
    };
    EXPECT_EQ(point("1,2"), "1,2,0");
    EXPECT_EQ(point("-1.5,+2e3,0.25"), "-1.5,2000,0.25");
    for (const char* refused : {"1", "1,", ",1", "1,2,", "1,2,3,4", "1,,2", "1, 2", "1,2x", "a,b", "", ","})
        EXPECT_EQ(point(refused), "none") << refused;
}

TEST(CommandLine, ColoursAreKeptAsSetAndAsNumbers)
{
    const CommandLine line = Read({"_cecolor\rWhite\r", "LINE 0,0 1,1 \r", "_cecolor\rBylayer\r", "LINE 0,0 1,1 \r"});
    EXPECT_EQ(line.coloursSet(), (std::vector<std::string>{"White", "Bylayer"}));
    EXPECT_EQ(line.drawing().entities()[0].colourNumber, 7);
    EXPECT_EQ(line.drawing().entities()[1].colourNumber, acad::ByLayer);
}

TEST(CommandLine, TheScriptHoldsEveryAnswerAsReceived)
{
    const CommandLine line = Read({"DTEXT \r", "\r\r", "0,0\r", "1\r", "0\r", "a b\r", "\r\r"});
    EXPECT_EQ(line.script(), (std::vector<std::string>{"DTEXT", "", "", "", "0,0", "1", "0", "a b", "", ""}));
    EXPECT_EQ(line.transactions(), 7);
}

TEST(CommandLine, AnEllipseStandsOnItsLowestPoint)
{
    const CommandLine line = Read({"ellipse\r", "c\r", "20000,13000 20100,13000 20000,13500\r"});
    EXPECT_DOUBLE_EQ(line.drawing().entities()[0].lowestY(), 12500);
}

}  // namespace

// The prompts at which the stand-in's window lets the user pick a point are
// those where a point is an answer: one typed there is taken.
struct PointPromptCase {
    const char* name;
    std::vector<std::string> stream;  // leaves the command line at the prompt
    const char* prompt;
    bool takesPoint;
};

void PrintTo(const PointPromptCase& c, std::ostream* os) { *os << c.name; }

const PointPromptCase kPointPrompts[] = {
    {"IdPoint", {"_iD\r"}, "ID point", true},
    {"LineFirstPoint", {"LINE\r"}, "LINE first point", true},
    {"LineNextPoint", {"LINE 0,0 "}, "LINE next point", true},
    {"CircleCentre", {"CIRCLE\r"}, "CIRCLE centre", true},
    {"CircleRadius", {"CIRCLE 0,0 "}, "CIRCLE radius", true},
    {"EllipseOtherAxis", {"ELLIPSE 0,0 10,0 "}, "ELLIPSE other axis", true},
    {"RectangleCorner", {"rectang 0,0 "}, "RECTANG other corner", true},
    {"TextStartPoint", {"DTEXT "}, "DTEXT start point", true},
    {"PolylineNextPoint", {"PLINE 0,0 "}, "PLINE next point", true},
    {"DonutCentre", {"_donut 1 2 "}, "DONUT centre", true},
    {"CommandPrompt", {}, "command", false},
    {"TextHeight", {"DTEXT 0,0 "}, "DTEXT height", false},
    {"TextLine", {"DTEXT 0,0 1 0 "}, "DTEXT text", false},
    {"PolylineWidth", {"PLINE 0,0 W "}, "PLINE starting width", false},
    {"ColourValue", {"_cecolor\r"}, "variable value", false},
    {"QuitQuestion", {"LINE 0,0 1,1 \r", "_QUIT\r"}, "QUIT discard", false},
};

class PointPrompts : public ::testing::TestWithParam<PointPromptCase> {};

TEST_P(PointPrompts, AreThePromptsWhereAPointIsAnAnswer)
{
    const PointPromptCase& c = GetParam();
    CommandLine line = Read(c.stream);
    ASSERT_EQ(line.promptName(), c.prompt);
    EXPECT_EQ(acad::TakesPoint(line.promptName()), c.takesPoint);
    if (c.takesPoint) {
        line.receive("3,4\r");
        EXPECT_TRUE(line.faults().empty()) << line.faults().front().message;
    }
}

INSTANTIATE_TEST_SUITE_P(Prompts, PointPrompts, ::testing::ValuesIn(kPointPrompts),
                         [](const auto& info) { return std::string(info.param.name); });

// The prompts that take a whole line (a text, a file name) take an answer as
// typed: one that AutoCAD would run at any other prompt of a command (a
// variable or a transparent command after an apostrophe, a command with its
// file name) is the answer itself there, as a plain word would be.
struct StringPromptCase {
    const char* name;
    std::string reach;  // the stream that leads to the prompt (FILEDIA 0: the file commands ask for a name)
    std::string_view prompt;
};

void PrintTo(const StringPromptCase& c, std::ostream* os) { *os << c.name; }

const StringPromptCase kStringPrompts[] = {
    {"TextLine", "DTEXT 0,0 1 0\r", "DTEXT text"},
    {"TextLineBelowTheLast", "DTEXT 0,0 1 0\ra\r", "DTEXT text"},
    {"DxfoutFile", "FILEDIA 0\rDXFOUT\r", "DXFOUT file"},
    {"ScriptFile", "FILEDIA 0\r_SCRIPT\r", "SCRIPT file"},
    {"SaveasFile", "FILEDIA 0\rSAVEAS\r", "SAVEAS file"},
    {"AttextTemplate", "FILEDIA 0\r-ATTEXT C\r", "ATTEXT template"},
    {"AttextFile", "FILEDIA 0\r-ATTEXT D\r", "ATTEXT file"},
};

const char* const kAnswersThatWouldRun[] = {"'FILEDIA", "'_FILEDIA", "'SCRIPT", "'cecolor", "'LUPREC",
                                           "'DWGTITLED", "_DXFOUT x", "'", "   "};

class StringPrompts : public ::testing::TestWithParam<StringPromptCase> {};

TEST_P(StringPrompts, TakeAnAnswerAsTypedAsTheyTakeAPlainWord)
{
    const StringPromptCase& c = GetParam();
    CommandLine plain;
    plain.receive(c.reach);
    ASSERT_EQ(plain.promptName(), c.prompt);
    plain.receive("plain\r");
    for (const std::string answer : kAnswersThatWouldRun) {
        SCOPED_TRACE("\"" + answer + "\"");
        CommandLine line;
        line.receive(c.reach);
        const std::string shown = line.commandLineText();
        line.receive(answer + "\r");
        // The prompt took it: its line in the history holds it whole.
        const auto history = line.history();
        EXPECT_NE(std::find(history.begin(), history.end(), shown + answer), history.end()) << line.historyText();
        // It went on as with a plain word, and nothing else ran.
        EXPECT_EQ(line.promptName(), plain.promptName());
        EXPECT_EQ(line.faults().size(), plain.faults().size());
        EXPECT_EQ(line.control().filedia, plain.control().filedia);
        EXPECT_EQ(line.control().luprec, plain.control().luprec);
        EXPECT_EQ(line.colour(), plain.colour());
        EXPECT_FALSE(line.control().dialogWanted);
        ASSERT_EQ(line.drawing().entities().size(), plain.drawing().entities().size());
        if (!line.drawing().entities().empty()) {
            EXPECT_EQ(line.drawing().entities().back().text, answer);
        }
        // The script replays it as it was taken.
        CommandLine again;
        for (const std::string& a : line.script())
            again.receive(a + "\r");
        EXPECT_EQ(again.promptName(), line.promptName());
        EXPECT_EQ(Described(again), Described(line));
    }
}

INSTANTIATE_TEST_SUITE_P(Prompts, StringPrompts, ::testing::ValuesIn(kStringPrompts),
                         [](const auto& info) { return std::string(info.param.name); });
