#include "profiledraw/run.h"

#include <functional>
#include <stdexcept>
#include <string>

#include "profiledraw/band_table.h"
#include "profiledraw/elements.h"
#include "profiledraw/elevation_scale.h"
#include "profiledraw/rules.h"

namespace profiledraw {

namespace {

// Runs one element; an element that fails part-way keeps the pieces it built
// before the failure (as if they had been sent), the failure is noted for the
// user, and the run goes on.
void step(std::vector<std::string>& notes, const char* what, const std::function<void()>& element)
{
    try {
        element();
    } catch (const std::overflow_error& e) {
        notes.push_back(std::string(what) + "を途中までしか作図できませんでした（" + e.what() + "）。");
    } catch (const std::range_error& e) {
        notes.push_back(std::string(what) + "を途中までしか作図できませんでした（" + e.what() + "）。");
    }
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
    auto& notes = run.notes;
    step(notes, "地盤線と測点線", [&] { DrawGroundLine(ctx, out); });
    step(notes, "人孔の引出線", [&] { run.MaxGroundY = DrawManholeLeaders(ctx, out); });
    step(notes, "基準線", [&] { DrawSectionBaseLine(ctx, out); });
    step(notes, "区間の区切り線", [&] { DrawSectionTicks(ctx, out); });
    step(notes, "管底線、管頂線、外形線と基礎", [&] { DrawPipeLines(ctx, out); });
    step(notes, "路線名の基準線", [&] { DrawNumberLine(ctx, out); });
    step(notes, "流入管と流出管", [&] { DrawOuterPipes(ctx, out); });
    step(notes, "取付管", [&] { DrawJunctionPipes(ctx, out); });

    step(notes, "基準高の線", [&] { DrawDatumLine(ctx, out); });
    step(notes, "標高目盛", [&] { DrawElevationScale(ctx, out); });
    step(notes, "表題の線", [&] { DrawTitleLines(ctx, out); });

    step(notes, "埋設物", [&] { DrawBuriedUtilities(ctx, out); });
    // Sections left out on purpose (values that cannot be drawn).
    for (std::string& line : LeftOutSections(ctx.model))
        notes.push_back(std::move(line));

    // The band table and every text, always, as the last step.
    run.skipped = DrawBandTable(ctx, out);
    return run;
}

}  // namespace profiledraw
