// The AutoCAD stand-in's command line: any bytes received, cut into
// transactions at every byte 0, in either language (the first byte chooses). Nothing may crash,
// a cancel always leads back to the idle command prompt, the DXF and script
// writers take whatever was drawn, and the script replays to the same drawing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "acad/commandline.h"
#include "acad/dxf_writer.h"
#include "acad/script_writer.h"
#include "runtime/cp932.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto language = data[0] & 1 ? acad::Language::Japanese : acad::Language::English;
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

    acad::CommandLine line(language);
    while (!input.empty()) {
        const std::size_t end = input.find('\0');
        line.receive(input.substr(0, end));
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    }
    (void)line.commandLineText();
    (void)line.history();

    std::ostringstream dxf;
    acad::DxfWriter(dxf).write(line.drawing());
    std::ostringstream script;
    try {
        acad::ScriptWriter(script).write(line.scriptText());
    } catch (const rt::EncodingError&) {
        // Bytes that are no UTF-8 (the DDE server hands over decoded CP932).
    }

    // The script, each line typed and entered, draws the same drawing again:
    // as many entities, and the same DXF.
    acad::CommandLine again(language);
    for (const std::string& answer : line.script())
        again.receive(answer + "\r");
    if (again.drawing().entities().size() != line.drawing().entities().size())
        std::abort();
    std::ostringstream replayed;
    acad::DxfWriter(replayed).write(again.drawing());
    if (replayed.str() != dxf.str())
        std::abort();

    line.receive("\x03");
    if (!line.idle())
        std::abort();
    return 0;
}
