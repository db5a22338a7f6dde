/*
 * Turns a double into its general text, reads that back and narrows it to Single.
 */
#include "plan/picked_point.h"

#include "runtime/numtext.h"

namespace plan {

route::Single PickedCoordinate(double value) { return rt::ToSingle(rt::Val(rt::GeneralText(value))); }

}  // namespace plan
