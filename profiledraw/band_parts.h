#pragma once
// The steps of the band table, shared by its source files.

#include "profiledraw/band_layout.h"
#include "profiledraw/band_text.h"
#include "profiledraw/band_values.h"
#include "profiledraw/context.h"

namespace profiledraw {

// What every text step of the band table reads.
struct BandScope {
    const DrawContext& ctx;
    const BandLayout& layout;
    const BandTextTable& band;  // the band value texts of this run
    TextSink& sink;
    float h = 0;           // text height of the numbers: NumberTextSize × SH
    bool changed = false;  // the 変更 case: texts shift by h
    int n = 0;             // profile rows

    const route::Model& model() const { return ctx.model; }
    float x(int row) const { return ctx.x(row); }
};

// The radius of the route-number circles, BandCircleDia × 0.5 × SH, as the
// text that is sent and the value read back from that text. Throws
// acadcmd::NumberRefused when AutoCAD would not take it.
struct CircleRadius {
    std::string text;
    double value = 0;
};
CircleRadius RouteCircleRadius(const DrawContext& ctx);

// Stations, spans, ground heights, excavation depths and inverts.
void DrawBandValueTexts(const BandScope& s);
// Earth cover.
void DrawCoverTexts(const BandScope& s);
// Route name, pipe size, gradient and length of every gradient section.
void DrawSectionTexts(const BandScope& s);
// The span between two rows, just below the datum line.
void DrawSpanTexts(const BandScope& s);
// The manhole labels and their drop-pipe notes.
void DrawManholeLabels(const BandScope& s);

}  // namespace profiledraw
