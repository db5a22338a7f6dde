/*
 * Writes a whole file through a temporary sibling created with mkstemp. The bytes are written and
 * fsynced, then the temporary is renamed over the target, and on any failure it is removed and
 * false is returned.
 */
#include "win/atomic_file.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace win::detail {

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, bool makeFolders)
{
    std::error_code ec;
    std::filesystem::path folder = file.parent_path();
    if (makeFolders && !folder.empty())
        std::filesystem::create_directories(folder, ec);
    // The temporary lives in the target's own folder so that rename stays on one filesystem. If
    // the folder could not be created, mkstemp fails and the function returns false.
    std::string pattern = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        // write may write only part of the buffer, so the loop continues from where it stopped.
        // Zero or an error abandons the write.
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // fsync runs before rename so that the name never points at data still in flight.
    if (ok && ::fsync(fd) != 0)
        ok = false;
    ::fchmod(fd, 0644);  // mkstemp makes the file private; a document is readable
    if (::close(fd) != 0)
        ok = false;
    if (ok && std::rename(pattern.c_str(), file.c_str()) != 0)
        ok = false;
    if (!ok)
        std::remove(pattern.c_str());
    return ok;
}

}  // namespace win::detail
