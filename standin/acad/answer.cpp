#include "answer.h"

#include <charconv>

namespace acad {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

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

std::optional<double> ReadNumber(std::string_view s, bool* plus)
{
    std::size_t i = 0;
    bool signPlus = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        signPlus = s[i] == '+';
        ++i;
    }
    const std::size_t start = i;
    bool digits = false;
    while (i < s.size() && digit(s[i])) {
        ++i;
        digits = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && digit(s[i])) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        bool exponent = false;
        while (i < s.size() && digit(s[i])) {
            ++i;
            exponent = true;
        }
        if (!exponent)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(s.data() + start, s.data() + s.size(), v);
    // Numbers beyond 1E+99 are not taken, so that the geometry made from
    // them (midpoints, distances, the next text line) stays finite.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v >= 1e99)
        return std::nullopt;
    if (s[0] == '-')
        v = -v;
    if (signPlus && plus)
        *plus = true;
    return v;
}

std::optional<Point> ReadPoint(std::string_view s, bool* plus)
{
    Point p;
    double* fields[3] = {&p.x, &p.y, &p.z};
    bool anyPlus = false;
    std::size_t count = 0, start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && s[i] != ',')
            continue;
        if (count == 3)
            return std::nullopt;  // a fourth coordinate
        const auto v = ReadNumber(s.substr(start, i - start), &anyPlus);
        if (!v)
            return std::nullopt;
        *fields[count++] = *v;
        start = i + 1;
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
