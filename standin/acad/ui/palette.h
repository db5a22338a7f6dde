#pragma once
// AutoCAD's colours on its screen: the 255 colours of the colour index
// (1 red ... 7 white, the hue wheel 10 to 249, the greys 250 to 255) on
// AutoCAD's dark drawing background, where colour 7 and the logical colours
// (ByLayer on the one layer "0", whose colour is 7, and ByBlock) show white.

#include <QColor>

namespace acadui {

// The drawing area's background.
QColor Background();
// The colour an entity of that CAD colour number shows in (0 ByBlock,
// 1..255, 256 ByLayer; anything else as 7).
QColor ColourOf(int colourNumber);

}  // namespace acadui
