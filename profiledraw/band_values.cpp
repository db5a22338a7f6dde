#include "profiledraw/band_values.h"

#include <algorithm>
#include <array>

#include "route/model.h"
#include "runtime/numtext.h"

namespace profiledraw {

namespace {

// The columns of the band and how each one is laid out.
enum class Layout {
    Metres,      // station, ground height: two decimals, three integer places
    ShortMetres, // span, cover: two decimals, two integer places (three when whole)
    Invert,      // inverts: three decimals, three integer places
    Gradient,    // per mille: decimals as they are, ".0" for a whole number
};

Layout layoutOf(int column)
{
    switch (column) {
    case route::ProfileRow::Span:
    case route::ProfileRow::CoverUp:
    case route::ProfileRow::CoverDown: return Layout::ShortMetres;
    case route::ProfileRow::InvertUp:
    case route::ProfileRow::InvertDown: return Layout::Invert;
    case route::ProfileRow::Gradient: return Layout::Gradient;
    default: return Layout::Metres;
    }
}

std::string blanks(int n) { return std::string(n > 0 ? n : 0, ' '); }

// A value with a fractional part: the decimals filled up to the column's
// minimum (never cut), then blanks in front up to the integer width.
std::string fractionText(Layout layout, std::string s)
{
    const std::size_t point = s.find('.');
    // Exponent forms only arise for magnitudes no profile holds; they are
    // written as they are rather than padded by a point they do not have.
    if (point == std::string::npos || s.find('E') != std::string::npos)
        return s;
    const int p = static_cast<int>(point) + 1;  // position of the point, from 1
    const int d = static_cast<int>(s.size()) - p;
    switch (layout) {
    case Layout::Metres:
    case Layout::ShortMetres:
        if (d == 1) s += "0";
        break;
    case Layout::Invert:
        if (d == 1) s += "00";
        else if (d == 2) s += "0";
        break;
    case Layout::Gradient: break;
    }
    const int width = (layout == Layout::Metres || layout == Layout::Invert) ? 4 : 3;
    return blanks(width - p) + s;
}

// A whole value: blanks up to three integer places and the column's decimals;
// a text of four or more characters stays as it is.
std::string wholeText(Layout layout, const std::string& s)
{
    if (layout == Layout::Gradient)
        return s + ".0";
    const int len = rt::Len(s);
    if (len > 3)
        return s;
    return blanks(4 - len) + s + (layout == Layout::Invert ? ".000" : ".00");
}

}  // namespace

std::string BandValueText(int column, std::string_view cell)
{
    const float v = rt::ToSingle(rt::Val(cell));
    const Layout layout = layoutOf(column);
    const std::string s = rt::GeneralText(v);
    if (v - rt::Int(v) != 0)
        return fractionText(layout, s);
    return wholeText(layout, rt::Trim(s));
}

void FormatBandValues(route::Model& m) { FormatBandValues(m, m.BandText); }

void FormatBandValues(const route::Model& m, BandTextTable& table)
{
    using F = route::ProfileRow;
    static constexpr std::array<int, 8> columns{F::Station,  F::Span,    F::GroundHeight, F::InvertUp,
                                                F::InvertDown, F::CoverUp, F::CoverDown,    F::Gradient};
    const int rows = std::min<int>(m.ProfileRowCount, route::MaxProfileRows);
    for (int i = 1; i <= rows; ++i)
        for (int j : columns)
            table[i][j] = BandValueText(j, m.Rows[i].ProfileText[j]);
}

}  // namespace profiledraw
