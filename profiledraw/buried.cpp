// Buried utilities crossing the route: circular ones by their section (an
// ellipse under the vertical exaggeration), rectangular ones by a rectangle;
// each with a leader up to a common level above the first row's ground and a
// sloping label line, and (inside the band table's text block) its name and
// invert height along that line.

#include <algorithm>

#include "profiledraw/elements.h"
#include "profiledraw/rules.h"
#include "route/format.h"
#include "runtime/numtext.h"

namespace profiledraw {

namespace {

// The common level the leaders end at: 5 paper mm above the first row's ground.
double groundLevel(const DrawContext& ctx)
{
    return ctx.y(rt::Val(ctx.model.text(1, route::ProfileRow::GroundHeight)));
}

int count(route::Integer n) { return std::clamp<int>(n, 0, 10); }

void leaderAndLabelLine(const DrawContext& ctx, float x, double top, PieceList& out)
{
    const float P = ctx.sh();
    const double G = groundLevel(ctx);
    out.line({Pt(x, top), Pt(x, G + 5 * static_cast<double>(P))});
    out.line({Pt(x, G + 5 * static_cast<double>(P)), Pt(x + 30 * P, G + 17 * static_cast<double>(P))});
}

void texts(const DrawContext& ctx, float x, const std::string& name, float invert, PieceList& out)
{
    const float P = ctx.sh();
    const double G = groundLevel(ctx);
    const std::string height = Num(ctx.model.NumberTextSize * P);
    const float tx = x + 2 * P;
    out.text(Pt(tx, G + 6 * static_cast<double>(P)), height, "22", name);
    out.text(Pt(tx, G - 0.5 * P), height, "22", route::FormatFixed3(invert));
}

}  // namespace

void DrawBuriedUtilities(const DrawContext& ctx, PieceList& out)
{
    const route::Model& m = ctx.model;
    if (m.DrawBuried != 1)
        return;
    for (int k = 1; k <= count(m.BuriedPipeCount); ++k) {
        const auto& pipe = m.BuriedPipe[static_cast<std::size_t>(k)];
        const float x = 1000 * pipe[1];
        const float invert = pipe[2];
        const float dia = pipe[3];
        leaderAndLabelLine(ctx, x, ctx.y(invert + dia / 1000), out);
        // An ellipse of no size would hold AutoCAD in its ellipse command; it
        // is left out alone, and the run tells the user (LeftOutSections).
        if (!BuriedSectionDrawable(dia))
            continue;
        const double yc = ctx.y(invert + dia * 0.5 / 1000);
        out.ellipse(Pt(x, yc), Pt(x + dia * 0.5, yc), Pt(x, ctx.y(invert + dia / 1000)));
    }
    for (int k = 1; k <= count(m.BuriedBoxCount); ++k) {
        const auto& box = m.BuriedBox[static_cast<std::size_t>(k)];
        const float distance = box[1], invert = box[2], width = box[3], height = box[4];
        leaderAndLabelLine(ctx, 1000 * distance, ctx.y(invert + height), out);
        const float left = (distance - width * 0.5f) * 1000;
        const float right = (distance + width * 0.5f) * 1000;
        out.rectangle(Pt(left, rt::ToSingle(ctx.y(invert))), Pt(right, rt::ToSingle(ctx.y(invert + height))));
    }
}

void DrawBuriedTexts(const DrawContext& ctx, PieceList& out)
{
    const route::Model& m = ctx.model;
    if (m.DrawBuried != 1)
        return;
    for (int k = 1; k <= count(m.BuriedPipeCount); ++k) {
        const auto& pipe = m.BuriedPipe[static_cast<std::size_t>(k)];
        if (pipe[1] != 0)
            texts(ctx, 1000 * pipe[1], m.BuriedPipeName[static_cast<std::size_t>(k)], pipe[2], out);
    }
    for (int k = 1; k <= count(m.BuriedBoxCount); ++k) {
        const auto& box = m.BuriedBox[static_cast<std::size_t>(k)];
        if (box[1] != 0)
            texts(ctx, 1000 * box[1], m.BuriedBoxName[static_cast<std::size_t>(k)], box[2], out);
    }
}

}  // namespace profiledraw
