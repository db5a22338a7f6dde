#include "save.h"

#include <filesystem>
#include <ostream>

#include "commandline.h"
#include "dxf_writer.h"
#include "fileio/replace.h"
#include "runtime/cp932.h"
#include "script_writer.h"

namespace acad {

namespace {

std::string WriteError(const std::string& path, const std::string& reason)
{
    return "図面を書き出せませんでした。\n" + path + "\n" + reason + "\n元のファイルは変更されていません。";
}

// The script could not be written: what is on disk now says what was saved.
// When the drawing went as well (its folder removed meanwhile), neither was.
std::string ScriptError(const std::string& dxfPath, const std::string& path, const std::string& reason)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(dxfPath, ec))
        return "図面もスクリプトも保存されていません。書き出した図面は、保存先のフォルダとともになくなりました。\n" +
               path + "\n" + reason;
    return "図面は書き出しましたが、受け取ったコマンドのスクリプトを書き出せませんでした。\n" + path + "\n" + reason;
}

}  // namespace

std::string ScriptPathFor(const std::string& dxfPath)
{
    return std::filesystem::path(dxfPath).replace_extension(".scr").string();
}

std::string SaveDrawing(const CommandLine& line, const std::string& dxfPath)
{
    try {
        fileio::ReplaceFile(dxfPath, [&](std::ostream& out) { DxfWriter(out).write(line.drawing()); });
    } catch (const fileio::WriteError& e) {
        return WriteError(dxfPath, e.what());
    }
    // The drawing is on disk; the script follows it.
    const std::string scriptPath = ScriptPathFor(dxfPath);
    try {
        fileio::ReplaceFile(scriptPath, [&](std::ostream& out) { ScriptWriter(out).write(line.scriptText()); });
    } catch (const fileio::WriteError& e) {
        return ScriptError(dxfPath, scriptPath, e.what());
    } catch (const rt::EncodingError& e) {
        return ScriptError(dxfPath, scriptPath, e.what());
    }
    return {};
}

}  // namespace acad
