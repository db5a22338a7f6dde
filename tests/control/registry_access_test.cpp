// The registry layer: bounded string reads, 32-bit reads, default values,
// enumeration, the flush, and tree deletes and copies that go to any depth,
// copy values of any size, refuse overlapping keys and report what fails.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/registry_access.h"
#include "support/case_names.h"
#include "win/registry.h"
#include "win/sim.h"

using namespace control;
using namespace win;
using testcases::PrintTo;

namespace {

// Most tests use this key under HKEY_CURRENT_USER on a fresh simulated machine.
constexpr const char* kKey = "SOFTWARE\\Test";

class RegistryLayer : public ::testing::Test {
protected:
    sim::TemporaryMachine machine;
};

// Writes the exact bytes and type, bypassing the layer, so tests can plant data the layer would
// not write itself: no terminating zero, or a type that does not match the data. The ASSERTs
// return from this helper only, and the calling test carries on.
void setRaw(Hkey hive, const std::string& key, const std::string& name, DWORD type, const std::string& data)
{
    Hkey h = 0;
    ASSERT_EQ(RegCreateKeyEx(hive, key, 0, KEY_ALL_ACCESS, &h, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(h, name, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
    RegCloseKey(h);
}

// Reads the exact stored bytes, including any terminating zero. A missing key or value comes back
// as the in-band text "<no key>" or "<no value>".
std::string raw(Hkey hive, const std::string& key, const std::string& name, DWORD* type = nullptr)
{
    Hkey h = 0;
    if (RegOpenKeyEx(hive, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return "<no key>";
    DWORD size = 0;
    DWORD t = 0;
    std::string data;
    // The first query passes no buffer, to learn the size. The second query fills a string of
    // exactly that size.
    if (RegQueryValueEx(h, name, &t, nullptr, &size) == ERROR_SUCCESS) {
        data.resize(size);
        RegQueryValueEx(h, name, &t, data.data(), &size);
    } else {
        data = "<no value>";
    }
    RegCloseKey(h);
    // When the value is missing, *type is set to 0.
    if (type)
        *type = t;
    return data;
}

}  // namespace

struct StringCase {
    const char* name;
    DWORD type;
    std::string data;
    bool ok;
    std::string text;
};

class StringReads : public RegistryLayer, public ::testing::WithParamInterface<StringCase> {};

// text starts as "old", so a failed read is seen to clear it to an empty string instead of leaving
// it untouched.
TEST_P(StringReads, AreBoundedBy512Bytes)
{
    const StringCase& c = GetParam();
    setRaw(HKEY_CURRENT_USER, kKey, "V", c.type, c.data);
    std::string text = "old";
    EXPECT_EQ(RegReadStr(HKEY_CURRENT_USER, kKey, "V", &text), c.ok);
    EXPECT_EQ(text, c.text);
}

// The bound is 512 bytes including the terminating zero. 511 characters plus a zero is 512 bytes
// and is read; 512 characters plus a zero is 513 bytes and fails. A full 512-byte buffer with no
// zero fails, a shorter one without a zero is taken whole, and a read stops at the first zero. The
// type is not checked, so DWORD data whose bytes spell "AB" reads as "AB".
INSTANTIATE_TEST_SUITE_P(
    Values, StringReads,
    ::testing::Values(
        StringCase{"Plain", REG_SZ, std::string("abc\0", 4), true, "abc"},
        StringCase{"Longest", REG_SZ, std::string(511, 'a') + '\0', true, std::string(511, 'a')},
        StringCase{"OneTooLong", REG_SZ, std::string(512, 'a') + '\0', false, ""},
        StringCase{"FullBufferWithoutZero", REG_BINARY, std::string(512, 'b'), false, ""},
        StringCase{"ShortWithoutZero", REG_BINARY, "0123456789", true, "0123456789"},
        StringCase{"EndsAtTheFirstZero", REG_SZ, std::string("ab\0cd\0", 6), true, "ab"},
        StringCase{"TypeIsNotChecked", REG_DWORD, std::string("\x41\x42\0\0", 4), true, "AB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistryLayer, IntReadsTakeFourBytesWhateverTheType)
{
    std::uint32_t v = 77;
    // A missing value returns false and resets v from 77 to 0.
    EXPECT_FALSE(RegReadInt(HKEY_CURRENT_USER, kKey, "Missing", &v));
    EXPECT_EQ(v, 0u);
    ASSERT_TRUE(RegWriteInt(HKEY_CURRENT_USER, kKey, "D", false, 0x12345678));
    EXPECT_TRUE(RegReadInt(HKEY_CURRENT_USER, kKey, "D", &v));
    EXPECT_EQ(v, 0x12345678u);
    // The two bytes '1' and zero are taken as a little-endian integer: 0x31 + 0x00×256 = 0x31.
    setRaw(HKEY_CURRENT_USER, kKey, "S", REG_SZ, std::string("1\0", 2));
    EXPECT_TRUE(RegReadInt(HKEY_CURRENT_USER, kKey, "S", &v));
    EXPECT_EQ(v, 0x31u);
    // Eight bytes are more than an integer read accepts, so this read fails.
    setRaw(HKEY_CURRENT_USER, kKey, "Long", REG_BINARY, "12345678");
    EXPECT_FALSE(RegReadInt(HKEY_CURRENT_USER, kKey, "Long", &v));
}

TEST_F(RegistryLayer, EmptyNameIsTheDefaultValueAndEmptyPathTheHivesKey)
{
    ASSERT_TRUE(RegWriteStr(HKEY_CURRENT_USER, kKey, "", false, "current"));
    std::string text;
    EXPECT_TRUE(RegGetString(HKEY_CURRENT_USER, kKey, "", &text));
    EXPECT_EQ(text, "current");
    EXPECT_TRUE(RegReadStr(HKEY_CURRENT_USER, kKey, "", &text));
    EXPECT_EQ(text, "current");
    // The stored default value is a REG_SZ with its terminating zero: 7 characters plus the zero
    // make 8 bytes.
    EXPECT_EQ(raw(HKEY_CURRENT_USER, kKey, ""), std::string("current\0", 8)) << "REG_SZ with its zero";
    // An empty path names the hive's own key, which always exists.
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, ""));
}

TEST_F(RegistryLayer, EnumerationEndsAtTheCount)
{
    RegSetString(HKEY_CURRENT_USER, std::string(kKey) + "\\B", "x", "1");
    RegSetString(HKEY_CURRENT_USER, std::string(kKey) + "\\A", "x", "1");
    RegSetString(HKEY_CURRENT_USER, kKey, "v1", "1");
    std::string name;
    // B was created before A, yet A comes first, so subkeys are enumerated in name order and not
    // in the order they were created.
    EXPECT_TRUE(RegEnumSubKey(HKEY_CURRENT_USER, kKey, 0, &name));
    EXPECT_EQ(name, "A");
    EXPECT_TRUE(RegEnumSubKey(HKEY_CURRENT_USER, kKey, 1, &name));
    EXPECT_EQ(name, "B");
    // An index past the end returns false and clears the name, and so does a negative index.
    EXPECT_FALSE(RegEnumSubKey(HKEY_CURRENT_USER, kKey, 2, &name));
    EXPECT_EQ(name, "");
    EXPECT_FALSE(RegEnumSubKey(HKEY_CURRENT_USER, kKey, -1, &name));
    EXPECT_TRUE(RegEnumValueName(HKEY_CURRENT_USER, kKey, 0, &name));
    EXPECT_EQ(name, "v1");
    EXPECT_FALSE(RegEnumValueName(HKEY_CURRENT_USER, kKey, 1, &name));
    EXPECT_FALSE(RegEnumSubKey(HKEY_CURRENT_USER, "SOFTWARE\\Missing", 0, &name));
}

TEST_F(RegistryLayer, RefreshFlushesAndPausesTenMilliseconds)
{
    std::uint64_t t = sim::Now();
    ASSERT_TRUE(RegWriteStr(HKEY_CURRENT_USER, kKey, "N", false, "1"));
    EXPECT_EQ(sim::Now(), t);
    // A plain write leaves the simulated clock where it was. A write with the refresh flag flushes
    // the registry and moves the clock on by 10 ms.
    ASSERT_TRUE(RegWriteStr(HKEY_CURRENT_USER, kKey, "N", true, "2"));
    EXPECT_EQ(sim::Now(), t + 10);
    // This Registry is loaded from the registry file and not from the live hives, so it sees only
    // what the flush has written.
    Registry fromFile(sim::RegistryFile());
    Hkey h = 0;
    ASSERT_EQ(fromFile.OpenKey(HKEY_CURRENT_USER, kKey, KEY_READ, &h), ERROR_SUCCESS);
    char data[8] = {};
    DWORD size = sizeof data;
    ASSERT_EQ(fromFile.QueryValue(h, "N", nullptr, data, &size), ERROR_SUCCESS);
    EXPECT_STREQ(data, "2");
    // A delete with the flag set costs another 10 ms, which brings the total to t + 20.
    EXPECT_TRUE(RegDeleteValue(HKEY_CURRENT_USER, kKey, "N", true));
    EXPECT_EQ(sim::Now(), t + 20);
    EXPECT_FALSE(RegDeleteValue(HKEY_CURRENT_USER, kKey, "N", false)) << "already gone";
}

namespace {

// A tree of keys five deep, with a value at each level and one large value.
void buildTree(const std::string& root)
{
    std::string key = root;
    // The value Depth n goes at n levels below the root: for example, Depth 2 is at
    // root\Level1\Level2. The last pass only builds the path to Level5 and writes nothing there.
    for (int depth = 0; depth < 5; ++depth) {
        RegSetDword(HKEY_CURRENT_USER, key, "Depth", static_cast<DWORD>(depth));
        key += "\\Level" + std::to_string(depth + 1);
    }
    RegSetString(HKEY_CURRENT_USER, root + "\\Side", "", "side");
    // This 4096-byte value is far larger than the 512-byte string-read bound.
    setRaw(HKEY_CURRENT_USER, root, "Big", REG_BINARY, std::string(4096, 'z'));
}

}  // namespace

TEST_F(RegistryLayer, TreeDeleteGoesToAnyDepth)
{
    buildTree("SOFTWARE\\Tree");
    EXPECT_TRUE(RegDeleteKeyTree(HKEY_CURRENT_USER, "SOFTWARE\\Tree", false));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "SOFTWARE\\Tree"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "SOFTWARE"));
    EXPECT_FALSE(RegDeleteKeyTree(HKEY_CURRENT_USER, "SOFTWARE\\Tree", false)) << "nothing to delete";
    // An empty path would mean the whole hive, so the delete is refused and SOFTWARE is still
    // there.
    EXPECT_FALSE(RegDeleteKeyTree(HKEY_CURRENT_USER, "", false)) << "a whole hive";
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "SOFTWARE"));
}

TEST_F(RegistryLayer, CopyTakesEveryDepthAndEveryValueSize)
{
    buildTree("SOFTWARE\\From");
    // The copy crosses hives, from HKEY_CURRENT_USER to HKEY_LOCAL_MACHINE.
    ASSERT_TRUE(RegCopyKey(HKEY_CURRENT_USER, "SOFTWARE\\From", HKEY_LOCAL_MACHINE, "SOFTWARE\\To"));
    std::string key = "SOFTWARE\\To";
    for (int depth = 0; depth < 5; ++depth) {
        std::uint32_t v = 99;
        EXPECT_TRUE(RegReadInt(HKEY_LOCAL_MACHINE, key, "Depth", &v)) << key;
        EXPECT_EQ(v, static_cast<std::uint32_t>(depth));
        key += "\\Level" + std::to_string(depth + 1);
    }
    DWORD type = 0;
    // Both the bytes and the type of the large value survive the copy.
    EXPECT_EQ(raw(HKEY_LOCAL_MACHINE, "SOFTWARE\\To", "Big", &type), std::string(4096, 'z'));
    EXPECT_EQ(type, REG_BINARY);
    std::string side;
    EXPECT_TRUE(RegReadStr(HKEY_LOCAL_MACHINE, "SOFTWARE\\To\\Side", "", &side));
    EXPECT_EQ(side, "side");
}

TEST_F(RegistryLayer, CopyTreeReplacesTheDestination)
{
    buildTree("SOFTWARE\\From");
    RegSetString(HKEY_CURRENT_USER, "SOFTWARE\\To", "OnlyHere", "x");
    RegSetString(HKEY_CURRENT_USER, "SOFTWARE\\To\\Sub", "Deep", "x");
    // The destination is cleared first, so its own value and subkey are gone after the copy and
    // only the source tree remains.
    ASSERT_TRUE(RegCopyTree(HKEY_CURRENT_USER, "SOFTWARE\\From", HKEY_CURRENT_USER, false, "SOFTWARE\\To"));
    EXPECT_EQ(raw(HKEY_CURRENT_USER, "SOFTWARE\\To", "OnlyHere"), "<no value>");
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "SOFTWARE\\To\\Sub"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "SOFTWARE\\To\\Level1\\Level2\\Level3\\Level4"));
}

