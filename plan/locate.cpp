#include "plan/locate.h"

#include <cmath>

#include "route/model.h"
#include "runtime/numtext.h"

namespace plan {

namespace {

using rt::ToSingle;

// Five decimals of pi: the right angles of the locating.
constexpr double PiFive = 3.14159;

// The highest point index the alignment tables hold.
constexpr int LastPoint = 50;

// The share d / length of a leg, 0 on a leg of length 0.
double along(double d, Single length) { return length != 0 ? d / length : 0.0; }

// The point d along leg `leg` from `from` (the end of the curve before it).
PlanPoint alongLeg(const route::Model& m, int leg, Single fromX, Single fromY, Single d)
{
    const double share = along(d, m.LegLength[leg]);
    return {ToSingle(fromX + (static_cast<double>(m.IpX[leg]) - m.IpX[leg - 1]) * share),
            ToSingle(fromY + (static_cast<double>(m.IpY[leg]) - m.IpY[leg - 1]) * share)};
}

// The point of curve j at station s, at or after the curve's start.
PlanPoint onCurve(const route::Model& m, int j, Single s)
{
    const Single xs = m.CurveStartPoint[j][1];
    const Single ys = m.CurveStartPoint[j][2];
    const double r = m.IpRadius[j];
    if (r == 0)
        return {xs, ys};  // a stale alignment: the curve has no length
    const Single d = ToSingle(static_cast<double>(s) - m.AlignStation[j - 1] - m.SegmentLength[j][1]);
    const Single h = ToSingle(d / (2 * r));
    const Single c = ToSingle(2 * r * std::sin(static_cast<double>(h)));
    const Single alpha = ToSingle(std::fabs(static_cast<double>(m.LegDirection[j])));
    const bool left = TurnSideAt(m, j) == TurnSide::Left;
    const int kase = DirectionCase(ToSingle(static_cast<double>(m.IpX[j]) - m.IpX[j - 1]),
                                   ToSingle(static_cast<double>(m.IpY[j]) - m.IpY[j - 1]));

    // The chord angle and the signs of the chord's two parts, case by case:
    // the curve start moved by the chord in the direction of the leg turned
    // by h, clockwise on a right turn and counter-clockwise on a left one.
    double phi = 0;
    int sx = 1, sy = 1;
    switch (kase) {
    case 1: phi = left ? alpha + h : alpha - h; break;
    case 2:
        if (left) phi = h - alpha;
        else { phi = alpha + h; sy = -1; }
        break;
    case 3:
        sx = -1;
        if (left) { phi = alpha + h; sy = -1; }
        else phi = h - alpha;
        break;
    case 4: phi = left ? alpha - h : alpha + h; sx = -1; break;
    case 5: phi = PiFive / 2 - h; sx = left ? -1 : 1; break;
    case 6: phi = PiFive / 2 - h; sx = left ? 1 : -1; sy = -1; break;
    case 7: phi = h; sy = left ? 1 : -1; break;
    case 8: phi = h; sx = -1; sy = left ? -1 : 1; break;
    default: return {xs, ys};  // no direction: a leg of length 0
    }
    const double f = ToSingle(phi);
    return {ToSingle(xs + sx * (c * std::cos(f))), ToSingle(ys + sy * (c * std::sin(f)))};
}

// The number of intersection points, or -1 when there is no route (fewer
// than two points, or more than the tables hold).
int ipCount(const route::Model& m)
{
    const int n = m.IpCount;
    return n < 0 || n + 1 > LastPoint ? -1 : n;
}

}  // namespace

int DirectionCase(Single dX, Single dY)
{
    if (dX > 0 && dY > 0) return 1;
    if (dX > 0 && dY < 0) return 2;
    if (dX < 0 && dY < 0) return 3;
    if (dX < 0 && dY > 0) return 4;
    if (dX == 0 && dY > 0) return 5;
    if (dX == 0 && dY < 0) return 6;
    if (dX > 0 && dY == 0) return 7;
    if (dX < 0 && dY == 0) return 8;
    return 0;
}

TurnSide TurnSideAt(const route::Model& m, int j)
{
    if (j < 1 || j + 1 > LastPoint)
        return TurnSide::Right;
    const double x0 = m.IpX[j - 1], x1 = m.IpX[j], x2 = m.IpX[j + 1];
    const double y0 = m.IpY[j - 1], y1 = m.IpY[j], y2 = m.IpY[j + 1];
    const Single cross = ToSingle((y2 - y1) * (x1 - x0) - (y1 - y0) * (x2 - x1));
    return cross > 0 ? TurnSide::Left : TurnSide::Right;
}

PlanPoint PlaceStation(const route::Model& m, Single station, bool* onLastStraight)
{
    if (onLastStraight)
        *onLastStraight = false;
    const int n = ipCount(m);
    if (n < 0)
        return {m.IpX[0], m.IpY[0]};
    for (int j = 1; j <= n; ++j) {
        if (!(m.AlignStation[j - 1] <= station && station < m.AlignStation[j]))
            continue;
        const Single curveStart = ToSingle(static_cast<double>(m.AlignStation[j]) - m.SegmentLength[j][2]);
        if (curveStart > station) {
            const Single d = ToSingle(static_cast<double>(station) - m.AlignStation[j - 1]);
            return alongLeg(m, j, m.CurveEndPoint[j - 1][1], m.CurveEndPoint[j - 1][2], d);
        }
        return onCurve(m, j, station);
    }
    if (onLastStraight)
        *onLastStraight = true;
    const Single d = ToSingle(static_cast<double>(station) - m.AlignStation[n]);
    return alongLeg(m, n + 1, m.CurveEndPoint[n][1], m.CurveEndPoint[n][2], d);
}

PlanPoint RouteEnd(const route::Model& m)
{
    const int n = ipCount(m);
    if (n < 0)
        return {m.IpX[0], m.IpY[0]};
    const Single d = ToSingle(static_cast<double>(m.AlignStation[n + 1]) - m.AlignStation[n]);
    return alongLeg(m, n + 1, m.CurveEndPoint[n][1], m.CurveEndPoint[n][2], d);
}

void LocateStation(route::Model& m)
{
    const int k = m.LocateRow;
    const int rows = static_cast<int>(m.LocatedX.size()) - 1;
    if (k < 0 || k > rows)
        return;
    bool last = false;
    const PlanPoint p = PlaceStation(m, m.PlanStationMm[k], &last);
    m.LocatedX[k] = p.x;
    m.LocatedY[k] = p.y;
    if (last && k == m.LocateRowCount && k + 1 <= rows) {
        const PlanPoint end = RouteEnd(m);
        m.LocatedX[k + 1] = end.x;
        m.LocatedY[k + 1] = end.y;
    }
}

void LocateSectionPoint(route::Model& m)
{
    const int k = m.LocateRow;
    if (k < 0 || k > static_cast<int>(m.SectionPointX.size()) - 1)
        return;
    const PlanPoint p = PlaceStation(m, m.PlanStationMm[k]);
    m.SectionPointX[k] = p.x;
    m.SectionPointY[k] = p.y;
}

}  // namespace plan
