#pragma once
// The state of the one simulated desktop of the process, shared by the
// files that implement window.h, process.h and sim.h. Not part of the API.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "win/process.h"
#include "win/text_bytes.h"
#include "win/window.h"

namespace win::detail {

// A program busy for this long counts as hung: a send with
// SMTO_ABORTIFHUNG gives up on it at once (Windows' hung-application time).
inline constexpr std::uint64_t kHungAfter = 5000;
// How far the clock moves at most in one step when it follows real time, so
// that work the program's events queue meanwhile is seen soon.
inline constexpr std::uint64_t kPacedStep = 50;

struct Timer {
    Hwnd hwnd = 0;
    std::uintptr_t id = 0;
    std::uint32_t period = 0;
    std::uint64_t due = 0;
};

struct Thread {
    ThreadId id = 0;
    ProcessId process = 0;
    std::deque<Msg> posted;
    std::deque<Msg> notifies;  // notify-sent messages, run before posted ones
    bool quit = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    Hwnd active = 0;
    Hwnd focus = 0;
    int depth = 0;  // how often the thread is on the call stack
    DWORD lastError = 0;
};

struct Window {
    Hwnd hwnd = 0;
    std::string className;
    std::string caption;
    Hwnd parent = 0;
    Hwnd owner = 0;
    std::vector<Hwnd> children;  // z-order, front first
    ThreadId thread = 0;
    ProcessId process = 0;
    Rect rect;        // parent's client coordinates for a child, screen otherwise
    Rect normalRect;  // where a restored window goes
    Rect margins;
    bool visible = true;
    bool enabled = true;
    bool minimized = false;
    bool maximized = false;
    bool topmost = false;
    bool messageOnly = false;
    bool destroying = false;
    Hmenu menu = 0;
    std::shared_ptr<const WndProc> proc;
};

struct MenuItem {
    std::string text;
    UINT flags = 0;
    UINT id = 0;
    Hmenu submenu = 0;
};

struct Menu {
    std::vector<MenuItem> items;
};

struct Scheduled {
    ThreadId thread = 0;
    std::function<void()> work;
};

class Desktop;

struct Process final : ProcessContext {
    Desktop* desktop = nullptr;
    ProcessId pid = 0;
    ThreadId main = 0;
    std::string exe;
    std::string commandLineText;
    std::string directory;
    int show = SW_SHOWDEFAULT;
    std::unique_ptr<Program> program;
    bool started = false;
    bool ended = false;
    DWORD exitCodeValue = STILL_ACTIVE;
    std::uint64_t busyUntil = 0;
    std::uint64_t busySince = 0;  // when the present busy spell began
    bool mayTakeForeground = false;

    ProcessId id() const override { return pid; }
    ThreadId mainThread() const override { return main; }
    const std::string& exePath() const override { return exe; }
    const std::string& commandLine() const override { return commandLineText; }
    std::string arguments() const override;
    const std::string& currentDirectory() const override { return directory; }
    int showWindow() const override { return show; }
    void busyFor(DWORD milliseconds) override;
    void after(DWORD milliseconds, std::function<void()> work) override;
    void exit(DWORD exitCode) override;
};

struct KernelObject {
    bool isThread = false;
    ProcessId process = 0;
    ThreadId thread = 0;
};

class Desktop {
public:
    static Desktop& instance();

    Desktop();
    void reset();

    // Lookups; nullptr when gone.
    Window* window(Hwnd hwnd);
    Thread* thread(ThreadId id);
    Process* process(ProcessId id);
    Menu* menu(Hmenu hmenu);

    Thread& current() { return *thread(stack.back()); }
    ThreadId currentId() const { return stack.back(); }
    ProcessId currentProcess();
    bool onStack(ThreadId id) const;
    void setLastError(DWORD e);

    // Runs a window procedure (or DefWindowProc) on the window's thread.
    LResult call(Hwnd hwnd, UINT message, WParam wParam, LParam lParam);
    // Runs `work` as thread `id`.
    void runAs(ThreadId id, const std::function<void()>& work);

    std::vector<Hwnd>& siblings(Window& w);
    void placeTopLevel(Hwnd hwnd, bool front);
    void bringToTop(Hwnd hwnd);
    Rect screenRect(const Window& w);
    Hwnd topLevelOf(Hwnd hwnd);
    void destroyTree(Hwnd hwnd);
    void dropQueued(Hwnd hwnd);
    bool sharesInput(ThreadId a, ThreadId b) const;

    // Scheduling.
    void runPrograms();
    void sweep();  // drops ended threads and programs once nothing runs them
    bool runThreadSlice(ThreadId id);
    std::optional<std::uint64_t> nextEventTime();
    void advanceTo(std::uint64_t target);
    // Moves the clock on towards `t` (never back). With a pacer, from the
    // host's own code, by at most kPacedStep at once, once the pacer says
    // real time has come that far.
    void clockTo(std::uint64_t t);
    // Something was queued, scheduled or timed: the wake hook is told.
    void woke();
    DWORD waitFor(const std::function<bool()>& done, const std::function<bool()>& failed, DWORD milliseconds,
                  const std::function<std::optional<std::uint64_t>()>& extraEvent);
    bool isInputIdle(Process& p);
    // Whether the process's threads are busy (they handle no message now),
    // and whether they have been so for long enough to count as hung.
    bool isBusy(const Process& p) const;
    bool isHung(const Process& p) const;
    void schedule(std::uint64_t due, ThreadId thread, std::function<void()> work);
    void endProcess(Process& p, DWORD exitCode);
    ThreadId newThread(ProcessId process);
    std::optional<Msg> takeTimerMessage(Thread& t, Hwnd filter, bool remove);

    std::uint64_t now = 0;
    std::unordered_map<Hwnd, Window> windows;
    std::vector<Hwnd> topLevel;  // z-order, front first; message-only windows are not here
    std::unordered_map<ThreadId, Thread> threads;
    std::map<ProcessId, std::unique_ptr<Process>> processes;
    std::unordered_map<Hmenu, Menu> menus;
    std::unordered_map<Handle, KernelObject> handles;
    std::map<std::pair<std::uint64_t, std::uint64_t>, Scheduled> scheduled;
    std::map<std::string, ProgramFactory> programs;  // by folded Windows path
    std::function<void(std::string_view)> programFinder;  // asked for an executable without a program
    std::vector<std::pair<ThreadId, ThreadId>> attached;
    std::vector<std::unique_ptr<Program>> graveyard;
    std::vector<ThreadId> stack;
    std::function<void()> hostHook;
    bool inHostHook = false;
    std::function<void(std::uint64_t)> pacer;
    std::function<void()> wakeHook;

    Hwnd foreground = 0;
    Point cursor;
    bool leftDown = false;
    bool rightDown = false;
    struct LastClick {
        Hwnd hwnd = 0;
        DWORD button = 0;
        std::uint64_t time = 0;
        Point at;
    } lastClick;

    Rect screen{0, 0, 1024, 768};
    std::uint32_t hangLimit = 60000;
    int abandoned = 0;
    int timerQuota = 10000;
    int beeps = 0;

    std::uint64_t scheduleSeq = 0;
    Hwnd nextHwnd = 0x00010010;
    Hmenu nextMenu = 0x00A00010;
    Handle nextHandle = 0x100;
    ThreadId nextThread = 0x1004;
    ProcessId nextProcess = 0x1000;
    ProcessId hostProcess = 0;
    ThreadId hostThread = 0;
};

}  // namespace win::detail
