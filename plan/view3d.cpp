#include "plan/view3d.h"

#include <algorithm>
#include <array>
#include <string>

#include "acadcmd/commands.h"
#include "route/model.h"
#include "route/recalc.h"
#include "runtime/numtext.h"

namespace plan {

namespace {

using acadcmd::Num;
using route::Single;
using F = route::ProfileRow;

// The plan colour groups the 3D view uses.
constexpr int SewerGroup = 0;
constexpr int GroundGroup = 1;
constexpr int AuxiliaryGroup = 3;

// Row i at its plan position and height z, the point text of a LINE answer;
// a number AutoCAD would not take is named with the row.
template <class Z>
std::string point(const route::Model& m, std::string_view dlText, int i, Z z)
{
    return acadcmd::Naming(
        [&] { return std::to_string(i) + " 行目の平面位置と高さ（基準高 DL「" + std::string(dlText) + "」）"; },
        [&] { return Num(m.LocatedX[i]) + "," + Num(m.LocatedY[i]) + "," + Num(z); });
}

}  // namespace

void Build3DView(const route::Model& m, std::string_view dlText, const PlanColours& colours,
                 acadcmd::PieceList& out)
{
    const int n = std::clamp<int>(m.ProfileRowCount, 0, route::MaxProfileRows);
    const double d = rt::Val(dlText);

    // Heights above the datum level, in millimetres: the inverts on both
    // sides of each row (the first row has no inflow and the last no outflow
    // invert: each takes its row's other one), and the ground.
    std::array<Single, route::MaxProfileRows + 1> up{}, down{}, ground{};
    auto height = [d](double metres) { return rt::ToSingle((metres - d) * 1000); };
    for (int i = 1; i <= n; ++i) {
        up[i] = height(m.value(i, F::InvertUp));
        down[i] = height(m.value(i, F::InvertDown));
    }
    if (n >= 1) {
        up[1] = height(m.value(1, F::InvertDown));
        down[n] = height(m.value(n, F::InvertUp));
    }
    for (int i = 1; i <= n; ++i) {
        // The ground height passes through its text first.
        const Single g = rt::ToSingle(rt::Val(rt::GeneralText(m.value(i, F::GroundHeight))));
        ground[i] = height(g);
    }

    SendPlanColor(colours, SewerGroup, out);
    for (int i = 1; i <= n - 1; ++i)
        out.line({point(m, dlText, i, down[i]), point(m, dlText, i + 1, up[i + 1])});
    SendPlanColor(colours, SewerGroup, out);
    for (int i = 2; i <= n - 1; ++i)
        out.line({point(m, dlText, i, down[i]), point(m, dlText, i, up[i])});
    SendPlanColor(colours, AuxiliaryGroup, out);
    for (int i = 1; i <= n; ++i)
        out.line({point(m, dlText, i, up[i]), point(m, dlText, i, ground[i])});
    SendPlanColor(colours, AuxiliaryGroup, out);
    for (int i = 1; i <= n; ++i)
        out.line({point(m, dlText, i, down[i]), point(m, dlText, i, Single{0})});
    SendPlanColor(colours, GroundGroup, out);
    for (int i = 1; i <= n - 1; ++i) {
        const double g0 = (rt::Val(m.text(i, F::GroundHeight)) - d) * 1000;
        const double g1 = (rt::Val(m.text(i + 1, F::GroundHeight)) - d) * 1000;
        out.line({point(m, dlText, i, g0), point(m, dlText, i + 1, g1)});
    }
}

Outcome Draw3DView(route::Model& m, std::string_view dlText, const PlanColours& colours,
                   acadcmd::PieceList& out)
{
    Outcome located = ComputeAlignmentForProfile(m);
    if (!located.done)
        return located;
    route::RecalcProfile(m);
    Build3DView(m, dlText, colours, out);
    return located;
}

}  // namespace plan
