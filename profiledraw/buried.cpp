// Buried utilities crossing the route: circular ones by their section (an
// ellipse under the vertical exaggeration), rectangular ones by a rectangle;
// each with a leader up to a common level above the first row's ground and a
// sloping label line, and (inside the band table's text block) its name and
// invert height along that line.

#include <algorithm>
#include <utility>

#include "profiledraw/acad_limits.h"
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
    const std::string height = Size(ctx.model.NumberTextSize * P);
    const float tx = x + 2 * P;
    out.text(Pt(tx, G + 6 * static_cast<double>(P)), height, "22", name);
    out.text(Pt(tx, G - 0.5 * P), height, "22", route::FormatFixed3(invert));
}

// The two opposite corners of box k's outline, as they are written.
std::pair<std::string, std::string> boxCorners(const DrawContext& ctx, int k)
{
    const auto& box = ctx.model.BuriedBox[static_cast<std::size_t>(k)];
    const float distance = box[1], invert = box[2], width = box[3], height = box[4];
    const float left = (distance - width * 0.5f) * 1000;
    const float right = (distance + width * 0.5f) * 1000;
    return {Pt(left, rt::ToSingle(ctx.y(invert))), Pt(right, rt::ToSingle(ctx.y(invert + height)))};
}

// Draws a part of utility k, naming it as the source of a number AutoCAD
// would not take.
template <class Draw>
void ofUtility(const DrawContext& ctx, bool box, int k, Draw&& draw)
{
    acadcmd::Naming([&] { return BuriedSource(ctx.model, box, k); }, draw);
}

}  // namespace

void DrawBuriedUtilities(const DrawContext& ctx, PieceList& out)
{
    const route::Model& m = ctx.model;
    if (m.DrawBuried != 1)
        return;
    for (int k = 1; k <= count(m.BuriedPipeCount); ++k)
        ofUtility(ctx, false, k, [&] {
            const auto& pipe = m.BuriedPipe[static_cast<std::size_t>(k)];
            const float x = 1000 * pipe[1];
            const float invert = pipe[2];
            const float dia = pipe[3];
            leaderAndLabelLine(ctx, x, ctx.y(invert + dia / 1000), out);
            // An ellipse of no size would hold AutoCAD in its ellipse
            // command; it is left out alone, and the run tells the user
            // (LeftOutSections).
            if (!BuriedSectionDrawable(dia))
                return;
            const double yc = ctx.y(invert + dia * 0.5 / 1000);
            out.ellipse(Pt(x, yc), Pt(x + dia * 0.5, yc), Pt(x, ctx.y(invert + dia / 1000)));
        });
    for (int k = 1; k <= count(m.BuriedBoxCount); ++k)
        ofUtility(ctx, true, k, [&] {
            const auto& box = m.BuriedBox[static_cast<std::size_t>(k)];
            leaderAndLabelLine(ctx, 1000 * box[1], ctx.y(box[2] + box[4]), out);
            // A rectangle whose corners coincide is refused the same way,
            // and left out alone (LeftOutBoxes).
            const auto [corner1, corner2] = boxCorners(ctx, k);
            if (corner1 != corner2)
                out.rectangle(corner1, corner2);
        });
}

std::vector<std::string> LeftOutBoxes(const DrawContext& ctx)
{
    const route::Model& m = ctx.model;
    std::vector<std::string> lines;
    if (m.DrawBuried != 1)
        return lines;
    for (int k = 1; k <= count(m.BuriedBoxCount); ++k) {
        const auto [corner1, corner2] = boxCorners(ctx, k);
        if (corner1 == corner2)
            lines.push_back("埋設管（矩形）" + std::to_string(k) + "「" + m.BuriedBoxName[static_cast<std::size_t>(k)] +
                            "」は、幅と高さが 0 か空のため、外形を省きました。");
    }
    return lines;
}

void DrawBuriedTexts(const DrawContext& ctx, PieceList& out)
{
    const route::Model& m = ctx.model;
    if (m.DrawBuried != 1)
        return;
    for (int k = 1; k <= count(m.BuriedPipeCount); ++k) {
        const auto& pipe = m.BuriedPipe[static_cast<std::size_t>(k)];
        if (pipe[1] != 0)
            ofUtility(ctx, false, k, [&] {
                texts(ctx, 1000 * pipe[1], m.BuriedPipeName[static_cast<std::size_t>(k)], pipe[2], out);
            });
    }
    for (int k = 1; k <= count(m.BuriedBoxCount); ++k) {
        const auto& box = m.BuriedBox[static_cast<std::size_t>(k)];
        if (box[1] != 0)
            ofUtility(ctx, true, k, [&] {
                texts(ctx, 1000 * box[1], m.BuriedBoxName[static_cast<std::size_t>(k)], box[2], out);
            });
    }
}

}  // namespace profiledraw
