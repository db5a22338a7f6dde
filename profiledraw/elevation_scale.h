#pragma once
// The furniture at the left end and at the top of the profile: the datum
// line, the elevation scale (a tick every metre, a long tick and a label
// every 5 m, a double axis line), the scale triangle with the two scale
// notes, the datum-level label, and the title with its double underline.
//
// The lines are drawn by the drawing run; the texts inside the band table's
// text command.

#include <optional>
#include <string>

namespace acadcmd {
class PieceList;
}
namespace route {
struct Model;
}

namespace profiledraw {

struct DrawContext;
class TextSink;
using acadcmd::PieceList;

// The whole-metre steps of the elevation scale. The ticks run for
// i = r + 1 .. end, tick k = i - r standing k metres above the datum level;
// every i that is a multiple of 5 gets a long tick and a label.
struct ElevationSteps {
    float top = 0;  // the multiple of 10 m nearest the highest ground (a half up), plus 5 m
    int end = 0;    // top - datum level, as a whole number (a half to even)
    int r = 0;      // the datum level as a whole number, modulo 5 (with its sign)
};

// The steps for the highest ground height and the datum level, or nullopt
// when either is too far out for the scale's whole-metre counts (beyond
// -32768..32767) or not a number.
std::optional<ElevationSteps> ComputeElevationSteps(float maxGroundHeight, float datumLevel);

// What the user is told when the elevation scale cannot be drawn for these
// values, before anything is drawn; empty when it can. The AutoCAD drawing
// and the JWW export both check with it while their scale switch is on.
std::string CheckElevationScaleRange(float maxGroundHeight, float datumLevel);

// The same, naming the value at fault where a row holds it: the first row
// whose ground or invert height lies beyond the scale's whole-metre counts.
// When that row's span lies beyond them as well, its heights were computed
// along that span, and the row's station is named; otherwise the height.
// Without such a row, the datum level and the ground heights together are
// out of range (ElevationRangeMessage).
std::string CheckElevationScaleRange(const route::Model& m, float maxGroundHeight, float datumLevel);

inline constexpr const char* ElevationRangeMessage =
    "基準高（ＤＬ）または地盤高の値が大きすぎるため、標高目盛を作図できません。\n"
    "ＤＬと地盤高を確かめてから、もう一度作図してください。";

// The datum line, in the colour of 補助線, under DrawDatumLine.
void DrawDatumLine(const DrawContext& ctx, PieceList& out);

// The ticks and the two axis lines of the elevation scale, then the scale
// triangle, under DrawRuler; no colour of their own.
void DrawElevationScale(const DrawContext& ctx, PieceList& out);

// The double underline of the title, under DrawTitle; no colour of its own.
void DrawTitleLines(const DrawContext& ctx, PieceList& out);

// The texts at the end of the band table: scale notes (DrawScaleNote), the
// datum-level label (DrawDatumLine), the elevation labels (DrawRuler) and the
// title (DrawTitle).
void DrawFurnitureTexts(const DrawContext& ctx, TextSink& sink);

// One label per long tick of the elevation scale, naming its height.
void DrawElevationLabels(const DrawContext& ctx, TextSink& sink);

}  // namespace profiledraw
