#pragma once
// The pen records of the JWW file, from the colour options of the profile.
//
// Each of the seven profile colour groups (0 下水管, 1 地盤, 2 流入出管, 3 縦線,
// 4 補助線, 5 表, 6 文字) has one marked colour, or none. The drawing screen
// takes the marks from the colour dialog once per export and hands them to
// the writers as a plain table.

#include <array>

namespace jww {

class JwwWriter;

// The marked colour (0 layer, 1 赤, 2 黄, 3 緑, 4 水色, 5 青, 6 黒) of each
// profile group, or -1 when no option of the group is marked.
using PenColours = std::array<int, 7>;

inline constexpr PenColours NoColoursMarked{-1, -1, -1, -1, -1, -1, -1};

// The pen digit of a colour: layer 2, 赤 8, 黄 4, 緑 3, 水色 1, 青 6, 黒 2;
// 2 (the pen of "layer") when no colour is marked.
int PenDigit(int colour);

// Writes the one pen record of a colour group.
void WriteJwwPen(JwwWriter& out, const PenColours& colours, int group);

}  // namespace jww
