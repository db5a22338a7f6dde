#include "win/registry.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "fileio/replace.h"
#include "win/text_bytes.h"

namespace win {

namespace detail {

struct RegValue {
    std::string name;
    DWORD type = REG_NONE;
    std::string data;
};

struct RegKey {
    std::string name;
    std::map<std::string, std::shared_ptr<RegKey>> subkeys;  // by folded name
    std::vector<RegValue> values;
    RegKey* parent = nullptr;
    bool deleted = false;

    RegValue* value(std::string_view n)
    {
        std::string folded = FoldCp932(n);
        for (RegValue& v : values)
            if (FoldCp932(v.name) == folded)
                return &v;
        return nullptr;
    }
};

}  // namespace detail

using detail::RegKey;
using detail::RegValue;

namespace {

constexpr std::string_view kHeader = "kvt-registry 1";
constexpr std::size_t kMaxKeyName = 255;
constexpr std::size_t kMaxValueName = 16383;
constexpr std::size_t kMaxData = 1024 * 1024;
constexpr std::size_t kMaxDepth = 512;
const char* const kHiveNames[3] = {"HKCR", "HKCU", "HKLM"};

int hiveIndex(Hkey key)
{
    if (key >= HKEY_CLASSES_ROOT && key <= HKEY_LOCAL_MACHINE)
        return static_cast<int>(key - HKEY_CLASSES_ROOT);
    return -1;
}

void markDeleted(RegKey& key)
{
    key.deleted = true;
    for (auto& [name, sub] : key.subkeys)
        markDeleted(*sub);
}

// Tokens of the file: bytes that could be mistaken for its syntax are
// written as %XX.
std::string escape(std::string_view bytes, bool valueName)
{
    static const char* hex = "0123456789ABCDEF";
    if (valueName && bytes.empty())
        return "@";
    std::string out;
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        bool plain = c > 0x20 && c < 0x7F && c != '%' && c != '\\' && c != '@';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool unescape(std::string_view token, std::string* out)
{
    out->clear();
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (token[i] != '%') {
            out->push_back(token[i]);
            continue;
        }
        if (i + 2 >= token.size())
            return false;
        int hi = hexDigit(token[i + 1]);
        int lo = hexDigit(token[i + 2]);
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

void writeKey(std::ostringstream& out, const RegKey& key, const std::string& hive, const std::string& path)
{
    if (!path.empty() || !key.values.empty())
        out << "key " << hive << (path.empty() ? "" : " ") << path << '\n';
    static const char* hex = "0123456789abcdef";
    for (const RegValue& v : key.values) {
        out << "value " << escape(v.name, true) << ' ' << v.type << ' ';
        if (v.data.empty())
            out << '-';
        for (char ch : v.data) {
            auto c = static_cast<unsigned char>(ch);
            out << hex[c >> 4] << hex[c & 15];
        }
        out << '\n';
    }
    for (const auto& [folded, sub] : key.subkeys)
        writeKey(out, *sub, hive, path.empty() ? escape(sub->name, false) : path + "\\" + escape(sub->name, false));
}

}  // namespace

Registry::Registry()
{
    for (auto& h : hives_)
        h = std::make_shared<RegKey>();
    for (int i = 0; i < 3; ++i)
        open_[HKEY_CLASSES_ROOT + static_cast<Hkey>(i)] = {hives_[i], KEY_ALL_ACCESS, false};
}

Registry::Registry(std::filesystem::path file) : Registry()
{
    file_ = std::move(file);
    persistent_ = true;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec))
        return;
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string problem;
    if (!in.bad() && loadText(bytes.str(), &problem))
        return;
    if (in.bad())
        problem = "it cannot be read";
    std::filesystem::path aside = file_;
    aside += ".damaged";
    std::filesystem::rename(file_, aside, ec);
    loadError_ = "The registry file \"" + file_.string() + "\" is damaged (" + problem + ")";
    if (ec) {
        // Never write over a file that could not be kept aside.
        persistent_ = false;
        loadError_ += "; it is left as it is and changes are not saved.";
    } else {
        loadError_ += "; it was kept as \"" + aside.string() + "\" and the registry starts empty.";
    }
}

Registry::~Registry()
{
    if (dirty_)
        save();
}

Registry::OpenKeyEntry* Registry::entry(Hkey key)
{
    auto it = open_.find(key);
    return it == open_.end() ? nullptr : &it->second;
}

void Registry::touch(OpenKeyEntry& e)
{
    dirty_ = true;
    e.changed = true;
}

LONG Registry::resolve(Hkey key, std::string_view subKey, bool create, std::shared_ptr<RegKey>* out, bool* created)
{
    OpenKeyEntry* e = entry(key);
    if (!e)
        return ERROR_INVALID_HANDLE;
    if (e->key->deleted)
        return ERROR_KEY_DELETED;
    if (created)
        *created = false;
    std::shared_ptr<RegKey> node = e->key;
    if (!subKey.empty()) {
        if (subKey.front() == '\\')
            return ERROR_BAD_PATHNAME;
        std::optional<std::vector<std::string>> parts = detail::SplitCp932(subKey, "\\");
        if (!parts)
            return ERROR_BAD_PATHNAME;
        if (parts->size() > 1 && parts->back().empty())
            parts->pop_back();  // one trailing "\" is allowed
        if (parts->size() > kMaxDepth)
            return ERROR_INVALID_PARAMETER;
        for (const std::string& part : *parts) {
            if (part.empty())
                return ERROR_BAD_PATHNAME;
            if (part.size() > kMaxKeyName)
                return ERROR_INVALID_PARAMETER;
            std::string folded = detail::FoldCp932(part);
            auto it = node->subkeys.find(folded);
            if (it != node->subkeys.end()) {
                node = it->second;
                continue;
            }
            if (!create)
                return ERROR_FILE_NOT_FOUND;
            if (!(e->access & KEY_CREATE_SUB_KEY))
                return ERROR_ACCESS_DENIED;
            auto child = std::make_shared<RegKey>();
            child->name = part;
            child->parent = node.get();
            node->subkeys.emplace(folded, child);
            node = child;
            if (created)
                *created = true;
        }
    }
    *out = node;
    return ERROR_SUCCESS;
}

LONG Registry::OpenKey(Hkey key, std::string_view subKey, DWORD access, Hkey* result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = 0;
    std::shared_ptr<RegKey> node;
    if (LONG rc = resolve(key, subKey, false, &node, nullptr); rc != ERROR_SUCCESS)
        return rc;
    Hkey h = next_;
    next_ += 4;
    open_[h] = {node, access, false};
    *result = h;
    return ERROR_SUCCESS;
}

LONG Registry::CreateKey(Hkey key, std::string_view subKey, DWORD access, Hkey* result, DWORD* disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = 0;
    std::shared_ptr<RegKey> node;
    bool created = false;
    if (LONG rc = resolve(key, subKey, true, &node, &created); rc != ERROR_SUCCESS)
        return rc;
    Hkey h = next_;
    next_ += 4;
    open_[h] = {node, access, false};
    if (created)
        touch(open_[h]);
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = h;
    return ERROR_SUCCESS;
}

LONG Registry::CloseKey(Hkey key)
{
    if (hiveIndex(key) >= 0)
        return ERROR_SUCCESS;
    auto it = open_.find(key);
    if (it == open_.end())
        return ERROR_INVALID_HANDLE;
    bool changed = it->second.changed;
    open_.erase(it);
    if (changed && dirty_)
        save();
    return ERROR_SUCCESS;
}

LONG Registry::QueryValue(Hkey key, std::string_view name, DWORD* type, void* data, DWORD* size)
{
    OpenKeyEntry* e = entry(key);
    if (!e)
        return ERROR_INVALID_HANDLE;
    if (e->key->deleted)
        return ERROR_KEY_DELETED;
    if (!(e->access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    RegValue* v = e->key->value(name);
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = v->type;
    auto length = static_cast<DWORD>(v->data.size());
    if (!data) {
        if (size)
            *size = length;
        return ERROR_SUCCESS;
    }
    if (!size)
        return ERROR_INVALID_PARAMETER;
    if (*size < length) {
        *size = length;
        return ERROR_MORE_DATA;
    }
    if (length)
        std::memcpy(data, v->data.data(), length);
    *size = length;
    return ERROR_SUCCESS;
}

LONG Registry::SetValue(Hkey key, std::string_view name, DWORD type, const void* data, DWORD size)
{
    OpenKeyEntry* e = entry(key);
    if (!e)
        return ERROR_INVALID_HANDLE;
    if (e->key->deleted)
        return ERROR_KEY_DELETED;
    if (!(e->access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    if (name.size() > kMaxValueName || size > kMaxData || (size && !data))
        return ERROR_INVALID_PARAMETER;
    std::string bytes(static_cast<const char*>(data ? data : ""), size);
    if (RegValue* v = e->key->value(name)) {
        v->type = type;
        v->data = std::move(bytes);
    } else {
        e->key->values.push_back({std::string(name), type, std::move(bytes)});
    }
    touch(*e);
    return ERROR_SUCCESS;
}

LONG Registry::EnumKey(Hkey key, DWORD index, char* name, DWORD* nameSize)
{
    OpenKeyEntry* e = entry(key);
    if (!e)
        return ERROR_INVALID_HANDLE;
    if (e->key->deleted)
        return ERROR_KEY_DELETED;
    if (!(e->access & KEY_ENUMERATE_SUB_KEYS))
        return ERROR_ACCESS_DENIED;
    if (!name || !nameSize)
        return ERROR_INVALID_PARAMETER;
    if (index >= e->key->subkeys.size())
        return ERROR_NO_MORE_ITEMS;
    auto it = e->key->subkeys.begin();
    std::advance(it, index);
    const std::string& n = it->second->name;
    if (n.size() + 1 > *nameSize)
        return ERROR_MORE_DATA;
    std::memcpy(name, n.data(), n.size());
    name[n.size()] = '\0';
    *nameSize = static_cast<DWORD>(n.size());
    return ERROR_SUCCESS;
}

LONG Registry::EnumValue(Hkey key, DWORD index, char* name, DWORD* nameSize, DWORD* type, void* data,
                         DWORD* dataSize)
{
    OpenKeyEntry* e = entry(key);
    if (!e)
        return ERROR_INVALID_HANDLE;
    if (e->key->deleted)
        return ERROR_KEY_DELETED;
    if (!(e->access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    if (!name || !nameSize)
        return ERROR_INVALID_PARAMETER;
    if (index >= e->key->values.size())
        return ERROR_NO_MORE_ITEMS;
    const RegValue& v = e->key->values[index];
    if (v.name.size() + 1 > *nameSize)
        return ERROR_MORE_DATA;
    if (data && dataSize && *dataSize < v.data.size()) {
        *dataSize = static_cast<DWORD>(v.data.size());
        return ERROR_MORE_DATA;
    }
    std::memcpy(name, v.name.data(), v.name.size());
    name[v.name.size()] = '\0';
    *nameSize = static_cast<DWORD>(v.name.size());
    if (type)
        *type = v.type;
    if (data && dataSize && !v.data.empty())
        std::memcpy(data, v.data.data(), v.data.size());
    if (dataSize)
        *dataSize = static_cast<DWORD>(v.data.size());
    return ERROR_SUCCESS;
}

LONG Registry::DeleteValue(Hkey key, std::string_view name)
{
    OpenKeyEntry* e = entry(key);
    if (!e)
        return ERROR_INVALID_HANDLE;
    if (e->key->deleted)
        return ERROR_KEY_DELETED;
    if (!(e->access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    std::string folded = detail::FoldCp932(name);
    auto& values = e->key->values;
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const RegValue& v) { return detail::FoldCp932(v.name) == folded; });
    if (it == values.end())
        return ERROR_FILE_NOT_FOUND;
    values.erase(it);
    touch(*e);
    return ERROR_SUCCESS;
}

LONG Registry::DeleteKey(Hkey key, std::string_view subKey)
{
    if (subKey.empty())
        return ERROR_INVALID_PARAMETER;
    std::shared_ptr<RegKey> node;
    if (LONG rc = resolve(key, subKey, false, &node, nullptr); rc != ERROR_SUCCESS)
        return rc;
    if (!node->subkeys.empty())
        return ERROR_ACCESS_DENIED;
    RegKey* parent = node->parent;
    if (!parent)
        return ERROR_ACCESS_DENIED;
    markDeleted(*node);
    parent->subkeys.erase(detail::FoldCp932(node->name));
    touch(*entry(key));
    return ERROR_SUCCESS;
}

LONG Registry::FlushKey(Hkey key)
{
    OpenKeyEntry* e = entry(key);
    if (!e)
        return ERROR_INVALID_HANDLE;
    if (dirty_ && !save())
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

bool Registry::save()
{
    if (!persistent_) {
        dirty_ = false;
        return true;
    }
    try {
        std::error_code ec;
        if (file_.has_parent_path())
            std::filesystem::create_directories(file_.parent_path(), ec);
        fileio::ReplaceFile(file_, text());
    } catch (const fileio::WriteError&) {
        return false;
    }
    dirty_ = false;
    return true;
}

std::string Registry::text() const
{
    std::ostringstream out;
    out << kHeader << '\n';
    for (int i = 0; i < 3; ++i)
        writeKey(out, *hives_[i], kHiveNames[i], "");
    return out.str();
}

bool Registry::loadText(std::string_view text, std::string* error)
{
    std::shared_ptr<RegKey> fresh[3];
    for (auto& h : fresh)
        h = std::make_shared<RegKey>();
    auto fail = [&](std::size_t line, const std::string& why) {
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
        if (t[0] == "key") {
            if (t.size() < 2 || t.size() > 3)
                return fail(lineNo, "a key line needs a hive and a path");
            int hive = -1;
            for (int i = 0; i < 3; ++i)
                if (t[1] == kHiveNames[i])
                    hive = i;
            if (hive < 0)
                return fail(lineNo, "unknown hive");
            current = fresh[hive].get();
            if (t.size() == 3) {
                std::size_t depth = 0;
                std::size_t start = 0;
                std::string_view path = t[2];
                while (start <= path.size()) {
                    std::size_t sep = path.find('\\', start);
                    std::string_view seg =
                        path.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start);
                    std::string name;
                    if (seg.empty() || !unescape(seg, &name))
                        return fail(lineNo, "bad key name");
                    std::optional<std::vector<std::string>> parts = detail::SplitCp932(name, "\\");
                    if (name.size() > kMaxKeyName || !parts || parts->size() != 1)
                        return fail(lineNo, "bad key name");
                    if (++depth > kMaxDepth)
                        return fail(lineNo, "keys nested too deep");
                    std::string folded = detail::FoldCp932(name);
                    auto it = current->subkeys.find(folded);
                    if (it == current->subkeys.end()) {
                        auto child = std::make_shared<RegKey>();
                        child->name = name;
                        child->parent = current;
                        it = current->subkeys.emplace(folded, child).first;
                    }
                    current = it->second.get();
                    if (sep == std::string_view::npos)
                        break;
                    start = sep + 1;
                }
            }
        } else if (t[0] == "value") {
            if (!current)
                return fail(lineNo, "a value before any key");
            if (t.size() != 4)
                return fail(lineNo, "a value line needs a name, a type and data");
            std::string name;
            if (t[1] != "@" && (t[1].empty() || !unescape(t[1], &name) || name.empty()))
                return fail(lineNo, "bad value name");
            if (name.size() > kMaxValueName)
                return fail(lineNo, "value name too long");
            std::string_view typeText = t[2];
            if (typeText.empty() || typeText.size() > 10 ||
                !std::all_of(typeText.begin(), typeText.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return fail(lineNo, "bad value type");
            unsigned long long type = std::stoull(std::string(typeText));
            if (type > 0xFFFFFFFFull)
                return fail(lineNo, "bad value type");
            std::string data;
            std::string_view hexText = t[3];
            if (hexText != "-") {
                if (hexText.empty() || hexText.size() % 2 != 0 || hexText.size() / 2 > kMaxData)
                    return fail(lineNo, "bad value data");
                for (std::size_t i = 0; i < hexText.size(); i += 2) {
                    int hi = hexDigit(hexText[i]);
                    int lo = hexDigit(hexText[i + 1]);
                    if (hi < 0 || lo < 0)
                        return fail(lineNo, "bad value data");
                    data.push_back(static_cast<char>(hi * 16 + lo));
                }
            }
            if (RegValue* v = current->value(name)) {
                v->type = static_cast<DWORD>(type);
                v->data = std::move(data);
            } else {
                current->values.push_back({name, static_cast<DWORD>(type), std::move(data)});
            }
        } else {
            return fail(lineNo, "unknown line");
        }
    }
    if (!headerSeen)
        return fail(1, "not a registry file");
    for (int i = 0; i < 3; ++i) {
        hives_[i] = fresh[i];
        open_[HKEY_CLASSES_ROOT + static_cast<Hkey>(i)] = {hives_[i], KEY_ALL_ACCESS, false};
    }
    return true;
}

}  // namespace win
