#include "plan/inlet_drawing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "acadcmd/commands.h"
#include "route/model.h"
#include "runtime/numtext.h"

namespace plan {

namespace {

using acadcmd::Num;
using acadcmd::Pt;
using route::Single;

constexpr int InletGroup = 2;

int inletCount(const route::Model& m) { return std::clamp<int>(m.InletCount, 0, route::MaxProfileRows); }

Single mm(Single metres) { return metres * 1000.0f; }

// A height in metres as millimetres above the datum level, double precision.
double above(Single metres, double dl) { return (static_cast<double>(metres) - dl) * 1000; }

}  // namespace

Single InletCircleRadius(const route::Model& m)
{
    return rt::ToSingle(rt::Val(m.PlanScaleText) * rt::Val(m.InletCircleText));
}

void DrawInletsInPlan(const route::Model& m, acadcmd::PieceList& out)
{
    const int n = inletCount(m);
    const std::string r = Num(InletCircleRadius(m));
    for (int i = 1; i <= n; ++i)
        out.circle(Pt(mm(m.InletPos[i][1]), mm(m.InletPos[i][2])), r);
    for (int i = 1; i <= n; ++i)
        out.line({Pt(mm(m.InletPos[i][1]), mm(m.InletPos[i][2])),
                  Pt(mm(m.InletJoinPos[i][1]), mm(m.InletJoinPos[i][2]))});
}

void DrawInletsIn3D(const route::Model& m, std::string_view dlText, const PlanColours& colours,
                    acadcmd::PieceList& out)
{
    const int n = inletCount(m);
    const double dl = rt::Val(dlText);
    const std::string r = Num(InletCircleRadius(m));

    SendPlanColor(colours, InletGroup, out);
    for (int i = 1; i <= n; ++i) {
        // Point 0 of the pipe is the inlet box at its ground height; an inlet
        // without a pipe has no point 0, but the same ground.
        const Single top = m.InletPipeSkipped[i] ? m.InletGround[i] : m.InletPipeZ[i][0];
        out.circle(Pt(mm(m.InletPos[i][1]), mm(m.InletPos[i][2])) + "," + Num(above(top, dl)), r);
    }
    SendPlanColor(colours, InletGroup, out);
    for (int i = 1; i <= n; ++i) {
        if (m.InletPipeSkipped[i])
            continue;
        std::vector<std::string> points;
        for (int k = 0; k <= 5; ++k)
            points.push_back(Pt(mm(m.InletPipeX[i][k]), mm(m.InletPipeY[i][k])) + "," +
                             Num(above(m.InletPipeZ[i][k], dl)));
        out.line(points);
    }
}

}  // namespace plan
