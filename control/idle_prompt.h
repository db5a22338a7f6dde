#pragma once
// The texts AutoCAD's command-line window shows when it waits for a command
// (its idle prompt, "Command: " or "ｺﾏﾝﾄﾞ: "), and the markers it writes to
// the history when a command is cancelled ("*Cancel*", "*ｷｬﾝｾﾙ*"), with the
// functions that read the command line and the history by them. Texts are
// byte strings in code page 932, where the katakana of these texts are
// single bytes.

#include <string>
#include <string_view>

namespace control {

// "Command: " (9 bytes, compared ignoring letter case) and "ｺﾏﾝﾄﾞ: " (7
// bytes, compared exactly).
inline constexpr std::string_view kIdlePromptEnglish = "Command: ";
inline constexpr std::string_view kIdlePromptJapanese = "\xBA\xCF\xDD\xC4\xDE: ";
// "*Cancel*" (8 bytes) and "*ｷｬﾝｾﾙ*" (7 bytes), both compared exactly.
inline constexpr std::string_view kCancelMarkerEnglish = "*Cancel*";
inline constexpr std::string_view kCancelMarkerJapanese = "*\xB7\xAC\xDD\xBE\xD9*";

// Whether the whole text is an idle prompt: AutoCAD waits for a command and
// nothing is typed.
bool IsIdlePrompt(std::string_view text);
// The text without a leading idle prompt.
std::string StripPrompt(std::string_view text);
// The part of the text after its last cancel marker; the whole text when it
// has none.
std::string StripCancelMarkers(std::string_view text);

}  // namespace control
