// Messages on the simulated desktop: sent, posted, notify-sent, WM_QUIT,
// registered messages and timers, as the control library relies on them.

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <memory>

#include "support/case_names.h"
#include "win/process.h"
#include "win/sim.h"
#include "win/window.h"

using namespace win;

namespace {

// One call to a window procedure, together with the thread that ran it, so tests can check where a
// send was handled.
struct Received {
    Hwnd hwnd;
    UINT message;
    WParam wParam;
    LParam lParam;
    ThreadId thread;
};

// A window that records every message it gets (on the calling thread).
class Recorder {
public:
    // The procedure captures this, so the Recorder must stay at its address while its window
    // lives. WM_CREATE is skipped so that got holds only what the test sends, and every call
    // answers `answer` (7 unless a test changes it).
    explicit Recorder(std::string className = "Recorder", Hwnd parent = 0)
    {
        WindowParams p;
        p.className = std::move(className);
        p.parent = parent;
        p.proc = [this](Hwnd h, UINT m, WParam w, LParam l) -> LResult {
            if (m != WM_CREATE)
                got.push_back({h, m, w, l, GetCurrentThreadId()});
            return answer;
        };
        hwnd = CreateWindow(p);
    }
    std::vector<UINT> messages() const
    {
        std::vector<UINT> out;
        for (const Received& r : got)
            out.push_back(r.message);
        return out;
    }
    Hwnd hwnd = 0;
    LResult answer = 7;
    std::vector<Received> got;
};

// Drains the queue without waiting and returns the number of messages dispatched, or -1 as soon as
// WM_QUIT is removed, in which case the count so far is dropped.
int pumpAll()
{
    int n = 0;
    Msg m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT)
            return -1;
        TranslateMessage(&m);
        DispatchMessage(&m);
        ++n;
    }
    return n;
}

// Resets the desktop around each test so that windows and queued messages from one test cannot
// reach the next.
class Messages : public ::testing::Test {
protected:
    void SetUp() override { sim::ResetDesktop(); }
    void TearDown() override { sim::ResetDesktop(); }
};

}  // namespace

TEST_F(Messages, SentMessageRunsTheReceiverBeforeSendReturns)
{
    Recorder r;
    // A send calls the procedure directly and returns its answer, Recorder's 7, with wParam and
    // lParam passed through unchanged.
    LResult answer = SendMessage(r.hwnd, WM_USER + 1, 2, 3);
    EXPECT_EQ(answer, 7);
    ASSERT_EQ(r.got.size(), 1u);
    EXPECT_EQ(r.got[0].message, WM_USER + 1u);
    EXPECT_EQ(r.got[0].wParam, 2u);
    EXPECT_EQ(r.got[0].lParam, 3);
}

// The window is created under ThreadScope, so it belongs to `other`. A send from the host runs its
// procedure on that thread before returning, and afterwards the caller is back on the host thread.
TEST_F(Messages, SentMessageToAnotherThreadRunsOnThatThreadAtOnce)
{
    ThreadId other = sim::CreateThread();
    Hwnd hwnd = 0;
    std::vector<ThreadId> ranOn;
    {
        sim::ThreadScope as(other);
        WindowParams p;
        p.className = "Other";
        p.proc = [&](Hwnd, UINT m, WParam, LParam) -> LResult {
            if (m == WM_USER)
                ranOn.push_back(GetCurrentThreadId());
            return 42;
        };
        hwnd = CreateWindow(p);
    }
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 0), 42);
    ASSERT_EQ(ranOn.size(), 1u);
    EXPECT_EQ(ranOn[0], other);
    EXPECT_EQ(GetCurrentThreadId(), sim::HostThread());
}

