// The product catalogue against installations of the AutoCAD stand-in: the
// constants, each release found with its executable, version and keys, the
// cache, the name rules, the running test and the launch.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "acad/install.h"
#include "acad/instance.h"
#include "control/catalogue.h"
#include "support/case_names.h"
#include "win/files.h"
#include "win/registry.h"
#include "win/sim.h"

using namespace control;
using namespace win;
using testcases::PrintTo;

namespace {

// Every test starts the catalogue on a fresh machine and ends it.
class Catalogue : public ::testing::Test {
protected:
    // Ends the catalogue once for each start(), so a test that starts it twice is still left
    // balanced.
    void TearDown() override
    {
        while (started_-- > 0)
            DoneProductCatalogue();
    }
    // Starts the catalogue and counts the start for TearDown.
    void start()
    {
        InitProductCatalogue();
        ++started_;
    }
    sim::TemporaryMachine machine;

private:
    // The number of starts not yet ended.
    int started_ = 0;
};

}  // namespace

// The values the catalogue must report for one product index while nothing is installed.
struct ConstantCase {
    int index;
    const char* name;
    const char* localMachineKey;
    const char* classesRootKey;
    const char* version;
    int maxDxf;
    bool regular;
    bool registry;
    bool mdi;

    // The unknown indexes have no product name: the index tells them apart.
    friend void PrintTo(const ConstantCase& c, std::ostream* os)
    {
        *os << "index " << c.index;
        // Prints only the index when the name is empty.
        if (*c.name != '\0')
            *os << ", " << c.name;
    }
};

class Constants : public Catalogue, public ::testing::WithParamInterface<ConstantCase> {};

// Runs with nothing installed, so every index must report itself not installed and have an empty
// executable path.
TEST_P(Constants, AreThoseOfTheProduct)
{
    const ConstantCase& c = GetParam();
    start();
    auto index = static_cast<AcadProductIndex>(c.index);
    EXPECT_EQ(ProductName(index), c.name);
    EXPECT_EQ(ProductLocalMachineKey(index), c.localMachineKey);
    EXPECT_EQ(ProductClassesRootKey(index), c.classesRootKey);
    EXPECT_EQ(ProductVersionText(index), c.version);
    EXPECT_EQ(ProductMaxDxfVersion(index), c.maxDxf);
    EXPECT_EQ(ProductIsRegular(index), c.regular);
    EXPECT_EQ(ProductIsRegistry(index), c.registry);
    EXPECT_EQ(ProductIsMDI(index), c.mdi);
    // Not installed for every index, since this machine has no installation.
    EXPECT_FALSE(ProductIsInstalled(index));
    EXPECT_EQ(ProductExePath(index), "");
}

// Index 0 and the indexes 10 and 255, outside the named products, give empty texts; 0 reports
// every flag false, while 10 and 255 report regular and registry.
INSTANTIATE_TEST_SUITE_P(
    Products, Constants,
    ::testing::Values(
        ConstantCase{0, "", "", "", "", 0, false, false, false},
        ConstantCase{1, "AutoCAD LT95", "SOFTWARE\\Autodesk\\AutoCAD LT\\3.00.00", "AutoCAD-LT", "3.00", 0, false, false, false},
        ConstantCase{2, "AutoCAD LT97", "SOFTWARE\\Autodesk\\AutoCAD LT\\R4.0", "AutoCADLT.Drawing.4", "4.00", 3, false, true, false},
        ConstantCase{3, "AutoCAD LT98", "SOFTWARE\\Autodesk\\AutoCAD LT\\R5.0", "AutoCADLT.Drawing.4", "5.00", 3, false, true, false},
        ConstantCase{4, "AutoCAD LT2000", "SOFTWARE\\Autodesk\\AutoCAD LT\\R2000", "AutoCADLT.Drawing.15", "0.00", 4, false, true, true},
        ConstantCase{5, "AutoCAD LT2000i", "SOFTWARE\\Autodesk\\AutoCAD LT\\R7", "AutoCADLT.Drawing.15", "15.05", 4, false, true, true},
        ConstantCase{6, "AutoCAD R13", "SOFTWARE\\Autodesk\\AutoCAD R13J\\13.04.00", "AutoCAD-r13", "13.04", 0, true, false, false},
        ConstantCase{7, "AutoCAD R14", "SOFTWARE\\Autodesk\\AutoCAD\\R14.0", "AutoCAD.Application.14", "14.00", 3, true, true, false},
        ConstantCase{8, "AutoCAD 2000", "SOFTWARE\\Autodesk\\AutoCAD\\R15.0", "AutoCAD.Application.15", "15.00", 4, true, true, true},
        ConstantCase{9, "AutoCAD 2000i", "SOFTWARE\\Autodesk\\AutoCAD\\R15.0", "AutoCAD.Application.15", "15.05", 4, true, true, true},
        ConstantCase{10, "", "", "", "", 0, true, true, false},
        ConstantCase{255, "", "", "", "", 0, true, true, false}),
    [](const auto& info) { return "Index" + std::to_string(info.param.index); });

