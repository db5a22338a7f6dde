#pragma once
// What every element of the profile drawing reads: the route model, the
// screen's datum level and scales, the drawing coordinates, the colour names
// of the elements and the form-level values of the drawing screen. Element
// functions are pure: they append command pieces to a PieceList.

#include <algorithm>
#include <string>

#include "profiledraw/colours.h"
#include "acadcmd/commands.h"
#include "profiledraw/coords.h"
#include "route/model.h"

namespace profiledraw {

// The command vocabulary every element builds with.
using acadcmd::Num;
using acadcmd::PieceList;
using acadcmd::Pt;

struct DrawContext {
    const route::Model& model;
    ScreenValues screen;
    ProfilePoints points;
    ProfileColours colours{"Bylayer", "Bylayer", "Bylayer", "Bylayer", "Bylayer", "Bylayer", "Bylayer"};
    float maxGroundHeight = 0;  // from the screen's last DefaultDatumLevel
    std::string titleText = DefaultTitleText;

    // Shorthands for the values every element uses.
    int rows() const { return std::clamp<int>(model.ProfileRowCount, 0, route::MaxProfileRows); }
    float sh() const { return screen.sh(); }
    float sv() const { return screen.sv(); }
    double dl() const { return screen.dl(); }
    double y(double height) const { return DrawY(screen, height); }

    // The colour command of profile element g.
    void colour(int g, PieceList& out) const { out.colour(colours[static_cast<std::size_t>(g)]); }
};

}  // namespace profiledraw
