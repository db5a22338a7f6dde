#include "profiledraw/run.h"

#include <functional>
#include <stdexcept>

#include "profiledraw/band_table.h"
#include "profiledraw/elements.h"
#include "profiledraw/elevation_scale.h"

namespace profiledraw {

namespace {

// Runs one element; an element that fails part-way keeps the pieces it built
// before the failure (as if they had been sent) and the run goes on.
void step(const std::function<void()>& element)
{
    try {
        element();
    } catch (const std::overflow_error&) {
    } catch (const std::range_error&) {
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
    step([&] { DrawGroundLine(ctx, out); });
    step([&] { run.MaxGroundY = DrawManholeLeaders(ctx, out); });
    step([&] { DrawSectionBaseLine(ctx, out); });
    step([&] { DrawSectionTicks(ctx, out); });
    step([&] { DrawPipeLines(ctx, out); });
    step([&] { DrawNumberLine(ctx, out); });
    step([&] { DrawOuterPipes(ctx, out); });
    step([&] { DrawJunctionPipes(ctx, out); });

    step([&] { DrawDatumLine(ctx, out); });
    step([&] { DrawElevationScale(ctx, out); });
    step([&] { DrawTitleLines(ctx, out); });

    step([&] { DrawBuriedUtilities(ctx, out); });

    // The band table and every text, always, as the last step.
    run.skipped = DrawBandTable(ctx, out);
    return run;
}

}  // namespace profiledraw
