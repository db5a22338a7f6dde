// Command delivery against the AutoCAD stand-in: the WM_COPYDATA block, the
// message sequence of an attempt, whole-text and line modes, the attempts
// against a refusing AutoCAD, an AutoCAD that goes away, the waits for the
// command line, and a delivery nested in another one's pump.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acad/install.h"
#include "acad/instance.h"
#include "control/catalogue.h"
#include "control/delivery.h"
#include "support/case_names.h"
#include "win/process.h"
#include "win/sim.h"
#include "win/window.h"

using namespace control;
using namespace win;
using testcases::PrintTo;

namespace {

class Delivery : public ::testing::Test {
protected:
    void SetUp() override
    {
        lt = acad::Installation::Install(acad::Release::LT2000i);
        InitProductCatalogue();
    }
    void TearDown() override
    {
        DoneProductCatalogue();
        FreeTextBuffer(buffer);
    }

    // Launches the stand-in with the switches set and returns its instance.
    std::shared_ptr<acad::Instance> launch()
    {
        ProcessInformation info;
        EXPECT_TRUE(ProductLaunch(5, "", "", 0, &info));
        sim::RunPrograms();
        instance = lt->lastInstance();
        EXPECT_TRUE(instance);
        frame = instance->windows().mainFrame;
        commandLine = instance->windows().commandLine;
        return instance;
    }

    bool send(std::string_view text, bool lineMode) { return SendCommandText(frame, commandLine, text, buffer, lineMode); }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& r : instance->received())
            out.push_back(r.bytes.substr(0, r.bytes.size() - 1));
        return out;
    }
    int sentCount(UINT message) const
    {
        int n = 0;
        for (const auto& m : instance->frameMessages())
            n += m.message == message;
        return n;
    }

    sim::TemporaryMachine machine;
    std::shared_ptr<acad::Installation> lt;
    std::shared_ptr<acad::Instance> instance;
    Hwnd frame = 0;
    Hwnd commandLine = 0;
    TextBuffer buffer;
};

}  // namespace

TEST_F(Delivery, WholeTextIsOneBlockTaggedOneWithItsZeroCounted)
{
    launch();
    ASSERT_TRUE(send("\003\003_iD\r", false));
    ASSERT_EQ(instance->received().size(), 1u);
    const auto& block = instance->received()[0];
    EXPECT_EQ(block.tag, 1u);
    EXPECT_EQ(block.size, 7u);
    EXPECT_EQ(block.bytes, std::string("\003\003_iD\r\0", 7));
}

TEST_F(Delivery, OneAttemptSendsItsMessagesInOrder)
{
    launch();
    ASSERT_TRUE(send("LINE\r0,0\r10,10\r\r", false));
    std::vector<UINT> got;
    for (const auto& m : instance->frameMessages())
        got.push_back(m.message);
    EXPECT_EQ(got, (std::vector<UINT>{WM_NCACTIVATE, WM_EXITMENULOOP, WM_COPYDATA, EM_GETSEL, WM_NULL, WM_SETCURSOR,
                                      WM_MOUSEMOVE}));
    const auto& messages = instance->frameMessages();
    EXPECT_EQ(messages[2].wParam, frame);
    EXPECT_EQ(messages[5].wParam, frame);
    EXPECT_EQ(messages[5].lParam, 0x02000001);
    Rect client;
    GetClientRect(frame, &client);
    EXPECT_EQ(messages[6].lParam, MakeLParam(client.right / 2, client.bottom / 2));
    // The text was typed: the stand-in drew the line and is idle again.
    EXPECT_EQ(instance->commandLine().drawing().entities().size(), 1u);
    EXPECT_TRUE(instance->commandLine().idle());
}

struct LineCase {
    const char* name;
    std::string text;
    bool result;
    std::vector<std::string> delivered;
};