// Each release installed alone is found, with its executable, version and
// keys, and no other product is.
struct ReleaseCase {
    // The release to install, with the version and keys the catalogue must then read back.
    acad::Release release;
    const char* fullVersion;
    const char* curVerKey;  // for the INI releases: the fixed text
    const char* profileKey;

    // Names the case by its release's name.
    friend void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << acad::FactsOf(c.release).name; }
};

class EachRelease : public Catalogue, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(EachRelease, IsFoundWithItsExecutableVersionAndKeys)
{
    const ReleaseCase& c = GetParam();
    auto installed = acad::Installation::Install(c.release);
    start();
    // Relies on the release enum having the same values as the product indexes.
    const auto index = static_cast<AcadProductIndex>(c.release);
    for (int i = 0; i < kProductCount; ++i)
        EXPECT_EQ(ProductIsInstalled(static_cast<AcadProductIndex>(i)), i == index) << "product " << i;
    EXPECT_EQ(ProductExePath(index), installed->exePath());
    EXPECT_EQ(ProductExeVersion(index), c.fullVersion);
    EXPECT_EQ(ProductCurVerKey(index), c.curVerKey);
    EXPECT_EQ(ProductProfileKey(index), c.profileKey);
    EXPECT_FALSE(ProductIsExecuting(index));
    // Nothing is running, so the product may be launched.
    EXPECT_TRUE(ProductIsCanExec(index));
}

