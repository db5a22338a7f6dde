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
        return ScriptError(scriptPath, e.what());
    } catch (const rt::EncodingError& e) {
        return ScriptError(scriptPath, e.what());
    }
    return {};
}

}  // namespace acad
