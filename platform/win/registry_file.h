#pragma once
// The file of a registry store, shared by every process of the machine:
// read whole, replaced whole, changed under a lock, and kept aside when it
// is damaged. Not part of the API.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "fileio/stamp.h"

namespace win::detail {

// One version of the file. A replace makes a new file, so a change shows in
// its identity, size or times.
using FileStamp = fileio::FileStamp;

// How long a lock waits for another holder before it gives up: 10 s unless
// set otherwise (a test sets a short wait). Measured by a monotonic clock.
inline constexpr std::chrono::milliseconds kLockWait{10000};
std::chrono::milliseconds LockWait();
void SetLockWait(std::chrono::milliseconds wait);

// Called between the tries of a lock that another holder keeps (the
// program lets its events run there); empty: none. It is never called from
// inside itself: a lock asked for from inside it (an event of the program
// that changes the registry) is tried once and does not wait, so that waits
// never nest.
void SetLockWaitHook(std::function<void()> hook);

// A wait in seconds as the messages say it: "10", "0.3".
std::string SecondsText(std::chrono::milliseconds wait);

class RegistryFile {
public:
    explicit RegistryFile(std::filesystem::path path);
    ~RegistryFile();
    RegistryFile(const RegistryFile&) = delete;
    RegistryFile& operator=(const RegistryFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The file as it is now.
    FileStamp stamp() const;

    enum class Read { Done, Missing, Refused, NotRegular };
    // Reads the whole file into `bytes`, with the stamp of what was read.
    // Refused (with the reason in `problem`) when it cannot be read or is
    // larger than `limit`; NotRegular (what it is, in words, in `problem`)
    // when the path names a named pipe, a folder, a device or the like.
    // Such a file is not read at all, and nothing waits.
    Read read(std::uintmax_t limit, std::string* bytes, FileStamp* stamp, std::string* problem) const;

    // The file the lock is taken on: "<name>.lock" beside the store's file.
    std::filesystem::path lockPath() const;

    // The lock every change of the store is made under: a lock on a file
    // beside it (the store's file itself is replaced, never locked). Waits
    // for another holder up to LockWait(), running the wait hook between
    // its tries. Taken again by its holder, it counts. False with the
    // reason, and `busy` set when another holder kept it all that time.
    bool lock(std::string* problem, bool* busy = nullptr);
    void unlock();

    // Replaces the file with `text`; false with the reason.
    bool replace(std::string_view text, std::string* problem);

    // Moves the file aside under a name of its own beside it, never over
    // another file: "<name>.damaged-<local date and time>", with "-2",
    // "-3", ... added when that is taken. Its new path; empty with the
    // reason when it cannot be moved.
    std::filesystem::path keepAside(std::string* problem);

private:
    std::filesystem::path path_;
    int lockFd_ = -1;
    int lockDepth_ = 0;
};

}  // namespace win::detail
