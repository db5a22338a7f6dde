#include "fileio/replace.h"

#include "fileio/read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ostream>
#include <streambuf>

namespace fileio {

namespace {

namespace fs = std::filesystem;

// A write past the file size limit raises SIGXFSZ, which ends the program
// unless it is ignored or handled; ignored, the write fails with EFBIG. A
// disposition the program has set itself is left alone.
void ignoreFileSizeSignal()
{
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
        !(current.sa_flags & SA_SIGINFO)) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, nullptr);
    }
}

// Writes every byte or gives the errno of the failure (0 on success).
int writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

// A stream buffer over the temporary file that keeps the first write error.
class FileBuffer : public std::streambuf {
public:
    explicit FileBuffer(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
    int error() const { return error_; }

protected:
    int_type overflow(int_type ch) override
    {
        if (flush() != 0)
            return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override { return flush() == 0 ? 0 : -1; }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        if (n > epptr() - pptr()) {
            if (flush() != 0)
                return 0;
            if (n >= static_cast<std::streamsize>(buffer_.size())) {
                error_ = writeAll(fd_, s, static_cast<std::size_t>(n));
                return error_ == 0 ? n : 0;
            }
        }
        std::memcpy(pptr(), s, static_cast<std::size_t>(n));
        pbump(static_cast<int>(n));
        return n;
    }

private:
    int flush()
    {
        if (error_ == 0 && pptr() > pbase())
            error_ = writeAll(fd_, pbase(), static_cast<std::size_t>(pptr() - pbase()));
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return error_;
    }

    int fd_;
    int error_ = 0;
    std::array<char, 64 * 1024> buffer_;
};

// The permissions the new file gets: those of the file it replaces, or
// those of a newly created file.
mode_t modeFor(const fs::path& path)
{
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0)
        return old.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void replace(const fs::path& path, const std::function<int(int fd)>& write)
{
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..")
        throw WriteError(path, "ファイル名がありません", EISDIR);
    // Only a regular file is replaced: a named pipe, a folder or a device
    // that has the name (or that a link of the name leads to) is the
    // user's, and the rename would put the new file in its place.
    if (const std::string type = SpecialFileType(path); !type.empty())
        throw WriteError(path, "通常のファイルではないため置き換えません（" + type + "）", 0);
    ignoreFileSizeSignal();
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // A short name, so that a final name of the longest length the file
    // system allows still leaves room for it.
    std::string temp = (folder / ".kvtXXXXXX").string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        throw WriteError(path, "一時ファイルを作れません", errno);
    auto abandon = [&](const char* step, int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw WriteError(path, step, error);
    };
    if (::fchmod(fd, modeFor(path)) != 0)
        abandon("書き込めません", errno);
    int error = 0;
    try {
        error = write(fd);
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if (error != 0)
        abandon("書き込めません", error);
    if (::fsync(fd) != 0)
        abandon("書き込めません", errno);
    if (::close(fd) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        throw WriteError(path, "書き込めません", error);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        throw WriteError(path, "置き換えられません", error);
    }
    // The rename itself is on disk once the folder is synced. The new file
    // is in place by now, so a folder that cannot be synced is no failure.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace

WriteError::WriteError(std::filesystem::path path, std::string step, int code)
    : std::runtime_error(code != 0 ? step + ": " + std::strerror(code) : step), path_(std::move(path)), step_(std::move(step)), code_(code)
{
}

void ReplaceFile(const std::filesystem::path& path, std::string_view bytes)
{
    replace(path, [&](int fd) { return writeAll(fd, bytes.data(), bytes.size()); });
}

void ReplaceFile(const std::filesystem::path& path, const std::function<void(std::ostream&)>& write)
{
    replace(path, [&](int fd) {
        FileBuffer buffer(fd);
        std::ostream out(&buffer);
        write(out);
        out.flush();
        return buffer.error() != 0 ? buffer.error() : out ? 0 : EIO;
    });
}

}  // namespace fileio
