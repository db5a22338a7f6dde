/*
 * Sends the colour name marked for one plan group to the piece list.
 */
#include "plan/plan_colours.h"

#include "acadcmd/commands.h"

namespace plan {

void SendPlanColor(const PlanColours& marked, int group, acadcmd::PieceList& out)
{
    // A group outside the array counts as unmarked, -1.
    const int c = group >= 0 && group < static_cast<int>(marked.size()) ? marked[static_cast<std::size_t>(group)] : -1;
    out.colour(profiledraw::ColourName(c));
}

}  // namespace plan
