#include "answer.h"

#include <charconv>
#include <cstdint>

namespace acad {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// The powers of ten up to 1E15 (all exact doubles).
constexpr double PowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = lower(c);
    return out;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

namespace {

// The number that starts at s[i] and ends at the next "," or at the end, by
// the rules of ReadNumber; i is left at that end.
std::optional<double> NumberAt(std::string_view s, std::size_t& i, bool* plus)
{
    const std::size_t field = i;
    bool signPlus = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        signPlus = s[i] == '+';
        ++i;
    }
    const std::size_t start = i;
    // The digits as one integer, and how many of them are decimals: most
    // answers are short decimals, read exactly from these below. (With more
    // than 15 digits the integer may have wrapped; it is not used then.)
    std::uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    for (; i < s.size() && digit(s[i]); ++i, ++digits)
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(s[i] - '0');
    if (i < s.size() && s[i] == '.') {
        ++i;
        for (; i < s.size() && digit(s[i]); ++i, ++digits, ++decimals)
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(s[i] - '0');
    }
    if (digits == 0)
        return std::nullopt;
    bool exponent = false;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        for (; i < s.size() && digit(s[i]); ++i)
            exponent = true;
        if (!exponent)
            return std::nullopt;
    }
    if (i != s.size() && s[i] != ',')
        return std::nullopt;
    double v = 0;
    if (digits <= 15 && !exponent) {
        // An integer below 10^15 and a power of ten up to 1E15 are both
        // exact doubles, and one division rounds correctly: the quotient is
        // the double nearest the decimal, as from_chars reads it (and quicker).
        v = static_cast<double>(mantissa) / PowersOfTen[decimals];
    } else {
        const auto r = std::from_chars(s.data() + start, s.data() + i, v);
        if (r.ec != std::errc() || r.ptr != s.data() + i)
            return std::nullopt;
    }
    // Numbers beyond 1E+99 are not taken, so that the geometry made from
    // them (midpoints, distances, the next text line) stays finite.
    if (v >= 1e99)
        return std::nullopt;
    if (s[field] == '-')
        v = -v;
    if (signPlus && plus)
        *plus = true;
    return v;
}

}  // namespace

std::optional<double> ReadNumber(std::string_view s, bool* plus)
{
    std::size_t i = 0;
    const auto v = NumberAt(s, i, plus);
    if (!v || i != s.size())
        return std::nullopt;
    return v;
}

std::optional<Point> ReadPoint(std::string_view s, bool* plus)
{
    Point p;
    double* fields[3] = {&p.x, &p.y, &p.z};
    bool anyPlus = false;
    std::size_t count = 0, i = 0;
    for (;;) {
        const auto v = NumberAt(s, i, &anyPlus);
        if (!v)
            return std::nullopt;
        *fields[count++] = *v;
        if (i == s.size())
            break;
        ++i;  // past the ","
        if (count == 3)
            return std::nullopt;  // a fourth coordinate
    }
    if (count < 2)
        return std::nullopt;
    if (anyPlus && plus)
        *plus = true;
    return p;
}

bool IsKeyword(std::string_view answer, std::string_view keyword, std::size_t shortest)
{
    if (!answer.empty() && answer[0] == '_')
        answer.remove_prefix(1);
    if (answer.size() < shortest || answer.size() > keyword.size())
        return false;
    return EqualNoCase(answer, keyword.substr(0, answer.size()));
}

}  // namespace acad
