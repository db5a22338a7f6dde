#pragma once
// Points picked in AutoCAD arrive as doubles. Each coordinate is kept as the
// Single that its general text reads back as, so that what is stored is what
// a text of it shows.

#include "route/types.h"

namespace plan {

route::Single PickedCoordinate(double value);

}  // namespace plan
