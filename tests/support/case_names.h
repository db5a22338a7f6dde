#pragma once
// Table cases print as their names: GoogleTest shows a parameter by this
// PrintTo in its messages. A file brings it beside its cases with
// `using testcases::PrintTo;` in the namespace the cases are declared in,
// where GoogleTest looks for it.

#include <ostream>

namespace testcases {

template <typename Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

}  // namespace testcases
