/*
 * Recognises AutoCAD's idle prompt in either language and trims prompts and cancel markers from
 * command-line and history text by byte comparison.
 */
#include "control/idle_prompt.h"

#include "control/cp932_scan.h"

namespace control {

bool IsIdlePrompt(std::string_view text)
{
    // The Japanese prompt must match byte for byte; only the English one ignores letter case.
    return text == kIdlePromptJapanese || EqualsIgnoreCase(text, kIdlePromptEnglish);
}

std::string StripPrompt(std::string_view text)
{
    if (text.starts_with(kIdlePromptJapanese))
        return std::string(text.substr(kIdlePromptJapanese.size()));
    if (StartsWithIgnoreCase(text, kIdlePromptEnglish))
        return std::string(text.substr(kIdlePromptEnglish.size()));
    return std::string(text);
}

std::string StripCancelMarkers(std::string_view text)
{
    // "*" is below every trail byte of code page 932, so a byte scan never
    // takes half a character for it.
    std::size_t start = 0;
    std::size_t at = 0;
    while (at + 1 < text.size()) {
        const std::size_t star = text.find('*', at);
        if (star == std::string_view::npos)
            break;
        // Each marker moves the result's start past it, so "x*Cancel*y*Cancel*Command: " keeps
        // only "Command: "; a "*" that starts no marker only advances the scan by one byte.
        if (text.substr(star, kCancelMarkerJapanese.size()) == kCancelMarkerJapanese) {
            at = star + kCancelMarkerJapanese.size();
            start = at;
        } else if (text.substr(star, kCancelMarkerEnglish.size()) == kCancelMarkerEnglish) {
            at = star + kCancelMarkerEnglish.size();
            start = at;
        } else {
            at = star + 1;
        }
    }
    return std::string(text.substr(start));
}

}  // namespace control
