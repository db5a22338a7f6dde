// The instance driver against the stand-in: attaching, activating, reading
// the command line and history, sending, launching and attaching, an
// instance that exits half-way, the drawing lock, the idle callback, and that
// nothing re-attaches, clears or starts a second sequence while one runs.

#include <ostream>
#include <string>

#include "acad_fixture.h"
#include "control/idle_prompt.h"
#include "control/window_utils.h"
#include "runtime/cp932.h"
#include "support/case_names.h"

using namespace control;
using namespace win;
using acadtest::AcadFixture;
using acadtest::Pick;

namespace {

using testcases::PrintTo;

// Adds nothing to AcadFixture: each test gets a fresh simulated machine, and TearDown drops the
// idle callback, ends the library and removes the host hook.
class Driver : public AcadFixture {};

TEST_F(Driver, AttachesToTheInstanceOfAWindowsThread)
{
    // attach installs, starts the library, launches and attaches in that order, so the instance's
    // windows exist before AttachWindow looks for them.
    attach(acad::Release::LT2000i, {}, {});
    const auto& w = instance->windows();
    EXPECT_EQ(acad.MainFrame(), w.mainFrame);
    EXPECT_EQ(acad.CommandHost(), w.mainFrame);
    EXPECT_EQ(acad.CommandLineWindow(), w.commandLine);
    EXPECT_EQ(acad.HistoryWindow(), w.history);
    EXPECT_EQ(acad.TextWindow(), w.textWindow);
    EXPECT_EQ(acad.MdiClient(), w.mdiClient);
    // 5 is the catalogue index this release casts to, the same cast EachRelease in the catalogue
    // tests relies on.
    EXPECT_EQ(acad.Product(), 5);
    EXPECT_EQ(acad.ActiveDrawing(), w.drawing);
    EXPECT_EQ(acad.Drawings().Count(), 1);
    EXPECT_EQ(acad.Record().state, 1);

    // Any window of the thread will do: the command line's.
    TAcadObject other;
    // A second object attached through a child window resolves to the same main frame, so
    // attaching does not depend on which of the thread's windows is given.
    EXPECT_TRUE(other.AttachWindow(w.commandLine));
    EXPECT_EQ(other.MainFrame(), w.mainFrame);
}

TEST_F(Driver, ThreadZeroChangesNothingAndAClosedWindowClears)
{
    attach(acad::Release::LT98);
    // A thread id of zero is refused without detaching, so the object still reports the instance
    // it already had.
    EXPECT_FALSE(acad.AttachThread(0));
    EXPECT_EQ(acad.MainFrame(), instance->windows().mainFrame) << "still attached";

    const Hwnd gone = instance->windows().drawing;
    // Once its drawing is closed, the handle names no live window, so the attach fails and clears
    // everything: the frame becomes 0 and the product index 0.
    instance->closeDrawing(gone);
    EXPECT_FALSE(acad.AttachWindow(gone));
    EXPECT_EQ(acad.MainFrame(), 0u);
    EXPECT_EQ(acad.Product(), 0);
    // A detached object refuses the menu click, and the check below confirms that nothing reached
    // the instance either.
    EXPECT_FALSE(acad.ClickMenu("&F|&O")) << "a detached object clicks nothing";
    EXPECT_TRUE(instance->menuChoices().empty());
}

TEST_F(Driver, ReadsAndSendsInBothLanguages)
{
    // Each language gets its own installation and attach; DoneAcadLibrary at the end of the loop
    // body balances the start() inside attach before the next round starts again.
    for (auto language : {acad::Language::English, acad::Language::Japanese}) {
        SCOPED_TRACE(language == acad::Language::English ? "English" : "Japanese");
        acad::InstallOptions options;
        options.language = language;
        attach(acad::Release::A2000, options);
        EXPECT_TRUE(IsIdlePrompt(acad.ReadCmdLine()));
        // Two cancels clear any pending prompt, then a line from 0,0 to 10,10 is drawn and the
        // empty return ends it, which leaves exactly one entity in the drawing.
        EXPECT_TRUE(acad.SendCommand("\003\003LINE\r0,0\r10,10\r\r"));
        EXPECT_TRUE(IsIdlePrompt(acad.ReadCmdLine()));
        EXPECT_EQ(instance->commandLine().drawing().entities().size(), 1u);
        const std::string history = acad.ReadHistory();
        EXPECT_EQ(history.find("\r\n"), std::string::npos) << "the history's lines are joined";
        EXPECT_EQ(acad.Echo().substr(0, 4), "LINE");
        EXPECT_TRUE(acad.SendCommand("\003"));
        // After a lone cancel, Echo reports nothing, so the earlier command's echo is not carried
        // over.
        EXPECT_EQ(acad.Echo(), "") << "a cancel marker ends the history";
        DoneAcadLibrary();
    }
    // Restarts the library so that TearDown's DoneAcadLibrary ends a started library, as it does
    // after every other test.
    start();
}

TEST_F(Driver, ActivateBringsTheDialogWhenOneIsOpen)
{
    attach(acad::Release::LT98);
    EXPECT_TRUE(acad.Activate());
    EXPECT_EQ(GetForegroundWindow(), instance->windows().mainFrame);
    // While a dialog of the instance is open, Activate must bring the dialog forward rather than
    // the main frame.
    Hwnd dialog = instance->showDialog({"#32770", "AutoCAD LT", "Save?"});
    EXPECT_TRUE(acad.Activate());
    EXPECT_EQ(GetForegroundWindow(), dialog);
    // The click is still accepted with the dialog open.
    EXPECT_TRUE(acad.ClickMenu("&F|&O"));
    instance->exit();
    // After the instance exits, Activate fails and the command line reads as empty, so callers can
    // tell that the instance has gone.
    EXPECT_FALSE(acad.Activate());
    EXPECT_TRUE(acad.ReadCmdLine().empty());
}

TEST_F(Driver, ClickMenuChoosesTheItem)
{
    attach(acad::Release::LT2000);
    // The path separates menu levels with '|' and matches the items by their accelerator letters;
    // the chosen item is recorded under its full text.
    EXPECT_TRUE(acad.ClickMenu("&T|&N"));
    // The choice is only recorded once the simulated programs have run, so the check must come
    // after RunPrograms.
    sim::RunPrograms();
    ASSERT_EQ(instance->menuChoices().size(), 1u);
    EXPECT_EQ(instance->menuChoices()[0], "Optio&ns...");
}

// ---- launching ----

TEST_F(Driver, LaunchWaitsUntilTheWindowsAreThereAndAttaches)
{
    acad::Switches late;
    // The windows appear only after 4000 virtual milliseconds, so the check on sim::Now() below
    // proves that LaunchAndWait waited for them instead of giving up.
    late.startDelay = 4000;
    auto installed = install(acad::Release::LT2000i, {}, late);
    start();
    TAcadObject launched;
    // Show state 2 maximises, as the IsZoomed check at the end confirms, and the arguments are
    // passed through to the launched command line.
    EXPECT_TRUE(launched.LaunchAndWait(5, "/p Plan", "", 2));
    EXPECT_GE(sim::Now(), 4000u);
    auto in = installed->lastInstance();
    ASSERT_TRUE(in);
    EXPECT_EQ(launched.MainFrame(), in->windows().mainFrame);
    EXPECT_EQ(launched.Product(), 5);
    EXPECT_NE(in->launchCommandLine().find("/p Plan"), std::string::npos);
    EXPECT_TRUE(IsZoomed(in->windows().mainFrame));
}

struct LaunchEnd {
    const char* name;
    std::function<void(acad::Switches&)> misbehave;
    std::function<void()> host;  // what the host does meanwhile (on its pump)
    DWORD atMost;                // virtual milliseconds the launch may take
};

class LaunchEnds : public Driver, public ::testing::WithParamInterface<LaunchEnd> {};

TEST_P(LaunchEnds, WhenNoInstanceCanBeAttached)
{
    const LaunchEnd& c = GetParam();
    acad::Switches s;
    c.misbehave(s);
    install(acad::Release::LT2000i, {}, s);
    start();
    // So that a launch that would never end fails the test instead of
    // hanging it.
    auto host = c.host;
    int calls = 0;
    bool safety = false;
    // The hook runs on every host pump and gives up after 10 virtual minutes or 200000 calls by
    // raising the abort flag; the test then fails through the safety check rather than hanging.
    sim::SetHostEventHook([host, &calls, &safety] {
        if (host)
            host();
        if (sim::Now() > 10 * 60 * 1000 || ++calls > 200000) {
            safety = true;
            SetAcadAbortFlag(true);
        }
    });
    TAcadObject launched;
    EXPECT_FALSE(launched.LaunchAndWait(5, "", "", 0));
    EXPECT_LE(sim::Now(), c.atMost);
    EXPECT_FALSE(safety) << "the launch ended by itself";
    EXPECT_EQ(launched.MainFrame(), 0u);
    // Both flags must be clear once the launch returns, so one launch's abort or quit does not
    // leak into the next wait.
    EXPECT_FALSE(AcadAbortFlag()) << "cleared when the wait ends";
    EXPECT_FALSE(AcadQuitFlag());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchEnds,
    ::testing::Values(
        LaunchEnd{"ProcessEndsBeforeItsWindows",
                  [](auto& s) {
                      // The process exits at 2000 ms, long before its windows would appear at
                      // 60000, so the launch has to notice the exit and end within 3000.
                      s.startDelay = 60000;
                      s.exitAfter = 2000;
                  },
                  nullptr, 3000},
        LaunchEnd{"WindowsNeverRecognised", [](auto& s) { s.mdiClient = false; }, nullptr, kLaunchLimit + 1000},
        LaunchEnd{"HostAborts", [](auto& s) { s.startDelay = 600000; },
                  [] {
                      // From 1500 ms onwards the host raises the abort flag, and the launch must
                      // stop within the 2500 bound.
                      if (sim::Now() >= 1500)
                          SetAcadAbortFlag(true);
                  },
                  2500},
        LaunchEnd{"HostQuits", [](auto& s) { s.startDelay = 600000; },
                  [] {
                      // The static remembers the virtual millisecond of the last post, so at most
                      // one quit message is posted per millisecond from 900 ms onwards.
                      static std::uint64_t posted = 0;
                      if (sim::Now() >= 900 && posted != sim::Now()) {
                          posted = sim::Now();
                          PostQuitMessage(0);
                      }
                  },
                  2000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Driver, LaunchOfAProductThatIsNotInstalledFailsAtOnce)
{
    start();
    TAcadObject launched;
    // Index 9 is not installed in this test, so the launch fails before any virtual time passes,
    // which the check on sim::Now() shows.
    EXPECT_FALSE(launched.LaunchAndWait(9, "", "", 0));
    EXPECT_EQ(sim::Now(), 0u);
}

// ---- an instance that exits half-way ----

TEST_F(Driver, InstanceExitingDuringAWaitEndsIt)
{
    attach(acad::Release::LT98);
    // The instance exits on the fifth round of the wait; GetPoint must then fail by itself instead
    // of running until the safety limit.
    onEveryRound([this](int round) {
        if (round == 5)
            instance->exit();
    });
    double x = 0, y = 0, z = 0;
    EXPECT_FALSE(acad.GetPoint("", false, &x, &y, &z));
    EXPECT_FALSE(stoppedBySafety);
    // Once the instance has gone, the object is no longer busy and every later request fails.
    EXPECT_FALSE(acad.Busy());
    std::string value;
    EXPECT_FALSE(acad.GetVar("CLAYER", &value));
    EXPECT_FALSE(acad.SendCommand("LINE\r"));
}

TEST_F(Driver, InstanceExitingAfterSomeCommandsFailsTheSequence)
{
    acad::Switches s;
    s.exitAfterCommands = 1;
    attach(acad::Release::LT2000i, {}, s);
    std::string old;
    // The query reaches AutoCAD, then it has gone.
    EXPECT_FALSE(acad.GetVarNew("LUPREC", "6", &old));
    EXPECT_FALSE(instance->running());
}

// ---- busy ----

TEST_F(Driver, NothingReattachesClearsOrStartsASecondSequenceWhileOneRuns)
{
    auto other = install(acad::Release::A2000i);
    attach(acad::Release::LT2000i);
    auto second = launch(other);
    // The pick arrives after 300 virtual milliseconds, so the wait runs through round 3 while the
    // sequence is still busy.
    instance->queueUser(Pick(12.5, 7.25, 0, 300));
    const Hwnd mine = instance->windows().mainFrame;
    std::vector<bool> refused;
    onEveryRound([&](int round) {
        if (round != 3)
            return;
        // A host event inside the wait: each of these must be refused.
        std::string value;
        double a = 0, b = 0, c = 0;
        // Twelve requests in all are made from inside the running wait: re-attaching, clearing,
        // launching and starting any new sequence must each be refused.
        refused.push_back(!acad.AttachWindow(second->windows().mainFrame));
        refused.push_back(!acad.AttachThread(second->thread()));
        refused.push_back(!acad.Clear());
        refused.push_back(!acad.LaunchAndWait(9, "", "", 0));
        refused.push_back(!acad.GetVar("CLAYER", &value));
        refused.push_back(!acad.GetVarNew("CLAYER", "0", &value));
        // QueryVar gives no success flag, so an empty value is taken as its refusal.
        refused.push_back(acad.QueryVar("CLAYER").value.empty());
        refused.push_back(!acad.GetPoint("", false, &a, &b, &c));
        refused.push_back(!acad.UserWait(1, "LINE", "", nullptr, nullptr));
        refused.push_back(!acad.SelectDxf("", 0, "C:\\TEMP\\A.DXF", true, false));
        refused.push_back(!acad.SelectAtt(atDXXOUT, true, "C:\\TEMP\\A.DXX", ""));
        refused.push_back(!acad.RunScript("C:\\TEMP\\A.SCR", "LINE\n", false));
    });
    double x = 0, y = 0, z = 0;
    const std::size_t before = instance->received().size();
    EXPECT_TRUE(acad.GetPoint("", false, &x, &y, &z));
    EXPECT_EQ(refused, std::vector<bool>(12, true));
    EXPECT_EQ(acad.MainFrame(), mine) << "still the instance the sequence began with";
    EXPECT_EQ(x, 12.5);
    EXPECT_EQ(y, 7.25);
    // The instance received exactly one message during the sequence, so none of the refused
    // requests sent anything to it.
    EXPECT_EQ(instance->received().size(), before + 1) << "only the sequence's own \"_iD\" was sent";
    EXPECT_TRUE(second->received().empty());
    EXPECT_FALSE(acad.Busy());
    // Once the sequence has ended, attaching to the other instance is allowed again.
    EXPECT_TRUE(acad.AttachWindow(second->windows().mainFrame)) << "after the sequence it may";
}

// ---- drawings ----

TEST_F(Driver, LockedDrawingIsBroughtBackWhenTheUserSwitches)
{
    acad::Switches two;
    two.drawings = 2;
    attach(acad::Release::A2000i, {}, two);
    const auto drawings = instance->drawings();
    ASSERT_EQ(drawings.size(), 2u);
    // Locking returns the drawing that is active now and holds it.
    EXPECT_EQ(acad.LockCurrentChild(), drawings[0]);
    EXPECT_EQ(acad.LockedDrawing(), drawings[0]);
    instance->activateDrawing(drawings[1]);
    // A switch made by the user is undone, so CheckChildChange reports no change and the locked
    // drawing is brought back to the front.
    EXPECT_FALSE(acad.CheckChildChange()) << "the lock undoes the switch";
    EXPECT_EQ(instance->drawings().front(), drawings[0]);

    acad.UnlockChild();
    instance->activateDrawing(drawings[1]);
    // Without the lock the switch is reported once, and the second call returns false because the
    // new drawing is now the known one.
    EXPECT_TRUE(acad.CheckChildChange());
    EXPECT_EQ(acad.ActiveDrawing(), drawings[1]);
    EXPECT_FALSE(acad.CheckChildChange());

    acad.SetMDILock(false);
    // With MDILock off, LockCurrentChild still returns the active drawing but holds nothing; the
    // check below shows LockedDrawing stays 0.
    EXPECT_EQ(acad.LockCurrentChild(), drawings[1]);
    EXPECT_EQ(acad.LockedDrawing(), 0u) << "nothing is held without MDILock";
    EXPECT_EQ(acad.RefreshChildren(), 2);
}

TEST_F(Driver, ClosingTheStartDrawingEndsAPickWait)
{
    // Runs once with the lock and once without it; both must end the wait when the start drawing
    // closes on round 4.
    for (bool lock : {true, false}) {
        SCOPED_TRACE(lock ? "MDILock on" : "MDILock off");
        acad::Switches two;
        two.drawings = 2;
        attach(acad::Release::LT2000i, {}, two);
        acad.SetMDILock(lock);
        const Hwnd start = instance->drawings().front();
        onEveryRound([&](int round) {
            if (round == 4)
                instance->closeDrawing(start);
        });
        double x = 0, y = 0, z = 0;
        EXPECT_FALSE(acad.GetPoint("", false, &x, &y, &z));
        EXPECT_FALSE(stoppedBySafety) << "the wait ended by itself";
        // Each round clears its callback, exits its instance and ends the library, so the next
        // round starts clean; start() after the loop balances TearDown.
        SetAcadIdleCallback(nullptr);
        instance->exit();
        DoneAcadLibrary();
    }
    start();
}

TEST_F(Driver, SwitchingAwayWithoutTheLockWaitsForTheUserToComeBack)
{
    acad::Switches two;
    two.drawings = 2;
    attach(acad::Release::LT2000i, {}, two);
    acad.SetMDILock(false);
    const auto drawings = instance->drawings();
    // The pick only comes after 2000 virtual milliseconds, so the wait has to outlast the user
    // switching away on round 3 and back on round 60.
    instance->queueUser(Pick(1, 2, 3, 2000));
    onEveryRound([&](int round) {
        if (round == 3)
            instance->activateDrawing(drawings[1]);
        if (round == 60)
            instance->activateDrawing(drawings[0]);
    });
    double x = 0, y = 0, z = 0;
    EXPECT_TRUE(acad.GetPoint("", false, &x, &y, &z));
    // z is 3 only if the queued pick was read after the user came back.
    EXPECT_EQ(z, 3);
}

// ---- the idle callback and the abort flag ----

TEST_F(Driver, AnIdleCallbackThatThrowsEndsTheWaitAndTheDefaultComesBack)
{
    attach(acad::Release::LT98);
    // The throw escapes the callback, the wait ends with failure, and the callback is replaced by
    // the default one, which the next GetPoint relies on.
    SetAcadIdleCallback([](Hwnd, bool&) { throw std::runtime_error("host failed"); });
    double x = 0, y = 0, z = 0;
    EXPECT_FALSE(acad.GetPoint("", false, &x, &y, &z));
    instance->queueUser(Pick(4, 5));
    EXPECT_TRUE(acad.GetPoint("", false, &x, &y, &z)) << "the default callback serves again";
    EXPECT_EQ(x, 4);
}

TEST_F(Driver, TheAbortFlagEndsTheRunningWaitAndIsClearedAfterIt)
{
    attach(acad::Release::LT98);
    onEveryRound([](int round) {
        // The abort on round 10 ends GetPoint with failure, and the flag is cleared before
        // GetPoint returns.
        if (round == 10)
            SetAcadAbortFlag(true);
    });
    double x = 0, y = 0, z = 0;
    EXPECT_FALSE(acad.GetPoint("", false, &x, &y, &z));
    EXPECT_FALSE(stoppedBySafety);
    EXPECT_FALSE(AcadAbortFlag());
    EXPECT_EQ(instance->commandLine().promptName(), "ID point") << "AutoCAD still waits; the next sequence cancels it";

    // Drops the fixture's round-counting callback before the second wait.
    SetAcadIdleCallback(nullptr);
    // An abort raised while no wait runs does not stop the next sequence: the sequence starts
    // afresh and returns the queued pick.
    SetAcadAbortFlag(true);  // set while nothing waits: the next sequence starts afresh
    instance->queueUser(Pick(1, 1));
    EXPECT_TRUE(acad.GetPoint("", false, &x, &y, &z));
}

TEST_F(Driver, AHungInstanceEndsAWaitWithinTheUnansweredLimit)
{
    attach(acad::Release::LT2000i);
    onEveryRound([this](int round) {
        // After the instance hangs on round 3, the wait must give up within kUnansweredLimit
        // virtual milliseconds of its start.
        if (round == 3)
            instance->hang();
    });
    double x = 0, y = 0, z = 0;
    const std::uint64_t start = sim::Now();
    EXPECT_FALSE(acad.GetPoint("", false, &x, &y, &z));
    EXPECT_FALSE(stoppedBySafety);
    EXPECT_LE(sim::Now() - start, kUnansweredLimit) << "its echo cannot be read once it has hung";
}

}  // namespace
