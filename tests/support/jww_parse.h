#pragma once
// A strict reader of JWW coordinate text files, for tests. It takes the raw
// bytes, insists on CR LF after every line (a lone CR or LF is an error, as is
// a last line without its CR LF), classifies every line as one record kind and
// parses its numbers in the exact form the file allows (general form; the
// padded form for padded lines). Anything else throws JwwParseError naming the
// line. Texts are decoded from CP932 to UTF-8.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace jwwtest {

class JwwParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Kind { Pen, Line, PaddedLine, Circle, Ellipse, Text };
enum class TextTail { Horizontal, Up, RowTitle, Leader };

struct Record {
    Kind kind = Kind::Line;
    int line = 0;                  // 1-based line number in the file
    int pen = 0;                   // pen records: their digit; others: the pen in force (0: none yet)
    std::vector<double> numbers;   // line x1 y1 x2 y2; circle x y r; ellipse x y r f; text x y
    TextTail tail = TextTail::Horizontal;
    std::string text;              // texts, as UTF-8
    std::string raw;               // the line's bytes, without CR LF
};

std::vector<Record> ParseJww(std::string_view bytes);

// Parses one number in the general form (no leading blank, no "+", no "-0",
// no trailing zeros after the point, no leading zeros, exponent "E+07" form
// only with a mantissa of one digit before the point). Throws on anything else.
double ParseGeneral(std::string_view text);

// Records of one kind.
std::vector<Record> OfKind(const std::vector<Record>& records, Kind kind);

const char* KindName(Kind kind);

}  // namespace jwwtest
