#pragma once
// Writes the answers the command line received as an AutoCAD script: one
// answer a line, in CP932, each line ended by CR LF, so that AutoCAD (or the
// stand-in) replaying the script draws the same drawing.

#include <iosfwd>
#include <string>
#include <vector>

namespace acad {

class ScriptWriter {
public:
    explicit ScriptWriter(std::ostream& out) : out_(out) {}

    // Throws rt::EncodingError, before writing anything, when an answer holds
    // a character CP932 cannot hold.
    void write(const std::vector<std::string>& lines);

private:
    std::ostream& out_;
};

}  // namespace acad
