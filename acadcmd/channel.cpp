#include "acadcmd/channel.h"

#include "dde/server.h"
#include "acadcmd/commands.h"
#include "runtime/cp932.h"

namespace acadcmd {

void AcadDdeChannel::OpenDdeLink(std::string_view service, std::string_view topic)
{
    if (link_.isOpen())
        return;
    link_.setLinkMode(dde::ClientLink::None);
    link_.setLinkTopic(std::string(service) + "|" + std::string(topic));
    link_.setLinkMode(dde::ClientLink::Manual);
}

bool AcadDdeChannel::ensureOpen(std::string* error)
{
    try {
        OpenDdeLink();
        return true;
    } catch (const dde::Error& e) {
        if (error)
            *error = e.what();
        return false;
    }
}

void AcadDdeChannel::send(std::string_view piece) { link_.execute(rt::ToCp932(piece)); }

std::size_t AcadDdeChannel::deliver(const std::vector<std::string>& cp932Pieces, std::string* error)
{
    std::size_t sent = 0;
    try {
        for (const std::string& piece : cp932Pieces) {
            link_.execute(piece);
            ++sent;
        }
    } catch (const dde::Error& e) {
        if (error)
            *error = e.what();
    }
    return sent;
}

DrawingFiles AcadDdeChannel::askDrawingFiles()
{
    if (!link_.isOpen())
        return {};
    std::string answer;
    try {
        answer = link_.request(DrawingFilesItem);
    } catch (const dde::UnknownItem&) {
        return {};
    } catch (const dde::Error& e) {
        if (!link_.isOpen())
            return {};  // AutoCAD LT went away: the run says so itself
        DrawingFiles refused;
        refused.state = DrawingFiles::State::NotSaved;
        refused.error = e.what();
        return refused;
    }
    return ReadDrawingFilesAnswer(answer).value_or(DrawingFiles{});
}

std::string DrawingFilesAnswer(std::string_view dxf, std::string_view script)
{
    return std::string(dxf) + "\n" + std::string(script);
}

std::optional<DrawingFiles> ReadDrawingFilesAnswer(std::string_view answer)
{
    const std::size_t feed = answer.find('\n');
    if (feed == std::string_view::npos)
        return std::nullopt;
    DrawingFiles files;
    files.state = DrawingFiles::State::Saved;
    files.dxf = std::string(answer.substr(0, feed));
    files.script = std::string(answer.substr(feed + 1));
    for (const std::string* path : {&files.dxf, &files.script}) {
        if (path->empty())
            return std::nullopt;
        for (char c : *path)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                return std::nullopt;  // a second line feed among them
    }
    return files;
}

std::vector<std::string> EncodePieces(const PieceList& pieces)
{
    std::vector<std::string> out;
    out.reserve(pieces.size());
    for (const std::string& piece : pieces.pieces())
        out.push_back(rt::ToCp932(piece));
    return out;
}

}  // namespace acadcmd
