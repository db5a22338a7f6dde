#pragma once
// The list of the plan form: the real manholes of the profile (every profile
// row not marked "変化点") with their stations and added distances, as the
// user reviews them before the plan is drawn, and their way into the plan
// table.

#include <string>
#include <vector>

namespace route {
struct Model;
}

namespace plan {

// One manhole of the list, as the grid shows it.
struct PlanStationRow {
    std::string station;  // m, Str text
    std::string added;    // m from the row before, Str text
    std::string name;

    bool operator==(const PlanStationRow&) const = default;
};

// The manholes of profile rows 1..ProfileRowCount in order, change points
// left out: the station the Str text of Val(station), the added distance the
// Str text of this row's station less the one before (the first row's is its
// station).
std::vector<PlanStationRow> PlanStationRows(const route::Model& m);

// Makes the rows (at most 50) the plan table: PlanRowCount, and of row r
// the name (column 1), station (4) and added distance (5).
void WritePlanStations(route::Model& m, const std::vector<PlanStationRow>& rows);

}  // namespace plan