// Posted messages wait in the queue until the pump dispatches them in posting order; a second pump
// finds nothing.
TEST_F(Messages, PostedMessageWaitsForThePumpInOrder)
{
    Recorder r;
    ASSERT_TRUE(PostMessage(r.hwnd, WM_USER + 1, 0, 0));
    ASSERT_TRUE(PostMessage(r.hwnd, WM_USER + 2, 0, 0));
    EXPECT_TRUE(r.got.empty());
    EXPECT_EQ(pumpAll(), 2);
    EXPECT_EQ(r.messages(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
    EXPECT_EQ(pumpAll(), 0);
}

TEST_F(Messages, PeekWithoutRemovalLeavesTheMessage)
{
    Recorder r;
    PostMessage(r.hwnd, WM_USER, 5, 6);
    Msg m;
    // PM_NOREMOVE fills m but leaves the message queued, so the next PM_REMOVE takes that same
    // message and the one after that finds none.
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER);
    EXPECT_EQ(m.hwnd, r.hwnd);
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
}

TEST_F(Messages, QuitEndsThePumpAndIsConsumed)
{
    Recorder r;
    PostMessage(r.hwnd, WM_USER, 0, 0);
    PostQuitMessage(3);
    PostMessage(r.hwnd, WM_USER + 1, 0, 0);
    // Posted messages come first, then the quit; it is not put back.
    EXPECT_EQ(pumpAll(), -1);
    EXPECT_EQ(r.messages(), (std::vector<UINT>{WM_USER, WM_USER + 1}));
    Msg m;
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
}

TEST_F(Messages, QuitCarriesItsExitCode)
{
    // The exit code given to PostQuitMessage arrives as the quit message's wParam.
    PostQuitMessage(9);
    Msg m;
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 9u);
}

TEST_F(Messages, NotifySendToAnotherThreadReturnsAtOnceAndRunsWhenThatThreadRuns)
{
    ThreadId other = sim::CreateThread();
    std::vector<UINT> got;
    Hwnd hwnd = 0;
    {
        sim::ThreadScope as(other);
        WindowParams p;
        p.className = "Other";
        p.proc = [&](Hwnd, UINT m, WParam, LParam) -> LResult {
            if (m != WM_CREATE)
                got.push_back(m);
            return 0;
        };
        hwnd = CreateWindow(p);
    }
    // To another thread, SendNotifyMessage returns true at once with the message only queued; the
    // message runs when sim::RunPrograms lets the owning thread run.
    ASSERT_TRUE(SendNotifyMessage(hwnd, WM_CLOSE + 0x300, 0, 0));
    EXPECT_TRUE(got.empty());
    sim::RunPrograms();
    EXPECT_EQ(got, (std::vector<UINT>{WM_CLOSE + 0x300}));
}

TEST_F(Messages, NotifySendOnTheSameThreadRunsAtOnce)
{
    Recorder r;
    // On the same thread, SendNotifyMessage behaves like a send: the procedure runs before the
    // call returns, and lParam arrives intact.
    ASSERT_TRUE(SendNotifyMessage(r.hwnd, WM_SETCURSOR, r.hwnd, 0x02000001));
    ASSERT_EQ(r.got.size(), 1u);
    EXPECT_EQ(r.got[0].lParam, 0x02000001);
}

