// The inflow pipe of the first manhole and the outflow pipe of the last: a
// 10 m stub of invert and crown line, a leader down to a label line, a circle
// on the label line, and (inside the band table's text block) the labels.

#include "profiledraw/acad_limits.h"
#include "profiledraw/elements.h"
#include "profiledraw/rules.h"
#include "route/format.h"
#include "runtime/numtext.h"

namespace profiledraw {

namespace {

// One pipe end with the values every piece of it uses.
struct OuterPipe {
    bool inflow = true;
    const route::Table<std::string, 4>* items = nullptr;
    float xm = 0;       // x of the manhole row
    double invert = 0;  // Val(管底高)
    double grade = 0;   // Val(勾配)
    double dia = 0;     // Val(管径)

    const std::string& text(int item) const { return (*items)[static_cast<std::size_t>(item)]; }
    float side() const { return inflow ? -1.0f : 1.0f; }
};

OuterPipe pipe(const DrawContext& ctx, bool inflow)
{
    OuterPipe p;
    p.inflow = inflow;
    p.items = inflow ? &ctx.model.InflowPipe : &ctx.model.OutflowPipe;
    p.xm = inflow ? ctx.x(1) : ctx.x(ctx.rows());
    p.invert = rt::Val(p.text(0));
    p.grade = rt::Val(p.text(1));
    p.dia = rt::Val(p.text(2));
    return p;
}

double radius(const DrawContext& ctx) { return ctx.model.BandCircleDia * 0.5 * ctx.sh(); }

// The circle's centre: on the far end of the inflow label line, on the near
// end of the outflow one, touching the line from above.
std::pair<double, double> centre(const DrawContext& ctx, const OuterPipe& p)
{
    const double P = ctx.sh();
    const double r = radius(ctx);
    const double cx = p.inflow ? p.xm - 50 * P + r : p.xm + 5 * P + r;
    return {cx, ctx.y(p.invert) - 30 * P + r};
}

void pipeLines(const DrawContext& ctx, const OuterPipe& p, PieceList& out)
{
    // The far end falls (outflow) or rises (inflow) over the 10 m stub.
    const double fall = p.grade * 10 / 1000;
    const float farInvert = rt::ToSingle(p.inflow ? p.invert + fall : p.invert - fall);
    const float farCrown = rt::ToSingle(farInvert + p.dia / 1000);
    const float xFar = p.xm + p.side() * 10000;
    out.line({Pt(p.xm, ctx.y(p.invert)), Pt(xFar, ctx.y(farInvert))});
    out.line({Pt(p.xm, ctx.y(p.invert + p.dia / 1000)), Pt(xFar, ctx.y(farCrown))});
}

void leader(const DrawContext& ctx, const OuterPipe& p, PieceList& out)
{
    const float P = ctx.sh();
    const double yi = ctx.y(p.invert);
    const double yLabel = yi - 30 * static_cast<double>(P);
    const float bend = p.xm + p.side() * 6 * P;
    const float end = p.xm + p.side() * 50 * P;
    out.line({Pt(p.xm, yi), Pt(bend, yLabel)});
    out.line({Pt(bend, yLabel), Pt(end, yLabel)});
}

void circle(const DrawContext& ctx, const OuterPipe& p, PieceList& out)
{
    auto [cx, cy] = centre(ctx, p);
    out.circle(Pt(cx, cy), Size(radius(ctx)));
}

void labels(const DrawContext& ctx, const OuterPipe& p, PieceList& out)
{
    const float P = ctx.sh();
    const std::string height = Size(ctx.model.NumberTextSize * P);
    auto [cx, cy] = centre(ctx, p);
    const int chars = rt::Len(rt::Trim(p.text(3)));
    const double nameX = cx - chars * ctx.model.NumberTextSize * 0.5 * P;
    out.text(Pt(nameX, cy), height, "0", " " + p.text(3));
    const float x = p.xm + p.side() * 30 * P;
    const double yi = ctx.y(p.invert);
    out.text(Pt(x, yi - 25 * static_cast<double>(P)), height, "0", "◎" + p.text(2));
    out.text(Pt(x, yi - 30 * static_cast<double>(P)), height, "0", route::FormatFixed2(p.grade) + " %");
    out.text(Pt(x, yi - 35 * static_cast<double>(P)), height, "0", p.text(0));
}

// Draws a part of a pipe present, naming the pipe as the source of a number
// AutoCAD would not take.
void ofPipe(const DrawContext& ctx, const OuterPipe& p, PieceList& out,
            void (*part)(const DrawContext&, const OuterPipe&, PieceList&))
{
    if (PipePresent(p.text(0)))
        acadcmd::Naming([&] { return OuterPipeSource(ctx.model, p.inflow); }, [&] { part(ctx, p, out); });
}

}  // namespace

void DrawOuterPipes(const DrawContext& ctx, PieceList& out)
{
    if (ctx.model.DrawOuterPipe != 1)
        return;
    const OuterPipe in = pipe(ctx, true);
    const OuterPipe outflow = pipe(ctx, false);
    ctx.colour(2, out);
    ofPipe(ctx, in, out, pipeLines);
    ofPipe(ctx, outflow, out, pipeLines);
    ctx.colour(4, out);
    ofPipe(ctx, in, out, leader);
    ofPipe(ctx, outflow, out, leader);
    ofPipe(ctx, in, out, circle);
    ofPipe(ctx, outflow, out, circle);
}

void DrawOuterPipeTexts(const DrawContext& ctx, PieceList& out)
{
    if (ctx.model.DrawOuterPipe != 1)
        return;
    for (bool inflow : {true, false})
        ofPipe(ctx, pipe(ctx, inflow), out, labels);
}

}  // namespace profiledraw
