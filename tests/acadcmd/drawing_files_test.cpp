// What AutoCAD LT says about where it keeps the drawing: the answer read
// back, and the channel's question against servers that answer, refuse,
// serve no such item or go away.

#include <gtest/gtest.h>

#include <functional>

#include "acadcmd/channel.h"
#include "dde/server.h"

using acadcmd::DrawingFiles;
using State = acadcmd::DrawingFiles::State;

namespace {

struct AnswerCase {
    const char* name;
    std::string answer;
    bool read;
    const char* dxf;
    const char* script;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class DrawingFilesAnswers : public ::testing::TestWithParam<AnswerCase> {};

std::string caseName(const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; }

}  // namespace

TEST_P(DrawingFilesAnswers, ReadBackOnlyWhenTheyNameTwoFiles)
{
    const AnswerCase& c = GetParam();
    const auto files = acadcmd::ReadDrawingFilesAnswer(c.answer);
    ASSERT_EQ(files.has_value(), c.read);
    if (!c.read)
        return;
    EXPECT_EQ(files->state, State::Saved);
    EXPECT_EQ(files->dxf, c.dxf);
    EXPECT_EQ(files->script, c.script);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DrawingFilesAnswers,
    ::testing::Values(
        AnswerCase{"TwoPaths", acadcmd::DrawingFilesAnswer("/h/d/Drawing1.dxf", "/h/d/Drawing1.scr"), true,
                   "/h/d/Drawing1.dxf", "/h/d/Drawing1.scr"},
        AnswerCase{"JapaneseAndBlanks", acadcmd::DrawingFilesAnswer("/h/ドキュメント/a b.dxf", "/h/ドキュメント/a b.scr"),
                   true, "/h/ドキュメント/a b.dxf", "/h/ドキュメント/a b.scr"},
        AnswerCase{"Empty", "", false, "", ""}, AnswerCase{"OnePath", "/h/d/Drawing1.dxf", false, "", ""},
        AnswerCase{"EmptyScript", "/h/d/Drawing1.dxf\n", false, "", ""},
        AnswerCase{"EmptyDrawing", "\n/h/d/Drawing1.scr", false, "", ""},
        AnswerCase{"ThreeLines", "/a.dxf\n/a.scr\n/b", false, "", ""},
        AnswerCase{"ControlCharacter", "/a\r.dxf\n/a.scr", false, "", ""},
        AnswerCase{"ZeroByte", std::string("/a.dxf\n/a", 9) + std::string(1, '\0') + ".scr", false, "", ""}),
    caseName);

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
        return channel.askDrawingFiles();
    }
    Answering server;
    acadcmd::AcadDdeChannel channel;
};

}  // namespace

TEST_F(AskDrawingFiles, ASavedDrawingIsToldWithItsTwoFiles)
{
    server.answer = [](std::string_view) { return acadcmd::DrawingFilesAnswer("/d/Drawing1.dxf", "/d/Drawing1.scr"); };
    const DrawingFiles files = ask();
    EXPECT_EQ(files.state, State::Saved);
    EXPECT_EQ(files.dxf, "/d/Drawing1.dxf");
    EXPECT_EQ(files.script, "/d/Drawing1.scr");
    EXPECT_EQ(server.asked, std::vector<std::string>{"DrawingFiles"});
}

TEST_F(AskDrawingFiles, ARefusalCarriesAutoCadsReason)
{
    server.answer = [](std::string_view) -> std::string { throw dde::Error("図面を書き出せませんでした。"); };
    const DrawingFiles files = ask();
    EXPECT_EQ(files.state, State::NotSaved);
    EXPECT_EQ(files.error, "図面を書き出せませんでした。");
}

TEST_F(AskDrawingFiles, AnAutoCadWithoutTheItemOrWithAnUnreadableAnswerTellsNothing)
{
    server.answer = [](std::string_view item) -> std::string { throw dde::UnknownItem(std::string(item)); };
    EXPECT_EQ(ask().state, State::NotTold);
    server.answer = [](std::string_view) { return std::string("somewhere"); };
    EXPECT_EQ(ask().state, State::NotTold);
}

TEST_F(AskDrawingFiles, AnAutoCadThatGoesAwayWhileAskedTellsNothing)
{
    server.answer = [](std::string_view) -> std::string {
        dde::unregisterServer(acadcmd::AcadDdeChannel::Service);
        throw dde::Error("ended");
    };
    EXPECT_EQ(ask().state, State::NotTold);
    EXPECT_FALSE(channel.isOpen());
}

TEST(AcadDdeChannel, AClosedChannelAsksNothing)
{
    acadcmd::AcadDdeChannel channel;
    EXPECT_EQ(channel.askDrawingFiles().state, State::NotTold);
}
