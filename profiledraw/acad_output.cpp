#include "profiledraw/acad_output.h"

#include <memory>

#include "acadcmd/channel.h"
#include "acadcmd/commands.h"
#include "profiledraw/acad_limits.h"
#include "profiledraw/run.h"
#include "route/model.h"
#include "runtime/cp932.h"

namespace profiledraw {

namespace {

// The drawing's name as each status line begins.
std::string DrawingLabel(std::string_view what) { return "【" + std::string(what) + "】"; }

}  // namespace

void AcadOutput::produce(route::Model& m, const RunInputs& in, RunResult& r)
{
    // The drawing is built from the screen's values and the band texts, which
    // become the route's own only once it has been built: a drawing refused
    // for a number AutoCAD would not take changes nothing and sends nothing.
    const auto built = std::make_unique<route::Model>(m);
    TakeRunValues(*built, in);
    DrawContext ctx = MakeDrawContext(*built, in.screen, in.colours, in.maxGroundHeight);
    ctx.titleText = in.titleText;
    std::string refusal = CheckAcadRun(*built, ctx);
    ProfileDrawing drawing;
    if (refusal.empty()) {
        try {
            drawing = BuildProfileDrawing(ctx);
        } catch (const acadcmd::NumberRefused& e) {
            refusal = e.message();
        }
    }
    if (!refusal.empty()) {
        r.refused = true;
        r.told.push_back({Notice::Kind::Warning, refusal});
        return;
    }
    TakeRunValues(m, in);
    r.maxGroundY = drawing.MaxGroundY;
    if (!drawing.pieces.lastColour().empty())
        m.LastColorName = drawing.pieces.lastColour();
    if (std::optional<Notice> problem = DeliverPieces(channel_, drawing.pieces, m)) {
        r.told.push_back(*problem);
        return;
    }
    SavedDrawing saved = AskSavedDrawing(channel_, drawingsFolder_, drawn::Profile);
    m.DdeLinked = channel_.isOpen() ? 1 : 0;
    // AutoCAD LT has the whole drawing, unless it ended before it could keep it.
    r.done = !saved.lost;
    r.status = std::move(saved.status);
    if (saved.problem)
        r.told.push_back(*saved.problem);
    if (!drawing.notes.empty()) {
        std::string text = "作図で、次のことがありました。\n";
        for (const std::string& line : drawing.notes)
            text += "\n・" + line;
        r.told.push_back({Notice::Kind::Warning, text});
    }
    if (!drawing.skipped.empty())
        r.told.push_back({Notice::Kind::Warning, SkippedTextsMessage(drawing.skipped)});
}

std::string AcadOutput::failure(const std::string& what) const { return "作図できませんでした。\n" + what; }

std::optional<Notice> DeliverPieces(acadcmd::AcadDdeChannel& channel, const acadcmd::PieceList& pieces,
                                    route::Model& m)
{
    std::vector<std::string> bytes;
    try {
        bytes = acadcmd::EncodePieces(pieces);
    } catch (const rt::EncodingError& e) {
        return Notice{Notice::Kind::Warning, std::string(e.what()) + "\nAutoCAD LT へは何も送っていません。"};
    }
    std::string error;
    if (!channel.ensureOpen(&error)) {
        m.DdeLinked = 0;
        return Notice{Notice::Kind::Warning, acadcmd::AcadDdeChannel::LinkFailedMessage};
    }
    m.DdeLinked = 1;
    bool unanswered = false;
    const std::size_t sent = channel.deliver(bytes, &error, &unanswered);
    m.DdeLinked = channel.isOpen() ? 1 : 0;
    if (sent < bytes.size()) {
        if (!channel.isOpen())
            return Notice{Notice::Kind::Warning, acadcmd::AcadDdeChannel::LinkLostMessage};
        // An AutoCAD LT that did not answer the first piece took nothing.
        return Notice{Notice::Kind::Warning, sent == 0 && unanswered ? acadcmd::AcadDdeChannel::NoAnswerMessage
                                                                     : acadcmd::AcadDdeChannel::SendFailedMessage};
    }
    return std::nullopt;
}

SavedDrawing AskSavedDrawing(acadcmd::AcadDdeChannel& channel, const std::filesystem::path& drawingsFolder,
                             std::string_view what)
{
    using State = acadcmd::DrawingFiles::State;
    const acadcmd::DrawingFiles files = channel.askDrawingFiles(drawingsFolder);
    switch (files.state) {
    case State::Saved: return {SavedDrawingStatus(what, files.dxf, files.script), std::nullopt};
    case State::NotSaved:
        return {NotSavedStatus(what),
                Notice{Notice::Kind::Warning, "AutoCAD LT に送った図面をファイルに保存できませんでした。\n" + files.error}};
    case State::Lost: return {LostStatus(what), Notice{Notice::Kind::Warning, LostMessage}, true};
    case State::Refused:
        return {DrawnStatus(what),
                Notice{Notice::Kind::Warning, "AutoCAD LT が答えた図面の保存先は表示できません。\n" + files.error}};
    case State::NotTold: break;
    }
    return {DrawnStatus(what), std::nullopt};
}

std::string SavedDrawingStatus(std::string_view what, const std::string& dxf, const std::string& script)
{
    // The script lies beside the drawing: its name is enough then. The
    // drawing's path stands on a line of its own, to be read and copied.
    const std::size_t slash = dxf.rfind('/');
    const bool beside = slash != std::string::npos && script.size() > slash + 1 &&
                        script.compare(0, slash + 1, dxf, 0, slash + 1) == 0 &&
                        script.find('/', slash + 1) == std::string::npos;
    const std::string commands = beside ? "同じフォルダに受け取ったコマンドのスクリプト " + script.substr(slash + 1) +
                                              " もあります"
                                        : "受け取ったコマンドのスクリプトは " + script;
    return DrawnStatus(what) + "図面の保存先（" + commands + "）：\n" + dxf;
}

std::string DrawnStatus(std::string_view what) { return DrawingLabel(what) + "作図が完了しました。"; }

std::string NotSavedStatus(std::string_view what)
{
    return DrawingLabel(what) +
           "作図しましたが、図面をファイルに保存できませんでした。保存先を確かめてから、もう一度作図してください。";
}

std::string LostStatus(std::string_view what)
{
    return DrawingLabel(what) + "AutoCAD LT が終了したため、図面は保存されていません。";
}

std::string NothingToDrawMessage(std::string_view what)
{
    return std::string(what) + "には作図するものがありません。AutoCAD LT へは何も送っていません。";
}

}  // namespace profiledraw
