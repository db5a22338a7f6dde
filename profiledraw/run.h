#pragma once
// The drawing run of the longitudinal profile: every element in its order,
// under its switch and colour, ending with the band table. Built as pieces
// first; the drawing screen delivers them.

#include <string>
#include <vector>

#include "profiledraw/band_text.h"
#include "profiledraw/context.h"

namespace profiledraw {

struct ProfileDrawing {
    PieceList pieces;
    float MaxGroundY = 0;  // drawing y of the highest ground, when the leaders ran
    std::vector<SkippedText> skipped;  // texts left out of the band table, to tell the user
    std::vector<std::string> notes;    // what else was left out, one line each, to tell the user
};

// Builds the whole run for the context's model, screen values and coordinates.
// Throws acadcmd::NumberRefused, naming the element (or its row or pipe), for
// a number AutoCAD would not take: such a drawing is refused whole.
ProfileDrawing BuildProfileDrawing(const DrawContext& ctx);

// The context of a run: the screen values, the coordinates computed from them,
// and the colours and highest ground given.
DrawContext MakeDrawContext(const route::Model& model, const ScreenValues& screen, const ProfileColours& colours,
                            float maxGroundHeight);

}  // namespace profiledraw
