#pragma once
// The drawing run into AutoCAD LT: the profile built as command pieces and
// delivered over the DDE channel, whole or not at all.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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
// lacks, a link that does not open, or an AutoCAD LT that does not answer
// the first piece; the link was lost, or AutoCAD LT refused a piece,
// part-way. Nothing when every piece was.
std::optional<Notice> DeliverPieces(acadcmd::AcadDdeChannel& channel, const acadcmd::PieceList& pieces,
                                    route::Model& m);

// The drawings into AutoCAD LT, as the status line and the messages name
// them: as the drawing screen's tabs and buttons, and the forms, name them.
namespace drawn {
inline constexpr std::string_view Profile = "縦断図";               // 　作 図　 on the 縦断図 tab
inline constexpr std::string_view Plan = "平面図";                  // 作図 on 作図選択画面
inline constexpr std::string_view View3D = "３Ｄ図";                // ３Ｄ作図 on the 平面図 tab
inline constexpr std::string_view StationPlot = "測点ﾌﾟﾛｯﾄ";        // 測点ﾌﾟﾛｯﾄ on the 平面図 tab
inline constexpr std::string_view InletsInPlan = "公共桝（平面図）";  // 作 図 on the 公共桝 tab
inline constexpr std::string_view InletsIn3D = "公共桝（３Ｄ図）";    // ３Ｄ作図 on the 公共桝 tab
inline constexpr std::string_view Borehole = "柱状図";              // 柱状図作成画面
}  // namespace drawn

// What the drawing screen's status line says once AutoCAD LT has a whole
// drawing, and what the user is told besides. Each status line begins with
// the drawing's name in brackets ("【縦断図】").
struct SavedDrawing {
    std::string status;             // what was drawn, and where AutoCAD LT keeps it when it tells
    std::optional<Notice> problem;  // the drawing could not be written to its files, or was lost
    bool lost = false;              // AutoCAD LT ended before it could keep the drawing
};
// Asks AutoCAD LT, after a delivery that sent every piece of the drawing
// `what` (a name of drawn::), where it keeps the drawing
// (acadcmd::DrawingFiles, read against `drawingsFolder`) and words the
// answer for the user: an AutoCAD LT that ended before it could save the
// drawing, and an answer that is not one to show, are told.
SavedDrawing AskSavedDrawing(acadcmd::AcadDdeChannel& channel, const std::filesystem::path& drawingsFolder,
                             std::string_view what);

// The status line when AutoCAD LT saved the drawing `what`, naming both
// files: the drawing's path on a line of its own.
std::string SavedDrawingStatus(std::string_view what, const std::string& dxf, const std::string& script);
// The status line when AutoCAD LT has the drawing and does not say where it
// keeps it (or says it in an answer not to be shown).
std::string DrawnStatus(std::string_view what);
// The status line when it could not save it (the reason comes in a message).
std::string NotSavedStatus(std::string_view what);
// The status line and the message when AutoCAD LT ended right after the
// last piece, before it could save what it was sent.
std::string LostStatus(std::string_view what);
inline constexpr const char* LostMessage =
    "AutoCAD LT が、図面を保存する前に終了しました。送った図面は保存されていません。\n"
    "メニューの 作図 → AutoCad　LT → 実　行 → 選択完了 で AutoCAD LT を起動してから、もう一度作図してください。";
// What the user is told when the drawing `what` has nothing to draw.
std::string NothingToDrawMessage(std::string_view what);

}  // namespace profiledraw
