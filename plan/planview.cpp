#include "plan/planview.h"

#include <algorithm>
#include <string>
#include <vector>

#include "acadcmd/commands.h"
#include "plan/labels.h"
#include "plan/locate.h"
#include "plan/route_polylines.h"
#include "route/model.h"
#include "runtime/numtext.h"

namespace plan {

namespace {

using acadcmd::Num;
using acadcmd::Pt;

using rt::ToSingle;

}  // namespace

void SetPlanViewSizes(route::Model& m, const std::string& circleText)
{
    const double s = rt::Val(m.PlanScaleText);
    m.PlanTextHeight = ToSingle(s * rt::Val(m.PlanTextSizeText));
    m.PlanCircleRadius = ToSingle(s * rt::Val(circleText));
    m.PlanTextOffset = ToSingle(s * rt::Val(m.PlanTextPosText));
}

std::string DrawPlanView(route::Model& m, const PlanViewChoice& choice, acadcmd::PieceList& out)
{
    const int rows = std::clamp<int>(m.PlanRowCount, 0, route::MaxProfileRows);
    m.LocateRowCount = static_cast<route::Integer>(rows);
    SetPlanViewSizes(m, choice.circleText);
    const Single r = m.PlanCircleRadius;
    std::vector<std::string> leftOut;

    // A number AutoCAD would not take is named with the settings and the
    // alignment the plan is drawn from.
    acadcmd::Naming([&] { return PlanViewSource(m, choice); }, [&] {
        if (choice.centres) {
            m.LocatedX[0] = m.IpX[0];
            m.LocatedY[0] = m.IpY[0];
            // The start point, the rows and, where the locating put it there,
            // the route end.
            bool endLocated = false;
            if (rows >= 1)
                PlaceStation(m, ToSingle(rt::Val(m.PlanText[static_cast<std::size_t>(rows)][4]) * 1000), &endLocated);
            const int last = endLocated ? rows + 1 : rows;
            auto point = [&m](int i) {
                const auto row = static_cast<std::size_t>(i);
                return Pt(m.LocatedX[row], m.LocatedY[row]);
            };
            // AutoCAD refuses a circle of no size and a negative donut, and
            // would take what follows as their answers: such are left out.
            if (r > 0) {
                const std::string radius = acadcmd::Size(r);
                for (int i = 0; i <= last; ++i)
                    out.circle(point(i), radius);
            } else {
                leftOut.push_back("測点の円（縮尺「" + m.PlanScaleText + "」×径「" + choice.circleText + "」が 0 以下のため）");
            }
            const std::string inside = Num(0.9 * static_cast<double>(r));
            if (r >= 0)
                for (int i = 0; i <= last; ++i) {
                    out.send("_donut");
                    out.sendWithTwoReturns(inside + " 0.1 " + point(i));
                }
        }

        if (choice.texts) {
            // The section circles have a size of their own (6 mm on paper).
            DrawPlanSectionPoints(m, out);
            // Texts of no height would be refused the same way.
            if (m.PlanTextHeight > 0) {
                out.textBlockStart();
                for (int k = 1; k <= rows; ++k) {
                    m.LocateRow = static_cast<route::Integer>(k);
                    DrawPlanStationLabel(m, out);
                }
                for (int k = 1; k <= rows - 1; ++k) {
                    m.LocateRow = static_cast<route::Integer>(k);
                    DrawPlanSpanLabels(m, out);
                }
                DrawPlanSectionNotes(m, out);
                out.sendWithTwoReturns();
            } else {
                leftOut.push_back("文字（縮尺「" + m.PlanScaleText + "」×文字サイズ「" + m.PlanTextSizeText +
                                  "」が 0 以下のため）");
            }
        }

        // A negative circle size draws the route as a size of 0 does: its
        // widths would be refused.
        DrawPlanRoute(m, std::max(r, Single(0)), out);
    });

    if (leftOut.empty())
        return {};
    std::string told = "平面図で、次のものを省いて作図しました。\n";
    for (const std::string& line : leftOut)
        told += "\n・" + line;
    return told;
}

std::string PlanViewSource(const route::Model& m, const PlanViewChoice& choice)
{
    return "平面図の値（ＩＰ座標と測点、縮尺「" + m.PlanScaleText + "」、文字サイズ「" + m.PlanTextSizeText +
           "」、文字位置「" + m.PlanTextPosText + "」、径「" + choice.circleText + "」）";
}

}  // namespace plan