class LineMode : public Delivery, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineMode, DeliversEachLineWithItsCr)
{
    const LineCase& c = GetParam();
    launch();
    EXPECT_EQ(send(c.text, true), c.result);
    EXPECT_EQ(texts(), c.delivered);
    EXPECT_EQ(sentCount(WM_COPYDATA), static_cast<int>(c.delivered.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineMode,
    ::testing::Values(LineCase{"FourLines", "LINE\r0,0\r10,10\r\r", true, {"LINE\r", "0,0\r", "10,10\r", "\r"}},
                      LineCase{"CrLfLosesItsLf", "LINE\r\n0,0\r\n10,10\r\n\r\n", true, {"LINE\r", "0,0\r", "10,10\r", "\r"}},
                      LineCase{"NoCrSendsNothing", "\003\003", false, {}},
                      LineCase{"TailAfterTheLastCr", "LINE\r0,0", true, {"LINE\r", "0,0"}},
                      LineCase{"LoneLfStaysInTheLine", "A\nB\r", true, {"A\nB\r"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Delivery, LineModeDrawsWhatWholeTextDraws)
{
    launch();
    ASSERT_TRUE(send("LINE\r0,0\r10,10\r\r", true));
    ASSERT_EQ(instance->commandLine().drawing().entities().size(), 1u);
    ASSERT_TRUE(send("LINE\r0,0", true));
    EXPECT_EQ(std::string(instance->commandLineBytes()).substr(instance->commandLineBytes().size() - 3), "0,0")
        << "the tail is typed and waits for its Enter";
}

TEST_F(Delivery, EmptyTextSendsNothing)
{
    launch();
    EXPECT_TRUE(send("", false));
    EXPECT_TRUE(send("", true));
    EXPECT_TRUE(instance->frameMessages().empty());
}

TEST_F(Delivery, NoMainFrameNoDelivery)
{
    EXPECT_FALSE(SendCommandText(0x4444, 0, "LINE\r", buffer, false));
    EXPECT_FALSE(DeliverCopyData(0x4444, "LINE\r", Rect{}, buffer));
}

TEST_F(Delivery, ARefusingAutoCadGetsElevenAttempts)
{
    lt->switches.refuseCommands = true;
    launch();
    EXPECT_FALSE(send("LINE\r", false));
    EXPECT_EQ(sentCount(WM_COPYDATA), kCopyDataAttempts);
    EXPECT_EQ(sentCount(WM_NCACTIVATE), 11);
    EXPECT_EQ(sentCount(EM_GETSEL), 11);

    instance->switches.refuseCommands = false;
    EXPECT_TRUE(send("LINE\r", false));
    EXPECT_EQ(sentCount(WM_COPYDATA), 12) << "an accepted text is sent once";
}

TEST_F(Delivery, AnAutoCadThatGoesAwayHalfWayEndsTheAttempts)
{
    lt->switches.refuseCommands = true;
    lt->switches.exitAfterCommands = 3;
    launch();
    EXPECT_FALSE(send("LINE\r", false));
    EXPECT_EQ(instance->received().size(), 3u);
    EXPECT_FALSE(instance->running());
    EXPECT_FALSE(IsWindow(frame));
}

TEST_F(Delivery, LineModeStopsAtTheFirstLineNotTaken)
{
    lt->switches.exitAfterCommands = 2;
    launch();
    EXPECT_FALSE(send("LINE\r0,0\r10,10\r\r", true));
    EXPECT_EQ(texts(), (std::vector<std::string>{"LINE\r", "0,0\r"}));
}

// AutoCAD goes on running and takes other texts: only the line mode's own
// stop keeps the third line back.
TEST_F(Delivery, LineModeSendsNothingAfterALineRefused)
{
    lt->switches.refuseText = "0,0\r";
    launch();
    EXPECT_FALSE(send("LINE\r0,0\r10,10\r", true));
    // The first line once, the second in all its attempts, the third never.
    EXPECT_EQ(sentCount(WM_COPYDATA), 1 + kCopyDataAttempts);
    EXPECT_EQ(texts().back(), "0,0\r");
    EXPECT_TRUE(instance->running());
}

TEST_F(Delivery, AnAutoCadThatGoesAwayAfterTakingTheTextReportsItTaken)
{
    lt->switches.exitAfterCommands = 1;
    launch();
    EXPECT_TRUE(send("LINE\r", false));
    EXPECT_FALSE(IsWindow(frame));
}

TEST_F(Delivery, TheSendBufferGrowsToTheTextAndIsReused)
{
    launch();
    ASSERT_TRUE(send("LINE\r0,0\r1,1\r\r", false));
    const char* first = buffer.data.get();
    ASSERT_TRUE(send("\003\003", false));
    EXPECT_EQ(buffer.data.get(), first) << "no allocation for an ordinary command";

    std::string big = "\003\003" + std::string(2997, 'x') + "\r";
    ASSERT_EQ(big.size(), 3000u);
    send(big, false);
    EXPECT_EQ(buffer.capacity, 3001);
    EXPECT_EQ(instance->received().back().size, 3001u);

    // A buffer filled before anything was read into it starts at 2048 bytes.
    TextBuffer fresh;
    EXPECT_NE(FillTextBuffer(6, "LINE\r", fresh), nullptr);
    EXPECT_EQ(fresh.capacity, 2048);
    EXPECT_NE(FillTextBuffer(3001, big, fresh), nullptr);
    EXPECT_EQ(fresh.capacity, 3001);
    EXPECT_EQ(std::string(fresh.data.get()), big);
}

// The waits for a command line that shows something: 51 rounds before a
// whole text, 2 x consumed + 1 rounds before each line; each round asks the
// command line for its length once.
TEST_F(Delivery, WaitsForAnEmptyCommandLineAreCounted)
{
    launch();
    int asked = 0;
    WindowParams p;
    p.className = "Edit";
    p.caption = "Headlands";
    p.proc = [&asked](Hwnd h, UINT m, WParam w, LParam l) -> LResult {
        if (m == WM_GETTEXTLENGTH)
            ++asked;
        return m == WM_GETTEXTLENGTH ? 0 : DefWindowProc(h, m, w, l);
    };
    Hwnd silent = CreateWindow(p);

    ASSERT_TRUE(SendCommandText(frame, silent, "LINE\r0,0\r\r", buffer, false));
    EXPECT_EQ(asked, 51);

    asked = 0;
    ASSERT_TRUE(SendCommandText(frame, silent, "LINE\r0,0\r\r", buffer, true));
    EXPECT_EQ(asked, (2 * 5 + 1) + (2 * 9 + 1) + (2 * 10 + 1));
}

// A host handler that runs during a delivery's pump and delivers a command
// of its own: each delivery sends its own text, and the shared buffer is
// neither overwritten nor freed under the outer one.
struct NestedCase {
    const char* name;
    std::string inner;
};

class NestedDelivery : public Delivery, public ::testing::WithParamInterface<NestedCase> {};

TEST_P(NestedDelivery, EachDeliverySendsItsOwnText)
{
    launch();
    const std::string outer = "LINE\r0,0\r10,10\r\r";
    const std::string inner = GetParam().inner;
    bool done = false;
    sim::SetHostEventHook([&] {
        // After the outer text is in the buffer, once.
        if (done || !buffer.data || std::string_view(buffer.data.get()) != outer)
            return;
        done = true;
        EXPECT_TRUE(SendCommandText(frame, commandLine, inner, buffer, false));
    });
    EXPECT_TRUE(send(outer, false));
    sim::SetHostEventHook({});
    ASSERT_TRUE(done);
    EXPECT_EQ(texts(), (std::vector<std::string>{inner, outer}));
    EXPECT_EQ(instance->received()[1].size, outer.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Inner, NestedDelivery,
                         ::testing::Values(NestedCase{"Shorter", "\003\003"},
                                           NestedCase{"LongerThanTheBuffer", "\003\003" + std::string(5000, ' ')}),
                         [](const auto& info) { return std::string(info.param.name); });
