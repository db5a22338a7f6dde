#pragma once
// Scanning byte strings in code page 932 the way the control library must:
// a lead byte and its trail byte are one character, so a trail byte (which
// may be 0x5C "\" or 0x7C "|", or an ASCII letter) is never taken for a
// separator, a marker or a letter. Letter case is folded for ASCII letters of
// single-byte characters only.

#include <cstddef>
#include <string>
#include <string_view>

namespace control {

inline bool IsLeadByte(char c)
{
    auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The number of bytes of the character that starts at `pos`: 2 for a lead
// byte followed by another byte, else 1.
inline std::size_t CharBytes(std::string_view text, std::size_t pos)
{
    return (IsLeadByte(text[pos]) && pos + 1 < text.size()) ? 2 : 1;
}

// The longest prefix of at most `maxBytes` bytes that does not end inside a
// double-byte character (a lone lead byte at the cut is left out).
inline std::string_view CutChars(std::string_view text, std::size_t maxBytes)
{
    std::size_t end = 0;
    while (end < text.size()) {
        std::size_t n = CharBytes(text, end);
        if (IsLeadByte(text[end]) && n == 1)
            break;  // a lead byte whose trail byte is missing
        if (end + n > maxBytes)
            break;
        end += n;
    }
    return text.substr(0, end);
}

// The first position at or after `from` where the single-byte character `c`
// stands as a character of its own; npos when none.
inline std::size_t FindChar(std::string_view text, char c, std::size_t from = 0)
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (i >= from && text[i] == c && !IsLeadByte(c))
            return i;
        i += CharBytes(text, i);
    }
    return std::string_view::npos;
}

// The first character position at or after `from` where `needle` starts;
// npos when none. An empty needle is found at `from`.
inline std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from = 0)
{
    if (needle.empty())
        return from <= text.size() ? from : std::string_view::npos;
    std::size_t i = 0;
    while (i < text.size()) {
        if (i >= from && text.substr(i, needle.size()) == needle)
            return i;
        i += CharBytes(text, i);
    }
    return std::string_view::npos;
}

// The last character that is `c`; npos when none.
inline std::size_t FindLastChar(std::string_view text, char c)
{
    std::size_t found = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); i += CharBytes(text, i))
        if (text[i] == c)
            found = i;
    return found;
}

// ASCII letters of single-byte characters to upper case.
inline std::string UpperAscii(std::string_view text)
{
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); i += CharBytes(out, i))
        if (out[i] >= 'a' && out[i] <= 'z')
            out[i] = static_cast<char>(out[i] - 'a' + 'A');
    return out;
}

inline bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && UpperAscii(a) == UpperAscii(b);
}

// Whether the first bytes of `text` are `prefix`, ignoring the letter case of
// ASCII letters. The comparison is bytewise over the prefix's length, as the
// library compares fixed-length heads of window texts.
inline bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// Blanks (spaces) removed at both ends. A blank is never a trail byte.
inline std::string_view TrimBlanks(std::string_view text)
{
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    return text.substr(b, e - b);
}

// Whether the last character of the text is the single-byte character `c`.
inline bool EndsWithChar(std::string_view text, char c)
{
    std::size_t last = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); i += CharBytes(text, i))
        last = i;
    return last != std::string_view::npos && text[last] == c && last + 1 == text.size();
}

}  // namespace control
