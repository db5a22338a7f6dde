#pragma once
// The geometry of the band table under the profile, for both outputs: six
// bands, each holding one quantity of every profile row. From top to bottom:
// ground height, earth cover, invert height, excavation depth, span and
// station.
//
// Drawing units: y = 0 is the datum level, the table lies below it; paper
// millimetres are multiplied by the horizontal scale SH.

#include <array>

namespace route {
struct Model;
}

namespace profiledraw {

// The bands, by index, top to bottom.
enum Band : int {
    GroundBand = 0,
    CoverBand = 1,
    InvertBand = 2,
    DepthBand = 3,
    SpanBand = 4,
    StationBand = 5,
};
inline constexpr int BandCount = 6;

// The title of each band, in band order (the blank in three of them is the
// full-width space).
inline constexpr std::array<const char*, BandCount> BandRowTitles{"地盤高", "土　被", "管底高",
                                                                  "掘削深", "単　距", "測　点"};

// How the geometry is worked out. The JWW file works each step in single
// precision, as its rule says; the AutoCAD drawing works each value out in
// double precision and stores it as a Single. The two can differ in the last
// digit of a Single, so each output keeps its own.
enum class BandPrecision { Double, Single };

struct BandLayout {
    // Height of band k in drawing units: its height in cm on paper × 10 × SH.
    std::array<float, 13> BandRowDrawHeight{};
    // y of the upper boundary of band k (k = 0..6; band k lies between
    // BandRowTop[k] and BandRowTop[k + 1]). The gap between two bands is
    // subtracted as stored, not scaled; the frame lines scale it.
    std::array<float, 13> BandRowTop{};
    // Half the gap, scaled: BandRowGap × 0.5 × SH, double precision. The
    // frame's lines of band k stand this far inside its boundaries.
    double halfGap = 0;

    // The middle of band k, (top + bottom) / 2, in double precision.
    double middle(int band) const;
    // The frame's upper and lower line of band k, double precision.
    double upper(int band) const;
    double lower(int band) const;
};

// The band rows for the horizontal scale SH.
BandLayout ComputeBandLayout(const route::Model& m, float sh, BandPrecision precision = BandPrecision::Double);

// The columns of the band frame, in drawing units: the value area from
// valueLeft to valueRight, the title column from titleLeft to titleRight.
struct BandColumns {
    float valueLeft = 0;   // x(1) + (BandTitleWidth - BandTitlePos + BandRowGap) × SH
    float valueRight = 0;  // x(n) + 5 × SH
    float titleLeft = 0;   // x(1) - BandTitlePos × SH
    float titleRight = 0;  // x(1) + (BandTitleWidth - BandTitlePos) × SH
};

// The columns for the x of the first and the last row.
BandColumns ComputeBandColumns(const route::Model& m, float sh, float xFirst, float xLast,
                               BandPrecision precision = BandPrecision::Double);

}  // namespace profiledraw
