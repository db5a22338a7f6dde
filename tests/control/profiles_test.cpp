// Profiles, the single-document switch and the values below the
// current-version and profile keys, against stand-in installations; the INI
// profile of the two oldest releases; the paths a host may give.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "acad/install.h"
#include "control/catalogue.h"
#include "control/registry_access.h"
#include "support/case_names.h"
#include "win/files.h"
#include "win/ini.h"
#include "win/registry.h"
#include "win/sim.h"

using namespace control;
using namespace win;
using testcases::PrintTo;

namespace acad {
// A release prints as its name.
void PrintTo(Release release, std::ostream* os) { *os << FactsOf(release).name; }
}  // namespace acad

namespace {

// Each test gets a fresh simulated machine and a freshly initialised product catalogue. The
// machine member is built before SetUp runs and destroyed after TearDown, so the catalogue is set
// up and shut down while that machine exists.
class Profiles : public ::testing::Test {
protected:
    void SetUp() override { InitProductCatalogue(); }
    void TearDown() override { DoneProductCatalogue(); }

    // Installs the release with the given profile names, A and B by default, and with the
    // single-document switch off unless asked. The product index the tests pass is the Release
    // value cast, as IniProfiles does: 3 is LT98, 5 is LT2000i and 7 is R14.
    std::shared_ptr<acad::Installation> install(acad::Release release, std::vector<std::string> profiles = {"A", "B"},
                                                bool sdi = false)
    {
        acad::InstallOptions options;
        options.profiles = std::move(profiles);
        options.sdiMode = sdi;
        return acad::Installation::Install(release, options);
    }

    sim::TemporaryMachine machine;
};

}  // namespace

TEST_F(Profiles, EnumeratedJoinedBySemicolons)
{
    // The profile names come back in key order, joined by semicolons, and the current profile is
    // the first one.
    auto lt = install(acad::Release::LT98);
    EXPECT_EQ(ProductEnumProfiles(3), "A;B");
    EXPECT_EQ(ProductProfileKey(3), lt->profileKey("A"));

    // An installation with an empty profile list gives an empty string, the same answer as a
    // product that keeps no profiles in the registry.
    auto r14 = install(acad::Release::R14, {});
    EXPECT_EQ(ProductEnumProfiles(7), "");
    EXPECT_EQ(ProductEnumProfiles(1), "") << "not a registry product";
}

TEST_F(Profiles, SelectingAProfile)
{
    auto lt = install(acad::Release::LT98);
    // The match is case-insensitive, since "b" selects profile B. The key returned afterwards
    // keeps the spelling the host gave.
    EXPECT_TRUE(ProductSetCurrentProfile(3, "b"));
    EXPECT_EQ(ProductProfileKey(3), lt->curVerKey() + "\\Profiles\\b");
    EXPECT_FALSE(ProductSetCurrentProfile(3, "C")) << "no such profile";
    EXPECT_FALSE(ProductSetCurrentProfile(3, ""));
    EXPECT_FALSE(ProductSetCurrentProfile(2, "A")) << "not installed";
    // The failed selections above left the earlier selection in place.
    EXPECT_EQ(ProductProfileKey(3), lt->curVerKey() + "\\Profiles\\b");
}

struct BadNameCase {
    const char* name;
    std::string profile;
};

class BadProfileNames : public Profiles, public ::testing::WithParamInterface<BadNameCase> {};

TEST_P(BadProfileNames, AreRefusedBySelectionAndCopy)
{
    auto lt = install(acad::Release::LT98);
    // These keys exist so that a name which was followed as a path would find something. The
    // refusal must come from the name check, not from a missing key.
    RegSetString(HKEY_CURRENT_USER, lt->curVerKey() + "\\Profiles\\A\\Sub", "x", "1");
    RegSetString(HKEY_CURRENT_USER, lt->curVerKey() + "\\..", "x", "1");
    const std::string& bad = GetParam().profile;
    EXPECT_FALSE(ProductSetCurrentProfile(3, bad));
    EXPECT_FALSE(ProductCopyProfile(3, bad, "New"));
    EXPECT_FALSE(ProductCopyProfile(3, "A", bad));
    // After the refusals the current profile is still A and no profile has been added.
    EXPECT_EQ(ProductProfileKey(3), lt->profileKey("A"));
    EXPECT_EQ(ProductEnumProfiles(3), "A;B");
}

