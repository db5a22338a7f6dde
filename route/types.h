#pragma once
// The types and constants of the route model: the 16-bit Integer and the
// Single, tables with the bounds the model declares, the fields of a profile
// row and the pipe sizes the program knows.

#include <array>
#include <cstdint>

namespace route {

using Integer = std::int16_t;
using Single = float;

// A table with indices 0..N (N is the upper bound, as the tables are declared).
template <class T, int N>
using Table = std::array<T, N + 1>;
template <class T, int R, int C>
using Table2 = std::array<std::array<T, C + 1>, R + 1>;

constexpr int MaxProfileRows = 50;

// The fields of one profile row. Fields 1..13 are the columns of ProfileText,
// ProfileValue, the input grid (column k - 1) and the sheet (column base + k);
// 14 and 16..19 live in per-row tables of the model, 15 only in the raw copy
// of the sheet.
struct ProfileRow {
    enum Field : int {
        ManholeNo = 1,   // manhole name; "変化点" marks a change point
        PipeDia = 2,     // nominal diameter of the pipe leaving the row, mm
        Drop = 3,        // drop at the manhole, m
        Station = 4,     // cumulative distance along the route, m
        Span = 5,        // distance from the previous row, m
        GroundHeight = 6,
        RefHeightUp = 7,     // reference (planned) invert, upstream side
        RefHeightDown = 8,   // reference invert, downstream side
        InvertUp = 9,        // computed invert of the incoming pipe
        InvertDown = 10,     // computed invert of the outgoing pipe
        CoverUp = 11,
        CoverDown = 12,
        Gradient = 13,       // per mille, of the outgoing pipe
        ManholeType = 14,
        PipeName = 15,
        InnerHeight = 16,    // mm on the sheet
        BottomThick = 17,
        TopThick = 18,
        FoundationThick = 19,
    };
    static constexpr int FieldCount = 19;
};

// The text that marks a gradient change point in the manhole field.
inline constexpr const char* ChangePointName = "変化点";

// Nominal pipe diameters the program knows, with their outer diameter.
struct PipeSize {
    int nominal;     // mm
    float outer;     // m
    Integer code;    // outer diameter in mm
};
inline constexpr std::array<PipeSize, 5> PipeSizeTable{{
    {150, 0.165f, 165},
    {200, 0.216f, 216},
    {250, 0.267f, 267},
    {300, 0.318f, 318},
    {350, 0.37f, 370},
}};

// The entry for a (rounded) nominal diameter, or nullptr when the table has none.
const PipeSize* FindPipeSize(double nominalDia);

}  // namespace route
