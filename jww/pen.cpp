/*
 * Maps a colour group's marked colour to its pen record.
 */
#include "jww/pen.h"

#include "jww/writer.h"

namespace jww {

void WriteJwwPen(JwwWriter& out, const profiledraw::ProfileColours& colours, int group)
{
    out.pen(profiledraw::PenDigit(colours.at(static_cast<std::size_t>(group))));
}

}  // namespace jww
