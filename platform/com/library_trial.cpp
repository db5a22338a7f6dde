#include "com/library_trial.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <system_error>

#include "com/base.h"
#include "com/server.h"
#include "fileio/stamp.h"

namespace com {

namespace fs = std::filesystem;

namespace {

// The statuses of kvt-library-trial (library_trial_main.cpp).
constexpr int kLoadedStatus = 0;
constexpr int kNotLoadedStatus = 3;

// What is kept of each of the trial's outputs; the rest is read and dropped.
constexpr std::size_t kOutputBytes = 64 * 1024;
// The most of the trial's own words a message quotes.
constexpr std::size_t kQuotedBytes = 300;

std::atomic<int> g_started{0};

// A file's version: its path, and the file there with its size and times.
using FileVersion = std::pair<std::string, fileio::FileStamp>;

std::mutex g_mutex;
std::map<FileVersion, LibraryTrial>& tried()
{
    static std::map<FileVersion, LibraryTrial> trials;
    return trials;
}

// A trial's verdict on the file itself, kept for its version; a trial that
// hung (on a busy machine) or could not start says nothing of the file.
bool keepsFor(const LibraryTrial& trial)
{
    return trial.outcome != LibraryTrial::Outcome::Hung && trial.outcome != LibraryTrial::Outcome::NotTried;
}

// A pipe whose ends lie above the standard descriptors (a program started
// with one of them closed gets it back from pipe2), so that placing them on
// the trial's standard output and error cannot overwrite one another.
bool pipeAboveStdio(int fds[2])
{
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    for (int i = 0; i < 2; ++i) {
        if (fds[i] > STDERR_FILENO)
            continue;
        const int moved = ::fcntl(fds[i], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(fds[i]);
        fds[i] = moved;
    }
    if (fds[0] >= 0 && fds[1] >= 0)
        return true;
    const int error = errno;
    for (int i = 0; i < 2; ++i)
        if (fds[i] >= 0)
            ::close(fds[i]);
    errno = error;
    return false;
}

enum class Read { Some, None, End };

// Reads what is there on `fd` into `into` (up to kOutputBytes kept, the rest
// dropped): Some, None (nothing there yet) or End.
Read readSome(int fd, std::string& into)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Read::None;
        if (n <= 0)
            return Read::End;
        const std::size_t room = kOutputBytes - std::min(kOutputBytes, into.size());
        into.append(buffer, std::min(room, static_cast<std::size_t>(n)));
        return Read::Some;
    }
}

// Text from another process made fit for a message: valid UTF-8, one line,
// at most kQuotedBytes bytes.
std::string quotable(std::string_view text)
{
    std::string out = ToUtf8(FromUtf8(text));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    if (out.size() > kQuotedBytes) {
        std::size_t cut = kQuotedBytes;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;
        out = out.substr(0, cut) + "…";
    }
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

// The last line with something in it.
std::string lastWords(std::string_view words)
{
    std::size_t end = words.size();
    while (end > 0) {
        const std::size_t start = words.rfind('\n', end - 1);
        const std::size_t from = start == std::string_view::npos ? 0 : start + 1;
        std::string line = quotable(words.substr(from, end - from));
        if (!line.empty())
            return line;
        if (from == 0)
            break;
        end = from - 1;
    }
    return {};
}

std::string signalName(int signal)
{
    if (const char* abbrev = ::sigabbrev_np(signal))
        return std::string("SIG") + abbrev;
    return "番号 " + std::to_string(signal);
}

}  // namespace

bool LibraryTrial::lacks(std::string_view entry) const
{
    return std::find(missing.begin(), missing.end(), entry) != missing.end();
}

fs::path LibraryTrialProgram() { return KVT_LIBRARY_TRIAL; }

int LibraryTrialsStarted() { return g_started.load(); }

LibraryTrial ReadLibraryTrial(int waitStatus, std::string_view report, std::string_view words)
{
    LibraryTrial trial;
    if (WIFSIGNALED(waitStatus)) {
        trial.outcome = LibraryTrial::Outcome::Crashed;
        trial.signal = WTERMSIG(waitStatus);
        trial.words = lastWords(words);
        return trial;
    }
    const int status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    // Only whole lines count: a report cut off is no report.
    const std::size_t whole = report.rfind('\n');
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; whole != std::string_view::npos && at <= whole;) {
        const std::size_t end = report.find('\n', at);
        lines.push_back(report.substr(at, end - at));
        at = end + 1;
    }
    constexpr std::string_view missingMark = "missing ";
    constexpr std::string_view notLoadedMark = "not-loaded ";
    if (status == kLoadedStatus && !lines.empty() && lines.back() == "loaded") {
        lines.pop_back();
        for (std::string_view line : lines) {
            if (line.substr(0, missingMark.size()) != missingMark)
                break;
            trial.missing.emplace_back(line.substr(missingMark.size()));
        }
        if (trial.missing.size() == lines.size())
            return trial;
        trial.missing.clear();
    } else if (status == kNotLoadedStatus && lines.size() == 1 &&
               lines.front().substr(0, notLoadedMark.size()) == notLoadedMark) {
        trial.outcome = LibraryTrial::Outcome::NotLoaded;
        trial.words = quotable(lines.front().substr(notLoadedMark.size()));
        return trial;
    }
    trial.outcome = LibraryTrial::Outcome::Ended;
    trial.status = status;
    trial.words = lastWords(words);
    return trial;
}

