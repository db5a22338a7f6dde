#pragma once
// The curve points of the horizontal alignment in the profile table.

#include <string>

namespace route {

struct Model;

struct CurvePointsResult {
    bool changed = false;   // the profile table was rewritten
    std::string message;    // for the user; empty when there is nothing to say
};

// The text shown when the curve points would not fit the profile table.
extern const char* const TooManyCurveRowsMessage;

// Adds a row at the beginning, middle and end of every circular curve of the
// alignment and at the start (station 0) and the end of the route, sorts the
// rows by station and merges rows within half a metre of each other, a named
// row winning over an unnamed one. Rows an earlier call added (a station, and
// a diameter and ground height that are still the ones that call gave them)
// are taken out first, so that the curve points follow the alignment as it is
// now; a row with anything the user typed is never taken out. An added row
// gets the pipe of the row upstream of it (the downstream row when it lies
// before every other row) and a ground height interpolated between its named
// neighbours. Every per-row value moves with its row.
//
// Does nothing when the alignment has no end point (IpCount below 0). When
// the merged table would exceed 50 rows the model is left as it was and the
// result carries a message. Does not recompute: RecalcProfile follows.
CurvePointsResult InsertProfileCurvePoints(Model& m);

}  // namespace route
