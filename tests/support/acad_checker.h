#pragma once
// A small interpreter of the AutoCAD command-line input the drawings send, for
// tests: it reads recorded transactions as AutoCAD would take them, keeps the
// entities they create (with the colour current at the time), and notes every
// answer that does not fit the prompt it reaches: the places where the
// command line would get out of step.
//
// What it knows: LINE, CIRCLE, ellipse (axis form and centre form "c"),
// rectang, _cecolor and DTEXT. A blank or a carriage return (or line feed)
// ends one answer, except at the DTEXT text prompt, where only a return does.
// An empty answer at the command prompt repeats the last command; at the DTEXT
// start point it continues below the last text; at the text prompt it ends
// DTEXT. Two idioms the drawings use on purpose are accepted and only noted:
// a circle's radius sent again on its own right after that circle, and a "+"
// in front of a coordinate.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace acadcheck {

struct Point {
    double x = 0;
    double y = 0;
    double z = 0;
};

enum class Kind { Line, Circle, Ellipse, Rectangle, Text };

struct Entity {
    Kind kind = Kind::Line;
    std::string colour;          // the current colour when it was made
    int piece = 0;               // index of the transaction that completed it
    std::vector<Point> points;   // Line: vertices; Circle: centre; Ellipse: centre,
                                 // end of first axis, point of other axis; Rectangle:
                                 // two corners; Text: start point
    double radius = 0;           // Circle: radius; Ellipse: first half axis
    double radius2 = 0;          // Ellipse: other half axis
    double height = 0;           // Text
    double angle = 0;            // Text, degrees
    std::string text;            // Text
    bool continued = false;      // Text placed below the previous one (no start point)

    // Ellipse and circle: the lowest y of the curve.
    double lowestY() const;
    // Circle: the highest and lowest y, leftmost and rightmost x.
    double minX() const;
    double maxX() const;
};

struct Fault {
    int piece = 0;
    std::string prompt;
    std::string answer;
    std::string message;
};

class Checker {
public:
    // Feeds one recorded transaction (UTF-8 text with its carriage returns).
    void feed(std::string_view transaction);
    void feedAll(const std::vector<std::string>& transactions);

    const std::vector<Entity>& entities() const { return entities_; }
    std::vector<Entity> entities(Kind kind) const;
    // Every answer that did not fit its prompt.
    const std::vector<Fault>& faults() const { return faults_; }
    // The idioms accepted on purpose, where they occurred.
    const std::vector<Fault>& tolerated() const { return tolerated_; }

    bool atCommandPrompt() const;
    std::string promptName() const;
    const std::string& colour() const { return colour_; }
    // The colour names set by colour commands, in order.
    const std::vector<std::string>& coloursSet() const { return coloursSet_; }

    // All faults as one readable text (for test messages).
    std::string report() const;

private:
    enum class Prompt {
        Command,
        LineFirst,
        LineNext,
        CircleCentre,
        CircleRadius,
        EllipseStart,
        EllipseCentre,
        EllipseAxisEnd,
        EllipseSecondEnd,
        EllipseOther,
        RectFirst,
        RectOther,
        ColourValue,
        TextStart,
        TextHeight,
        TextAngle,
        TextLine,
    };

    void answer(const std::string& a);
    void command(const std::string& a);
    void fault(const std::string& a, const std::string& message);
    // The point an answer gives; a fault with `what` when it gives none. A
    // coordinate written with a "+" is taken and noted as tolerated.
    std::optional<Point> takePoint(const std::string& a, const char* what);
    void finish(Entity e);

    Prompt prompt_ = Prompt::Command;
    std::string buffer_;
    int piece_ = -1;
    std::string lastCommand_;
    std::string colour_ = "Bylayer";
    std::vector<std::string> coloursSet_;
    Entity pending_;
    bool ellipseAxisForm_ = false;
    Point lastPoint_;
    bool havePoint_ = false;
    double lastCircleRadius_ = -1;
    bool circleJustDone_ = false;
    double textHeight_ = 0;
    double textAngle_ = 0;
    Point textNext_;
    std::vector<Entity> entities_;
    std::vector<Fault> faults_;
    std::vector<Fault> tolerated_;
};

// Reads a recorded stream from the start.
Checker Check(const std::vector<std::string>& transactions);

}  // namespace acadcheck
