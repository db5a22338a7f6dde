/*
 * For each inlet, works out its station on the route, the main pipe's invert there and the six
 * points of its connection pipe, writing them into the model; ComputeInletGeometry runs these in
 * that order, since the invert needs the station and the last pipe point needs the invert.
 */
#include "route/inlets.h"

#include <algorithm>
#include <cmath>

#include "route/model.h"
#include "runtime/numtext.h"

namespace route {

const char* const NoStationsMessage = "測点の設定がされていません。";

namespace {

using F = ProfileRow;

int inletCount(const Model& m) { return std::clamp<int>(m.InletCount, 0, MaxProfileRows); }

// Counts the rows with a station typed rather than trusting the row count, so blank rows do not
// pass for stations.
int stationCount(const Model& m)
{
    const int n = std::clamp<int>(m.ProfileRowCount, 0, MaxProfileRows);
    int count = 0;
    for (int i = 1; i <= n; ++i)
        if (!rt::IsBlank(m.Rows[i].ProfileText[F::Station]))
            ++count;
    return count;
}

std::string skippedMessage(const std::vector<int>& skipped)
{
    std::string list;
    for (int i : skipped) {
        if (!list.empty())
            list += ", ";
        list += std::to_string(i);
    }
    return "公共桝 " + list +
           " は取付位置までの距離が取付管の水平部分と最後の曲がりの長さの和より短いため、"
           "取付管を計算できません。この公共桝の取付管は作図されません。";
}

}  // namespace

bool ComputeInletStation(Model& m, int i)
{
    if (i < 1 || i > MaxProfileRows)
        return false;
    // The inlet's plan section; its station is measured from alignment point j - 1, whose
    // coordinates are stored in millimetres.
    const int j = m.InletSection[i];
    if (j < 1 || j > m.PlanRowCount || j > MaxProfileRows)
        return false;
    const double s = rt::Val(m.PlanText[j][4]);
    const float dx = m.InletJoinPos[i][1] - m.IpX[j - 1] / 1000.0f;
    const float dy = m.InletJoinPos[i][2] - m.IpY[j - 1] / 1000.0f;
    const double d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    // Cut to the centimetre rather than rounded: a section station of 10 and a distance of 3.456
    // give 1345.6, cut to 1345, so 13.45.
    m.InletStation[i] = rt::ToSingle(rt::Int((d + s) * 100) / 100);
    return true;
}

std::string ComputeInletMainInverts(Model& m)
{
    const int inlets = inletCount(m);
    if (inlets == 0)
        return {};
    if (stationCount(m) < 2)
        return NoStationsMessage;
    const int n = std::clamp<int>(m.ProfileRowCount, 0, MaxProfileRows);
    for (int i = 1; i <= inlets; ++i) {
        const Single s = m.InletStation[i];
        // Takes the first profile row whose station and the next row's bracket the inlet's; an
        // inlet outside every pair keeps its earlier invert.
        for (int j = 1; j <= n - 1; ++j) {
            const Single s0 = m.Rows[j].ProfileValue[F::Station];
            if (s0 <= s && s < m.Rows[j + 1].ProfileValue[F::Station]) {
                // Slopes down from the row's downstream invert by the gradient in thousandths:
                // invert 5.000, gradient 3 and 20 m along give 4.94.
                m.InletMainInvert[i] = rt::ToSingle(
                    static_cast<double>(m.Rows[j].ProfileValue[F::InvertDown]) -
                    (static_cast<double>(s) - s0) * m.Rows[j].ProfileValue[F::Gradient] / 1000);
                break;
            }
        }
    }
    return {};
}

InletGeometryResult ComputeInletGeometry(Model& m)
{
    InletGeometryResult result;
    const int inlets = inletCount(m);

    // Stations: the plan row's station plus the distance from the alignment
    // point that starts the section, cut to the centimetre.
    for (int i = 1; i <= inlets; ++i)
        ComputeInletStation(m, i);

    if (std::string message = ComputeInletMainInverts(m); !message.empty())
        result.messages.push_back(std::move(message));

    // The connection pipe, from the inlet to the main pipe.
    const double l1 = m.InletJoinLength[1];
    const double l2 = m.InletJoinLength[2];
    const double tan15 = std::tan(47.12388 / 180);
    const double tan30 = std::tan(94.24776 / 180);
    for (int i = 1; i <= inlets; ++i) {
        const double x0 = m.InletPos[i][1], y0 = m.InletPos[i][2];
        const double xj = m.InletJoinPos[i][1], yj = m.InletJoinPos[i][2];
        const double len = std::sqrt((xj - x0) * (xj - x0) + (yj - y0) * (yj - y0));
        // Example: 5 m to the connection point with runs of 1 and 0.5 leaves 3.5 m for the bend.
        const double bend = len - (l2 + l1);
        // On the connection point there is no direction; nearer than the two
        // runs the 15-degree bend would run backwards.
        if (!(len > 0) || bend < 0) {
            // The flag is written for each inlet on every call, so a skip from an earlier run does
            // not remain once the pipe fits.
            m.InletPipeSkipped[i] = 1;
            result.skippedInlets.push_back(i);
            continue;
        }
        m.InletPipeSkipped[i] = 0;
        auto& X = m.InletPipeX[i];
        auto& Y = m.InletPipeY[i];
        auto& Z = m.InletPipeZ[i];
        X[0] = rt::ToSingle(x0);
        Y[0] = rt::ToSingle(y0);
        Z[0] = m.InletGround[i];
        X[1] = X[0];
        Y[1] = Y[0];
        Z[1] = rt::ToSingle(static_cast<double>(m.InletGround[i]) - m.InletDepth[i]);
        X[2] = rt::ToSingle(X[1] + (xj - x0) * l1 / len);
        Y[2] = rt::ToSingle(Y[1] + (yj - y0) * l1 / len);
        Z[2] = Z[1];
        X[3] = rt::ToSingle(X[2] + (xj - x0) * bend / len);
        Y[3] = rt::ToSingle(Y[2] + (yj - y0) * bend / len);
        Z[3] = rt::ToSingle(Z[2] - bend * tan15);
        // After l1 and the bend, l2 of the length remains, so point 4 sits on the connection point
        // itself.
        X[4] = rt::ToSingle(xj);
        Y[4] = rt::ToSingle(yj);
        Z[4] = rt::ToSingle(Z[3] - l2 * tan30);
        X[5] = X[4];
        Y[5] = Y[4];
        Z[5] = m.InletMainInvert[i];
        // Keeps the height where the sloped runs end above the main, before the vertical drop to
        // the invert.
        m.InletJoinZ[i] = Z[4];
    }
    if (!result.skippedInlets.empty())
        result.messages.push_back(skippedMessage(result.skippedInlets));
    return result;
}

}  // namespace route
