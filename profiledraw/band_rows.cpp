// The value texts of the bands: one text per row, turned by 90 degrees,
// standing at the row's station and centred in its band. A single band holds
// one value per row; a paired band holds the upstream value at the station
// and, where the downstream value differs, the downstream value beside it.

#include <functional>

#include "profiledraw/band_parts.h"
#include "route/model.h"

namespace profiledraw {

namespace {

using F = route::ProfileRow;
using RowText = std::function<const std::string&(int row)>;

// Where the value of row i stands in a single band, and where the upstream
// value stands in a paired band: at the station, h further left in the
// changed case.
Coord stationX(const BandScope& s, int i) { return Sng(s.changed ? s.x(i) - s.h : s.x(i)); }

// Where a downstream value stands: the first row's at its station like an
// upstream value; the others 1.5 h right of the station, h further right in
// the changed case.
Coord downstreamX(const BandScope& s, int i)
{
    if (i == 1)
        return stationX(s, 1);
    const double h = s.h;
    return Dbl(s.x(i) + 1.5 * h + (s.changed ? h : 0));
}

// One value text: centred in its band by the length of the value (the
// prefix not counted), reading upwards from its start point.
void valueText(const BandScope& s, Coord x, int band, std::string_view prefix, const std::string& value)
{
    const double y = s.layout.middle(band) - static_cast<double>(s.h) * rt::Len(value) / 2;
    s.sink.text(x, Dbl(y), Sng(s.h), "90", std::string(prefix) + value);
}

void singleBand(const BandScope& s, int band, const RowText& value)
{
    for (int i = 1; i <= s.n; ++i)
        valueText(s, stationX(s, i), band, " ", value(i));
}

void pairedBand(const BandScope& s, int band, std::string_view prefix, const RowText& up, const RowText& down)
{
    for (int i = 2; i <= s.n; ++i)
        valueText(s, stationX(s, i), band, prefix, up(i));
    for (int i = 1; i <= s.n - 1; ++i)
        if (down(i) != up(i))
            valueText(s, downstreamX(s, i), band, prefix, down(i));
}

RowText bandColumn(const BandScope& s, int column)
{
    return [&s, column](int i) -> const std::string& { return s.band[static_cast<std::size_t>(i)][column]; };
}

RowText depthColumn(const BandScope& s, int side)
{
    return [&s, side](int i) -> const std::string& {
        return s.model().Rows[static_cast<std::size_t>(i)].DigDepthText[static_cast<std::size_t>(side)];
    };
}

}  // namespace

void DrawBandValueTexts(const BandScope& s)
{
    const route::Model& m = s.model();
    if (m.DrawStation == 1) {
        singleBand(s, StationBand, bandColumn(s, F::Station));
        singleBand(s, SpanBand, bandColumn(s, F::Span));
    }
    if (m.DrawGroundLine == 1)
        singleBand(s, GroundBand, bandColumn(s, F::GroundHeight));
    pairedBand(s, DepthBand, " ", depthColumn(s, 1), depthColumn(s, 2));
    pairedBand(s, InvertBand, "  ", bandColumn(s, F::InvertUp), bandColumn(s, F::InvertDown));
}

void DrawCoverTexts(const BandScope& s)
{
    pairedBand(s, CoverBand, " ", bandColumn(s, F::CoverUp), bandColumn(s, F::CoverDown));
}

}  // namespace profiledraw
