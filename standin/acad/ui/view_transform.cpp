/*
 * Keeps the view as a scale and the drawing point at the window's top left, and recomputes that
 * corner after each zoom, fit or resize so that a chosen drawing point lands on a chosen pixel.
 */
#include "acad/ui/view_transform.h"

#include <algorithm>
#include <cmath>

namespace acadui {

namespace {

// Beyond these a drawing unit is lost in the numbers.
constexpr double MinScale = 1e-9;
constexpr double MaxScale = 1e9;

}  // namespace

void ViewTransform::setScale(double scale)
{
    // A non-finite scale (from a zero-size window or an infinite factor) is ignored.
    if (std::isfinite(scale))
        scale_ = std::clamp(scale, MinScale, MaxScale);
}

void ViewTransform::zoomAbout(ScreenPoint at, double factor)
{
    const acad::Point under = toDrawing(at);
    setScale(scale_ * factor);
    // Uses the scale after clamping, so the point under the cursor stays put even when the zoom is
    // cut short.
    left_ = under.x - at.x / scale_;
    top_ = under.y + at.y / scale_;
}

void ViewTransform::pan(double dx, double dy)
{
    left_ -= dx / scale_;
    top_ += dy / scale_;
}

void ViewTransform::fit(const acad::Extents& extents, double width, double height, double margin)
{
    if (extents.empty || width <= 0 || height <= 0)
        return;
    const double roomX = std::max(width - 2 * margin, 1.0), roomY = std::max(height - 2 * margin, 1.0);
    const double w = extents.width(), h = extents.height();
    // A point-sized drawing keeps the scale and is only centred; e.g. extents 100 by 50 in 216 by
    // 116 pixels give room 200 by 100 and scale 2.
    if (w > 0 || h > 0)
        setScale(std::min(w > 0 ? roomX / w : MaxScale, h > 0 ? roomY / h : MaxScale));
    const double cx = (extents.min.x + extents.max.x) / 2, cy = (extents.min.y + extents.max.y) / 2;
    // With those numbers, left is 50 − 54 = −4 and top 25 + 29 = 54.
    left_ = cx - width / 2 / scale_;
    top_ = cy + height / 2 / scale_;
}

void ViewTransform::resized(double oldWidth, double oldHeight, double width, double height)
{
    const acad::Point centre = toDrawing({oldWidth / 2, oldHeight / 2});
    left_ = centre.x - width / 2 / scale_;
    top_ = centre.y + height / 2 / scale_;
}

int ViewTransform::decimals() const
{
    // 10^-d no larger than a pixel: rounding to d decimals moves the point
    // by at most half a pixel.
    const double d = std::ceil(-std::log10(pixelSize()) - 1e-9);
    // E.g. scale 2: a pixel is 0.5, −log10 is 0.30, so 1 decimal; the small offset keeps a pixel
    // of exactly 0.01 at 2.
    return static_cast<int>(std::clamp(d, 0.0, 8.0));
}

}  // namespace acadui
