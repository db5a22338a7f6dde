// Processes, handles, waits and the clock of the simulated desktop, and the
// simulation's own controls.

#include <algorithm>

#include "win/desktop_state.h"
#include "win/files.h"
#include "win/sim.h"

namespace win {

using detail::Desktop;

namespace {

Desktop& D() { return Desktop::instance(); }

// Every call makes a new handle, even for an object that already has one. Handles step by 4.
Handle newHandle(Desktop& d, detail::KernelObject object)
{
    Handle h = d.nextHandle;
    d.nextHandle += 4;
    d.handles.emplace(h, object);
    return h;
}

detail::Process* processOf(Desktop& d, Handle h)
{
    auto it = d.handles.find(h);
    if (it == d.handles.end())
        return nullptr;
    // Only the object's process is used, so thread handles resolve to their process too. A handle
    // whose process has been removed gives null.
    return d.process(it->second.process);
}

detail::Process* startProcess(Desktop& d, std::unique_ptr<Program> program, std::string exe, std::string commandLine,
                              std::string directory, int show)
{
    auto p = std::make_unique<detail::Process>();
    p->desktop = &d;
    p->pid = d.nextProcess;
    // Process ids step by 0x100.
    d.nextProcess += 0x100;
    p->exe = std::move(exe);
    p->commandLineText = std::move(commandLine);
    p->directory = std::move(directory);
    p->show = show;
    p->program = std::move(program);
    p->mayTakeForeground = true;  // started by the host, it may come to the front once
    p->main = d.newThread(p->pid);
    // The pointer stays valid after the move, because the map holds the unique_ptr and the Process
    // itself does not move.
    detail::Process* raw = p.get();
    d.processes.emplace(raw->pid, std::move(p));
    ProcessId pid = raw->pid;
    // The program's start is scheduled on the new main thread at the current time, not run inside
    // the caller. The guard makes the start run at most once and skips processes that have already
    // ended.
    d.schedule(d.now, raw->main, [pid] {
        Desktop& desk = D();
        detail::Process* self = desk.process(pid);
        if (!self || self->ended || self->started)
            return;
        self->started = true;
        if (self->program)
            self->program->start(*self);
    });
    return raw;
}

struct ExeChoice {
    // exe is the name as it was matched, and key is its WindowsPathKey, which indexes d.programs.
    std::string exe;
    std::string key;
};

// The executable a command line names: the quoted first part, or the
// shortest unquoted prefix (ending at a blank or the end) that names a
// registered program or an existing file, as CreateProcess searches.
std::optional<ExeChoice> chooseExecutable(Desktop& d, std::string_view line)
{
    auto consider = [&](std::string_view candidate) -> std::optional<ExeChoice> {
        // Each candidate is tried as given and then with ".exe" added, so "notepad" can match
        // "notepad.exe". A registered program or an existing file both count.
        for (std::string name : {std::string(candidate), std::string(candidate) + ".exe"}) {
            std::optional<std::string> key = WindowsPathKey(name);
            if (!key)
                continue;
            if (d.programs.count(*key) || GetFileAttributes(name) != INVALID_FILE_ATTRIBUTES)
                return ExeChoice{name, *key};
        }
        return std::nullopt;
    };
    if (!line.empty() && line[0] == '"') {
        std::size_t close = line.find('"', 1);
        // A quote with no closing mark takes the rest of the line.
        std::string_view inner = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
        if (auto c = consider(inner))
            return c;
        // A quoted name that matches nothing is still returned, so CreateProcess then reports the
        // missing file.
        if (auto key = WindowsPathKey(inner))
            return ExeChoice{std::string(inner), *key};
        return std::nullopt;
    }
    std::size_t pos = 0;
    while (true) {
        // The candidate grows by one blank-separated word at a time. "C:\My Apps\a.exe x" tries
        // "C:\My", then "C:\My Apps\a.exe", and so on.
        std::size_t blank = line.find(' ', pos);
        std::string_view candidate = line.substr(0, blank);
        if (auto c = consider(candidate))
            return c;
        if (blank == std::string_view::npos)
            break;
        pos = blank + 1;
    }
    // When nothing matches, the first word is returned so the missing-file check can fail on it.
    std::string_view first = line.substr(0, line.find(' '));
    if (auto key = WindowsPathKey(first))
        return ExeChoice{std::string(first), *key};
    return std::nullopt;
}

}  // namespace

bool CreateProcess(std::string_view commandLine, DWORD creationFlags, std::string_view currentDirectory,
                   const StartupInfo& startup, ProcessInformation* info)
{
    (void)creationFlags;
    Desktop& d = D();
    std::optional<ExeChoice> choice = chooseExecutable(d, commandLine);
    if (!choice) {
        d.setLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    // The file must exist even when a program is registered under that key.
    if (GetFileAttributes(choice->exe) == INVALID_FILE_ATTRIBUTES) {
        d.setLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    auto it = d.programs.find(choice->key);
    if ((it == d.programs.end() || !it->second) && d.programFinder) {
        // A copy: the finder registers programs, and may set another finder.
        const std::function<void(std::string_view)> find = d.programFinder;
        find(NormalizeWindowsPath(choice->exe).value_or(choice->exe));
        it = d.programs.find(choice->key);
    }
    if (it == d.programs.end() || !it->second) {
        d.setLastError(ERROR_BAD_EXE_FORMAT);
        return false;
    }
    // The factory may decline by returning null, and that is reported like a missing program.
    std::unique_ptr<Program> program = it->second();
    if (!program) {
        d.setLastError(ERROR_BAD_EXE_FORMAT);
        return false;
    }
    std::string directory(currentDirectory);
    // An empty directory is inherited from the calling process, if it has one.
    if (directory.empty())
        if (detail::Process* me = d.process(d.currentProcess()))
            directory = me->directory;
    int show = (startup.flags & STARTF_USESHOWWINDOW) ? startup.showWindow : SW_SHOWDEFAULT;
    detail::Process* p =
        startProcess(d, std::move(program), NormalizeWindowsPath(choice->exe).value_or(choice->exe),
                     std::string(commandLine), directory, show);
    if (info) {
        info->processId = p->pid;
        info->threadId = p->main;
        // Handles are made only when the caller asks for them. Each one must be closed through
        // CloseHandle to leave d.handles.
        info->process = newHandle(d, {false, p->pid, p->main});
        info->thread = newHandle(d, {true, p->pid, p->main});
    }
    return true;
}

void GetStartupInfo(StartupInfo* startup)
{
    if (startup)
        *startup = StartupInfo{};
}

Handle OpenProcess(DWORD access, bool inherit, ProcessId process)
{
    (void)access;
    (void)inherit;
    Desktop& d = D();
    if (!d.process(process)) {
        d.setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The access and inheritance arguments are ignored, and the handle names no thread.
    return newHandle(d, {false, process, 0});
}

bool CloseHandle(Handle handle)
{
    Desktop& d = D();
    // Closing drops only the handle record. The process keeps running.
    if (!d.handles.erase(handle)) {
        d.setLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return true;
}

bool GetExitCodeProcess(Handle process, DWORD* code)
{
    Desktop& d = D();
    detail::Process* p = processOf(d, process);
    if (!p || !code) {
        d.setLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    *code = p->ended ? p->exitCodeValue : STILL_ACTIVE;
    return true;
}

bool TerminateProcess(Handle process, UINT exitCode)
{
    Desktop& d = D();
    detail::Process* p = processOf(d, process);
    // The host's own process cannot be ended, and neither can a handle with no process. Both give
    // ERROR_ACCESS_DENIED.
    if (!p || p->pid == d.hostProcess) {
        d.setLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    d.endProcess(*p, exitCode);
    return true;
}

DWORD WaitForInputIdle(Handle process, DWORD milliseconds)
{
    Desktop& d = D();
    detail::Process* p = processOf(d, process);
    if (!p) {
        d.setLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    ProcessId pid = p->pid;
    return d.waitFor(
        [&d, pid] {
            detail::Process* q = d.process(pid);
            return q && d.isInputIdle(*q);
        },
        [&d, pid] {
            detail::Process* q = d.process(pid);
            return !q || q->ended;
        },
        milliseconds,
        [&d, pid]() -> std::optional<std::uint64_t> {
            detail::Process* q = d.process(pid);
            // The clock is woken at the end of the current busy spell, unless that spell has no
            // end or is already past.
            if (q && q->busyUntil > d.now && q->busyUntil != UINT64_MAX)
                return q->busyUntil;
            return std::nullopt;
        });
}

DWORD WaitForSingleObject(Handle handle, DWORD milliseconds)
{
    Desktop& d = D();
    auto it = d.handles.find(handle);
    if (it == d.handles.end()) {
        d.setLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    // Any handle, thread or process, waits for its process to end. A process that has already been
    // removed counts as ended at once.
    ProcessId pid = it->second.process;
    return d.waitFor(
        [&d, pid] {
            detail::Process* q = d.process(pid);
            return !q || q->ended;
        },
        [] { return false; }, milliseconds, nullptr);
}

ThreadId GetCurrentThreadId() { return D().currentId(); }
ProcessId GetCurrentProcessId() { return D().currentProcess(); }

DWORD GetLastError()
{
    detail::Thread* t = D().thread(D().currentId());
    // A caller with no known thread reads 0.
    return t ? t->lastError : 0;
}

void SetLastError(DWORD error) { D().setLastError(error); }

void Sleep(DWORD milliseconds)
{
    Desktop& d = D();
    // Sleeping advances the simulated clock and takes no host time.
    d.advanceTo(d.now + milliseconds);
}

// The count is the simulated clock narrowed to 32 bits.
DWORD GetTickCount() { return static_cast<DWORD>(D().now); }

namespace sim {

void RegisterProgram(std::string_view exePath, ProgramFactory factory)
{
    std::optional<std::string> key = WindowsPathKey(exePath);
    // A path with no key is ignored. Registering the same key again replaces its factory.
    if (key)
        D().programs[*key] = std::move(factory);
}

void UnregisterProgram(std::string_view exePath)
{
    if (std::optional<std::string> key = WindowsPathKey(exePath))
        D().programs.erase(*key);
}

void SetProgramFinder(std::function<void(std::string_view exePath)> find) { D().programFinder = std::move(find); }

ProcessInformation SpawnProgram(std::unique_ptr<Program> program, std::string_view exePath,
                                std::string_view commandLine)
{
    Desktop& d = D();
    std::string exe(exePath);
    // An empty command line becomes the quoted executable path. The program starts in "C:\"
    // without checking the registry or the file system.
    std::string line = commandLine.empty() ? "\"" + exe + "\"" : std::string(commandLine);
    detail::Process* p = startProcess(d, std::move(program), exe, line, "C:\\", SW_SHOWDEFAULT);
    ProcessInformation info;
    info.processId = p->pid;
    info.threadId = p->main;
    info.process = newHandle(d, {false, p->pid, p->main});
    info.thread = newHandle(d, {true, p->pid, p->main});
    return info;
}

ThreadId CreateThread(ProcessId process)
{
    Desktop& d = D();
    // A process of 0 means the host process, and an unknown process gives thread id 0.
    if (process == 0)
        process = d.hostProcess;
    if (!d.process(process))
        return 0;
    return d.newThread(process);
}

std::vector<RunningProcess> RunningProcesses()
{
    std::vector<RunningProcess> out;
    for (auto& [pid, p] : D().processes)
        if (!p->ended)
            out.push_back({pid, p->exe});
    return out;
}

bool IsExecutableInUse(std::string_view exePath)
{
    std::optional<std::string> key = WindowsPathKey(exePath);
    if (!key)
        return false;
    for (auto& [pid, p] : D().processes)
        if (!p->ended && WindowsPathKey(p->exe) == key)
            return true;
    return false;
}

ThreadScope::ThreadScope(ThreadId thread)
{
    Desktop& d = D();
    // Scopes must close in reverse order of opening, because the destructor pops whatever thread
    // was pushed last. depth counts the thread's open scopes.
    d.stack.push_back(thread);
    if (detail::Thread* t = d.thread(thread))
        ++t->depth;
}

ThreadScope::~ThreadScope()
{
    Desktop& d = D();
    ThreadId id = d.stack.back();
    d.stack.pop_back();
    if (detail::Thread* t = d.thread(id))
        --t->depth;
}

void ResetDesktop() { D().reset(); }
std::uint64_t Now() { return D().now; }

void Advance(std::uint32_t milliseconds)
{
    Desktop& d = D();
    d.advanceTo(d.now + milliseconds);
}

void RunPrograms() { D().runPrograms(); }
void SetHangLimit(std::uint32_t milliseconds) { D().hangLimit = milliseconds; }
int AbandonedWaits() { return D().abandoned; }

// Both sizes are at least 1, so the screen is never empty.
void SetScreenSize(int width, int height) { D().screen = {0, 0, std::max(width, 1), std::max(height, 1)}; }
Rect Screen() { return D().screen; }
void SetTimerQuota(int timers) { D().timerQuota = std::max(timers, 0); }
int BeepCount() { return D().beeps; }
void SetHostEventHook(std::function<void()> hook) { D().hostHook = std::move(hook); }
void SetClockPacer(std::function<void(std::uint64_t until)> pace) { D().pacer = std::move(pace); }
void SetWakeHook(std::function<void()> hook) { D().wakeHook = std::move(hook); }

std::optional<std::uint64_t> NextDueTime()
{
    Desktop& d = D();
    // nextEventTime covers everything except the host's own thread.
    std::optional<std::uint64_t> due = d.nextEventTime();
    // The host's own thread, which nextEventTime leaves to the host's pump.
    if (detail::Thread* host = d.thread(d.hostThread)) {
        // Any pending host message, notify or quit makes the host due now. A host timer that is
        // due earlier than the current answer replaces it.
        if (!host->posted.empty() || !host->notifies.empty() || host->quit)
            due = d.now;
        for (const detail::Timer& timer : host->timers)
            if (!due || timer.due < *due)
                due = timer.due;
    }
    return due;
}
ProcessId HostProcess() { return D().hostProcess; }
ThreadId HostThread() { return D().hostThread; }

}  // namespace sim
}  // namespace win