// For the INI releases the current-version key is the registry prefix followed by the INI path in
// capitals, and the profile key is the INI path as on disk; substr(8) drops the first eight
// characters of the release name to leave a short test name.
INSTANTIATE_TEST_SUITE_P(
    Releases, EachRelease,
    ::testing::Values(
        ReleaseCase{acad::Release::LT95, "3.00.0", "SOFTWARE\\Autodesk\\C:\\Autodesk\\AutoCAD LT95\\ACLT.INI",
                    "C:\\Autodesk\\AutoCAD LT95\\ACLT.ini"},
        ReleaseCase{acad::Release::LT97, "4.00.0", "SOFTWARE\\Autodesk\\AutoCAD LT\\R4.0\\ACLT-4001:411",
                    "SOFTWARE\\Autodesk\\AutoCAD LT\\R4.0\\ACLT-4001:411\\Profiles\\<<Unnamed Profile>>"},
        ReleaseCase{acad::Release::LT98, "5.00.0", "SOFTWARE\\Autodesk\\AutoCAD LT\\R5.0\\ACLT-5001:411",
                    "SOFTWARE\\Autodesk\\AutoCAD LT\\R5.0\\ACLT-5001:411\\Profiles\\<<Unnamed Profile>>"},
        ReleaseCase{acad::Release::LT2000, "15.00.0", "SOFTWARE\\Autodesk\\AutoCAD LT\\R2000\\ACLT-6001:411",
                    "SOFTWARE\\Autodesk\\AutoCAD LT\\R2000\\ACLT-6001:411\\Profiles\\<<Unnamed Profile>>"},
        ReleaseCase{acad::Release::LT2000i, "15.05.0", "SOFTWARE\\Autodesk\\AutoCAD LT\\R7\\ACLT-7001:411",
                    "SOFTWARE\\Autodesk\\AutoCAD LT\\R7\\ACLT-7001:411\\Profiles\\<<Unnamed Profile>>"},
        ReleaseCase{acad::Release::R13, "13.04.7", "SOFTWARE\\Autodesk\\C:\\Autodesk\\AutoCAD R13\\win\\acad.ini",
                    "C:\\Autodesk\\AutoCAD R13\\win\\ACAD.ini"},
        ReleaseCase{acad::Release::R14, "14.00.0", "SOFTWARE\\Autodesk\\AutoCAD\\R14.0\\ACAD-1:411",
                    "SOFTWARE\\Autodesk\\AutoCAD\\R14.0\\ACAD-1:411\\Profiles\\<<Unnamed Profile>>"},
        ReleaseCase{acad::Release::A2000, "15.00.0", "SOFTWARE\\Autodesk\\AutoCAD\\R15.0\\ACAD-1:411",
                    "SOFTWARE\\Autodesk\\AutoCAD\\R15.0\\ACAD-1:411\\Profiles\\<<Unnamed Profile>>"},
        ReleaseCase{acad::Release::A2000i, "15.05.0", "SOFTWARE\\Autodesk\\AutoCAD\\R15.0\\ACAD-2:411",
                    "SOFTWARE\\Autodesk\\AutoCAD\\R15.0\\ACAD-2:411\\Profiles\\<<Unnamed Profile>>"}),
    [](const auto& info) { return std::string(acad::FactsOf(info.param.release).name).substr(8); });

TEST_F(Catalogue, TwoThousandAndTwoThousandIAreToldApartByVersion)
{
    // Only the later release is installed, and both products read the same registry key.
    auto a2000i = acad::Installation::Install(acad::Release::A2000i);
    start();
    EXPECT_TRUE(ProductIsInstalled(9));
    EXPECT_FALSE(ProductIsInstalled(8));
    // The version of the executable decides which of the two products owns the path, so index 8
    // gets none.
    EXPECT_EQ(ProductExePath(8), "") << "both read the same key";

    // A 2000 whose executable has no readable version keeps its path: its
    // version cannot contradict it (but it is not installed).
    acad::InstallOptions noVersion;
    noVersion.folder = "C:\\ACAD";
    auto a2000 = acad::Installation::Install(acad::Release::A2000, noVersion);
    // Overwriting the executable removes its version resource, so no version can be read from it.
    ASSERT_TRUE(WriteFileBytes(a2000->exePath(), "no version here"));
    EXPECT_EQ(ProductExePath(8), "C:\\ACAD\\ACAD.EXE");
    EXPECT_FALSE(ProductIsInstalled(8));
}

TEST_F(Catalogue, R13VersionAndKeyComeFromItsExecutable)
{
    acad::InstallOptions older;
    older.version = Version{13, 0, 3, 2};
    auto r13 = acad::Installation::Install(acad::Release::R13, older);
    start();
    EXPECT_EQ(ProductVersionText(6), "13.03");
    EXPECT_EQ(ProductLocalMachineKey(6), "SOFTWARE\\Autodesk\\AutoCAD R13J\\13.03.2");
}

