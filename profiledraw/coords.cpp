/*
 * Reads the screen's DL, SV and SH texts and turns profile rows into drawing coordinates, the
 * default datum level and the title point. ComputeProfileCoords fills ProfilePoints, which
 * DrawingCoords computes once at construction and keeps alongside the scales and DL read at the
 * same moment. PlaceProfileTitle places the title from such points, while DefaultDatumLevel works
 * from the model's texts alone.
 */
#include "profiledraw/coords.h"

#include <algorithm>

#include "acadcmd/commands.h"
#include "runtime/numtext.h"

namespace profiledraw {

using acadcmd::Pt;

double ScreenValues::dl() const { return rt::Val(dlText); }
float ScreenValues::sv() const { return rt::ToSingle(rt::Val(svText)); }
float ScreenValues::sh() const { return rt::ToSingle(rt::Val(shText)); }

float HeightFactor(const ScreenValues& screen) { return screen.sh() / screen.sv(); }

ProfilePoints ComputeProfileCoords(const route::Model& model, const ScreenValues& screen)
{
    ProfilePoints points;
    const double firstStation = rt::Val(model.text(1, route::ProfileRow::Station));
    const double factor = HeightFactor(screen);
    const int n = model.ProfileRowCount;
    for (int i = 1; i <= n; ++i) {
        auto& row = points.table[static_cast<std::size_t>(i)];
        // x is the distance from the first row's station times 1000: stations 10.5 and 12.5 give x
        // 2000 for the second row.
        row[1] = rt::ToSingle((rt::Val(model.text(i, route::ProfileRow::Station)) - firstStation) * 1000);
        const int fields[3] = {route::ProfileRow::GroundHeight, route::ProfileRow::InvertUp,
                               route::ProfileRow::InvertDown};
        for (int c = 0; c < 3; ++c) {
            double h = rt::Val(model.text(i, fields[c]));
            // Heights are scaled by SH/SV: with DL 10, SH 500, SV 100, a height of 12.5 gives 2500
            // * 5 = 12500.
            row[static_cast<std::size_t>(2 + c)] = rt::ToSingle(factor * ((h - screen.dl()) * 1000));
        }
    }
    return points;
}

DrawingCoords::DrawingCoords(const route::Model& model, const ScreenValues& screen)
    : screen_(screen),
      points_(ComputeProfileCoords(model, screen)),
      rows_(std::clamp<int>(model.ProfileRowCount, 0, route::MaxProfileRows)),
      sh_(screen.sh()),
      sv_(screen.sv()),
      heightFactor_(HeightFactor(screen)),
      dl_(screen.dl())
{
}

DatumDefault DefaultDatumLevel(const route::Model& model)
{
    DatumDefault d;
    const int n = model.ProfileRowCount;
    d.MinInvertDown = rt::ToSingle(rt::Val(model.text(1, route::ProfileRow::InvertDown)));
    d.MaxGroundHeight = rt::ToSingle(rt::Val(model.text(1, route::ProfileRow::GroundHeight)));
    // Only rows 2..n-1 are compared here, so the last row's downstream invert never lowers the
    // minimum; with one row, row 1's values stand.
    for (int i = 2; i <= n - 1; ++i) {
        float v = rt::ToSingle(rt::Val(model.text(i, route::ProfileRow::InvertDown)));
        if (v < d.MinInvertDown)
            d.MinInvertDown = v;
    }
    for (int i = 2; i <= n; ++i) {
        float v = rt::ToSingle(rt::Val(model.text(i, route::ProfileRow::GroundHeight)));
        if (v > d.MaxGroundHeight)
            d.MaxGroundHeight = v;
    }
    // Two metres below the lowest invert, cut to tens: a lowest invert of 35.4 gives 3.34, Int 3,
    // level 30.
    float level = rt::ToSingle(rt::Int((d.MinInvertDown - 2.0f) / 10.0f)) * 10.0f;
    d.dlText = rt::GeneralText(level);
    // DatumLevel is read back from the written text, so it equals what the DL box holds.
    d.DatumLevel = rt::ToSingle(rt::Val(d.dlText));
    return d;
}

TitlePlacement PlaceProfileTitle(const route::Model& model, const ProfilePoints& points,
                                 std::string_view titleText)
{
    TitlePlacement t;
    const int n = model.ProfileRowCount;
    // TitleBaseY starts at 0, so the base never drops below 0 even when every ground y is
    // negative.
    for (int i = 1; i <= n; ++i)
        if (t.TitleBaseY < points.ground(i))
            t.TitleBaseY = points.ground(i);
    const float y = model.ScaleH * 125 + t.TitleBaseY;
    // The title is centred between the first and last stations by subtracting half its width,
    // counted as Len(title) characters of TitleTextSize * ScaleH each.
    const double x = static_cast<double>(points.x(n) + points.x(1)) * 0.5 -
                     model.TitleTextSize * 0.5 * model.ScaleH * rt::Len(titleText);
    t.TitlePoint = Pt(x, y);
    return t;
}

}  // namespace profiledraw
