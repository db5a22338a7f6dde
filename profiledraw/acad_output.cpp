#include "profiledraw/acad_output.h"

#include "acadcmd/channel.h"
#include "acadcmd/commands.h"
#include "profiledraw/run.h"
#include "route/model.h"
#include "runtime/cp932.h"

namespace profiledraw {

void AcadOutput::produce(route::Model& m, const RunInputs& in, RunResult& r)
{
    DrawContext ctx = MakeDrawContext(m, in.screen, in.colours, in.maxGroundHeight);
    ctx.titleText = in.titleText;
    const ProfileDrawing drawing = BuildProfileDrawing(ctx);
    r.maxGroundY = drawing.MaxGroundY;
    if (!drawing.pieces.lastColour().empty())
        m.LastColorName = drawing.pieces.lastColour();
    if (std::optional<Notice> problem = DeliverPieces(channel_, drawing.pieces, m)) {
        r.told.push_back(*problem);
        return;
    }
    r.done = true;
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
    const std::size_t sent = channel.deliver(bytes, &error);
    m.DdeLinked = channel.isOpen() ? 1 : 0;
    if (sent < bytes.size())
        return Notice{Notice::Kind::Warning, channel.isOpen() ? acadcmd::AcadDdeChannel::SendFailedMessage
                                                              : acadcmd::AcadDdeChannel::LinkLostMessage};
    return std::nullopt;
}

}  // namespace profiledraw
