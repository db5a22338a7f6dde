#pragma once
// The small registry layer of the control library: string and 32-bit
// values, keys tested, enumerated, deleted with their contents and copied as
// trees. Every function takes the hive (HKEY_CURRENT_USER,
// HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT) and a key path below it; an empty
// value name is the key's default value and an empty path the hive's key
// itself. Failures are false (with an empty text or 0), never exceptions.
//
// With `refresh` set, a write or delete is followed by a flush of the hive
// and a pause of 10 ms, so that a running AutoCAD that reads the registry
// sees the change at once.

#include <cstdint>
#include <string>
#include <string_view>

#include "win/types.h"

namespace control {

// A string value, read into 512 bytes: a text of more than 511 bytes fails.
// The value's type is not checked; the text ends at its first zero byte.
bool RegReadStr(win::Hkey hive, std::string_view key, std::string_view name, std::string* text);
// The first 4 bytes of a value, whatever its type (0 and false when missing).
bool RegReadInt(win::Hkey hive, std::string_view key, std::string_view name, std::uint32_t* value);
// REG_SZ (the text and its zero) or REG_DWORD, creating the key when needed.
bool RegWriteStr(win::Hkey hive, std::string_view key, std::string_view name, bool refresh, std::string_view text);
bool RegWriteInt(win::Hkey hive, std::string_view key, std::string_view name, bool refresh, std::uint32_t value);
bool RegKeyExists(win::Hkey hive, std::string_view key);
// The subkey or value name at the index (from 0), read into 512 bytes;
// false past the end or when the key does not open.
bool RegEnumSubKey(win::Hkey hive, std::string_view key, int index, std::string* name);
bool RegEnumValueName(win::Hkey hive, std::string_view key, int index, std::string* name);
bool RegDeleteValue(win::Hkey hive, std::string_view key, std::string_view name, bool refresh);
// Deletes the key with all its values and subkeys, to any depth; true only
// when everything went.
bool RegDeleteKeyTree(win::Hkey hive, std::string_view key, bool refresh);
// Copies the key's values (any size) and subkeys (any depth) into the
// destination key, created when needed; true only when everything was copied.
bool RegCopyKey(win::Hkey sourceHive, std::string_view sourceKey, win::Hkey destinationHive,
                std::string_view destinationKey);
// Replaces the destination by a copy of the source: false, with nothing
// changed, when the source does not exist or when the two keys are the same
// or one lies inside the other; otherwise the destination is deleted and
// rebuilt, and false when any of that fails.
bool RegCopyTree(win::Hkey sourceHive, std::string_view sourceKey, win::Hkey destinationHive, bool refresh,
                 std::string_view destinationKey);

// Whether two key paths of the same hive name the same key or one lies
// inside the other (letter case ignored, as the registry ignores it).
bool RegKeysOverlap(std::string_view a, std::string_view b);
// Whether a key path that comes from the host may be used below one of
// AutoCAD's keys: no ".." segment and no control byte. An empty path is the
// key itself.
bool IsHostKeyPath(std::string_view path);
// Whether a value name (or an INI section or entry) that comes from the host
// holds no control byte. An empty name is the default value.
bool IsHostValueName(std::string_view name);

}  // namespace control
