#pragma once
// Replacing a file whole. The new content goes into a temporary file in the
// target's folder; once every byte is on disk, that file takes the old file's
// permissions and is renamed over it, and the folder is synced. A reader of
// the path sees either the old file or the new one, never a part of either;
// on any failure the old file stays as it was and no temporary file is left.
//
// Only a regular file is replaced: when the name stands for a named pipe,
// a folder or a device (or a link to one), nothing is written and the
// replace fails; the rename would otherwise put the new file in its place.
//
// Writing past a file size limit (ulimit -f) is an error like a full disk:
// a replace sets SIGXFSZ to be ignored (while it would kill), so that
// the write fails with EFBIG instead of ending the program.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fileio {

// A replace that did not happen. what() is "<step>: <system error text>", or
// the step alone when no system error caused it (code 0).
class WriteError : public std::runtime_error {
public:
    WriteError(std::filesystem::path path, std::string step, int code);
    const std::filesystem::path& path() const { return path_; }
    // What could not be done, in words for the user ("書き込めません").
    const std::string& step() const { return step_; }
    // The errno of the failure; 0 when the target is no regular file.
    int code() const { return code_; }

private:
    std::filesystem::path path_;
    std::string step_;
    int code_;
};

// Replaces the file at path with these bytes. Throws WriteError. A path with
// no file name ("dir/", ".", "..") is refused before anything is written.
void ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

// The same with the content written by `write` into the stream it is given.
// An exception thrown by `write` leaves the old file and goes on to the caller.
void ReplaceFile(const std::filesystem::path& path, const std::function<void(std::ostream&)>& write);

}  // namespace fileio
