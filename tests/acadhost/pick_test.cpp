// Point picking as the forms share it, against a control double: the arming
// and ending steps in their order, the series and the single point, a
// cancel, fifty points, a second pick while one runs, arming again during a
// pick, a form that goes during a pick, and a control that fails.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "acadhost/pick.h"
#include "support/case_names.h"
#include "support/fake_acad.h"
#include "win/process.h"
#include "win/sim.h"
#include "win/window.h"

namespace {

using Calls = std::vector<std::string>;

const Calls kArming = {"Enabled=True", "Visible=True", "CmdIdle=True", "Interval=200", "AcadLocked=False"};
// Line mode goes off before the two Ctrl+C, so that they reach AutoCAD.
const Calls kEnding = {"CmdIdle=False", "Command(^C^C)", "Enabled=False", "Visible=False", "AcadLocked=False"};

class Pick : public ::testing::Test {
protected:
    std::shared_ptr<FakeAcadControl> control =
        std::make_shared<FakeAcadControl>(acadhost::PickControl("F", "PlotvaneX1"));
    std::shared_ptr<acadhost::PickState> state = std::make_shared<acadhost::PickState>();
    std::vector<std::pair<int, std::pair<double, double>>> picked;
    int eventsRun = 0;
    bool formThere = true;

    acadhost::PickHooks hooks()
    {
        return {[this] { ++eventsRun; }, [this] { return formThere; }};
    }
    void arm()
    {
        control->calls.clear();
        acadhost::ArmPick(*control, *state);
    }
    bool series(int most = acadhost::MaxPickedPoints)
    {
        return acadhost::RunSeriesPick(control, state, most, hooks(), [this](int k, double x, double y) {
            picked.push_back({k, {x, y}});
        });
    }
    void points(std::initializer_list<std::optional<std::pair<double, double>>> ps)
    {
        control->points.assign(ps.begin(), ps.end());
    }
};

TEST_F(Pick, ArmingSetsTheControlUpInOrderAndActivatesThePick)
{
    state->count = 7;
    arm();
    EXPECT_EQ(control->calls, kArming);
    EXPECT_TRUE(state->active);
    EXPECT_EQ(state->count, 0);
    EXPECT_TRUE(control->enabled && control->visible && control->cmdIdle && !control->acadLocked);
    EXPECT_EQ(control->interval, 200);
}

TEST_F(Pick, ASeriesHandsOverEachPointUntilTheCancelThenEnds)
{
    arm();
    points({{{1000, 2000}}, {{3000.5, -4000}}, {{5, 6}}, std::nullopt});
    ASSERT_TRUE(series());
    EXPECT_EQ(picked, (std::vector<std::pair<int, std::pair<double, double>>>{
                          {1, {1000, 2000}}, {2, {3000.5, -4000}}, {3, {5, 6}}}));
    EXPECT_EQ(control->getPointCalls, 4);
    EXPECT_EQ(eventsRun, 4) << "the program's events run before each point";
    EXPECT_EQ(control->callsSince(kArming.size()), kEnding);
    EXPECT_FALSE(state->active);
    EXPECT_FALSE(state->running);
    EXPECT_EQ(state->count, 3);
}

TEST_F(Pick, ACancelAtTheFirstPointHandsNothingOverAndStillEnds)
{
    arm();
    points({std::nullopt, {{1, 1}}});
    ASSERT_TRUE(series());
    EXPECT_TRUE(picked.empty());
    EXPECT_EQ(control->getPointCalls, 1);
    EXPECT_EQ(control->callsSince(kArming.size()), kEnding);
    EXPECT_EQ(control->commands, std::vector<std::string>{"\x03\x03"});
    EXPECT_FALSE(state->active);
}

TEST_F(Pick, FiftyPointsEndTheSeriesWithoutAFurtherPoint)
{
    arm();
    for (int k = 1; k <= 60; ++k)
        control->points.push_back(std::make_pair(k * 1.0, 0.0));
    ASSERT_TRUE(series());
    ASSERT_EQ(picked.size(), 50u);
    EXPECT_EQ(picked.back().first, 50);
    EXPECT_EQ(control->getPointCalls, 50);
    EXPECT_EQ(control->callsSince(kArming.size()), kEnding);
}

TEST_F(Pick, AnUnarmedControlOnlyEnds)
{
    ASSERT_TRUE(series());
    EXPECT_EQ(control->getPointCalls, 0);
    EXPECT_EQ(control->calls, kEnding);
    control->calls.clear();
    ASSERT_TRUE(acadhost::RunSinglePick(control, state, hooks(), [](double, double) { FAIL(); }));
    EXPECT_EQ(control->calls, kEnding);
}

TEST_F(Pick, TheSinglePickTakesOnePointOrItsCancel)
{
    struct Case {
        const char* name;
        std::optional<std::pair<double, double>> point;
    };
    for (const Case& c : {Case{"picked", std::make_pair(12345.678, 250000.0)}, Case{"cancelled", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        arm();
        control->getPointCalls = 0;
        control->points = {c.point, {{9, 9}}};
        std::vector<std::pair<double, double>> got;
        ASSERT_TRUE(acadhost::RunSinglePick(control, state, hooks(), [&](double x, double y) { got.push_back({x, y}); }));
        EXPECT_EQ(control->getPointCalls, 1);
        if (c.point)
            EXPECT_EQ(got, (std::vector<std::pair<double, double>>{*c.point}));
        else
            EXPECT_TRUE(got.empty());
        EXPECT_EQ(control->callsSince(kArming.size()), kEnding);
        EXPECT_FALSE(state->active);
    }
}

TEST_F(Pick, ASecondPickWhileOneRunsDoesNothing)
{
    arm();
    points({{{1, 1}}, {{2, 2}}, std::nullopt});
    bool nestedRan = true;
    std::size_t callsBefore = 0;
    control->duringGetPoint = [&](int call) {
        if (call != 2)
            return;
        // The control reports AutoCAD's idle prompt again while it waits.
        callsBefore = control->calls.size();
        nestedRan = series();
        nestedRan = nestedRan || acadhost::RunSinglePick(control, state, hooks(), [](double, double) {});
        EXPECT_EQ(control->calls.size(), callsBefore) << "no point asked, nothing ended";
        EXPECT_TRUE(state->active);
    };
    ASSERT_TRUE(series());
    EXPECT_FALSE(nestedRan);
    EXPECT_EQ(picked.size(), 2u);
    EXPECT_EQ(control->callsSince(kArming.size()), kEnding) << "one ending only";
}

TEST_F(Pick, ArmingAgainDuringAPickStartsTheSeriesAgain)
{
    arm();
    points({{{1, 1}}, {{2, 2}}, {{3, 3}}, {{4, 4}}, std::nullopt});
    control->duringGetPoint = [&](int call) {
        if (call == 3)
            acadhost::ArmPick(*control, *state);
    };
    ASSERT_TRUE(series());
    // Points 1 and 2 of the first series, then the series from 1 again.
    EXPECT_EQ(picked, (std::vector<std::pair<int, std::pair<double, double>>>{
                          {1, {1, 1}}, {2, {2, 2}}, {1, {3, 3}}, {2, {4, 4}}}));
    EXPECT_FALSE(state->active);
    EXPECT_FALSE(state->running);
}

TEST_F(Pick, AFormThatGoesDuringAPickIsHandedNothingMoreAndTheControlStillEnds)
{
    for (bool duringEvents : {false, true}) {
        SCOPED_TRACE(duringEvents ? "while its events run" : "while AutoCAD waits for the point");
        arm();
        picked.clear();
        formThere = true;
        control->getPointCalls = 0;
        points({{{1, 1}}, {{2, 2}}, {{3, 3}}});
        control->duringGetPoint = [&](int call) {
            if (call == 2 && !duringEvents)
                formThere = false;
        };
        int rounds = 0;
        auto h = hooks();
        h.letEventsRun = [&] {
            if (++rounds == 2 && duringEvents)
                formThere = false;
        };
        ASSERT_TRUE(acadhost::RunSeriesPick(control, state, 50, h, [&](int k, double x, double y) {
            picked.push_back({k, {x, y}});
        }));
        EXPECT_EQ(picked.size(), 1u);
        EXPECT_EQ(control->getPointCalls, duringEvents ? 1 : 2);
        EXPECT_EQ(control->callsSince(kArming.size()), kEnding);
    }
}

TEST_F(Pick, AFailingControlStillEndsEveryStepAndTellsTheFirstFailure)
{
    arm();
    points({{{1, 1}}});
    control->failing["GetPoint"] = "AutoCAD did not answer";
    control->failing["Command"] = "cannot send";
    try {
        series();
        FAIL() << "the failure is thrown";
    } catch (const acadhost::ControlError& e) {
        EXPECT_EQ(e.member(), "GetPoint");
        EXPECT_STREQ(e.what(), "AutoCAD did not answer");
    }
    EXPECT_EQ(control->calls[kArming.size()], "GetPoint");
    EXPECT_EQ(control->callsSince(kArming.size()), kEnding);
    EXPECT_FALSE(state->active);
    EXPECT_FALSE(state->running) << "a later pick can run";
    EXPECT_FALSE(control->enabled);
    EXPECT_FALSE(control->visible);
}

TEST_F(Pick, AFailingEndingStepLeavesTheOthersDone)
{
    arm();
    control->failing["Visible"] = "no window";
    EXPECT_THROW(acadhost::EndPick(*control, *state), acadhost::ControlError);
    EXPECT_EQ(control->callsSince(kArming.size()), kEnding);
    EXPECT_FALSE(state->active);
    EXPECT_FALSE(control->enabled);
    EXPECT_FALSE(control->cmdIdle);
}

// ---- AutoCAD that stops answering while a point is awaited ----

// The program of AutoCAD's main window, on the simulated desktop.
class AcadProgram : public win::Program {
public:
    AcadProgram(win::Hwnd* window, win::ProcessContext** self) : window_(window), self_(self) {}
    void start(win::ProcessContext& self) override
    {
        *self_ = &self;
        win::WindowParams p;
        p.className = "AutoCAD";
        p.caption = "AutoCAD LT";
        *window_ = win::CreateWindow(p);
    }

private:
    win::Hwnd* window_;
    win::ProcessContext** self_;
};

struct AnswerCase {
    const char* name;
    bool attached;           // the control answers AutoCAD's main window as its Handle
    win::DWORD busy;         // AutoCAD busy from the second point's wait on (0: it answers; INFINITE: it hangs)
    win::DWORD waited;       // the time that wait lasts
    bool single;             // the single-point pick (its one point does not come), else the series
    bool toldNotAnswering;   // the pick ends with AcadNotAnswering
};

using testcases::PrintTo;

// Five seconds of not answering make a program count as hung.
const AnswerCase kAnswerCases[] = {
    {"SeriesWhileItHangs", true, win::INFINITE, 6000, false, true},
    {"SingleWhileItHangs", true, win::INFINITE, 5000, true, true},
    {"SeriesCancelledByTheUser", true, 0, 0, false, false},
    {"SeriesWhileItIsBusyForAMoment", true, 3000, 1000, false, false},
    {"SeriesWhileItHangsNotYetFiveSeconds", true, win::INFINITE, 4000, false, false},
    {"SingleWithNoAutoCadAttached", false, win::INFINITE, 6000, true, false},
};

class PickWhileAcadStopsAnswering : public Pick, public ::testing::WithParamInterface<AnswerCase> {
protected:
    win::sim::TemporaryMachine machine;
};

INSTANTIATE_TEST_SUITE_P(Answers, PickWhileAcadStopsAnswering, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A point that does not come because AutoCAD has stopped answering ends the
// pick as a cancel does (the points before it handed over, the control
// disarmed), and then says so; a cancel by the user, AutoCAD busy for less
// than the hung-application time, or no AutoCAD known, says nothing.
TEST_P(PickWhileAcadStopsAnswering, EndsThePickAndSaysSoOnlyWhenItCountsAsHung)
{
    const AnswerCase& c = GetParam();
    win::Hwnd main = 0;
    win::ProcessContext* acad = nullptr;
    win::sim::SpawnProgram(std::make_unique<AcadProgram>(&main, &acad));
    win::sim::RunPrograms();
    ASSERT_TRUE(win::IsWindow(main));
    ASSERT_NE(acad, nullptr);
    if (c.attached)
        control->handle = static_cast<std::int32_t>(main);
    arm();
    const int silent = c.single ? 1 : 2;  // the call whose point does not come
    if (c.single)
        points({std::nullopt});
    else
        points({{{1, 1}}, std::nullopt});
    control->duringGetPoint = [&](int call) {
        if (call != silent)
            return;
        if (c.busy != 0)
            acad->busyFor(c.busy);
        win::sim::Advance(c.waited);
    };
    bool notAnswering = false;
    std::vector<std::pair<double, double>> single;
    try {
        if (c.single)
            acadhost::RunSinglePick(control, state, hooks(), [&](double x, double y) { single.push_back({x, y}); });
        else
            series();
    } catch (const acadhost::AcadNotAnswering&) {
        notAnswering = true;
    }
    EXPECT_EQ(notAnswering, c.toldNotAnswering);
    EXPECT_EQ(control->getPointCalls, silent) << "no point is asked after it";
    EXPECT_EQ(control->callsSince(kArming.size()), kEnding) << "ended as on a cancel";
    EXPECT_FALSE(state->active);
    EXPECT_FALSE(state->running) << "a later pick can run";
    EXPECT_TRUE(single.empty());
    if (!c.single) {
        EXPECT_EQ(picked, (std::vector<std::pair<int, std::pair<double, double>>>{{1, {1, 1}}}))
            << "the point before is kept";
    }
}

}  // namespace
