/*
 * Runs the single simulated desktop on a virtual millisecond clock, `now`. Every piece of program
 * code runs with its thread pushed on `stack` through StackEntry; the host thread sits at the
 * bottom, and current() reads the top. runPrograms repeatedly runs due scheduled work and then one
 * slice per idle thread: notifies, posted messages, quit, timers and idle. advanceTo and waitFor
 * move the clock to the next event through clockTo, which may be paced. endProcess tears down a
 * process's windows and threads and moves its program into graveyard, which sweep empties once
 * only the host is on the stack.
 */
#include "win/desktop_state.h"

#include <algorithm>

#include "win/sim.h"

namespace win::detail {

namespace {

// Keeps a thread on the call stack while it runs something.
class StackEntry {
public:
    // A thread's depth counts its entries on the stack. runThreadSlice and the scheduler skip any
    // thread whose depth is above 0, so a thread's queue is never pumped from inside its own code.
    StackEntry(Desktop& d, ThreadId id) : d_(d), id_(id)
    {
        d_.stack.push_back(id);
        if (Thread* t = d_.thread(id))
            ++t->depth;
    }
    ~StackEntry()
    {
        d_.stack.pop_back();
        // The thread is looked up again because it may have been erased while its code ran.
        if (Thread* t = d_.thread(id_))
            --t->depth;
    }
    StackEntry(const StackEntry&) = delete;
    StackEntry& operator=(const StackEntry&) = delete;

private:
    Desktop& d_;
    ThreadId id_;
};

// Runs of all simulated threads at one moment stop after this many rounds;
// what is left runs a millisecond later, so a program that keeps posting to
// itself cannot stall the host.
constexpr int kMaxRounds = 1000;

}  // namespace

Desktop& Desktop::instance()
{
    // Never destroyed: the programs it holds may call into other libraries
    // whose statics are already gone at exit.
    static Desktop& desktop = *new Desktop;
    return desktop;
}

Desktop::Desktop() { reset(); }

void Desktop::reset()
{
    // Programs are dropped without running their code. They are destroyed
    // after the desktop is fresh again, since a destructor may still call in.
    std::vector<std::unique_ptr<Program>> dropped;
    // Programs are moved out before processes.clear(), so clearing the map does not destroy them.
    // They die at dropped.clear(), once the state is fresh.
    for (auto& [pid, p] : processes)
        if (p->program)
            dropped.push_back(std::move(p->program));
    for (auto& g : graveyard)
        dropped.push_back(std::move(g));
    graveyard.clear();

    now = 0;
    windows.clear();
    topLevel.clear();
    threads.clear();
    processes.clear();
    menus.clear();
    handles.clear();
    scheduled.clear();
    programs.clear();
    programFinder = nullptr;
    attached.clear();
    stack.clear();
    hostHook = nullptr;
    inHostHook = false;
    pacer = nullptr;
    wakeHook = nullptr;
    foreground = 0;
    cursor = {};
    leftDown = rightDown = false;
    lastClick = {};
    screen = {0, 0, 1024, 768};
    hangLimit = 60000;
    abandoned = 0;
    timerQuota = 10000;
    beeps = 0;
    scheduleSeq = 0;
    nextHwnd = 0x00010010;
    nextMenu = 0x00A00010;
    nextHandle = 0x100;
    nextThread = 0x1004;
    nextProcess = 0x1000;

    // The host process and thread are rebuilt from the fresh counters, so they always take the
    // first ids.
    auto host = std::make_unique<Process>();
    host->desktop = this;
    host->pid = nextProcess;
    nextProcess += 0x100;
    host->started = true;
    host->exe = "C:\\KVT\\KVT107.EXE";
    host->commandLineText = "\"" + host->exe + "\"";
    host->directory = "C:\\KVT";
    hostProcess = host->pid;
    hostThread = newThread(host->pid);
    host->main = hostThread;
    processes.emplace(host->pid, std::move(host));
    // The stack must never be empty, because current() and currentId() read stack.back().
    stack.push_back(hostThread);
    dropped.clear();
}

Window* Desktop::window(Hwnd hwnd)
{
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : &it->second;
}

Thread* Desktop::thread(ThreadId id)
{
    auto it = threads.find(id);
    return it == threads.end() ? nullptr : &it->second;
}

Process* Desktop::process(ProcessId id)
{
    auto it = processes.find(id);
    return it == processes.end() ? nullptr : it->second.get();
}

Menu* Desktop::menu(Hmenu hmenu)
{
    auto it = menus.find(hmenu);
    return it == menus.end() ? nullptr : &it->second;
}

ProcessId Desktop::currentProcess()
{
    Thread* t = thread(currentId());
    // Falls back to the host process when the current thread is gone.
    return t ? t->process : hostProcess;
}

bool Desktop::onStack(ThreadId id) const
{
    return std::find(stack.begin(), stack.end(), id) != stack.end();
}

void Desktop::setLastError(DWORD e)
{
    if (Thread* t = thread(currentId()))
        t->lastError = e;
}

ThreadId Desktop::newThread(ProcessId process)
{
    ThreadId id = nextThread;
    // Thread ids advance in steps of 4.
    nextThread += 4;
    Thread t;
    t.id = id;
    t.process = process;
    threads.emplace(id, std::move(t));
    return id;
}

LResult Desktop::call(Hwnd hwnd, UINT message, WParam wParam, LParam lParam)
{
    Window* w = window(hwnd);
    if (!w)
        return 0;
    // The procedure is held by a copy of the shared_ptr, so it stays alive even if the window is
    // destroyed or gets a new procedure during the call. The pointer w is not used after the call.
    std::shared_ptr<const WndProc> proc = w->proc;
    StackEntry entry(*this, w->thread);
    if (proc && *proc)
        return (*proc)(hwnd, message, wParam, lParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void Desktop::runAs(ThreadId id, const std::function<void()>& work)
{
    StackEntry entry(*this, id);
    work();
}

void Desktop::schedule(std::uint64_t due, ThreadId thread, std::function<void()> work)
{
    // The key pairs due time with a running sequence number, so work due at the same moment runs
    // in the order it was scheduled.
    scheduled.emplace(std::make_pair(due, scheduleSeq++), Scheduled{thread, std::move(work)});
    woke();
}

void Desktop::woke()
{
    if (wakeHook)
        wakeHook();
}

std::optional<Msg> Desktop::takeTimerMessage(Thread& t, Hwnd filter, bool remove)
{
    Timer* best = nullptr;
    // Picks the earliest due timer, limited to `filter` unless it is 0. On a tie, the first timer
    // in the vector wins.
    for (Timer& timer : t.timers)
        if (timer.due <= now && (filter == 0 || timer.hwnd == filter) && (!best || timer.due < best->due))
            best = &timer;
    if (!best)
        return std::nullopt;
    Msg m;
    m.hwnd = best->hwnd;
    m.message = WM_TIMER;
    m.wParam = best->id;
    m.lParam = 0;
    m.time = static_cast<DWORD>(now);
    m.pt = cursor;
    if (remove)
        best->due = now + best->period;  // ticks missed meanwhile are merged into this one
    return m;
}

bool Desktop::runThreadSlice(ThreadId id)
{
    Thread* t = thread(id);
    // A missing thread, or one already on the stack, does nothing.
    if (!t || t->depth > 0)
        return false;
    bool did = false;
    StackEntry entry(*this, id);

    // Every lookup is repeated after each call because a handler may end the process and erase the
    // thread, which would leave t dangling.
    while ((t = thread(id)) && !t->notifies.empty()) {
        Msg m = t->notifies.front();
        t->notifies.pop_front();
        call(m.hwnd, m.message, m.wParam, m.lParam);
        did = true;
    }
    // Only the messages queued when the slice began are dispatched. Anything posted meanwhile
    // waits for the next round, so a message loop that reposts itself cannot spin forever here.
    std::size_t n = (t = thread(id)) ? t->posted.size() : 0;
    for (std::size_t i = 0; i < n && (t = thread(id)) && !t->posted.empty(); ++i) {
        Msg m = t->posted.front();
        t->posted.pop_front();
        did = true;
        if (m.message == WM_QUIT) {
            t->quit = true;
            t->quitCode = static_cast<int>(m.wParam);
            break;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    if ((t = thread(id)) && t->quit) {
        // A program's main thread leaving its message loop ends the program.
        t->quit = false;
        did = true;
        Process* p = process(t->process);
        if (p && p->main == id && p->pid != hostProcess && !p->ended)
            endProcess(*p, static_cast<DWORD>(t->quitCode));
    }
    if ((t = thread(id))) {
        std::size_t timers = t->timers.size();
        // The loop is bounded by the number of timers because a timer with period 0 stays due at
        // now after it fires.
        for (std::size_t i = 0; i < timers; ++i) {
            t = thread(id);
            if (!t)
                break;
            std::optional<Msg> m = takeTimerMessage(*t, 0, true);
            if (!m)
                break;
            DispatchMessage(&*m);
            did = true;
        }
    }
    if (did && (t = thread(id))) {
        Process* p = process(t->process);
        // idle runs only after the slice did something, and only for the main thread of a started,
        // live process that has a program.
        if (p && p->main == id && p->program && p->started && !p->ended)
            p->program->idle(*p);
    }
    return did;
}

void Desktop::runPrograms()
{
    // When only the host thread exists and nothing is scheduled, there is nothing to run.
    if (threads.size() <= 1 && scheduled.empty())
        return;
    std::vector<ThreadId> ids;
    for (int round = 0; round < kMaxRounds; ++round) {
        bool any = false;
        // Scheduled work due now, in order; work for a busy thread waits.
        for (auto it = scheduled.begin(); it != scheduled.end() && it->first.first <= now;) {
            ThreadId tid = it->second.thread;
            Thread* t = thread(tid);
            if (!t) {
                it = scheduled.erase(it);
                continue;
            }
            if (t->depth > 0) {
                ++it;
                continue;
            }
            std::function<void()> work = std::move(it->second.work);
            scheduled.erase(it);
            runAs(tid, work);
            any = true;
            // The loop restarts from the beginning because the work may have scheduled or erased
            // entries. Work for a busy thread stays in place and is skipped again.
            it = scheduled.begin();
        }
        ids.clear();
        for (auto& [tid, t] : threads)
            if (tid != hostThread && t.depth == 0)
                ids.push_back(tid);
        // The ids are sorted so that slices run in a fixed order no matter how the hash map
        // iterates. The host thread is left out because it only runs its own code.
        std::sort(ids.begin(), ids.end());
        for (ThreadId tid : ids)
            any = runThreadSlice(tid) || any;
        // A round in which nothing happened ends the loop early; otherwise it stops after
        // kMaxRounds.
        if (!any)
            break;
    }
    sweep();
}

void Desktop::sweep()
{
    for (auto it = threads.begin(); it != threads.end();) {
        Process* p = process(it->second.process);
        // Threads still on the stack are kept, even when their process has ended. A later sweep
        // removes them.
        if (it->second.depth == 0 && (!p || p->ended))
            it = threads.erase(it);
        else
            ++it;
    }
    // A stack of size 1 means no program code is running, so the programs of ended processes can
    // be destroyed.
    if (stack.size() == 1)
        graveyard.clear();
}

std::optional<std::uint64_t> Desktop::nextEventTime()
{
    std::optional<std::uint64_t> best;
    auto consider = [&](std::uint64_t t) {
        if (!best || t < *best)
            best = t;
    };
    // The map is ordered by due time, so the first entry whose thread is free is the earliest
    // runnable one.
    for (auto& [key, s] : scheduled) {
        Thread* t = thread(s.thread);
        if (t && t->depth == 0) {
            consider(key.first);
            break;
        }
    }
    for (auto& [tid, t] : threads) {
        if (tid == hostThread || t.depth > 0)
            continue;
        // Pending messages or a pending quit make the next event now itself.
        if (!t.notifies.empty() || !t.posted.empty() || t.quit)
            consider(now);
        for (const Timer& timer : t.timers)
            consider(timer.due);
    }
    return best;
}

void Desktop::clockTo(std::uint64_t t)
{
    if (t <= now)
        return;
    // The pacer is only used when no program code is on the stack; during a send into a program,
    // the clock jumps straight to t.
    const bool hostOnly = std::all_of(stack.begin(), stack.end(), [this](ThreadId id) { return id == hostThread; });
    if (pacer && hostOnly) {
        // For example, with now 1000 and t 5000, this step goes only to 1050.
        t = std::min(t, now + kPacedStep);
        // A copy: the pacer runs the program's events, which may remove it,
        // or run a wait of their own that moves the clock on (paced too).
        std::function<void(std::uint64_t)> pace = pacer;
        pace(t);
    }
    // The program's events run by the pacer may have moved it on already.
    now = std::max(now, t);
}

void Desktop::advanceTo(std::uint64_t target)
{
    runPrograms();
    while (now < target) {
        std::optional<std::uint64_t> t = nextEventTime();
        // An event already due but not run (its thread busy) gives now + 1, so the clock still
        // advances. With no event at all, the clock jumps straight to the target.
        std::uint64_t next = t ? (*t > now ? *t : now + 1) : target;
        clockTo(std::min(next, target));
        runPrograms();
    }
}

DWORD Desktop::waitFor(const std::function<bool()>& done, const std::function<bool()>& failed, DWORD milliseconds,
                       const std::function<std::optional<std::uint64_t>()>& extraEvent)
{
    bool infinite = milliseconds == INFINITE;
    // An INFINITE wait is cut off after hangLimit milliseconds and counted in abandoned.
    std::uint64_t deadline = now + (infinite ? hangLimit : milliseconds);
    runPrograms();
    while (true) {
        // failed is tested before done, so when both hold the result is WAIT_FAILED.
        if (failed())
            return WAIT_FAILED;
        if (done())
            return WAIT_OBJECT_0;
        if (now >= deadline)
            break;
        std::optional<std::uint64_t> t = nextEventTime();
        if (extraEvent)
            if (std::optional<std::uint64_t> e = extraEvent(); e && *e > now && (!t || *e < *t))
                t = e;
        std::uint64_t next = t ? (*t > now ? *t : now + 1) : deadline;
        clockTo(std::min(next, deadline));
        runPrograms();
    }
    if (infinite)
        ++abandoned;
    return WAIT_TIMEOUT;
}

bool Desktop::isInputIdle(Process& p)
{
    // The host process is always input-idle.
    if (p.pid == hostProcess)
        return true;
    if (!p.started || p.ended || now < p.busyUntil)
        return false;
    for (auto& [tid, t] : threads) {
        if (t.process != p.pid)
            continue;
        // Any queued message, pending quit or due timer on one of the process's threads means it
        // is not idle.
        if (!t.notifies.empty() || !t.posted.empty() || t.quit)
            return false;
        for (const Timer& timer : t.timers)
            if (timer.due <= now)
                return false;
    }
    for (auto& [key, s] : scheduled) {
        // The scheduled map is ordered, so the first future key ends the search for due work.
        if (key.first > now)
            break;
        Thread* t = thread(s.thread);
        if (t && t->process == p.pid)
            return false;
    }
    return true;
}

bool Desktop::isBusy(const Process& p) const { return p.pid != hostProcess && !p.ended && now < p.busyUntil; }

// For example, a process busy since 1000 counts as hung from 6000 on, as long as busyUntil is
// still ahead.
bool Desktop::isHung(const Process& p) const { return isBusy(p) && now - p.busySince >= kHungAfter; }

void Desktop::endProcess(Process& p, DWORD exitCode)
{
    // Calling this on an ended process, or on the host, does nothing.
    if (p.ended || p.pid == hostProcess)
        return;
    p.ended = true;
    p.exitCodeValue = exitCode;
    // Its windows go, top-level ones first (their descendants go with them).
    std::vector<Hwnd> mine;
    for (auto& [hwnd, w] : windows)
        if (w.process == p.pid && (w.parent == 0 || !window(w.parent) || window(w.parent)->process != p.pid))
            mine.push_back(hwnd);
    std::sort(mine.begin(), mine.end());
    // The window is looked up again because destroying an earlier tree may already have removed
    // this one.
    for (Hwnd hwnd : mine)
        if (window(hwnd))
            destroyTree(hwnd);
    for (auto it = threads.begin(); it != threads.end();) {
        // Threads still on the stack survive until sweep. attached pairs that lost either thread
        // are dropped next.
        if (it->second.process == p.pid && it->second.depth == 0)
            it = threads.erase(it);
        else
            ++it;
    }
    for (auto it = attached.begin(); it != attached.end();) {
        if (!thread(it->first) || !thread(it->second))
            it = attached.erase(it);
        else
            ++it;
    }
    if (p.program)
        graveyard.push_back(std::move(p.program));
}

std::string Process::arguments() const
{
    std::string_view line = commandLineText;
    std::size_t i = 0;
    // With a quoted executable, the arguments start after the closing quote, so "a b.exe" x y
    // gives "x y". Without quotes, the length of exe is skipped, so exe A.EXE with the line A.EXE
    // -q gives "-q".
    if (!line.empty() && line[0] == '"') {
        std::size_t close = line.find('"', 1);
        i = close == std::string_view::npos ? line.size() : close + 1;
    } else {
        i = exe.size() <= line.size() ? exe.size() : line.size();
    }
    while (i < line.size() && line[i] == ' ')
        ++i;
    return std::string(line.substr(i));
}

void Process::busyFor(DWORD milliseconds)
{
    // busySince is set only when the process was not already busy, so extending a busy spell does
    // not restart the hang count.
    if (!desktop->isBusy(*this))
        busySince = desktop->now;
    busyUntil = milliseconds == INFINITE ? UINT64_MAX : desktop->now + milliseconds;
}

void Process::after(DWORD milliseconds, std::function<void()> work)
{
    // The work runs on the process's main thread once the clock reaches now + milliseconds.
    desktop->schedule(desktop->now + milliseconds, main, std::move(work));
}

void Process::exit(DWORD exitCode) { desktop->endProcess(*this, exitCode); }

}  // namespace win::detail
