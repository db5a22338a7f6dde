#pragma once
// One version of a file: the file itself (its device and inode) with its
// size and its modification and change times. A file replaced (a new file
// renamed over it) or written to shows as another version; the same file
// left alone shows as the same one, so what was read or judged of it can
// be kept for as long as its stamp stays.

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <tuple>

namespace fileio {

struct FileStamp {
    bool present = false;  // something is at the path
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& other) const { return key() == other.key(); }
    // An order of the versions, for keeping something by version.
    bool operator<(const FileStamp& other) const { return key() < other.key(); }

private:
    using Key = std::tuple<bool, dev_t, ino_t, off_t, time_t, long, time_t, long>;
    // What tells two versions apart (nothing more when there is no file).
    Key key() const
    {
        if (!present)
            return {};
        return {true, device, inode, size, modified.tv_sec, modified.tv_nsec, changed.tv_sec, changed.tv_nsec};
    }
};

// The stamp of what the status describes.
inline FileStamp StampOf(const struct stat& st)
{
    FileStamp s;
    s.present = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified = st.st_mtim;
    s.changed = st.st_ctim;
    return s;
}

// The stamp of the file at `path` as it is now (links followed); not
// present when nothing is there.
inline FileStamp StampOf(const std::filesystem::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return StampOf(st);
}

}  // namespace fileio