TEST_F(RegistryLayer, CopyTreeOfAMissingSourceChangesNothing)
{
    RegSetString(HKEY_CURRENT_USER, "SOFTWARE\\To", "Kept", "x");
    EXPECT_FALSE(RegCopyTree(HKEY_CURRENT_USER, "SOFTWARE\\None", HKEY_CURRENT_USER, true, "SOFTWARE\\To"));
    // The failed copy left the destination's value intact, terminating zero included.
    EXPECT_EQ(raw(HKEY_CURRENT_USER, "SOFTWARE\\To", "Kept"), std::string("x\0", 2));
}

struct OverlapCase {
    const char* name;
    std::string source;
    std::string destination;
};

class OverlappingCopies : public RegistryLayer, public ::testing::WithParamInterface<OverlapCase> {};

// Each refused copy must leave the source as it was: Level2 still holds Depth 2, and no Level1 has
// been nested inside Level1.
TEST_P(OverlappingCopies, AreRefusedAndTheSourceStays)
{
    buildTree("SOFTWARE\\Tree");
    const OverlapCase& c = GetParam();
    EXPECT_FALSE(RegCopyTree(HKEY_CURRENT_USER, c.source, HKEY_CURRENT_USER, true, c.destination));
    std::uint32_t v = 99;
    EXPECT_TRUE(RegReadInt(HKEY_CURRENT_USER, "SOFTWARE\\Tree\\Level1\\Level2", "Depth", &v));
    EXPECT_EQ(v, 2u);
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "SOFTWARE\\Tree\\Level1\\Level1"));
}

