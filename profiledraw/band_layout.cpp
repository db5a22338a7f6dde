#include "profiledraw/band_layout.h"

#include "route/model.h"
#include "runtime/numtext.h"

namespace profiledraw {

namespace {

// Each value worked out in Real and stored as a Single.
template <class Real>
BandLayout layout(const route::Model& m, float sh)
{
    const Real S = sh;
    BandLayout b;
    for (std::size_t k = 0; k < BandCount; ++k)
        b.BandRowDrawHeight[k] = rt::ToSingle(static_cast<Real>(m.BandRowHeight[k]) * 10 * S);
    b.BandRowTop[0] = rt::ToSingle(-static_cast<Real>(m.BandPos) * S);
    for (std::size_t k = 1; k <= BandCount; ++k)
        b.BandRowTop[k] = rt::ToSingle(static_cast<Real>(b.BandRowTop[k - 1]) - b.BandRowDrawHeight[k - 1] -
                                       m.BandRowGap);
    b.halfGap = static_cast<double>(m.BandRowGap) * 0.5 * static_cast<double>(sh);
    return b;
}

template <class Real>
BandColumns columns(const route::Model& m, float sh, float xFirst, float xLast)
{
    const Real S = sh;
    const Real x1 = xFirst;
    const Real width = m.BandTitleWidth;
    const Real pos = m.BandTitlePos;
    BandColumns c;
    c.valueLeft = rt::ToSingle(x1 + (width - pos + m.BandRowGap) * S);
    c.valueRight = rt::ToSingle(static_cast<Real>(xLast) + 5 * S);
    c.titleLeft = rt::ToSingle(x1 - pos * S);
    c.titleRight = rt::ToSingle(x1 + (width - pos) * S);
    return c;
}

}  // namespace

double BandLayout::middle(int band) const
{
    const auto k = static_cast<std::size_t>(band);
    return (static_cast<double>(BandRowTop[k]) + BandRowTop[k + 1]) * 0.5;
}

double BandLayout::upper(int band) const { return BandRowTop[static_cast<std::size_t>(band)] - halfGap; }

double BandLayout::lower(int band) const { return BandRowTop[static_cast<std::size_t>(band + 1)] + halfGap; }

BandLayout ComputeBandLayout(const route::Model& m, float sh, BandPrecision precision)
{
    return precision == BandPrecision::Double ? layout<double>(m, sh) : layout<float>(m, sh);
}

BandColumns ComputeBandColumns(const route::Model& m, float sh, float xFirst, float xLast, BandPrecision precision)
{
    return precision == BandPrecision::Double ? columns<double>(m, sh, xFirst, xLast)
                                              : columns<float>(m, sh, xFirst, xLast);
}

}  // namespace profiledraw
