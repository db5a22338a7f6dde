#pragma once
// The extents of a drawing: the smallest box holding every entity as it
// shows on the screen, for the header and the active view of the DXF file
// and for the stand-in's window zooming to the whole drawing. Lines,
// rectangles and polylines by their points (a wide polyline by its width),
// circles, donuts and ellipses by their curves, and texts by their whole
// length and height in the style's font, rotated as they stand.
//
// The style's font is IPA Gothic (ipag.ttf), a font of fixed pitch: a
// half-width character (ASCII, half-width katakana) advances half an em,
// every other character a whole em. A text's height is the height of its
// capital letters, as CAD programs take it for a TrueType font; the glyphs
// reach higher (Japanese characters) and below the baseline (descenders).

#include <array>
#include <string_view>

#include "drawing.h"

namespace acad {

// IPA Gothic's proportions, in ems.
struct FontMetrics {
    static constexpr double CapHeight = 1538.0 / 2048;  // capital letters
    // The font's line box as Windows lays it out: its glyphs reach no higher
    // above the baseline, and no lower below it.
    static constexpr double Ascent = 1802.0 / 2048;
    static constexpr double Descent = 401.0 / 2048;
    static constexpr double Narrow = 0.5;               // the advance of a half-width character
    static constexpr double Wide = 1.0;                 // ... and of any other
};

// The length of a text (UTF-8) along its baseline, in ems.
double TextAdvance(std::string_view text);
// The em of a text entity: its height is the font's capital height.
inline double TextEm(const Entity& text) { return text.height / FontMetrics::CapHeight; }
// The four corners of the box a text entity covers: along the baseline from
// its start point for its whole length, from below the baseline to above
// its capitals, turned by its rotation about the start point. In order:
// start below, end below, end above, start above.
std::array<Point, 4> TextCorners(const Entity& text);

struct Extents {
    Point min{1e20, 1e20, 1e20};
    Point max{-1e20, -1e20, -1e20};
    bool empty = true;

    // Takes in a point, with a round margin `r` around it in the plane.
    void add(const Point& p, double r = 0);
    void add(const Extents& other);
    double width() const { return empty ? 0 : max.x - min.x; }
    double height() const { return empty ? 0 : max.y - min.y; }
};

Extents ExtentsOf(const Entity& e);
Extents ExtentsOf(const Drawing& d);

// The view that shows the whole of `extents` in a window at least 4:3 wide
// (the active view a DXF file opens with): its centre and height, with a
// margin of 5 % around the drawing.
struct View {
    Point centre;
    double height = 1;
    static constexpr double Aspect = 4.0 / 3;  // width / height
};
View ViewOf(const Extents& extents);

}  // namespace acad
