#pragma once
// What the command rows work on: the drawing, the state AutoCAD keeps between
// commands (current colour, text height, polyline width, the last point...),
// the entity a command is building, and what is said back on the history.
// The command line (commandline.h) owns one session; the rows of the command
// table (commands.h) change it through a step function per prompt.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "answer.h"
#include "control_state.h"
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

struct PromptRow;
struct VariableRow;

// The value a prompt shows as its default (" <2.5000>"), kept as a number:
// it is written out only when the prompt's text is wanted.
struct Shown {
    enum class Form : std::uint8_t {
        None,      // nothing shown
        Distance,  // four decimals: " <2.5000>"
        Angle,     // degrees, decimals only when it has them: " <0>", " <22.5>"
        Colour,    // a CAD colour number as CECOLOR shows it: " <\"BYLAYER\">", " <\"1 (red)\">"
        Whole,     // a whole number: " <4>"
        Point,     // a point (value, y, z) at `decimals` places: " <1.50,2.00,0.00>"
    };
    Form form = Form::None;
    double value = 0;
    double y = 0;
    double z = 0;
    std::uint8_t decimals = 0;
};

// The history the command line keeps: its prompts with the answers typed at
// them, the cancels and what AutoCAD said. Every answer adds a line, so a
// line is kept as a small record (the prompt row, the length of the answer,
// which follows the earlier ones in one buffer of typed text; for a prompt
// that shows a value or names a variable, those in a list of their own) and
// is written out as text only when the history is read. A reading writes
// only the lines added since the last one.
class History {
public:
    explicit History(Language language) : language_(language) {}

    // An answer entered at `prompt`, which named `variable` and showed `current`.
    void answered(const PromptRow& prompt, const VariableRow* variable, Shown current, std::string_view answer)
    {
        add(Line::Kind::Answer, &prompt, variable, current, answer);
    }
    // What was typed at `prompt` before a cancel.
    void cancelled(const PromptRow& prompt, const VariableRow* variable, Shown current, std::string_view typed)
    {
        add(Line::Kind::Cancel, &prompt, variable, current, typed);
    }
    // A line AutoCAD says, in the history's language.
    void said(std::string_view text) { add(Line::Kind::Message, nullptr, nullptr, {}, text); }

    // The whole history, each line ended by CR LF. (Reading writes out the
    // lines not yet written, hence the mutable members below; a command line
    // is used by one thread at a time.)
    const std::string& text() const;

private:
    struct Line {
        enum class Kind : std::uint8_t { Answer, Cancel, Message };
        const PromptRow* prompt;  // Answer, Cancel
        std::size_t size;         // of its answer, or of the text said, in typed_
        Kind kind;
        bool shows;  // the prompt showed a value or named a variable: the next of values_
    };
    struct Value {
        const VariableRow* variable;
        Shown current;
    };

    void add(Line::Kind kind, const PromptRow* prompt, const VariableRow* variable, Shown current,
             std::string_view text)
    {
        const bool shows = variable || current.form != Shown::Form::None;
        lines_.push_back({prompt, text.size(), kind, shows});
        if (shows)
            values_.push_back({variable, current});
        typed_ += text;
    }

    Language language_;
    std::deque<Line> lines_;  // (a deque: it grows without moving what it holds)
    std::vector<Value> values_;
    std::string typed_;  // the answers and said texts, one after another
    // Written out so far: the text, and how far it has come in lines_,
    // values_ and typed_.
    mutable std::string text_;
    mutable std::size_t madeLines_ = 0;
    mutable std::size_t madeValues_ = 0;
    mutable std::size_t madeTyped_ = 0;
};

struct Session {
    explicit Session(Language l) : language(l), history(l) {}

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

    // The variables, selection and exports of the commands the AutoCAD
    // control uses.
    ControlState control;

    // The history, faults and noted idioms.
    History history;
    std::vector<Note> faults;
    std::vector<Note> tolerated;
    std::string_view promptName;  // the prompt the current answer reached

    void say(const Said& s) { history.said(s.in(language)); }
    void note(std::vector<Note>& to, const Answer& a, std::string_view message)
    {
        to.push_back({piece, std::string(promptName), std::string(a.text), std::string(message)});
    }
    // The point an answer gives; a coordinate written with a "+" is taken and
    // noted as tolerated.
    std::optional<Point> point(const Answer& a);
    // Puts an entity made now into the drawing, in the current colour.
    void make(Entity&& e);
};

}  // namespace acad
