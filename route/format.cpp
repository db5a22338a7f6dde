/*
 * Turns a number into a fixed two- or three-decimal text, padded with leading blanks so the
 * decimal point lands in a set column.
 */
#include "route/format.h"

#include "runtime/numtext.h"

namespace route {

namespace {

std::string padded(int blanks, const std::string& text) { return std::string(blanks, ' ') + text; }

}  // namespace

std::string FormatFixed2(double value)
{
    const float r = rt::ToSingle(rt::Int(value * 100 + 0.51) / 100);
    std::string s = rt::GeneralText(r);
    // Example: 1.5 rounds to 150 / 100 and reads "1.5"; p is 2 and n is 1, so one zero is added
    // and two blanks go in front: "  1.50".
    if (r - rt::Int(r) != 0) {
        const int p = static_cast<int>(s.find('.')) + 1;
        const int n = static_cast<int>(s.size()) - p;
        if (n == 0) s += "00";
        else if (n == 1) s += "0";
        // p is the point's 1-based position; padding applies only when it falls at or before the
        // fourth character.
        if (p <= 3) s = padded(4 - p, s);
        return s;
    }
    switch (s.size()) {
    case 1: return "  " + s + ".00";
    case 2: return " " + s + ".00";
    case 3: return s + ".00";
    default: return s;
    }
}

std::string FormatFixed3(double value)
{
    const float r = rt::ToSingle(rt::Int(value * 1000 + 0.51) / 1000);
    std::string s = rt::GeneralText(r);
    if (r - rt::Int(r) != 0) {
        const int p = static_cast<int>(s.find('.')) + 1;
        const int n = static_cast<int>(s.size()) - p;
        if (n == 0) s += "000";
        else if (n == 1) s += "00";
        else if (n == 2) s += "0";
        if (p <= 4) s = padded(5 - p, s);
        // Two characters before the point: a trailing zero third decimal goes.
        if (p == 3 && s.size() >= 8 && s[7] == '0')
            s.pop_back();
        return s;
    }
    // Whole values: 7 becomes "   7.00"; texts of five or more characters are returned as they
    // are.
    switch (s.size()) {
    case 1: return "   " + s + ".00";
    case 2: return "  " + s + ".00";
    case 3: return " " + s + ".00";
    case 4: return s + ".00";
    default: return s;
    }
}

}  // namespace route
