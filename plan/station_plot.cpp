#include "plan/station_plot.h"

#include "acadcmd/commands.h"
#include "plan/labels.h"
#include "plan/locate.h"
#include "route/model.h"
#include "runtime/numtext.h"

namespace plan {

const char* const NoAlignmentToPlotMessage =
    "平面線形が計算されていないため、測点をプロットできません。"
    "ＩＰ座標を入力して平面図を作図してから、もう一度プロットしてください。";
const char* const NoPlanSizesMessage =
    "測点の円と文字の大きさが決まっていないため、測点をプロットできません。"
    "平面図を作図してから、もう一度プロットしてください。";

namespace {

using rt::ToSingle;

// The length of the chord whose direction the label takes: on a curve a
// chord is parallel to the tangent at its middle.
constexpr double ChordMm = 1000;

Single directionAt(const route::Model& m, Single station)
{
    const double from = station >= ChordMm / 2 ? station - ChordMm / 2 : static_cast<double>(station);
    const PlanPoint a = PlaceStation(m, ToSingle(from));
    const PlanPoint b = PlaceStation(m, ToSingle(from + ChordMm));
    return TextDirection(a, b).value_or(Single(0));
}

}  // namespace

bool HasAlignment(const route::Model& m)
{
    const int n = m.IpCount;
    if (n < 0 || n + 1 >= static_cast<int>(m.LegLength.size()))
        return false;
    for (int i = 1; i <= n + 1; ++i)
        if (!(m.LegLength[static_cast<std::size_t>(i)] > 0))
            return false;
    return true;
}

std::string DrawStationPlot(route::Model& m, std::string_view stationText, acadcmd::PieceList& out)
{
    if (!HasAlignment(m))
        return NoAlignmentToPlotMessage;
    if (!(m.PlanCircleRadius > 0) && !(m.PlanTextHeight > 0))
        return NoPlanSizesMessage;
    const double metres = rt::Val(stationText);
    const int k = StationPlotRow;
    m.PlanStationMm[k] = ToSingle(metres * 1000);
    m.LocateRow = static_cast<route::Integer>(k);
    LocateStation(m);
    const PlanPoint p{m.LocatedX[k], m.LocatedY[k]};

    // AutoCAD refuses a circle of no size and a text of no height, and would
    // take what follows as their answers.
    acadcmd::Naming(
        [&] { return "測点プロットの値（測点「" + std::string(stationText) + "」、平面図の円と文字の大きさ）"; },
        [&] {
            if (m.PlanCircleRadius > 0)
                out.circle(acadcmd::Pt(p.x, p.y), acadcmd::Size(m.PlanCircleRadius));
            if (m.PlanTextHeight > 0) {
                out.textBlockStart();
                DrawPointLabel(m, p, directionAt(m, m.PlanStationMm[k]), rt::GeneralText(metres), out);
                out.sendWithTwoReturns();
            }
        });
    return {};
}

}  // namespace plan
