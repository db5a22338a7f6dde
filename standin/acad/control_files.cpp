// The files the control's commands read: a script, cut into the lines
// AutoCAD types one after the other, and an attribute extraction template.

#include "control_state.h"

namespace acad {

namespace {

// Cuts a script's bytes into lines and reads an attribute extraction template into its fields.
// ParseTemplate splits the template with ScriptLines and skips lines holding only blanks or tabs.
// It hands every other line to Field, which splits the line into a name and a seven-character
// format. One bad line, or no field at all, fails the whole template.
bool Blank(char c) { return c == ' ' || c == '\t'; }

bool Digits(std::string_view s)
{
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return !s.empty();
}

int Number(std::string_view digits)
{
    int n = 0;
    for (char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

// One template line without its line end: "NAME Cwww000" or "NAME Nwwwddd",
// blanks or tabs between and around.
std::optional<TemplateField> Field(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && Blank(line[i]))
        ++i;
    const std::size_t nameStart = i;
    while (i < line.size() && !Blank(line[i]))
        ++i;
    const std::string_view name = line.substr(nameStart, i - nameStart);
    while (i < line.size() && Blank(line[i]))
        ++i;
    const std::size_t formatStart = i;
    while (i < line.size() && !Blank(line[i]))
        ++i;
    const std::string_view format = line.substr(formatStart, i - formatStart);
    while (i < line.size() && Blank(line[i]))
        ++i;
    // The format is a letter then six digits, as "C008000" or "N010002". A third word leaves i
    // short of the line's end and fails the line.
    if (name.empty() || i != line.size() || format.size() != 7 || !Digits(format.substr(1)))
        return std::nullopt;
    TemplateField f;
    f.name = std::string(name);
    // For "N010002" the width is 10, read from "010", and the decimals are 2, read from "002".
    f.width = Number(format.substr(1, 3));
    f.decimals = Number(format.substr(4, 3));
    if (format[0] == 'N' || format[0] == 'n')
        f.numeric = true;
    else if (format[0] != 'C' && format[0] != 'c')
        return std::nullopt;
    // A width of 0 is refused, and so is a character field with decimals, such as "C008002".
    if (f.width == 0 || (!f.numeric && f.decimals != 0))
        return std::nullopt;
    return f;
}

}  // namespace

std::vector<std::string> ScriptLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        lines.emplace_back(bytes.substr(start, i - start));
        // CR LF counts as one line end, and a lone CR or LF ends a line too, so "A\n\nB" gives
        // "A", "" and "B".
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A last line without a line end is kept, and bytes that end in a line end add no empty line
    // after it.
    if (start < bytes.size())
        lines.emplace_back(bytes.substr(start));
    return lines;
}

std::optional<std::vector<TemplateField>> ParseTemplate(std::string_view bytes)
{
    std::vector<TemplateField> fields;
    for (const std::string& line : ScriptLines(bytes)) {
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        auto f = Field(line);
        if (!f)
            return std::nullopt;
        fields.push_back(std::move(*f));
    }
    if (fields.empty())
        return std::nullopt;
    return fields;
}

}  // namespace acad
