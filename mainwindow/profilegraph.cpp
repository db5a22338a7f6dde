/*
 * Computes the on-screen profile graph without drawing anything. FillProfileGraph copies the
 * route's station, ground and invert series and fixes the whole extent and its grid.
 * ComputeProfileView then derives steps and axis limits for the extent currently shown, and
 * ProfileGraphWindow and ProfileGraphLines turn the state into a coordinate window and an ordered
 * list of lines. A drag changes the shown extent through ApplyDrag, which the axes follow only
 * after ComputeProfileView runs again. The grid stays on the whole route's extent; the axes follow
 * the zoom.
 */
#include "mainwindow/profilegraph.h"

#include <algorithm>
#include <cmath>

#include "runtime/numtext.h"

namespace mainwindow {

namespace {

using F = route::ProfileRow;

// A change point has no station or invert line of its own.
bool isChangePoint(const route::Model& m, int i) { return m.Rows[i].ProfileText[F::ManholeNo] == route::ChangePointName; }

// Clamped so that a negative or oversized count never indexes past the tables.
int rowCount(const route::Model& m) { return std::clamp<int>(m.StationRowCount, 0, route::MaxProfileRows); }

// The grid positions from `from` to `to` by `step`, accumulated in single
// precision as the loop of the picture does, at most MaxGridLines of them.
std::vector<Single> gridPositions(Single from, Single to, Single step)
{
    std::vector<Single> out;
    if (step < 0 || from > to)
        return out;
    if (step == 0) {
        out.push_back(from);   // every pass of the loop would draw this one line
        return out;
    }
    // Stops at the end value or at MaxGridLines lines, whichever comes first.
    for (Single v = from; v <= to && static_cast<int>(out.size()) < MaxGridLines; v += step)
        out.push_back(v);
    return out;
}

}  // namespace

ProfileGraphState& profileGraph()
{
    // One state for the run, made on the first call.
    static ProfileGraphState state;
    return state;
}

Single PowerOfTenStep(Single range)
{
    // The powers of ten are taken exactly rather than multiplied up step by
    // step, so that a range of exactly 10 meets the power 1 and gives 0.1.
    const Single tenth = range / 10;
    int exponent = -4;
    // Worked through: range 250 gives a tenth of 25; the exponent climbs from -4 until 10^2 = 100
    // is not below 25, so the step is 10^1 = 10. Range 0 stays at -4 and gives 0.00001.
    while (tenth > std::pow(10.0, exponent))
        ++exponent;
    return rt::ToSingle(std::pow(10.0, exponent - 1));
}

Single UpperAxisLimit(Single max, Single step)
{
    // Max 123 with step 10: Int(12.3) = 12, plus 2 gives 140.
    return rt::ToSingle((rt::Int(max / step) + 2) * step);
}

Single LowerAxisLimit(Single min, Single step)
{
    // Min 37 with step 10: Int(3.7) = 3, minus 2 gives 10.
    return rt::ToSingle((rt::Int(min / step) - 2) * step);
}

void FillProfileGraph(ProfileGraphState& g, const route::Model& m)
{
    const int n = rowCount(m);
    for (int i = 1; i <= n; ++i) {
        g.Station[i] = m.Rows[i].ProfileValue[F::Station];
        g.Ground[i] = m.Rows[i].ProfileValue[F::GroundHeight];
        g.InvertDown[i] = m.Rows[i].ProfileValue[F::InvertDown];
        g.InvertUp[i] = m.Rows[i].ProfileValue[F::InvertUp];
    }
    // Row 1 seeds the extents. The y minimum starts at row 1's downstream invert but then looks
    // only at upstream inverts; the maximum looks only at ground heights.
    g.ViewXMin = g.ViewXMax = g.Station[1];
    g.ViewYMin = g.InvertDown[1];
    g.ViewYMax = g.Ground[1];
    for (int i = 2; i <= n; ++i) {
        // else-if is enough here because the minimum and maximum both start at the same station.
        if (g.Station[i] < g.ViewXMin)
            g.ViewXMin = g.Station[i];
        else if (g.Station[i] > g.ViewXMax)
            g.ViewXMax = g.Station[i];
        if (g.InvertUp[i] < g.ViewYMin)
            g.ViewYMin = g.InvertUp[i];
        if (g.Ground[i] > g.ViewYMax)
            g.ViewYMax = g.Ground[i];
    }
    // The whole extent is kept so that a Reset drag can return to it.
    g.FullXMin = g.ViewXMin;
    g.FullYMin = g.ViewYMin;
    g.FullXMax = g.ViewXMax;
    g.FullYMax = g.ViewYMax;
    g.XRange = g.ViewXMax - g.ViewXMin;
    g.YRange = g.ViewYMax - g.ViewYMin;
    // The grid steps and limits are set here only, from the whole route, so zooming never moves
    // the grid.
    g.GridXStep = PowerOfTenStep(g.XRange);
    g.GridYStep = PowerOfTenStep(g.YRange);
    g.GridXMax = UpperAxisLimit(g.ViewXMax, g.GridXStep);
    g.GridXMin = LowerAxisLimit(g.ViewXMin, g.GridXStep);
    g.GridYMax = UpperAxisLimit(g.ViewYMax, g.GridYStep);
    g.GridYMin = LowerAxisLimit(g.ViewYMin, g.GridYStep);
}

void ComputeProfileView(ProfileGraphState& g)
{
    g.XRange = g.ViewXMax - g.ViewXMin;
    g.YRange = g.ViewYMax - g.ViewYMin;
    g.ViewXStep = PowerOfTenStep(g.XRange);
    g.ViewYStep = PowerOfTenStep(g.YRange);
    g.AxisXMax = UpperAxisLimit(g.ViewXMax, g.ViewXStep);
    g.AxisXMin = LowerAxisLimit(g.ViewXMin, g.ViewXStep);
    g.AxisYMax = UpperAxisLimit(g.ViewYMax, g.ViewYStep);
    g.AxisYMin = LowerAxisLimit(g.ViewYMin, g.ViewYStep);
}

GraphWindow ProfileGraphWindow(const ProfileGraphState& g)
{
    GraphWindow w;
    // A tenth of the range on each side. Axes 10..140 with XRange 100 give left 0 and right 150.
    // top takes the larger y, so y grows upwards.
    w.left = g.AxisXMin - g.XRange / 10;
    w.right = g.AxisXMax + g.XRange / 10;
    w.top = g.AxisYMax + g.YRange / 10;
    w.bottom = g.AxisYMin - g.YRange / 10;
    return w;
}

std::vector<GraphLine> ProfileGraphLines(const ProfileGraphState& g, const route::Model& m)
{
    using K = GraphLine::Kind;
    std::vector<GraphLine> lines;
    auto add = [&](K kind, Single x1, Single y1, Single x2, Single y2, Rgb colour) {
        lines.push_back(GraphLine{kind, x1, y1, x2, y2, colour});
    };
    if (g.ShowXGrid == "v")
        for (Single x : gridPositions(g.GridXMin, g.GridXMax, g.GridXStep))
            add(K::GridX, x, g.GridYMin, x, g.GridYMax, GridColour);
    if (g.ShowYGrid == "v")
        for (Single y : gridPositions(g.GridYMin, g.GridYMax, g.GridYStep))
            add(K::GridY, g.GridXMin, y, g.GridXMax, y, GridColour);
    // The frame outlines the grid limits, not the axis limits.
    add(K::Frame, g.GridXMin, g.GridYMax, g.GridXMax, g.GridYMin, FrameColour);

    const int n = rowCount(m);
    // Station lines rise from the shown axis bottom to the ground.
    for (int i = 1; i <= n; ++i)
        if (!isChangePoint(m, i))
            add(K::StationLine, g.Station[i], g.AxisYMin, g.Station[i], g.Ground[i], StationColour);
    // Only the first row drops to its downstream invert; every later row drops to its upstream
    // one.
    if (n >= 1)
        add(K::InvertLine, g.Station[1], g.AxisYMin, g.Station[1], g.InvertDown[1], ProfileBlue);
    for (int i = 2; i <= n; ++i)
        if (!isChangePoint(m, i))
            add(K::InvertLine, g.Station[i], g.AxisYMin, g.Station[i], g.InvertUp[i], ProfileBlue);
    // n - 1 segments join consecutive stations, so zero rows or one row draws no ground or pipe.
    for (int i = 1; i <= n - 1; ++i)
        add(K::Ground, g.Station[i], g.Ground[i], g.Station[i + 1], g.Ground[i + 1], ProfileBlue);
    for (int i = 1; i <= n - 1; ++i)
        add(K::Pipe, g.Station[i], g.InvertDown[i], g.Station[i + 1], g.InvertUp[i + 1], PipeColour);

    // Inlets whose connection pipe could not be laid out have no join height.
    const int inlets = std::clamp<int>(m.InletCount, 0, route::MaxProfileRows);
    // A segment needs both of its inlets laid out, so one skipped inlet removes the segments on
    // both of its sides.
    for (int i = 1; i <= inlets - 1; ++i)
        if (m.InletPipeSkipped[i] == 0 && m.InletPipeSkipped[i + 1] == 0)
            add(K::Inlet, m.InletStation[i], m.InletJoinZ[i], m.InletStation[i + 1], m.InletJoinZ[i + 1],
                InletColour);
    return lines;
}

DragAction ClassifyDrag(Single x0, Single y0, Single x1, Single y1)
{
    // y grows upwards, so y0 > y1 is a drag down the screen. A click that does not move falls
    // through to Redraw.
    if (x0 < x1 && y0 > y1)
        return DragAction::Zoom;
    if (x0 < x1 && y0 < y1)
        return DragAction::Reset;
    if (x0 > x1 && y0 < y1)
        return DragAction::Coordinates;
    return DragAction::Redraw;
}

DragAction ApplyDrag(ProfileGraphState& g, Single x0, Single y0, Single x1, Single y1)
{
    const DragAction action = ClassifyDrag(x0, y0, x1, y1);
    if (action == DragAction::Zoom) {
        // The press point is the upper-left corner, so y0 becomes the top of the view.
        g.ViewXMin = x0;
        g.ViewXMax = x1;
        g.ViewYMax = y0;
        g.ViewYMin = y1;
    } else if (action == DragAction::Reset) {
        g.ViewXMin = g.FullXMin;
        g.ViewXMax = g.FullXMax;
        g.ViewYMin = g.FullYMin;
        g.ViewYMax = g.FullYMax;
    }
    return action;
}

std::string CoordinateCaption(Single x0, Single y0)
{
    auto centimetres = [](Single v) {
        const Single scaled = v * 100;
        // 12.346 scales to 1234.6, plus 0.51 gives 1235.11, Int gives 1235, and the result is
        // 12.35. The extra 0.01 lets a scaled 1234.49 already reach 1235.
        return rt::GeneralText(rt::Int(scaled + 0.51) / 100);
    };
    return "X = " + centimetres(x0) + " Y = " + centimetres(y0);
}

}  // namespace mainwindow
