#pragma once
// The texts of the plan view that follow the route: the name of every plan
// point, the length of every span, and for every gradient section a circled
// route name with the section's pipe diameter, gradient and length. Every
// text is turned along the route where it stands.
//
// The texts go into an open text command (DTEXT waiting for a start point,
// acadcmd::PieceList::textBlockStart) and leave it waiting again. A text with
// nothing to write (a curve point or route end has no name, a section may
// have no route name) is left out whole, as PieceList::text leaves out every
// empty text: its empty line would end the text command early.
//
// Sizes are those of the last plan drawing (PlanViewSizes); the scale is read
// again from PlanScaleText by each procedure that needs it.

#include <optional>
#include <string_view>

#include "plan/locate.h"

namespace acadcmd {
class PieceList;
}

namespace plan {

// The direction of the route from a to b in degrees, counter-clockwise from
// +X, by the eight sign cases of the differences (as singles), the angle α =
// |atan(dy / dx)| in degrees taken with 3.141592 for pi:
//   1 dx > 0, dy > 0: α      2 dx > 0, dy < 0: 360 - α
//   3 dx < 0, dy < 0: 180 + α  4 dx < 0, dy > 0: 180 - α
//   5 dx = 0, dy > 0: 90     6 dx = 0, dy < 0: 270
//   7 dx > 0, dy = 0: 0      8 dx < 0, dy = 0: 180
// Nothing when a and b lie on the same spot: there is no direction.
std::optional<Single> TextDirection(PlanPoint a, PlanPoint b);

// The direction the name label of plan row k takes: from row k to row k + 1;
// for the last row (k = LocateRowCount, whose next row is the route end on
// the same spot) from row k - 1 to row k. Where that gives no direction, the
// other one; where neither does, 0 (along +X).
Single StationLabelDirection(const route::Model& m, int k);

// A name label at point p of a route running in direction phi: its start 5
// mm on paper along the route and a fifth of the text distance to the left,
// turned across the route (phi + 90), the text height PlanTextHeight.
void DrawPointLabel(const route::Model& m, PlanPoint p, Single phi, std::string_view text,
                    acadcmd::PieceList& out);

// The name label of plan row k = LocateRow: the name in PlanText(k, 1), at
// the located point of row k.
void DrawPlanStationLabel(const route::Model& m, acadcmd::PieceList& out);

// The length label of the span from plan row k = LocateRow to row k + 1:
// the added distance of row k + 1 to two decimals, along the span at its
// middle, a fifth of the text distance to the left.
void DrawPlanSpanLabels(const route::Model& m, acadcmd::PieceList& out);

// Places the gradient-section points 1..SectionPointCount (SectionPointX,
// SectionPointY, from RefStation; PlanStationMm of those rows and LocateRow
// are overwritten) and draws for every section a circle of 6 mm on paper,
// the frame of its route name, one and a half text distances to the left of
// the section's middle.
void DrawPlanSectionPoints(route::Model& m, acadcmd::PieceList& out);

// Places the section points again and writes the four notes of every
// section beside its middle, all along the section: route name, "◎" and the
// pipe diameter, the gradient in per mille, the length in metres.
void DrawPlanSectionNotes(route::Model& m, acadcmd::PieceList& out);

}  // namespace plan
