/*
 * Builds the plan table's rows from the model's plan text, the curve stations and the route ends,
 * sorts and merges them, and writes them back. FinishPlanTable then rounds the stations and
 * derives the added distances. Each row travels as a whole ten-column array through a local work
 * list, so the model's table is written only after the row limit check passes.
 */
#include "plan/plantable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "plan/alignment.h"
#include "route/model.h"
#include "runtime/numtext.h"

namespace plan {

namespace {

// Columns 1..10 of one plan row (index 0 unused).
using Row = std::array<std::string, 11>;

constexpr int NameColumn = 1;
constexpr int StationColumn = 4;
constexpr int DistanceColumn = 5;
constexpr int MovedColumns = 10;
constexpr int MaxPlanRows = 50;

double stationOf(const Row& r) { return rt::Val(r[StationColumn]); }

Row stationOnly(std::string station)
{
    Row r;
    r[StationColumn] = std::move(station);
    return r;
}

// A stored station in millimetres as metres to the centimetre, with 0.501.
std::string centimetres(route::Single millimetres)
{
    // For example, 12345 mm gives 1234.5 + 0.501 = 1235.001; Int gives 1235, so the text is 12.35
    // m.
    return rt::GeneralText(rt::Int(static_cast<double>(millimetres) / 10 + 0.501) / 100);
}

}  // namespace

std::string InsertPlanCurvePoints(route::Model& m)
{
    const int n = m.IpCount;
    // With n + 1 above MaxPlanRows nothing is changed and an empty text is returned, the same as
    // without an alignment.
    if (n < 0 || n + 1 > MaxPlanRows)
        return {};
    const int rows = std::clamp<int>(m.PlanRowCount, 0, MaxPlanRows);

    std::vector<Row> work;
    for (int i = 1; i <= rows; ++i) {
        Row r;
        for (int c = 1; c <= MovedColumns; ++c)
            r[c] = m.PlanText[i][c];
        work.push_back(std::move(r));
    }
    for (int j = 1; j <= n; ++j) {
        Row start = stationOnly(centimetres(m.CurveStartStation[j]));
        Row end = stationOnly(centimetres(m.CurveEndStation[j]));
        const double a = stationOf(start), b = stationOf(end);
        // For example, a = 12.35 and b = 20.10 give 16.225 × 10 + 0.501 = 162.751; Int gives 162,
        // so the middle is 16.2.
        Row middle = stationOnly(rt::GeneralText(rt::Int((a + b) * 0.5 * 10 + 0.501) / 10));
        work.push_back(std::move(start));
        work.push_back(std::move(middle));
        work.push_back(std::move(end));
    }
    // The route ends are always added, so the work list always has at least two rows.
    work.push_back(stationOnly("0"));
    work.push_back(stationOnly(centimetres(m.AlignStation[n + 1])));

    // Selection by station; a later row is taken only when strictly smaller.
    for (std::size_t s = 0; s + 1 < work.size(); ++s) {
        std::size_t best = s;
        for (std::size_t t = s + 1; t < work.size(); ++t)
            if (stationOf(work[t]) < stationOf(work[best]))
                best = t;
        std::swap(work[s], work[best]);
    }

    // work is never empty here, because the two end rows were pushed above.
    std::vector<Row> merged{work.front()};
    for (std::size_t k = 1; k < work.size(); ++k) {
        // The comparison is with the last kept row, not the previous work row: stations 10.00,
        // 10.30 and 10.45 collapse into one row, which holds the last named of them, or the first
        // row when none is named.
        if (std::fabs(stationOf(work[k]) - stationOf(merged.back())) > 0.5)
            merged.push_back(work[k]);
        else if (!work[k][NameColumn].empty())
            merged.back() = work[k];
    }
    // This is checked before anything is written back, so a refusal leaves PlanText and
    // PlanRowCount untouched.
    if (merged.size() > static_cast<std::size_t>(MaxPlanRows))
        return TooManyPlanRowsMessage;

    for (std::size_t i = 0; i < merged.size(); ++i)
        for (int c = 1; c <= MovedColumns; ++c)
            m.PlanText[i + 1][c] = merged[i][c];
    m.PlanRowCount = static_cast<route::Integer>(merged.size());
    // The station texts just copied in are rounded here, and the distances are recomputed for the
    // new row order.
    FinishPlanTable(m);
    return {};
}

void FinishPlanTable(route::Model& m)
{
    const int rows = std::clamp<int>(m.PlanRowCount, 0, MaxPlanRows);
    // For example, "12.345" becomes 1234.5 + 0.501 = 1235.001; Int gives 1235, so the station is
    // 12.35.
    for (int k = 1; k <= rows; ++k)
        m.PlanText[k][StationColumn] = rt::GeneralText(rt::Int(rt::Val(m.PlanText[k][StationColumn]) * 100 + 0.501) / 100);
    // The loop starts at 2, so row 1's distance column keeps whatever it held.
    for (int k = 2; k <= rows; ++k)
        m.PlanText[k][DistanceColumn] =
            rt::GeneralText(rt::Val(m.PlanText[k][StationColumn]) - rt::Val(m.PlanText[k - 1][StationColumn]));
}

}  // namespace plan
