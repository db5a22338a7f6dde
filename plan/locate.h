#pragma once
// Placing a station on the horizontal alignment in plan. A station is a
// distance along the route from its start point, in millimetres; it lies on a
// straight between the alignment points or on the circular curve of an
// intersection point. Everything here reads the alignment as the last
// alignment computation (plan/alignment.h) left it in the model's
// AlignmentValues; a change of the points takes effect after the next one.
//
// A station before the start or beyond the end of the route is placed on the
// line of the last leg. Without an alignment (fewer than two points) every
// station lies on the first point; a leg of length 0 or a curve of radius 0
// that a stale alignment still holds places the station at the leg's or the
// curve's start. Nothing here divides by zero or reads past a table.

#include "route/types.h"

namespace route {
struct Model;
}

namespace plan {

using route::Single;

// The direction case of a coordinate difference, in the order the program
// tests them: 1 dX > 0 and dY > 0, 2 dX > 0 and dY < 0, 3 dX < 0 and dY < 0,
// 4 dX < 0 and dY > 0, 5 dX = 0 and dY > 0, 6 dX = 0 and dY < 0, 7 dX > 0
// and dY = 0, 8 dX < 0 and dY = 0; 0 when both are 0 (no direction). The
// plan texts turn by the same eight cases.
int DirectionCase(Single dX, Single dY);

// The side the route turns to at intersection point j: left (counter-clockwise)
// when the cross product of its two legs, in single precision, is above 0;
// right otherwise, a route running straight on included.
enum class TurnSide { Right, Left };
TurnSide TurnSideAt(const route::Model& m, int j);

struct PlanPoint {
    Single x = 0;
    Single y = 0;
    bool operator==(const PlanPoint&) const = default;
};

// Where station `station` (mm) lies. `onLastStraight` is set when no segment
// of the route holds it and it was placed on the line of the last leg (at or
// beyond the end of the last curve, or before the start).
PlanPoint PlaceStation(const route::Model& m, Single station, bool* onLastStraight = nullptr);

// The route end as the rounded stations place it: the end of the last curve
// moved along the last leg by the length of the last straight (within 10 mm
// of the end point).
PlanPoint RouteEnd(const route::Model& m);

// Places row k = LocateRow at PlanStationMm(k) into LocatedX(k), LocatedY(k).
// When k is LocateRowCount and the row lies on the last straight, row k + 1
// receives the route end. A row outside LocatedX's rows (0..200) is left
// alone.
void LocateStation(route::Model& m);

// The same for gradient-section point k = LocateRow: writes SectionPointX(k),
// SectionPointY(k) only (rows 0..50).
void LocateSectionPoint(route::Model& m);

}  // namespace plan
