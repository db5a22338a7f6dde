#pragma once
// A route with every band value filled, and the band table built over it and
// read back through the command checker.

#include <string>
#include <vector>

#include "profiledraw/band_table.h"
#include "acadcmd/commands.h"
#include "profiledraw/context.h"
#include "route_fixture.h"

namespace bandfixture {

// `rows` manholes (fixture::Route) with stations 100, 120.5, 141, ... m, spans
// 20.5, covers and excavation depths that differ between the two sides of
// every even row, gradients 2.5, and three reference points making two
// gradient sections with route names "1" and "2", 200 and 250 mm pipes.
route::Model Route(int rows);

struct Band {
    acadcmd::PieceList pieces;
    std::vector<profiledraw::SkippedText> skipped;
    acadcheck::Checker checker;

    std::vector<acadcheck::Entity> texts() const { return checker.entities(acadcheck::Kind::Text); }
    // The texts with this angle, in the order they were written.
    std::vector<acadcheck::Entity> texts(double angle) const;
};

// The band table of the model, built and read back.
Band Build(const route::Model& m, const profiledraw::ScreenValues& screen = fixture::Screen());

// The y of the top of band k (0..6), computed afresh: the table's top
// BandPos × SH below the datum line, each band its height (cm × 10 × SH)
// plus the gap (as stored) below the one above.
double BandTop(const route::Model& m, double sh, int k);
double BandMiddle(const route::Model& m, double sh, int k);

}  // namespace bandfixture
