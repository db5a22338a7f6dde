/*
 * Computes the horizontal alignment in stages that all read and write one route::Model, each
 * reading what the one before wrote: checkPoints refuses unusable points; computeShape derives
 * legs, angles, tangent and curve lengths and tangent points; checkLegs refuses parallel legs and
 * overlapping curves; computeStations sums 10 mm rounded lengths into stations; locateRows places
 * each merged row through LocateStation. ComputeAlignment also writes the shape to the sheet,
 * ComputeAlignmentForProfile merges into the profile table instead, and ComputeAlignmentInOpenBook
 * turns a missing workbook or sheet into a stop.
 */
#include "plan/alignment.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "plan/locate.h"
#include "plan/plantable.h"
#include "route/curvepoints.h"
#include "route/model.h"
#include "route/recalc.h"
#include "route/sheetlayout.h"
#include "runtime/numtext.h"
#include "workbook/workbook.h"

namespace plan {

const char* const ParallelLegsMessage = "ＩＰ位置の確認をしてください";
const char* const NoAlignmentMessage = "座標値の入力をしてください。";
const char* const TooManyPointsMessage = "ＩＰ点が多すぎます。始点と終点を含めて51点までです。";
const char* const NoWorkbookMessage =
    "ブックが開かれていないため、平面線形を計算できません。ブックを開いてから、もう一度行ってください。";
const char* const TooManyPlanRowsMessage =
    "曲線の変化点を加えると平面図の測点が50点を超えるため、平面図の測点を作れません。";

namespace {

using route::Model;
using route::Single;

using rt::ToSingle;

// Seven decimals of pi: arc tangents into degrees and the direction of a
// vertical leg.
constexpr double PiSeven = 3.141592;

// The highest point index the alignment tables hold.
constexpr int LastPoint = 50;

// The sheet ＩＰ座標入力: point j in row j + FirstRow; the rows written and
// emptied end at LastRow.
constexpr int FirstRow = 5;
constexpr int LastRow = 55;
constexpr int LegColumn = 6;
constexpr int AngleColumn = 7;
constexpr int StartXColumn = 8;
constexpr int StartYColumn = 9;
constexpr int EndXColumn = 11;
constexpr int EndYColumn = 12;

// Rounding to 10 mm, with 0.501.
double rnd(double x) { return rt::Int(x * 0.1 + 0.501) * 10; }

double dist(double x0, double y0, double x1, double y1) { return std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0)); }

// Point 0 is the start, n + 1 the end, and any other j is numbered; with n = 3, j = 4 is the end.
std::string pointName(int j, int n)
{
    if (j == 0)
        return "始点";
    if (j == n + 1)
        return "終点";
    return "ＩＰ" + std::to_string(j);
}

// The refusals that come before anything is computed.
std::string checkPoints(const Model& m)
{
    const int n = m.IpCount;
    // IpCount counts only intersection points, so there are n + 2 points and n = -1 leaves one;
    // the end index n + 1 may reach LastPoint, so n = 49 passes and n = 50 is refused.
    if (n < 0)
        return NoAlignmentMessage;
    if (n + 1 > LastPoint)
        return TooManyPointsMessage;
    // A repeated point would give a leg of length 0, which computeShape divides by.
    for (int i = 1; i <= n + 1; ++i)
        if (m.IpX[i] == m.IpX[i - 1] && m.IpY[i] == m.IpY[i - 1])
            return SamePointsMessage(i - 1, i, n);
    return {};
}

