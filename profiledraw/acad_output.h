#pragma once
// The drawing run into AutoCAD LT: the profile built as command pieces and
// delivered over the DDE channel, whole or not at all.

#include <filesystem>
#include <optional>
#include <string>

#include "profiledraw/drawing_run.h"

namespace acadcmd {
class AcadDdeChannel;
class PieceList;
}

namespace profiledraw {

class AcadOutput : public ProfileOutput {
public:
    // `drawingsFolder`: the folder the program has AutoCAD LT keep its
    // drawings in, which its answer on where the drawing is must name.
    AcadOutput(acadcmd::AcadDdeChannel& channel, std::filesystem::path drawingsFolder)
        : channel_(channel), drawingsFolder_(std::move(drawingsFolder))
    {
    }

    // Checks what AutoCAD LT takes (acad_limits.h) and builds the whole
    // profile (run.h) from the screen's values; a number AutoCAD would not
    // take refuses the run, with nothing sent and nothing of the model
    // changed. Otherwise takes the run's values into the model, keeps the
    // last colour in LastColorName, delivers the pieces and tells the user
    // of what was left out.
    void produce(route::Model& m, const RunInputs& in, RunResult& result) override;
    bool takesRunValuesWhenDone() const override { return true; }
    std::string failure(const std::string& what) const override;

private:
    acadcmd::AcadDdeChannel& channel_;
    std::filesystem::path drawingsFolder_;
};

// Delivers built pieces: every piece is converted to CP932 before any is
// sent, the link is opened when it is closed (AutoCAD LT gone since the last
// run counts as closed), and DdeLinked follows the link. Returns what the user
// is told when not every piece was sent: nothing was, for a character CP932
// lacks or a link that does not open; the link was lost, or AutoCAD LT
// refused a piece, part-way. Nothing when every piece was.
std::optional<Notice> DeliverPieces(acadcmd::AcadDdeChannel& channel, const acadcmd::PieceList& pieces,
                                    route::Model& m);

// What the drawing screen's status line says once AutoCAD LT has a whole
// drawing, and what the user is told besides.
struct SavedDrawing {
    std::string status;            // empty when AutoCAD LT does not say where it keeps the drawing
    std::optional<Notice> problem;  // the drawing could not be written to its files, or was lost
    bool lost = false;             // AutoCAD LT ended before it could keep the drawing
};
// Asks AutoCAD LT, after a delivery that sent every piece, where it keeps
// the drawing (acadcmd::DrawingFiles, read against `drawingsFolder`) and
// words the answer for the user: an AutoCAD LT that ended before it could
// save the drawing, and an answer that is not one to show, are told.
SavedDrawing AskSavedDrawing(acadcmd::AcadDdeChannel& channel, const std::filesystem::path& drawingsFolder);

// The status line when AutoCAD LT saved the drawing, naming both files:
// the drawing's path on a line of its own.
std::string SavedDrawingStatus(const std::string& dxf, const std::string& script);
// The status line when it could not (the reason comes in a message).
inline constexpr const char* NotSavedStatus =
    "作図しましたが、図面をファイルに保存できませんでした。保存先を確かめてから、もう一度作図してください。";
// The status line and the message when AutoCAD LT ended right after the
// last piece, before it could save what it was sent.
inline constexpr const char* LostStatus = "AutoCAD LT が終了したため、図面は保存されていません。";
inline constexpr const char* LostMessage =
    "AutoCAD LT が、図面を保存する前に終了しました。送った図面は保存されていません。\n"
    "AutoCAD LT を起動してから、もう一度作図してください。";

}  // namespace profiledraw
