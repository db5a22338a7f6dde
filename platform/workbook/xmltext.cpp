// Texts inside the package's XML: what XML 1.0 allows, and the escapes that
// spreadsheet files use for the characters it does not.

#include <cstdio>

#include "runtime/numtext.h"
#include "workbook/package.h"

namespace wb::detail {

namespace {

// The code unit of an escape "_xHHHH_" at text[i], or -1.
long escapeAt(std::string_view text, std::size_t i)
{
    // Needs seven characters, "_x", four hex digits and "_": "_x000D_" gives 0x0D. Anything
    // shorter or different gives -1.
    if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_')
        return -1;
    long unit = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
        int digit = rt::HexDigit(text[k]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// Standard UTF-8: 1 to 4 bytes chosen by the code point's range.
void appendUtf8(std::string& out, unsigned long cp)
{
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

void appendEscape(std::string& out, unsigned unit)
{
    char buffer[8];
    // Masked to 16 bits and written as four uppercase hex digits, the form escapeAt reads back.
    std::snprintf(buffer, sizeof buffer, "_x%04X_", unit & 0xFFFFu);
    out += buffer;
}

// The XML 1.0 Char set: tab, LF and CR, then the rest minus surrogates and U+FFFE/U+FFFF.
bool isXmlChar(unsigned long cp)
{
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
}

}  // namespace

std::string DecodeXstring(std::string_view text)
{
    // Text without "_x" cannot hold an escape and is returned unchanged.
    if (text.find("_x") == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        long unit = escapeAt(text, i);
        // A lone low-surrogate escape, or text that is no escape, is copied one character at a
        // time.
        if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) {
            out += text[i++];
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A character beyond the basic plane comes as two escapes.
            long low = escapeAt(text, i + 7);
            if (low < 0xDC00 || low > 0xDFFF) {
                out += text[i++];
                continue;
            }
            // _xD83D__xDE00_ gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired high
            // escape stays literal.
            appendUtf8(out, 0x10000 + ((static_cast<unsigned long>(unit) - 0xD800) << 10) +
                                (static_cast<unsigned long>(low) - 0xDC00));
            i += 14;
            continue;
        }
        appendUtf8(out, static_cast<unsigned long>(unit));
        i += 7;
    }
    return out;
}

std::string EncodeXstring(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Control bytes other than tab and LF are escaped, so CR is escaped too.
        if (byte < 0x20 && byte != '\t' && byte != '\n') {
            appendEscape(out, byte);
        } else if (byte == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
                   (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
            appendEscape(out, 0xFFFE | (static_cast<unsigned char>(text[i + 2]) & 1));
            i += 2;
        } else if (byte == '_' && escapeAt(text, i) >= 0) {
            // The underscore becomes _x005F_, so "_x0041_" is written as "_x005F_x0041_" and
            // decodes back to "_x0041_".
            appendEscape(out, '_');  // a text that reads like an escape keeps its underscore
        } else {
            out += text[i];
        }
    }
    return out;
}

// Strict UTF-8 check: lead bytes C0, C1 and F5 and above fail, as do truncated sequences, bad
// continuation bytes and overlong forms. Every decoded code point must also pass isXmlChar. Empty
// text passes.
bool IsXmlText(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        unsigned long cp;
        std::size_t length;
        if (lead < 0x80) {
            cp = lead;
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            cp = lead & 0x1F;
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            cp = lead & 0x0F;
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            cp = lead & 0x07;
            length = 4;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // The smallest code point for each length: a two-byte form of 0x41 is below 0x80 and
        // fails.
        static constexpr unsigned long Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < Smallest[length] || !isXmlChar(cp))
            return false;
        i += length;
    }
    return true;
}

// Walks the tree in pre-order without recursion. It checks every name, value and attribute, and
// counts the depth of nodes with children against MaxXmlDepth.
void CheckXmlTree(const pugi::xml_document& doc, const std::string& part)
{
    auto refuse = [&](const std::string& what) { throw FileError("ブックの中身 " + part + " " + what); };
    int depth = 0;
    pugi::xml_node node = doc.first_child();
    while (node) {
        if (!IsXmlText(node.name()) || !IsXmlText(node.value()))
            refuse("に XML で使えない文字があります。");
        for (pugi::xml_attribute a : node.attributes())
            if (!IsXmlText(a.name()) || !IsXmlText(a.value()))
                refuse("に XML で使えない文字があります。");
        if (node.first_child()) {
            if (++depth > MaxXmlDepth)
                refuse("の入れ子が深すぎます（" + std::to_string(MaxXmlDepth) + " 段まで）。");
            node = node.first_child();
            continue;
        }
        // Climbs until a node has a next sibling, leaving one level each step. At the document
        // node it reaches null and the walk ends.
        while (node && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node)
            node = node.next_sibling();
    }
}

}  // namespace wb::detail