// Legs, intersection angles, curve sizes and tangent points.
void computeShape(Model& m)
{
    const int n = m.IpCount;
    const auto& X = m.IpX;
    const auto& Y = m.IpY;
    for (int i = 1; i <= n + 1; ++i)
        m.LegLength[i] = ToSingle(dist(X[i - 1], Y[i - 1], X[i], Y[i]));

    for (int i = 1; i <= n; ++i) {
        Single c = ToSingle(((static_cast<double>(X[i + 1]) - X[i]) * (static_cast<double>(X[i]) - X[i - 1]) +
                      (static_cast<double>(Y[i + 1]) - Y[i]) * (static_cast<double>(Y[i]) - Y[i - 1])) /
                     (static_cast<double>(m.LegLength[i + 1]) * m.LegLength[i]));
        // Legs in line come out a hair beyond 1 in single precision.
        c = std::clamp(c, -1.0f, 1.0f);
        // c is the cosine between the incoming and outgoing leg; at |c| = 1 the square root below
        // is 0, so that case is set to 0 instead.
        if (std::fabs(c) != 1) {
            const double cd = c;
            // atan(-c / sqrt(1 - c²)) + π/2 is the arc cosine of c, the deflection in radians: a
            // right-angle turn has c = 0 and gives π/2.
            m.IpAngle[i] = ToSingle(std::atan(-cd / std::sqrt(1 - cd * cd)) + 2 * std::atan(1.0));
        } else {
            m.IpAngle[i] = 0;
        }
    }

    for (int i = 1; i <= n; ++i) {
        const double r = m.IpRadius[i];
        if (r != 0) {
            // Tangent R·tan(I/2) and arc R·I: R = 100000 mm with I = π/2 gives a tangent of 100000
            // mm and an arc of about 157080 mm; a radius of 0 gives neither.
            m.TangentLength[i] = ToSingle(r * std::tan(static_cast<double>(m.IpAngle[i]) * 0.5));
            m.CurveLength[i] = ToSingle(r * m.IpAngle[i]);
        } else {
            m.TangentLength[i] = 0;
            m.CurveLength[i] = 0;
        }
    }

    for (int i = 1; i <= n; ++i) {
        const double t = m.TangentLength[i];
        const double in = m.LegLength[i];
        const double out = m.LegLength[i + 1];
        // The curve starts t back along the incoming leg from point i and ends t forward along the
        // outgoing leg; index 1 holds X, 2 holds Y.
        m.CurveStartPoint[i][1] = ToSingle(X[i] - (static_cast<double>(X[i]) - X[i - 1]) * t / in);
        m.CurveStartPoint[i][2] = ToSingle(Y[i] - (static_cast<double>(Y[i]) - Y[i - 1]) * t / in);
        m.CurveEndPoint[i][1] = ToSingle((static_cast<double>(X[i + 1]) - X[i]) * t / out + X[i]);
        m.CurveEndPoint[i][2] = ToSingle((static_cast<double>(Y[i + 1]) - Y[i]) * t / out + Y[i]);
    }
}

// The computed columns of ＩＰ座標入力, in metres; the rows below the points
// emptied. Row 5 (the start point) and columns 1 to 5 and 10 are not touched.
void writeColumns(const Model& m, wb::Sheet& ip)
{
    const int n = m.IpCount;
    auto metres = [](Single mm) { return ToSingle(mm / 1000.0); };
    // Leg i goes to row i + FirstRow, so with n = 2 the legs fill rows 6 to 8 and rows 9 to
    // LastRow are emptied.
    for (int i = 1; i <= n + 1; ++i)
        ip.setNumber(i + FirstRow, LegColumn, metres(m.LegLength[i]));
    for (int row = n + 7; row <= LastRow; ++row)
        ip.clear(row, LegColumn);
    // Only intersection points have angles and tangent points, so with n = 2 only rows 6 and 7 are
    // written and emptying starts at row 8; the angle goes in as computed, in radians.
    for (int i = 1; i <= n; ++i) {
        const int row = i + FirstRow;
        ip.setNumber(row, AngleColumn, m.IpAngle[i]);
        ip.setNumber(row, StartXColumn, metres(m.CurveStartPoint[i][1]));
        ip.setNumber(row, StartYColumn, metres(m.CurveStartPoint[i][2]));
        ip.setNumber(row, EndXColumn, metres(m.CurveEndPoint[i][1]));
        ip.setNumber(row, EndYColumn, metres(m.CurveEndPoint[i][2]));
    }
    for (int row = n + 6; row <= LastRow; ++row)
        for (int col : {AngleColumn, StartXColumn, StartYColumn, EndXColumn, EndYColumn})
            ip.clear(row, col);
}

