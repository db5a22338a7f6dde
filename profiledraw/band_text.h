#pragma once
// Texts and lines of the band table, each built and checked whole before it
// joins the drawing. A text whose characters CP932 cannot hold is left out
// whole and recorded, so that AutoCAD's text command never receives part of a
// text; an empty text is left out silently, since its empty piece would end
// the text command early and turn the next point, height and angle into text.
// A number AutoCAD would not take (acadcmd::NumberRefused) refuses the whole
// drawing.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/numtext.h"

namespace acadcmd {
class PieceList;
}

namespace profiledraw {

using acadcmd::PieceList;

// A text (or line) left out of the drawing, and why.
struct SkippedText {
    std::string text;    // the text as it would have been written ("" for a line)
    std::string reason;  // in the user's words
};

// A number of a command text with the precision it is written in: a Single
// (7 significant digits) or a Double (15).
struct Coord {
    double value = 0;
    bool single = true;
};
inline Coord Sng(double v) { return {static_cast<double>(rt::ToSingle(v)), true}; }
inline Coord Dbl(double v) { return {v, false}; }

// The general number text of a coordinate in its precision, and of a text
// height or radius (above 0). Throw acadcmd::NumberRefused for a value AutoCAD
// would not take.
std::string NumText(Coord c);
std::string SizeText(Coord c);

// How the y of a text's start point is written.
enum class YForm {
    Plain,  // x "," y
    Plus,   // x "," "+" y (the horizontal scale note)
    Zero,   // x "," "0" (texts on the datum line)
};

// Collects the band table's pieces into a PieceList, whole entries only.
class TextSink {
public:
    explicit TextSink(PieceList& out) : out_(out) {}

    // The five pieces of one text entry (start point, height, angle, text,
    // the empty piece with two returns), or nothing (see above).
    void text(Coord x, Coord y, Coord height, std::string_view angle, std::string_view text,
              YForm yForm = YForm::Plain);
    // The same at a start point already written (the title's).
    void textAt(const std::string& point, Coord height, std::string_view angle, std::string_view text);
    // One line command through the points.
    void line(const std::vector<std::pair<Coord, Coord>>& points);
    // "CIRCLE", centre and radius, then the radius alone (the route-number
    // circles).
    void circleWithRadiusRepeat(Coord x, Coord y, const std::string& radiusText);

    PieceList& out() { return out_; }
    const std::vector<SkippedText>& skipped() const { return skipped_; }
    std::vector<SkippedText> takeSkipped() { return std::move(skipped_); }
    void skip(std::string text, std::string reason) { skipped_.push_back({std::move(text), std::move(reason)}); }

private:
    PieceList& out_;
    std::vector<SkippedText> skipped_;
};

// What the user is told about texts left out of a drawing; empty when none.
std::string SkippedTextsMessage(const std::vector<SkippedText>& skipped);

}  // namespace profiledraw