// Keys are compared case-insensitively and a trailing separator is ignored. A destination inside
// the source counts as overlapping, and so does one that contains it.
INSTANTIATE_TEST_SUITE_P(
    Keys, OverlappingCopies,
    ::testing::Values(OverlapCase{"Same", "SOFTWARE\\Tree", "SOFTWARE\\Tree"},
                      OverlapCase{"SameOtherCase", "SOFTWARE\\Tree", "software\\TREE"},
                      OverlapCase{"TrailingSeparator", "SOFTWARE\\Tree", "SOFTWARE\\Tree\\"},
                      OverlapCase{"IntoItself", "SOFTWARE\\Tree\\Level1", "SOFTWARE\\Tree\\Level1\\Level1"},
                      OverlapCase{"OntoItsParent", "SOFTWARE\\Tree\\Level1", "SOFTWARE\\Tree"}),
    [](const auto& info) { return std::string(info.param.name); });

// Overlap is tested on whole segments: Tree is not a prefix of Tree2, but it is a prefix of tree\x
// regardless of case.
TEST_F(RegistryLayer, KeysOverlapOnlyAtWholeSegments)
{
    EXPECT_FALSE(RegKeysOverlap("SOFTWARE\\Tree", "SOFTWARE\\Tree2"));
    EXPECT_TRUE(RegKeysOverlap("SOFTWARE\\Tree", "SOFTWARE\\tree\\x"));
}

