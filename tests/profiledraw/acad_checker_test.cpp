// The command checker itself: what it makes of the command forms the drawings
// send, and that it notices the ways a stream gets out of step.

#include <gtest/gtest.h>

#include "support/acad_checker.h"

using acadcheck::Check;
using acadcheck::Kind;

TEST(AcadChecker, LineTakesEveryPointUpToTheEmptyAnswer)
{
    // Each string is one piece of keystrokes ending in CR. Inside a piece, a blank ends an answer
    // as a CR does, so the blank before the final CR is the empty answer that ends LINE after its
    // three points.
    auto c = Check({"LINE 0,0 1500,-3000 20,5 \r"});
    ASSERT_EQ(c.entities().size(), 1u);
    const auto& line = c.entities()[0];
    EXPECT_EQ(line.kind, Kind::Line);
    ASSERT_EQ(line.points.size(), 3u);
    EXPECT_EQ(line.points[1].x, 1500);
    EXPECT_EQ(line.points[1].y, -3000);
    EXPECT_TRUE(c.faults().empty()) << c.report();
    EXPECT_TRUE(c.atCommandPrompt());
}

TEST(AcadChecker, EntitiesTakeTheColourOfTheLastColourCommand)
{
    // Entities drawn before any _cecolor are Bylayer. A colour set with _cecolor applies to every
    // later entity, and CIRCLE takes its centre and radius from the next piece.
    auto c = Check({"LINE 0,0 1,1 \r", "_cecolor\rRed\r", "LINE 0,0 2,2 \r", "CIRCLE\r", "5,5 3\r"});
    ASSERT_EQ(c.entities().size(), 3u);
    EXPECT_EQ(c.entities()[0].colour, "Bylayer");
    EXPECT_EQ(c.entities()[1].colour, "Red");
    EXPECT_EQ(c.entities()[2].colour, "Red");
    EXPECT_EQ(c.entities()[2].radius, 3);
    EXPECT_TRUE(c.faults().empty()) << c.report();
}

TEST(AcadChecker, TheRadiusAloneRightAfterItsCircleIsAcceptedAndNoted)
{
    // The lone 3500 in piece 2 (pieces are counted from 0) repeats the radius just given, so it
    // goes into tolerated() and not faults().
    auto c = Check({"CIRCLE\r", "100.5,20 3500\r", "3500\r", "LINE 0,0 1,1 \r"});
    EXPECT_TRUE(c.faults().empty()) << c.report();
    ASSERT_EQ(c.tolerated().size(), 1u);
    EXPECT_EQ(c.tolerated()[0].piece, 2);
    EXPECT_EQ(c.entities(Kind::Circle).size(), 1u);
    EXPECT_EQ(c.entities(Kind::Line).size(), 1u);
}

TEST(AcadChecker, ANumberAtTheCommandPromptOtherwiseIsAFault)
{
    // Here the lone 350 differs from the radius 3500 just given, so it is a fault at piece 2.
    auto c = Check({"CIRCLE\r", "0,0 3500\r", "350\r"});
    ASSERT_EQ(c.faults().size(), 1u);
    EXPECT_EQ(c.faults()[0].piece, 2);
}

TEST(AcadChecker, EllipseByCentreStandsOnItsLowestPoint)
{
    // Centre (20000,13000); the axis end 100 to the right gives radius 100, and the end 500 above
    // gives radius2 500, so the lowest point is 13000 - 500 = 12500.
    auto c = Check({"ellipse\r", "c\r", "20000,13000 20100,13000 20000,13500\r"});
    ASSERT_EQ(c.entities().size(), 1u);
    const auto& e = c.entities()[0];
    EXPECT_EQ(e.kind, Kind::Ellipse);
    EXPECT_EQ(e.radius, 100);
    EXPECT_EQ(e.radius2, 500);
    EXPECT_DOUBLE_EQ(e.lowestY(), 12500);
    EXPECT_TRUE(c.atCommandPrompt());
}

TEST(AcadChecker, TheCentreOptionSentTwiceIsCaughtAndGarblesWhatFollows)
{
    // The second "c", at piece 2, is the first fault; everything after it is out of step.
    auto c = Check({"ellipse\r", "c\r", "c\r", "CIRCLE\r", "0,0 5\r"});
    EXPECT_FALSE(c.faults().empty());
    EXPECT_EQ(c.faults()[0].piece, 2);
}

