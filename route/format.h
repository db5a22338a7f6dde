#pragma once
// Fixed-decimal texts whose integer part is right-aligned with blanks, so that
// band values, labels and the JWW texts line up on the decimal point.

#include <string>

namespace route {

// Two decimals, the point in the fourth character ("  1.50", " 12.35").
// The value is rounded as Int(x * 100 + 0.51) / 100 and held as a Single;
// whole values of four or more digits keep no decimals ("1234").
std::string FormatFixed2(double value);

// Three decimals, the point in the fifth character ("   1.500", "  12.345").
// Whole values get ".00"; a value with two digits before the point and no
// third decimal shows two decimals ("  12.34", "  -1.50").
std::string FormatFixed3(double value);

}  // namespace route