// Each name could reach another key if it were used as a path segment: a nested key, the parent, a
// control byte, or a leading separator.
INSTANTIATE_TEST_SUITE_P(Names, BadProfileNames,
                         ::testing::Values(BadNameCase{"Backslash", "A\\Sub"}, BadNameCase{"Parent", ".."},
                                           BadNameCase{"ControlByte", "A\r"}, BadNameCase{"LeadingBackslash", "\\A"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Profiles, CopyingMakesTheDestinationACopyOfTheSource)
{
    auto lt = install(acad::Release::LT98);
    const std::string a = lt->profileKey("A");
    RegSetString(HKEY_CURRENT_USER, a + "\\General\\Deep\\Deeper", "Value", "kept");
    // This value is 2000 bytes, well past the 512-byte bound that RegReadStr puts on string reads.
    // It shows that copies are not limited by that bound.
    const std::string big(2000, 'p');
    ASSERT_TRUE(RegWriteStr(HKEY_CURRENT_USER, a + "\\General", "Long", false, big));
    RegSetString(HKEY_CURRENT_USER, lt->profileKey("B"), "OnlyInB", "gone");

    // The copy replaces B outright: it brings over A's nested keys and its long value, and drops
    // OnlyInB.
    ASSERT_TRUE(ProductCopyProfile(3, "A", "B"));
    std::string text;
    EXPECT_TRUE(RegGetString(HKEY_CURRENT_USER, lt->profileKey("B") + "\\General\\Deep\\Deeper", "Value", &text));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(RegGetString(HKEY_CURRENT_USER, lt->profileKey("B") + "\\General", "Long", &text));
    EXPECT_EQ(text, big) << "values of any size are copied";
    EXPECT_FALSE(RegGetString(HKEY_CURRENT_USER, lt->profileKey("B"), "OnlyInB", &text));

    // Copying onto a name that does not exist creates that profile. The new profile then appears
    // in the enumeration and can be selected.
    ASSERT_TRUE(ProductCopyProfile(3, "A", "C"));
    EXPECT_EQ(ProductEnumProfiles(3), "A;B;C");
    EXPECT_TRUE(ProductSetCurrentProfile(3, "C"));
}

TEST_F(Profiles, CopyingAProfileOntoItselfIsRefusedAndKeepsIt)
{
    auto lt = install(acad::Release::LT2000i);
    RegSetString(HKEY_CURRENT_USER, lt->profileKey("A") + "\\General", "Value", "kept");
    // Names are compared case-insensitively, so "a" counts as A itself. A copy replaces its
    // destination, so a copy onto the source would lose it; the read below shows that A is kept.
    EXPECT_FALSE(ProductCopyProfile(5, "A", "a"));
    EXPECT_FALSE(ProductCopyProfile(5, "A", "A"));
    std::string text;
    EXPECT_TRUE(RegGetString(HKEY_CURRENT_USER, lt->profileKey("A") + "\\General", "Value", &text));
    EXPECT_EQ(text, "kept");
}

TEST_F(Profiles, CopyingAMissingProfileLeavesTheDestinationAlone)
{
    auto lt = install(acad::Release::LT98);
    RegSetString(HKEY_CURRENT_USER, lt->profileKey("B"), "Mine", "1");
    // The missing source is found before anything touches B, so B keeps its own value.
    EXPECT_FALSE(ProductCopyProfile(3, "Z", "B"));
    std::string text;
    EXPECT_TRUE(RegGetString(HKEY_CURRENT_USER, lt->profileKey("B"), "Mine", &text));
    EXPECT_FALSE(ProductCopyProfile(1, "A", "B")) << "not a registry product";
}

TEST_F(Profiles, SingleDocumentSwitchOfTheMultipleDocumentReleases)
{
    auto lt = install(acad::Release::LT2000i, {"A"}, true);
    const std::string key = lt->profileKey("A") + "\\Drawing Window";
    EXPECT_TRUE(ProductIsSDIMode(5));

    // Switching to multiple-document mode deletes the SDIMode value rather than writing 0. v
    // starts at 7 so that a read which returned nothing is not mistaken for one that returned 0.
    EXPECT_TRUE(ProductSetSDIMode(5, false));
    DWORD v = 7;
    EXPECT_FALSE(RegGetDword(HKEY_CURRENT_USER, key, "SDIMode", &v)) << "the value is removed, not set to 0";
    EXPECT_FALSE(ProductIsSDIMode(5));

    EXPECT_TRUE(ProductSetSDIMode(5, true));
    EXPECT_TRUE(RegGetDword(HKEY_CURRENT_USER, key, "SDIMode", &v));
    EXPECT_EQ(v, 1u);
    EXPECT_TRUE(ProductIsSDIMode(5));

    // Only a stored 1 counts as single-document mode, so a value of 2 reads as off.
    RegSetDword(HKEY_CURRENT_USER, key, "SDIMode", 2);
    EXPECT_FALSE(ProductIsSDIMode(5));
}

TEST_F(Profiles, SingleDocumentReleasesAreAlwaysSingleDocument)
{
    auto lt = install(acad::Release::LT98);
    EXPECT_TRUE(ProductIsSDIMode(3));
    // For a release that only has a single-document mode the call succeeds but writes nothing, and
    // the release stays single-document.
    EXPECT_TRUE(ProductSetSDIMode(3, false));
    EXPECT_TRUE(ProductIsSDIMode(3));
    DWORD v = 0;
    EXPECT_FALSE(RegGetDword(HKEY_CURRENT_USER, lt->profileKey("A") + "\\Drawing Window", "SDIMode", &v))
        << "nothing written";
    // Index 4 is a multiple-document release that is not installed. It is reported as not
    // single-document, and it cannot be switched.
    EXPECT_FALSE(ProductIsSDIMode(4)) << "an MDI release not installed";
    EXPECT_FALSE(ProductSetSDIMode(4, true));
}

TEST_F(Profiles, CurrentVersionAndProfileValues)
{
    auto lt = install(acad::Release::LT98);
    EXPECT_TRUE(CurVerWriteStr(3, "Settings", "Name", true, "text"));
    EXPECT_EQ(CurVerReadStr(3, "Settings", "Name"), "text");
    std::string text;
    EXPECT_TRUE(RegGetString(HKEY_CURRENT_USER, lt->curVerKey() + "\\Settings", "Name", &text));
    // 0xFFFFFFFE makes the round trip intact, so the value is handled as unsigned 32 bits.
    EXPECT_TRUE(CurVerWriteInt(3, "Settings", "Count", false, 0xFFFFFFFEu));
    EXPECT_EQ(CurVerReadInt(3, "Settings", "Count"), 0xFFFFFFFEu);

    EXPECT_TRUE(ProfileWriteStr(3, "General", "", false, "default"));
    EXPECT_EQ(ProfileReadStr(3, "General", ""), "default") << "an empty name is the default value";
    EXPECT_TRUE(ProfileWriteInt(3, "", "AtTheProfile", false, 5));
    DWORD v = 0;
    EXPECT_TRUE(RegGetDword(HKEY_CURRENT_USER, lt->profileKey("A"), "AtTheProfile", &v)) << "an empty path is the key";
    EXPECT_EQ(ProfileReadInt(3, "", "AtTheProfile"), 5u);

    // A missing value reads as an empty string or 0, with no way to tell it from a stored empty
    // value.
    EXPECT_EQ(ProfileReadStr(3, "General", "Missing"), "");
    EXPECT_EQ(ProfileReadInt(3, "General", "Missing"), 0u);
    EXPECT_EQ(CurVerReadStr(2, "Settings", "Name"), "") << "not installed";
    EXPECT_FALSE(CurVerWriteStr(2, "Settings", "Name", false, "x"));
}

struct HostArgumentCase {
    const char* name;
    std::string path;
    std::string value;
};

class HostArguments : public Profiles, public ::testing::WithParamInterface<HostArgumentCase> {};

TEST_P(HostArguments, ThatCouldLeaveTheKeyAreRefused)
{
    auto lt = install(acad::Release::LT98);
    const HostArgumentCase& c = GetParam();
    // Something to find if the path were followed.
    RegSetString(HKEY_CURRENT_USER, lt->curVerKey() + "\\..", "Name", "outside");
    // These values are planted under literal ".." keys. If a path were followed, a read of Name
    // would return "outside" instead of an empty string.
    RegSetString(HKEY_CURRENT_USER, lt->curVerKey() + "\\a\\..", "Name", "outside");
    EXPECT_EQ(CurVerReadStr(3, c.path, c.value), "");
    EXPECT_EQ(ProfileReadStr(3, c.path, c.value), "");
    EXPECT_EQ(CurVerReadInt(3, c.path, c.value), 0u);
    EXPECT_FALSE(CurVerWriteStr(3, c.path, c.value, true, "x"));
    EXPECT_FALSE(CurVerWriteInt(3, c.path, c.value, true, 1));
    EXPECT_FALSE(ProfileWriteStr(3, c.path, c.value, true, "x"));
    EXPECT_FALSE(ProfileWriteInt(3, c.path, c.value, true, 1));
    // No write may have created a key beside the current-version key through a path that climbs
    // out of it.
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "SOFTWARE\\Autodesk\\AutoCAD LT\\R5.0\\x"));
}

