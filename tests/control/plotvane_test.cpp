// The AutoCAD control itself against the stand-in: its properties and
// defaults, its timer, the library-wide idle callback and hooks, and the
// polling with its thirteen events, their arguments and their order.

#include <algorithm>
#include <string>
#include <vector>

#include "control/acad_object.h"
#include "control/idle_prompt.h"
#include "plotvane_fixture.h"
#include "support/case_names.h"
#include "win/process.h"
#include "win/window.h"

using namespace control;
using namespace win;
using acadtest::Pick;
using acadtest::PlotvaneFixture;

namespace {

using testcases::PrintTo;

using Strings = std::vector<std::string>;

// Formats a window handle as decimal text, so expected log lines can hold the handles of real
// windows such as the main frame or a dialog.
std::string N(Hwnd h) { return std::to_string(h); }

// ---- defaults ----

struct DefaultCase {
    const char* name;
    // Releases are installed in this order before startAll. In each pairwise case the expected
    // winner is installed after the release it beats, so install order cannot be what decides.
    std::vector<acad::Release> installed;
    TxAcadType expected;
};

// Each case installs its releases, starts everything and reads the AcadType a brand-new control
// picks as its default.
class DefaultProduct : public PlotvaneFixture, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultProduct, IsTheFirstInstalledInTheFixedOrder)
{
    for (acad::Release r : GetParam().installed)
        install(r);
    startAll();
    // With nothing installed, the expected default is still atACLT95 and not atNOACAD.
    EXPECT_EQ(make()->AcadType(), GetParam().expected);
}

