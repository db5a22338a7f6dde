#pragma once
// The drawing the AutoCAD stand-in keeps: the entities its commands have made,
// in the order they were made, each with the colour that was current then.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace acad {

struct Point {
    double x = 0;
    double y = 0;
    double z = 0;
};

enum class Kind { Line, Circle, Ellipse, Rectangle, Text, Polyline, Donut };

// The widths of one polyline segment, at its start and at its end.
struct Width {
    double start = 0;
    double end = 0;
};

// The CAD colour numbers of the two logical colours.
constexpr int ByBlock = 0;
constexpr int ByLayer = 256;

struct Entity {
    Kind kind = Kind::Line;
    std::string colour = "Bylayer";  // the current colour when it was made, as it was set
    int colourNumber = ByLayer;      // the same as a CAD colour number (1..255, ByLayer, ByBlock)
    int piece = 0;                   // index of the received transaction that completed it

    // Line: the points of one LINE command, in order (one segment between
    // each two); Circle and Donut: centre; Ellipse: centre, end of the first
    // axis; Rectangle: two opposite corners; Text: start point; Polyline: the
    // vertices.
    std::vector<Point> points;
    double radius = 0;   // Circle: radius; Ellipse: half of the first axis; Donut: half the inside diameter
    double radius2 = 0;  // Ellipse: half of the other axis; Donut: half the outside diameter
    std::vector<Width> widths;  // Polyline: the widths of the segment that starts at each vertex
    bool closed = false;        // Line, Polyline: closed back to the first point
    double height = 0;          // Text
    double angle = 0;           // Text: rotation in degrees
    std::string text;           // Text (UTF-8)
    bool continued = false;     // Text placed below the previous one (no start point given)

    // The lowest y of the entity (of the curve for circles and ellipses).
    double lowestY() const;
    // The leftmost and rightmost x (of the curve for circles).
    double minX() const;
    double maxX() const;
};

// The entities of one drawing, in the order they were made. (A deque: a
// drawing of thousands of entities grows without moving them.)
class Drawing {
public:
    void add(Entity&& e) { entities_.push_back(std::move(e)); }
    const std::deque<Entity>& entities() const { return entities_; }
    std::vector<Entity> entities(Kind kind) const;
    bool empty() const { return entities_.empty(); }

private:
    std::deque<Entity> entities_;
};

// The CAD colour number of a colour name or number text ("Red", "bylayer",
// "7"); -1 when the text names no colour.
int ColourNumber(std::string_view name);

}  // namespace acad
