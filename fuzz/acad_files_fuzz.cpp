// The files the AutoCAD stand-in reads for the control's commands: a script
// cut into the lines it types, and an attribute extraction template. The
// lines joined again with CR LF give the text with its line ends made CR LF
// (a last line end dropped), and a template's fields have a name and a width.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "acad/control_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view in(reinterpret_cast<const char*>(data), size);

    std::string normal;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '\r' || in[i] == '\n') {
            normal += "\r\n";
            if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n')
                ++i;
        } else {
            normal += in[i];
        }
    }
    if (normal.ends_with("\r\n"))
        normal.resize(normal.size() - 2);
    std::string joined;
    const auto lines = acad::ScriptLines(in);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find_first_of("\r\n") != std::string::npos)
            std::abort();
        joined += (i ? "\r\n" : "") + lines[i];
    }
    if (joined != normal)
        std::abort();

    if (const auto fields = acad::ParseTemplate(in)) {
        if (fields->empty())
            std::abort();
        for (const auto& f : *fields)
            if (f.name.empty() || f.width <= 0 || f.width > 999 || (!f.numeric && f.decimals != 0))
                std::abort();
    }
    return 0;
}
