#pragma once
// Drawing coordinates of the profile, the default datum level and the title
// point: pure functions over the route model and the drawing screen's values,
// and DrawingCoords, the coordinate system every output of a run draws in.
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

ProfilePoints ComputeProfileCoords(const route::Model& model, const ScreenValues& screen);

// The coordinate system of one drawing run, the same for the AutoCAD drawing
// and the JWW file: the screen's values read once, the coordinates of the
// rows, and one name for each notion the elements use.
class DrawingCoords {
public:
    DrawingCoords(const route::Model& model, const ScreenValues& screen);

    const ScreenValues& screen() const { return screen_; }
    const ProfilePoints& points() const { return points_; }

    // The profile rows drawn: ProfileRowCount, never more than the table holds.
    int rows() const { return rows_; }
    // SH, SV and the vertical exaggeration SH / SV, single precision.
    float sh() const { return sh_; }
    float sv() const { return sv_; }
    float heightFactor() const { return heightFactor_; }
    // The datum level DL in double precision, and as a Single.
    double dl() const { return dl_; }
    float datumLevel() const { return static_cast<float>(dl_); }
    // The drawing y of a height in metres, double precision.
    double y(double height) const { return (height - dl_) * 1000 * static_cast<double>(heightFactor_); }
    // A length of `mm` paper millimetres in drawing units, single precision.
    float paper(float mm) const { return mm * sh_; }

    // Row i: the x of its station, the y of its ground and of its upstream
    // and downstream inverts.
    float x(int row) const { return points_.x(row); }
    float ground(int row) const { return points_.ground(row); }
    float invertUp(int row) const { return points_.invertUp(row); }
    float invertDown(int row) const { return points_.invertDown(row); }

private:
    ScreenValues screen_;
    ProfilePoints points_;
    int rows_ = 0;
    float sh_ = 0;
    float sv_ = 0;
    float heightFactor_ = 0;
    double dl_ = 0;
};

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