// Each case either climbs out of the key through "..", or has a control byte in its path or its
// value name.
INSTANTIATE_TEST_SUITE_P(Arguments, HostArguments,
                         ::testing::Values(HostArgumentCase{"ParentPath", "..", "Name"},
                                           HostArgumentCase{"ParentInside", "a\\..", "Name"},
                                           HostArgumentCase{"ClimbingOut", "..\\x", "Name"},
                                           HostArgumentCase{"ControlInPath", "Set\ttings", "Name"},
                                           HostArgumentCase{"ControlInName", "Settings", "Na\nme"}),
                         [](const auto& info) { return std::string(info.param.name); });

// LT95 and R13 keep their profile in an INI file.
class IniProfiles : public Profiles, public ::testing::WithParamInterface<acad::Release> {};

TEST_P(IniProfiles, ReadAndWriteTheirIniFile)
{
    // The installation has its default INI file, in which General/Language reads "English".
    auto old = acad::Installation::Install(GetParam());
    const auto index = static_cast<AcadProductIndex>(GetParam());
    // For these releases the profile key is the path of the INI file itself.
    EXPECT_EQ(ProductProfileKey(index), old->iniFile());
    EXPECT_EQ(ProfileReadStr(index, "General", "Language"), "English");
    EXPECT_TRUE(ProfileWriteStr(index, "General", "Prefix", true, "C:\\X"));
    EXPECT_TRUE(ProfileWriteInt(index, "Drawing Window", "Count", false, 12));
    char buffer[64];
    // The write is read back with the plain INI call, to show that it reached the file and not
    // only the layer's own view.
    GetPrivateProfileString("General", "Prefix", "", buffer, sizeof buffer, old->iniFile());
    EXPECT_STREQ(buffer, "C:\\X");
    EXPECT_EQ(ProfileReadInt(index, "Drawing Window", "Count"), 12u);
    EXPECT_EQ(ProfileReadStr(index, "General", "Missing"), "");
    // In an INI file ".." is an ordinary section name. There is no such section, so the read finds
    // nothing.
    EXPECT_EQ(ProfileReadStr(index, "..", "Language"), "") << "a section, not a key path: nothing there";

    // No profiles, no single-document switch in the registry.
    EXPECT_EQ(ProductEnumProfiles(index), "");
    // These releases have no registry profiles, so nothing can be selected, and they always report
    // single-document mode.
    EXPECT_FALSE(ProductSetCurrentProfile(index, "A"));
    EXPECT_TRUE(ProductIsSDIMode(index));
}

