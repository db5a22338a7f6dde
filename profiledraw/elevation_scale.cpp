/*
 * Builds the left-end and top furniture of the profile: it works out the whole-metre steps of the
 * elevation scale, refuses ranges the scale cannot count, and emits the datum line, ticks, axis
 * lines, triangle and title underline as line pieces, and the labels and notes through a TextSink.
 * ComputeElevationSteps is the one source of the steps for the range check, the ticks and the
 * labels, so all three agree. When the steps are nullopt, the check returns a refusal, the ticks
 * are left out without a note, and the labels record a skip.
 */
#include "profiledraw/elevation_scale.h"

#include <algorithm>
#include <cmath>

#include "profiledraw/band_text.h"
#include "profiledraw/context.h"
#include "route/format.h"
#include "route/model.h"
#include "runtime/numtext.h"

namespace profiledraw {

namespace {

// The datum level as the run holds it, Val of the DL box as a Single.
float datumLevel(const DrawContext& ctx) { return rt::ToSingle(ctx.dl()); }

// The drawing y of a height k metres above the datum level.
float stepY(const DrawContext& ctx, int k) { return rt::ToSingle(k * 1000.0 * ctx.sh() / ctx.sv()); }

// The title's place. Throws acadcmd::NumberRefused when its point cannot be
// sent.
TitlePlacement placeTitle(const DrawContext& ctx) { return PlaceProfileTitle(ctx.model, ctx.points(), ctx.titleText); }

// Text height for numbers: NumberTextSize times the horizontal scale, multiplied in double and
// then held as a Single.
float textHeight(const DrawContext& ctx) { return rt::ToSingle(ctx.model.NumberTextSize * static_cast<double>(ctx.sh())); }

}  // namespace

// Example: highest ground 23.4 and datum 12.3 give tens 2.34, so top = 2*10+5 = 25. Then end =
// 12.7 → 13 and r = 12 % 5 = 2, so ticks run for i = 3..13 with long ticks at i = 5 and 10.
std::optional<ElevationSteps> ComputeElevationSteps(float maxGroundHeight, float datumLevel)
{
    // NaN or infinite inputs never reach the Integer conversions.
    if (!std::isfinite(maxGroundHeight) || !std::isfinite(datumLevel))
        return std::nullopt;
    ElevationSteps s;
    const float tens = rt::ToSingle(maxGroundHeight / 10.0);
    s.top = rt::ToSingle(rt::Int(tens + 0.5) * 10 + 5);
    // ToInteger throws OverflowError beyond the 16-bit range, and that is turned into nullopt
    // rather than passed on.
    try {
        s.end = rt::ToInteger(rt::ToSingle(static_cast<double>(s.top) - datumLevel));
        // C++ % keeps the dividend's sign: a datum of -12.3 gives -12 % 5 = -2, so the ticks start
        // at i = -1.
        s.r = rt::ToInteger(datumLevel) % 5;
    } catch (const rt::OverflowError&) {
        return std::nullopt;
    }
    return s;
}

std::string CheckElevationScaleRange(float maxGroundHeight, float datumLevel)
{
    return ComputeElevationSteps(maxGroundHeight, datumLevel) ? std::string() : ElevationRangeMessage;
}

// Returns empty when the steps exist. Otherwise it looks for a row value to blame before falling
// back on the general message.
std::string CheckElevationScaleRange(const route::Model& m, float maxGroundHeight, float datumLevel)
{
    if (ComputeElevationSteps(maxGroundHeight, datumLevel))
        return {};
    // The whole metres the scale counts in a 16-bit Integer.
    constexpr double reach = 32767.5;
    using F = route::ProfileRow;
    // Clamping keeps m.text inside the row table; a negative count checks no rows.
    const int rows = std::clamp<int>(m.ProfileRowCount, 0, route::MaxProfileRows);
    for (int i = 1; i <= rows; ++i)
        for (int field : {F::GroundHeight, F::InvertUp, F::InvertDown}) {
            const std::string& height = m.text(i, field);
            // A height whose Val is NaN also fails this test and is passed over.
            if (!(std::fabs(rt::Val(height)) >= reach))
                continue;
            const std::string row = std::to_string(i) + " 行目の";
            const char* name = field == F::GroundHeight ? "地盤高" : field == F::InvertUp ? "管底高上流" : "管底高下流";
            // When the span is out of range too, the height is taken as derived from it, so the
            // station is named instead.
            if (std::fabs(rt::Val(m.text(i, F::Span))) >= reach)
                return row + "測点「" + m.text(i, F::Station) + "」の値が大きすぎるため、標高目盛を作図できません（この測点から求めた" +
                       name + "が「" + height + "」になります）。\n測点を確かめてから、もう一度作図してください。";
            return row + name + "「" + height + "」の値が大きすぎるため、標高目盛を作図できません。\n" + name +
                   "を確かめてから、もう一度作図してください。";
        }
    return ElevationRangeMessage;
}

// The datum sits at drawing y 0. The line runs from BandTitlePos paper units left of the first
// station to 5 units past the last, with both offsets scaled by sh.
void DrawDatumLine(const DrawContext& ctx, PieceList& out)
{
    const route::Model& m = ctx.model;
    if (m.DrawDatumLine != 1)
        return;
    const double S = ctx.sh();
    ctx.colour(4, out);
    TextSink sink(out);
    sink.line({{Sng(ctx.x(1) - m.BandTitlePos * S), Sng(0)},
               {Sng(ctx.x(ctx.rows()) + 5 * S), Sng(0)}});
}

void DrawElevationScale(const DrawContext& ctx, PieceList& out)
{
    const route::Model& m = ctx.model;
    if (m.DrawRuler != 1)
        return;
    const double S = ctx.sh();
    const double x1 = ctx.x(1);
    TextSink sink(out);
    // The range is checked before the run; values out of range draw no scale.
    if (const auto steps = ComputeElevationSteps(ctx.maxGroundHeight, datumLevel(ctx))) {
        const Coord longStart = Sng(x1 - m.BandTitlePos * S);
        const Coord shortStart = Sng(x1 - 55 * S);
        const Coord tickEnd = Sng(x1 - 49 * S);
        for (int i = steps->r + 1; i <= steps->end; ++i) {
            // Tick k = i - r stands k metres above the datum. With r = 2, the long tick at i = 5
            // is 3 m up.
            const Coord y = Sng(stepY(ctx, i - steps->r));
            sink.line({{i % 5 == 0 ? longStart : shortStart, y}, {tickEnd, y}});
        }
        // The axis lines run from the number band's depth up to end metres, computed in double
        // rather than through stepY.
        const Coord bottom = Sng(-static_cast<double>(m.BandNumberPos) * S);
        const Coord top = Dbl(steps->end * 1000.0 * S / ctx.sv());
        // Both axis lines stand left of x1, at 50 and 49 units; the ticks end on the 49 line.
        for (double offset : {50.0, 49.0}) {
            const Coord x = Sng(x1 - offset * S);
            sink.line({{x, bottom}, {x, top}});
        }
    }
    // The triangle beside the scale stands at absolute x, not from x1.
    sink.line({{Sng(-65 * S), Sng(10 * S)},
               {Sng(-65 * S), Sng(40 * S)},
               {Sng(-80 * S), Sng(10 * S)},
               {Sng(-65 * S), Sng(10 * S)}});
}

void DrawTitleLines(const DrawContext& ctx, PieceList& out)
{
    const route::Model& m = ctx.model;
    if (m.DrawTitle != 1)
        return;
    const double S = ctx.sh();
    // placeTitle can throw acadcmd::NumberRefused, and that is not caught here.
    const TitlePlacement title = placeTitle(ctx);
    const double xm = (static_cast<double>(ctx.x(1)) + ctx.x(ctx.rows())) * 0.5;
    const int length = rt::Len(ctx.titleText);
    const double t = m.TitleTextSize;
    // Example: a 10-character title, size 5 and S 1 give x1 = xm-25 and x2 = xm+35, so the
    // underline runs 4 characters past the text's right half.
    const Coord x1 = Dbl(xm - 0.5 * t * S * length);
    const Coord x2 = Dbl(xm + 0.5 * t * S * (length + 4));
    TextSink sink(out);
    for (double above : {120.0, 122.0}) {
        const Coord y = Sng(above * S + title.TitleBaseY);
        sink.line({{x1, y}, {x2, y}});
    }
}

void DrawElevationLabels(const DrawContext& ctx, TextSink& sink)
{
    const route::Model& m = ctx.model;
    if (m.DrawRuler != 1)
        return;
    const float dl = datumLevel(ctx);
    const auto steps = ComputeElevationSteps(ctx.maxGroundHeight, dl);
    if (!steps) {
        // Unlike the ticks, the missing labels are recorded with the sink and a reason.
        sink.skip("標高目盛の数値", "基準高または地盤高の値が大きすぎます");
        return;
    }
    const Coord x = Sng(-static_cast<double>(m.BandTitlePos) * ctx.sh());
    const Coord h = Sng(textHeight(ctx));
    for (int i = steps->r + 1; i <= steps->end; ++i) {
        if (i % 5 != 0)
            continue;
        const int k = i - steps->r;
        // Each label is the datum plus k: datum 12.3 and k = 3 give "15.30" after four spaces.
        sink.text(x, Sng(stepY(ctx, k)), h, "0", "    " + route::FormatFixed2(rt::ToSingle(dl + k)));
    }
}

void DrawFurnitureTexts(const DrawContext& ctx, TextSink& sink)
{
    const route::Model& m = ctx.model;
    const double S = ctx.sh();
    const Coord h = Sng(textHeight(ctx));
    if (m.DrawScaleNote == 1) {
        // The SH note is written level; the SV note is rotated 90 degrees beside the triangle.
        sink.text(Sng(-80 * S), Sng(5 * S), h, "0", "S=1:" + ctx.screen().shText, YForm::Plus);
        sink.text(Sng(-60 * S), Sng(15 * S), h, "90", "S=1:" + ctx.screen().svText);
    }
    if (m.DrawDatumLine == 1)
        sink.text(Sng(-static_cast<double>(m.BandTitlePos) * S), Sng(0), h, "0",
                   "D.L=" + route::FormatFixed2(ctx.dl()), YForm::Zero);
    DrawElevationLabels(ctx, sink);
    if (m.DrawTitle == 1)
        sink.textAt(placeTitle(ctx).TitlePoint, Sng(m.TitleTextSize * S), "0", ctx.titleText);
}

}  // namespace profiledraw
