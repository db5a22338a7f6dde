#pragma once
// What of the model belongs to the session and what to the route, for
// starting a new route and for telling whether the route holds edits that no
// file holds yet.
//
// The session is the workbook connection, the current case, the pending
// action, the settings and the drawing state (the records Session and
// DrawingSettings): a new route keeps them. The route is everything read from
// a workbook or typed for it, and everything computed from that (RouteData
// and RawSheetCopy): a new route starts it afresh. The plan table, the
// alignment values and the plan sizes (PlanTable, AlignmentValues,
// PlanViewSizes) are worked out again by every plan drawing and never saved:
// a new route starts them afresh too, but they are no edit of the route.

namespace route {

struct Model;

// Copies the session part of `from` into `to`.
void CopySessionAndSettings(const Model& from, Model& to);

// Empties the route: every route table, the plan table, the alignment values
// and the plan sizes back to their start values, the session kept. The number of alignment points starts at none: IpCount = -2.
void ClearRouteData(Model& m);

// True when both models hold the same route as a file holds it: the rows up
// to the last one that holds anything, without the values the profile
// computation derives; the raw copy of the sheet counted as HasUnsavedEdits
// counts it.
bool SameRoute(const Model& a, const Model& b);

// Records the route as read from or saved to a file: no unsaved edits.
void MarkRouteSaved(Model& m);

// True when the route holds edits that no file holds: the route differs from
// the one last read or saved (compared as SameRoute compares), or Modified is
// set. Recounting the rows or computing the profile is no edit. The raw copy
// of the sheet counts for the pipe names of the current case and for the other
// case as a whole: the rest of the current case is written from the tables.
bool HasUnsavedEdits(const Model& m);

}  // namespace route
