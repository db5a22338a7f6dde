#include "plan/inlet_drawing.h"

#include <algorithm>
#include <cmath>
#include <optional>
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

// The radius as it is written, or nothing when the circle has no size.
std::optional<std::string> radiusText(const route::Model& m)
{
    const Single r = InletCircleRadius(m);
    if (!(r > 0) && !std::isnan(r))
        return std::nullopt;
    return acadcmd::Naming(
        [&m] { return "公共桝の円の大きさ（縮尺「" + m.PlanScaleText + "」、桝径「" + m.InletCircleText + "」）"; },
        [&] { return acadcmd::Size(r); });
}

// Draws a part of inlet i, naming it as the source of a number AutoCAD
// would not take.
template <class Draw>
void ofInlet(int i, Draw&& draw)
{
    acadcmd::Naming([i] { return "公共桝 " + std::to_string(i) + "（桝グリッドの " + std::to_string(i) + " 行目）"; },
                    draw);
}

std::string leftOut(const route::Model& m, const std::optional<std::string>& r)
{
    return r || inletCount(m) == 0 ? std::string() : InletCirclesLeftOutMessage(m);
}

}  // namespace

Single InletCircleRadius(const route::Model& m)
{
    return rt::ToSingle(rt::Val(m.PlanScaleText) * rt::Val(m.InletCircleText));
}

std::string InletCirclesLeftOutMessage(const route::Model& m)
{
    return "公共桝の円の大きさ（縮尺「" + m.PlanScaleText + "」×桝径「" + m.InletCircleText +
           "」）が 0 以下のため、公共桝の円を省いて作図しました。";
}

std::string DrawInletsInPlan(const route::Model& m, acadcmd::PieceList& out)
{
    const int n = inletCount(m);
    const std::optional<std::string> r = n >= 1 ? radiusText(m) : std::nullopt;
    if (r)
        for (int i = 1; i <= n; ++i)
            ofInlet(i, [&] { out.circle(Pt(mm(m.InletPos[i][1]), mm(m.InletPos[i][2])), *r); });
    for (int i = 1; i <= n; ++i)
        ofInlet(i, [&] {
            out.line({Pt(mm(m.InletPos[i][1]), mm(m.InletPos[i][2])),
                      Pt(mm(m.InletJoinPos[i][1]), mm(m.InletJoinPos[i][2]))});
        });
    return leftOut(m, r);
}

std::string DrawInletsIn3D(const route::Model& m, std::string_view dlText, const PlanColours& colours,
                           acadcmd::PieceList& out)
{
    const int n = inletCount(m);
    const double dl = rt::Val(dlText);
    const std::optional<std::string> r = n >= 1 ? radiusText(m) : std::nullopt;

    SendPlanColor(colours, InletGroup, out);
    if (r)
        for (int i = 1; i <= n; ++i)
            ofInlet(i, [&] {
                // Point 0 of the pipe is the inlet box at its ground height;
                // an inlet without a pipe has no point 0, but the same ground.
                const Single top = m.InletPipeSkipped[i] ? m.InletGround[i] : m.InletPipeZ[i][0];
                out.circle(Pt(mm(m.InletPos[i][1]), mm(m.InletPos[i][2])) + "," + Num(above(top, dl)), *r);
            });
    SendPlanColor(colours, InletGroup, out);
    for (int i = 1; i <= n; ++i) {
        if (m.InletPipeSkipped[i])
            continue;
        ofInlet(i, [&] {
            std::vector<std::string> points;
            for (int k = 0; k <= 5; ++k)
                points.push_back(Pt(mm(m.InletPipeX[i][k]), mm(m.InletPipeY[i][k])) + "," +
                                 Num(above(m.InletPipeZ[i][k], dl)));
            out.line(points);
        });
    }
    return leftOut(m, r);
}

}  // namespace plan
