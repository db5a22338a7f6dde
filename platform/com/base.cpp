/*
 * Implements the COM base: GUID text in both directions, a per-thread error slot, and conversions
 * between UTF-16, UTF-8 and CP932. The UTF-8 encoder and decoder stand alone and put U+FFFD where
 * input is malformed instead of failing. The CP932 conversions go through UTF-8 and the runtime's
 * CP932 codec. Error information sits in one thread_local slot, so only GetErrorInfo on the same
 * thread sees it, and each GetErrorInfo empties it.
 */
#include "com/base.h"

#include <cstdio>

#include "runtime/cp932.h"
#include "runtime/numtext.h"

namespace com {

IUnknown::~IUnknown() = default;

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

std::string ToString(const GUID& g)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1, g.data2,
                  g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6],
                  g.data4[7]);
    return buffer;
}

std::optional<GUID> ParseGuid(std::string_view text)
{
    // {8-4-4-4-12}
    if (text.size() != 38 || text.front() != '{' || text.back() != '}')
        return std::nullopt;
    // body is the 36 characters between the braces; dashes must be at its offsets 8, 13, 18 and
    // 23, and everything else is read as hex pairs.
    std::string_view body = text.substr(1, 36);
    std::uint8_t bytes[16];
    int n = 0;
    for (std::size_t i = 0; i < body.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (body[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        int hi = rt::HexDigit(body[i]);
        int lo = i + 1 < body.size() ? rt::HexDigit(body[i + 1]) : -1;
        // A non-hex character gives a negative digit and rejects the text; the n >= 16 test keeps
        // writes inside bytes.
        if (hi < 0 || lo < 0 || n >= 16)
            return std::nullopt;
        bytes[n++] = static_cast<std::uint8_t>(hi * 16 + lo);
        i += 2;
    }
    if (n != 16)
        return std::nullopt;
    GUID g;
    // The first three fields are read as numbers in the order they are written:
    // "{12345678-9ABC-DEF0-…" gives data1 0x12345678, data2 0x9ABC and data3 0xDEF0. The last
    // eight bytes are copied as they stand.
    g.data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
              bytes[3];
    g.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    g.data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i)
        g.data4[i] = bytes[8 + i];
    return g;
}

namespace {

thread_local std::optional<ErrorInfo> tlsError;

}  // namespace

void SetErrorInfo(const ErrorInfo& info) { tlsError = info; }
void ClearErrorInfo() { tlsError.reset(); }

std::optional<ErrorInfo> GetErrorInfo()
{
    // Moving out of tlsError leaves it engaged with a moved-from value, so it is reset too, and a
    // second call returns nullopt.
    std::optional<ErrorInfo> out = std::move(tlsError);
    tlsError.reset();
    return out;
}

std::u16string FromUtf8(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6 || (c >> 4) == 0xE || (c >> 3) == 0x1E) {
            len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
            char32_t v = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
            bool ok = i + len <= s.size();
            for (std::size_t k = 1; ok && k < len; ++k) {
                auto cc = static_cast<unsigned char>(s[i + k]);
                if ((cc & 0xC0) != 0x80)
                    ok = false;
                else
                    v = (v << 6) | (cc & 0x3F);
            }
            // minimum[len] rejects overlong forms. C0 80 decodes to 0, which is below 0x80, so it
            // gives U+FFFD and advances one byte, and the lone 80 then gives a second U+FFFD.
            // Surrogates and values past U+10FFFF are rejected the same way.
            static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
            if (ok && v >= minimum[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF))
                cp = v;
            else
                len = 1;
        }
        i += len;
        // A code point above the BMP is split into a surrogate pair: U+1F600 less 0x10000 is
        // 0xF600, which gives D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view t)
{
    std::string out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        char32_t cp = t[i];
        // A high surrogate followed by a low one is joined; any unpaired surrogate is written as
        // U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (t[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string ToAnsi(std::u16string_view text) { return rt::ToCp932Lossy(ToUtf8(text)); }

std::u16string FromAnsi(std::string_view cp932)
{
    // The whole text is converted at once first. Only when the codec throws is it redone piece by
    // piece, so one bad byte does not lose the rest.
    try {
        return FromUtf8(rt::FromCp932(cp932));
    } catch (const rt::EncodingError&) {
    }
    // Character by character, a byte pair for a lead byte; what is not CP932 becomes "?".
    std::u16string out;
    for (std::size_t i = 0; i < cp932.size();) {
        auto c = static_cast<unsigned char>(cp932[i]);
        // A lead byte takes the byte after it when there is one, and a pair the codec refuses
        // becomes a single "?". A lead byte at the very end is converted alone.
        bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        std::size_t len = lead && i + 1 < cp932.size() ? 2 : 1;
        try {
            out += FromUtf8(rt::FromCp932(cp932.substr(i, len)));
        } catch (const rt::EncodingError&) {
            out += u'?';
        }
        i += len;
    }
    return out;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only a-z are folded, by subtracting 32; every other character, non-ASCII letters
        // included, must match exactly.
        char16_t x = a[i] >= u'a' && a[i] <= u'z' ? static_cast<char16_t>(a[i] - 32) : a[i];
        char16_t y = b[i] >= u'a' && b[i] <= u'z' ? static_cast<char16_t>(b[i] - 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

}  // namespace com
