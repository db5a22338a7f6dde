#pragma once
// The command vocabulary of AutoCAD: the command texts every drawing of the
// program sends, built as pieces before anything is sent. A piece is the text
// of one execute transaction, its closing carriage return included (a few
// pieces close with two).
//
// Every number goes through the general number text: up to 7 significant
// digits for a float, up to 15 for a double. A point is X "," Y.

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/numtext.h"

namespace acadcmd {

// The general number text of a coordinate, radius or height. Throws
// std::overflow_error for a value that is not finite (an overflow of the
// computation), so that no "inf" ever reaches AutoCAD.
std::string Num(float value);
std::string Num(double value);
template <class T>
std::string Num(T) = delete;  // say which precision a value has

// X "," Y, each in its own precision.
template <class X, class Y>
std::string Pt(X x, Y y)
{
    return Num(x) + "," + Num(y);
}

// A text as it may go into a text piece: every control character (CR and LF
// included, which would end the piece and run the rest as commands) becomes
// one blank. The JWW file writes its texts by the same rule.
std::string CleanTextPiece(std::string_view text);

class PieceList {
public:
    // One piece: the text and one carriage return.
    void send(std::string_view text);
    // One piece closed by two carriage returns (the empty piece of DTEXT).
    void sendWithTwoReturns(std::string_view text = {});

    // "LINE " and every point followed by one blank.
    void line(std::initializer_list<std::string> points);
    void line(const std::vector<std::string>& points);
    // "_cecolor" CR name, as one piece; remembers the name.
    void colour(std::string_view name);
    // "CIRCLE"; then centre " " radius.
    void circle(const std::string& centre, const std::string& radius);
    // "ellipse"; "c"; then centre " " axis end " " other axis end.
    void ellipse(const std::string& centre, const std::string& axisEnd, const std::string& otherEnd);
    // "rectang"; then corner " " corner.
    void rectangle(const std::string& corner1, const std::string& corner2);
    // "DTEXT " and the empty piece with two returns: AutoCAD then waits for
    // the start point of the first text.
    void textBlockStart();
    // One text of an open text block: point, height, angle, the text (its
    // control characters made blanks), then the empty piece with two returns.
    // An empty text is left out whole (its empty piece would end the block).
    void text(const std::string& point, const std::string& height, std::string_view angle, std::string_view text);

    const std::vector<std::string>& pieces() const { return pieces_; }
    std::size_t size() const { return pieces_.size(); }
    // The colour name of the last colour command, or empty.
    const std::string& lastColour() const { return lastColour_; }

private:
    std::vector<std::string> pieces_;
    std::string lastColour_;
};

}  // namespace acadcmd
