#include "profiledraw/run.h"

#include <functional>
#include <string>

#include "profiledraw/band_table.h"
#include "profiledraw/elements.h"
#include "profiledraw/elevation_scale.h"
#include "profiledraw/rules.h"

namespace profiledraw {

namespace {

// Runs one element. A number it cannot send refuses the whole drawing. The
// rows' coordinates are checked before (CheckAcadRun) and the side pipes name
// themselves; what is left is a size or position of the settings taken times
// the scale, named with the element.
void step(const DrawContext& ctx, const char* what, const std::function<void()>& element)
{
    acadcmd::Naming(
        [&] { return std::string(what) + "の位置（設定画面の値と縮尺 SH「" + ctx.screen().shText + "」）"; },
        element);
}

}  // namespace

DrawContext MakeDrawContext(const route::Model& model, const ScreenValues& screen, const ProfileColours& colours,
                            float maxGroundHeight)
{
    return DrawContext(model, screen, colours, maxGroundHeight);
}

ProfileDrawing BuildProfileDrawing(const DrawContext& ctx)
{
    ProfileDrawing run;
    PieceList& out = run.pieces;
    step(ctx, "地盤線と測点線", [&] { DrawGroundLine(ctx, out); });
    step(ctx, "人孔の引出線", [&] { run.MaxGroundY = DrawManholeLeaders(ctx, out); });
    step(ctx, "基準線", [&] { DrawSectionBaseLine(ctx, out); });
    step(ctx, "区間の区切り線", [&] { DrawSectionTicks(ctx, out); });
    step(ctx, "管底線、管頂線、外形線と基礎", [&] { DrawPipeLines(ctx, out); });
    step(ctx, "路線名の基準線", [&] { DrawNumberLine(ctx, out); });
    step(ctx, "流入管と流出管", [&] { DrawOuterPipes(ctx, out); });
    step(ctx, "取付管", [&] { DrawJunctionPipes(ctx, out); });

    step(ctx, "基準高の線", [&] { DrawDatumLine(ctx, out); });
    step(ctx, "標高目盛", [&] { DrawElevationScale(ctx, out); });
    step(ctx, "表題の線", [&] { DrawTitleLines(ctx, out); });

    step(ctx, "埋設物", [&] { DrawBuriedUtilities(ctx, out); });
    // Sections left out on purpose (values that cannot be drawn).
    run.notes = LeftOutSections(ctx.model);
    for (std::string& line : LeftOutBoxes(ctx))
        run.notes.push_back(std::move(line));

    // The band table and every text, always, as the last step.
    step(ctx, "縦断表と文字", [&] { run.skipped = DrawBandTable(ctx, out); });
    return run;
}

}  // namespace profiledraw
