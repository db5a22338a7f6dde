#include "plan/labels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "acadcmd/commands.h"
#include "route/format.h"
#include "route/model.h"
#include "runtime/numtext.h"

namespace plan {

namespace {

using acadcmd::Num;
using acadcmd::Pt;

using rt::ToSingle;

// Seven decimals of pi, for arc tangents into degrees; five decimals of pi,
// for degrees into radians.
constexpr double PiSeven = 3.141592;
constexpr double PiFive = 3.14159;

// The highest row of the located points and of the section points.
constexpr int LastLocatedRow = 200;
constexpr int LastSectionRow = 50;

// The unit vector of an angle in degrees.
struct Unit {
    double x = 0;
    double y = 0;
};
Unit unit(double degrees)
{
    const double a = degrees * PiFive / 180;
    return {std::cos(a), std::sin(a)};
}

// The directions of a text turned by phi: along the route, to its left and
// backwards.
struct Frame {
    Unit t, n, b;
};
Frame frame(Single phi)
{
    const double f = phi;
    return {unit(f), unit(f + 90), unit(f + 180)};
}

PlanPoint located(const route::Model& m, int k)
{
    if (k < 0 || k > LastLocatedRow)
        return {};
    return {m.LocatedX[static_cast<std::size_t>(k)], m.LocatedY[static_cast<std::size_t>(k)]};
}

PlanPoint sectionPoint(const route::Model& m, int k)
{
    if (k < 0 || k > LastSectionRow)
        return {};
    return {m.SectionPointX[static_cast<std::size_t>(k)], m.SectionPointY[static_cast<std::size_t>(k)]};
}

// The direction from point k to k + 1 of a row of points; where those lie on
// the same spot, from k - 1 to k; else 0.
template <class PointOf>
Single directionAt(int k, PointOf point)
{
    if (auto phi = TextDirection(point(k), point(k + 1)))
        return *phi;
    if (k >= 2)
        if (auto phi = TextDirection(point(k - 1), point(k)))
            return *phi;
    return 0;
}

double scale(const route::Model& m) { return rt::Val(m.PlanScaleText); }

// One text of the open text command: start point, height, rotation, text.
void label(const route::Model& m, double x, double y, Single rotation, std::string_view text,
           acadcmd::PieceList& out)
{
    out.text(Pt(ToSingle(x), ToSingle(y)), acadcmd::Size(m.PlanTextHeight), Num(rotation), text);
}

// The section points 1..SectionPointCount placed on the route.
int placeSectionPoints(route::Model& m)
{
    const int count = std::clamp<int>(m.SectionPointCount, 0, LastSectionRow);
    for (int k = 1; k <= count; ++k) {
        const auto i = static_cast<std::size_t>(k);
        m.PlanStationMm[i] = ToSingle(static_cast<double>(m.RefStation[i]) * 1000);
        m.LocateRow = static_cast<route::Integer>(k);
        LocateSectionPoint(m);
    }
    return count;
}

}  // namespace

std::optional<Single> TextDirection(PlanPoint a, PlanPoint b)
{
    const Single dx = ToSingle(static_cast<double>(b.x) - a.x);
    const Single dy = ToSingle(static_cast<double>(b.y) - a.y);
    Single alpha = 0;
    if (dx != 0)
        alpha = ToSingle(std::fabs(std::atan(static_cast<double>(dy) / dx)) * 180 / PiSeven);
    switch (DirectionCase(dx, dy)) {
    case 1: return alpha;
    case 2: return ToSingle(360.0 - alpha);
    case 3: return ToSingle(180.0 + alpha);
    case 4: return ToSingle(180.0 - alpha);
    case 5: return Single(90);
    case 6: return Single(270);
    case 7: return Single(0);
    case 8: return Single(180);
    default: return std::nullopt;
    }
}

Single StationLabelDirection(const route::Model& m, int k)
{
    auto point = [&m](int row) { return located(m, row); };
    if (k >= 2 && k == m.LocateRowCount) {
        // The row after the last is the route end, on the last row's spot
        // (or behind it, for a row beyond the end): the route runs in from
        // the row before.
        if (auto phi = TextDirection(point(k - 1), point(k)))
            return *phi;
    }
    return directionAt(k, point);
}

void DrawPointLabel(const route::Model& m, PlanPoint p, Single phi, std::string_view text, acadcmd::PieceList& out)
{
    const double s = scale(m);
    const double offset = m.PlanTextOffset;
    const Frame f = frame(phi);
    const double x = p.x + 5 * s * f.t.x + 0.2 * offset * f.n.x;
    const double y = p.y + 5 * s * f.t.y + 0.2 * offset * f.n.y;
    label(m, x, y, ToSingle(static_cast<double>(phi) + 90), text, out);
}

void DrawPlanStationLabel(const route::Model& m, acadcmd::PieceList& out)
{
    const int k = m.LocateRow;
    if (k < 1 || k > route::MaxProfileRows)
        return;
    DrawPointLabel(m, located(m, k), StationLabelDirection(m, k), m.PlanText[static_cast<std::size_t>(k)][1], out);
}

void DrawPlanSpanLabels(const route::Model& m, acadcmd::PieceList& out)
{
    const int k = m.LocateRow;
    if (k < 1 || k + 1 > route::MaxProfileRows)
        return;
    const PlanPoint a = located(m, k);
    const PlanPoint b = located(m, k + 1);
    const Single phi = directionAt(k, [&m](int row) { return located(m, row); });
    const Frame f = frame(phi);
    const double offset = m.PlanTextOffset;
    const double x = (static_cast<double>(a.x) + b.x) / 2 + 0.2 * offset * f.n.x;
    const double y = (static_cast<double>(a.y) + b.y) / 2 + 0.2 * offset * f.n.y;
    const std::string length =
        rt::Trim(route::FormatFixed2(rt::Val(m.PlanText[static_cast<std::size_t>(k + 1)][5])));
    label(m, x, y, phi, length, out);
}

void DrawPlanSectionPoints(route::Model& m, acadcmd::PieceList& out)
{
    const int count = placeSectionPoints(m);
    const Single r = ToSingle(6 * scale(m));
    const double offset = m.PlanTextOffset;
    for (int k = 1; k + 1 <= count; ++k) {
        const PlanPoint a = sectionPoint(m, k);
        const PlanPoint b = sectionPoint(m, k + 1);
        const Frame f = frame(directionAt(k, [&m](int row) { return sectionPoint(m, row); }));
        const double x = (static_cast<double>(a.x) + b.x) / 2 + 1.5 * offset * f.n.x + r * f.b.x;
        const double y = (static_cast<double>(a.y) + b.y) / 2 + 1.5 * offset * f.n.y + r * f.b.y;
        if (r > 0)  // AutoCAD refuses a circle of no size
            out.circle(Pt(ToSingle(x), ToSingle(y)), acadcmd::Size(r));
    }
}

void DrawPlanSectionNotes(route::Model& m, acadcmd::PieceList& out)
{
    const Single r = ToSingle(6 * scale(m));
    const int count = placeSectionPoints(m);
    const double o = m.PlanTextOffset;
    for (int k = 1; k + 1 <= count; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const PlanPoint a = sectionPoint(m, k);
        const PlanPoint b = sectionPoint(m, k + 1);
        const Single phi = directionAt(k, [&m](int row) { return sectionPoint(m, row); });
        const Frame f = frame(phi);
        const double mx = (static_cast<double>(a.x) + b.x) / 2;
        const double my = (static_cast<double>(a.y) + b.y) / 2;
        // The route name sits in the circle of DrawPlanSectionPoints (1.6
        // radii back in X, 1.7 in Y).
        label(m, mx + 1.4 * o * f.n.x + 1.6 * r * f.b.x, my + 1.4 * o * f.n.y + 1.7 * r * f.b.y, phi,
              m.SectionRoute[i], out);
        label(m, mx + 1.5 * o * f.n.x, my + 1.5 * o * f.n.y, phi, "◎" + rt::StrText(m.SectionPipeDia[i]), out);
        label(m, mx + 1.3 * o * f.n.x, my + 1.3 * o * f.n.y, phi, "  " + rt::StrText(m.SectionGrade[i]) + "‰", out);
        const Single length = ToSingle(static_cast<double>(m.RefStation[i + 1]) - m.RefStation[i]);
        label(m, mx + 1.1 * o * f.n.x, my + 1.1 * o * f.n.y, phi, route::FormatFixed3(length) + "m", out);
    }
}

}  // namespace plan
