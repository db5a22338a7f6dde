#pragma once
// What the command rows work on: the drawing, the state AutoCAD keeps between
// commands (current colour, text height, polyline width, the last point...),
// the entity a command is building, and what is said back on the history.
// The command line (commandline.h) owns one session; the rows of the command
// table (commands.h) change it through a step function per prompt.

#include <string>
#include <string_view>
#include <vector>

#include "answer.h"
#include "drawing.h"

namespace acad {

enum class Language { English, Japanese };

// A text the stand-in shows, in both languages.
struct Said {
    std::string english;
    std::string japanese;
    const std::string& in(Language l) const { return l == Language::Japanese ? japanese : english; }
};

// An answer that did not fit its prompt (a fault), or one of the idioms the
// drawings use on purpose that is accepted and only noted.
struct Note {
    int piece = 0;        // index of the received transaction that held the answer
    std::string prompt;   // the short name of the prompt it reached ("LINE next point")
    std::string answer;   // the answer as typed
    std::string message;  // what was wrong with it, or which idiom it is
};

struct VariableRow;

struct Session {
    explicit Session(Language l) : language(l) {}

    Language language;
    Drawing drawing;
    int piece = -1;  // the transaction being read

    // Kept between commands, as AutoCAD keeps them.
    std::string colour = "Bylayer";  // CECOLOR as it was set
    int colourNumber = ByLayer;
    std::vector<std::string> coloursSet;  // every colour set, in order
    double textHeight = 2.5;              // TEXTSIZE
    double textAngle = 0;                 // the rotation of the last text
    Point textNext;                       // where a text continued below goes
    double circleRadius = 0;              // CIRCLERAD (0: no default yet)
    bool circleJustMade = false;          // the last answer completed a circle
    Point lastPoint;                      // where LINE continues from
    bool havePoint = false;
    double polylineWidth = 0;  // PLINEWID: the width a new polyline starts with
    double donutInside = 0.5;  // DONUTID
    double donutOutside = 1;   // DONUTOD

    // The command under way.
    Entity pending;
    Width segment;                          // PLINE: the widths of the next segment
    const VariableRow* variable = nullptr;  // the variable being set

    // Said on the history (each line ended by CR LF, as the history window
    // holds it), faults and noted idioms.
    std::string history;
    std::vector<Note> faults;
    std::vector<Note> tolerated;
    std::string_view promptName;  // the prompt the current answer reached

    void say(const Said& s) { addLine(s.in(language)); }
    void addLine(std::string_view text)
    {
        history += text;
        history += "\r\n";
    }
    void note(std::vector<Note>& to, const Answer& a, std::string message)
    {
        to.push_back({piece, std::string(promptName), std::string(a.text), std::move(message)});
    }
    // The point an answer gives; a coordinate written with a "+" is taken and
    // noted as tolerated.
    std::optional<Point> point(const Answer& a);
    // Puts an entity made now into the drawing, in the current colour.
    void make(Entity e);
};

}  // namespace acad
