/*
 * Backs a registry store with a file on a POSIX system. read() loads the whole file after checking
 * its kind and size. lock() takes an exclusive flock on a separate ".lock" file with a bounded
 * wait measured by the clock. replace() writes the file whole through fileio::ReplaceFile, and
 * keepAside() renames a damaged file to a name not yet taken. The lock wait and the wait hook are
 * shared by the whole process, while the lock depth is kept per object, so nested lock() calls
 * take flock once and the last unlock() lets it go.
 */
#include "win/registry_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include "fileio/read.h"
#include "fileio/replace.h"
#include "runtime/numtext.h"

namespace win::detail {

namespace fs = std::filesystem;

namespace {

std::string systemError(int code) { return std::strerror(code); }

// The local time as a file name takes it: 2024-05-01_12-30-05.
std::string timeForName()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

// Up to this many damaged copies can be kept under names made in the same second ("-2" to
// "-1000").
constexpr int kMostKeptCopiesOneSecond = 1000;
// How long a lock that another holder keeps sleeps between its tries.
constexpr std::chrono::milliseconds kLockRetry{5};

// Atomic, so the wait can be set and read from any thread without a data race.
std::atomic<std::chrono::milliseconds::rep> g_lockWait{kLockWait.count()};

std::function<void()>& lockWaitHook()
{
    static std::function<void()> hook;
    return hook;
}

// The wait hook of this thread is running.
thread_local bool t_inWaitHook = false;

void runWaitHook()
{
    if (t_inWaitHook || !lockWaitHook())
        return;
    // The hook is copied before it runs, so a hook that sets another hook does not destroy the
    // function object that is running.
    const std::function<void()> hook = lockWaitHook();
    t_inWaitHook = true;
    // Clears the flag even when the hook throws.
    struct Done {
        ~Done() { t_inWaitHook = false; }
    } done;
    hook();
}

}  // namespace

std::chrono::milliseconds LockWait() { return std::chrono::milliseconds(g_lockWait.load()); }

// A negative wait becomes 0, and a lock then tries once: its deadline has already passed at the
// first failed try.
void SetLockWait(std::chrono::milliseconds wait) { g_lockWait.store(std::max<std::chrono::milliseconds::rep>(wait.count(), 0)); }

void SetLockWaitHook(std::function<void()> hook) { lockWaitHook() = std::move(hook); }

std::string SecondsText(std::chrono::milliseconds wait)
{
    return rt::GeneralText(static_cast<double>(wait.count()) / 1000.0);
}

RegistryFile::RegistryFile(fs::path path) : path_(std::move(path)) {}

RegistryFile::~RegistryFile()
{
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

FileStamp RegistryFile::stamp() const { return fileio::StampOf(path_); }

RegistryFile::Read RegistryFile::read(std::uintmax_t limit, std::string* bytes, FileStamp* stamp,
                                      std::string* problem) const
{
    bytes->clear();
    *stamp = {};
    // A named pipe, a folder or a device in its place is refused without
    // waiting and never read.
    fileio::ReadProblem why;
    // Only ENOENT counts as no file, which reads as an empty store; any other reason to refuse the
    // open is reported as Refused.
    const fileio::InputFile file = fileio::OpenForReading(path_, &why);
    if (!file) {
        if (why.kind == fileio::ReadProblem::Kind::Missing && why.code == ENOENT)
            return Read::Missing;
        *stamp = this->stamp();
        if (why.kind == fileio::ReadProblem::Kind::NotRegular) {
            *problem = why.fileType;
            return Read::NotRegular;
        }
        *problem = "it cannot be read: " + systemError(why.code);
        return Read::Refused;
    }
    const int fd = file.fd();
    // The size is taken from the open file itself, so the limit is checked against the bytes
    // actually read.
    const struct stat& st = file.status();
    *stamp = fileio::StampOf(st);
    if (static_cast<std::uintmax_t>(st.st_size) > limit) {
        *problem = "it is larger than " + std::to_string(limit / (1024 * 1024)) + " MB";
        return Read::Refused;
    }
    bytes->resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes->size()) {
        const ssize_t n = ::read(fd, bytes->data() + done, bytes->size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes before st_size means the file shrank while it was read; bytes added after the
        // open are not read.
        if (n <= 0) {
            *problem = n < 0 ? "it cannot be read: " + systemError(errno) : "it was cut short while it was read";
            return Read::Refused;
        }
        done += static_cast<std::size_t>(n);
    }
    return Read::Done;
}

fs::path RegistryFile::lockPath() const
{
    fs::path lockPath = path_;
    lockPath += ".lock";
    return lockPath;
}

bool RegistryFile::lock(std::string* problem, bool* busy)
{
    if (busy)
        *busy = false;
    // A nested lock only counts; flock is already held.
    if (lockDepth_ > 0) {
        ++lockDepth_;
        return true;
    }
    std::error_code ec;
    // Folders are made so that a store whose folder is missing can still make its lock file; any
    // error shows in the open below.
    if (path_.has_parent_path())
        fs::create_directories(path_.parent_path(), ec);
    const fs::path lockPath = this->lockPath();
    if (lockFd_ < 0) {
        // The descriptor stays open for the object's life and is reused. When the lock file cannot
        // be opened for writing, a read-only open is tried, since flock takes an exclusive lock on
        // either.
        lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (lockFd_ < 0)
            lockFd_ = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (lockFd_ < 0) {
            *problem = "レジストリのロックのファイル " + lockPath.string() + " を開けません（" + systemError(errno) + "）";
            return false;
        }
    }
    // The wait is measured by the clock, whatever the sleeps and the hook take.
    using Clock = std::chrono::steady_clock;
    const std::chrono::milliseconds wait = LockWait();
    const Clock::time_point deadline = Clock::now() + wait;
    // Asked for inside the events of another wait: tried once.
    const bool once = t_inWaitHook;
    for (;;) {
        // LOCK_NB lets the loop decide how long to wait.
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0)
            break;
        const int error = errno;
        if (error == EINTR)
            continue;
        // Gives up on any error other than EWOULDBLOCK, on the single try inside the hook, or at
        // the deadline; busy is set only for EWOULDBLOCK.
        if (error != EWOULDBLOCK || once || Clock::now() >= deadline) {
            if (busy)
                *busy = error == EWOULDBLOCK;
            if (error != EWOULDBLOCK)
                *problem = "レジストリのロック " + lockPath.string() + " を取れません（" + systemError(error) + "）";
            else
                *problem = "ほかのプログラムがレジストリのロック " + lockPath.string() + " を" +
                           (once ? std::string() : SecondsText(wait) + "秒以上") + "取ったままです";
            return false;
        }
        // Sleeps 5 ms, or less when the deadline is nearer: with 3 ms left, it sleeps 3 ms.
        std::this_thread::sleep_for(std::min<Clock::duration>(kLockRetry, deadline - Clock::now()));
        runWaitHook();
    }
    lockDepth_ = 1;
    return true;
}

void RegistryFile::unlock()
{
    // An unlock without a lock does nothing; only the last one lets the flock go, and the
    // descriptor stays open.
    if (lockDepth_ == 0 || --lockDepth_ > 0)
        return;
    ::flock(lockFd_, LOCK_UN);
}

bool RegistryFile::replace(std::string_view text, std::string* problem)
{
    try {
        fileio::ReplaceFile(path_, text);
    } catch (const fileio::WriteError& e) {
        *problem = "レジストリのファイル " + path_.string() + " を保存できません（" + e.step() + ": " +
                   systemError(e.code()) + "）";
        return false;
    }
    return true;
}

fs::path RegistryFile::keepAside(std::string* problem)
{
    // The new name is the store's path followed by ".damaged-" and the local time; each try n > 1
    // adds "-n".
    const std::string base = path_.string() + ".damaged-" + timeForName();
    for (int n = 1; n <= kMostKeptCopiesOneSecond; ++n) {
        const fs::path aside = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        // RENAME_NOREPLACE fails with EEXIST when the name is taken, and the next number is then
        // tried.
        if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno == EEXIST)
            continue;
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system that cannot refuse to replace: every writer of
            // the store holds its lock, so looking first is enough.
            std::error_code ec;
            // A name that cannot be checked counts as taken, so nothing is renamed over it.
            if (fs::exists(aside, ec) || ec)
                continue;
            if (::rename(path_.c_str(), aside.c_str()) == 0)
                return aside;
        }
        *problem = systemError(errno);
        return {};
    }
    *problem = "too many kept copies";
    return {};
}

}  // namespace win::detail
