#pragma once
// INI files ("[section]" lines and "key=value" lines), named by Windows
// paths. Section and key names compare without regard to ASCII letter case;
// texts are bytes in the system code page. A name without a folder lives in
// "C:\WINDOWS", as on Windows. Reading a missing file gives the defaults;
// writing creates it, so whether a missing file may be touched is the
// caller's rule.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

namespace win {

// The text of one INI file, kept line by line so that a write changes only
// the line it must. Any bytes read as some text: lines that are neither a
// section nor a key are kept and ignored.
class IniText {
public:
    IniText() = default;
    explicit IniText(std::string_view bytes);

    // The value of the first such key in the first such section: blanks
    // trimmed, and one pair of enclosing quotes removed.
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    // Replaces the key's line, or adds the key at the end of its section, or
    // adds the section at the end. False (nothing changed) for a name or value
    // that would break the file's lines.
    bool set(std::string_view section, std::string_view key, std::string_view value);
    // The file's bytes, lines ending in CR LF.
    std::string bytes() const;

private:
    struct Line {
        std::string text;
        std::string section;  // folded name of a "[section]" line, else empty
        std::string key;      // folded key of a "key=value" line, else empty
        bool isSection = false;
    };
    std::vector<Line> lines_;
};

// Copies the value (or the default, trailing blanks removed) into the buffer,
// cut to size - 1 bytes; returns the bytes copied.
DWORD GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                              char* buffer, DWORD size, std::string_view file);
// The leading decimal number of the value; the default when the key is
// missing; 0 for a value that is no number or is negative.
UINT GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue, std::string_view file);
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view file);

}  // namespace win
