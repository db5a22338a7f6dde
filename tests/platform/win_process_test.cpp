// Simulated programs: registration by executable path, launch, input-idle
// and exit waits on the virtual clock, and the executables in use.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "win/files.h"
#include "win/process.h"
#include "win/sim.h"
#include "win/window.h"

using namespace win;

namespace {

// Registered in SetUp and written as an executable there, so launches by this path find both a
// file and a program.
constexpr const char* kExe = "C:\\Program Files\\Demo\\DEMO.EXE";

// What a launched program saw, kept outside the program (which the desktop owns).
struct Log {
    std::string commandLine;
    std::string arguments;
    std::string folder;
    // The -1 and 0 defaults show that start() has not run yet, which the first launch test checks
    // with pid.
    int show = -1;
    ProcessId pid = 0;
    int idles = 0;
    std::vector<UINT> messages;
};

// A program that starts after a delay, creates its main window, is busy for a
// while after each WM_USER, and ends on WM_CLOSE.
class Demo : public Program {
public:
    Demo(Log& log, DWORD startDelay, DWORD busyAfterCommand) : log_(log), delay_(startDelay), busy_(busyAfterCommand) {}

    void start(ProcessContext& self) override
    {
        log_.commandLine = self.commandLine();
        log_.arguments = self.arguments();
        log_.folder = self.currentDirectory();
        log_.show = self.showWindow();
        log_.pid = self.id();
        // The program is busy for the start delay and creates its window only when that delay
        // ends, so an input-idle wait returns at 2000 ms with the window present.
        self.busyFor(delay_);
        ProcessContext* me = &self;
        self.after(delay_, [this, me] {
            WindowParams p;
            p.className = "DemoFrame";
            p.caption = "Demo";
            p.proc = [this, me](Hwnd h, UINT m, WParam w, LParam l) -> LResult {
                log_.messages.push_back(m);
                // Each WM_USER extends the busy spell by busy_, and WM_CLOSE destroys the window
                // and posts quit code 7, which becomes the exit code.
                if (m == WM_USER)
                    me->busyFor(busy_);
                if (m == WM_CLOSE) {
                    DestroyWindow(h);
                    PostQuitMessage(7);
                    return 0;
                }
                return DefWindowProc(h, m, w, l);
            };
            CreateWindow(p);
        });
    }
    void idle(ProcessContext&) override { ++log_.idles; }

private:
    Log& log_;
    DWORD delay_;
    DWORD busy_;
};

class Processes : public ::testing::Test {
protected:
    // Writes the executable and registers a factory, so each launch of kExe builds a fresh Demo
    // logging into this fixture, with a 2000 ms start and 500 ms of work per command.
    void SetUp() override
    {
        ASSERT_TRUE(WriteExecutable(kExe, {1, 0, 0, 0}, {1, 0, 0, 0}));
        sim::RegisterProgram(kExe, [this] { return std::make_unique<Demo>(log, 2000, 500); });
    }

    // Starts from the host's startup info and forces the show state. A failed CreateProcess is
    // reported but still returns pi.
    ProcessInformation launch(const std::string& line, std::string folder = "C:\\Work", int show = SW_SHOWMAXIMIZED)
    {
        StartupInfo si;
        GetStartupInfo(&si);
        si.flags |= STARTF_USESHOWWINDOW;
        si.showWindow = show;
        ProcessInformation pi;
        EXPECT_TRUE(CreateProcess(line, CREATE_DEFAULT_ERROR_MODE | CREATE_NEW_PROCESS_GROUP | NORMAL_PRIORITY_CLASS,
                                  folder, si, &pi));
        return pi;
    }

    sim::TemporaryMachine machine;
    Log log;
};

}  // namespace

