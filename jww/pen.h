#pragma once
// The pen records of the JWW file, from the colour marks of the profile
// groups (profiledraw/colours.h). The drawing screen takes the marks from the
// colour dialog once per run and hands them to the writers as a plain table.

#include "profiledraw/colours.h"

namespace jww {

class JwwWriter;

// Writes the one pen record of a colour group: the pen digit of its marked
// colour.
void WriteJwwPen(JwwWriter& out, const profiledraw::ProfileColours& colours, int group);

}  // namespace jww
