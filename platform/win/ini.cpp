/*
 * Keeps INI files as editable text and serves the Windows profile calls from them. IniText splits
 * the bytes into Line records once, each holding the line's original text plus its folded section
 * or key name. get and set scan those records in file order, and bytes() joins the texts back with
 * CR LF, so lines that are not touched keep their exact text. Each profile function resolves the
 * file name through filePath and parses the whole file on every call. Nothing is cached between
 * calls: a write reads the file, changes one line and writes it all back.
 */
#include "win/ini.h"

#include <algorithm>
#include <cstring>

#include "win/files.h"
#include "win/text_bytes.h"

namespace win {

namespace {

// Strips only spaces and tabs. CR is removed by the constructor, so the line break and padding are
// handled in separate places.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Any CR or LF counts, because one such byte would split the line when the file is read back.
bool breaksLines(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// A name with no backslash, slash or colon goes to the Windows folder, so "app.ini" becomes
// "C:\WINDOWS\app.ini". "D:app.ini" has a colon and stays as given.
std::string filePath(std::string_view file)
{
    if (file.find_first_of("\\/:") == std::string_view::npos)
        return "C:\\WINDOWS\\" + std::string(file);
    return std::string(file);
}

}  // namespace

IniText::IniText(std::string_view bytes)
{
    std::size_t pos = 0;
    bool first = true;
    // A trailing "\n" ends the loop with pos at the end, so it adds no empty last line. "a\nb\n"
    // gives two lines and "" gives none.
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        std::string_view raw = bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? bytes.size() : end + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        Line line;
        // The text is saved before the mark is stripped, so bytes() writes the mark back out.
        line.text = std::string(raw);
        // A byte-order mark before the first line is kept, and not read as part of it.
        if (first && raw.substr(0, 3) == "\xEF\xBB\xBF")
            raw.remove_prefix(3);
        first = false;
        std::string_view t = trim(raw);
        // A section name runs to the first ']' or, without one, to the line's end. "[ Main ] x"
        // names "Main" and "[Main" names "Main" too.
        if (!t.empty() && t.front() == '[') {
            std::string_view name = t.substr(1);
            name = name.substr(0, name.find(']'));
            line.isSection = true;
            line.section = detail::FoldCp932(trim(name));
        } else if (!t.empty() && t.front() != ';') {
            std::size_t eq = t.find('=');
            if (eq != std::string_view::npos && eq > 0)
                line.key = detail::FoldCp932(trim(t.substr(0, eq)));
        }
        lines_.push_back(std::move(line));
    }
}

std::optional<std::string> IniText::get(std::string_view section, std::string_view key) const
{
    // The arguments are trimmed and folded the same way the constructor folded the lines, so both
    // sides of each comparison match.
    std::string s = detail::FoldCp932(trim(section));
    std::string k = detail::FoldCp932(trim(key));
    bool inside = false;
    bool seen = false;
    for (const Line& line : lines_) {
        if (line.isSection) {
            if (seen && inside)
                break;  // only the first section of that name counts
            inside = line.section == s;
            seen = seen || inside;
            continue;
        }
        // Lines with no key, such as blanks, comments and stray text, never match, even when the
        // key being searched for folds to empty.
        if (!inside || line.key.empty() || line.key != k)
            continue;
        std::string_view t = trim(line.text);
        // The value starts after the first '=' of the trimmed line, so "a = b=c" reads "b=c".
        std::string_view value = trim(t.substr(t.find('=') + 1));
        // One pair of matching outer quotes is removed after trimming: `Name = "Bob"  ` gives Bob.
        // A mismatched pair such as "x' is returned unchanged.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

bool IniText::set(std::string_view section, std::string_view key, std::string_view value)
{
    section = trim(section);
    key = trim(key);
    // Each rejected name or value would be read back differently. A ']' in the section cuts its
    // name, an '=' in the key moves the split, and a leading '[' or ';' makes the line a section
    // or a comment.
    if (section.empty() || key.empty() || breaksLines(section) || breaksLines(key) || breaksLines(value) ||
        section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
        key.front() == '[' || key.front() == ';')
        return false;
    std::string s = detail::FoldCp932(section);
    std::string k = detail::FoldCp932(key);
    // The key is stored trimmed but the value is not. get trims values anyway, so " v " reads back
    // as "v".
    std::string text = std::string(key) + "=" + std::string(value);
    std::optional<std::size_t> sectionAt;
    std::size_t insertAt = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.isSection) {
            // The scan stops at the next header after the matching section. Only the first section
            // with that name is updated, which matches what get reads.
            if (sectionAt)
                break;
            if (line.section == s) {
                sectionAt = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (!sectionAt)
            continue;
        if (line.key == k) {
            lines_[i].text = text;
            return true;
        }
        // insertAt follows the last non-blank line of the section. For "[A]", "x=1", "", "[B]" a
        // new key lands at index 2, before the blank line that separates the sections.
        if (!trim(line.text).empty())
            insertAt = i + 1;
    }
    Line keyLine;
    keyLine.text = text;
    keyLine.key = k;
    if (sectionAt) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(keyLine));
        return true;
    }
    // A section missing from the file is appended at the end, after whatever the last line is,
    // with no blank line added in between.
    Line sectionLine;
    sectionLine.text.reserve(section.size() + 2);
    sectionLine.text += '[';
    sectionLine.text += section;
    sectionLine.text += ']';
    sectionLine.isSection = true;
    sectionLine.section = s;
    lines_.push_back(std::move(sectionLine));
    lines_.push_back(std::move(keyLine));
    return true;
}

std::string IniText::bytes() const
{
    std::string out;
    for (const Line& line : lines_) {
        out += line.text;
        // Every line, the last one included, ends in CR LF. Parsing "a\nb" and writing it back
        // gives "a\r\nb\r\n".
        out += "\r\n";
    }
    return out;
}

DWORD GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                              char* buffer, DWORD size, std::string_view file)
{
    // With no buffer or a zero size, nothing is written and the result is 0.
    if (!buffer || size == 0)
        return 0;
    std::string bytes;
    std::optional<std::string> value;
    if (ReadFileBytes(filePath(file), &bytes))
        value = IniText(bytes).get(section, key);
    // Only the default has trailing spaces removed, and only spaces, not tabs. A found value is
    // used exactly as get returned it.
    std::string_view result = value ? std::string_view(*value) : defaultValue;
    if (!value)
        while (!result.empty() && result.back() == ' ')
            result.remove_suffix(1);
    // The text is cut to leave room for the terminator. A size of 5 and the value "abcdefg" copy
    // "abcd" and return 4.
    std::size_t n = std::min<std::size_t>(result.size(), size - 1);
    std::memcpy(buffer, result.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

UINT GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue, std::string_view file)
{
    std::string bytes;
    if (!ReadFileBytes(filePath(file), &bytes))
        return static_cast<UINT>(defaultValue);
    std::optional<std::string> value = IniText(bytes).get(section, key);
    if (!value)
        return static_cast<UINT>(defaultValue);
    std::string_view v = trim(*value);
    // A value such as "-5" gives 0, not the default.
    if (!v.empty() && v.front() == '-')
        return 0;
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    UINT result = 0;
    // Digits are read until the first non-digit: "12ab" gives 12, and "abc" or "" gives 0.
    for (char c : v) {
        if (c < '0' || c > '9')
            break;
        result = result * 10 + static_cast<UINT>(c - '0');
    }
    return result;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view file)
{
    std::string path = filePath(file);
    // The folder is created only when a bare file name was mapped to "C:\WINDOWS\". Explicit paths
    // must already have their folder.
    if (path.rfind("C:\\WINDOWS\\", 0) == 0 && file.find_first_of("\\/:") == std::string_view::npos)
        CreateDirectory("C:\\WINDOWS");
    std::string bytes;
    IniText text;
    // A file that cannot be read starts out empty, so the file written then holds only the new
    // section and key.
    if (ReadFileBytes(path, &bytes))
        text = IniText(bytes);
    // On a rejected name or value, the function returns before any write, so the file is left as
    // it was.
    if (!text.set(section, key, value))
        return false;
    return WriteFileBytes(path, text.bytes());
}

}  // namespace win