// CreateProcess only assigns ids; start() runs in RunPrograms, and the window is still missing
// because the 2000 ms start-up has not passed.
TEST_F(Processes, ALaunchedProgramStartsWhenTheSimulationRunsNotInsideCreateProcess)
{
    ProcessInformation pi = launch(std::string("\"") + kExe + "\" /p X");
    EXPECT_NE(pi.processId, 0u);
    EXPECT_NE(pi.threadId, sim::HostThread());
    EXPECT_EQ(log.pid, 0u);
    sim::RunPrograms();
    EXPECT_EQ(log.pid, pi.processId);
    EXPECT_EQ(log.arguments, "/p X");
    EXPECT_EQ(log.folder, "C:\\Work");
    EXPECT_EQ(log.show, SW_SHOWMAXIMIZED);
    EXPECT_EQ(FindWindow("DemoFrame", ""), 0u);  // its window comes after its start-up time
}

// The unlimited wait runs the virtual clock to the moment the program becomes idle, 2000 ms, and
// the window belongs to the launched thread and process.
TEST_F(Processes, InputIdleWaitWithoutLimitRunsTheProgramUntilIdleOnTheVirtualClock)
{
    ProcessInformation pi = launch(std::string("\"") + kExe + "\"");
    EXPECT_EQ(WaitForInputIdle(pi.process, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(sim::Now(), 2000u);
    Hwnd frame = FindWindow("DemoFrame", "Demo");
    ASSERT_NE(frame, 0u);
    ProcessId owner = 0;
    EXPECT_EQ(GetWindowThreadProcessId(frame, &owner), pi.threadId);
    EXPECT_EQ(owner, pi.processId);
}

TEST_F(Processes, InputIdleWaitWithALimitTimesOut)
{
    ProcessInformation pi = launch(std::string("\"") + kExe + "\"");
    // The 300 ms limit times out at 300. The next wait, limited to 5000, ends at 2000, which is
    // 1700 ms later.
    EXPECT_EQ(WaitForInputIdle(pi.process, 300), WAIT_TIMEOUT);
    EXPECT_EQ(sim::Now(), 300u);
    EXPECT_EQ(WaitForInputIdle(pi.process, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(sim::Now(), 2000u);
}

TEST_F(Processes, APostedCommandKeepsTheProgramBusyUntilHandledAndDone)
{
    ProcessInformation pi = launch(std::string("\"") + kExe + "\"");
    WaitForInputIdle(pi.process, INFINITE);
    Hwnd frame = FindWindow("DemoFrame", "");
    // The posted command is handled and then keeps the program busy for 500 ms, so a wait through
    // an OpenProcess handle ends 500 ms later.
    PostMessage(frame, WM_USER, 0, 0);
    std::uint64_t before = sim::Now();
    Handle h = OpenProcess(SYNCHRONIZE, false, pi.processId);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(WaitForInputIdle(h, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(sim::Now() - before, 500u);
    EXPECT_EQ(log.messages.back(), WM_USER);
    EXPECT_TRUE(CloseHandle(h));
    // A handle closes once; closing it again fails.
    EXPECT_FALSE(CloseHandle(h));
}

TEST_F(Processes, ExitWaitEndsWhenTheProgramQuitsAndGivesItsExitCode)
{
    ProcessInformation pi = launch(std::string("\"") + kExe + "\"");
    WaitForInputIdle(pi.process, INFINITE);
    // Before WM_CLOSE the process is still active. Afterwards the exit wait ends with code 7 from
    // PostQuitMessage(7), the window is gone, and an input-idle wait on the ended process fails.
    EXPECT_EQ(WaitForSingleObject(pi.process, 300), WAIT_TIMEOUT);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.process, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    Hwnd frame = FindWindow("DemoFrame", "");
    SendNotifyMessage(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(pi.process, 1000), WAIT_OBJECT_0);
    EXPECT_FALSE(IsWindow(frame));
    ASSERT_TRUE(GetExitCodeProcess(pi.process, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(WaitForInputIdle(pi.process, INFINITE), WAIT_FAILED);
}

TEST_F(Processes, AnInfiniteWaitOnAHungProgramGivesUpAfterTheHangLimit)
{
    struct Hung : Program {
        void start(ProcessContext& self) override { self.busyFor(INFINITE); }
    };
    ProcessInformation pi = sim::SpawnProgram(std::make_unique<Hung>());
    sim::SetHangLimit(10000);
    // An unlimited wait on a program that never becomes idle gives up at the 10000 ms hang limit
    // and counts as one abandoned wait.
    EXPECT_EQ(WaitForInputIdle(pi.process, INFINITE), WAIT_TIMEOUT);
    EXPECT_EQ(sim::Now(), 10000u);
    EXPECT_EQ(sim::AbandonedWaits(), 1);
}

TEST_F(Processes, AProgramThatKeepsPostingToItselfCannotStallTheHost)
{
    struct Chatty : Program {
        void start(ProcessContext&) override
        {
            WindowParams p;
            p.className = "Chatty";
            p.proc = [](Hwnd h, UINT m, WParam w, LParam l) -> LResult {
                if (m == WM_USER)
                    PostMessage(h, WM_USER, 0, 0);
                return DefWindowProc(h, m, w, l);
            };
            // The program reposts WM_USER to itself forever, so it never becomes idle. The wait
            // gives up at the 50 ms limit, and those posts never reach the host's queue.
            PostMessage(CreateWindow(p), WM_USER, 0, 0);
        }
    };
    ProcessInformation pi = sim::SpawnProgram(std::make_unique<Chatty>());
    sim::SetHangLimit(50);
    EXPECT_EQ(WaitForInputIdle(pi.process, INFINITE), WAIT_TIMEOUT);
    Msg m;
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
}

TEST_F(Processes, SleepRunsProgramsAtEachMomentTheirWorkFallsDue)
{
    std::vector<std::uint64_t> ticks;
    struct Ticker : Program {
        std::vector<std::uint64_t>* ticks;
        void start(ProcessContext&) override
        {
            WindowParams p;
            p.className = "Ticker";
            p.proc = [this](Hwnd h, UINT m, WParam w, LParam l) -> LResult {
                if (m == WM_TIMER)
                    ticks->push_back(sim::Now());
                return DefWindowProc(h, m, w, l);
            };
            SetTimer(CreateWindow(p), 1, 100);
        }
    };
    auto t = std::make_unique<Ticker>();
    t->ticks = &ticks;
    sim::SpawnProgram(std::move(t));
    // Sleep runs the program at each moment its timer falls due, so the ticks see a clock of 100,
    // 200 and 300, and the clock ends at 350.
    Sleep(350);
    EXPECT_EQ(ticks, (std::vector<std::uint64_t>{100, 200, 300}));
    EXPECT_EQ(GetTickCount(), 350u);
}

// The running program's clock follows real time: a long wait of its own
// moves the desktop's clock on in paced steps of at most 50 ms, each given
// to the pacer before the clock gets there.
TEST_F(Processes, ALongSleepMovesThePacedClockOnInStepsOfFiftyMilliseconds)
{
    std::vector<std::uint64_t> paced;
    sim::SetClockPacer([&paced](std::uint64_t until) {
        EXPECT_LT(sim::Now(), until) << "asked before the clock moves";
        paced.push_back(until);
    });
    const std::uint64_t start = sim::Now();
    Sleep(1000);
    sim::SetClockPacer(nullptr);
    std::vector<std::uint64_t> steps;
    // The expected steps are 50, 100, ..., 1000, which is 20 steps, each announced before the
    // clock reaches it.
    for (std::uint64_t t = start + 50; t <= start + 1000; t += 50)
        steps.push_back(t);
    EXPECT_EQ(paced, steps);
    EXPECT_EQ(sim::Now(), start + 1000);
}

struct LaunchCase {
    const char* name;
    const char* commandLine;
    bool starts;
    LONG error;
};

void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }

class Launches : public Processes, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(Launches, CommandLinesNameTheirExecutable)
{
    const LaunchCase& c = GetParam();
    WriteExecutable("C:\\Tools\\plain.exe", {1, 0, 0, 0}, {1, 0, 0, 0});
    StartupInfo si;
    ProcessInformation pi;
    EXPECT_EQ(CreateProcess(c.commandLine, 0, "", si, &pi), c.starts);
    if (!c.starts) {
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
    }
}

// An unquoted path with blanks is still found, case is ignored, and a missing ".exe" is added. A
// missing file gives ERROR_FILE_NOT_FOUND, and a valid executable with no registered program gives
// ERROR_BAD_EXE_FORMAT.
INSTANTIATE_TEST_SUITE_P(
    Processes, Launches,
    ::testing::Values(LaunchCase{"Quoted", "\"C:\\Program Files\\Demo\\DEMO.EXE\" a b", true, 0},
                      LaunchCase{"UnquotedWithBlank", "C:\\Program Files\\Demo\\DEMO.EXE a b", true, 0},
                      LaunchCase{"OtherLetterCase", "\"c:\\program files\\demo\\demo.exe\"", true, 0},
                      LaunchCase{"WithoutExtension", "\"C:\\Program Files\\Demo\\DEMO\"", true, 0},
                      LaunchCase{"MissingFile", "\"C:\\Nowhere\\X.EXE\"", false, ERROR_FILE_NOT_FOUND},
                      LaunchCase{"FileWithoutProgram", "C:\\Tools\\plain.exe", false, ERROR_BAD_EXE_FORMAT},
                      LaunchCase{"Empty", "", false, ERROR_FILE_NOT_FOUND}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Processes, ARegisteredProgramWhoseFileIsGoneDoesNotStart)
{
    // Registration alone does not launch: once the file is deleted, CreateProcess fails with
    // ERROR_FILE_NOT_FOUND.
    ASSERT_TRUE(DeleteFile(kExe));
    StartupInfo si;
    ProcessInformation pi;
    EXPECT_FALSE(CreateProcess(kExe, 0, "", si, &pi));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Processes, RunningExecutablesAreInUseUntilTheirProgramEnds)
{
    EXPECT_TRUE(CanOpenExclusive(kExe));
    ProcessInformation pi = launch(std::string("\"") + kExe + "\"");
    // While its program runs, the executable is in use under any letter case, so it can be neither
    // opened exclusively nor deleted. The running list shows the host first and the launched
    // program second, and termination frees the file.
    EXPECT_TRUE(sim::IsExecutableInUse("c:\\PROGRAM FILES\\demo\\demo.exe"));
    EXPECT_FALSE(CanOpenExclusive(kExe));
    EXPECT_FALSE(DeleteFile(kExe));
    std::vector<sim::RunningProcess> running = sim::RunningProcesses();
    ASSERT_EQ(running.size(), 2u);
    EXPECT_EQ(running[0].id, sim::HostProcess());
    EXPECT_EQ(running[1].exePath, kExe);
    ASSERT_TRUE(TerminateProcess(pi.process, 1));
    EXPECT_FALSE(sim::IsExecutableInUse(kExe));
    EXPECT_TRUE(CanOpenExclusive(kExe));
}

TEST_F(Processes, AProgramsWindowsGoWhenItEnds)
{
    ProcessInformation pi = launch(std::string("\"") + kExe + "\"");
    WaitForInputIdle(pi.process, INFINITE);
    Hwnd frame = FindWindow("DemoFrame", "");
    ASSERT_TRUE(IsWindow(frame));
    // TerminateProcess destroys the program's windows, and the last message its procedure sees is
    // WM_DESTROY.
    TerminateProcess(pi.process, 0);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(log.messages.back(), WM_DESTROY);
}

TEST_F(Processes, ALaunchedProgramMayTakeTheFrontOnce)
{
    Hwnd host = 0;
    {
        WindowParams p;
        p.className = "Host";
        host = CreateWindow(p);
    }
    SetForegroundWindow(host);
    ProcessInformation pi = launch(std::string("\"") + kExe + "\"");
    WaitForInputIdle(pi.process, INFINITE);
    Hwnd frame = FindWindow("DemoFrame", "");
    {
        // Called from the launched program's own thread, SetForegroundWindow succeeds in taking
        // the front from the host's window.
        sim::ThreadScope as(pi.threadId);
        EXPECT_TRUE(SetForegroundWindow(frame));
    }
    EXPECT_EQ(GetForegroundWindow(), frame);
}
