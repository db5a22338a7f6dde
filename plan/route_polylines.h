#pragma once
// The route line of the plan view: for every span between two neighbouring
// plan rows a thin stub leaving the station circle at the span's start, a
// straight connecting line, and a tapered arrowhead whose tip touches the
// circle at the span's end, all as AutoCAD polylines.

#include "route/types.h"

namespace route {
struct Model;
}
namespace acadcmd {
class PieceList;
}

namespace plan {

// Appends the route polylines to `out`, with w the radius of the station
// circles (drawing mm). Span h runs from the station of plan row h to that of
// row h + 1. The marks are placed with LocateStation in rows 1..2N of
// PlanStationMm, LocatedX and LocatedY (N spans), which keep the outer marks
// afterwards; LocateRow is left at 2N + 1. Per span, in order: the arrowhead
// (start width w, end width 0) and the stub (width 0.2w); then one polyline
// of no length that sets the width 0.2w; then one connecting line per span.
// With fewer than two plan rows nothing is sent.
void DrawPlanRoute(route::Model& m, route::Single w, acadcmd::PieceList& out);

}  // namespace plan
