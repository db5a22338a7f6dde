// What AutoCAD LT says about where it keeps the drawing: the answer read
// back, and the channel's question against servers that answer, refuse,
// serve no such item or go away.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "acadcmd/channel.h"
#include "dde/server.h"

using acadcmd::DrawingFiles;
using State = acadcmd::DrawingFiles::State;

namespace {

// The folder the program has AutoCAD LT keep its drawings in.
const std::filesystem::path Drawings = "/h/ドキュメント/KVT図面";

struct AnswerCase {
    const char* name;
    std::string answer;
    bool read;
    const char* why = "";  // a part of the reason an answer is refused
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class DrawingFilesAnswers : public ::testing::TestWithParam<AnswerCase> {};

std::string caseName(const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; }

std::string answer(const std::string& dxf, const std::string& script)
{
    return acadcmd::DrawingFilesAnswer(dxf, script);
}

const std::string Own = "/h/ドキュメント/KVT図面/2024-05-01_12-30-05/";
const char* Unreadable = "答えを読めません。";
const char* Outside = "の外のファイルを指しています。";

}  // namespace

// An answer is read back only when it names the drawing and its script in a
// folder of AutoCAD LT's own inside the drawings folder; any other answer is
// refused with the reason, which the user is told.
TEST_P(DrawingFilesAnswers, ReadBackOnlyWhenTheyNameTwoFilesOfItsOwnFolder)
{
    const AnswerCase& c = GetParam();
    const DrawingFiles files = acadcmd::ReadDrawingFilesAnswer(c.answer, Drawings);
    if (c.read) {
        ASSERT_EQ(files.state, State::Saved) << files.error;
        EXPECT_EQ(acadcmd::DrawingFilesAnswer(files.dxf, files.script), c.answer);
        return;
    }
    EXPECT_EQ(files.state, State::Refused);
    EXPECT_NE(files.error.find(c.why), std::string::npos) << files.error;
    EXPECT_TRUE(files.dxf.empty() && files.script.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DrawingFilesAnswers,
    ::testing::Values(
        AnswerCase{"TwoPaths", answer(Own + "Drawing1.dxf", Own + "Drawing1.scr"), true},
        AnswerCase{"JapaneseAndBlanks", answer(Own + "図面 1.dxf", Own + "図面 1.scr"), true},
        AnswerCase{"Empty", "", false, Unreadable}, AnswerCase{"OnePath", Own + "Drawing1.dxf", false, Unreadable},
        AnswerCase{"EmptyScript", Own + "Drawing1.dxf\n", false, Unreadable},
        AnswerCase{"EmptyDrawing", "\n" + Own + "Drawing1.scr", false, Unreadable},
        AnswerCase{"ThreeLines", answer(Own + "a.dxf", Own + "a.scr\n/b"), false, Unreadable},
        AnswerCase{"ControlCharacter", answer(Own + "a\r.dxf", Own + "a.scr"), false, Unreadable},
        AnswerCase{"ZeroByte", answer(Own + "a.dxf", Own + "a" + std::string(1, '\0') + ".scr"), false, Unreadable},
        AnswerCase{"RelativePaths", answer("2024/Drawing1.dxf", "2024/Drawing1.scr"), false, Unreadable},
        AnswerCase{"UpAndOut", answer(Own + "../../../.ssh/Drawing1.dxf", Own + "../../../.ssh/Drawing1.scr"),
                   false, Unreadable},
        AnswerCase{"ElsewhereOnTheDisk", answer("/etc/x/Drawing1.dxf", "/etc/x/Drawing1.scr"), false, Outside},
        AnswerCase{"TheDrawingsFolderItself", answer("/h/ドキュメント/KVT図面/Drawing1.dxf", "/h/ドキュメント/KVT図面/Drawing1.scr"),
                   false, Outside},
        AnswerCase{"AFolderBelowItsOwn", answer(Own + "x/Drawing1.dxf", Own + "x/Drawing1.scr"), false, Outside},
        AnswerCase{"TwoFolders", answer(Own + "Drawing1.dxf", "/h/ドキュメント/KVT図面/other/Drawing1.scr"), false,
                   Outside},
        AnswerCase{"NotADrawing", answer(Own + "Drawing1.txt", Own + "Drawing1.scr"), false, Outside},
        AnswerCase{"NotAScript", answer(Own + "Drawing1.dxf", Own + "Drawing1.dxf"), false, Outside},
        AnswerCase{"LongerThanTwoPaths", std::string(acadcmd::LongestAnswer + 1, 'a'), false, "答えが長すぎます"},
        AnswerCase{"APathLongerThanAPath",
                   answer(Own + std::string(acadcmd::LongestPath, 'a') + ".dxf", Own + "Drawing1.scr"), false,
                   Unreadable}),
    caseName);

TEST(DrawingFilesAnswer, WithNoDrawingsFolderToCheckAgainstNoAnswerIsShown)
{
    const DrawingFiles files = acadcmd::ReadDrawingFilesAnswer(answer(Own + "Drawing1.dxf", Own + "Drawing1.scr"), {});
    EXPECT_EQ(files.state, State::Refused);
    EXPECT_NE(files.error.find("決められていない"), std::string::npos) << files.error;
}

TEST(DrawingFilesAnswer, ADrawingsFolderGivenWithASlashAtItsEndIsTheSame)
{
    const DrawingFiles files = acadcmd::ReadDrawingFilesAnswer(answer(Own + "Drawing1.dxf", Own + "Drawing1.scr"),
                                                               "/h/ドキュメント/KVT図面/");
    EXPECT_EQ(files.state, State::Saved) << files.error;
}

// A megabyte of answer is refused at once, by its length, as a short one is.
TEST(DrawingFilesAnswer, AHugeAnswerIsRefusedByItsLengthAlone)
{
    const std::string huge = answer(Own + std::string(1 << 20, 'a') + ".dxf", Own + "Drawing1.scr");
    const DrawingFiles files = acadcmd::ReadDrawingFilesAnswer(huge, Drawings);
    EXPECT_EQ(files.state, State::Refused);
    EXPECT_NE(files.error.find("答えが長すぎます（" + std::to_string(huge.size()) + " バイト）"), std::string::npos);
}

namespace {

// A server whose answer to the item is whatever the test says.
struct Answering : dde::Server {
    std::function<std::string(std::string_view)> answer;
    std::vector<std::string> asked;
    bool servesTopic(std::string_view) const override { return true; }
    void execute(std::string_view, std::string_view) override {}
    std::string request(std::string_view, std::string_view item) override
    {
        asked.emplace_back(item);
        return answer(item);
    }
};

class AskDrawingFiles : public ::testing::Test {
protected:
    DrawingFiles ask()
    {
        dde::ScopedRegistration reg(acadcmd::AcadDdeChannel::Service, server);
        channel.OpenDdeLink();
        return channel.askDrawingFiles(Drawings);
    }
    Answering server;
    acadcmd::AcadDdeChannel channel;
};

}  // namespace

TEST_F(AskDrawingFiles, ASavedDrawingIsToldWithItsTwoFiles)
{
    server.answer = [](std::string_view) { return answer(Own + "Drawing1.dxf", Own + "Drawing1.scr"); };
    const DrawingFiles files = ask();
    EXPECT_EQ(files.state, State::Saved);
    EXPECT_EQ(files.dxf, Own + "Drawing1.dxf");
    EXPECT_EQ(files.script, Own + "Drawing1.scr");
    EXPECT_EQ(server.asked, std::vector<std::string>{"DrawingFiles"});
}

TEST_F(AskDrawingFiles, ARefusalCarriesAutoCadsReason)
{
    server.answer = [](std::string_view) -> std::string { throw dde::Error("図面を書き出せませんでした。"); };
    const DrawingFiles files = ask();
    EXPECT_EQ(files.state, State::NotSaved);
    EXPECT_EQ(files.error, "図面を書き出せませんでした。");
}

TEST_F(AskDrawingFiles, AnAutoCadWithoutTheItemTellsNothingAndAnUnreadableAnswerIsRefused)
{
    server.answer = [](std::string_view item) -> std::string { throw dde::UnknownItem(std::string(item)); };
    EXPECT_EQ(ask().state, State::NotTold);
    server.answer = [](std::string_view) { return std::string("somewhere"); };
    EXPECT_EQ(ask().state, State::Refused);
}

TEST_F(AskDrawingFiles, AnAutoCadThatGoesAwayWhileAskedHasLostTheDrawing)
{
    server.answer = [](std::string_view) -> std::string {
        dde::unregisterServer(acadcmd::AcadDdeChannel::Service);
        throw dde::Error("ended");
    };
    EXPECT_EQ(ask().state, State::Lost);
    EXPECT_FALSE(channel.isOpen());
}

// AutoCAD LT ended right after the last piece: the link is closed by the
// time it is asked, and the drawing is gone with it.
TEST(AcadDdeChannel, AClosedChannelHasLostTheDrawing)
{
    acadcmd::AcadDdeChannel channel;
    EXPECT_EQ(channel.askDrawingFiles(Drawings).state, State::Lost);
}
