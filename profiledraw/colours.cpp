/*
 * Looks up AutoCAD names and JWW pen digits in ColourTable; any mark outside 0..6, including -1,
 * reads entry 0.
 */
#include "profiledraw/colours.h"

namespace profiledraw {

namespace {

const DrawingColour& colour(int marked)
{
    return ColourTable[static_cast<std::size_t>(marked < 0 || marked > 6 ? 0 : marked)];
}

}  // namespace

const char* ColourName(int marked) { return colour(marked).acadName; }

int PenDigit(int marked) { return colour(marked).jwwPen; }

}  // namespace profiledraw
