#pragma once
// The geometry of the band table under the profile: six bands, each holding
// one quantity of every profile row. From top to bottom: ground height,
// earth cover, invert height, excavation depth, span and station.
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

struct BandLayout {
    // Height of band k in drawing units: its height in cm on paper × 10 × SH.
    std::array<float, 13> BandRowDrawHeight{};
    // y of the upper boundary of band k (k = 0..6; band k lies between
    // BandRowTop[k] and BandRowTop[k + 1]). The gap between two bands is
    // subtracted as stored, not scaled; the frame lines scale it.
    std::array<float, 13> BandRowTop{};

    // The middle of band k, (top + bottom) / 2, in double precision.
    double middle(int band) const;
};

// The band geometry for the horizontal scale SH.
BandLayout ComputeBandLayout(const route::Model& m, float sh);

}  // namespace profiledraw