TEST_P(IniProfiles, AFailedIniWriteIsReported)
{
    auto old = acad::Installation::Install(GetParam());
    const auto index = static_cast<AcadProductIndex>(GetParam());
    // A read-only file makes both writes fail. The read at the end confirms that nothing was
    // stored.
    ASSERT_TRUE(SetFileAttributes(old->iniFile(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(ProfileWriteStr(index, "General", "Prefix", false, "x"));
    EXPECT_FALSE(ProfileWriteInt(index, "General", "Count", false, 1));
    EXPECT_EQ(ProfileReadStr(index, "General", "Prefix"), "");
}

TEST_P(IniProfiles, AMissingIniFileGivesNothing)
{
    auto old = acad::Installation::Install(GetParam());
    const auto index = static_cast<AcadProductIndex>(GetParam());
    // Once the file is deleted, reads give an empty string or 0, and the write fails instead of
    // creating the file again.
    ASSERT_TRUE(DeleteFile(old->iniFile()));
    EXPECT_EQ(ProfileReadStr(index, "General", "Language"), "");
    EXPECT_EQ(ProfileReadInt(index, "General", "Language"), 0u);
    EXPECT_FALSE(ProfileWriteStr(index, "General", "Language", false, "x"));
    EXPECT_EQ(GetFileAttributes(old->iniFile()), INVALID_FILE_ATTRIBUTES) << "not created";
}

TEST_P(IniProfiles, CurrentVersionWritesGoNowhere)
{
    auto old = acad::Installation::Install(GetParam());
    const auto index = static_cast<AcadProductIndex>(GetParam());
    // The current-version key of these releases is not empty, yet writes under it fail. No key is
    // created under the Autodesk branch of the registry.
    EXPECT_FALSE(ProductCurVerKey(index).empty());
    EXPECT_FALSE(CurVerWriteStr(index, "Settings", "Name", true, "x"));
    EXPECT_FALSE(CurVerWriteInt(index, "Settings", "Count", true, 1));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "SOFTWARE\\Autodesk\\C:")) << "no junk key";
    EXPECT_EQ(CurVerReadStr(index, "Settings", "Name"), "");
}

// Only LT95 and R13 are instantiated, so the two-way name choice covers every case.
INSTANTIATE_TEST_SUITE_P(Releases, IniProfiles, ::testing::Values(acad::Release::LT95, acad::Release::R13),
                         [](const auto& info) { return info.param == acad::Release::LT95 ? "LT95" : "R13"; });
