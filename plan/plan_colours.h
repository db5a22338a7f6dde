#pragma once
// The colour command of a plan drawing: the colour marked for one of the four
// plan groups of the colour dialog (0 下水管, 1 地盤, 2 公共桝, 3 補助線),
// sent as AutoCAD's current colour.

#include "profiledraw/colours.h"

namespace acadcmd {
class PieceList;
}

namespace plan {

using profiledraw::PlanColours;

// No plan colour marked: every group is drawn "Bylayer".
inline constexpr PlanColours NoPlanColoursMarked{-1, -1, -1, -1};

// "_cecolor" CR and the name of the colour marked for plan group `group`
// ("Bylayer" when none is), as one piece. The list remembers the name.
void SendPlanColor(const PlanColours& marked, int group, acadcmd::PieceList& out);

}  // namespace plan
