/*
 * Reads, writes, enumerates, deletes and copies registry keys and values, each public function
 * opening its own key through OpenKey so that the handle is closed on every return. Writes and key
 * copies create missing keys, while reads, tests and deletes only open keys that already exist.
 * Deleting or copying a tree first gathers the full lists of subkey and value names with a read
 * handle. It then works from those lists and recurses into each subkey by a joined path. With
 * refresh set, the hive is flushed after the key's handle is closed. Key paths are split by CP932
 * character, so a trail byte equal to a backslash never counts as a separator.
 */
#include "control/registry_access.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "control/cp932_scan.h"
#include "win/process.h"
#include "win/registry.h"

namespace control {

namespace {

using win::DWORD;
using win::Hkey;
using win::LONG;

// A name or string that does not fit these buffers makes the read fail rather than being cut
// short.
constexpr DWORD kStringBuffer = 512;
constexpr DWORD kNameBuffer = 512;
// The longest value name the registry holds, with its zero: names collected
// for a delete or a copy are read whole, whatever their length.
constexpr DWORD kLongNameBuffer = 16384;

// An open key, closed on every way out.
class OpenKey {
public:
    OpenKey() = default;
    ~OpenKey()
    {
        if (h_)
            win::RegCloseKey(h_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    bool open(Hkey hive, std::string_view key, DWORD access)
    {
        return win::RegOpenKeyEx(hive, key, 0, access, &h_) == win::ERROR_SUCCESS;
    }
    bool create(Hkey hive, std::string_view key)
    {
        return win::RegCreateKeyEx(hive, key, win::REG_OPTION_NON_VOLATILE, win::KEY_ALL_ACCESS, &h_, nullptr) ==
               win::ERROR_SUCCESS;
    }
    // Lets a write release its handle before the hive is flushed; h_ is reset so the destructor
    // does not close it a second time.
    void close()
    {
        if (h_)
            win::RegCloseKey(h_);
        h_ = 0;
    }
    Hkey get() const { return h_; }

private:
    Hkey h_ = 0;
};

// Flushes the hive's own handle, not the key just written, then waits 10 ms; the flush's result is
// ignored.
void flush(Hkey hive)
{
    win::RegFlushKey(hive);
    win::Sleep(10);
}

// Example: ("A\B", "C") and ("A\B\", "C") both give "A\B\C"; an empty key gives the subkey alone,
// so a walk from the hive's key needs no leading backslash.
std::string joinKey(std::string_view key, std::string_view sub)
{
    if (key.empty())
        return std::string(sub);
    std::string out(key);
    if (!EndsWithChar(out, '\\'))
        out += '\\';
    out += sub;
    return out;
}

// Every subkey and value name of a key, read in full. False when the key
// cannot be opened or an entry cannot be read (the lists would be
// incomplete).
bool collectNames(Hkey hive, std::string_view key, std::vector<std::string>* subkeys,
                  std::vector<std::string>* values)
{
    OpenKey k;
    if (!k.open(hive, key, win::KEY_READ))
        return false;
    const Hkey h = k.get();
    std::vector<char> name(kLongNameBuffer);
    // Names are gathered before any change, because deleting or adding entries while enumerating
    // by index would shift the indices. size is reset on each pass because the call overwrites it
    // with the name's length.
    for (DWORD i = 0;; ++i) {
        DWORD size = kLongNameBuffer;
        LONG rc = win::RegEnumKeyEx(h, i, name.data(), &size);
        if (rc == win::ERROR_NO_MORE_ITEMS)
            break;
        if (rc != win::ERROR_SUCCESS)
            return false;
        subkeys->emplace_back(name.data(), size);
    }
    for (DWORD i = 0;; ++i) {
        DWORD size = kLongNameBuffer;
        LONG rc = win::RegEnumValue(h, i, name.data(), &size, nullptr, nullptr, nullptr);
        if (rc == win::ERROR_NO_MORE_ITEMS)
            break;
        if (rc != win::ERROR_SUCCESS)
            return false;
        values->emplace_back(name.data(), size);
    }
    return true;
}

// Opens the key anew on each call, so a caller stepping through indices 0, 1, 2 sees any change
// made between calls; a negative index fails before the key is opened.
bool enumName(Hkey hive, std::string_view key, int index, std::string* name, bool subkey)
{
    name->clear();
    if (index < 0)
        return false;
    OpenKey k;
    if (!k.open(hive, key, win::KEY_READ))
        return false;
    char buffer[kNameBuffer];
    DWORD size = kNameBuffer;
    LONG rc = subkey ? win::RegEnumKeyEx(k.get(), static_cast<DWORD>(index), buffer, &size)
                     : win::RegEnumValue(k.get(), static_cast<DWORD>(index), buffer, &size, nullptr, nullptr, nullptr);
    if (rc != win::ERROR_SUCCESS)
        return false;
    name->assign(buffer, size);
    return true;
}

// Values go first through a write handle that is closed before recursing, then each subkey as its
// own tree, and the key itself last, since RegDeleteKey removes only a key without subkeys.
bool deleteTree(Hkey hive, std::string_view key)
{
    std::vector<std::string> subkeys;
    std::vector<std::string> values;
    if (!collectNames(hive, key, &subkeys, &values))
        return false;
    bool ok = true;
    {
        OpenKey k;
        if (!k.open(hive, key, win::KEY_WRITE))
            return false;
        for (const std::string& v : values)
            ok = win::RegDeleteValue(k.get(), v) == win::ERROR_SUCCESS && ok;
    }
    for (const std::string& s : subkeys)
        ok = deleteTree(hive, joinKey(key, s)) && ok;
    return win::RegDeleteKey(hive, key) == win::ERROR_SUCCESS && ok;
}

// Queries twice: the first, with no buffer, gets the type and size, and the second fills a buffer
// of that size. A value of size 0 still gets a 1-byte buffer, and a value that grows between the
// two queries makes the second fail.
bool copyValue(Hkey source, Hkey destination, const std::string& name)
{
    DWORD type = 0;
    DWORD size = 0;
    if (win::RegQueryValueEx(source, name, &type, nullptr, &size) != win::ERROR_SUCCESS)
        return false;
    std::unique_ptr<char[]> data(new (std::nothrow) char[size ? size : 1]);
    if (!data)
        return false;
    if (win::RegQueryValueEx(source, name, &type, data.get(), &size) != win::ERROR_SUCCESS)
        return false;
    return win::RegSetValueEx(destination, name, type, data.get(), size) == win::ERROR_SUCCESS;
}

// A key path as a list of folded segments (empty segments left out).
std::vector<std::string> keySegments(std::string_view path)
{
    std::vector<std::string> out;
    std::string segment;
    // Stepping by CharBytes keeps a double-byte character whole. Example: "Software\\Ab\" gives
    // two folded segments, Software and Ab, because doubled and trailing backslashes add none.
    for (std::size_t i = 0; i < path.size(); i += CharBytes(path, i)) {
        if (path[i] == '\\') {
            if (!segment.empty())
                out.push_back(UpperAscii(segment));
            segment.clear();
        } else {
            segment += path.substr(i, CharBytes(path, i));
        }
    }
    if (!segment.empty())
        out.push_back(UpperAscii(segment));
    return out;
}

}  // namespace

bool RegReadStr(Hkey hive, std::string_view key, std::string_view name, std::string* text)
{
    text->clear();
    OpenKey k;
    if (!k.open(hive, key, win::KEY_READ))
        return false;
    char buffer[kStringBuffer];
    DWORD size = kStringBuffer;
    if (win::RegQueryValueEx(k.get(), name, nullptr, buffer, &size) != win::ERROR_SUCCESS)
        return false;
    // The text ends at its first zero byte within what was read; a text that
    // fills the whole buffer without one is longer than 511 bytes.
    std::size_t length = strnlen(buffer, size);
    // Example: a 512-byte value with no zero gives length 512 and fails, while "abc" stored with
    // its zero gives 3.
    if (length >= kStringBuffer)
        return false;
    text->assign(buffer, length);
    return true;
}

bool RegReadInt(Hkey hive, std::string_view key, std::string_view name, std::uint32_t* value)
{
    *value = 0;
    OpenKey k;
    if (!k.open(hive, key, win::KEY_READ))
        return false;
    // Zeroed first, so a value shorter than 4 bytes reads with its missing high bytes as 0; the
    // bytes are assembled little-endian, so 78 56 34 12 gives 0x12345678.
    unsigned char bytes[4] = {};
    DWORD size = sizeof bytes;
    if (win::RegQueryValueEx(k.get(), name, nullptr, bytes, &size) != win::ERROR_SUCCESS)
        return false;
    *value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
             static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return true;
}

bool RegWriteStr(Hkey hive, std::string_view key, std::string_view name, bool refresh, std::string_view text)
{
    OpenKey k;
    if (!k.create(hive, key))
        return false;
    // Copied into a std::string so that c_str supplies a terminating zero, which is counted in the
    // size: "abc" is written as 4 bytes.
    std::string data(text);
    bool ok = win::RegSetValueEx(k.get(), name, win::REG_SZ, data.c_str(), static_cast<DWORD>(data.size() + 1)) ==
              win::ERROR_SUCCESS;
    // Closed before the flush; ok comes from the set call alone, so a flush cannot change the
    // result.
    k.close();
    if (refresh)
        flush(hive);
    return ok;
}

bool RegWriteInt(Hkey hive, std::string_view key, std::string_view name, bool refresh, std::uint32_t value)
{
    OpenKey k;
    if (!k.create(hive, key))
        return false;
    // Little-endian: 0x12345678 is stored as 78 56 34 12, the order RegReadInt reassembles.
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    bool ok = win::RegSetValueEx(k.get(), name, win::REG_DWORD, bytes, sizeof bytes) == win::ERROR_SUCCESS;
    k.close();
    if (refresh)
        flush(hive);
    return ok;
}

// Existing here means opening for reading, so a key that denies read access counts as missing.
bool RegKeyExists(Hkey hive, std::string_view key)
{
    OpenKey k;
    return k.open(hive, key, win::KEY_READ);
}

bool RegEnumSubKey(Hkey hive, std::string_view key, int index, std::string* name)
{
    return enumName(hive, key, index, name, true);
}

bool RegEnumValueName(Hkey hive, std::string_view key, int index, std::string* name)
{
    return enumName(hive, key, index, name, false);
}

bool RegDeleteValue(Hkey hive, std::string_view key, std::string_view name, bool refresh)
{
    OpenKey k;
    if (!k.open(hive, key, win::KEY_WRITE))
        return false;
    bool ok = win::RegDeleteValue(k.get(), name) == win::ERROR_SUCCESS;
    k.close();
    if (refresh)
        flush(hive);
    return ok;
}

bool RegDeleteKeyTree(Hkey hive, std::string_view key, bool refresh)
{
    // A path of no key at all would name the whole hive.
    if (keySegments(key).empty())
        return false;
    bool ok = deleteTree(hive, key);
    if (refresh)
        flush(hive);
    return ok;
}

// The destination is created before the source is reopened, and both handles are closed before
// recursing, so only one pair is open at any depth. Values already in the destination that the
// source lacks are left in place.
bool RegCopyKey(Hkey sourceHive, std::string_view sourceKey, Hkey destinationHive, std::string_view destinationKey)
{
    std::vector<std::string> subkeys;
    std::vector<std::string> values;
    if (!collectNames(sourceHive, sourceKey, &subkeys, &values))
        return false;
    bool ok = true;
    {
        OpenKey destination;
        if (!destination.create(destinationHive, destinationKey))
            return false;
        OpenKey source;
        if (!source.open(sourceHive, sourceKey, win::KEY_READ))
            return false;
        for (const std::string& v : values)
            ok = copyValue(source.get(), destination.get(), v) && ok;
    }
    for (const std::string& s : subkeys)
        ok = RegCopyKey(sourceHive, joinKey(sourceKey, s), destinationHive, joinKey(destinationKey, s)) && ok;
    return ok;
}

bool RegCopyTree(Hkey sourceHive, std::string_view sourceKey, Hkey destinationHive, bool refresh,
                 std::string_view destinationKey)
{
    // Checked first so that a missing source never costs the destination its contents.
    if (!RegKeyExists(sourceHive, sourceKey))
        return false;
    // Copying a key onto itself would delete the source first; into itself
    // would copy without end.
    if (sourceHive == destinationHive && RegKeysOverlap(sourceKey, destinationKey))
        return false;
    // The old destination is deleted whole before copying, so nothing of it survives; a failed
    // delete stops before any copy.
    if (RegKeyExists(destinationHive, destinationKey) && !RegDeleteKeyTree(destinationHive, destinationKey, refresh))
        return false;
    bool ok = RegCopyKey(sourceHive, sourceKey, destinationHive, destinationKey);
    if (refresh)
        flush(destinationHive);
    return ok;
}

// Only as many segments as the shorter path has are compared, so a prefix overlaps. Software\A and
// SOFTWARE\a\b overlap, while Software\A and Software\AB do not, because whole segments are
// compared. An empty path overlaps every path.
bool RegKeysOverlap(std::string_view a, std::string_view b)
{
    std::vector<std::string> x = keySegments(a);
    std::vector<std::string> y = keySegments(b);
    std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i)
        if (x[i] != y[i])
            return false;
    return true;
}

bool IsHostValueName(std::string_view name)
{
    // Only the first byte of each character is tested; the trail byte of a double-byte character
    // is stepped over.
    for (std::size_t i = 0; i < name.size(); i += CharBytes(name, i)) {
        auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

bool IsHostKeyPath(std::string_view path)
{
    if (!IsHostValueName(path))
        return false;
    std::size_t start = 0;
    // The loop runs up to i == size so that the last segment is checked too. Example: A\..\B fails
    // at its second segment, while A\..x and A\. pass.
    for (std::size_t i = 0; i <= path.size();) {
        if (i == path.size() || path[i] == '\\') {
            if (path.substr(start, i - start) == "..")
                return false;
            start = i + 1;
            if (i == path.size())
                break;
            ++i;
        } else {
            i += CharBytes(path, i);
        }
    }
    return true;
}

}  // namespace control
