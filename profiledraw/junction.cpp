// Junction pipes: up to two side pipes per manhole row. Each is drawn as its
// section (an ellipse standing on its invert), a leader down to a label line
// and a circle on that line; its labels are written later in the band
// table's text block.

#include <optional>

#include "profiledraw/acad_limits.h"
#include "profiledraw/elements.h"
#include "profiledraw/rules.h"
#include "route/format.h"
#include "runtime/numtext.h"

namespace profiledraw {

namespace {

// One junction pipe of row m: items 管底高, 勾配, 管径, 路線名.
struct Junction {
    int row = 0;
    int first = 1;   // column of its 管底高 in JunctionPipe: 1 or 5
    double drop = 60;  // L: how far below the invert its label line lies (paper mm)
    float side = 1;    // +1 to the right, -1 (last row) to the left
};

const std::string& item(const DrawContext& ctx, const Junction& j, int k)
{
    return ctx.model.Rows[static_cast<std::size_t>(j.row)].JunctionPipe[static_cast<std::size_t>(j.first + k)];
}

// Every present junction pipe, in drawing order: rows 1..n-1 to the right,
// the last row to the left; in each row the first pipe, then the second.
std::vector<Junction> junctions(const DrawContext& ctx)
{
    std::vector<Junction> list;
    const int n = ctx.rows();
    for (int m = 1; m <= n; ++m) {
        const float side = m < n ? 1.0f : -1.0f;
        const Junction firstPipe{m, 1, 60, side};
        const Junction secondPipe{m, 5, 40, side};
        if (PipePresent(item(ctx, firstPipe, 0)))
            list.push_back(firstPipe);
        if (PipePresent(item(ctx, secondPipe, 0)))
            list.push_back(secondPipe);
    }
    return list;
}

// The circle radius as written, and its value read back from that text.
std::string radiusText(const DrawContext& ctx)
{
    return Size(ctx.model.BandCircleDia * 0.5 * ctx.sh());
}

struct Geometry {
    float x = 0;        // the row's station
    double yJ = 0;      // invert point
    double yLabel = 0;  // label line
    double r = 0;
    double cx = 0, cy = 0;  // circle centre
};

Geometry geometry(const DrawContext& ctx, const Junction& j)
{
    Geometry g;
    const float SH = ctx.sh();
    g.x = ctx.x(j.row);
    g.yJ = ctx.y(rt::Val(item(ctx, j, 0)));
    g.yLabel = g.yJ - j.drop * SH;
    g.r = rt::Val(radiusText(ctx));
    g.cx = j.side > 0 ? g.x + 5 * static_cast<double>(SH) + g.r : g.x - 50 * static_cast<double>(SH) + g.r;
    g.cy = g.yLabel + g.r;
    return g;
}

// The section's answer piece (centre, end of the first axis, end of the
// other), or nothing when 管底高 or 管径 is not a number or 管径 is 0.
std::optional<std::string> ellipsePoints(const DrawContext& ctx, const Junction& j, const Geometry& g)
{
    if (!JunctionSectionDrawable(item(ctx, j, 0), item(ctx, j, 2)))
        return std::nullopt;
    const std::optional<double> invert = rt::StrictVal(item(ctx, j, 0));
    const std::optional<double> dia = rt::StrictVal(item(ctx, j, 2));
    // Each value is taken through its general text and read back.
    auto viaText = [](double v) { return rt::Val(rt::GeneralText(v)); };
    const double centreHeight = viaText(*invert + *dia * 0.5 / 1000);
    const double topHeight = viaText(*invert + *dia * 1 / 1000);
    const double width = viaText(*dia / 1000 * 1000);
    const double yc = ctx.y(centreHeight);
    const double yt = ctx.y(topHeight);
    return Pt(g.x, yc) + " " + Pt(g.x + width * 0.5, yc) + " " + Pt(g.x, yt);
}

// Draws one junction pipe, naming it as the source of a number AutoCAD would
// not take.
template <class Draw>
void ofJunction(const DrawContext& ctx, const Junction& j, Draw&& draw)
{
    acadcmd::Naming([&] { return JunctionSource(ctx.model, j.row, j.first == 1 ? 1 : 2); }, draw);
}

}  // namespace

void DrawJunctionPipes(const DrawContext& ctx, PieceList& out)
{
    if (ctx.model.DrawJunction != 1)
        return;
    ctx.colour(2, out);
    const float SH = ctx.sh();
    const std::vector<Junction> pipes = junctions(ctx);
    const std::string rT = pipes.empty() ? std::string() : radiusText(ctx);
    for (const Junction& j : pipes)
        ofJunction(ctx, j, [&] {
            const Geometry g = geometry(ctx, j);
            const float bend = g.x + j.side * 6 * SH;
            const float end = g.x + j.side * 50 * SH;
            out.line({Pt(g.x, g.yJ), Pt(bend, g.yLabel)});
            out.line({Pt(bend, g.yLabel), Pt(end, g.yLabel)});
            // The section is built whole first; a pipe whose invert or
            // diameter is not a number, or whose diameter is 0, gets no
            // section, and nothing half-sent; the run tells the user
            // (LeftOutSections).
            if (std::optional<std::string> points = ellipsePoints(ctx, j, g)) {
                out.send("ellipse");
                out.send("c");
                out.send(*points);
            }
            out.circle(Pt(g.cx, g.cy), rT);
        });
}

void DrawJunctionTexts(const DrawContext& ctx, PieceList& out)
{
    if (ctx.model.DrawJunction != 1)
        return;
    const float SH = ctx.sh();
    const int size = ctx.model.NumberTextSize;
    const std::string height = Size(size * SH);
    const double halfChar = size * 0.5 * SH;
    for (const Junction& j : junctions(ctx))
        ofJunction(ctx, j, [&] {
            const Geometry g = geometry(ctx, j);
            const std::string& name = item(ctx, j, 3);
            const int chars = rt::Len(rt::Trim(name));
            out.text(Pt(g.cx - chars * halfChar, g.yLabel + g.r), height, "0", " " + name);
            const float x = g.x + j.side * 30 * SH;
            out.text(Pt(x, g.yJ - (j.drop - 5) * SH), height, "0", "◎" + item(ctx, j, 2));
            out.text(Pt(x, g.yLabel), height, "0", route::FormatFixed2(rt::Val(item(ctx, j, 1))) + " %");
            // The invert text converts 管底高 strictly; a pipe whose 管底高 is
            // not a number gets no invert text rather than half a text.
            if (std::optional<double> invert = rt::StrictVal(item(ctx, j, 0)))
                out.text(Pt(x, g.yJ - (j.drop + 5) * SH), height, "0", route::FormatFixed3(*invert));
        });
}

}  // namespace profiledraw
