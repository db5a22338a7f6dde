#include "jww/pen.h"

#include "jww/writer.h"

namespace jww {

int PenDigit(int colour)
{
    static constexpr int digits[] = {2, 8, 4, 3, 1, 6, 2};
    if (colour < 0 || colour > 6) return 2;
    return digits[colour];
}

void WriteJwwPen(JwwWriter& out, const PenColours& colours, int group)
{
    out.pen(PenDigit(colours.at(static_cast<std::size_t>(group))));
}

}  // namespace jww