// The refusals once the legs and the tangents are known.
std::string checkLegs(const Model& m)
{
    const int n = m.IpCount;
    const auto& X = m.IpX;
    const auto& Y = m.IpY;
    // Two legs that both change in Y and have the same slope.
    for (int e = 1; e <= n; ++e) {
        const Single dy1 = ToSingle(static_cast<double>(Y[e]) - Y[e - 1]);
        const Single dy2 = ToSingle(static_cast<double>(Y[e + 1]) - Y[e]);
        // A leg with no change in Y has no dX/dY ratio and is skipped, so it never triggers this
        // refusal.
        if (dy1 == 0 || dy2 == 0)
            continue;
        const Single m1 = ToSingle((static_cast<double>(X[e - 1]) - X[e]) / dy1);
        const Single m2 = ToSingle((static_cast<double>(X[e]) - X[e + 1]) / dy2);
        if (m1 == m2)
            return ParallelLegsMessage;
    }
    // The tangents of the curves at both ends of a leg must fit on it. An
    // overlap that the 10 mm rounding of the stations takes away is no
    // overlap: curves that meet exactly stay allowed.
    for (int leg = 1; leg <= n + 1; ++leg) {
        const double before = leg - 1 >= 1 ? m.TangentLength[leg - 1] : 0.0;
        const double after = leg <= n ? m.TangentLength[leg] : 0.0;
        // The excess is before + after - length: rnd(5) is Int(1.001) x 10 = 10 and refuses,
        // rnd(4) is Int(0.901) x 10 = 0 and passes, and any negative excess stays at or below 0.
        if (rnd(before + after - m.LegLength[leg]) > 0)
            return OverlappingCurvesMessage(leg, n);
    }
    return {};
}

// Directions, rounded lengths and stations.
void computeStations(Model& m)
{
    const int n = m.IpCount;
    const auto& X = m.IpX;
    const auto& Y = m.IpY;
    for (int i = 1; i <= n + 1; ++i) {
        const Single dX = ToSingle(static_cast<double>(X[i]) - X[i - 1]);
        const Single dY = ToSingle(static_cast<double>(Y[i]) - Y[i - 1]);
        // atan gives a direction between -π/2 and π/2; a leg with dX = 0 would divide by zero and
        // takes ±PiSeven/2 by the sign of dY.
        if (dX != 0)
            m.LegDirection[i] = ToSingle(std::atan(static_cast<double>(dY) / dX));
        else if (dY > 0)
            m.LegDirection[i] = ToSingle(PiSeven / 2);
        else
            m.LegDirection[i] = ToSingle(-PiSeven / 2);
    }

    for (int j = 1; j <= n; ++j)
        m.SegmentLength[j][2] = ToSingle(rnd(m.CurveLength[j]));
    // Row 0 of CurveEndPoint is set to the start point so the straight before curve 1 is measured
    // like the others, from a previous curve's end.
    m.CurveEndPoint[0][1] = X[0];
    m.CurveEndPoint[0][2] = Y[0];
    for (int j = 1; j <= n; ++j)
        m.SegmentLength[j][1] = ToSingle(rnd(dist(m.CurveEndPoint[j - 1][1], m.CurveEndPoint[j - 1][2],
                                            m.CurveStartPoint[j][1], m.CurveStartPoint[j][2])));
    m.LastStraightLength = ToSingle(rnd(dist(m.CurveEndPoint[n][1], m.CurveEndPoint[n][2], X[n + 1], Y[n + 1])));

    // Stations add up the rounded lengths: a straight of 12340 and an arc of 5670 put curve 1's
    // start at 12340 and its end, AlignStation[1], at 18010.
    m.AlignStation[0] = 0;
    for (int j = 1; j <= n; ++j) {
        m.AlignStation[j] =
            ToSingle(static_cast<double>(m.SegmentLength[j][1]) + m.AlignStation[j - 1] + m.SegmentLength[j][2]);
        m.CurveStartStation[j] = ToSingle(static_cast<double>(m.SegmentLength[j][1]) + m.AlignStation[j - 1]);
        m.CurveEndStation[j] = m.AlignStation[j];
    }
    m.AlignStation[n + 1] = ToSingle(static_cast<double>(m.LastStraightLength) + m.AlignStation[n]);
}

