/*
 * Computes mark stations on both sides of every plan row, locates each mark with LocateStation,
 * and emits AutoCAD PLINE commands between the located points. The model serves as scratch space:
 * LocateRow and PlanStationMm choose the row that LocateStation fills. Each inner mark must
 * therefore be read out of LocatedX/LocatedY before its outer mark overwrites the same row.
 */
#include "plan/route_polylines.h"

#include <algorithm>
#include <vector>

#include "acadcmd/commands.h"
#include "plan/locate.h"
#include "route/model.h"
#include "runtime/numtext.h"

namespace plan {

namespace {

using acadcmd::Num;
using acadcmd::Pt;
using route::Single;

using rt::ToSingle;

}  // namespace

void DrawPlanRoute(route::Model& m, Single w, acadcmd::PieceList& out)
{
    const int rows = std::clamp<int>(m.PlanRowCount, 0, route::MaxProfileRows);
    const int spans = rows - 1;
    if (spans < 1)
        return;

    // The span stations: the plan rows' own, in millimetres.
    std::vector<Single> s(static_cast<std::size_t>(spans) + 1);
    for (int h = 0; h <= spans; ++h)
        s[h] = ToSingle(rt::Val(m.PlanText[h + 1][4]) * 1000);

    // Inner (A) and outer (B) mark stations: one circle radius and three
    // from each span end.
    const int marks = 2 * spans;
    // Index 0 is unused. The loop writes up to 2 × spans + 1, one past the last located mark,
    // hence the size marks + 2.
    std::vector<Single> a(marks + 2), b(marks + 2);
    // With w = 2 and s[0] = 0, the first span's start marks lie at 2 and 6.
    a[1] = ToSingle(static_cast<double>(s[0]) + w);
    b[1] = ToSingle(static_cast<double>(s[0]) + 3.0 * w);
    for (int h = 1; h <= spans; ++h) {
        a[2 * h] = ToSingle(static_cast<double>(s[h]) - w);
        a[2 * h + 1] = ToSingle(static_cast<double>(s[h]) + w);
        b[2 * h] = ToSingle(static_cast<double>(s[h]) - 3.0 * w);
        b[2 * h + 1] = ToSingle(static_cast<double>(s[h]) + 3.0 * w);
    }

    // The mark points Q (inner) and U (outer).
    std::vector<PlanPoint> q(marks + 1), u(marks + 1);
    // Odd k are the marks just after a span's start station, even k those just before its end
    // station.
    for (int k = 1; k <= marks; ++k) {
        m.LocateRow = static_cast<route::Integer>(k);
        m.PlanStationMm[k] = a[k];
        LocateStation(m);
        q[k] = {m.LocatedX[k], m.LocatedY[k]};
        m.PlanStationMm[k] = b[k];
        LocateStation(m);
        u[k] = {m.LocatedX[k], m.LocatedY[k]};
    }
    // This is one past the last row filled, matching what the header promises.
    m.LocateRow = static_cast<route::Integer>(marks + 1);

    auto text = [](const PlanPoint& p) { return Pt(p.x, p.y); };
    const std::string thin = Num(0.2 * w);
    for (int h = 1; h <= spans; ++h) {
        out.send("PLINE");
        out.send(text(u[2 * h]));
        out.send("w");
        out.send(Num(w));
        out.send("0");
        // The arrowhead runs from the outer mark to the inner mark before the span's end,
        // narrowing to 0 so that its tip sits on the circle.
        out.sendWithTwoReturns(text(q[2 * h]));

        out.send("PLINE");
        out.send(text(q[2 * h - 1]));
        out.send("w");
        out.send(thin);
        out.send(thin);
        out.sendWithTwoReturns(text(u[2 * h - 1]));
    }

    // The connecting lines below take the width the last polyline set.
    out.send("PLINE");
    // u[marks - 1] is the stub end of the last span. A polyline that starts and ends there has no
    // length and only leaves the width at 0.2w for the lines below.
    out.send(text(u[marks - 1]));
    out.send("w");
    out.send(thin);
    out.send(thin);
    out.sendWithTwoReturns(text(u[marks - 1]));

    for (int h = 1; h <= spans; ++h)
        out.send("PLINE " + text(u[2 * h - 1]) + " " + text(u[2 * h]) + " ");
}

}  // namespace plan
