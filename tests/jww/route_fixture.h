#pragma once
// A small route for the JWW export tests: four rows (the third a change
// point), inflow and outflow pipes, a junction pipe, a round and a box
// utility, two gradient sections. Heights are chosen so that the drawing
// coordinates are exact at the default scales.

#include <string>

#include "jww/export.h"
#include "route/model.h"

namespace jwwtest {

route::Model SmallRoute();

// The screen's values for a model: DL "10", SV "100", SH "500" and the
// highest ground height of its rows.
jww::ExportInputs InputsFor(const route::Model& m, std::string dl = "10", std::string sv = "100",
                            std::string sh = "500");

// A route of `rows` manholes, for the benchmark.
route::Model LongRoute(int rows);

}  // namespace jwwtest
