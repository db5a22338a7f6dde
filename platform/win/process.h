#pragma once
// Processes, waits and time on the simulated desktop.
//
// Another program is a simulated process: a `Program` registered under the
// Windows path of its executable runs, once launched, on a simulated thread
// of its own. It runs cooperatively: whenever the host pumps its queue
// (PeekMessage), waits (WaitForInputIdle, WaitForSingleObject) or sleeps,
// the simulated threads handle what is queued for them, their timers tick
// and the programs' scheduled work runs. Time is a virtual clock in
// milliseconds: sleeping and waiting move it on at once, so nothing ever
// sleeps for real.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

namespace win {

// The startup information of CreateProcess; `cb` is the record size the
// host's own (GetStartupInfo) reports.
struct StartupInfo {
    DWORD cb = 68;
    DWORD flags = 0;  // STARTF_USESHOWWINDOW makes showWindow count
    int showWindow = SW_SHOWDEFAULT;
};

struct ProcessInformation {
    Handle process = 0;
    Handle thread = 0;
    ProcessId processId = 0;
    ThreadId threadId = 0;
};

// Starts the executable named by the command line (quoted, or the longest
// unquoted prefix naming a registered program). Fails with
// ERROR_FILE_NOT_FOUND when no such file exists on the simulated disk and
// ERROR_BAD_EXE_FORMAT when no program is registered for it (nor found for
// it, sim::SetProgramFinder). The program
// starts when the simulation next runs, not inside this call.
bool CreateProcess(std::string_view commandLine, DWORD creationFlags, std::string_view currentDirectory,
                   const StartupInfo& startup, ProcessInformation* info);
void GetStartupInfo(StartupInfo* startup);
Handle OpenProcess(DWORD access, bool inherit, ProcessId process);
bool CloseHandle(Handle handle);
bool GetExitCodeProcess(Handle process, DWORD* code);
bool TerminateProcess(Handle process, UINT exitCode);

// Waits until the process has started and is idle for input: not busy, no
// message waiting for its threads, nothing scheduled at this moment.
// WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED for a process that has ended.
// The host's own process is always idle. An INFINITE wait on a program that
// never gets idle gives up after the hang limit (sim.h) with WAIT_TIMEOUT.
DWORD WaitForInputIdle(Handle process, DWORD milliseconds);
// Waits until the process (or the thread) has ended.
DWORD WaitForSingleObject(Handle handle, DWORD milliseconds);

ThreadId GetCurrentThreadId();
ProcessId GetCurrentProcessId();
DWORD GetLastError();
void SetLastError(DWORD error);

// Moves the virtual clock on by that much, letting the simulated programs
// run at each moment something of theirs falls due.
void Sleep(DWORD milliseconds);
DWORD GetTickCount();

class ProcessContext;

// A simulated executable. `start` runs on the new process's main thread when
// the simulation first runs after the launch: it creates the program's
// windows (CreateWindow makes them on that thread) or schedules that for
// later. `idle` runs after each time slice in which the program's threads
// handled something. Window procedures, timers and scheduled work all run on
// the program's thread.
class Program {
public:
    virtual ~Program() = default;
    virtual void start(ProcessContext& process) = 0;
    virtual void idle(ProcessContext& process) { (void)process; }
};

// The view of its own process that a program works through.
class ProcessContext {
public:
    virtual ~ProcessContext() = default;
    virtual ProcessId id() const = 0;
    virtual ThreadId mainThread() const = 0;
    // The executable's path as launched (Windows spelling, CP932).
    virtual const std::string& exePath() const = 0;
    // The whole command line, and what follows the executable in it.
    virtual const std::string& commandLine() const = 0;
    virtual std::string arguments() const = 0;
    virtual const std::string& currentDirectory() const = 0;
    // The SW_* value the launch asked for (SW_SHOWDEFAULT when it did not).
    virtual int showWindow() const = 0;
    // Not idle for input for that long from now (INFINITE: hung).
    virtual void busyFor(DWORD milliseconds) = 0;
    // Runs `work` on the main thread once the clock reaches now + delay.
    virtual void after(DWORD milliseconds, std::function<void()> work) = 0;
    // Ends the process: its windows are destroyed, waits on it return.
    virtual void exit(DWORD exitCode) = 0;
};

using ProgramFactory = std::function<std::unique_ptr<Program>()>;

namespace sim {

// Makes `exePath` (a Windows path, "C:\...") launchable: CreateProcess of a
// command line naming it creates a process running a new program from the
// factory. The file itself must exist on the simulated disk (see files.h,
// WriteExecutable). A second registration of the same path replaces the
// first.
void RegisterProgram(std::string_view exePath, ProgramFactory factory);
void UnregisterProgram(std::string_view exePath);

// What a launch asks when the executable file it names exists but no program
// is registered for it: `find` (given the executable's path) may register one
// (RegisterProgram), and the launch then runs it, as Windows runs whatever
// program an executable file installed meanwhile holds. Without a finder,
// or when it registers none, the launch fails with ERROR_BAD_EXE_FORMAT.
// Empty to remove it; ResetDesktop removes it too.
void SetProgramFinder(std::function<void(std::string_view exePath)> find);

// Starts a program without an executable file (for tests and helpers).
ProcessInformation SpawnProgram(std::unique_ptr<Program> program, std::string_view exePath = {},
                                std::string_view commandLine = {});

// A further simulated thread of a process (the host's by default); it runs
// cooperatively like a program's thread.
ThreadId CreateThread(ProcessId process = 0);

struct RunningProcess {
    ProcessId id = 0;
    std::string exePath;
};
// The processes that have not ended, the host's own first.
std::vector<RunningProcess> RunningProcesses();
// Whether a running process was started from that executable (paths compared
// as Windows compares them).
bool IsExecutableInUse(std::string_view exePath);

// Acts as another simulated thread for its lifetime: windows created, posts
// made and pumps run in this scope belong to that thread.
class ThreadScope {
public:
    explicit ThreadScope(ThreadId thread);
    ~ThreadScope();
    ThreadScope(const ThreadScope&) = delete;
    ThreadScope& operator=(const ThreadScope&) = delete;
};

}  // namespace sim
}  // namespace win