TEST_F(RegistryLayer, ACopyThatCannotBeCompletedFails)
{
    // Keys nest at most 512 deep: a copy below a deep destination loses its
    // deepest keys and must say so.
    buildTree("SOFTWARE\\From");
    std::string deep = "D";
    for (int i = 1; i < 510; ++i)
        deep += "\\D";
    // The destination is "D" plus 509 more segments, 510 in all. The source's Level1 to Level4
    // then need depths 511 to 514, so Level3 and Level4 pass the 512 limit and the copy must
    // return false.
    EXPECT_FALSE(RegCopyTree(HKEY_CURRENT_USER, "SOFTWARE\\From", HKEY_LOCAL_MACHINE, false, deep));
}

struct HostPathCase {
    const char* name;
    std::string path;
    bool ok;
};

class HostPaths : public ::testing::TestWithParam<HostPathCase> {};

// A whole ".." segment and any control byte, DEL included, are refused. Dots that are not exactly
// "..", such as "..." or "a..b", are accepted, and so is an empty path, which names the key
// itself.
TEST_P(HostPaths, HaveNoParentSegmentAndNoControlByte)
{
    EXPECT_EQ(IsHostKeyPath(GetParam().path), GetParam().ok);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, HostPaths,
    ::testing::Values(HostPathCase{"Empty", "", true}, HostPathCase{"Plain", "General\\Sub", true},
                      HostPathCase{"Parent", "..", false}, HostPathCase{"ParentInside", "a\\..\\b", false},
                      HostPathCase{"ParentAtEnd", "a\\..", false}, HostPathCase{"Dots", "...", true},
                      HostPathCase{"DotsInName", "a..b", true}, HostPathCase{"Cr", "a\rb", false},
                      HostPathCase{"Tab", "a\tb", false}, HostPathCase{"Del", "a\x7f", false},
                      HostPathCase{"DoubleByte", "\x83\x5C\x83\x5C", true}),
    [](const auto& info) { return std::string(info.param.name); });
