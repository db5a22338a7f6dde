#pragma once
// The state and the geometry of the on-screen profile graph: the four series
// of the profile, the extent shown and the whole route's extent, the steps,
// axis limits and grid, and the lines to draw, all in the user's coordinates
// (x a station in metres, y a height in metres, growing upwards). The form
// グラフ draws what these functions give it.

#include <string>
#include <vector>

#include "route/model.h"

namespace mainwindow {

using route::Single;

struct ProfileGraphState {
    route::Table<Single, 50> Station{}, Ground{}, InvertDown{}, InvertUp{};
    Single ViewXMin = 0, ViewXMax = 0, ViewYMin = 0, ViewYMax = 0;
    Single FullXMin = 0, FullXMax = 0, FullYMin = 0, FullYMax = 0;
    Single XRange = 0, YRange = 0;
    Single ViewXStep = 0, ViewYStep = 0;
    Single AxisXMin = 0, AxisXMax = 0, AxisYMin = 0, AxisYMax = 0;
    Single GridXStep = 0, GridYStep = 0;
    Single GridXMin = 0, GridXMax = 0, GridYMin = 0, GridYMax = 0;
    std::string ShowXGrid, ShowYGrid;   // "v" draws that grid, "s" or empty does not
};

// The program's graph state, kept for the whole run.
ProfileGraphState& profileGraph();

// The step of a range: a tenth of the smallest power of ten (0.0001 or more)
// that is not below a tenth of the range. 250 -> 10, 25 -> 1, 10 -> 0.1, 0 -> 0.00001.
Single PowerOfTenStep(Single range);

// Axis limits two steps beyond the step that holds the value.
Single UpperAxisLimit(Single max, Single step);
Single LowerAxisLimit(Single min, Single step);

// Copies the series of rows 1..StationRowCount, sets the shown and the whole
// extent to the route, and the grid steps and limits from it.
void FillProfileGraph(ProfileGraphState& g, const route::Model& m);

// Ranges, steps and axis limits of the extent shown.
void ComputeProfileView(ProfileGraphState& g);

// The picture's coordinate system: a tenth of the range beyond the axes.
struct GraphWindow {
    Single left = 0, top = 0, right = 1, bottom = 0;
};
GraphWindow ProfileGraphWindow(const ProfileGraphState& g);

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
inline constexpr Rgb GridColour{255, 255, 0};
inline constexpr Rgb FrameColour{0, 0, 200};
inline constexpr Rgb StationColour{0, 255, 0};
inline constexpr Rgb ProfileBlue{0, 0, 255};
inline constexpr Rgb PipeColour{255, 0, 255};
inline constexpr Rgb InletColour{200, 200, 200};

struct GraphLine {
    enum class Kind { GridX, GridY, Frame, StationLine, InvertLine, Ground, Pipe, Inlet };
    Kind kind;
    Single x1, y1, x2, y2;   // a frame is the rectangle with these corners
    Rgb colour;
};

// Grid lines drawn at most per direction; a step too small for the grid (the
// automatic 0.00001 included) draws the first of them only, a step of 0 one
// line, a negative step none.
inline constexpr int MaxGridLines = 1000;

// Everything the graph draws, in drawing order.
std::vector<GraphLine> ProfileGraphLines(const ProfileGraphState& g, const route::Model& m);

// What a drag on the picture does, by its direction.
enum class DragAction {
    Zoom,          // to the lower right: show the dragged rectangle
    Reset,         // to the upper right: show the whole route again
    Coordinates,   // to the upper left: show the press point's coordinates
    Redraw,        // anything else
};
DragAction ClassifyDrag(Single x0, Single y0, Single x1, Single y1);

// Applies a zoom or a reset to the extent shown; the other actions leave it.
DragAction ApplyDrag(ProfileGraphState& g, Single x0, Single y0, Single x1, Single y1);

// "X = 30 Y = 12.35": the press point to the centimetre.
std::string CoordinateCaption(Single x0, Single y0);

}  // namespace mainwindow
