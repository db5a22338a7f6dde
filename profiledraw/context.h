#pragma once
// What every element of the profile drawing reads: the route model, the
// drawing coordinates of the run (the screen's datum level and scales and the
// rows' coordinates), the colours of the elements and the form-level values
// of the drawing screen. Element functions are pure: they append command
// pieces to a PieceList.

#include <string>

#include "acadcmd/commands.h"
#include "profiledraw/colours.h"
#include "profiledraw/coords.h"
#include "route/model.h"

namespace profiledraw {

// The command vocabulary every element builds with.
using acadcmd::Num;
using acadcmd::PieceList;
using acadcmd::Pt;
using acadcmd::Size;

struct DrawContext : DrawingCoords {
    DrawContext(const route::Model& m, const ScreenValues& screen, const ProfileColours& marks = NoColoursMarked,
                float maxGround = 0)
        : DrawingCoords(m, screen), model(m), colours(marks), maxGroundHeight(maxGround)
    {
    }

    const route::Model& model;
    ProfileColours colours;
    float maxGroundHeight = 0;  // from the screen's last DefaultDatumLevel
    std::string titleText = DefaultTitleText;

    // The colour command of profile element g.
    void colour(int g, PieceList& out) const { out.colour(ColourName(colours[static_cast<std::size_t>(g)])); }
};

}  // namespace profiledraw
