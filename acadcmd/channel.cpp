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

std::vector<std::string> EncodePieces(const PieceList& pieces)
{
    std::vector<std::string> out;
    out.reserve(pieces.size());
    for (const std::string& piece : pieces.pieces())
        out.push_back(rt::ToCp932(piece));
    return out;
}

}  // namespace acadcmd
