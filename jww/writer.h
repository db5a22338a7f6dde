#pragma once
// JwwWriter: the records of a JWW coordinate text file, written to a stream it
// is given. One call per record kind (pen, line, padded line, circle, ellipse,
// text); each record is one line of CP932 bytes ended by CR LF, with no header,
// trailer or blank line.
//
// Numbers are written in their general form; the C++ type of a value decides
// its precision: a float is a Single (at most 7 significant digits), a double a
// Double (at most 15), an int a whole number. So a Single widened to a double
// prints its float digits (1.7f as a double is "1.70000004768372").
//
// A record whose numbers are not finite (an overflow, a division by zero) is
// left out and counted; the writing goes on with the next record. A stream
// that fails to take a record raises JwwWriteError: nothing written after a
// failed record could be trusted.

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace jww {

class JwwWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One number of a record, as its general text.
class Number {
public:
    Number(float value);
    Number(double value);
    Number(int value);

    const std::string& text() const { return text_; }
    bool finite() const { return finite_; }

private:
    std::string text_;
    bool finite_ = true;
};

// The direction tails of a text record; each is followed by the double quote.
enum class Tail {
    Horizontal,  // " 0 0 "
    Up,          // " 0 1 "  band values, the vertical scale note
    RowTitle,    // " 0 1"   the band's row titles: no blank before the quote
    Leader,      // " 37.5 15 "  along the manhole leaders
};

std::string_view TailText(Tail tail);

class JwwWriter {
public:
    explicit JwwWriter(std::ostream& out) : out_(out) {}

    // "lc" and the pen digit (1, 2, 3, 4, 6 or 8).
    void pen(int digit);
    // x1 y1 x2 y2, separated by single blanks.
    void line(Number x1, Number y1, Number x2, Number y2);
    // The same line with every number in the padded form (a blank or its minus
    // sign in front, a blank behind), joined by single blanks. Singles only.
    void paddedLine(float x1, float y1, float x2, float y2);
    // "ci x y r".
    void circle(Number x, Number y, Number r);
    // "ci x y r 0 0 f 0": a full ellipse of half-width r and flatness f.
    void ellipse(Number x, Number y, Number r, Number flatness);
    // "ch x y", the tail, the double quote and the text to the end of the line.
    // Control characters of the text become blanks (the rule of every text the
    // program draws); a character CP932 lacks is written as "?". Both are
    // counted.
    void text(Number x, Number y, Tail tail, std::string_view utf8);

    // Records left out because a number was not finite.
    int skippedRecords() const { return skippedRecords_; }
    // Characters of texts written as "?" because CP932 lacks them.
    int replacedCharacters() const { return replacedCharacters_; }
    // Texts whose control characters were written as blanks.
    int blankedTexts() const { return blankedTexts_; }
    // Records written so far.
    int records() const { return records_; }

private:
    bool allFinite(std::initializer_list<const Number*> numbers);
    void writeLine(std::string& record);

    std::ostream& out_;
    int skippedRecords_ = 0;
    int replacedCharacters_ = 0;
    int blankedTexts_ = 0;
    int records_ = 0;
};

}  // namespace jww
