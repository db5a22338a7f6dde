#pragma once
// Drawing coordinates of the profile, the default datum level and the title
// point: pure functions over the route model and the drawing screen's values.
//
// x is the distance from the first profile row in millimetres; a height h in
// metres is drawn at (h - DL) * 1000 * SH / SV. Lengths given on paper are
// multiplied by SH.

#include <array>
#include <string>
#include <string_view>

#include "route/model.h"

namespace profiledraw {

// The datum level and the two scales as the drawing screen holds them: the
// texts of its boxes DL, SV and SH, read with Val.
struct ScreenValues {
    std::string dlText = "0";
    std::string svText = "100";
    std::string shText = "500";

    double dl() const;  // read afresh as a double at every use
    float sv() const;
    float sh() const;
};

// Drawing coordinates of profile rows 1..ProfileRowCount: column 1 x, 2 the
// ground y, 3 the upstream invert y, 4 the downstream invert y. Row 0 and the
// other columns stay 0.
struct ProfilePoints {
    std::array<std::array<float, 9>, 101> table{};

    float x(int row) const { return table[static_cast<std::size_t>(row)][1]; }
    float ground(int row) const { return table[static_cast<std::size_t>(row)][2]; }
    float invertUp(int row) const { return table[static_cast<std::size_t>(row)][3]; }
    float invertDown(int row) const { return table[static_cast<std::size_t>(row)][4]; }
};

// The vertical exaggeration SH / SV, a single-precision quotient.
float HeightFactor(const ScreenValues& screen);

// The drawing y of a height in metres, in double precision.
double DrawY(const ScreenValues& screen, double height);

ProfilePoints ComputeProfileCoords(const route::Model& model, const ScreenValues& screen);

// What the screen shows as its default datum level.
struct DatumDefault {
    float MinInvertDown = 0;    // lowest downstream invert of rows 1..n-1
    float MaxGroundHeight = 0;  // highest ground of rows 1..n
    std::string dlText;         // the DL box's text
    float DatumLevel = 0;       // Val of that text
};

DatumDefault DefaultDatumLevel(const route::Model& model);

// The profile title "縦　断　図" set when the screen loads.
inline constexpr const char* DefaultTitleText = "縦　断　図";

struct TitlePlacement {
    float TitleBaseY = 0;    // the larger of 0 and the highest ground y
    std::string TitlePoint;  // start point of the title text, X "," Y
};

TitlePlacement PlaceProfileTitle(const route::Model& model, const ProfilePoints& points,
                                 std::string_view titleText);

}  // namespace profiledraw
