#pragma once
// The 3D view of the sewer line: every profile row placed at its plan
// position on the horizontal alignment, heights in millimetres above the
// datum level, drawn as lines: the pipe inverts from row to row, the drop
// inside every intermediate manhole, each manhole from its inflow invert up
// to the ground and from its outflow invert down to the datum level, and the
// ground line.

#include <string_view>

#include "plan/alignment.h"
#include "plan/plan_colours.h"

namespace route {
struct Model;
}
namespace acadcmd {
class PieceList;
}

namespace plan {

// The lines of the 3D view from the profile as it stands and the rows as the
// last locating placed them (LocatedX, LocatedY of rows 1..ProfileRowCount).
// `dlText` is the datum level as typed (a text without a number reads 0).
// Five groups, each opened by its colour command: the pipe inverts and the
// drops (plan group 0 下水管), the manhole lines up to the ground and down to
// the datum level (group 3 補助線), and the ground line (group 1 地盤).
void Build3DView(const route::Model& m, std::string_view dlText, const PlanColours& colours,
                 acadcmd::PieceList& out);

// The whole 3D view: the alignment computed for the profile (its curve
// points merged into the profile table, every row located), the profile
// computed again, then the lines. When the alignment computation stops, its
// outcome comes back and nothing is built: the rows would be placed from an
// earlier alignment, or none.
Outcome Draw3DView(route::Model& m, std::string_view dlText, const PlanColours& colours,
                   acadcmd::PieceList& out);

}  // namespace plan
