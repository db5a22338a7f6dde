/*
 * Builds the JWW coordinate text of the longitudinal profile and puts it into a file.
 * WriteProfileJww sends each enabled element of the drawing through a JwwWriter in a fixed order
 * and gathers notes for the user. JwwFileOutput is the output handed to
 * profiledraw::RunProfileDrawing: refusal checks the model before anything is built, produce
 * writes the whole file in memory and then replaces the target file, and failure words an aborted
 * run. ExportProfileJww runs that output and copies its result and notices into an ExportResult.
 */
#include "jww/export.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "fileio/replace.h"
#include "jww/context.h"
#include "jww/jwwpath.h"
#include "jww/messages.h"
#include "profiledraw/rules.h"
#include "runtime/numtext.h"

namespace jww {

namespace {

using detail::Context;

// Shared by WriteProfileJww and refusal so that both report an oversized profile in the same
// words.
std::string RowCountMessage(int rows)
{
    return "縦断データの行数 " + std::to_string(rows) + " は表の大きさ（" + std::to_string(route::MaxProfileRows) +
           " 行）を超えています。書き出せません。";
}

// Runs one element of the drawing. An element that cannot be completed (a
// value out of range) is left out from that point, named for the user, and
// the next element follows; a failing stream ends the whole export.
template <class Step>
void step(Context& c, const char* what, Step&& run)
{
    // A JwwWriteError is rethrown because the stream can take nothing more. Any other
    // std::exception only cuts this element short: records it already wrote stay in the output,
    // one note names the element, and the caller goes on with the next step.
    try {
        run(c);
    } catch (const JwwWriteError&) {
        throw;
    } catch (const std::exception& e) {
        c.notes.push_back(std::string(what) + "を途中までしか書き出せませんでした（" + e.what() + "）。");
    }
}

}  // namespace

ExportNotes WriteProfileJww(const route::Model& m, const ExportInputs& in, std::ostream& out)
{
    // A row count outside 0..MaxProfileRows is rejected before any record is written, so the
    // stream stays empty.
    if (m.ProfileRowCount < 0 || m.ProfileRowCount > route::MaxProfileRows)
        throw std::invalid_argument(RowCountMessage(m.ProfileRowCount));
    JwwWriter w(out);
    ExportNotes notes;
    Context c(m, in, w, notes.lines);

    // Only DataSet 0 gets the leaders, base line, section ticks and route-name base line. Each
    // Draw flag turns its element on only when it equals 1; any other value leaves the element
    // out.
    const bool initial = m.DataSet == 0;
    if (m.DrawGroundLine == 1) step(c, "地盤線と測点線", detail::WriteGroundAndStations);
    if (initial && m.DrawManholeName == 1) step(c, "人孔の引出線", detail::WriteLeaders);
    if (initial) step(c, "基準線", detail::WriteBaseLine);
    if (initial && m.DrawRouteName == 1) step(c, "区間の区切り線", detail::WriteSectionTicks);
    // Pipe walls and foundation depend on the pipes, so they are written only when DrawStation is
    // 1 as well.
    if (m.DrawStation == 1) {
        step(c, "管底線と管頂線", detail::WritePipes);
        if (m.DrawPipeWall == 1) step(c, "管の外形線", detail::WritePipeWalls);
        if (m.DrawFoundation == 1) step(c, "基礎", detail::WriteFoundation);
    }
    if (initial && m.DrawRouteName == 1) step(c, "路線名の基準線", detail::WriteRouteNameBaseLine);
    if (m.DrawOuterPipe == 1) step(c, "流入管と流出管", detail::WriteOuterPipes);
    if (m.DrawJunction == 1) step(c, "取付管", detail::WriteJunctionPipes);
    if (m.DrawDatumLine == 1) step(c, "基準高の線", detail::WriteDatumLine);
    if (m.DrawRuler == 1) step(c, "標高目盛", detail::WriteJwwElevationScale);
    if (m.DrawTitle == 1) step(c, "表題の線", detail::WriteTitleLines);
    if (m.DrawBuried == 1) step(c, "埋設物", detail::WriteBuried);
    step(c, "縦断表と文字", detail::ExportBandJww);

    // Notes from the elements come first, then the limits of the table, then the writer's counts,
    // in the order the user reads them.
    for (std::string& line : profiledraw::LeftOutSections(m))
        notes.lines.push_back(std::move(line));
    if (m.RefPointCount > route::MaxProfileRows)
        notes.lines.push_back("基準点 " + std::to_string(m.RefPointCount) + " 点のうち、表に入る最初の " +
                              std::to_string(route::MaxProfileRows) + " 点だけを使いました。");
    if (m.BuriedPipeCount > 10 || m.BuriedBoxCount > 10)
        notes.lines.push_back("埋設物は、表に入るそれぞれ最初の 10 件だけを書き出しました。");
    // The writer's counters cover every element written above, so they are read only after the
    // last step.
    if (w.skippedRecords() > 0)
        notes.lines.push_back("計算できない値を含む図形 " + std::to_string(w.skippedRecords()) +
                              " 個を書き出しませんでした。");
    if (w.blankedTexts() > 0)
        notes.lines.push_back("制御文字（改行など）を含む文字 " + std::to_string(w.blankedTexts()) +
                              " 件で、制御文字を空白に置き換えました。");
    if (w.replacedCharacters() > 0)
        notes.lines.push_back("JWWファイルの文字コード（CP932）で表せない " + std::to_string(w.replacedCharacters()) +
                              " 文字を「?」で書き出しました。");
    return notes;
}

namespace {

std::string ioError(const std::string& path, const std::string& why)
{
    return "JWW座標ファイルを書き出せませんでした。\n" + path + "\n" + why + "\n元のファイルは変更されていません。";
}

// Replaces the file at `path` with the bytes. Returns an error text, empty on
// success.
std::string replaceFile(const std::string& path, const std::string& bytes)
{
    try {
        fileio::ReplaceFile(path, bytes);
    } catch (const fileio::WriteError& e) {
        // A nonzero system error code is shown as its strerror text; otherwise the failing step's
        // own text is shown.
        return ioError(path, e.code() != 0 ? std::strerror(e.code()) : e.step());
    }
    return {};
}

}  // namespace

std::string JwwFileOutput::refusal(const route::Model& m) const
{
    if (m.ProfileRowCount > route::MaxProfileRows)
        return RowCountMessage(m.ProfileRowCount);
    // filename() is empty for a path that ends in a separator, so a folder path with no file name
    // is refused like a blank name.
    if (rt::IsBlank(m.JwwPath) || std::filesystem::path(m.JwwPath).filename().empty())
        return EmptyNameMessage;
    // Refused before anything is built or written: the file would take the
    // place of a named pipe, a folder or a device.
    return JwwTargetRefusal(JwwFinalPath(m.JwwPath));
}

void JwwFileOutput::produce(route::Model& m, const ExportInputs& in, profiledraw::RunResult& run)
{
    using Kind = profiledraw::Notice::Kind;
    // The ".txt" name is stored in the model before writing, so JwwPath keeps it even when writing
    // or replacing fails.
    m.JwwPath = JwwFinalPath(m.JwwPath);
    result.path = m.JwwPath;
    // The file is written from the screen's values and the band texts; they
    // become the route's own only once the file is in place.
    route::Model written = m;
    profiledraw::TakeRunValues(written, in);
    // The whole file is built in memory first. A JwwWriteError therefore returns before the target
    // file is touched, and the file is replaced only with complete content.
    std::ostringstream out;
    try {
        result.notes = WriteProfileJww(written, in, out).lines;
    } catch (const JwwWriteError& e) {
        run.told.push_back({Kind::Error, e.what()});
        return;
    }
    const std::string error = replaceFile(result.path, out.str());
    if (!error.empty()) {
        run.told.push_back({Kind::Error, error});
        return;
    }
    // The model takes the run values only after the file is in place, so a failed write leaves
    // them as they were.
    profiledraw::TakeRunValues(m, in);
    run.done = true;
    if (!result.notes.empty()) {
        std::string text = "JWW座標ファイルの書き出しで、次のことがありました。\n";
        for (const std::string& line : result.notes) text += "\n・" + line;
        run.told.push_back({Kind::Warning, text});
    }
    run.told.push_back({Kind::Plain, CompletedMessage});
}

std::string JwwFileOutput::failure(const std::string& what) const
{
    return std::string("JWW座標書き出しを中止しました。\n") + what;
}

ExportResult ExportProfileJww(route::Model& m, const ExportInputs& in)
{
    JwwFileOutput output;
    const profiledraw::RunResult run = profiledraw::RunProfileDrawing(m, in, output);
    ExportResult r = std::move(output.result);
    r.completed = run.done;
    r.told = run.told;
    // When the run did not finish, its last notice is taken as the error the user sees.
    if (!run.done && !run.told.empty())
        r.error = run.told.back().text;
    return r;
}

}  // namespace jww
