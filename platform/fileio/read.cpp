/*
 * Opens a path for reading behind three checks: a stat before opening, an open that does not wait,
 * and an fstat of what was opened. Anything that is not a regular file is refused, with the reason
 * recorded in a ReadProblem. Only then is O_NONBLOCK cleared and the descriptor handed to an
 * InputFile that owns it. readAll reads up to a limit, growing past the size seen at open, and
 * ReadWholeFile chains the two.
 */
#include "fileio/read.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace fileio {

namespace {

// How much one read asks for once the file's own size has been read.
constexpr std::size_t kChunk = 64 * 1024;

// Returns an empty InputFile (descriptor -1), so each refusal is a single return.
InputFile refuse(ReadProblem& problem, ReadProblem::Kind kind, int code, std::string fileType = {})
{
    problem.kind = kind;
    problem.code = code;
    problem.fileType = std::move(fileType);
    return {};
}

}  // namespace

std::string FileTypeName(mode_t mode)
{
    // The empty result for a regular file is what callers of SpecialFileType test.
    if (S_ISREG(mode))
        return {};
    if (S_ISFIFO(mode))
        return "名前付きパイプ";
    if (S_ISDIR(mode))
        return "フォルダ";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "デバイス";
    if (S_ISSOCK(mode))
        return "ソケット";
    return "特殊なファイル";
}

std::string SpecialFileType(const std::filesystem::path& path)
{
    struct stat st {};
    // A failed stat also gives an empty result, so nothing there and a regular file read alike.
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return FileTypeName(st.st_mode);
}

std::string NotRegularFileMessage(const std::filesystem::path& path, const std::string& fileType)
{
    return path.string() + " は通常のファイルではありません（" + fileType + "）。";
}

InputFile::~InputFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// The source is left at -1, so its destructor closes nothing.
InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), status_(other.status_)
{
}

InputFile& InputFile::operator=(InputFile&& other) noexcept
{
    // Without this guard a self-move would close the descriptor and then keep it.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        status_ = other.status_;
    }
    return *this;
}

bool InputFile::readAll(std::uintmax_t limit, std::string* bytes, ReadProblem* problem) const
{
    ReadProblem local;
    ReadProblem& p = problem ? *problem : local;
    // Reset so a kind left over from an earlier call does not remain; every failure below also
    // leaves bytes empty.
    p = {};
    bytes->clear();
    if (fd_ < 0) {
        p.kind = ReadProblem::Kind::Unreadable;
        p.code = EBADF;
        return false;
    }
    // A negative size counts as 0; a file already over the limit is refused before any read.
    const auto size = static_cast<std::uintmax_t>(std::max<off_t>(status_.st_size, 0));
    if (size > limit) {
        p.kind = ReadProblem::Kind::TooLarge;
        return false;
    }
    // The size it had when it was opened, then whatever it has grown by,
    // up to one byte past the limit to tell that it went past it.
    std::size_t done = 0;
    // Sized to the file as opened; if it has shrunk, read returns 0 early and the final resize
    // trims the rest.
    bytes->resize(static_cast<std::size_t>(size));
    for (;;) {
        if (done == bytes->size()) {
            if (bytes->size() > limit)
                break;
            const std::uintmax_t left = limit - bytes->size();
            // With limit 100 and size 100, the buffer grows to 101; one more byte read makes done
            // 101, which is over the limit. Far below the limit it grows by 64 KiB at a time.
            bytes->resize(bytes->size() + (left >= kChunk ? kChunk : static_cast<std::size_t>(left) + 1));
        }
        const ssize_t n = ::read(fd_, bytes->data() + done, bytes->size() - done);
        // An interrupted read is retried with nothing counted.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            p.kind = ReadProblem::Kind::Unreadable;
            p.code = errno;
            bytes->clear();
            return false;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    bytes->resize(done);
    if (done > limit) {
        p.kind = ReadProblem::Kind::TooLarge;
        bytes->clear();
        return false;
    }
    return true;
}

InputFile OpenForReading(const std::filesystem::path& path, ReadProblem* problem)
{
    ReadProblem local;
    ReadProblem& p = problem ? *problem : local;
    p = {};
    // Looked at before it is opened: a pipe's writer or a device is not
    // disturbed by an open that is refused anyway.
    struct stat st {};
    // A failed stat falls through to the open, which then reports the error.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return refuse(p, ReadProblem::Kind::NotRegular, 0, FileTypeName(st.st_mode));
    // O_NONBLOCK returns at once from a pipe with no writer; O_CLOEXEC keeps the descriptor from
    // programs this process starts.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // A socket cannot be opened at all; a name may also have been
        // given to something else since it was looked at.
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return refuse(p, ReadProblem::Kind::NotRegular, 0, FileTypeName(st.st_mode));
        // ENOENT and ENOTDIR count as Missing; any other errno counts as Unreadable.
        return refuse(p, error == ENOENT || error == ENOTDIR ? ReadProblem::Kind::Missing : ReadProblem::Kind::Unreadable,
                      error);
    }
    // Closes the descriptor itself, since no InputFile owns it yet.
    auto fail = [&](ReadProblem::Kind kind, int code, std::string fileType = {}) {
        ::close(fd);
        return refuse(p, kind, code, std::move(fileType));
    };
    // Describes what was actually opened, which catches a path changed since the first stat.
    if (::fstat(fd, &st) != 0)
        return fail(ReadProblem::Kind::Unreadable, errno);
    if (!S_ISREG(st.st_mode))
        return fail(ReadProblem::Kind::NotRegular, 0, FileTypeName(st.st_mode));
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return fail(ReadProblem::Kind::Unreadable, errno);
    // This fstat result is the size readAll starts from.
    return InputFile(fd, st);
}

bool ReadWholeFile(const std::filesystem::path& path, std::uintmax_t limit, std::string* bytes,
                   ReadProblem* problem)
{
    ReadProblem local;
    ReadProblem& p = problem ? *problem : local;
    bytes->clear();
    const InputFile file = OpenForReading(path, &p);
    // readAll runs only on an open file; the descriptor closes when file goes out of scope.
    return file && file.readAll(limit, bytes, &p);
}

}  // namespace fileio