LibraryTrial TryLibraryNow(const fs::path& path, std::chrono::milliseconds bound)
{
    LibraryTrial trial;
    trial.outcome = LibraryTrial::Outcome::NotTried;
    int report[2];
    int words[2];
    if (!pipeAboveStdio(report)) {
        trial.error = errno;
        return trial;
    }
    if (!pipeAboveStdio(words)) {
        trial.error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return trial;
    }

    // The trial gets nothing of this process but what it needs: no input,
    // its two outputs, no other descriptor, every signal at its default and
    // none blocked, and of the environment only where libraries are looked
    // for, so that it loads the library as this process would.
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, report[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, words[1], STDERR_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    ::posix_spawnattr_init(&attributes);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const std::string program = LibraryTrialProgram().string();
    // A name without a folder would be looked for along the library path.
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    const std::string library = (ec ? path : absolute).string();
    std::vector<std::string> arguments = {program, library, kDllGetClassObject, kDllCanUnloadNow, kDllRegisterServer,
                                          kDllUnregisterServer};
    std::vector<std::string> environment;
    if (const char* libraries = std::getenv("LD_LIBRARY_PATH"))
        environment.push_back(std::string("LD_LIBRARY_PATH=") + libraries);
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    ::close(report[1]);
    ::close(words[1]);
    if (spawned != 0) {
        ::close(report[0]);
        ::close(words[0]);
        trial.error = spawned;
        return trial;
    }
    ++g_started;

    // Its outputs are read as they come, and it is waited for, within the bound.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + bound;
    std::string reported;
    std::string written;
    struct pollfd open[2] = {{report[0], POLLIN, 0}, {words[0], POLLIN, 0}};
    std::string* into[2] = {&reported, &written};
    int status = 0;
    enum class End { Ended, Hung, Lost } end = End::Hung;
    for (;;) {
        const pid_t waited = ::waitpid(child, &status, WNOHANG);
        if (waited == child) {
            end = End::Ended;
            break;
        }
        if (waited < 0 && errno != EINTR) {
            // Waited for elsewhere (its end and status are gone with it).
            end = End::Lost;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        // While its outputs are open they wake the wait; once both are closed
        // its end is near, and it is looked for every millisecond.
        const bool reading = open[0].fd >= 0 || open[1].fd >= 0;
        const int slice = static_cast<int>(std::min<long long>(left.count(), reading ? 50 : 1));
        if (::poll(open, 2, slice) <= 0)
            continue;
        for (int i = 0; i < 2; ++i)
            if (open[i].fd >= 0 && (open[i].revents & (POLLIN | POLLHUP | POLLERR)) &&
                readSome(open[i].fd, *into[i]) == Read::End) {
                ::close(open[i].fd);
                open[i].fd = -1;
            }
    }
    if (end == End::Hung) {
        ::kill(child, SIGKILL);
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    } else {
        // What it wrote before it ended, without waiting for another process
        // that may hold its outputs open.
        for (int i = 0; i < 2; ++i)
            if (open[i].fd >= 0) {
                ::fcntl(open[i].fd, F_SETFL, O_NONBLOCK);
                while (readSome(open[i].fd, *into[i]) == Read::Some) {
                }
            }
    }
    for (const pollfd& p : open)
        if (p.fd >= 0)
            ::close(p.fd);
    if (end == End::Hung) {
        trial.outcome = LibraryTrial::Outcome::Hung;
        return trial;
    }
    if (end == End::Lost) {
        trial.error = ECHILD;
        return trial;
    }
    return ReadLibraryTrial(status, reported, written);
}

LibraryTrial TryLibrary(const fs::path& path)
{
    const fileio::FileStamp stamp = fileio::StampOf(path);
    if (!stamp.present)
        return TryLibraryNow(path);
    const FileVersion version{path.string(), stamp};
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (auto it = tried().find(version); it != tried().end())
            return it->second;
    }
    LibraryTrial trial = TryLibraryNow(path);
    if (keepsFor(trial)) {
        std::lock_guard<std::mutex> lock(g_mutex);
        tried().insert_or_assign(version, trial);
    }
    return trial;
}

std::string DescribeLibraryTrial(const LibraryTrial& trial, const fs::path& path)
{
    const std::string file = path.string();
    const std::string tried = "ライブラリ " + file + " は壊れています（試しに読み込むと、";
    const std::string said = trial.words.empty() ? std::string() : "：" + trial.words;
    switch (trial.outcome) {
    case LibraryTrial::Outcome::Loaded:
        return {};
    case LibraryTrial::Outcome::NotLoaded:
        return "ライブラリ " + file + " を読み込めません" + (trial.words.empty() ? "。" : "（" + trial.words + "）。");
    case LibraryTrial::Outcome::Crashed:
        return tried + "シグナル " + signalName(trial.signal) + " で異常終了します" + said + "）。";
    case LibraryTrial::Outcome::Ended:
        return tried + "読み込みの途中で終了します（終了コード " + std::to_string(trial.status) + "）" + said + "）。";
    case LibraryTrial::Outcome::Hung:
        return "ライブラリ " + file + " を読み込めません（試しに読み込むと、決められた時間のうちに読み込みが終わりません）。";
    case LibraryTrial::Outcome::NotTried:
        return "ライブラリ " + file + " を読み込めるか確かめられません（確かめるプログラム " +
               LibraryTrialProgram().string() + "：" + std::strerror(trial.error) + "）。";
    }
    return {};
}

}  // namespace com
