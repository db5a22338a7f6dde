#pragma once
// The number and text rules of the program, in one place.
//
// Every number the program reads from a text (a box, a grid cell, a sheet cell)
// and every number it writes into a text (the route tables, AutoCAD commands,
// the JWW file, band labels) goes through these functions. None of them looks
// at the user's locale: "." is always the decimal point.

#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rt {

// Raised where a value does not fit the 16-bit integer it is stored into.
class OverflowError : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

// Val: the number that begins the text. Leading blanks (half-width spaces and
// tabs) are skipped; then an optional sign, digits with at most one ".", and an
// optional exponent (E or D, optional sign, digits) are read; the rest of the
// text is ignored. A text that does not begin with a number gives 0.
double Val(std::string_view text);

// The number the whole text holds (blanks around it allowed), for the places
// that convert strictly rather than by Val: sign, digits with at most one ".",
// optional exponent. nullopt for an empty text or one with anything else.
std::optional<double> StrictVal(std::string_view text);

// The value of one hexadecimal digit (0-9, a-f, A-F), or -1 for any other
// character.
constexpr int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Int: the greatest whole number not above x (Int(-1.5) = -2).
double Int(double x);

// A real value stored into a 16-bit integer: rounded to the nearest whole
// number, a half to the even neighbour (2.5 -> 2, 3.5 -> 4). Throws
// OverflowError when the result lies outside -32768..32767.
std::int16_t ToInteger(double x);

// Single storage: the value as a 32-bit float (what a Single variable holds).
inline float ToSingle(double x) { return static_cast<float>(x); }

// True when a Single can hold x: x is a number and, once rounded to a Single,
// not beyond its range (about ±3.402823E+38). Infinity and NaN fit nowhere.
inline bool FitsSingle(double x) { return std::isfinite(ToSingle(x)); }

// The general text of a number: the shortest decimal text with "." as the
// decimal point, "-" for negatives, no leading blank, no trailing zeros and no
// point for whole values, a "0" before the point of a magnitude below 1. At
// most 7 significant digits for a Single and 15 for a Double; exponent form
// ("1.234568E+07", "1E-05") when the decimal exponent is 7 (Single) or 15
// (Double) or more, or below -4. Zero, negative zero included, gives "0".
std::string GeneralText(float value);
std::string GeneralText(double value);

// The Str text: a blank in front of a value that is not negative, else "-",
// then the digits of the general text, without the "0" before the point of a
// magnitude below 1 (0.5 -> " .5", -0.5 -> "-.5", 45.5 -> " 45.5").
std::string StrText(float value);
std::string StrText(double value);

// The padded form: the Str text followed by one blank (250 -> " 250 ").
std::string PaddedText(float value);
std::string PaddedText(double value);

// Len: the number of characters (not bytes) of a UTF-8 text.
int Len(std::string_view text);

// Trim: the text without leading and trailing half-width blanks. Full-width
// blanks and other white space stay.
std::string Trim(std::string_view text);

// True when the text holds nothing but half-width blanks (or nothing at all).
bool IsBlank(std::string_view text);

// The first n characters (not bytes) of a UTF-8 text; Mid(text, start, n) from
// the 1-based character position start. Both stop at the end of the text.
std::string Left(std::string_view text, int n);
std::string Mid(std::string_view text, int start, int n = -1);
std::string Right(std::string_view text, int n);

}  // namespace rt
