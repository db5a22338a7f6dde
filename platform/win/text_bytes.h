#pragma once
// Byte-string helpers for texts in the system code page (CP932): case
// folding and splitting that never take the second byte of a double-byte
// character for a letter or a separator. Not part of the API.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win::detail {

inline bool IsCp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// ASCII letters to upper case; both bytes of a double-byte character stay.
inline std::string FoldCp932(std::string_view text)
{
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (IsCp932Lead(c)) {
            ++i;
            continue;
        }
        if (c >= 'a' && c <= 'z')
            out[i] = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// Splits at every byte that is one of `separators` and not the second byte of
// a double-byte character. nullopt when the text ends inside such a character.
inline std::optional<std::vector<std::string>> SplitCp932(std::string_view text, std::string_view separators)
{
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (IsCp932Lead(c)) {
            if (i + 1 >= text.size())
                return std::nullopt;
            parts.back() += text.substr(i, 2);
            ++i;
        } else if (separators.find(static_cast<char>(c)) != std::string_view::npos) {
            parts.emplace_back();
        } else {
            parts.back() += static_cast<char>(c);
        }
    }
    return parts;
}

}  // namespace win::detail
