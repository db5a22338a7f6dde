// The sewer pipe of every span: invert and crown lines, then on request the
// outer lines of the pipe wall and the underside of the foundation.

#include "profiledraw/elements.h"
#include "runtime/numtext.h"

namespace profiledraw {

using route::ProfileRow;

namespace {

// One span from row i (its downstream invert) to row i + 1 (its upstream
// invert), with the thicknesses of row i.
struct Span {
    float x1, y1, x2, y2;
    double dia;  // nominal diameter in mm
    float bottom, top, foundation;
};

Span span(const DrawContext& ctx, int i)
{
    const auto r = static_cast<std::size_t>(i);
    return {ctx.x(i),
            ctx.invertDown(i),
            ctx.x(i + 1),
            ctx.invertUp(i + 1),
            rt::Val(ctx.model.text(i, ProfileRow::PipeDia)),
            ctx.model.Rows[r].BottomThick,
            ctx.model.Rows[r].TopThick,
            ctx.model.Rows[r].RowFoundation};
}

}  // namespace

void DrawPipeLines(const DrawContext& ctx, PieceList& out)
{
    const route::Model& m = ctx.model;
    if (m.DrawStation != 1)
        return;
    const int spans = ctx.rows() - 1;
    const float k = ctx.heightFactor();
    const double kd = k;

    ctx.colour(0, out);
    for (int i = 1; i <= spans; ++i) {
        Span s = span(ctx, i);
        out.line({Pt(s.x1, s.y1), Pt(s.x2, s.y2)});
    }
    for (int i = 1; i <= spans; ++i) {
        Span s = span(ctx, i);
        out.line({Pt(s.x1, s.y1 + kd * s.dia), Pt(s.x2, s.y2 + kd * s.dia)});
    }
    if (m.DrawPipeWall == 1) {
        ctx.colour(0, out);
        for (int i = 1; i <= spans; ++i) {
            Span s = span(ctx, i);
            const float offset = 1000 * s.bottom * k;
            out.line({Pt(s.x1, s.y1 - offset), Pt(s.x2, s.y2 - offset)});
        }
        for (int i = 1; i <= spans; ++i) {
            Span s = span(ctx, i);
            const double offset = (static_cast<double>(1000 * s.top) + s.dia) * kd;
            out.line({Pt(s.x1, s.y1 + offset), Pt(s.x2, s.y2 + offset)});
        }
    }
    if (m.DrawFoundation == 1) {
        ctx.colour(0, out);
        for (int i = 1; i <= spans; ++i) {
            Span s = span(ctx, i);
            const float offset = (s.bottom + s.foundation) * 1000 * k;
            out.line({Pt(s.x1, s.y1 - offset), Pt(s.x2, s.y2 - offset)});
        }
    }
}

}  // namespace profiledraw