TEST(AcadChecker, RectangleTakesTwoCorners)
{
    auto c = Check({"rectang\r", "-500,0 500,2000\r"});
    ASSERT_EQ(c.entities(Kind::Rectangle).size(), 1u);
    EXPECT_EQ(c.entities()[0].points[1].y, 2000);
    EXPECT_TRUE(c.atCommandPrompt());
}

TEST(AcadChecker, TextBlockIdiomWaitsForTheNextStartPointAfterEveryText)
{
    std::vector<std::string> stream{"_cecolor\rGreen\r", "DTEXT \r", "\r\r"};
    for (const char* text : {"地盤高", "S=1:500 and blanks"}) {
        // Each text in the block is a start point, height, angle, the text and a double CR. The
        // block then waits for another start point, so it closes only on a double CR given at that
        // prompt.
        stream.insert(stream.end(), {"-40000,+2500\r", "1500\r", "90\r", std::string(text) + "\r", "\r\r"});
    }
    auto c = Check(stream);
    EXPECT_FALSE(c.atCommandPrompt()) << "the text block stays open until its closing piece";
    EXPECT_EQ(c.promptName(), "DTEXT start point");
    c.feed("\r\r");
    EXPECT_TRUE(c.atCommandPrompt());
    auto texts = c.entities(Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].text, "S=1:500 and blanks");
    EXPECT_EQ(texts[1].height, 1500);
    EXPECT_EQ(texts[1].angle, 90);
    EXPECT_EQ(texts[1].points[0].x, -40000);
    EXPECT_EQ(texts[1].points[0].y, 2500);
    EXPECT_EQ(texts[1].colour, "Green");
    EXPECT_TRUE(c.faults().empty()) << c.report();
    EXPECT_EQ(c.tolerated().size(), 2u) << "the \"+\" of each point is noted";
}

TEST(AcadChecker, AReturnInsideATextMakesASecondLine)
{
    // The CR inside "No.1\rLINE 0,0 1,1 " ends the first text line, and the rest becomes a second
    // text marked continued, not a LINE command.
    auto c = Check({"DTEXT \r", "\r\r", "0,0\r", "1500\r", "0\r", "No.1\rLINE 0,0 1,1 \r", "\r\r", "\r\r"});
    auto texts = c.entities(Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].text, "LINE 0,0 1,1 ");
    EXPECT_TRUE(texts[1].continued);
}

TEST(AcadChecker, AnEmptyAnswerAtTheCommandPromptRepeatsTheLastCommand)
{
    // The lone CR repeats LINE, which then takes its points from the next piece.
    auto c = Check({"LINE 0,0 1,1 \r", "\r", "5,5 6,6 \r"});
    EXPECT_EQ(c.entities(Kind::Line).size(), 2u);
    EXPECT_TRUE(c.faults().empty()) << c.report();
}

TEST(AcadChecker, UnknownCommandsAndBadAnswersAreFaults)
{
    // FOO is unknown, and "abc" is not a point at LINE's first-point prompt; the remaining pieces
    // add at least one more fault.
    auto c = Check({"FOO\r", "LINE abc\r", "\r", "_cecolor\rPurple\r"});
    ASSERT_GE(c.faults().size(), 3u);
    EXPECT_EQ(c.faults()[0].message, "unknown command");
    EXPECT_EQ(c.faults()[1].prompt, "LINE first point");
}

TEST(AcadChecker, AStreamThatStopsInsideACommandIsNotAtTheCommandPrompt)
{
    auto c = Check({"CIRCLE\r"});
    EXPECT_FALSE(c.atCommandPrompt());
    EXPECT_NE(c.report().find("CIRCLE centre"), std::string::npos);
}

TEST(AcadChecker, ExponentCoordinatesAreRead)
{
    // 1.234568E+07 reads as 12345680.
    auto c = Check({"LINE 1.234568E+07,0 0,-1E-05 \r"});
    ASSERT_EQ(c.entities().size(), 1u);
    EXPECT_EQ(c.entities()[0].points[0].x, 12345680);
}
