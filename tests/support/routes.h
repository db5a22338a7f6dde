#pragma once
// Routes built with the route builder that several tests and benchmarks use.

#include <string>

#include "route/model.h"

namespace routetest {

// Four rows (the third a change point), inflow and outflow pipes, a junction
// pipe, a round and a box utility, two gradient sections. Heights are chosen
// so that the drawing coordinates are exact at the default scales.
route::Model SmallRoute();

// `rows` manholes with a junction pipe at every fourth row and six gradient
// sections, for the JWW export of a full route.
route::Model LongRoute(int rows);

// Fifty rows with two junction pipes each, five utilities of each kind and
// ten reference points: a drawing run with every element.
route::Model FiftyRowDrawing();

// Fifty rows as typed, with a reference point every tenth row and a drop
// every fifth: the profile computation of a full route.
route::Model FiftyRowProfile();

}  // namespace routetest
