#include "script_writer.h"

#include <algorithm>
#include <ostream>

#include "runtime/cp932.h"

namespace acad {

void ScriptWriter::write(std::string_view text)
{
    // Line by line: the lines of plain ASCII, most of them, need no conversion.
    std::string bytes;
    bytes.reserve(text.size());
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
        if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            bytes += line;
        else
            bytes += rt::ToCp932(line);
        text.remove_prefix(line.size());
    }
    out_ << bytes;
}

}  // namespace acad
