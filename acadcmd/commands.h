#pragma once
// The command vocabulary of AutoCAD: the command texts every drawing of the
// program sends, built as pieces before anything is sent. A piece is the text
// of one execute transaction, its closing carriage return included (a few
// pieces close with two).
//
// Every number goes through the general number text: up to 7 significant
// digits for a float, up to 15 for a double. A point is X "," Y.

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/numtext.h"

namespace acadcmd {

// AutoCAD takes a number typed at a prompt only when its magnitude is below
// 1E+99 (as read from the text sent). A larger one it refuses and asks again,
// so that every piece after it would answer the wrong prompt: texts of the
// route would reach the command prompt and run as commands.
inline constexpr double LargestNumber = 1e99;

// A number that cannot go into a command text: not finite, or, once written,
// beyond LargestNumber; or a size (a radius, a text height) that is not above
// 0, which AutoCAD refuses as well. It is thrown while the pieces are built,
// before anything is sent, so that a drawing holding such a value is refused
// whole.
class NumberRefused : public std::runtime_error {
public:
    enum class Kind {
        Coordinate,  // any number of a point, a distance, a width
        Size,        // a circle's radius or a text's height: above 0 as well
    };
    // `text` is the number as it would have been written, empty when it is
    // not finite; `where` names what it was computed from, in the user's
    // words ("3 行目の取付管1（…）"), empty until someone knows.
    NumberRefused(Kind kind, std::string text, std::string where = {});

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    const std::string& where() const { return where_; }
    // The same refusal, naming where the number came from.
    NumberRefused from(std::string where) const { return NumberRefused(kind_, text_, std::move(where)); }
    // What the user is told: the value, where it came from, that nothing
    // was sent.
    std::string message() const;

private:
    Kind kind_;
    std::string text_;
    std::string where_;
};

// Runs `build`, which builds pieces (or a number text), and returns what it
// returns; a number it refuses is named as coming from `where()` (a text in
// the user's words), unless a narrower step has named its source already.
template <class Where, class Build>
decltype(auto) Naming(Where&& where, Build&& build)
{
    try {
        return build();
    } catch (const NumberRefused& e) {
        if (!e.where().empty())
            throw;
        throw e.from(where());
    }
}

// The general number text of a coordinate, distance or width. Throws
// NumberRefused for a value AutoCAD would not take (see above), so that no
// "inf" and no number beyond AutoCAD's range is ever sent.
std::string Num(float value);
std::string Num(double value);
template <class T>
std::string Num(T) = delete;  // say which precision a value has

// The same for a circle's radius or a text's height, which must be above 0
// as well.
std::string Size(float value);
std::string Size(double value);
template <class T>
std::string Size(T) = delete;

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
    // Nothing would appear in the drawing: no piece, or colour commands only.
    bool drawsNothing() const { return pieces_.size() == colourPieces_; }

private:
    std::vector<std::string> pieces_;
    std::string lastColour_;
    std::size_t colourPieces_ = 0;
};

}  // namespace acadcmd
