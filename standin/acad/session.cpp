#include "session.h"

namespace acad {

std::optional<Point> Session::point(const Answer& a)
{
    bool plus = false;
    auto p = ReadPoint(a.text, &plus);
    if (p && plus)
        note(tolerated, a, "a coordinate with a \"+\"");
    return p;
}

void Session::make(Entity e)
{
    e.colour = colour;
    e.colourNumber = colourNumber;
    e.piece = piece;
    drawing.add(std::move(e));
}

}  // namespace acad
