#pragma once
// Colour commands. A colour choice lives only in the marks of the colour
// dialog's options; colour c (0..6) of an element maps to an AutoCAD colour
// name, and an element with no mark is drawn "Bylayer".

#include <array>
#include <string>

namespace profiledraw {

// The AutoCAD name of colour c of the colour dialog; -1 (nothing marked)
// gives "Bylayer".
const char* ColourName(int marked);

// The colour names of the seven profile elements: 0 下水管, 1 地盤, 2 流入出管,
// 3 縦線, 4 補助線, 5 表, 6 文字.
using ProfileColours = std::array<std::string, 7>;
// ... and of the four plan groups: 0 下水管, 1 地盤, 2 公共桝, 3 補助線.
using PlanColours = std::array<std::string, 4>;

}  // namespace profiledraw