TEST_F(Messages, MessagesToAGoneWindowFail)
{
    Recorder r;
    Hwnd gone = r.hwnd;
    DestroyWindow(gone);
    EXPECT_FALSE(IsWindow(gone));
    // A send to a destroyed window returns 0, a post fails with ERROR_INVALID_WINDOW_HANDLE, and a
    // notify-send fails as well.
    EXPECT_EQ(SendMessage(gone, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(gone, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_FALSE(SendNotifyMessage(gone, WM_USER, 0, 0));
}

// DestroyWindow drops the message queued for its window, which sees only WM_DESTROY, while the
// other window's post is still delivered.
TEST_F(Messages, DestroyingAWindowDropsItsQueuedMessages)
{
    Recorder keep;
    Recorder lose;
    PostMessage(lose.hwnd, WM_USER, 0, 0);
    PostMessage(keep.hwnd, WM_USER, 0, 0);
    DestroyWindow(lose.hwnd);
    pumpAll();
    EXPECT_EQ(keep.messages(), (std::vector<UINT>{WM_USER}));
    EXPECT_EQ(lose.messages(), (std::vector<UINT>{WM_DESTROY}));
}

// Names that differ only in case share one number in the range FIRST_REGISTERED_MESSAGE to 0xFFFF.
// An empty name gives 0. The number outlives sim::ResetDesktop.
TEST_F(Messages, RegisteredMessagesShareOneNumberPerNameIgnoringCase)
{
    UINT a = RegisterWindowMessage("CM_KELDODELAYMESSAGE");
    UINT b = RegisterWindowMessage("cm_keldodelaymessage");
    UINT c = RegisterWindowMessage("AnotherMessage");
    EXPECT_GE(a, FIRST_REGISTERED_MESSAGE);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    sim::ResetDesktop();
    EXPECT_EQ(RegisterWindowMessage("CM_KELDODELAYMESSAGE"), a);
}

TEST_F(Messages, CopyDataArrivesAsACopyOfTheSendersBlock)
{
    ThreadId other = 0;
    std::string received;
    std::uintptr_t dwData = 0;
    const void* seenPointer = nullptr;
    // The fields point at the test's locals because the program object itself is handed over to
    // SpawnProgram.
    struct Receiver : Program {
        std::string* received;
        std::uintptr_t* dwData;
        const void** seen;
        void start(ProcessContext&) override
        {
            WindowParams p;
            p.className = "Afx:400000:b:10011:6:0";
            p.proc = [this](Hwnd h, UINT m, WParam w, LParam l) -> LResult {
                if (m != WM_COPYDATA)
                    return DefWindowProc(h, m, w, l);
                auto* cds = reinterpret_cast<const CopyDataStruct*>(l);
                *dwData = cds->dwData;
                *seen = cds->lpData;
                *received = std::string(static_cast<const char*>(cds->lpData), cds->cbData);
                return 1;
            };
            CreateWindow(p);
        }
    };
    auto program = std::make_unique<Receiver>();
    program->received = &received;
    program->dwData = &dwData;
    program->seen = &seenPointer;
    ProcessInformation pi = sim::SpawnProgram(std::move(program), "C:\\ACAD\\ACAD.EXE");
    other = pi.threadId;
    sim::RunPrograms();
    Hwnd frame = FindWindow("Afx:400000:b:10011:6:0", "");
    ASSERT_NE(frame, 0u);
    // The frame belongs to the spawned program's thread, so the host's send below crosses threads.
    ThreadId owner = GetWindowThreadProcessId(frame, nullptr);
    EXPECT_EQ(owner, other);

    std::string text = "\x03\x03_iD\r";
    // cbData counts the terminating zero, so the receiver gets the 6 text bytes plus '\0'. It
    // reads them at a different address from the sender's string.
    CopyDataStruct cds{1, static_cast<DWORD>(text.size() + 1), text.c_str()};
    EXPECT_EQ(SendMessage(frame, WM_COPYDATA, frame, reinterpret_cast<LParam>(&cds)), 1);
    EXPECT_EQ(dwData, 1u);
    EXPECT_EQ(received, std::string("\x03\x03_iD\r", 6) + '\0');
    EXPECT_NE(seenPointer, static_cast<const void*>(text.c_str()));
}

// A message sent to a busy program: the sender waits until it answers.

namespace {

// A program with one window answering 42 to WM_USER, busy for `busy`
// milliseconds (INFINITE: hung) from the moment its window is there; with
// `lengthenAt`, busy for `lengthenBy` more from that moment on, its spell
// running on.
class BusyProgram : public Program {
public:
    BusyProgram(DWORD busy, std::vector<std::uint64_t>* handledAt, DWORD lengthenAt = 0, DWORD lengthenBy = 0)
        : busy_(busy), handledAt_(handledAt), lengthenAt_(lengthenAt), lengthenBy_(lengthenBy)
    {
    }
    void start(ProcessContext& self) override
    {
        WindowParams p;
        p.className = "BusyFrame";
        p.proc = [this](Hwnd h, UINT m, WParam w, LParam l) -> LResult {
            if (m != WM_USER)
                return DefWindowProc(h, m, w, l);
            handledAt_->push_back(sim::Now());
            return 42;
        };
        CreateWindow(p);
        // The busy spell starts once the window exists, so every send from the test meets a busy
        // program. after() lengthens the spell lengthenAt ms into it.
        self.busyFor(busy_);
        if (lengthenAt_ > 0)
            self.after(lengthenAt_, [&self, by = lengthenBy_] { self.busyFor(by); });
    }

private:
    DWORD busy_;
    std::vector<std::uint64_t>* handledAt_;
    DWORD lengthenAt_;
    DWORD lengthenBy_;
};

struct BusySend {
    const char* name;
    DWORD busy;           // how long the program is busy (INFINITE: hung)
    bool plain;           // SendMessage, else SendMessageTimeout
    UINT flags;           // of SendMessageTimeout
    UINT timeout;         // of SendMessageTimeout
    bool answered;        // the program handled it (and answered 42)
    std::uint64_t waited; // how long the sender waited
    std::uint64_t again;  // how long a second send waits right after
    DWORD lengthenAt = 0; // when the busy spell is lengthened (0: never) ...
    DWORD lengthenBy = 0; // ... to last this long from then on
};
using testcases::PrintTo;

// Traced rows: a plain send to a program busy 2000 ms waits 2000 and is handled then. A hung
// program makes a plain send give up at the 10000 ms hang limit, and a second send waits 10000
// again. A 1500 ms limit gives up early, leaving 500 ms of the spell for the second send. With
// SMTO_ABORTIFHUNG, a hung program is abandoned at 5000 ms despite an 8000 ms limit, and the next
// send fails without waiting. In the last row, busy until 3000 is stretched at 2000 to 12000 and
// still counts as hung at 5000.
const BusySend kBusySends[] = {
    {"PlainToABusyProgramWaitsForItsAnswer", 2000, true, 0, 0, true, 2000, 0},
    {"PlainToAHungProgramGivesUpAfterTheHangLimit", INFINITE, true, 0, 0, false, 10000, 10000},
    {"WithALimitShorterThanTheBusySpellGivesUp", 2000, false, SMTO_NORMAL, 1500, false, 1500, 500},
    {"WithALimitWaitsForABusyProgram", 2000, false, SMTO_ABORTIFHUNG, 5000, true, 2000, 0},
    {"WithALimitGivesUpOnAHungProgramAtItsLimit", INFINITE, false, SMTO_NORMAL, 8000, false, 8000, 8000},
    {"AbortIfHungGivesUpOnceTheProgramCountsAsHung", INFINITE, false, SMTO_ABORTIFHUNG, 8000, false, 5000, 0},
    // A spell lengthened on its way is one spell: hung 5 s after it began.
    {"AbortIfHungCountsALengthenedSpellFromItsStart", 3000, false, SMTO_ABORTIFHUNG, 20000, false, 5000, 0, 2000,
     10000},
};

class SendToABusyProgram : public Messages, public ::testing::WithParamInterface<BusySend> {};

}  // namespace

TEST_P(SendToABusyProgram, WaitsUntilItAnswersOrTheLimit)
{
    const BusySend& c = GetParam();
    std::vector<std::uint64_t> handledAt;
    sim::SetHangLimit(10000);
    sim::SpawnProgram(std::make_unique<BusyProgram>(c.busy, &handledAt, c.lengthenAt, c.lengthenBy));
    sim::RunPrograms();
    const Hwnd frame = FindWindow("BusyFrame", "");
    ASSERT_NE(frame, 0u);
    // A plain send counts as answered when it returns nonzero, while SendMessageTimeout reports
    // success itself and leaves the answer in *answer.
    auto send = [&](LResult* answer) {
        if (c.plain) {
            *answer = SendMessage(frame, WM_USER, 0, 0);
            return *answer != 0;
        }
        return SendMessageTimeout(frame, WM_USER, 0, 0, c.flags, c.timeout, answer);
    };
    const std::uint64_t start = sim::Now();
    LResult answer = -1;
    // Clearing the error first ensures that ERROR_TIMEOUT can only come from the failed send.
    SetLastError(0);
    EXPECT_EQ(send(&answer), c.answered);
    EXPECT_EQ(sim::Now() - start, c.waited);
    if (c.answered) {
        EXPECT_EQ(answer, 42);
        EXPECT_EQ(handledAt, std::vector<std::uint64_t>{start + c.busy}) << "handled once the program answers";
    } else {
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
        EXPECT_TRUE(handledAt.empty());
    }
    // Only a plain send that gave up counts as an abandoned wait; a timed send ending at its limit
    // does not.
    EXPECT_EQ(sim::AbandonedWaits(), c.plain && !c.answered ? 1 : 0);
    const std::uint64_t second = sim::Now();
    send(&answer);
    EXPECT_EQ(sim::Now() - second, c.again);
    EXPECT_TRUE(IsWindow(frame));
}

INSTANTIATE_TEST_SUITE_P(Messages, SendToABusyProgram, ::testing::ValuesIn(kBusySends),
                         [](const auto& info) { return std::string(info.param.name); });

// A send from the hung program's own thread runs at once. After TerminateProcess the window is
// gone, so the send fails with ERROR_INVALID_WINDOW_HANDLE, and the virtual clock never moves.
TEST_F(Messages, AProgramsOwnSendsAndSendsToAGoneWindowDoNotWait)
{
    std::vector<std::uint64_t> handledAt;
    ProcessInformation pi = sim::SpawnProgram(std::make_unique<BusyProgram>(INFINITE, &handledAt));
    sim::RunPrograms();
    const Hwnd frame = FindWindow("BusyFrame", "");
    ASSERT_NE(frame, 0u);
    const std::uint64_t start = sim::Now();
    {
        sim::ThreadScope as(pi.threadId);
        EXPECT_EQ(SendMessage(frame, WM_USER, 0, 0), 42) << "its own thread answers itself";
    }
    TerminateProcess(pi.process, 0);
    SetLastError(0);
    EXPECT_EQ(SendMessage(frame, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(sim::Now(), start);
}

// Timers.

TEST_F(Messages, TimerTicksOnlyThroughThePump)
{
    Recorder r;
    // For a 250 ms timer, nothing is due at 249 ms. At 250 ms the tick is due but only the pump
    // delivers it, with wParam carrying the timer id.
    ASSERT_EQ(SetTimer(r.hwnd, 1, 250), 1u);
    sim::Advance(249);
    EXPECT_EQ(pumpAll(), 0);
    sim::Advance(1);
    EXPECT_TRUE(r.got.empty());  // due, but nothing ticks by itself
    EXPECT_EQ(pumpAll(), 1);
    ASSERT_EQ(r.messages(), (std::vector<UINT>{WM_TIMER}));
    EXPECT_EQ(r.got[0].wParam, 1u);
}

TEST_F(Messages, TimerTicksMissedWhilePendingMergeIntoOne)
{
    Recorder r;
    // Ten periods pass without a pump yet yield one WM_TIMER; the next tick falls 100 ms after
    // that, so the pump at +99 finds nothing and the one at +100 finds one.
    SetTimer(r.hwnd, 1, 100);
    sim::Advance(1000);  // ten periods pass without a pump
    EXPECT_EQ(pumpAll(), 1);
    sim::Advance(99);
    EXPECT_EQ(pumpAll(), 0);
    sim::Advance(1);
    EXPECT_EQ(pumpAll(), 1);
}

struct PeriodCase {
    const char* name;
    UINT asked;
    std::uint32_t firstTickAt;
};

void PrintTo(const PeriodCase& c, std::ostream* os) { *os << c.name; }

// Resets the desktop only before each case, since this suite does not derive from Messages.
class TimerPeriods : public ::testing::TestWithParam<PeriodCase> {
protected:
    void SetUp() override { sim::ResetDesktop(); }
};

// Asked periods of 0 and 1 tick first at USER_TIMER_MINIMUM; 10 and 250 tick at their own period.
TEST_P(TimerPeriods, PeriodBelowTheMinimumIsRaisedToIt)
{
    Recorder r;
    SetTimer(r.hwnd, 1, GetParam().asked);
    sim::Advance(GetParam().firstTickAt - 1);
    EXPECT_EQ(pumpAll(), 0);
    sim::Advance(1);
    EXPECT_EQ(pumpAll(), 1);
}

INSTANTIATE_TEST_SUITE_P(Timers, TimerPeriods,
                         ::testing::Values(PeriodCase{"Zero", 0, USER_TIMER_MINIMUM},
                                           PeriodCase{"One", 1, USER_TIMER_MINIMUM},
                                           PeriodCase{"Minimum", 10, 10}, PeriodCase{"Quarter", 250, 250}),
                         [](const auto& info) { return std::string(info.param.name); });

// Setting the timer again at 80 ms restarts it, so the tick falls at 180, not 100: the pump at 160
// finds none and the one at 180 finds one. KillTimer succeeds once, and no tick follows.
TEST_F(Messages, SettingATimerAgainRestartsItAndKillingStopsIt)
{
    Recorder r;
    SetTimer(r.hwnd, 1, 100);
    sim::Advance(80);
    SetTimer(r.hwnd, 1, 100);
    sim::Advance(80);
    EXPECT_EQ(pumpAll(), 0);
    sim::Advance(20);
    EXPECT_EQ(pumpAll(), 1);
    EXPECT_TRUE(KillTimer(r.hwnd, 1));
    EXPECT_FALSE(KillTimer(r.hwnd, 1));
    sim::Advance(1000);
    EXPECT_EQ(pumpAll(), 0);
}

TEST_F(Messages, TimersOfAGoneWindowStop)
{
    Recorder r;
    SetTimer(r.hwnd, 1, 10);
    Hwnd gone = r.hwnd;
    // Destroying the window removes its timer, so ten periods later the pump finds nothing.
    DestroyWindow(gone);
    sim::Advance(100);
    EXPECT_EQ(pumpAll(), 0);
}

TEST_F(Messages, TimerQuotaRefusesFurtherTimers)
{
    Recorder r;
    // With a quota of 1, the second timer is refused with 0 and ERROR_NO_SYSTEM_RESOURCES.
    sim::SetTimerQuota(1);
    EXPECT_EQ(SetTimer(r.hwnd, 1, 10), 1u);
    EXPECT_EQ(SetTimer(r.hwnd, 2, 10), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SYSTEM_RESOURCES));
}

TEST_F(Messages, ADelayMessageCountsDownThroughTheQueue)
{
    // The control's delayed report: a registered message that reposts itself
    // with its first parameter one less until it reaches 0.
    UINT delay = RegisterWindowMessage("CM_KELDODELAYMESSAGE");
    int reposts = 0;
    LParam reported = -1;
    WindowParams p;
    p.className = "Hidden";
    p.parent = HWND_MESSAGE;
    Hwnd hidden = 0;
    p.proc = [&](Hwnd h, UINT m, WParam w, LParam l) -> LResult {
        if (m != delay)
            return DefWindowProc(h, m, w, l);
        // Each pass with w > 0 sleeps 1 ms and reposts with w - 1. Starting at 50, that makes 50
        // reposts and 50 ms on the virtual clock, and the pass with w == 0 records lParam.
        if (static_cast<int>(w) > 0) {
            ++reposts;
            Sleep(1);
            PostMessage(hidden, delay, w - 1, l);
        } else {
            reported = l;
        }
        return 0;
    };
    hidden = CreateWindow(p);
    ASSERT_NE(hidden, 0u);
    PostMessage(hidden, delay, 50, 0x1234);
    pumpAll();
    EXPECT_EQ(reposts, 50);
    EXPECT_EQ(reported, 0x1234);
    EXPECT_EQ(sim::Now(), 50u);
}

TEST_F(Messages, HostHookRunsWhenThePumpLooks)
{
    int calls = 0;
    // A pump over an empty queue looks once, so the hook runs exactly once.
    sim::SetHostEventHook([&] { ++calls; });
    pumpAll();
    EXPECT_EQ(calls, 1);
}
