/*
 * Answers geometric questions about entities (their lowest y and their x extent), filters a
 * drawing by kind, and maps colour text to CAD colour numbers. Circles use their radius, donuts
 * the larger radius, ellipses the exact extreme of their curve; other kinds use their points.
 */
#include "drawing.h"

#include <algorithm>
#include <cmath>

#include "answer.h"

namespace acad {

double Entity::lowestY() const
{
    if (points.empty())
        return 0;
    if (kind == Kind::Circle)
        return points[0].y - radius;
    if (kind == Kind::Donut)
        return points[0].y - std::max(radius, radius2);
    if (kind == Kind::Ellipse && points.size() >= 2 && radius > 0) {
        const Point& c = points[0];
        // u = (ux, uy) is the first axis's unit direction. The curve's y is c.y + radius·cos t·uy
        // + radius2·sin t·ux, whose minimum is the hypot below. An axis along x gives c.y −
        // radius2.
        const double ux = (points[1].x - c.x) / radius, uy = (points[1].y - c.y) / radius;
        // The other axis is perpendicular to the first: its direction (-uy, ux).
        return c.y - std::hypot(radius * uy, radius2 * ux);
    }
    double low = points[0].y;
    for (const Point& p : points)
        low = std::min(low, p.y);
    return low;
}

double Entity::minX() const
{
    if (points.empty())
        return 0;
    if (kind == Kind::Circle)
        return points[0].x - radius;
    double v = points[0].x;
    for (const Point& p : points)
        v = std::min(v, p.x);
    return v;
}

double Entity::maxX() const
{
    if (points.empty())
        return 0;
    if (kind == Kind::Circle)
        return points[0].x + radius;
    double v = points[0].x;
    for (const Point& p : points)
        v = std::max(v, p.x);
    return v;
}

std::vector<Entity> Drawing::entities(Kind kind) const
{
    std::vector<Entity> out;
    // Returns copies, not references into the deque.
    for (const Entity& e : entities_)
        if (e.kind == kind)
            out.push_back(e);
    return out;
}

int ColourNumber(std::string_view name)
{
    static constexpr struct {
        const char* name;
        int number;
    } kNames[] = {{"bylayer", ByLayer}, {"byblock", ByBlock}, {"red", 1},  {"yellow", 2}, {"green", 3},
                  {"cyan", 4},          {"blue", 5},         {"magenta", 6}, {"white", 7}};
    // Names match in any letter case. Numbers must be whole and within 1..255, so "0", "256" and
    // "7.5" give -1.
    const std::string l = Lower(name);
    for (const auto& n : kNames)
        if (l == n.name)
            return n.number;
    const auto v = ReadNumber(name);
    if (v && *v >= 1 && *v <= 255 && *v == std::floor(*v))
        return static_cast<int>(*v);
    return -1;
}

}  // namespace acad
