// The registry: letter case, typed values, enumeration, leaf-only delete,
// persistence in its file, hostile key names and damaged files.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/watchdog.h"
#include "win/registry.h"
#include "win/sim.h"

using namespace win;

namespace {

// Reads the file as raw bytes so the copy kept aside can be compared byte for byte with what was
// written; if the file cannot be opened the result is an empty string.
std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Opens the key for reading and asks for subkey names at index 0, 1, 2 and so on until any call
// fails. A path that cannot be opened gives an empty list, not a failure, so tests of removed or
// empty keys compare against {}.
std::vector<std::string> subkeys(Registry& r, Hkey hive, const std::string& path)
{
    std::vector<std::string> out;
    Hkey h = 0;
    if (r.OpenKey(hive, path, KEY_READ, &h) != ERROR_SUCCESS)
        return out;
    char name[512];
    for (DWORD i = 0;; ++i) {
        // Reset on every round because EnumKey writes the name's length back into size, and that
        // length bounds the string built below.
        DWORD size = sizeof name;
        if (r.EnumKey(h, i, name, &size) != ERROR_SUCCESS)
            break;
        // The returned length is used as the string's size, so the name is not required to end in
        // a zero.
        out.emplace_back(name, size);
    }
    r.CloseKey(h);
    return out;
}

// Each test gets a fresh temporary machine; file() names test.kvtreg directly under its root
// folder, so tests that pass a path share that location.
class RegistryTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return machine.root() / "test.kvtreg"; }
    sim::TemporaryMachine machine;
};

}  // namespace

