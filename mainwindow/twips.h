#pragma once
// The forms keep the sizes they were laid out with, in twips.

namespace kvt {

// Twips to pixels (15 twips a pixel on a 96 dpi screen).
constexpr int px(int twips) { return twips / 15; }

}  // namespace kvt
