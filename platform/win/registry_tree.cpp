/*
 * Turns a registry tree into the text of its file and back. The text is a header line, then, hive
 * by hive (HKCR, HKCU, HKLM), a "key" line per key with its "value" lines after it, values in the
 * order they were first set, and subkeys depth-first in the order of their folded names. Names
 * escape to %XX any byte that could be read as the syntax, and data is lower-case hex.
 * ParseRegTree builds into a fresh tree and moves it into the caller's only when every line
 * parses. RegKey keeps its values in a vector with an index from folded name to position.
 */
#include "win/registry_tree.h"

#include <algorithm>
#include <optional>

#include "runtime/numtext.h"
#include "win/text_bytes.h"

namespace win::detail {

namespace {

constexpr std::string_view kHeader = "kvt-registry 1";
const char* const kHiveNames[3] = {"HKCR", "HKCU", "HKLM"};
const char kHex[] = "0123456789ABCDEF";
const char kDataHex[] = "0123456789abcdef";

// Tokens of the file: bytes that could be mistaken for its syntax are
// written as %XX.
void appendEscaped(std::string& out, std::string_view bytes, bool valueName)
{
    // The empty (default) value name is written as "@"; a name that is "@" itself is escaped to
    // %40, so the two stay apart.
    if (valueName && bytes.empty()) {
        out += '@';
        return;
    }
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        // Blanks, control bytes and bytes 0x7F and above, which includes every CP932 double-byte
        // character, are escaped, as are '%', '\\' and '@': "a b" becomes "a%20b", and a 0x5C
        // second byte becomes %5C, never a path separator.
        bool plain = c > 0x20 && c < 0x7F && c != '%' && c != '\\' && c != '@';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
}

bool unescape(std::string_view token, std::string* out)
{
    out->clear();
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (token[i] != '%') {
            out->push_back(token[i]);
            continue;
        }
        // Two digits must follow '%': "%4" at the end fails.
        if (i + 2 >= token.size())
            return false;
        int hi = rt::HexDigit(token[i + 1]);
        int lo = rt::HexDigit(token[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out->push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

std::vector<std::string_view> tokens(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (pos <= line.size()) {
        // Splits at every single blank, so two blanks in a row or a trailing blank give an empty
        // token, which both line kinds refuse.
        std::size_t blank = line.find(' ', pos);
        if (blank == std::string_view::npos) {
            out.push_back(line.substr(pos));
            break;
        }
        out.push_back(line.substr(pos, blank - pos));
        pos = blank + 1;
    }
    return out;
}

void writeKey(std::string& out, const RegKey& key, const char* hive, std::string& path)
{
    // A hive root without values gets no line; every key below it has a path, so it gets its line
    // even when it holds no values, and empty keys are kept.
    if (!path.empty() || !key.values().empty()) {
        out += "key ";
        out += hive;
        if (!path.empty()) {
            out += ' ';
            out += path;
        }
        out += '\n';
    }
    for (const RegValue& v : key.values()) {
        out += "value ";
        appendEscaped(out, v.name, true);
        out += ' ';
        out += std::to_string(v.type);
        out += ' ';
        // Empty data is written as '-' and not as an empty token; the DWORD 1 is written as
        // "01000000".
        if (v.data.empty())
            out += '-';
        const std::size_t at = out.size();
        // The hex digits are written in place after one resize.
        out.resize(at + 2 * v.data.size());
        char* hex = out.data() + at;
        for (char ch : v.data) {
            auto c = static_cast<unsigned char>(ch);
            *hex++ = kDataHex[c >> 4];
            *hex++ = kDataHex[c & 15];
        }
        out += '\n';
    }
    for (const auto& [folded, sub] : key.subkeys) {
        // The path grows in place for each child and is cut back afterwards: "A" becomes "A\B" for
        // child B, then "A" again.
        const std::size_t length = path.size();
        if (!path.empty())
            path += '\\';
        appendEscaped(path, sub->name, false);
        writeKey(out, *sub, hive, path);
        path.resize(length);
    }
}

// The key a "key" line names, made as needed below its hive.
bool openPath(RegKey* hive, std::string_view path, RegKey** out)
{
    RegKey* current = hive;
    std::size_t depth = 0;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t sep = path.find('\\', start);
        std::string_view seg = path.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start);
        std::string name;
        // An empty segment, as in "A\\B" or a trailing '\\', refuses the line.
        if (seg.empty() || !unescape(seg, &name))
            return false;
        // The unescaped name must be exactly one key name: a backslash that SplitCp932 takes as a
        // separator, or bytes it rejects, refuse the line.
        std::optional<std::vector<std::string>> parts = SplitCp932(name, "\\");
        if (name.size() > kMaxKeyName || !parts || parts->size() != 1 || ++depth > kMaxDepth)
            return false;
        // Keys are found by folded name, so "Foo" and then "FOO" reach the same key, which keeps
        // the first spelling.
        std::string folded = FoldCp932(name);
        auto it = current->subkeys.find(folded);
        if (it == current->subkeys.end()) {
            auto child = std::make_shared<RegKey>();
            child->name = std::move(name);
            child->parent = current;
            it = current->subkeys.emplace(std::move(folded), std::move(child)).first;
        }
        current = it->second.get();
        if (sep == std::string_view::npos)
            break;
        start = sep + 1;
    }
    *out = current;
    return true;
}

}  // namespace

RegValue* RegKey::value(std::string_view name)
{
    // Found without regard to case; the pointer returned points into values_, which a later
    // push_back in setValue may move.
    auto it = index_.find(FoldCp932(name));
    return it == index_.end() ? nullptr : &values_[it->second];
}

void RegKey::setValue(std::string_view name, DWORD type, std::string data)
{
    // emplace leaves an existing entry alone: a value set again keeps its place and first
    // spelling, and only its type and data change.
    auto [it, added] = index_.emplace(FoldCp932(name), values_.size());
    if (added) {
        values_.push_back({std::string(name), type, std::move(data)});
        return;
    }
    RegValue& v = values_[it->second];
    v.type = type;
    v.data = std::move(data);
}

bool RegKey::eraseValue(std::string_view name)
{
    auto it = index_.find(FoldCp932(name));
    if (it == index_.end())
        return false;
    const std::size_t position = it->second;
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(position));
    index_.erase(it);
    // Positions after the erased one move down by one: with a, b and c at 0, 1 and 2, erasing b
    // moves c to 1.
    for (auto& [folded, at] : index_)
        if (at > position)
            --at;
    return true;
}

RegTree::RegTree()
{
    for (auto& h : hives)
        h = std::make_shared<RegKey>();
}

void MarkDeleted(RegKey& key)
{
    // Marks the whole subtree; nothing is removed from any map here.
    key.deleted = true;
    for (auto& [name, sub] : key.subkeys)
        MarkDeleted(*sub);
}

std::string RegTreeText(const RegTree& tree)
{
    std::string out(kHeader);
    out += '\n';
    std::string path;
    // The path buffer is shared by the hives; writeKey leaves it empty after each.
    for (int i = 0; i < 3; ++i)
        writeKey(out, *tree.hives[i], kHiveNames[i], path);
    return out;
}

bool ParseRegTree(std::string_view text, RegTree* tree, std::string* error)
{
    // Built apart, so a text that fails leaves *tree as it was.
    RegTree fresh;
    auto fail = [&](std::size_t line, const char* why) {
        if (error)
            *error = "line " + std::to_string(line) + ": " + why;
        return false;
    };
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    RegKey* current = nullptr;
    bool headerSeen = false;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        ++lineNo;
        // Lines ending in CRLF are read like LF ones.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!headerSeen) {
            if (line != kHeader)
                return fail(lineNo, "not a registry file");
            headerSeen = true;
            continue;
        }
        if (line.empty())
            continue;
        std::vector<std::string_view> t = tokens(line);
        // tokens() always gives at least one token, so t[0] is always there.
        if (t[0] == "key") {
            if (t.size() < 2 || t.size() > 3)
                return fail(lineNo, "a key line needs a hive and a path");
            int hive = -1;
            for (int i = 0; i < 3; ++i)
                if (t[1] == kHiveNames[i])
                    hive = i;
            if (hive < 0)
                return fail(lineNo, "unknown hive");
            current = fresh.hives[hive].get();
            // A key line with no path selects the hive itself, which may hold values.
            if (t.size() == 3 && !openPath(current, t[2], &current))
                return fail(lineNo, "bad key name");
        } else if (t[0] == "value") {
            if (!current)
                return fail(lineNo, "a value before any key");
            if (t.size() != 4)
                return fail(lineNo, "a value line needs a name, a type and data");
            std::string name;
            // "@" is the default value (the name stays empty); any other name must unescape to at
            // least one byte.
            if (t[1] != "@" && (t[1].empty() || !unescape(t[1], &name) || name.empty()))
                return fail(lineNo, "bad value name");
            if (name.size() > kMaxValueName)
                return fail(lineNo, "value name too long");
            std::string_view typeText = t[2];
            // At most ten digits, checked before stoull so that it cannot throw; 4294967295
            // passes, 9999999999 fails the range check below.
            if (typeText.empty() || typeText.size() > 10 ||
                !std::all_of(typeText.begin(), typeText.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return fail(lineNo, "bad value type");
            unsigned long long type = std::stoull(std::string(typeText));
            if (type > 0xFFFFFFFFull)
                return fail(lineNo, "bad value type");
            std::string data;
            std::string_view hexText = t[3];
            if (hexText != "-") {
                // Data needs an even count of hex digits, at most kMaxData bytes.
                if (hexText.empty() || hexText.size() % 2 != 0 || hexText.size() / 2 > kMaxData)
                    return fail(lineNo, "bad value data");
                data.resize(hexText.size() / 2);
                for (std::size_t i = 0; i < data.size(); ++i) {
                    int hi = rt::HexDigit(hexText[2 * i]);
                    int lo = rt::HexDigit(hexText[2 * i + 1]);
                    if (hi < 0 || lo < 0)
                        return fail(lineNo, "bad value data");
                    data[i] = static_cast<char>(hi * 16 + lo);
                }
            }
            // A value named twice in one key, in any case, keeps its first place and takes the
            // last type and data.
            current->setValue(name, static_cast<DWORD>(type), std::move(data));
        } else {
            return fail(lineNo, "unknown line");
        }
    }
    if (!headerSeen)
        return fail(1, "not a registry file");
    *tree = std::move(fresh);
    return true;
}

}  // namespace win::detail