TEST_F(RegistryTest, KeysAndValueNamesIgnoreLetterCase)
{
    Registry r;
    Hkey h = 0;
    DWORD disposition = 0;
    ASSERT_EQ(r.CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Autodesk\\AutoCAD LT\\R4.0", KEY_ALL_ACCESS, &h, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // 14 is the 13 characters of the string plus its terminating zero.
    ASSERT_EQ(r.SetValue(h, "CurVer", REG_SZ, "ACLT-4001:409", 14), ERROR_SUCCESS);
    r.CloseKey(h);

    // The same path in other letter case must find the key created above rather than a second one.
    ASSERT_EQ(r.CreateKey(HKEY_LOCAL_MACHINE, "software\\AUTODESK\\autocad lt\\r4.0", KEY_ALL_ACCESS, &h, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    char data[64];
    DWORD size = sizeof data;
    DWORD type = 0;
    ASSERT_EQ(r.QueryValue(h, "CURVER", &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 14u);
    EXPECT_STREQ(data, "ACLT-4001:409");
    // Setting under another spelling keeps the value's first name.
    ASSERT_EQ(r.SetValue(h, "curver", REG_SZ, "x", 2), ERROR_SUCCESS);
    size = sizeof data;
    // The key holds a single value, so index 0 is it, and EnumValue reports the name the value was
    // first stored under.
    ASSERT_EQ(r.EnumValue(h, 0, data, &size, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(data, "CurVer");
    r.CloseKey(h);
    // Enumeration shows the spelling given when the key was created, "R4.0", not the lowercase one
    // used to reopen it.
    EXPECT_EQ(subkeys(r, HKEY_LOCAL_MACHINE, "SOFTWARE\\Autodesk\\AutoCAD LT"), (std::vector<std::string>{"R4.0"}));
}

TEST_F(RegistryTest, HivesAreSeparate)
{
    Registry r;
    Hkey h = 0;
    ASSERT_EQ(r.CreateKey(HKEY_CURRENT_USER, "Software\\X", KEY_ALL_ACCESS, &h, nullptr), ERROR_SUCCESS);
    r.CloseKey(h);
    EXPECT_EQ(r.OpenKey(HKEY_LOCAL_MACHINE, "Software\\X", KEY_READ, &h), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(r.OpenKey(HKEY_CLASSES_ROOT, "Software\\X", KEY_READ, &h), ERROR_FILE_NOT_FOUND);
    // 0x80000005u is not one of the hives used here, so it is refused as a bad handle rather than
    // looked up as a missing key.
    EXPECT_EQ(r.OpenKey(0x80000005u, "Software", KEY_READ, &h), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, ValuesKeepTheirTypeAndBytes)
{
    Registry r;
    Hkey h = 0;
    ASSERT_EQ(r.CreateKey(HKEY_CURRENT_USER, "Types", KEY_ALL_ACCESS, &h, nullptr), ERROR_SUCCESS);
    DWORD one = 1;
    const unsigned char blob[] = {0, 1, 2, 0xFF};
    ASSERT_EQ(r.SetValue(h, "SDIMode", REG_DWORD, &one, 4), ERROR_SUCCESS);
    ASSERT_EQ(r.SetValue(h, "Blob", REG_BINARY, blob, 4), ERROR_SUCCESS);
    // The empty name is the key's unnamed value; 8 bytes are "default" with its zero.
    ASSERT_EQ(r.SetValue(h, "", REG_SZ, "default", 8), ERROR_SUCCESS);

    DWORD type = 0;
    DWORD value = 0;
    // Exactly the size of a DWORD, so the call fits without ERROR_MORE_DATA.
    DWORD size = 4;
    ASSERT_EQ(r.QueryValue(h, "SDIMode", &type, &value, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, 1u);
    unsigned char back[8];
    size = sizeof back;
    ASSERT_EQ(r.QueryValue(h, "Blob", &type, back, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(std::memcmp(back, blob, 4), 0);
    // The terminating zero is part of a string value's bytes.
    size = 0;
    // A null data pointer with size 0 asks only for the length: the call succeeds and writes back
    // 8.
    ASSERT_EQ(r.QueryValue(h, "", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 8u);
    // A buffer too small is refused and told the size needed.
    char small[4];
    size = sizeof small;
    EXPECT_EQ(r.QueryValue(h, "", &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);
    // A missing name is reported as not found; size still holds 8 from the refused call above.
    EXPECT_EQ(r.QueryValue(h, "missing", &type, small, &size), ERROR_FILE_NOT_FOUND);
    r.CloseKey(h);
}

TEST_F(RegistryTest, EnumerationByIndexEndsWithNoMoreItems)
{
    Registry r;
    Hkey h = 0;
    // Created in the order B, a, C but listed as a, B, C: subkeys come back sorted without regard
    // to letter case, while values (below) keep the order they were set in.
    for (const char* name : {"Profiles\\B", "Profiles\\a", "Profiles\\C"}) {
        ASSERT_EQ(r.CreateKey(HKEY_CURRENT_USER, name, KEY_ALL_ACCESS, &h, nullptr), ERROR_SUCCESS);
        r.CloseKey(h);
    }
    EXPECT_EQ(subkeys(r, HKEY_CURRENT_USER, "Profiles"), (std::vector<std::string>{"a", "B", "C"}));

    ASSERT_EQ(r.OpenKey(HKEY_CURRENT_USER, "Profiles", KEY_ALL_ACCESS, &h), ERROR_SUCCESS);
    DWORD v = 0;
    for (const char* name : {"z", "y", "x"})
        r.SetValue(h, name, REG_DWORD, &v, 4);
    std::vector<std::string> values;
    char name[512];
    // Exactly three values are expected, so index 3 must be the first call that fails, and it must
    // fail with ERROR_NO_MORE_ITEMS.
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        LONG rc = r.EnumValue(h, i, name, &size, nullptr, nullptr, nullptr);
        if (rc != ERROR_SUCCESS) {
            EXPECT_EQ(rc, ERROR_NO_MORE_ITEMS);
            EXPECT_EQ(i, 3u);
            break;
        }
        values.emplace_back(name, size);
    }
    EXPECT_EQ(values, (std::vector<std::string>{"z", "y", "x"}));  // in the order they were set
    // A buffer of one byte cannot hold the first subkey "a" together with its zero, so EnumKey
    // answers ERROR_MORE_DATA.
    DWORD tiny = 1;
    EXPECT_EQ(r.EnumKey(h, 0, name, &tiny), ERROR_MORE_DATA);
    DWORD size = sizeof name;
    // Profiles has three subkeys (indices 0 to 2), so index 3 is past the end.
    EXPECT_EQ(r.EnumKey(h, 3, name, &size), ERROR_NO_MORE_ITEMS);
    r.CloseKey(h);
}

TEST_F(RegistryTest, OnlyALeafKeyIsDeleted)
{
    Registry r;
    Hkey h = 0;
    ASSERT_EQ(r.CreateKey(HKEY_CURRENT_USER, "A\\B\\C", KEY_ALL_ACCESS, &h, nullptr), ERROR_SUCCESS);
    r.CloseKey(h);
    // A\B still has the child C, so it is refused; only a key without subkeys can be deleted.
    EXPECT_EQ(r.DeleteKey(HKEY_CURRENT_USER, "A\\B"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(r.DeleteKey(HKEY_CURRENT_USER, "A\\B\\C"), ERROR_SUCCESS);
    EXPECT_EQ(r.DeleteKey(HKEY_CURRENT_USER, "A\\B\\C"), ERROR_FILE_NOT_FOUND);
    // With C gone, A\B is a leaf and is found in lowercase too; A itself stays, now with no
    // subkeys.
    EXPECT_EQ(r.DeleteKey(HKEY_CURRENT_USER, "a\\b"), ERROR_SUCCESS);
    EXPECT_EQ(subkeys(r, HKEY_CURRENT_USER, "A"), std::vector<std::string>{});
    // An empty path would name the hive itself, which is refused as a parameter error.
    EXPECT_EQ(r.DeleteKey(HKEY_CURRENT_USER, ""), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, AnOpenHandleOfADeletedKeyReportsIt)
{
    Registry r;
    Hkey h = 0;
    ASSERT_EQ(r.CreateKey(HKEY_CURRENT_USER, "Gone", KEY_ALL_ACCESS, &h, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(r.DeleteKey(HKEY_CURRENT_USER, "Gone"), ERROR_SUCCESS);
    DWORD v = 1;
    // The handle stays usable after its key is deleted, but a write through it reports
    // ERROR_KEY_DELETED instead of bringing the key back.
    EXPECT_EQ(r.SetValue(h, "x", REG_DWORD, &v, 4), ERROR_KEY_DELETED);
    r.CloseKey(h);
}

TEST_F(RegistryTest, DeletingAValue)
{
    Registry r;
    Hkey h = 0;
    ASSERT_EQ(r.CreateKey(HKEY_CURRENT_USER, "Drawing Window", KEY_ALL_ACCESS, &h, nullptr), ERROR_SUCCESS);
    DWORD one = 1;
    r.SetValue(h, "SDIMode", REG_DWORD, &one, 4);
    // The value is found under a lowercase spelling of its name.
    EXPECT_EQ(r.DeleteValue(h, "sdimode"), ERROR_SUCCESS);
    EXPECT_EQ(r.DeleteValue(h, "SDIMode"), ERROR_FILE_NOT_FOUND);
    DWORD size = 4;
    // A null type pointer is allowed when only the data is wanted.
    EXPECT_EQ(r.QueryValue(h, "SDIMode", nullptr, &one, &size), ERROR_FILE_NOT_FOUND);
    r.CloseKey(h);
}

TEST_F(RegistryTest, AccessRightsOfTheHandleAreEnforced)
{
    Registry r;
    Hkey h = 0;
    ASSERT_EQ(r.CreateKey(HKEY_CURRENT_USER, "Keyed", KEY_ALL_ACCESS, &h, nullptr), ERROR_SUCCESS);
    r.CloseKey(h);
    ASSERT_EQ(r.OpenKey(HKEY_CURRENT_USER, "Keyed", KEY_READ, &h), ERROR_SUCCESS);
    DWORD v = 1;
    // The handle was opened with KEY_READ, so neither setting a value nor creating a subkey under
    // it is allowed.
    EXPECT_EQ(r.SetValue(h, "x", REG_DWORD, &v, 4), ERROR_ACCESS_DENIED);
    Hkey sub = 0;
    EXPECT_EQ(r.CreateKey(h, "New", KEY_ALL_ACCESS, &sub, nullptr), ERROR_ACCESS_DENIED);
    r.CloseKey(h);
    ASSERT_EQ(r.OpenKey(HKEY_CURRENT_USER, "Keyed", KEY_WRITE, &h), ERROR_SUCCESS);
    DWORD size = 4;
    // "x" was never stored, since the write above was refused, yet the answer is
    // ERROR_ACCESS_DENIED rather than ERROR_FILE_NOT_FOUND: the handle's rights are checked before
    // the name is looked up.
    EXPECT_EQ(r.QueryValue(h, "x", nullptr, &v, &size), ERROR_ACCESS_DENIED);
    r.CloseKey(h);
}

// One case of the table below: name labels the test through PrintTo and the name generator, path
// goes to CreateKey, and result is the code CreateKey must return.
struct PathCase {
    const char* name;
    const char* path;
    LONG result;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

// A single segment of 256 characters. It is a named global because the case table stores its
// c_str() pointer, which must stay valid while the tests run.
const std::string kLongName(256, 'A');

class KeyPaths : public RegistryTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(KeyPaths, KeyPathsAreCheckedBeforeUse)
{
    Registry r;
    Hkey h = 0;
    // h starts at 0, so only a key that was actually created is closed below.
    EXPECT_EQ(r.CreateKey(HKEY_CURRENT_USER, GetParam().path, KEY_ALL_ACCESS, &h, nullptr), GetParam().result);
    if (h)
        r.CloseKey(h);
}

// The trailing separator is accepted, while a leading one, two separators in a row, an overlong
// segment and a lone double-byte lead byte (0x83 with nothing after it) are all refused.
INSTANTIATE_TEST_SUITE_P(Registry, KeyPaths,
                         ::testing::Values(PathCase{"Plain", "A\\B", ERROR_SUCCESS},
                                           PathCase{"TrailingSeparator", "SOFTWARE\\Autodesk\\AutoCAD R13J\\", ERROR_SUCCESS},
                                           PathCase{"LeadingSeparator", "\\A", ERROR_BAD_PATHNAME},
                                           PathCase{"EmptySegment", "A\\\\B", ERROR_BAD_PATHNAME},
                                           PathCase{"LongSegment", kLongName.c_str(), ERROR_INVALID_PARAMETER},
                                           PathCase{"CutDoubleByteCharacter", "A\\\x83", ERROR_BAD_PATHNAME}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistryTest, ADoubleByteCharacterEndingInBackslashIsNoSeparator)
{
    // "ソ" in CP932 is 0x83 0x5C: its second byte is the code of "\".
    Registry r;
    Hkey h = 0;
    // Although the second byte of the first character is 0x5C, the path stays one segment, so the
    // single key listed below carries all six bytes.
    ASSERT_EQ(r.CreateKey(HKEY_CURRENT_USER, "\x83\x5C\x83\x74\x83\x67", KEY_ALL_ACCESS, &h, nullptr), ERROR_SUCCESS);
    r.CloseKey(h);
    EXPECT_EQ(subkeys(r, HKEY_CURRENT_USER, ""), (std::vector<std::string>{"\x83\x5C\x83\x74\x83\x67"}));
}

TEST_F(RegistryTest, TwoRegistryObjectsOnOneFileShareWhatWasSaved)
{
    {
        Registry first(file());
        // The file does not exist yet on the fresh machine, and a missing file gives no load
        // error.
        EXPECT_TRUE(first.loadError().empty());
        Hkey h = 0;
        ASSERT_EQ(first.CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Autodesk\\AutoCAD\\R14.0", KEY_ALL_ACCESS, &h, nullptr),
                  ERROR_SUCCESS);
        first.SetValue(h, "CurVer", REG_SZ, "ACAD-1:411", 11);
        DWORD one = 1;
        first.SetValue(h, "Count", REG_DWORD, &one, 4);
        first.CloseKey(h);  // a changed key reaches the file when it is closed
        // The second object reads the file while the first is still alive, so it sees only what
        // the first has already written.
        Registry second(file());
        ASSERT_EQ(second.OpenKey(HKEY_LOCAL_MACHINE, "software\\autodesk\\autocad\\r14.0", KEY_READ, &h),
                  ERROR_SUCCESS);
        char data[32];
        DWORD size = sizeof data;
        DWORD type = 0;
        ASSERT_EQ(second.QueryValue(h, "CurVer", &type, data, &size), ERROR_SUCCESS);
        EXPECT_STREQ(data, "ACAD-1:411");
        second.CloseKey(h);
        // A change through a predefined hive reaches the file on a flush.
        DWORD two = 2;
        // The value is set on the hive handle itself, with no key opened, and it only reaches the
        // file through the FlushKey call.
        ASSERT_EQ(first.SetValue(HKEY_CURRENT_USER, "Top", REG_DWORD, &two, 4), ERROR_SUCCESS);
        ASSERT_EQ(first.FlushKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    }
    // Both earlier objects are gone by now, so the value read here must have come from the file.
    Registry third(file());
    DWORD value = 0;
    DWORD size = 4;
    ASSERT_EQ(third.QueryValue(HKEY_CURRENT_USER, "Top", nullptr, &value, &size), ERROR_SUCCESS);
    EXPECT_EQ(value, 2u);
}

TEST_F(RegistryTest, AHostileKeyNameStaysInsideTheStore)
{
    std::filesystem::path folder = machine.root() / "store";
    std::filesystem::create_directories(folder);
    std::filesystem::path f = folder / "registry.kvtreg";
    {
        Registry r(f);
        Hkey h = 0;
        // ".." is an ordinary key name and "/" is an ordinary character, so these paths only build
        // keys inside the tree.
        ASSERT_EQ(r.CreateKey(HKEY_CURRENT_USER, "..\\..\\x", KEY_ALL_ACCESS, &h, nullptr), ERROR_SUCCESS);
        r.SetValue(h, "..\\..\\evil", REG_SZ, "v", 2);
        r.CloseKey(h);
        ASSERT_EQ(r.CreateKey(HKEY_CURRENT_USER, "/tmp/y", KEY_ALL_ACCESS, &h, nullptr), ERROR_SUCCESS);
        r.CloseKey(h);
    }
    // Nothing but the registry file and its lock (and no folder) is made anywhere.
    std::vector<std::string> made;
    // Walks everything under the machine's root. The expected paths use "/" separators, and
    // sorting keeps the comparison independent of the order the directory is read in.
    for (const auto& e : std::filesystem::recursive_directory_iterator(machine.root()))
        made.push_back(e.path().lexically_relative(machine.root()).string());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<std::string>{"store", "store/registry.kvtreg", "store/registry.kvtreg.lock"}));
    Registry again(f);
    // "..\\..\\x" made a top-level key ".." with another ".." under it, and "/tmp/y" stays one
    // name because only the backslash separates segments.
    EXPECT_EQ(subkeys(again, HKEY_CURRENT_USER, ""), (std::vector<std::string>{"..", "/tmp/y"}));
    EXPECT_EQ(subkeys(again, HKEY_CURRENT_USER, "..\\.."), (std::vector<std::string>{"x"}));
    char data[8];
    DWORD size = sizeof data;
    Hkey h = 0;
    ASSERT_EQ(again.OpenKey(HKEY_CURRENT_USER, "..\\..\\x", KEY_READ, &h), ERROR_SUCCESS);
    EXPECT_EQ(again.QueryValue(h, "..\\..\\evil", nullptr, data, &size), ERROR_SUCCESS);
    again.CloseKey(h);
}

TEST_F(RegistryTest, TheFileReadsBackWhatWasWrittenWithEveryByte)
{
    Registry r;
    Hkey h = 0;
    // A name mixing a space, %, @, =, quotes, a tab and a double-byte pair whose second byte is
    // 0x5C; the same string is also used as a value name.
    std::string odd = std::string("a b%c@d=\"e\"\t", 12) + '\x83' + '\x5C';
    ASSERT_EQ(r.CreateKey(HKEY_CLASSES_ROOT, odd, KEY_ALL_ACCESS, &h, nullptr), ERROR_SUCCESS);
    // The binary value includes a zero byte, 0xFF and a newline, and the string's length is given
    // so the leading zero is kept.
    std::string bytes("\0\x01\xFF\n", 4);
    r.SetValue(h, odd, REG_BINARY, bytes.data(), 4);
    // A value named "@" with empty data, alongside the unnamed value "" holding "d"; the two must
    // stay separate after the round trip.
    r.SetValue(h, "@", REG_SZ, "", 0);
    r.SetValue(h, "", REG_SZ, "d", 2);
    r.CloseKey(h);
    Registry back;
    std::string error;
    ASSERT_TRUE(back.loadText(r.text(), &error)) << error;
    // Loading the text and writing it out again gives the same text, so the serialised form is
    // stable.
    EXPECT_EQ(back.text(), r.text());
    ASSERT_EQ(back.OpenKey(HKEY_CLASSES_ROOT, odd, KEY_READ, &h), ERROR_SUCCESS);
    char data[8];
    DWORD size = sizeof data;
    ASSERT_EQ(back.QueryValue(h, odd, nullptr, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(data, size), bytes);
    size = sizeof data;
    // "@" comes back with size 0, not the two bytes of the unnamed value.
    EXPECT_EQ(back.QueryValue(h, "@", nullptr, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);
    back.CloseKey(h);
}

struct DamagedCase {
    const char* name;
    const char* text;
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedFiles : public RegistryTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFiles, ADamagedFileIsReportedKeptAsideAndTheRegistryStartsEmpty)
{
    // Each case's text is written as it is, with no newline added, before a Registry opens the
    // file.
    std::string damaged = GetParam().text;
    {
        std::ofstream out(file(), std::ios::binary);
        out << damaged;
    }
    Registry r(file());
    EXPECT_NE(r.loadError().find("damaged"), std::string::npos) << r.loadError();
    // The damaged file is moved away, not left at its path, so the next save starts a new file.
    EXPECT_FALSE(std::filesystem::exists(file()));
    const std::filesystem::path aside = r.damagedCopy();
    EXPECT_EQ(aside.parent_path(), file().parent_path());
    // rfind with position 0 is a prefix test: the copy sits in the same folder and its name begins
    // with "test.kvtreg.damaged-".
    EXPECT_EQ(aside.filename().string().rfind("test.kvtreg.damaged-", 0), 0u) << aside;
    EXPECT_NE(r.loadError().find(aside.string()), std::string::npos) << r.loadError();
    EXPECT_EQ(readFile(aside), damaged);
    // Nothing from the damaged text is loaded; the hive starts empty.
    EXPECT_EQ(subkeys(r, HKEY_CURRENT_USER, ""), std::vector<std::string>{});
    Hkey h = 0;
    ASSERT_EQ(r.CreateKey(HKEY_CURRENT_USER, "Fresh", KEY_ALL_ACCESS, &h, nullptr), ERROR_SUCCESS);
    r.CloseKey(h);
    // The save made by CloseKey left a file that loads without error.
    EXPECT_TRUE(Registry(file()).loadError().empty());
}

// Apart from "NotARegistry", every case starts with the header line and then breaks one rule: an
// unknown hive, a value before any key, an odd count of hex digits, "%G1", a type of 99999999999
// (more than a 32-bit DWORD holds), an empty path segment, or raw bytes.
INSTANTIATE_TEST_SUITE_P(
    Registry, DamagedFiles,
    ::testing::Values(DamagedCase{"NotARegistry", "hello"},
                      DamagedCase{"UnknownHive", "kvt-registry 1\nkey HKXX A\n"},
                      DamagedCase{"ValueBeforeKey", "kvt-registry 1\nvalue a 1 00\n"},
                      DamagedCase{"OddHex", "kvt-registry 1\nkey HKCU A\nvalue a 1 0\n"},
                      DamagedCase{"BadEscape", "kvt-registry 1\nkey HKCU A%G1\n"},
                      DamagedCase{"HugeType", "kvt-registry 1\nkey HKCU A\nvalue a 99999999999 -\n"},
                      DamagedCase{"EmptySegment", "kvt-registry 1\nkey HKCU A\\\\B\n"},
                      DamagedCase{"BinaryGarbage", "kvt-registry 1\n\x01\x02\xFF"}),
    [](const auto& info) { return std::string(info.param.name); });

// A named pipe, a folder or a device where the file should be is the
// user's, not a damaged registry: it is neither waited on, read, moved nor
// written over; the registry reads as empty and takes no change, saying
// which file is in the way and what it is, until it is gone.
struct InTheWay {
    const char* name;
    const char* words;
    // Puts the obstacle at the registry's path.
    void (*make)(const std::filesystem::path&);
    // Checks afterwards that the obstacle is still there as it was, using symlink_status so that a
    // link is examined and not followed.
    bool (*still)(const std::filesystem::path&);
};

void PrintTo(const InTheWay& c, std::ostream* os) { *os << c.name; }

class SpecialRegistryFiles : public RegistryTest, public ::testing::WithParamInterface<InTheWay> {};

TEST_P(SpecialRegistryFiles, AreLeftAloneAndTakeNoChangeUntilTheyAreGone)
{
    const InTheWay& c = GetParam();
    c.make(file());
    Hkey h = 0;
    {
        // The watchdog is created before the Registry and checked below with wentOff(), which the
        // test reads as the registry having waited on its file.
        testwatch::Watchdog watchdog(file());
        Registry r(file());
        EXPECT_NE(r.loadError().find("is not a regular file (" + std::string(c.words) + ")"), std::string::npos)
            << r.loadError();
        EXPECT_EQ(r.notRegularFile(), c.words);
        EXPECT_TRUE(r.damagedCopy().empty());
        // While the obstacle stays, a change is refused with ERROR_REGISTRY_IO_FAILED instead of
        // replacing it.
        EXPECT_EQ(r.CreateKey(HKEY_CURRENT_USER, "Fresh", KEY_ALL_ACCESS, &h, nullptr), ERROR_REGISTRY_IO_FAILED);
        // The message names the file's path and the kind of obstacle from c.words.
        EXPECT_EQ(r.writeError(), file().string() + " は通常のファイルではありません（" + c.words + "）。書き込めません");
        EXPECT_FALSE(watchdog.wentOff()) << "the registry waited on its file";
        EXPECT_TRUE(c.still(file()));
        // Later calls such as the refused CreateKey look at the file again without reading it a
        // second time.
        EXPECT_EQ(r.fileReads(), 1u) << "it is looked at, not read again, while it stays";

        // Once the obstacle is removed, the same Registry object accepts the change and saves it.
        std::filesystem::remove(file());
        ASSERT_EQ(r.CreateKey(HKEY_CURRENT_USER, "Fresh", KEY_ALL_ACCESS, &h, nullptr), ERROR_SUCCESS);
        r.CloseKey(h);
    }
    // None of the cases leaves a damaged copy next to the file.
    for (const auto& e : std::filesystem::directory_iterator(file().parent_path()))
        EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
    Registry again(file());
    EXPECT_EQ(subkeys(again, HKEY_CURRENT_USER, ""), std::vector<std::string>{"Fresh"});
}

INSTANTIATE_TEST_SUITE_P(
    Registry, SpecialRegistryFiles,
    ::testing::Values(
        InTheWay{"NamedPipe", "名前付きパイプ", [](const std::filesystem::path& p) { ::mkfifo(p.c_str(), 0600); },
                 [](const std::filesystem::path& p) {
                     return std::filesystem::is_fifo(std::filesystem::symlink_status(p));
                 }},
        InTheWay{"Folder", "フォルダ", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
                 [](const std::filesystem::path& p) {
                     return std::filesystem::is_directory(std::filesystem::symlink_status(p));
                 }},
        InTheWay{"LinkToDevZero", "デバイス",
                 [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
                 [](const std::filesystem::path& p) {
                     return std::filesystem::is_symlink(std::filesystem::symlink_status(p)) &&
                            std::filesystem::read_symlink(p) == "/dev/zero";
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistryTest, TheMachineRegistryIsTheOneOfItsRootFolder)
{
    // These free functions work on the machine's own registry file, sim::RegistryFile(), under the
    // temporary root.
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "Software\\KVT", "Name", "値"));
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, "Software\\KVT", "Count", 3));
    std::string text;
    DWORD count = 0;
    EXPECT_TRUE(RegGetString(HKEY_CURRENT_USER, "software\\kvt", "name", &text));
    EXPECT_EQ(text, "値");
    EXPECT_TRUE(RegGetDword(HKEY_CURRENT_USER, "Software\\KVT", "Count", &count));
    EXPECT_EQ(count, 3u);
    // "Name" holds a string, so reading it as a DWORD fails.
    EXPECT_FALSE(RegGetDword(HKEY_CURRENT_USER, "Software\\KVT", "Name", &count));
    EXPECT_TRUE(std::filesystem::exists(sim::RegistryFile()));
    EXPECT_TRUE(sim::RegistryLoadError().empty());
    Registry view(sim::RegistryFile());
    Hkey h = 0;
    // A separate Registry on that file sees the key, so the helper functions saved their changes
    // to it.
    EXPECT_EQ(view.OpenKey(HKEY_CURRENT_USER, "Software\\KVT", KEY_READ, &h), ERROR_SUCCESS);
}
