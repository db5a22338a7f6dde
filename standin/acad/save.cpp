#include "save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "commandline.h"
#include "dxf_writer.h"
#include "runtime/cp932.h"
#include "script_writer.h"

namespace acad {

namespace {

// Writes the bytes to a new file in the folder of `path` and renames it over
// `path` once every byte is on disk; the errno of a failure, 0 on success.
int ReplaceFile(const std::string& path, const std::string& bytes)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string name = ".";
    name += target.filename().string();
    name += ".XXXXXX";
    std::string temp = (folder / name).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return errno;
    struct stat old {};
    mode_t mode;
    if (::stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    int err = ::fchmod(fd, mode) == 0 ? 0 : errno;
    std::size_t done = 0;
    while (err == 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR)
            err = errno;
        else if (n > 0)
            done += static_cast<std::size_t>(n);
    }
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0)
        err = errno;
    if (err != 0)
        ::unlink(temp.c_str());
    return err;
}

std::string WriteError(const std::string& path, const std::string& reason)
{
    return "図面を書き出せませんでした。\n" + path + "\n" + reason + "\n元のファイルは変更されていません。";
}

std::string ScriptError(const std::string& path, const std::string& reason)
{
    return "図面は書き出しましたが、受け取ったコマンドのスクリプトを書き出せませんでした。\n" + path + "\n" + reason;
}

}  // namespace

std::string ScriptPathFor(const std::string& dxfPath)
{
    return std::filesystem::path(dxfPath).replace_extension(".scr").string();
}

std::string SaveDrawing(const CommandLine& line, const std::string& dxfPath)
{
    std::ostringstream dxf;
    DxfWriter(dxf).write(line.drawing());
    if (const int err = ReplaceFile(dxfPath, dxf.str()))
        return WriteError(dxfPath, std::strerror(err));
    // The drawing is on disk; the script follows it.
    const std::string scriptPath = ScriptPathFor(dxfPath);
    std::ostringstream script;
    try {
        ScriptWriter(script).write(line.scriptText());
    } catch (const rt::EncodingError& e) {
        return ScriptError(scriptPath, e.what());
    }
    if (const int err = ReplaceFile(scriptPath, script.str()))
        return ScriptError(scriptPath, std::strerror(err));
    return {};
}

}  // namespace acad
