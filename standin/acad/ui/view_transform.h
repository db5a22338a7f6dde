#pragma once
// The view of the AutoCAD stand-in's window onto its drawing: one transform
// that maps a drawing point to the window (pixels, y downwards) and a window
// point back to the drawing. Painting, a click answering a point prompt,
// zooming about the cursor, panning and zooming to the drawing's extents all
// go through it. No Qt here: a test checks the mapping without a screen.

#include "acad/drawing.h"
#include "acad/extents.h"

namespace acadui {

struct ScreenPoint {
    double x = 0;
    double y = 0;
};

class ViewTransform {
public:
    // Pixels per drawing unit.
    double scale() const { return scale_; }
    // Drawing units per pixel: how finely a click can point.
    double pixelSize() const { return 1 / scale_; }
    // The drawing point at the window's top left corner.
    double left() const { return left_; }
    double top() const { return top_; }

    ScreenPoint toScreen(const acad::Point& p) const { return {(p.x - left_) * scale_, (top_ - p.y) * scale_}; }
    acad::Point toDrawing(ScreenPoint s) const { return {left_ + s.x / scale_, top_ - s.y / scale_, 0}; }

    // Zooms by `factor` (above 1: closer) keeping the drawing point under
    // `at` where it is.
    void zoomAbout(ScreenPoint at, double factor);
    // Moves the drawing with the cursor by that many pixels.
    void pan(double dx, double dy);
    // Shows the whole of `extents` in a window of that size, with `margin`
    // pixels around it, centred; an empty drawing keeps the view.
    void fit(const acad::Extents& extents, double width, double height, double margin);
    // The window changed size: the drawing point at its centre stays there.
    void resized(double oldWidth, double oldHeight, double width, double height);

    // The decimals a coordinate is shown with: the fewest at which the
    // shown value lies within half a pixel of the point (0 to 8).
    int decimals() const;

private:
    void setScale(double scale);

    double scale_ = 1;
    double left_ = 0;
    double top_ = 0;
};

}  // namespace acadui
