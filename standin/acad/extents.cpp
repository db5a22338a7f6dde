#include "extents.h"

#include <algorithm>
#include <cmath>

namespace acad {

namespace {

// The code point of the UTF-8 sequence at `text[i]`, and where the next one
// starts; a byte that starts no valid sequence counts as a character of its
// own (-1).
long NextCodePoint(std::string_view text, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    const int more = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : -1;
    if (more < 0 || i + static_cast<std::size_t>(more) > text.size())
        return -1;
    long c = lead & (0x3f >> more);
    for (int k = 0; k < more; ++k) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xc0) != 0x80)
            return -1;
        c = (c << 6) | (b & 0x3f);
        ++i;
    }
    return c;
}

bool HalfWidth(long c) { return (c >= 0 && c < 0x7f) || (c >= 0xff61 && c <= 0xff9f); }

void AddPolyline(Extents& x, const Entity& e)
{
    // A wide polyline reaches half its width around each vertex: the widths
    // of the segment that starts there and of the one that ends there.
    const std::size_t n = e.points.size();
    auto width = [&](std::size_t k) { return k < e.widths.size() ? e.widths[k] : Width{}; };
    for (std::size_t k = 0; k < n; ++k) {
        double w = 0;
        if (k + 1 < n || e.closed)
            w = std::max(w, width(k).start);
        if (k > 0)
            w = std::max(w, width(k - 1).end);
        else if (e.closed)
            w = std::max(w, width(n - 1).end);
        x.add(e.points[k], std::abs(w) / 2);
    }
}

void AddEllipse(Extents& x, const Entity& e)
{
    const Point& c = e.points[0];
    if (!(e.radius > 0) || e.points.size() < 2) {
        x.add(c, std::max(e.radius, e.radius2));
        return;
    }
    // The first axis along u, the other at right angles to it: the ellipse
    // reaches sqrt((a ux)² + (b uy)²) across in x, and likewise in y.
    const double ux = (e.points[1].x - c.x) / e.radius, uy = (e.points[1].y - c.y) / e.radius;
    const double a = e.radius, b = e.radius2;
    const double dx = std::hypot(a * ux, b * uy), dy = std::hypot(a * uy, b * ux);
    x.add(Point{c.x - dx, c.y - dy, c.z});
    x.add(Point{c.x + dx, c.y + dy, c.z});
}

}  // namespace

double TextAdvance(std::string_view text)
{
    double ems = 0;
    for (std::size_t i = 0; i < text.size();)
        ems += HalfWidth(NextCodePoint(text, i)) ? FontMetrics::Narrow : FontMetrics::Wide;
    return ems;
}

std::array<Point, 4> TextCorners(const Entity& text)
{
    const Point& at = text.points.empty() ? Point{} : text.points[0];
    const double em = TextEm(text);
    const double length = TextAdvance(text.text) * em;
    const double below = -FontMetrics::Descent * em, above = FontMetrics::Ascent * em;
    const double radians = text.angle * M_PI / 180;
    const double cos = std::cos(radians), sin = std::sin(radians);
    auto corner = [&](double along, double up) {
        return Point{at.x + along * cos - up * sin, at.y + along * sin + up * cos, at.z};
    };
    return {corner(0, below), corner(length, below), corner(length, above), corner(0, above)};
}

void Extents::add(const Point& p, double r)
{
    min = {std::min(min.x, p.x - r), std::min(min.y, p.y - r), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x + r), std::max(max.y, p.y + r), std::max(max.z, p.z)};
    empty = false;
}

void Extents::add(const Extents& other)
{
    if (other.empty)
        return;
    add(other.min);
    add(other.max);
}

Extents ExtentsOf(const Entity& e)
{
    Extents x;
    if (e.points.empty())
        return x;
    switch (e.kind) {
    case Kind::Circle:
        x.add(e.points[0], e.radius);
        break;
    case Kind::Donut:
        x.add(e.points[0], std::max(e.radius, e.radius2));
        break;
    case Kind::Ellipse:
        AddEllipse(x, e);
        break;
    case Kind::Text:
        for (const Point& p : TextCorners(e))
            x.add(p);
        break;
    case Kind::Polyline:
        AddPolyline(x, e);
        break;
    case Kind::Line:
    case Kind::Rectangle:
        for (const Point& p : e.points)
            x.add(p);
        break;
    }
    return x;
}

Extents ExtentsOf(const Drawing& d)
{
    Extents x;
    for (const Entity& e : d.entities())
        x.add(ExtentsOf(e));
    return x;
}

View ViewOf(const Extents& extents)
{
    View v;
    if (extents.empty)
        return v;
    v.centre = {(extents.min.x + extents.max.x) / 2, (extents.min.y + extents.max.y) / 2, 0};
    // As high as the drawing, or as its width asks of a 4:3 window.
    const double height = std::max(extents.height(), extents.width() / View::Aspect);
    v.height = height > 0 ? height * 1.05 : 1;
    return v;
}

}  // namespace acad
