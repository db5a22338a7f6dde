#pragma once
// The plan table with the points of the horizontal curves: the manholes the
// plan form lists, the start, middle and end of every curve and the two route
// ends, in station order.

#include <string>

namespace route {
struct Model;
}

namespace plan {

// Adds, after the plan rows, three rows for every intersection point (the
// curve's start and end station to the centimetre, its middle to the
// decimetre) and the route's start ("0") and end, each with only its station;
// sorts all rows by station (of equal stations the one met first comes
// first); merges a row within 0.5 m of the row before it into that row, a
// named row replacing it and an unnamed one dropped; then FinishPlanTable.
// Columns 1..10 travel with their row, 11..13 stay where they are.
//
// Returns TooManyPlanRowsMessage (plan/alignment.h) and leaves the plan table
// as it was when the merged table would have more than 50 rows; an empty
// text otherwise. Does nothing without an alignment (IpCount below 0).
std::string InsertPlanCurvePoints(route::Model& m);

// Rounds the station of every plan row to the centimetre and writes each
// row's added distance (its station less the previous row's) from the second
// row on; the first row keeps its own.
void FinishPlanTable(route::Model& m);

}  // namespace plan