TEST_F(Catalogue, RegistryValuesAreUnquotedTrimmedAndSpelledAsOnDisk)
{
    auto lt = acad::Installation::Install(acad::Release::LT98);
    // The CurVer value carries quotes, which must be stripped before it names a subkey.
    RegSetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Autodesk\\AutoCAD LT\\R5.0", "CurVer", "\"ACLT-5001:411\"");
    // The location is padded and in lowercase; the catalogue trims it and takes the folder and
    // file names as spelled on disk, keeping the drive letter as given.
    RegSetString(HKEY_LOCAL_MACHINE, lt->curVerKey(), "AcltLocation", "  c:\\program files\\autocad lt 98 ");
    start();
    EXPECT_EQ(ProductExePath(3), "c:\\Program Files\\AutoCAD LT 98\\ACLT.EXE");
    EXPECT_TRUE(ProductIsInstalled(3));
}

// A shell command written into the installation, and whether the catalogue must then find the
// product.
struct ShellCase {
    const char* name;
    std::string command;
    bool installed;
};

class ShellCommands : public Catalogue, public ::testing::WithParamInterface<ShellCase> {};

TEST_P(ShellCommands, NameTheExecutableOfLT95)
{
    acad::InstallOptions options;
    options.shellCommand = GetParam().command;
    auto lt95 = acad::Installation::Install(acad::Release::LT95, options);
    start();
    EXPECT_EQ(ProductIsInstalled(1), GetParam().installed);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ShellCommands,
    ::testing::Values(ShellCase{"Quoted", "\"C:\\Autodesk\\AutoCAD LT95\\ACLT.EXE\"", true},
                      ShellCase{"Plain", "C:\\Autodesk\\AutoCAD LT95\\ACLT.EXE", true},
                      ShellCase{"PaddedLowerCase", " c:\\autodesk\\autocad lt95\\aclt.exe ", true},
                      ShellCase{"ArgumentsAreNotSplitOff", "\"C:\\Autodesk\\AutoCAD LT95\\ACLT.EXE\" \"%1\"", false},
                      ShellCase{"Missing", "C:\\Elsewhere\\ACLT.EXE", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Catalogue, LT95sCurrentVersionKeyNamesItsDriveInUpperCase)
{
    acad::InstallOptions options;
    options.shellCommand = "c:\\autodesk\\autocad lt95\\aclt.exe";
    auto lt95 = acad::Installation::Install(acad::Release::LT95, options);
    start();
    // The path keeps the lowercase drive from the shell command and takes the rest as spelled on
    // disk.
    EXPECT_EQ(ProductExePath(1), "c:\\Autodesk\\AutoCAD LT95\\ACLT.EXE");
    // The current-version key writes the drive in capitals and the INI name in capitals, while the
    // profile key below keeps the drive as found.
    EXPECT_EQ(ProductCurVerKey(1), "SOFTWARE\\Autodesk\\C:\\Autodesk\\AutoCAD LT95\\ACLT.INI");
    EXPECT_EQ(ProductProfileKey(1), "c:\\Autodesk\\AutoCAD LT95\\ACLT.ini");
}

TEST_F(Catalogue, OnceInstalledStaysInstalledAndMissingIsLookedUpAgain)
{
    start();
    // A negative answer is not cached: the product is looked up again once it has been installed.
    EXPECT_FALSE(ProductIsInstalled(7));
    auto r14 = acad::Installation::Install(acad::Release::R14);
    EXPECT_TRUE(ProductIsInstalled(7)) << "a missing product is looked up again";

    // With the key deleted, the product still counts as installed and keeps its path, so a
    // positive answer is cached.
    RegDeleteKey(HKEY_LOCAL_MACHINE, r14->curVerKey());
    EXPECT_TRUE(ProductIsInstalled(7));
    EXPECT_EQ(ProductExePath(7), r14->exePath()) << "cached";
}

TEST_F(Catalogue, AnUnreadableVersionForgetsTheCachedPath)
{
    auto lt = acad::Installation::Install(acad::Release::LT98);
    start();
    ASSERT_EQ(ProductExePath(3), lt->exePath());
    // Once the executable is deleted, its version cannot be read; this empties the version and
    // forgets the cached path.
    ASSERT_TRUE(DeleteFile(lt->exePath()));
    EXPECT_EQ(ProductExeVersion(3), "");

    acad::InstallOptions moved;
    moved.folder = "C:\\LT98";
    auto again = acad::Installation::Install(acad::Release::LT98, moved);
    // The forgotten path is looked up again and finds the new folder.
    EXPECT_EQ(ProductExePath(3), "C:\\LT98\\ACLT.EXE");
}

// A name and the index ProductTypeFromName must return for it, 0 for no product.
struct NameCase {
    const char* text;
    int index;

    // The text itself, quoted, so that the empty one and trailing blanks show.
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.text)); }
};

