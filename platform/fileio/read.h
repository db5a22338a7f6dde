#pragma once
// Opening a file that comes from outside for reading, so that it never
// waits. A path may name something other than a regular file: a named pipe,
// whose open and reads wait for a writer that may never come; a device such
// as /dev/zero, which never ends; a folder. Every read of such a file goes
// through here: the path is looked at first (nothing is opened when it is
// no regular file), then opened without waiting (O_NONBLOCK, no controlling
// terminal), and what was opened is looked at again, since the path may have
// changed meanwhile. Anything but a regular file is refused with the reason,
// naming what it is; a regular file's descriptor is made a waiting one again
// for the read.
//
// What a path names may also be asked without opening it (SpecialFileType),
// for a file that is about to be written or only named to the user.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace fileio {

// Why a file was not opened or read.
struct ReadProblem {
    enum class Kind {
        None,
        Missing,     // nothing of that name (`code` holds the errno)
        NotRegular,  // a named pipe, a folder, a device, ... (`fileType` says which)
        TooLarge,    // larger than the reader takes
        Unreadable,  // it cannot be opened or read (`code` holds the errno)
    };
    Kind kind = Kind::None;
    int code = 0;
    std::string fileType;  // NotRegular: what the path names, in words ("名前付きパイプ")

    explicit operator bool() const { return kind != Kind::None; }
};

// What a file of this mode is, in words for the user: "名前付きパイプ",
// "フォルダ", "デバイス", "ソケット", "特殊なファイル"; empty for a regular file.
std::string FileTypeName(mode_t mode);

// What `path` names (links followed) when it is there and is no regular
// file, in words (FileTypeName); empty when it is a regular file or nothing
// is there. Opens nothing.
std::string SpecialFileType(const std::filesystem::path& path);

// "<path> は通常のファイルではありません（<fileType>）。"
std::string NotRegularFileMessage(const std::filesystem::path& path, const std::string& fileType);

// A regular file open for reading. It owns its descriptor and closes it when
// it goes.
class InputFile {
public:
    InputFile() = default;
    InputFile(int fd, const struct stat& status) : fd_(fd), status_(status) {}
    ~InputFile();
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    explicit operator bool() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // The file as it was opened.
    const struct stat& status() const { return status_; }

    // Reads the file from where its position stands to its end, at most
    // `limit` bytes in all; false with the problem (TooLarge past the limit).
    bool readAll(std::uintmax_t limit, std::string* bytes, ReadProblem* problem) const;

private:
    int fd_ = -1;
    struct stat status_ {};
};

// Opens `path` for reading: an open InputFile, or an empty one with the
// problem (missing, no regular file, cannot be opened). Never waits.
InputFile OpenForReading(const std::filesystem::path& path, ReadProblem* problem);

// The whole regular file at `path`, when it holds at most `limit` bytes;
// false with the problem otherwise. Never waits for a writer.
bool ReadWholeFile(const std::filesystem::path& path, std::uintmax_t limit, std::string* bytes,
                   ReadProblem* problem);

}  // namespace fileio
