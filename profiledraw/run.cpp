#include "profiledraw/run.h"

#include <functional>
#include <stdexcept>

#include "profiledraw/elements.h"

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
    DrawContext ctx{model, screen, ComputeProfileCoords(model, screen), colours, maxGroundHeight};
    return ctx;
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

    // --- Datum line, elevation scale and scale triangle, title underline ---
    // (built by the band-table module; its call goes here, in this order:
    // datum line under DrawDatumLine, elevation scale and triangle under
    // DrawRuler, title lines under DrawTitle).

    step([&] { DrawBuriedUtilities(ctx, out); });

    // --- Band table ---
    // CALL POINT: DrawBandTable(ctx, out) goes here, always, as the last step.
    return run;
}

}  // namespace profiledraw