class NamesToProducts : public ::testing::TestWithParam<NameCase> {};

// The shared prefix matches regardless of case, but the suffix must match exactly: a capital I, a
// lowercase r, an extra blank or a trailing blank all give 0.
TEST_P(NamesToProducts, PrefixIgnoresCaseAndSuffixDoesNot)
{
    EXPECT_EQ(ProductTypeFromName(GetParam().text), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NamesToProducts,
    ::testing::Values(NameCase{"AutoCAD LT95", 1}, NameCase{"AutoCAD LT97", 2}, NameCase{"autocad lt98", 3},
                      NameCase{"AUTOCAD LT2000", 4}, NameCase{"AutoCAD LT2000i", 5}, NameCase{"AutoCAD LT2000I", 0},
                      NameCase{"AutoCAD LT 98", 0}, NameCase{"AutoCAD R13", 6}, NameCase{"autocad R14", 7},
                      NameCase{"AutoCAD r14", 0}, NameCase{"AutoCAD 2000", 8}, NameCase{"AutoCAD 2000i", 9},
                      NameCase{"AutoCAD LT", 0}, NameCase{"AutoCAD", 0}, NameCase{"", 0}, NameCase{"AutoCAD 2000 ", 0}),
    [](const auto& info) {
        // Characters that are not letters or digits become underscores, and the case's position is
        // appended so that every name is unique; an empty text, which cannot be a test name,
        // becomes Empty.
        std::string name = info.param.text;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name.empty() ? std::string("Empty") : name + "_" + std::to_string(info.index);
    });

// The running test asks the process table: the executable is neither opened
// nor are its attributes changed.
TEST_F(Catalogue, SiblingsMayNotStartWhileTheOtherRuns)
{
    auto lt97 = acad::Installation::Install(acad::Release::LT97);
    auto lt98 = acad::Installation::Install(acad::Release::LT98);
    // The executable is made read-only, hidden and system; the check on the attributes after the
    // launch shows that the running test did not change them.
    const DWORD guarded = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    ASSERT_TRUE(SetFileAttributes(lt97->exePath(), guarded));
    start();
    EXPECT_FALSE(ProductIsExecuting(2));
    EXPECT_TRUE(ProductIsCanExec(3));

    ProcessInformation info;
    ASSERT_TRUE(ProductLaunch(2, "", "", 0, &info));
    sim::RunPrograms();
    EXPECT_TRUE(ProductIsExecuting(2));
    EXPECT_FALSE(ProductIsCanExec(3));
    // Launching index 2 keeps only its sibling, index 3, from starting; index 2 itself may still
    // be launched.
    EXPECT_TRUE(ProductIsCanExec(2)) << "only the sibling is kept back";
    EXPECT_EQ(GetFileAttributes(lt97->exePath()), guarded);

    // Once the process is terminated, the sibling may start again.
    TerminateProcess(info.process, 0);
    EXPECT_FALSE(ProductIsExecuting(2));
    EXPECT_TRUE(ProductIsCanExec(3));
    EXPECT_FALSE(ProductIsCanExec(4)) << "not installed";
}

// Launch arguments and what the started instance must see: the quoted executable with any
// arguments, the folder, and the Windows show command that the show state maps to.
struct LaunchCase {
    const char* name;
    std::string commandLine;
    std::string folder;
    int showState;
    std::string expectedLine;
    std::string expectedFolder;
    int expectedShow;
};

class Launches : public Catalogue, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(Launches, StartTheQuotedExecutable)
{
    const LaunchCase& c = GetParam();
    auto lt = acad::Installation::Install(acad::Release::LT98);
    start();
    ProcessInformation info;
    ASSERT_TRUE(ProductLaunch(3, c.commandLine, c.folder, c.showState, &info));
    // The process and thread ids are filled in by ProductLaunch itself, before the programs run.
    EXPECT_NE(info.process, 0u);
    EXPECT_NE(info.threadId, 0u);
    sim::RunPrograms();
    auto instance = lt->lastInstance();
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->processId(), info.processId);
    EXPECT_EQ(instance->launchCommandLine(), c.expectedLine);
    EXPECT_EQ(instance->launchFolder(), c.expectedFolder);
    EXPECT_EQ(instance->launchShow(), c.expectedShow);
    CloseHandle(info.process);
    CloseHandle(info.thread);
}

