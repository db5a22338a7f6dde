#include "script_writer.h"

#include <ostream>

#include "runtime/cp932.h"

namespace acad {

void ScriptWriter::write(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += rt::ToCp932(line);
        bytes += "\r\n";
    }
    out_ << bytes;
}

}  // namespace acad
