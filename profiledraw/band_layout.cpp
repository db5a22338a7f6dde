#include "profiledraw/band_layout.h"

#include "route/model.h"
#include "runtime/numtext.h"

namespace profiledraw {

double BandLayout::middle(int band) const
{
    const auto k = static_cast<std::size_t>(band);
    return (static_cast<double>(BandRowTop[k]) + BandRowTop[k + 1]) * 0.5;
}

BandLayout ComputeBandLayout(const route::Model& m, float sh)
{
    BandLayout b;
    for (std::size_t k = 0; k < BandCount; ++k)
        b.BandRowDrawHeight[k] = rt::ToSingle(static_cast<double>(m.BandRowHeight[k]) * 10 * sh);
    b.BandRowTop[0] = rt::ToSingle(-static_cast<double>(m.BandPos) * sh);
    for (std::size_t k = 1; k <= BandCount; ++k)
        b.BandRowTop[k] = rt::ToSingle(static_cast<double>(b.BandRowTop[k - 1]) - b.BandRowDrawHeight[k - 1] -
                                       m.BandRowGap);
    return b;
}

}  // namespace profiledraw
