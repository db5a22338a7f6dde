#include "profiledraw/band_table.h"

#include <algorithm>
#include <cmath>

#include "profiledraw/band_parts.h"
#include "profiledraw/elements.h"
#include "profiledraw/elevation_scale.h"
#include "route/model.h"
#include "runtime/cp932.h"

namespace profiledraw {

namespace {

using F = route::ProfileRow;

// The frame: the value frame (open on the right) and the title column, a
// box per band, each line half a gap (scaled) inside the band's boundaries.
void drawFrame(const DrawContext& ctx, const BandLayout& b, TextSink& sink)
{
    const BandColumns c = ComputeBandColumns(ctx.model, ctx.sh(), ctx.x(1), ctx.x(ctx.rows()));
    const Coord xL = Sng(c.valueLeft);
    const Coord xR = Sng(c.valueRight);
    const Coord xT = Sng(c.titleLeft);
    const Coord xT2 = Sng(c.titleRight);
    auto upper = [&](int k) { return Dbl(b.upper(k)); };
    auto lower = [&](int k) { return Dbl(b.lower(k)); };

    for (int k = 0; k < BandCount; ++k) {
        sink.line({{xL, upper(k)}, {xR, upper(k)}});
        sink.line({{xL, lower(k)}, {xR, lower(k)}});
        sink.line({{xL, upper(k)}, {xL, lower(k)}});
    }
    for (int k = 0; k < BandCount; ++k) {
        sink.line({{xT, upper(k)}, {xT2, upper(k)}});
        sink.line({{xT, lower(k)}, {xT2, lower(k)}});
    }
    for (int k = 0; k < BandCount; ++k) {
        sink.line({{xT, upper(k)}, {xT, lower(k)}});
        sink.line({{xT2, upper(k)}, {xT2, lower(k)}});
    }
}

// A tick at every station across each boundary between two bands.
void drawStationTicks(const DrawContext& ctx, const BandLayout& b, TextSink& sink)
{
    const double S = ctx.sh();
    for (std::size_t j = 1; j < BandCount; ++j)
        for (int i = 1; i <= ctx.rows(); ++i) {
            const Coord x = Sng(ctx.x(i));
            sink.line({{x, Sng(b.BandRowTop[j] + S)}, {x, Sng(b.BandRowTop[j] - S)}});
        }
}

// The circles that hold the route numbers, one per gradient section, 2.3
// radii left of the section's middle, their lowest point BandNumberPos
// below the datum line.
void drawRouteCircles(const DrawContext& ctx, TextSink& sink)
{
    const route::Model& m = ctx.model;
    const int sections = std::clamp<int>(m.RefPointCount - 1, 0, route::MaxProfileRows - 1);
    if (sections < 1)
        return;
    const CircleRadius r = RouteCircleRadius(ctx);
    const double s1 = rt::Val(m.text(1, F::Station));
    const Coord y = Dbl(r.value - static_cast<double>(m.BandNumberPos) * ctx.sh());
    for (int k = 1; k <= sections; ++k) {
        const double a = std::fabs(m.RefStation[static_cast<std::size_t>(k)]);
        const double c = std::fabs(m.RefStation[static_cast<std::size_t>(k + 1)]);
        sink.circleWithRadiusRepeat(Dbl(((a + c) * 0.5 - s1) * 1000 - 2.3 * r.value), y, r.text);
    }
}

// The six titles, reading upwards in the title column.
void drawRowTitles(const DrawContext& ctx, const BandLayout& b, TextSink& sink)
{
    const route::Model& m = ctx.model;
    const double S = ctx.sh();
    const double size = m.LabelTextSize;
    const double x = (size * 2.5 - m.BandTitlePos) * S + ctx.x(1);
    for (int k = 0; k < BandCount; ++k) {
        const char* title = BandRowTitles[static_cast<std::size_t>(k)];
        const double y = b.middle(k) - (rt::Len(title) + 1.5) * size * S / 2;
        sink.text(Dbl(x), Dbl(y), Sng(size * S), "90", title);
    }
}

void sideTableTexts(const DrawContext& ctx, PieceList& out, TextSink& sink,
                    void (*texts)(const DrawContext&, PieceList&), const char* what)
{
    try {
        texts(ctx, out);
    } catch (const rt::EncodingError& e) {
        sink.skip(what, e.what());
    }
}

}  // namespace

CircleRadius RouteCircleRadius(const DrawContext& ctx)
{
    CircleRadius r;
    r.text = acadcmd::Size(static_cast<double>(ctx.model.BandCircleDia) * 0.5 * ctx.sh());
    r.value = rt::Val(r.text);
    return r;
}

std::vector<SkippedText> DrawBandTable(const DrawContext& ctx, PieceList& out)
{
    const route::Model& m = ctx.model;
    const bool initial = m.DataSet == 0;
    const BandLayout layout = ComputeBandLayout(m, ctx.sh());
    TextSink sink(out);

    if (initial && m.DrawStationFrame == 1) {
        ctx.colour(5, out);
        drawFrame(ctx, layout, sink);
    }
    if (m.DrawStation == 1) {
        ctx.colour(0, out);
        drawStationTicks(ctx, layout, sink);
    }
    ctx.colour(5, out);
    if (m.DrawRouteName == 1 && initial)
        drawRouteCircles(ctx, sink);

    // Every text from here on is one entry of a single text command.
    ctx.colour(6, out);
    out.textBlockStart();
    if (initial && m.DrawStationFrame == 1)
        drawRowTitles(ctx, layout, sink);

    BandTextTable band = m.BandText;
    FormatBandValues(m, band);
    const BandScope scope{ctx, layout, band, sink, rt::ToSingle(m.NumberTextSize * static_cast<double>(ctx.sh())),
                          !initial, std::min<int>(ctx.rows(), route::MaxProfileRows)};
    DrawBandValueTexts(scope);
    DrawCoverTexts(scope);
    DrawSectionTexts(scope);
    DrawSpanTexts(scope);
    DrawManholeLabels(scope);

    // The labels of the side tables build each text whole before adding it.
    sideTableTexts(ctx, out, sink, DrawOuterPipeTexts, "流入出管の文字");
    sideTableTexts(ctx, out, sink, DrawJunctionTexts, "合流管の文字");
    sideTableTexts(ctx, out, sink, DrawBuriedTexts, "埋設物の文字");

    DrawFurnitureTexts(ctx, sink);
    // The text command left waiting by the last entry is closed, always.
    out.sendWithTwoReturns();
    return sink.takeSkipped();
}

}  // namespace profiledraw