// The pairwise cases walk the fixed ranking one step at a time. The last case puts the top of the
// ranking third in a mixed list.
INSTANTIATE_TEST_SUITE_P(
    Control, DefaultProduct,
    ::testing::Values(DefaultCase{"NothingInstalled", {}, atACLT95}, DefaultCase{"R13Only", {acad::Release::R13}, atACAD13},
                      DefaultCase{"LT95BeforeR13", {acad::Release::R13, acad::Release::LT95}, atACLT95},
                      DefaultCase{"R14BeforeLT95", {acad::Release::LT95, acad::Release::R14}, atACAD14},
                      DefaultCase{"LT97BeforeR14", {acad::Release::R14, acad::Release::LT97}, atACLT97},
                      DefaultCase{"LT98BeforeLT97", {acad::Release::LT97, acad::Release::LT98}, atACLT98},
                      DefaultCase{"A2000BeforeLT98", {acad::Release::LT98, acad::Release::A2000}, atACAD2000},
                      DefaultCase{"LT2000BeforeA2000", {acad::Release::A2000, acad::Release::LT2000}, atACLT2000},
                      DefaultCase{"A2000iBeforeLT2000", {acad::Release::LT2000, acad::Release::A2000i}, atACAD2000i},
                      DefaultCase{"LT2000iBeforeAll",
                                  {acad::Release::R13, acad::Release::A2000i, acad::Release::LT2000i,
                                   acad::Release::LT95},
                                  atACLT2000i}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlotvaneFixture, ANewControlHasThePublishedDefaultsAndNoTimerYet)
{
    startAll();
    auto c = make();
    EXPECT_EQ(c->AttOutType(), atCDFOUT);
    EXPECT_EQ(c->DxfVersion(), dvDXFNA);
    EXPECT_FALSE(c->DxfBinary());
    EXPECT_TRUE(c->Enabled());
    EXPECT_EQ(c->Interval(), 500);
    EXPECT_TRUE(c->InterMode());
    EXPECT_TRUE(c->AcadLocked());
    EXPECT_TRUE(c->LoadAcadType());
    EXPECT_EQ(c->CmdSearch(), csALLCHECK);
    EXPECT_FALSE(c->CmdIdle());
    EXPECT_EQ(c->ShellState(), ssNORMAL);
    EXPECT_TRUE(c->MDILock());
    EXPECT_EQ(c->ProIndex(), 0);
    EXPECT_FALSE(c->Visible());
    EXPECT_TRUE(c->DxfFile().empty() && c->AttOutFile().empty() && c->ScriptFile().empty());
    EXPECT_EQ(c->PltvnVer(), 161);
    // The hidden window already exists after construction, while the timer waits for its first
    // restart.
    EXPECT_TRUE(IsWindow(c->HiddenWnd()));
    EXPECT_FALSE(c->TimerRunning()) << "the timer starts with the first restart";
    // Left and top are kept as given, but width and height are pinned. A request of 300 by 200
    // reads back as 28 by 28, and SetWidth(100) still leaves 28.
    c->SetBounds(5, 6, 300, 200);
    EXPECT_EQ((std::vector<int>{c->Left(), c->Top(), c->Width(), c->Height()}), (std::vector<int>{5, 6, 28, 28}));
    c->SetWidth(100);
    EXPECT_EQ(c->Width(), 28);
}

// ---- enumeration properties ----

struct EnumCase {
    const char* name;
    // The setter is a member function pointer whose bool result says whether the value was
    // accepted.
    bool (TPlotvane::*set)(std::int32_t);
    // The getter is a plain function pointer, so captureless lambdas can widen each enum getter to
    // int32.
    std::int32_t (*get)(const TPlotvane&);
    std::vector<std::int32_t> accepted;
    std::vector<std::int32_t> refused;
};

class EnumProperty : public PlotvaneFixture, public ::testing::WithParamInterface<EnumCase> {};

TEST_P(EnumProperty, TakesItsMembersAndRefusesOtherValues)
{
    startAll();
    auto c = make();
    for (std::int32_t v : GetParam().accepted) {
        // (*c).*set calls the member pointer on the control object itself.
        EXPECT_TRUE(((*c).*GetParam().set)(v)) << v;
        EXPECT_EQ(GetParam().get(*c), v);
    }
    // The last accepted value (4 for AcadType) is what every refused value must leave in place.
    const std::int32_t kept = GetParam().get(*c);
    for (std::int32_t v : GetParam().refused) {
        EXPECT_FALSE(((*c).*GetParam().set)(v)) << v;
        EXPECT_EQ(GetParam().get(*c), kept) << "a refused value changes nothing";
    }
}

// Refused values cover negatives and the first value above each accepted range. AcadType also
// refuses the int32 maximum and 133, whose low seven bits are 5, so its setter does not mask.
INSTANTIATE_TEST_SUITE_P(
    Control, EnumProperty,
    ::testing::Values(
        EnumCase{"AcadType", &TPlotvane::SetAcadType, [](const TPlotvane& c) -> std::int32_t { return c.AcadType(); },
                 {0, 1, 5, 6, 7, 8, 9, 10, 13, 4},
                 {-1, 14, 133, 0x7FFFFFFF}},
        EnumCase{"DxfVersion", &TPlotvane::SetDxfVersion,
                 [](const TPlotvane& c) -> std::int32_t { return c.DxfVersion(); }, {0, 4, 2}, {-1, 5, 255}},
        EnumCase{"AttOutType", &TPlotvane::SetAttOutType,
                 [](const TPlotvane& c) -> std::int32_t { return c.AttOutType(); }, {0, 2, 1}, {3, -2}},
        EnumCase{"ShellState", &TPlotvane::SetShellState,
                 [](const TPlotvane& c) -> std::int32_t { return c.ShellState(); }, {0, 2, 1}, {3, 9, -1}},
        EnumCase{"CmdSearch", &TPlotvane::SetCmdSearch,
                 [](const TPlotvane& c) -> std::int32_t { return c.CmdSearch(); }, {2, 0, 1}, {3, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlotvaneConversions, AcadTypeAndProductIndexTakeTheLowSevenBits)
{
    struct Case {
        std::int32_t in;
        int index;     // AcadTypeToIndex
        int type;      // IndexToAcadType
    };
    // Worked cases: 0x85 has low seven bits 5 and converts exactly like 5, 0x8A like 10 and 0x86
    // like 6. The values 6 and 9 have no index (0) but map as types to 10 and 13, while 10 and 13
    // map as indexes to 6 and 9 but give 0 as types. Both -1 and 14 give 0 both ways.
    const Case cases[] = {{0, 0, 0},   {1, 1, 1},   {5, 5, 5},   {6, 0, 10}, {9, 0, 13},  {10, 6, 0},
                          {13, 9, 0},  {14, 0, 0},  {0x85, 5, 5}, {0x8A, 6, 0}, {0x86, 0, 10}, {-1, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(AcadTypeToIndex(c.in), c.index) << c.in;
        EXPECT_EQ(IndexToAcadType(c.in), c.type) << c.in;
    }
    // DXF version conversion keeps 1 through 4 and turns everything else, including 0, -1, 5 and
    // 6, into 0.
    for (int v = -1; v <= 6; ++v)
        EXPECT_EQ(ToTxDxfVersion(v), v >= 1 && v <= 4 ? v : 0) << v;
}

// ---- the timer ----

struct TimerCase {
    const char* name;
    std::int32_t interval;
    // The interval as read back; a negative request is stored as 0.
    std::int32_t stored;
    bool running;
    // The timer period in ms, checked only when the timer runs. It is half the interval, for
    // example 250 for 500.
    UINT period;
    int timersIn1000ms;  // OnTimer events (every second tick)
};

class TimerPeriod : public PlotvaneFixture, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerPeriod, IsHalfTheInterval)
{
    const TimerCase& t = GetParam();
    startAll();
    auto c = make();
    int timers = 0;
    // Assigning OnTimer already starts the timer, so SetInterval is what restarts it with the new
    // period.
    c->OnTimer = [&](TPlotvane&) { ++timers; };
    c->SetInterval(t.interval);
    EXPECT_EQ(c->Interval(), t.stored);
    EXPECT_EQ(c->TimerRunning(), t.running);
    if (t.running) {
        EXPECT_EQ(c->TimerPeriod(), t.period);
    }
    // Over 1000 ms: at interval 500 the 250 ms period gives four ticks and two events. At 200 it
    // gives ten ticks and five events. At 1 the 10 ms minimum gives a hundred ticks and fifty
    // events.
    run(1000, 5);
    // The tolerance of one allows an event more or fewer at the edges of the second.
    EXPECT_NEAR(timers, t.timersIn1000ms, 1);
}

INSTANTIATE_TEST_SUITE_P(Control, TimerPeriod,
                         ::testing::Values(TimerCase{"Default500", 500, 500, true, 250, 2},
                                           TimerCase{"Interval200", 200, 200, true, 100, 5},
                                           TimerCase{"Zero", 0, 0, false, 0, 0},
                                           TimerCase{"NegativeIsStoredAsZero", -40, 0, false, 0, 0},
                                           // A period of 0 is raised to the system's 10 ms.
                                           TimerCase{"OneGivesTheSystemMinimum", 1, 1, true, 0, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlotvaneFixture, EnabledFalseStopsThePollingAndTrueStartsItAgain)
{
    startAll();
    auto c = make();
    int timers = 0;
    c->OnTimer = [&](TPlotvane&) { ++timers; };
    // While disabled, 2000 ms gives no event. Once enabled at the default 500 ms interval, the
    // same 2000 ms gives four OnTimer events, one for every second 250 ms tick.
    c->SetEnabled(false);
    EXPECT_FALSE(c->TimerRunning());
    run(2000);
    EXPECT_EQ(timers, 0);
    c->SetEnabled(true);
    EXPECT_TRUE(c->TimerRunning());
    run(2000);
    EXPECT_EQ(timers, 4);
}

TEST_F(PlotvaneFixture, AnUnchangedIntervalKeepsTheRememberedTextsWhileEnabledAlwaysResetsThem)
{
    auto c = attached(acad::Release::LT98);
    record(*c);
    // Six ticks after attaching give two CmdChange events: the command line, then the history,
    // each counted as a change against the reset texts.
    tick(*c, 6);
    EXPECT_EQ(only("CmdChange").size(), 2u);
    log.clear();
    c->SetInterval(500);  // as it is: nothing happens
    tick(*c, 4);
    EXPECT_TRUE(only("CmdChange").empty()) << "no restart, nothing reset";
    c->SetEnabled(true);  // restarts even when unchanged
    tick(*c, 2);
    EXPECT_EQ(only("CmdChange").size(), 2u) << "the remembered texts start again as Ctrl+C";
}

TEST_F(PlotvaneFixture, ATimerThatCannotBeMadeRaisesOutOfResources)
{
    startAll();
    auto c = make();
    // A timer quota of zero makes timer creation fail, so enabling throws EOutOfResources with the
    // fixed message and leaves no timer running.
    sim::SetTimerQuota(0);
    try {
        c->SetEnabled(true);
        ADD_FAILURE() << "no error";
    } catch (const EOutOfResources& e) {
        EXPECT_STREQ(e.what(), "Do not Create Timer.");
    }
    EXPECT_FALSE(c->TimerRunning());
    // With the quota restored, the same call succeeds, so the failure left the control able to try
    // again.
    sim::SetTimerQuota(10000);
    EXPECT_NO_THROW(c->SetEnabled(true));
    EXPECT_TRUE(c->TimerRunning());
}

TEST_F(PlotvaneFixture, AssigningOnTimerOrOnProcessLoopStartsTheTimer)
{
    startAll();
    auto a = make();
    a->OnTimer = [](TPlotvane&) {};
    EXPECT_TRUE(a->TimerRunning());
    auto b = make();
    // Even assigning nullptr counts and starts the timer; what matters is the store, not the value
    // stored.
    b->OnProcessLoop = nullptr;
    EXPECT_TRUE(b->TimerRunning());
    auto c = make();
    c->OnAcadCmdWait = [](TPlotvane&) {};
    EXPECT_FALSE(c->TimerRunning()) << "the other events are plain stores";
}

// ---- idle hooks ----

TEST_F(PlotvaneFixture, IdleHooksRunInOrderAndAStopIsSeenByEveryHookOnce)
{
    startAll();
    std::vector<std::string> calls;
    int a = 0, b = 0, other = 0;
    // Builds a hook that logs its name with + or - for the go flag it sees, and clears go when
    // asked to stop.
    auto hook = [&](const char* name, bool stop) {
        // name and stop are copied into the returned lambda because the outer lambda's parameters
        // end before the hook runs; calls is shared by reference.
        return [&calls, name, stop](void*, Hwnd, bool& go) {
            calls.push_back(std::string(name) + (go ? "+" : "-"));
            if (stop)
                go = false;
        };
    };
    // Each hook is registered under a key (7 or 8) and an owner pointer. Only the first hook's id
    // is kept, for removal by id.
    const IdleHookId first = AddIdleHook(7, hook("a", false), &a);
    AddIdleHook(8, hook("other", true), &other);
    AddIdleHook(7, hook("b", true), &b);
    // Only key 7 runs. a sees go set, then b clears it, and a and b are each called again seeing
    // it cleared. The key-8 hook never runs, and the cleared flag makes the call return false.
    EXPECT_FALSE(RunIdleHooks(7));
    EXPECT_EQ(calls, (Strings{"a+", "b+", "a-", "b-"}));
    calls.clear();
    // Removal by id takes out a alone, leaving b and the key-8 hook.
    RemoveIdleHook(first);
    EXPECT_EQ(IdleHookCount(), 2u) << "exactly that hook goes";
    EXPECT_FALSE(RunIdleHooks(7));
    EXPECT_EQ(calls, (Strings{"b+", "b-"}));
    // Removal by owner drops b. With no hook left under key 7, nothing stops and the call returns
    // true.
    RemoveIdleHooksOf(&b);
    EXPECT_TRUE(RunIdleHooks(7));
    EXPECT_EQ(IdleHookCount(), 1u);
    // Ending the class also drops the key-8 hook and brings the init count back to 0.
    EndPlotvaneClass();
    EXPECT_EQ(IdleHookCount(), 0u);
    EXPECT_EQ(PlotvaneClassInitCount(), 0);
}

TEST_F(PlotvaneFixture, OnceTheClassHasEndedBothIdleCallbacksSayStop)
{
    auto c = attached(acad::Release::LT98);
    const Hwnd main = instance->windows().mainFrame;
    // While the class is alive, both idle callbacks leave go set.
    for (auto callback : {IdleWaitProcess, IdleWaitNoProcess}) {
        bool go = true;
        callback(main, go);
        EXPECT_TRUE(go);
    }
    EndPlotvaneClass();
    for (auto callback : {IdleWaitProcess, IdleWaitNoProcess}) {
        bool go = true;
        callback(main, go);
        EXPECT_FALSE(go);
    }
    // A pick is queued, yet GetPoint fails because the wait's idle callback now says stop at once.
    instance->queueUser(Pick(1, 2));
    double x = 0, y = 0, z = 0;
    EXPECT_FALSE(c->GetPoint(false, x, y, z)) << "a wait ends at once";
}

// Two controls: the one whose InterMode was set last decides whether the
// waits of both let the host's messages (and the controls' timers) run.
struct InterModeCase {
    const char* name;
    bool first;   // InterMode of control A, set first
    bool second;  // InterMode of control B, set last
    bool timersRun;
};

class TwoControls : public PlotvaneFixture, public ::testing::WithParamInterface<InterModeCase> {};

TEST_P(TwoControls, TheLastInterModeSetDecidesForBoth)
{
    const InterModeCase& m = GetParam();
    auto a = attached(acad::Release::LT2000);
    // B is a second control loaded onto the same main frame as A, so both share the instance A
    // waits on.
    auto b = make();
    ASSERT_TRUE(b->AcadLoad(instance->windows().mainFrame));
    int ticksOfB = 0;
    // B's OnTimer counts the ticks that happen while A is blocked inside GetPoint.
    b->OnTimer = [&](TPlotvane&) { ++ticksOfB; };
    a->SetInterMode(m.first);
    b->SetInterMode(m.second);
    guardWaits(instance->windows().mainFrame);
    // A waits for a point the user picks three seconds later.
    instance->queueUser(Pick(1, 2, 0, 3000));
    double x = 0, y = 0, z = 0;
    EXPECT_TRUE(a->GetPoint(false, x, y, z));
    EXPECT_EQ(x, 1);
    // At 500 ms, three seconds allow about six OnTimer events. At least four means B's timer ran
    // during A's wait, and at most one means it was held back.
    if (m.timersRun)
        EXPECT_GE(ticksOfB, 4);
    else
        EXPECT_LE(ticksOfB, 1);
}

INSTANTIATE_TEST_SUITE_P(Control, TwoControls,
                         ::testing::Values(InterModeCase{"BothProcess", true, true, true},
                                           InterModeCase{"LastSaysNoProcess", true, false, false},
                                           InterModeCase{"LastSaysProcess", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the polling and its events ----

struct SearchCase {
    const char* name;
    TxCmdSearch search;
    Strings fourTicks;  // the events of the first four ticks ("H" stands for the instance window)
};

class CmdSearchMode : public PlotvaneFixture, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(CmdSearchMode, DecidesWhatCountsAsAChangeAndWhenTheIdlePromptIsReported)
{
    auto c = attached(acad::Release::LT2000i);
    c->SetCmdSearch(GetParam().search);
    record(*c);
    tick(*c, 4);
    Strings expected;
    // line is a copy, so the H in ActiveChange lines can be swapped for the main frame's handle
    // without touching the parameter.
    for (std::string line : GetParam().fourTicks) {
        if (auto at = line.find('H'); at != std::string::npos && line.starts_with("ActiveChange"))
            line.replace(at, 1, N(instance->windows().mainFrame));
        expected.push_back(line);
    }
    EXPECT_EQ(log, expected);
}

// csCMDLINE yields a single CmdChange. csNOCHECK yields neither CmdChange nor CmdWait, leaving
// only the every-second-tick events.
INSTANTIATE_TEST_SUITE_P(
    Control, CmdSearchMode,
    ::testing::Values(
        // The first tick compares the command line, the second the history as
        // well: both count as changes after the reset; the idle prompt is
        // reported on the second unchanged tick.
        SearchCase{"AllCheck",
                   csALLCHECK,
                   {"CmdChange [] wait", "CmdChange [] wait", "ActiveChange 0 H keep", "Timer", "CmdWait", "Timer"}},
        SearchCase{"CmdLineOnly",
                   csCMDLINE,
                   {"CmdChange [] wait", "ActiveChange 0 H keep", "Timer", "CmdWait", "Timer"}},
        SearchCase{"NoCheck", csNOCHECK, {"ActiveChange 0 H keep", "Timer", "Timer"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlotvaneFixture, ANewHistoryLineIsAChangeUnlessOnlyTheCommandLineIsWatched)
{
    for (TxCmdSearch mode : {csALLCHECK, csCMDLINE}) {
        auto c = attached(acad::Release::LT98);
        c->SetCmdSearch(mode);
        record(*c);
        tick(*c, 6);
        log.clear();
        // The typed command ends at the same command line, so only the history differs: one
        // CmdChange under csALLCHECK, none under csCMDLINE.
        instance->type("LINE\r0,0\r5,5\r\r");  // the command line ends as it was
        tick(*c, 2);
        EXPECT_EQ(only("CmdChange").size(), mode == csALLCHECK ? 1u : 0u) << mode;
        // Controls, the class and the library are torn down, so the next mode starts from a
        // freshly attached control.
        controls.clear();
        EndPlotvaneClass();
        DoneAcadLibrary();
    }
}

TEST_F(PlotvaneFixture, AfterACommandTheIdlePromptIsReportedOnTheSecondUnchangedTick)
{
    auto c = attached(acad::Release::LT2000);
    c->SetCmdSearch(csCMDLINE);
    record(*c);
    tick(*c, 6);
    log.clear();
    // \003\003 sends two Ctrl+C characters. Under csCMDLINE the first tick sees a change, the next
    // is the first unchanged one, and the third raises CmdWait just once however many unchanged
    // ticks follow.
    ASSERT_TRUE(c->Command("\003\003"));
    tick(*c);
    EXPECT_EQ(only("CmdWait").size(), 0u) << "the command counts as a change";
    tick(*c);
    EXPECT_EQ(only("CmdWait").size(), 0u);
    tick(*c);
    EXPECT_EQ(only("CmdWait").size(), 1u);
    tick(*c, 4);
    EXPECT_EQ(only("CmdWait").size(), 1u) << "once";
}

TEST_F(PlotvaneFixture, APromptHoldingTheWaitMessageIsReportedOnceUntilTheMessageIsSetAgain)
{
    auto c = attached(acad::Release::LT98);
    record(*c);
    tick(*c, 2);
    c->Command("_ID\r");  // AutoCAD asks for a point
    tick(*c, 2);
    EXPECT_TRUE(only("WaitMessage").empty()) << "no message set";

    // The wait message is looked for in the prompt. Specify point: contains point, so WaitMessage
    // is raised with the prompt and the busy state, next to a CmdChange for the same prompt.
    c->SetWaitMessage("point");
    tick(*c, 3);
    EXPECT_EQ(only("WaitMessage"), Strings{"WaitMessage [Specify point: ] busy"});
    EXPECT_EQ(only("CmdChange").back(), "CmdChange [Specify point: ] busy");
    c->Command("\003\003");
    tick(*c, 2);
    c->Command("_ID\r");
    tick(*c, 3);
    EXPECT_EQ(only("WaitMessage").size(), 1u) << "the same prompt again is not reported";
    // Setting the message again, even to the same text, arms the report once more.
    c->SetWaitMessage("point");
    tick(*c, 2);
    EXPECT_EQ(only("WaitMessage").size(), 2u);
    // A message not found in the prompt raises nothing, even though the prompt stays as it was.
    c->SetWaitMessage("nothing like it");
    tick(*c, 3);
    EXPECT_EQ(only("WaitMessage").size(), 2u);
}

TEST_F(PlotvaneFixture, ADialogIsReportedLateAndClosedWhenTheHandlerSaysSoThenItsGoingIsReported)
{
    auto c = attached(acad::Release::LT2000i);
    record(*c);
    tick(*c, 4);
    log.clear();
    // closeDialogs is the fixture's switch for the close answer its recorded dialog handler gives.
    closeDialogs = true;
    const Hwnd dialog = instance->showDialog({"#32770", "Startup", "Welcome to AutoCAD"});
    tick(*c);  // the command line is disabled now
    EXPECT_EQ(log, Strings{"CmdActive off"});
    tick(*c);  // the second tick finds the dialog; its report goes through the host's queue
    EXPECT_EQ(only("Dialog"), (Strings{"Dialog " + N(dialog) + " [Startup] [Welcome to AutoCAD]"}));
    EXPECT_FALSE(IsWindow(dialog)) << "the handler said close";
    log.clear();
    tick(*c);
    // Enabled again: the dialog check runs at once, and its going is reported.
    EXPECT_EQ(log, (Strings{"CmdActive on", "Dialog 0 [] []"}));
}

TEST_F(PlotvaneFixture, ADialogNoHandlerAsksToCloseStaysAndNoEventWithoutAHandler)
{
    auto c = attached(acad::Release::LT98);
    record(*c);
    tick(*c, 2);
    // Without closeDialogs, the recorded handler does not ask to close, so the dialog survives its
    // report.
    const Hwnd dialog = instance->showDialog({"#32770", "Question", ""});
    tick(*c, 2);
    EXPECT_EQ(only("Dialog"), (Strings{"Dialog " + N(dialog) + " [Question] []"}));
    EXPECT_TRUE(IsWindow(dialog));
    // Once the handler is removed, neither the closed dialog's going nor the next dialog is
    // reported, and nothing asks the new one to close.
    c->OnAcadDialog = nullptr;
    SendMessage(dialog, WM_CLOSE, 0, 0);
    const Hwnd next = instance->showDialog({"#32770", "Other", ""});
    tick(*c, 4);
    EXPECT_EQ(only("Dialog").size(), 1u);
    EXPECT_TRUE(IsWindow(next));
}

TEST_F(PlotvaneFixture, DestroyingAControlWhileItsDialogReportIsQueuedRaisesNothing)
{
    auto c = attached(acad::Release::LT98);
    int dialogs = 0;
    c->OnAcadDialog = [&](TPlotvane&, Hwnd, const std::string&, const std::string&, bool&) { ++dialogs; };
    // OnTimer is assigned only so that the timer starts.
    c->OnTimer = [](TPlotvane&) {};
    instance->showDialog({"#32770", "Question", ""});
    // The second tick posts the report; destroy before the host's queue runs.
    sim::Advance(250);
    PumpMessages();
    sim::Advance(250);
    Msg msg;
    // Queued messages are dispatched up to and including the first WM_TIMER, the second tick that
    // posts the dialog report. The loop stops there, so the report is still queued when the
    // control is destroyed.
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_TIMER) {
            DispatchMessage(&msg);
            break;
        }
        DispatchMessage(&msg);
    }
    c->Destroy();
    // The queued report is handled after Destroy and must raise neither an error nor OnAcadDialog.
    run(500);
    EXPECT_EQ(dialogs, 0);
}

TEST_F(PlotvaneFixture, ActiveChangeReportsTheLastFocusedInstanceAndReLoadAttachesIt)
{
    auto installed = install(acad::Release::LT2000i);
    startAll();
    instance = launch(installed);
    const Hwnd main = instance->windows().mainFrame;
    auto c = make();
    // With AcadLocked off, the control may be moved to the instance that last had the focus.
    c->SetAcadLocked(false);
    record(*c);
    tick(*c, 2);
    // The recorded handler leaves reLoad set. The second tick therefore reports main as the new
    // instance (0 before) and reloads, raising Loaded once and attaching it.
    EXPECT_EQ(only("ActiveChange"), (Strings{"ActiveChange 0 " + N(main) + " reload"}));
    EXPECT_EQ(only("Loaded").size(), 1u);
    EXPECT_EQ(c->Handle(), main);

    // A handler that answers no keeps the control as it is.
    auto d = make();
    d->SetAcadLocked(false);
    int activeChanges = 0;
    d->OnActiveChange = [&](TPlotvane&, Hwnd, Hwnd, bool& reLoad) {
        ++activeChanges;
        reLoad = false;
    };
    // OnTimer is assigned only so that d's timer starts.
    d->OnTimer = [](TPlotvane&) {};
    tick(*d, 2);
    EXPECT_EQ(activeChanges, 1);
    EXPECT_EQ(d->Handle(), 0u);
}

TEST_F(PlotvaneFixture, ChildChangeReportsTheNewDrawingOfAMultipleDocumentAutoCad)
{
    acad::Switches two;
    // Two drawings in a multiple-document release. Activating the second makes the next tick
    // report its handle and move GraphHandle to it.
    two.drawings = 2;
    auto c = attached(acad::Release::LT2000, {}, two);
    record(*c);
    tick(*c, 2);
    const auto drawings = instance->drawings();
    ASSERT_EQ(drawings.size(), 2u);
    instance->activateDrawing(drawings[1]);
    tick(*c);
    EXPECT_EQ(only("ChildChange"), Strings{"ChildChange " + N(drawings[1])});
    EXPECT_EQ(c->GraphHandle(), drawings[1]);
}

TEST_F(PlotvaneFixture, ChildChangeIsNotWatchedOnSingleDocumentProducts)
{
    acad::Switches two;
    two.drawings = 2;
    // The same two drawings on a single-document release: switching drawings raises no
    // ChildChange.
    auto c = attached(acad::Release::LT98, {}, two);
    record(*c);
    tick(*c, 2);
    instance->activateDrawing(instance->drawings()[1]);
    tick(*c, 2);
    EXPECT_TRUE(only("ChildChange").empty());
}

TEST_F(PlotvaneFixture, AClosedAutoCadIsReportedOnceAndForgotten)
{
    auto c = attached(acad::Release::LT98);
    record(*c);
    tick(*c, 2);
    instance->exit();
    // Six ticks after the exit still give one AcadClose. Afterwards the control holds no handle
    // and reports atNOACAD as its version.
    tick(*c, 6);
    EXPECT_EQ(only("AcadClose").size(), 1u);
    EXPECT_EQ(c->Handle(), 0u);
    EXPECT_EQ(c->Version(), atNOACAD);
}

TEST_F(PlotvaneFixture, WithoutAutoCadOnlyTheTimerAndProcessLoopRun)
{
    startAll();
    auto c = make();
    c->SetProIndex(3);
    // nextProIndex at 3 keeps ProIndex at 3 across ticks; the next test shows that 0 there ends
    // the loop.
    nextProIndex = 3;
    record(*c);
    tick(*c, 4);
    // With no instance attached there are no command-line, ActiveChange or close events. Four
    // ticks give ProcessLoop and Timer on each of the two second ticks.
    EXPECT_EQ(log, (Strings{"ProcessLoop 3", "Timer", "ProcessLoop 3", "Timer"}));
}

TEST_F(PlotvaneFixture, ProcessLoopSettingZeroStopsItUntilTheHostSetsProIndexAgain)
{
    startAll();
    auto c = make();
    c->SetProIndex(7);
    nextProIndex = 0;
    record(*c);
    tick(*c, 6);
    // ProcessLoop reports 7 once. The 0 handed back is stored as ProIndex and stops further
    // ProcessLoop events until the host sets an index again.
    EXPECT_EQ(only("ProcessLoop"), Strings{"ProcessLoop 7"});
    EXPECT_EQ(c->ProIndex(), 0);
    c->SetProIndex(2);
    tick(*c, 2);
    EXPECT_EQ(only("ProcessLoop"), (Strings{"ProcessLoop 7", "ProcessLoop 2"}));
}

// A recorded control on LT98 at process index 1, watching for "point", that
// has just typed _ID (AutoCAD asks for a point) with the log cleared.
class TickOrder : public PlotvaneFixture {
protected:
    // Attaches, sets index 1 and the wait message, records and runs one tick, then clears the log
    // and types _ID. The next tick is therefore the second, on which the every-second-tick events
    // run.
    std::shared_ptr<TPlotvane> askedForAPoint()
    {
        auto c = attached(acad::Release::LT98);
        c->SetProIndex(1);
        nextProIndex = 1;
        c->SetWaitMessage("point");
        record(*c);
        tick(*c);
        log.clear();
        c->Command("_ID\r");
        return c;
    }
};

TEST_F(TickOrder, OneTickRaisesItsEventsInTheirOrder)
{
    auto c = askedForAPoint();
    instance->exit();  // gone before the next (second) tick looks
    tick(*c);
    // ProcessLoop and Timer still come first, and AcadClose last.
    EXPECT_EQ(log, (Strings{"ProcessLoop 1", "Timer", "AcadClose"}))
        << "no command-line events once the window has gone, no instance to report";
}

TEST_F(TickOrder, CommandLineEventsComeBeforeTheEverySecondTickOnes)
{
    auto c = askedForAPoint();
    tick(*c);
    const Hwnd main = instance->windows().mainFrame;
    // The command-line events CmdChange and then WaitMessage come first, followed by ActiveChange,
    // ProcessLoop and Timer.
    EXPECT_EQ(log, (Strings{"CmdChange [Specify point: ] busy", "WaitMessage [Specify point: ] busy",
                            "ActiveChange 0 " + N(main) + " keep", "ProcessLoop 1", "Timer"}));
}

TEST_F(PlotvaneFixture, TicksAreSkippedWhileATickRuns)
{
    auto c = attached(acad::Release::LT98);
    int timers = 0;
    int nested = 0;
    c->OnTimer = [&](TPlotvane&) {
        ++timers;
        if (timers == 1) {
            // The handler lets the host run for a while: no tick inside.
            run(2000);
            nested = timers;
        }
    };
    tick(*c, 2);
    // nested is 1: the 2000 ms run inside the handler raised no further OnTimer.
    EXPECT_EQ(nested, 1);
    tick(*c, 2);
    // Two more ticks add exactly one event, so ticking resumed after the handler returned.
    EXPECT_EQ(timers, 2);
}

TEST_F(PlotvaneFixture, AnErrorInAHandlerEndsThatTickOnlyAndIsShownToTheHost)
{
    auto c = attached(acad::Release::LT98);
    std::vector<std::string> shown;
    // Errors escaping a handler go to this callback. It is reset to nullptr afterwards so later
    // tests see no handler.
    SetPlotvaneErrorHandler([&](const std::string& m) { shown.push_back(m); });
    int timers = 0;
    c->OnTimer = [&](TPlotvane&) {
        if (++timers == 1)
            throw std::runtime_error("host failed");
    };
    tick(*c, 4);
    SetPlotvaneErrorHandler(nullptr);
    // Four ticks give two OnTimer calls. The first throws and its message is shown once, and the
    // second call still runs.
    EXPECT_EQ(timers, 2);
    EXPECT_EQ(shown, Strings{"host failed"});
}

TEST_F(PlotvaneFixture, LoadedAttachesTheInstanceThatLastHadTheFocus)
{
    auto installed = install(acad::Release::A2000);
    startAll();
    instance = launch(installed);
    auto c = make();
    record(*c);
    log.clear();
    // With LoadAcadType on, Loaded also sets AcadType from the attached instance, here atACAD2000.
    c->SetLoadAcadType(true);
    c->Loaded();
    EXPECT_EQ(c->Handle(), instance->windows().mainFrame) << "whatever AcadLocked says";
    EXPECT_EQ(c->AcadType(), atACAD2000);
    EXPECT_EQ(only("Loaded").size(), 1u);
    // Loaded leaves the timer running.
    EXPECT_TRUE(c->TimerRunning());
}

}  // namespace
