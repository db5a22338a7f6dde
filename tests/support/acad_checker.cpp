/*
 * Builds checkers from recorded streams and renders their faults as one text for test messages.
 */
#include "support/acad_checker.h"

#include <sstream>

namespace acadcheck {

// Writes one line per fault, then a line naming the prompt when the stream ended away from the
// command prompt; the result is empty when neither applies.
std::string Checker::report() const
{
    std::ostringstream out;
    for (const Fault& f : faults())
        out << "piece " << f.piece << " at " << f.prompt << ": \"" << f.answer << "\": " << f.message << "\n";
    if (!atCommandPrompt())
        out << "the stream ends at " << promptName() << "\n";
    return out.str();
}

Checker Check(const std::vector<std::string>& transactions)
{
    Checker c;
    c.feedAll(transactions);
    return c;
}

}  // namespace acadcheck
