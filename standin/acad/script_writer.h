#pragma once
// Writes the answers the command line received as an AutoCAD script: one
// answer a line, in CP932, each line ended by CR LF, so that AutoCAD (or the
// stand-in) replaying the script draws the same drawing. It takes the
// command line's script text (UTF-8, its lines already ended by CR LF).

#include <iosfwd>
#include <string_view>

namespace acad {

class ScriptWriter {
public:
    explicit ScriptWriter(std::ostream& out) : out_(out) {}

    // Throws rt::EncodingError, before writing anything, when an answer holds
    // a character CP932 cannot hold.
    void write(std::string_view text);

private:
    std::ostream& out_;
};

}  // namespace acad
