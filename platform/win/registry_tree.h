#pragma once
// The keys and values of one registry store in memory, and the text of its
// file. Not part of the API.
//
// The file is lines of text: the header "kvt-registry 1", then for each key
// that has values or a name, "key HIVE PATH", followed by its values as
// "value NAME TYPE HEX" ("@" names the default value, "-" stands for no
// data). Bytes of names that could be taken for the syntax are written %XX.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "win/types.h"

namespace win::detail {

// What a store holds at most: a key name's bytes, a value name's bytes, a
// value's bytes, and keys nested inside keys.
inline constexpr std::size_t kMaxKeyName = 255;
inline constexpr std::size_t kMaxValueName = 16383;
inline constexpr std::size_t kMaxData = 1024 * 1024;
inline constexpr std::size_t kMaxDepth = 512;

struct RegValue {
    std::string name;
    DWORD type = 0;
    std::string data;
};

struct RegKey {
    std::string name;
    std::map<std::string, std::shared_ptr<RegKey>> subkeys;  // by folded name
    RegKey* parent = nullptr;
    bool deleted = false;

    // In the order they were first set.
    const std::vector<RegValue>& values() const { return values_; }
    RegValue* value(std::string_view name);
    // Sets a value; a value of that name (in any letter case) keeps its name.
    void setValue(std::string_view name, DWORD type, std::string data);
    bool eraseValue(std::string_view name);

private:
    std::vector<RegValue> values_;
    std::unordered_map<std::string, std::size_t> index_;  // folded name -> position in values_
};

// The three hives: HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE.
struct RegTree {
    RegTree();
    std::shared_ptr<RegKey> hives[3];
};

// Marks a key and everything below it deleted (handles on them see it).
void MarkDeleted(RegKey& key);

// The text of the file, and reading it back; false with a message (the line
// and what is wrong with it) for a text that is not one.
std::string RegTreeText(const RegTree& tree);
bool ParseRegTree(std::string_view text, RegTree* tree, std::string* error);

}  // namespace win::detail
