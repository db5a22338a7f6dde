/*
 * Converts between numbers and text, and slices UTF-8 text by character, without any locale. Val
 * copies the leading number into a buffer that from_chars accepts, and StrictVal checks that the
 * whole text is that number before handing it to Val. The text formatters chain together:
 * generalDigits gives the general form, strFromGeneral turns it into the Str form, and the padded
 * form adds one blank. Len, Left, Mid and Right all count characters by walking lead bytes with
 * sequenceLength.
 */
#include "runtime/numtext.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace rt {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Formats with printf-style %.*G through to_chars, which ignores the locale,
// then strips nothing more: %G already drops trailing zeros.
template <class T>
std::string generalDigits(T value, int precision)
{
    // The test also catches -0, because -0 == 0.
    if (value == 0 || std::isnan(value))  // -0 gives "0"; NaN never reaches here in practice
        return "0";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    std::string text(buffer, result.ptr);
    // to_chars writes a lowercase exponent letter; it is raised so that 1.234568e+07 comes out as
    // "1.234568E+07".
    for (char& c : text)
        if (c == 'e') c = 'E';
    // to_chars may write "inf": keep it readable rather than crash.
    return text;
}

// Works on the text of the general form. For "-0.25", negative is true and digits is "0.25", which
// becomes ".25", so the result is "-.25". "0" keeps its digit because its second character is not
// ".", so it gives " 0".
std::string strFromGeneral(std::string general)
{
    bool negative = !general.empty() && general[0] == '-';
    std::string digits = negative ? general.substr(1) : general;
    if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.')
        digits.erase(0, 1);
    return (negative ? "-" : " ") + digits;
}

// Number of bytes of the UTF-8 sequence that begins with lead byte c.
int sequenceLength(unsigned char c)
{
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xE) return 3;
    if ((c >> 3) == 0x1E) return 4;
    // The 0x80-0xBF range and invalid lead bytes also fall through to here, so a walk over any
    // bytes always advances.
    return 1;  // a stray continuation byte counts as one character
}

// Byte offset of the character with 0-based index n (or the text's size).
std::size_t byteOffset(std::string_view text, int n)
{
    std::size_t pos = 0;
    while (n > 0 && pos < text.size()) {
        pos += static_cast<std::size_t>(sequenceLength(static_cast<unsigned char>(text[pos])));
        --n;
    }
    // The clamp is needed because a sequence cut off at the end can carry pos past the size. For
    // example, "a" followed by only the lead byte of a 2-byte character, with n = 2, gives pos 3,
    // which is clamped to 2.
    return pos < text.size() ? pos : text.size();
}

}  // namespace

double Val(std::string_view text)
{
    // The number is copied in the form from_chars reads:
    // no "+" sign, "e" for the exponent whatever letter the text used.
    std::string number;  // short texts stay in the string's own buffer
    auto put = [&](char c) { number += c; };
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        // A "+" is not copied, because from_chars rejects a leading plus sign.
        negative = text[i] == '-';
        if (negative)
            put('-');
        ++i;
    }
    bool anyDigit = false;
    while (i < text.size() && isDigit(text[i])) {
        put(text[i++]);
        anyDigit = true;
    }
    if (i < text.size() && text[i] == '.') {
        put(text[i++]);
        while (i < text.size() && isDigit(text[i])) {
            put(text[i++]);
            anyDigit = true;
        }
    }
    // With no digits there is no number, so ".", "-" and "" all give 0 here.
    if (!anyDigit)
        return 0;
    bool tinyExponent = false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t j = i + 1;
        bool expNegative = j < text.size() && text[j] == '-';
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        // An exponent letter that is not followed by digits is left unread. "2E" and "2E+" both
        // give 2.
        if (j < text.size() && isDigit(text[j])) {
            put('e');
            if (expNegative)
                put('-');
            while (j < text.size() && isDigit(text[j]))
                put(text[j++]);
            // Remembers that an out-of-range result came from a negative exponent, meaning
            // underflow rather than overflow.
            tinyExponent = expNegative;
        }
    }
    double value = 0;
    // For "  -1.5D+3xyz" the buffer holds "-1.5e3", so the result is -1500. The "xyz" is never
    // copied.
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Underflow gives a zero with the text's sign instead of an error, so "1E-999" gives 0.
        if (tinyExponent)
            return negative ? -0.0 : 0.0;
        throw OverflowError("数値が大きすぎます: " + std::string(text));
    }
    return value;
}