// Show state 2 maps to maximised, 1 to minimised without activation and 0 to the default; an empty
// folder means the executable's own folder.
INSTANTIATE_TEST_SUITE_P(
    States, Launches,
    ::testing::Values(
        LaunchCase{"MaximisedWithArguments", "/p X", "", 2, "\"C:\\Program Files\\AutoCAD LT 98\\ACLT.EXE\" /p X",
                   "C:\\Program Files\\AutoCAD LT 98", SW_SHOWMAXIMIZED},
        LaunchCase{"Minimised", "", "", 1, "\"C:\\Program Files\\AutoCAD LT 98\\ACLT.EXE\"",
                   "C:\\Program Files\\AutoCAD LT 98", SW_SHOWMINNOACTIVE},
        LaunchCase{"NormalInAGivenFolder", "", "C:\\Work", 0, "\"C:\\Program Files\\AutoCAD LT 98\\ACLT.EXE\"",
                   "C:\\Work", SW_SHOWDEFAULT}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Catalogue, LaunchFromADrivesRootWorksInTheRoot)
{
    acad::InstallOptions root;
    root.folder = "C:";
    auto lt = acad::Installation::Install(acad::Release::LT98, root);
    start();
    ProcessInformation info;
    ASSERT_TRUE(ProductLaunch(3, "", "", 0, &info));
    sim::RunPrograms();
    EXPECT_EQ(lt->lastInstance()->launchFolder(), "C:\\");
}

TEST_F(Catalogue, NoLaunchOfAProductNotInstalled)
{
    start();
    ProcessInformation info;
    // Presets the id so that the check below proves a failed launch clears it.
    info.processId = 5;
    EXPECT_FALSE(ProductLaunch(3, "", "", 0, &info));
    EXPECT_EQ(info.processId, 0u);
}

TEST_F(Catalogue, StartAndEndCountAndRunTheCompanionOnce)
{
    auto lt = acad::Installation::Install(acad::Release::LT2000i);
    int starts = 0;
    int ends = 0;
    bool installedAtStart = false;
    // The companion's start callback sees installations already found, and the end callback runs
    // only when the last start is ended.
    SetCatalogueCompanion(
        [&] {
            ++starts;
            installedAtStart = ProductIsInstalled(5);
        },
        [&] { ++ends; });
    InitProductCatalogue();
    // A second start only counts, so the companion starts once.
    InitProductCatalogue();
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(installedAtStart);
    DoneProductCatalogue();
    EXPECT_EQ(ends, 0);
    DoneProductCatalogue();
    EXPECT_EQ(ends, 1);
    // An end without a matching start does nothing and does not run the end callback again.
    DoneProductCatalogue();
    EXPECT_EQ(ends, 1) << "an end without a start";
    // Removes the companion so that later tests start without it.
    SetCatalogueCompanion({}, {});
}
