#pragma once
// How the stand-in reads one answer typed at a prompt: numbers, points and
// option keywords, by AutoCAD's rules and never by the user's locale.

#include <optional>
#include <string>
#include <string_view>

#include "drawing.h"

namespace acad {

// ASCII lower case (command names and keywords compare without regard to it).
std::string Lower(std::string_view s);
bool EqualNoCase(std::string_view a, std::string_view b);

// A number as AutoCAD reads it at a prompt: an optional sign ("+" too),
// digits with at most one point, an optional exponent; nothing else, no
// blanks, and no larger than 1E+99. `plus` (when given) is set when the
// number was written with a "+".
std::optional<double> ReadNumber(std::string_view s, bool* plus = nullptr);

// A point "x,y" or "x,y,z" of such numbers (z 0 when left out). `plus` is set
// when any coordinate was written with a "+".
std::optional<Point> ReadPoint(std::string_view s, bool* plus = nullptr);

// True when the answer chooses the option keyword `keyword` ("Center"): a
// leading part of the keyword at least `shortest` characters long, in any
// case, with an optional "_" in front (the language-neutral form).
bool IsKeyword(std::string_view answer, std::string_view keyword, std::size_t shortest = 1);

// One answer as typed (a view of the command line's buffer, valid while the
// answer is taken), with its readings.
struct Answer {
    std::string_view text;

    bool empty() const { return text.empty(); }
    std::optional<double> number() const { return ReadNumber(text); }
    bool is(std::string_view keyword, std::size_t shortest = 1) const { return IsKeyword(text, keyword, shortest); }
};

}  // namespace acad
