#pragma once
// What of the model belongs to the session and what to the route, for
// starting a new route and for telling whether the route holds edits that no
// file holds yet.
//
// The session is the workbook connection, the current case, the pending
// action, the settings and the drawing state: a new route keeps them. The
// route is everything read from a workbook or typed for it, and everything
// computed from that: a new route starts it from the start values.

namespace route {

struct Model;

// Copies the session part of `from` into `to`.
void CopySessionAndSettings(const Model& from, Model& to);

// Empties the route: every route table back to its start value, the session
// kept. The number of alignment points starts at none: IpCount = -2.
void ClearRouteData(Model& m);

// True when both models hold the same route: the same rows and per-row
// values, side tables, alignment points, inlets and raw sheet copies.
// Settings and values computed only for drawing are not compared.
bool SameRouteInputs(const Model& a, const Model& b);

// Records the route as read from or saved to a file: no unsaved edits.
void MarkRouteSaved(Model& m);

// True when the route holds edits that no file holds: the route differs from
// the one last read or saved, or Modified is set.
bool HasUnsavedEdits(const Model& m);

}  // namespace route
