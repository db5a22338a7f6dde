// The control library's readers of what AutoCAD shows in its command line
// and history during a command sequence: the idle prompt and cancel markers,
// a variable's current value, a read-only variable's echo, a point's
// coordinates; and the checks of texts spliced into command text. The input
// is cut at its first byte 0 into a variable name and AutoCAD's text.
// Stripping keeps a tail of the text, a value lies inside it, a parse that
// succeeds gives finite numbers, and a text that passes a check has none of
// the bytes the check refuses.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "control/idle_prompt.h"
#include "control/sequence_text.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool tailOf(std::string_view part, std::string_view whole)
{
    return part.size() <= whole.size() && whole.substr(whole.size() - part.size()) == part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = in.find('\0');
    const std::string_view name = cut == std::string_view::npos ? std::string_view() : in.substr(0, cut);
    const std::string_view text = cut == std::string_view::npos ? in : in.substr(cut + 1);

    const std::string afterMarkers = control::StripCancelMarkers(text);
    check(tailOf(afterMarkers, text));
    const std::string echo = control::StripPrompt(afterMarkers);
    check(tailOf(echo, afterMarkers));
    if (control::IsIdlePrompt(text))
        check(control::StripPrompt(text).empty());

    const std::string value = control::ExtractCurrentValue(text);
    check(value.empty() || text.find(value) != std::string_view::npos);

    std::string readOnly;
    if (control::ParseReadOnlyEcho(name, echo, &readOnly))
        check(echo.find(readOnly) != std::string::npos);

    double x = 0, y = 0, z = 0;
    if (control::ParsePointText(text, &x, &y, &z))
        check(std::isfinite(x) && std::isfinite(y) && std::isfinite(z));

    if (control::IsVariableName(name)) {
        std::string_view trimmed = name.substr(name.find_first_not_of(' '));
        trimmed = trimmed.substr(0, trimmed.find_last_not_of(' ') + 1);
        for (char c : trimmed)
            check((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
    }
    if (control::IsCommandValue(text))
        check(text.find_first_of(std::string_view("\r\n\003\0 ", 5)) == std::string_view::npos);
    if (control::IsCommandFileName(text))
        check(text.find_first_of(std::string_view("\r\n\003\0\"", 5)) == std::string_view::npos);
    (void)control::SameFilePath(name, text);
    return 0;
}
