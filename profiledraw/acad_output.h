#pragma once
// The drawing run into AutoCAD LT: the profile built as command pieces and
// delivered over the DDE channel, whole or not at all.

#include <optional>

#include "profiledraw/drawing_run.h"

namespace acadcmd {
class AcadDdeChannel;
class PieceList;
}

namespace profiledraw {

class AcadOutput : public ProfileOutput {
public:
    explicit AcadOutput(acadcmd::AcadDdeChannel& channel) : channel_(channel) {}

    // Builds the whole profile (run.h), keeps the last colour in
    // LastColorName, delivers the pieces and tells the user of texts left out.
    void produce(route::Model& m, const RunInputs& in, RunResult& result) override;
    std::string failure(const std::string& what) const override;

private:
    acadcmd::AcadDdeChannel& channel_;
};

// Delivers built pieces: every piece is converted to CP932 before any is
// sent, the link is opened when it is closed (AutoCAD LT gone since the last
// run counts as closed), and DdeLinked follows the link. Returns what the user
// is told when not every piece was sent: nothing was, for a character CP932
// lacks or a link that does not open; the link was lost, or AutoCAD LT
// refused a piece, part-way. Nothing when every piece was.
std::optional<Notice> DeliverPieces(acadcmd::AcadDdeChannel& channel, const acadcmd::PieceList& pieces,
                                    route::Model& m);

}  // namespace profiledraw
