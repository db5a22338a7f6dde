// Ground line, station verticals, manhole leaders and the section lines of
// the band.

#include "profiledraw/elements.h"
#include "profiledraw/rules.h"
#include "runtime/numtext.h"

#include <algorithm>
#include <cmath>

namespace profiledraw {

using route::ProfileRow;

// Draws the ground as one line through every row's ground point in colour 1. Then, in colour 3, it
// draws one vertical per row from the section band's depth up to the ground.
void DrawGroundLine(const DrawContext& ctx, PieceList& out)
{
    if (ctx.model.DrawGroundLine != 1)
        return;
    const int n = ctx.rows();
    const float S = ctx.sh();
    ctx.colour(1, out);
    std::vector<std::string> points;
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i)
        points.push_back(Pt(ctx.x(i), ctx.ground(i)));
    out.line(points);

    ctx.colour(3, out);
    // The band lies below the datum, so its depth is negative.
    const float bottom = -(ctx.model.BandSectionPos * S);
    for (int i = 1; i <= n; ++i)
        out.line({Pt(ctx.x(i), bottom), Pt(ctx.x(i), ctx.ground(i))});
}

float MaxGroundY(const DrawContext& ctx)
{
    // The highest ground is taken through its shortest decimal text.
    const double height = rt::Val(rt::GeneralText(ctx.maxGroundHeight));
    return rt::ToSingle((height - ctx.dl()) * 1000 * static_cast<double>(ctx.heightFactor()));
}

// Returns 0 and draws nothing unless DataSet is 0 and DrawManholeName is on. Otherwise it returns
// the same y as MaxGroundY.
float DrawManholeLeaders(const DrawContext& ctx, PieceList& out)
{
    const route::Model& m = ctx.model;
    if (m.DataSet != 0 || m.DrawManholeName != 1)
        return 0;
    const int n = ctx.rows();
    const float S = ctx.sh();
    const float maxGroundY = MaxGroundY(ctx);
    const float top = maxGroundY + 20 * S;
    const float slantTop = maxGroundY + 50 * S;
    ctx.colour(4, out);
    // Rows whose manhole number equals ChangePointName get no leader.
    auto isManhole = [&](int i) { return m.text(i, ProfileRow::ManholeNo) != route::ChangePointName; };

    // All the verticals are sent first, from 20 units above the highest ground down to 3 units
    // above each row's ground. The slants follow in a second pass.
    for (int i = 1; i <= n; ++i)
        if (isManhole(i))
            out.line({Pt(ctx.x(i), top), Pt(ctx.x(i), ctx.ground(i) + 3 * S)});

    for (int i = 1; i <= n; ++i) {
        if (!isManhole(i))
            continue;
        const float x = ctx.x(i);
        out.line({Pt(x, top), Pt(x + 75 * S, slantTop)});
        // The first row gets a slant but never a drop leader.
        if (i == 1)
            continue;
        double drop = 0;
        const double up = rt::Val(m.text(i, ProfileRow::InvertUp));
        if (i < n) {
            // Inner rows compare their own up and down inverts. The last row compares its up
            // invert with the outflow pipe's invert, and gets nothing when that Val is 0.
            drop = std::abs(up - rt::Val(m.text(i, ProfileRow::InvertDown)));
        } else {
            const double outflow = rt::Val(m.OutflowPipe[0]);
            if (outflow == 0)
                continue;
            drop = std::abs(up - outflow);
        }
        if (!DropNeedsLeader(drop))
            continue;
        // A drop leader runs 15 units level and then slants, ending 90 units right at the same
        // height as the plain slant.
        out.line({Pt(x, top), Pt(x + 15 * S, top)});
        out.line({Pt(x + 15 * S, top), Pt(x + 90 * S, slantTop)});
    }
    return maxGroundY;
}

void DrawSectionBaseLine(const DrawContext& ctx, PieceList& out)
{
    if (ctx.model.DataSet != 0)
        return;
    // The minus sign is written in front of the formatted product.
    const std::string depth = Num(ctx.model.BandSectionPos * ctx.sh());
    // The line starts at absolute x 0 rather than at the first station.
    out.line({"0,-" + depth, Num(ctx.x(ctx.rows())) + ",-" + depth});
}

void DrawSectionTicks(const DrawContext& ctx, PieceList& out)
{
    const route::Model& m = ctx.model;
    if (m.DataSet != 0 || m.DrawRouteName != 1)
        return;
    const float S = ctx.sh();
    ctx.colour(3, out);
    const double firstStation = rt::Val(m.text(1, ProfileRow::Station));
    const float lower = -(m.BandNumberPos * S);
    const float upper = -(m.BandSectionPos * S);
    const int count = std::min<int>(m.RefPointCount, route::MaxProfileRows);
    for (int k = 1; k <= count; ++k) {
        // Reference stations are measured from row 1's station: 12.5 against 12.0 gives x = 500.
        // At most MaxProfileRows ticks are drawn.
        const double x = (static_cast<double>(m.RefStation[static_cast<std::size_t>(k)]) - firstStation) * 1000;
        out.line({Pt(x, lower), Pt(x, upper)});
    }
}

void DrawNumberLine(const DrawContext& ctx, PieceList& out)
{
    const route::Model& m = ctx.model;
    if (m.DataSet != 0 || m.DrawRouteName != 1)
        return;
    ctx.colour(4, out);
    const std::string depth = Num(m.BandNumberPos * ctx.sh());
    // Runs from the first to the last station at the number band's depth below the datum.
    out.line({Num(ctx.x(1)) + ",-" + depth, Num(ctx.x(ctx.rows())) + ",-" + depth});
}

}  // namespace profiledraw
