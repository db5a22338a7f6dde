// One drawing run for every output: the checks, the screen's values taken
// into the model, the band texts, then the output; what the user is told
// comes back in order.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "dde/server.h"
#include "acadcmd/channel.h"
#include "profiledraw/acad_output.h"
#include "profiledraw/drawing_run.h"
#include "profiledraw/elevation_scale.h"
#include "profiledraw/rules.h"
#include "route/unheld.h"
#include "route_fixture.h"

using namespace profiledraw;

namespace {

// An output that records what it was given.
class RecordingOutput : public ProfileOutput {
public:
    std::string refuse;
    bool fail = false;
    int produced = 0;
    route::Model seen;  // the model as the output found it

    std::string refusal(const route::Model&) const override { return refuse; }
    void produce(route::Model& m, const RunInputs&, RunResult& r) override
    {
        ++produced;
        seen = m;
        if (fail)
            throw std::runtime_error("壊れた");
        r.done = true;
        r.told.push_back({Notice::Kind::Plain, "できた"});
    }
    std::string failure(const std::string& what) const override { return "失敗: " + what; }
};

struct RefusalCase {
    const char* name;
    int rows;
    const char* dl;
    const char* sv;
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// A datum level no Single holds, as the screen's box shows it.
const std::string UnheldDatumMessage = route::UnheldNumberMessage("基準高（DL）", "1e39");

class DrawingRunRefuses : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DrawingRunRefuses, BeforeTheOutputAndBeforeAnythingChanges)
{
    const RefusalCase& c = GetParam();
    route::Model m = fixture::Route(4);
    m.ProfileRowCount = static_cast<route::Integer>(c.rows);
    m.ScaleH = 1234;
    const route::Model before = m;
    RecordingOutput out;
    const RunResult r = RunProfileDrawing(m, fixture::Inputs(c.dl, c.sv), out);
    EXPECT_TRUE(r.refused);
    EXPECT_FALSE(r.done);
    EXPECT_FALSE(r.points);
    ASSERT_EQ(r.told.size(), 1u);
    EXPECT_EQ(r.told[0].text, c.message);
    EXPECT_EQ(r.told[0].kind, Notice::Kind::Warning);
    EXPECT_EQ(out.produced, 0);
    EXPECT_EQ(m.ScaleH, 1234);
    EXPECT_EQ(m.BandText, before.BandText);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, DrawingRunRefuses,
    ::testing::Values(RefusalCase{"NoRows", 0, "10", "100", EmptyProfileMessage},
                      RefusalCase{"VerticalScaleZero", 4, "10", "0", ScaleMessage},
                      RefusalCase{"ElevationScaleOutOfRange", 4, "-40000", "100", ElevationRangeMessage},
                      RefusalCase{"VerticalScaleBeyondASingle", 4, "10", "1e39", ScaleMessage},
                      RefusalCase{"DatumLevelBeyondASingle", 4, "1e39", "100", UnheldDatumMessage.c_str()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawingRun, TheOutputsOwnRefusalIsAnErrorAndChangesNothing)
{
    route::Model m = fixture::Route(4);
    m.ScaleH = 1234;
    RecordingOutput out;
    out.refuse = "名前がありません";
    const RunResult r = RunProfileDrawing(m, fixture::Inputs(), out);
    EXPECT_TRUE(r.refused);
    ASSERT_EQ(r.told.size(), 1u);
    EXPECT_EQ(r.told[0].kind, Notice::Kind::Error);
    EXPECT_EQ(r.told[0].text, "名前がありません");
    EXPECT_EQ(out.produced, 0);
    EXPECT_EQ(m.ScaleH, 1234);
}

TEST(DrawingRun, TheOutputFindsTheScreensValuesAndTheBandTextsInTheModel)
{
    route::Model m = fixture::Route(4);
    RecordingOutput out;
    const RunResult r = RunProfileDrawing(m, fixture::Inputs("5.5", "50", "250"), out);
    ASSERT_TRUE(r.done);
    EXPECT_EQ(out.produced, 1);
    EXPECT_EQ(out.seen.ScaleH, 250);
    EXPECT_EQ(out.seen.ScaleV, 50);
    EXPECT_EQ(out.seen.DatumLevel, 5.5f);
    EXPECT_EQ(out.seen.DatumLevelCopy, 5.5f);
    EXPECT_EQ(out.seen.BandText[2][route::ProfileRow::Station], " 120.00");
    ASSERT_TRUE(r.points);
    EXPECT_EQ(r.points->x(2), 20000);
    EXPECT_EQ(r.told.size(), 1u);
}

TEST(DrawingRun, AnErrorOfTheOutputIsToldInItsOwnWords)
{
    route::Model m = fixture::Route(4);
    RecordingOutput out;
    out.fail = true;
    const RunResult r = RunProfileDrawing(m, fixture::Inputs(), out);
    EXPECT_FALSE(r.done);
    ASSERT_EQ(r.told.size(), 1u);
    EXPECT_EQ(r.told[0].kind, Notice::Kind::Error);
    EXPECT_EQ(r.told[0].text, "失敗: 壊れた");
}

TEST(DrawingRun, TheBoreholeDrawingTakesTheScalesButNotTheProfilesDatumLevel)
{
    route::Model m = fixture::Route(1);
    m.DatumLevel = 3;
    CommitScreenScales(m, fixture::Screen("7", "50", "250"));
    EXPECT_EQ(m.DatumLevelCopy, 7);
    EXPECT_EQ(m.ScaleV, 50);
    EXPECT_EQ(m.ScaleH, 250);
    EXPECT_EQ(m.DatumLevel, 3);
}

TEST(AcadOutput, DeliversTheWholeProfileAndKeepsTheLinkStateInTheModel)
{
    route::Model m = fixture::Route(4);
    dde::Recorder recorder("System");
    dde::ScopedRegistration serving(acadcmd::AcadDdeChannel::Service, recorder);
    acadcmd::AcadDdeChannel channel;
    AcadOutput out(channel, {});
    RunInputs in = fixture::Inputs();
    in.colours = {1, 2, 3, 4, 5, 6, 3};
    const RunResult r = RunProfileDrawing(m, in, out);
    ASSERT_TRUE(r.done);
    EXPECT_TRUE(r.told.empty());
    EXPECT_EQ(m.DdeLinked, 1);
    EXPECT_EQ(m.LastColorName, "Green");  // the texts' colour comes last
    const acadcheck::Checker drawn = acadcheck::Check(recorder.texts());
    EXPECT_TRUE(drawn.faults().empty());
    EXPECT_FALSE(drawn.entities(acadcheck::Kind::Line).empty());
}

// Manhole and route names with characters that CP932 holds and Shift_JIS
// does not arrive in AutoCAD LT's texts as they were typed.
TEST(AcadOutput, NamesWithCharactersOnlyCp932HoldsAreDrawnIntact)
{
    route::Model m = fixture::Route(4);
    const std::string names[] = {"No.①", "人孔－２", "∥3", "φ200㎜"};
    for (int i = 1; i <= 4; ++i)
        fixture::SetText(m, i, route::ProfileRow::ManholeNo, names[i - 1]);
    m.RefPointCount = 2;
    m.RefStation[1] = 100;
    m.RefStation[2] = 160;
    m.SectionRoute[1] = "Ａ～Ｂ線";
    dde::Recorder recorder("System");
    dde::ScopedRegistration serving(acadcmd::AcadDdeChannel::Service, recorder);
    acadcmd::AcadDdeChannel channel;
    AcadOutput out(channel, {});
    const RunResult r = RunProfileDrawing(m, fixture::Inputs(), out);
    ASSERT_TRUE(r.done);
    EXPECT_TRUE(r.told.empty());

    const acadcheck::Checker drawn = acadcheck::Check(recorder.texts());
    EXPECT_TRUE(drawn.faults().empty()) << drawn.report();
    const std::vector<acadcheck::Entity> texts = drawn.entities(acadcheck::Kind::Text);
    auto drawnStartingWith = [&](const std::string& start) {
        for (const acadcheck::Entity& t : texts)
            if (t.text.rfind(start, 0) == 0)
                return true;
        return false;
    };
    for (const std::string& name : names)
        EXPECT_TRUE(drawnStartingWith(name + " ")) << name;
    EXPECT_TRUE(drawnStartingWith("Ａ～Ｂ線"));
    // On the wire: ① as 87 40 and the full-width tilde as 81 60.
    bool circled = false, tilde = false;
    for (const dde::Recorder::Transaction& t : recorder.transactions()) {
        circled = circled || t.bytes.find("No.\x87\x40 ") != std::string::npos;
        tilde = tilde || t.bytes.find("\x81\x60") != std::string::npos;
    }
    EXPECT_TRUE(circled);
    EXPECT_TRUE(tilde);
}

// AutoCAD LT ended after the link was opened and before the run: nothing is
// sent, the user reads that AutoCAD LT cannot be reached, and DdeLinked is 0.
TEST(AcadOutput, AServerGoneBeforeTheRunIsToldAsNoConnectionAndNothingIsSent)
{
    route::Model m = fixture::Route(4);
    dde::Recorder recorder("System");
    acadcmd::AcadDdeChannel channel;
    {
        dde::ScopedRegistration serving(acadcmd::AcadDdeChannel::Service, recorder);
        channel.OpenDdeLink();
        m.DdeLinked = 1;
    }
    AcadOutput out(channel, {});
    const RunResult r = RunProfileDrawing(m, fixture::Inputs(), out);
    EXPECT_FALSE(r.done);
    ASSERT_EQ(r.told.size(), 1u);
    EXPECT_EQ(r.told[0].text, acadcmd::AcadDdeChannel::LinkFailedMessage);
    EXPECT_TRUE(recorder.transactions().empty());
    EXPECT_EQ(m.DdeLinked, 0);
    EXPECT_FALSE(channel.isOpen());

    // Started again, AutoCAD LT gets the next run whole.
    dde::ScopedRegistration back(acadcmd::AcadDdeChannel::Service, recorder);
    const RunResult again = RunProfileDrawing(m, fixture::Inputs(), out);
    EXPECT_TRUE(again.done);
    EXPECT_EQ(m.DdeLinked, 1);
    EXPECT_TRUE(acadcheck::Check(recorder.texts()).atCommandPrompt());
}

// AutoCAD LT ends part-way through a run: the user reads that the link was
// lost, and the link and DdeLinked show it closed.
TEST(AcadOutput, AServerThatEndsDuringTheRunLeavesTheLinkClosedAndIsTold)
{
    struct EndsAfter : dde::Server {
        int left = 5;
        int received = 0;
        bool servesTopic(std::string_view) const override { return true; }
        void execute(std::string_view, std::string_view) override
        {
            ++received;
            if (--left == 0)
                dde::unregisterServer(acadcmd::AcadDdeChannel::Service);
        }
    } server;
    dde::ScopedRegistration serving(acadcmd::AcadDdeChannel::Service, server);
    route::Model m = fixture::Route(4);
    acadcmd::AcadDdeChannel channel;
    AcadOutput out(channel, {});
    const RunResult r = RunProfileDrawing(m, fixture::Inputs(), out);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(server.received, 5);
    ASSERT_EQ(r.told.size(), 1u);
    EXPECT_EQ(r.told[0].text, acadcmd::AcadDdeChannel::LinkLostMessage);
    EXPECT_EQ(m.DdeLinked, 0);
    EXPECT_FALSE(channel.isOpen());
    EXPECT_EQ(channel.link().linkMode(), 0);
}

// AutoCAD LT takes every piece and ends before it can say where it keeps
// the drawing: the drawing is gone with it, so the run is not done, and the
// user is told.
TEST(AcadOutput, AServerThatEndsRightAfterTheLastPieceLeavesTheRunNotDone)
{
    struct EndsWhenAsked : dde::Server {
        int received = 0;
        bool servesTopic(std::string_view) const override { return true; }
        void execute(std::string_view, std::string_view) override { ++received; }
        std::string request(std::string_view, std::string_view) override
        {
            dde::unregisterServer(acadcmd::AcadDdeChannel::Service);
            throw dde::Error("AutoCAD LT has ended");
        }
    } server;
    dde::ScopedRegistration serving(acadcmd::AcadDdeChannel::Service, server);
    route::Model m = fixture::Route(4);
    acadcmd::AcadDdeChannel channel;
    AcadOutput out(channel, "/h/ドキュメント/KVT図面");
    const RunResult r = RunProfileDrawing(m, fixture::Inputs(), out);
    EXPECT_GT(server.received, 0);
    EXPECT_FALSE(r.refused);
    EXPECT_FALSE(r.done);
    ASSERT_EQ(r.told.size(), 1u);
    EXPECT_EQ(r.told[0].text, LostMessage);
    EXPECT_EQ(r.status, LostStatus(drawn::Profile));
    EXPECT_EQ(m.DdeLinked, 0);
}

// AutoCAD LT refuses a piece but stays: the link stays open and the user
// reads that sending failed part-way.
TEST(AcadOutput, ARefusedPieceKeepsTheLinkOpenAndIsToldAsAFailedSend)
{
    route::Model m = fixture::Route(4);
    dde::Recorder recorder("System");
    recorder.failFrom(3);
    dde::ScopedRegistration serving(acadcmd::AcadDdeChannel::Service, recorder);
    acadcmd::AcadDdeChannel channel;
    AcadOutput out(channel, {});
    const RunResult r = RunProfileDrawing(m, fixture::Inputs(), out);
    ASSERT_EQ(r.told.size(), 1u);
    EXPECT_EQ(r.told[0].text, acadcmd::AcadDdeChannel::SendFailedMessage);
    EXPECT_EQ(m.DdeLinked, 1);
    EXPECT_TRUE(channel.isOpen());
}

// AutoCAD LT stops answering: a run whose first piece it does not answer
// tells the user that it does not answer and that nothing was sent; one it
// stops answering part-way tells a failed send, as a refusal does. The link
// stays open either way.
TEST(AcadOutput, AServerThatDoesNotAnswerIsToldAsNotAnsweringOnlyWhenItTookNothing)
{
    struct StopsAnswering : dde::Server {
        int from = 0;         // the first transaction it does not answer
        bool refuse = false;  // it refuses it instead
        int taken = 0;
        bool servesTopic(std::string_view) const override { return true; }
        void execute(std::string_view, std::string_view) override
        {
            if (taken == from) {
                if (refuse)
                    throw dde::Error("refused");
                throw dde::NoAnswer("AutoCAD LT does not answer.");
            }
            ++taken;
        }
    };
    struct Case {
        const char* name;
        int from;
        bool refuse;
        const char* told;
    };
    const Case cases[] = {
        {"FirstPieceUnanswered", 0, false, acadcmd::AcadDdeChannel::NoAnswerMessage},
        {"UnansweredPartWay", 3, false, acadcmd::AcadDdeChannel::SendFailedMessage},
        {"FirstPieceRefused", 0, true, acadcmd::AcadDdeChannel::SendFailedMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StopsAnswering server;
        server.from = c.from;
        server.refuse = c.refuse;
        dde::ScopedRegistration serving(acadcmd::AcadDdeChannel::Service, server);
        route::Model m = fixture::Route(4);
        acadcmd::AcadDdeChannel channel;
        AcadOutput out(channel, {});
        const RunResult r = RunProfileDrawing(m, fixture::Inputs(), out);
        EXPECT_FALSE(r.done);
        EXPECT_EQ(server.taken, c.from);
        ASSERT_EQ(r.told.size(), 1u);
        EXPECT_EQ(r.told[0].text, c.told);
        EXPECT_EQ(m.DdeLinked, 1);
        EXPECT_TRUE(channel.isOpen());
    }
}

TEST(AcadOutput, WithNoServerNothingIsSentAndTheUserIsTold)
{
    route::Model m = fixture::Route(4);
    acadcmd::AcadDdeChannel channel;
    AcadOutput out(channel, {});
    const RunResult r = RunProfileDrawing(m, fixture::Inputs(), out);
    EXPECT_FALSE(r.done);
    ASSERT_EQ(r.told.size(), 1u);
    EXPECT_EQ(r.told[0].text, acadcmd::AcadDdeChannel::LinkFailedMessage);
    EXPECT_EQ(m.DdeLinked, 0);
}

}  // namespace