// Scans the same grammar as Val over the text with its blanks trimmed, but it also requires
// exponent digits after the letter and nothing after the number. " 12.5 " gives 12.5, while
// "12.5x", "1E" and "." give nullopt. The number is then read by Val, so a huge exponent still
// throws OverflowError.
std::optional<double> StrictVal(std::string_view text)
{
    std::size_t i = 0;
    std::size_t end = text.size();
    while (i < end && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    std::size_t j = i;
    if (j < end && (text[j] == '+' || text[j] == '-'))
        ++j;
    bool anyDigit = false;
    while (j < end && isDigit(text[j])) {
        ++j;
        anyDigit = true;
    }
    if (j < end && text[j] == '.') {
        ++j;
        while (j < end && isDigit(text[j])) {
            ++j;
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    if (j < end && (text[j] == 'E' || text[j] == 'e' || text[j] == 'D' || text[j] == 'd')) {
        ++j;
        if (j < end && (text[j] == '+' || text[j] == '-'))
            ++j;
        bool expDigit = false;
        while (j < end && isDigit(text[j])) {
            ++j;
            expDigit = true;
        }
        if (!expDigit)
            return std::nullopt;
    }
    if (j != end)
        return std::nullopt;
    return Val(text.substr(i, end - i));
}

double Int(double x) { return std::floor(x); }

std::int16_t ToInteger(double x)
{
    double rounded = std::nearbyint(x);  // default rounding mode: halves to even
    // The negated form also rejects NaN. For example, 32767.5 rounds to 32768 (the even neighbour)
    // and throws, while -32768.5 rounds to -32768 and passes.
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        throw OverflowError("オーバーフローしました。");
    return static_cast<std::int16_t>(rounded);
}

std::string GeneralText(float value) { return generalDigits(value, 7); }
std::string GeneralText(double value) { return generalDigits(value, 15); }

std::string StrText(float value) { return strFromGeneral(GeneralText(value)); }
std::string StrText(double value) { return strFromGeneral(GeneralText(value)); }

std::string PaddedText(float value) { return StrText(value) + " "; }
std::string PaddedText(double value) { return StrText(value) + " "; }

int Len(std::string_view text)
{
    int count = 0;
    // Counts lead bytes, so "aé" is 2 characters even though it is 3 bytes.
    for (std::size_t pos = 0; pos < text.size(); ++count)
        pos += static_cast<std::size_t>(sequenceLength(static_cast<unsigned char>(text[pos])));
    return count;
}

std::string Trim(std::string_view text)
{
    // Only the ' ' character is trimmed; a tab is kept.
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::string Left(std::string_view text, int n)
{
    if (n <= 0)
        return {};
    return std::string(text.substr(0, byteOffset(text, n)));
}

std::string Mid(std::string_view text, int start, int n)
{
    // A start below 1 acts as 1. A start past the last character gives "".
    if (start < 1)
        start = 1;
    std::size_t from = byteOffset(text, start - 1);
    if (from >= text.size())
        return {};
    std::string_view rest = text.substr(from);
    if (n < 0)
        return std::string(rest);
    // Mid("abcde", 2, 3) starts at byte 1, so the rest is "bcde" and the first 3 characters give
    // "bcd".
    return std::string(rest.substr(0, byteOffset(rest, n)));
}

std::string Right(std::string_view text, int n)
{
    int length = Len(text);
    if (n >= length)
        return std::string(text);
    // For n <= 0 the start lands at or past the end, so the result is "". For example,
    // Right("abc", 0) is Mid("abc", 4), which gives "".
    return Mid(text, length - n + 1);
}

}  // namespace rt
