/*
 * Turns the profile rows into rows of the plan list, and writes that list into columns 1, 4 and 5
 * of the plan table.
 */
#include "plan/station_table.h"

#include <algorithm>

#include "route/model.h"
#include "runtime/numtext.h"

namespace plan {

std::vector<PlanStationRow> PlanStationRows(const route::Model& m)
{
    using F = route::ProfileRow;
    std::vector<PlanStationRow> rows;
    const int count = std::clamp<int>(m.ProfileRowCount, 0, route::MaxProfileRows);
    double before = 0;
    for (int i = 1; i <= count; ++i) {
        // A skipped change point leaves `before` unchanged, so the next manhole's added distance
        // spans across it.
        if (m.text(i, F::ManholeNo) == route::ChangePointName)
            continue;
        PlanStationRow row;
        // The station text is normalised through Val, so the kept text and the next row's `before`
        // agree.
        row.station = rt::StrText(rt::Val(m.text(i, F::Station)));
        const double station = rt::Val(row.station);
        row.added = rt::StrText(station - before);
        row.name = m.text(i, F::ManholeNo);
        before = station;
        rows.push_back(std::move(row));
    }
    return rows;
}

void WritePlanStations(route::Model& m, const std::vector<PlanStationRow>& rows)
{
    // Rows beyond MaxProfileRows are dropped. The other columns, and rows past count, keep what
    // they held.
    const int count = std::min<int>(static_cast<int>(rows.size()), route::MaxProfileRows);
    m.PlanRowCount = static_cast<route::Integer>(count);
    for (int r = 1; r <= count; ++r) {
        const PlanStationRow& row = rows[static_cast<std::size_t>(r - 1)];
        auto& text = m.PlanText[static_cast<std::size_t>(r)];
        text[1] = row.name;
        text[4] = row.station;
        text[5] = row.added;
    }
}

}  // namespace plan
