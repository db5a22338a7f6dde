/*
 * Drives the DDE client link that carries drawing commands and reads back where the server saved
 * its output. OpenDdeLink and ensureOpen set up the conversation, and send and deliver push CP932
 * pieces as execute transactions. askDrawingFiles requests the DrawingFiles item, then passes the
 * answer through ReadDrawingFilesAnswer, which parses it and keeps both paths to one folder
 * directly under the drawings folder, and then through CheckDrawingFiles, which rejects special
 * files on disk. EncodePieces converts a whole PieceList up front, so an encoding failure stops a
 * run before any transaction. The link is the only state, and its open flag decides whether
 * askDrawingFiles asks at all.
 */
#include "acadcmd/channel.h"

#include "acadcmd/commands.h"
#include "dde/server.h"
#include "fileio/read.h"
#include "runtime/cp932.h"

namespace acadcmd {

void AcadDdeChannel::OpenDdeLink(std::string_view service, std::string_view topic)
{
    // An open link is left alone, so calling this before every run does not restart a live
    // conversation.
    if (link_.isOpen())
        return;
    // The link is put in mode None before its topic changes, and setting Manual last is the step
    // that opens it and may throw dde::Error; the topic is the service, a "|" and the topic.
    link_.setLinkMode(dde::ClientLink::None);
    link_.setLinkTopic(std::string(service) + "|" + std::string(topic));
    link_.setLinkMode(dde::ClientLink::Manual);
}

bool AcadDdeChannel::ensureOpen(std::string* error)
{
    try {
        // Uses the default service and topic; an already open link returns true at once.
        OpenDdeLink();
        return true;
    } catch (const dde::Error& e) {
        if (error)
            *error = e.what();
        return false;
    }
}

// Conversion happens before the transaction, so a character CP932 lacks throws rt::EncodingError
// and nothing of that piece is sent.
void AcadDdeChannel::send(std::string_view piece) { link_.execute(rt::ToCp932(piece)); }

std::size_t AcadDdeChannel::deliver(const std::vector<std::string>& cp932Pieces, std::string* error,
                                    bool* unanswered)
{
    // Counts only transactions that returned, so a failure on the third of five pieces returns 2.
    std::size_t sent = 0;
    // Reset first so a true left from an earlier call does not survive a run where every piece is
    // sent.
    if (unanswered)
        *unanswered = false;
    try {
        for (const std::string& piece : cp932Pieces) {
            link_.execute(piece);
            ++sent;
        }
    } catch (const dde::Error& e) {
        if (error)
            *error = e.what();
        if (unanswered)
            *unanswered = dynamic_cast<const dde::NoAnswer*>(&e) != nullptr;
    }
    return sent;
}

DrawingFiles AcadDdeChannel::askDrawingFiles(const std::filesystem::path& drawingsFolder)
{
    DrawingFiles lost;
    lost.state = DrawingFiles::State::Lost;
    // A closed link means the server ended after the last piece, so Lost is returned without a
    // request.
    if (!link_.isOpen())
        return lost;
    std::string answer;
    try {
        answer = link_.request(DrawingFilesItem);
    } catch (const dde::UnknownItem&) {
        // A server that does not serve the item yields the default DrawingFiles, whose state is
        // NotTold.
        return {};
    } catch (const dde::Error& e) {
        // If the failed request also closed the link the files are Lost; otherwise the server
        // refused, and its reason is kept as NotSaved.
        if (!link_.isOpen())
            return lost;
        DrawingFiles refused;
        refused.state = DrawingFiles::State::NotSaved;
        refused.error = e.what();
        return refused;
    }
    return CheckDrawingFiles(ReadDrawingFilesAnswer(answer, drawingsFolder));
}

std::string DrawingFilesAnswer(std::string_view dxf, std::string_view script)
{
    // The reader splits at the first line feed, so "/d/r/x.dxf" and "/d/r/x.scr" become
    // "/d/r/x.dxf\n/d/r/x.scr".
    return std::string(dxf) + "\n" + std::string(script);
}

namespace {

DrawingFiles refusedAnswer(std::string why)
{
    DrawingFiles files;
    files.state = DrawingFiles::State::Refused;
    files.error = std::move(why);
    return files;
}

// An absolute path with no empty, "." or ".." part and no control character.
bool plainPath(const std::string& path)
{
    // An empty path, one over LongestPath bytes, or one not starting with "/" is refused before
    // any parsing.
    if (path.empty() || path.size() > LongestPath || path.front() != '/')
        return false;
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    const std::filesystem::path p(path);
    // A path with a "." or ".." part differs from its normal form, so "/a/./b.dxf" and
    // "/a/../b.dxf" fail; has_filename refuses a trailing "/", as in "/a/".
    return p.lexically_normal() == p && p.has_filename();
}

}  // namespace

DrawingFiles ReadDrawingFilesAnswer(std::string_view answer, const std::filesystem::path& drawingsFolder)
{
    // The length is checked before anything else, so an oversized answer is never split or copied.
    if (answer.size() > LongestAnswer)
        return refusedAnswer("答えが長すぎます（" + std::to_string(answer.size()) + " バイト）。");
    // Only the first line feed splits; a second one stays in the script path, where plainPath
    // refuses it as a control character.
    const std::size_t feed = answer.find('\n');
    if (feed == std::string_view::npos)
        return refusedAnswer("答えを読めません。");
    DrawingFiles files;
    files.state = DrawingFiles::State::Saved;
    files.dxf = std::string(answer.substr(0, feed));
    files.script = std::string(answer.substr(feed + 1));
    if (!plainPath(files.dxf) || !plainPath(files.script))
        return refusedAnswer("答えを読めません。");
    if (drawingsFolder.empty())
        return refusedAnswer("図面の保存先のフォルダが決められていないため、答えを確かめられません。");
    std::filesystem::path base = drawingsFolder.lexically_normal();
    // A folder written as "/d/draw/" normalizes with an empty file name; its parent "/d/draw" is
    // the base the files' grandparent is compared with.
    if (!base.has_filename())
        base = base.parent_path();  // written with a "/" at its end
    const std::filesystem::path dxf(files.dxf), script(files.script);
    const std::filesystem::path folder = dxf.parent_path();
    // Both files must share one folder whose parent is the base: with base "/d/draw",
    // "/d/draw/run1/x.dxf" passes, while "/d/draw/x.dxf" and "/d/draw/a/b/x.dxf" do not.
    if (script.parent_path() != folder || folder.parent_path() != base ||
        dxf.extension() != ".dxf" || script.extension() != ".scr")
        return refusedAnswer("図面の保存先のフォルダ（" + drawingsFolder.string() + "）の外のファイルを指しています。");
    return files;
}

DrawingFiles CheckDrawingFiles(DrawingFiles files)
{
    // Only Saved answers name files; every other state passes through unchanged.
    if (files.state != DrawingFiles::State::Saved)
        return files;
    // The dxf path is looked at first, and the first special file found decides the refusal.
    for (const std::string* path : {&files.dxf, &files.script})
        if (const std::string type = fileio::SpecialFileType(*path); !type.empty())
            return refusedAnswer(fileio::NotRegularFileMessage(*path, type));
    return files;
}

std::vector<std::string> EncodePieces(const PieceList& pieces)
{
    std::vector<std::string> out;
    // One CP932 string per piece, in the same order, so deliver's count indexes this vector.
    out.reserve(pieces.size());
    for (const std::string& piece : pieces.pieces())
        out.push_back(rt::ToCp932(piece));
    return out;
}

}  // namespace acadcmd
