#pragma once
// The inputs of a drawing run for tests and benchmarks.

#include <string>

#include "profiledraw/drawing_run.h"
#include "route/model.h"

namespace routetest {

// The inputs of a drawing run over a model: DL "10", SV "100", SH "500"
// unless given, and the highest ground height of its rows.
profiledraw::RunInputs RunInputsFor(const route::Model& m, std::string dl = "10", std::string sv = "100",
                                    std::string sh = "500");

}  // namespace routetest
