#pragma once
// Controls of the simulation itself: the one desktop and machine of the
// process, its clock, and what tests and the host program set up or read
// back. None of this exists on Windows; it is what stands in for "the
// machine the program runs on".
//
// The platform library is a shared library, so the program and every library
// it loads at run time see the same desktop, processes, registry and files.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "win/types.h"

namespace win::sim {

// Back to an empty desktop: every simulated process ends (without running
// its code), every window, menu, timer, handle, queue and program
// registration (and the program finder) goes, the clock returns to 0 and the
// cursor to (0, 0).
// Registered message numbers stay. The machine (files, registry) is kept.
void ResetDesktop();

// The clock, in milliseconds since the desktop was reset.
std::uint64_t Now();
// Moves the clock on (as Sleep does from the host's thread).
void Advance(std::uint32_t milliseconds);
// Lets the simulated programs handle everything due now, without moving the
// clock (what a pump of the host does before looking at its own queue).
void RunPrograms();

// How long an INFINITE wait on a program that never gets idle or never ends,
// and a message sent to a program that never answers, wait before they give
// up (virtual time, default 60 s); and how often that happened since the
// reset.
void SetHangLimit(std::uint32_t milliseconds);
int AbandonedWaits();

// The screen (a maximised window fills it), default 1024 x 768.
void SetScreenSize(int width, int height);
Rect Screen();

// How many timers one process may have (SetTimer fails beyond); default 10000.
void SetTimerQuota(int timers);

int BeepCount();

// A function the host's pump calls whenever it finds its own queue empty,
// for example to let a real event loop run; empty to remove it.
void SetHostEventHook(std::function<void()> hook);

// A clock that follows real time, for the running program (tests keep the
// clock that moves at once). Before the clock moves on from the host's own
// code (a sleep, a wait, an advance), `pace` is called with the time it moves
// to, at most 50 ms on, and returns once real time has come that far; it may
// run the program's own events meanwhile. Empty to remove it.
void SetClockPacer(std::function<void(std::uint64_t until)> pace);
// A function called whenever something is queued, scheduled or timed on the
// desktop (a message posted or notify-sent, a timer set, a program's work
// scheduled or a program started), so that whoever runs the desktop looks
// again sooner than it planned; empty to remove it.
void SetWakeHook(std::function<void()> hook);
// The earliest moment at which something on the desktop falls due: a timer
// of any thread, a program's scheduled work, a message waiting (now); none
// when nothing is pending.
std::optional<std::uint64_t> NextDueTime();

// The host program's process and main thread.
ProcessId HostProcess();
ThreadId HostThread();

// The machine: one host folder holds the simulated drives ("C:\" is
// <root>/C), the registry file and the temporary folder. Set it before the
// first registry or file call; the default is $KVT_MACHINE_ROOT, else
// ~/.local/share/kvt107/machine.
void SetMachineRoot(const std::filesystem::path& root);
std::filesystem::path MachineRoot();
std::filesystem::path RegistryFile();
// The registry is one store for every process on the machine (see
// registry.h). When a call finds its file damaged, the file is moved aside
// to a name of its own beside it ("registry.kvtreg.damaged-<date and
// time>") and the registry reads as empty from then on: the damage in words
// (empty when none was found), and where the damaged file was kept (empty
// when none was, or when it could not be moved).
std::string RegistryLoadError();
std::filesystem::path RegistryDamagedCopy();
// What the registry file's path names when it is no regular file (a named
// pipe, a folder, a device), in words: then it is left as it is, never
// read nor moved, and no change is saved. Empty otherwise.
std::string RegistryNotRegularFile();
// Why the last registry change that failed could not be written to its
// file, in words for the user; empty when the last change was written.
std::string RegistryWriteError();
// Whether it failed because another program held the registry's lock all
// the time the change waited for it; the lock's file, beside the registry's.
bool RegistryBusy();
std::filesystem::path RegistryLockFile();
// How long a change of the registry waits for its lock while another
// program holds it (10 s), measured by the clock; a test sets a shorter one.
void SetRegistryLockWait(std::chrono::milliseconds wait);
std::chrono::milliseconds RegistryLockWait();
// That wait in seconds as a message says it: "10", "0.3".
std::string RegistryLockWaitText();
// A function the registry calls between its tries for the lock while it
// waits (the program lets its events run, so that its window answers); it
// is never called from inside itself: a change asked for from inside it
// tries the lock once and does not wait. Empty to remove it.
void SetRegistryWaitHook(std::function<void()> hook);
// How often the registry's file has been written by this process.
std::uint64_t RegistryFileWrites();

// The local time at clock 0; GetLocalTime adds the clock to it. Defaults to
// the real local time at which the process started.
void SetLocalTimeBase(int year, int month, int day, int hour, int minute, int second);

// A machine in a fresh temporary folder and a fresh desktop for a test;
// removes the folder and resets the desktop again at the end.
class TemporaryMachine {
public:
    TemporaryMachine();
    ~TemporaryMachine();
    TemporaryMachine(const TemporaryMachine&) = delete;
    TemporaryMachine& operator=(const TemporaryMachine&) = delete;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
    std::filesystem::path previous_;
};

}  // namespace win::sim
