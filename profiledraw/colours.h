#pragma once
// The colours of the drawings, in one table. A colour choice lives only in
// the marks of the colour dialog's options: each element group has colour c
// (0..6) marked, or none. Colour c is drawn as an AutoCAD colour name and
// written to the JWW file as a pen digit; a group with no mark is drawn
// "Bylayer" with the pen of the layer.

#include <array>

namespace profiledraw {

// Colour c of the colour dialog (0 layer, 1 赤, 2 黄, 3 緑, 4 水色, 5 青,
// 6 黒): the name of the AutoCAD colour command and the JWW pen digit.
struct DrawingColour {
    const char* acadName;
    int jwwPen;
};
inline constexpr std::array<DrawingColour, 7> ColourTable{{
    {"Bylayer", 2},
    {"Red", 8},
    {"Yellow", 4},
    {"Green", 3},
    {"Cyan", 1},
    {"Blue", 6},
    {"White", 2},
}};

// The AutoCAD name of colour c; "Bylayer" for -1 (nothing marked).
const char* ColourName(int marked);
// The JWW pen digit of colour c; 2, the pen of the layer, for -1.
int PenDigit(int marked);

// The colour marked for each of the seven profile groups (0 下水管, 1 地盤,
// 2 流入出管, 3 縦線, 4 補助線, 5 表, 6 文字), -1 where none is.
using ProfileColours = std::array<int, 7>;
// ... and for each of the four plan groups (0 下水管, 1 地盤, 2 公共桝, 3 補助線).
using PlanColours = std::array<int, 4>;

inline constexpr ProfileColours NoColoursMarked{-1, -1, -1, -1, -1, -1, -1};

}  // namespace profiledraw
