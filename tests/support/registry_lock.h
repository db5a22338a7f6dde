#pragma once
// Another program holding a registry store: a child process that takes the
// lock of the store's file (a lock on "<file>.lock", as every change of the
// store takes it) and keeps it until release() or the end of the object;
// and a shorter wait for that lock while a test runs.
//
// The holder forks: make it before the test starts threads of its own. The
// child only opens, locks, writes, reads and ends.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>

#include "win/sim.h"

namespace registrytest {

class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& lockFile)
    {
        const std::string path = lockFile.string();
        int ready[2];
        int go[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return;
        if (::pipe2(go, O_CLOEXEC) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            const char held = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 1 : 0;
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &held, 1);
            char c;
            while (::read(go[0], &c, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        char held = 0;
        holding_ = child_ > 0 && ::read(ready[0], &held, 1) == 1 && held == 1;
        ::close(ready[0]);
        release_ = go[1];
    }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // The child holds the lock.
    bool holding() const { return holding_; }

    // Lets the lock go: the child ends.
    void release()
    {
        if (release_ >= 0)
            ::close(release_);
        release_ = -1;
        if (child_ > 0) {
            int status = 0;
            ::waitpid(child_, &status, 0);
        }
        child_ = -1;
        holding_ = false;
    }

private:
    pid_t child_ = -1;
    int release_ = -1;  // closed to let the child end
    bool holding_ = false;
};

// The wait for the registry's lock set to `wait` while it lives.
class LockWait {
public:
    explicit LockWait(std::chrono::milliseconds wait) : before_(win::sim::RegistryLockWait())
    {
        win::sim::SetRegistryLockWait(wait);
    }
    ~LockWait() { win::sim::SetRegistryLockWait(before_); }
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;

private:
    std::chrono::milliseconds before_;
};

}  // namespace registrytest
