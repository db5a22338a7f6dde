/*
 * Pulls values out of prompt and history lines and checks caller text byte by byte, stepping by
 * CP932 character where a trail byte could otherwise be misread. Numbers are converted by
 * rt::StrictVal.
 */
#include "control/sequence_text.h"

#include <cmath>
#include <optional>

#include "control/cp932_scan.h"
#include "runtime/numtext.h"
#include "win/files.h"

namespace control {

namespace {

bool IsNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == 'E' || c == 'e' || c == '+' || c == '-' || c == '"' ||
           c == '\'';
}

// A run as a whole decimal number; nullopt when it is none (a foot or inch
// mark, a lone sign, a number too large for a double).
std::optional<double> RunValue(std::string_view run)
{
    // A rejected text and an overflow both become nullopt, and infinite or NaN results are refused
    // too.
    try {
        const auto v = rt::StrictVal(run);
        if (!v || !std::isfinite(*v))
            return std::nullopt;
        return v;
    } catch (const rt::OverflowError&) {
        return std::nullopt;
    }
}

bool HasControlByte(std::string_view text)
{
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F)
            return true;
    }
    return false;
}

}  // namespace

std::string ExtractCurrentValue(std::string_view line)
{
    const std::size_t open = FindText(line, " <");
    const std::size_t close = FindText(line, ">:");
    if (open == std::string_view::npos || close == std::string_view::npos || open >= close)
        return {};
    return std::string(line.substr(open + 2, close - open - 2));
}

bool ParseReadOnlyEcho(std::string_view name, std::string_view echo, std::string* value)
{
    value->clear();
    const std::string key = std::string(name) + std::string(name) + " =";
    if (!StartsWithIgnoreCase(echo, key))
        return false;
    const std::string_view rest = TrimBlanks(echo.substr(key.size()));
    if (!EndsWithChar(rest, ')'))
        return false;
    // Without a "(", the value is empty but the echo still counts: for name X, "XX = 5)" gives ""
    // and true.
    const std::size_t open = FindLastChar(rest, '(');
    *value = std::string(TrimBlanks(rest.substr(0, open == std::string_view::npos ? 0 : open)));
    return true;
}

bool ParsePointText(std::string_view text, double* x, double* y, double* z)
{
    // The appended comma closes, inside the loop, a run that reaches the end; a trimmed text
    // shorter than two bytes is refused before scanning.
    const std::string s = std::string(TrimBlanks(text)) + ",";
    if (s.size() < 3)
        return false;
    std::string_view runs[3];
    int count = 0;
    std::size_t runStart = std::string::npos;
    for (std::size_t i = 0; i < s.size(); i += CharBytes(s, i)) {
        // Bytes of double-byte characters never count as number characters, so such a character
        // ends a run.
        const bool number = CharBytes(s, i) == 1 && !IsLeadByte(s[i]) && IsNumberChar(s[i]);
        if (number && runStart == std::string::npos) {
            runStart = i;
        } else if (!number && runStart != std::string::npos) {
            // A fourth run fails at once, before any value is parsed.
            if (count == 3)
                return false;
            runs[count++] = std::string_view(s).substr(runStart, i - runStart);
            runStart = std::string::npos;
        }
    }
    if (count != 2 && count != 3)
        return false;
    double* out[3] = {x, y, z};
    // With two runs, z is set to 0 before x and y are parsed.
    if (count == 2)
        *z = 0;
    for (int i = 0; i < count; ++i) {
        const auto v = RunValue(runs[i]);
        if (!v)
            return false;
        *out[i] = *v;
    }
    return true;
}

bool IsVariableName(std::string_view name)
{
    name = TrimBlanks(name);
    if (name.empty())
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

bool IsCommandValue(std::string_view value)
{
    return !value.empty() && !HasControlByte(value) && value.find(' ') == std::string_view::npos;
}

bool IsCommandFileName(std::string_view file)
{
    return !file.empty() && !HasControlByte(file) && file.find('"') == std::string_view::npos;
}

// When either text yields no path key, the raw texts are compared ignoring letter case.
bool SameFilePath(std::string_view a, std::string_view b)
{
    const auto ka = win::WindowsPathKey(a);
    const auto kb = win::WindowsPathKey(b);
    if (!ka || !kb)
        return EqualsIgnoreCase(a, b);
    return *ka == *kb;
}

}  // namespace control
