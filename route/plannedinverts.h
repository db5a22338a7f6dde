#pragma once
// Planned inverts: walking the route from one end with a gradient per
// reference point and the drops, as the planned-inverts dialog does.

#include <string>
#include <vector>

#include "route/model.h"

namespace route {

struct PlannedInvertInputs {
    int direction = 0;             // 0 from upstream, 1 from downstream
    std::string startHeight;       // the invert at the starting end, as typed
    // Per row 1..N (index 0 unused): the drop text and the gradient text (per mille).
    std::vector<std::string> drop;
    std::vector<std::string> gradient;
};

struct PlannedInverts {
    int rows = 0;
    std::vector<Single> up;     // U(i), the planned invert upstream of row i (1..rows)
    std::vector<Single> down;   // D(i), downstream
};

// Int(v * 1000 + 0.52) / 1000: the rounding of the planned inverts.
double RoundPlanned(double v);

// The walk over rows 1..ProfileRowCount, using the spans of the last
// computation. Needs at least two rows (the caller refuses fewer).
PlannedInverts WalkPlannedInverts(const Model& m, const PlannedInvertInputs& in);

// Writes the walk back into the profile texts: the starting reference height,
// the drops, and every reference height that already exists.
void WritePlannedInverts(Model& m, const PlannedInvertInputs& in, const PlannedInverts& walk);

}  // namespace route
