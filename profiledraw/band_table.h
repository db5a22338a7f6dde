#pragma once
// The band table under the profile and every text of the drawing: frame,
// station ticks, route-number circles, the six row titles, then inside one
// text command the band values, the route sections, the spans, the manhole
// labels, the side-table labels, the scale notes, the elevation labels and
// the title, closed at the end.
//
// Everything is built and checked before it joins the piece list; a text
// that cannot be built whole is left out and returned, and the text command
// is closed whatever was left out.

#include <vector>

#include "profiledraw/band_text.h"

namespace acadcmd {
class PieceList;
}

namespace profiledraw {

struct DrawContext;
using acadcmd::PieceList;

// Appends the band table to `out`; returns the texts left out, for the
// caller to tell the user (SkippedTextsMessage).
std::vector<SkippedText> DrawBandTable(const DrawContext& ctx, PieceList& out);

}  // namespace profiledraw