// Places rows 1..rows of the table being placed, from the station texts (m)
// of its column 4.
template <class StationText>
void locateRows(Model& m, int rows, StationText stationText)
{
    // The station texts are in metres; all are converted before the first LocateStation call,
    // which places the row named by LocateRow.
    for (int k = 1; k <= rows; ++k)
        m.PlanStationMm[k] = ToSingle(rt::Val(stationText(k)) * 1000);
    for (int k = 1; k <= rows; ++k) {
        m.LocateRow = static_cast<route::Integer>(k);
        LocateStation(m);
    }
}

Outcome stop(std::string message) { return Outcome{false, std::move(message)}; }

}  // namespace

std::string SamePointsMessage(int a, int b, int ipCount)
{
    return pointName(a, ipCount) + "と" + pointName(b, ipCount) + "が同じ位置にあります。" + ParallelLegsMessage;
}

std::string OverlappingCurvesMessage(int leg, int ipCount)
{
    const std::string tail = "。曲線半径の確認をしてください";
    // Leg 1 carries only the curve of point 1, leg n + 1 only that of point n; any other leg lies
    // between the curves of points leg - 1 and leg.
    if (leg == 1)
        return pointName(1, ipCount) + "の曲線が始点を越えます" + tail;
    if (leg == ipCount + 1)
        return pointName(ipCount, ipCount) + "の曲線が終点を越えます" + tail;
    return pointName(leg - 1, ipCount) + "と" + pointName(leg, ipCount) + "の曲線が重なります" + tail;
}

Outcome ComputeAlignment(Model& m, wb::Workbook& book)
{
    // The sheet is looked up first, so a missing sheet throws before the model or the sheet
    // changes.
    wb::Sheet& ip = book.sheet(route::IpSheetName);
    if (std::string why = checkPoints(m); !why.empty())
        return stop(why);
    computeShape(m);
    // The columns are written before checkLegs, so a refusal there leaves them written.
    writeColumns(m, ip);
    if (std::string why = checkLegs(m); !why.empty())
        return stop(why);
    computeStations(m);
    if (std::string why = InsertPlanCurvePoints(m); !why.empty())
        return stop(why);
    // The clamp keeps locateRows inside the tables; station texts come from column 4 of PlanText.
    const int rows = std::clamp<int>(m.PlanRowCount, 0, route::MaxProfileRows);
    m.LocateStep = 1.0f;
    m.LocateRowCount = static_cast<route::Integer>(rows);
    locateRows(m, rows, [&m](int k) -> const std::string& { return m.PlanText[k][4]; });
    return Outcome{true, {}};
}

Outcome ComputeAlignmentInOpenBook(Model& m)
{
    if (!m.ExcelSheets)
        return stop(NoWorkbookMessage);
    try {
        return ComputeAlignment(m, *m.ExcelSheets);
    } catch (const wb::SheetNotFound& e) {
        return stop(e.what());
    }
}

Outcome ComputeAlignmentForProfile(Model& m)
{
    if (std::string why = checkPoints(m); !why.empty())
        return stop(why);
    computeShape(m);
    if (std::string why = checkLegs(m); !why.empty())
        return stop(why);
    computeStations(m);
    // The profile table takes the place of the plan table, and RecalcProfile runs before the rows
    // are placed, so the station texts read are those it leaves.
    if (route::CurvePointsResult merged = route::InsertProfileCurvePoints(m); !merged.message.empty())
        return stop(merged.message);
    const int rows = std::clamp<int>(m.ProfileRowCount, 0, route::MaxProfileRows);
    m.LocateRowCount = static_cast<route::Integer>(rows);
    m.LocateStep = 1.0f;
    route::RecalcProfile(m);
    locateRows(m, rows, [&m](int k) -> const std::string& { return m.Rows[k].ProfileText[route::ProfileRow::Station]; });
    return Outcome{true, {}};
}

}  // namespace plan
