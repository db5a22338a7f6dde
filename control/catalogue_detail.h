#pragma once
// What the catalogue's two source files share; not part of the API.

#include <string>

#include "control/catalogue.h"

namespace control::detail {

// The HKEY_LOCAL_MACHINE key of a registry product's release
// ("SOFTWARE\Autodesk\AutoCAD LT\R5.0"); empty for LT95, R13 and none.
std::string ProductReleaseKey(AcadProductIndex index);

}  // namespace control::detail
