// The INI reader: any bytes read as some text; writing it back is stable; a
// key set through the writer reads back as set. The input's first two lines
// name the section and key tried, the rest is the file.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "win/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::size_t a = in.find('\n');
    std::size_t b = a == std::string_view::npos ? a : in.find('\n', a + 1);
    std::string_view section = in.substr(0, a);
    std::string_view key = a == std::string_view::npos ? std::string_view() : in.substr(a + 1, b - a - 1);
    std::string_view file = b == std::string_view::npos ? in : in.substr(b + 1);

    win::IniText text(file);
    (void)text.get(section, key);
    std::string once = text.bytes();
    if (win::IniText(once).bytes() != once)
        std::abort();
    if (text.set(section, key, "value")) {
        win::IniText back(text.bytes());
        if (back.get(section, key) != std::optional<std::string>("value"))
            std::abort();
    }
    return 0;
}
