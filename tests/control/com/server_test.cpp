// The registration of PlotvaneX and its type library in the machine's
// registry, and the library's start and end.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "control/acad_idle.h"
#include "control/com/server.h"
#include "control/plotvane.h"
#include "control/registry_access.h"
#include "support/case_names.h"
#include "support/registry_export.h"
#include "support/registry_lock.h"
#include "support/temp_files.h"
#include "win/registry.h"
#include "win/sim.h"
#include "win/window.h"

using namespace control;

namespace {

const std::string kClass = "CLSID\\{2861DD56-D0A9-11D4-AC95-004026975ABE}";
const std::string kLibid = "{2861DD51-D0A9-11D4-AC95-004026975ABE}";
const std::string kTypeLib = "TypeLib\\" + kLibid + "\\1.6";
const std::string kInterface = "Interface\\{2861DD52-D0A9-11D4-AC95-004026975ABE}";
const std::string kEvents = "Interface\\{2861DD54-D0A9-11D4-AC95-004026975ABE}";

std::string value(const std::string& key, const std::string& name = "")
{
    std::string text;
    EXPECT_TRUE(win::RegGetString(win::HKEY_CLASSES_ROOT, key, name, &text)) << key << " " << name;
    return text;
}

bool exists(const std::string& key) { return RegKeyExists(win::HKEY_CLASSES_ROOT, key); }

class PlotvaneXRegistration : public ::testing::Test {
protected:
    win::sim::TemporaryMachine machine;
    std::filesystem::path library = "/opt/kvt/lib/Drafli16.so";
};

}  // namespace

TEST_F(PlotvaneXRegistration, WritesTheClassItsProgIdAndTheTypeLibrary)
{
    ASSERT_EQ(RegisterPlotvaneX(library), com::S_OK);
    EXPECT_EQ(value(kClass), "Plotvane Library 1.6");
    EXPECT_EQ(value(kClass + "\\InprocServer32"), library.string());
    std::string none;
    EXPECT_FALSE(win::RegGetString(win::HKEY_CLASSES_ROOT, kClass + "\\InprocServer32", "ThreadingModel", &none));
    EXPECT_EQ(value(kClass + "\\ProgID"), "Drafli16.PlotvaneX");
    EXPECT_EQ(value(kClass + "\\Version"), "1.6");
    EXPECT_EQ(value(kClass + "\\TypeLib"), kLibid);
    EXPECT_EQ(value(kClass + "\\MiscStatus"), "0");
    EXPECT_EQ(value(kClass + "\\MiscStatus\\1"), "131473");
    EXPECT_EQ(value(kClass + "\\ToolboxBitmap32"), library.string() + ",1");
    EXPECT_TRUE(exists(kClass + "\\Control"));
    EXPECT_EQ(value("Drafli16.PlotvaneX\\CLSID"), "{2861DD56-D0A9-11D4-AC95-004026975ABE}");

    EXPECT_EQ(value(kTypeLib), "Plotvane Library 1.6");
    EXPECT_EQ(value(kTypeLib + "\\0\\win32"), library.string());
    EXPECT_EQ(value(kTypeLib + "\\FLAGS"), "2");
    EXPECT_EQ(value(kTypeLib + "\\HELPDIR"), "/opt/kvt/lib");
    EXPECT_EQ(value(kInterface), "IPlotvaneX");
    EXPECT_EQ(value(kInterface + "\\ProxyStubClsid32"), "{00020424-0000-0000-C000-000000000046}");
    EXPECT_EQ(value(kInterface + "\\TypeLib"), kLibid);
    EXPECT_EQ(value(kInterface + "\\TypeLib", "Version"), "1.6");
    EXPECT_EQ(value(kEvents), "IPlotvaneXEvents");
    EXPECT_EQ(value(kEvents + "\\ProxyStubClsid32"), "{00020420-0000-0000-C000-000000000046}");

    com::CLSID clsid;
    ASSERT_EQ(com::CLSIDFromProgID(u"drafli16.plotvanex", &clsid), com::S_OK);
    EXPECT_EQ(clsid, CLSID_PlotvaneX);
}

TEST_F(PlotvaneXRegistration, UnregisteringRemovesEveryKeyItWroteAndNoOther)
{
    const std::string otherClass = "CLSID\\{00000000-1111-2222-3333-444444444444}";
    ASSERT_TRUE(win::RegSetString(win::HKEY_CLASSES_ROOT, otherClass + "\\InprocServer32", "", "/other.so"));
    ASSERT_TRUE(win::RegSetString(win::HKEY_CLASSES_ROOT, "TypeLib\\" + kLibid + "\\1.5", "", "an older version"));
    ASSERT_EQ(RegisterPlotvaneX(library), com::S_OK);
    ASSERT_EQ(RegisterPlotvaneX(library), com::S_OK);  // again, over itself
    ASSERT_EQ(UnregisterPlotvaneX(), com::S_OK);
    for (const std::string& key : {kClass, std::string("Drafli16.PlotvaneX"), kTypeLib, kInterface, kEvents})
        EXPECT_FALSE(exists(key)) << key;
    EXPECT_TRUE(exists(otherClass + "\\InprocServer32"));
    EXPECT_TRUE(exists("TypeLib\\" + kLibid + "\\1.5"));
    EXPECT_EQ(UnregisterPlotvaneX(), com::S_OK);  // nothing left to remove
}

TEST_F(PlotvaneXRegistration, ARegistrationThatFailsLeavesNothingBehind)
{
    // Only an absolute path is ever loaded, so none other is registered.
    EXPECT_TRUE(com::Failed(RegisterPlotvaneX("Drafli16.so")));
    for (const std::string& key : {kClass, std::string("Drafli16.PlotvaneX"), "TypeLib\\" + kLibid, kInterface, kEvents})
        EXPECT_FALSE(exists(key)) << key;
}

namespace {

// The machine's registry as another program reads it (its file) and as this
// process sees it.
struct RegistryState {
    std::string file;
    std::string seen;
    bool operator==(const RegistryState&) const = default;
};

RegistryState registryNow()
{
    return {testfiles::Slurp(win::sim::RegistryFile()), registrytest::ExportMachineRegistry()};
}

// A machine with Drafli16 registered from another folder, and a class of
// another library.
class AnEarlierRegistration : public PlotvaneXRegistration {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(win::RegSetString(win::HKEY_CLASSES_ROOT, "CLSID\\{00000000-1111-2222-3333-444444444444}",
                                      "", "another class"));
        ASSERT_EQ(RegisterPlotvaneX(earlier), com::S_OK);
        before = registryNow();
    }
    std::filesystem::path earlier = "/old/kvt/Drafli16.so";
    RegistryState before;
};

}  // namespace

// Another program holds the registry: the registration waits as long as a
// change waits, not less, then fails saying so, and the registration that
// was there is exactly as it was. Once the other program lets go, it is made.
TEST_F(AnEarlierRegistration, WhileAnotherProgramHoldsTheRegistryTheRegistrationWaitsFailsAndKeepsIt)
{
    using namespace std::chrono_literals;
    const registrytest::LockWait wait(300ms);
    registrytest::LockHolder other(win::sim::RegistryLockFile());
    ASSERT_TRUE(other.holding());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RegisterPlotvaneX(library), com::E_REGISTRY_BUSY);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, 300ms) << "not before the wait is over";
    EXPECT_LT(waited, 30s) << "one wait, not one for each key";
    EXPECT_TRUE(registryNow() == before);
    EXPECT_EQ(value(kClass + "\\InprocServer32"), earlier.string());
    EXPECT_EQ(UnregisterPlotvaneX(), com::E_REGISTRY_BUSY);
    EXPECT_TRUE(registryNow() == before);

    other.release();
    EXPECT_EQ(RegisterPlotvaneX(library), com::S_OK);
    EXPECT_EQ(value(kClass + "\\InprocServer32"), library.string());
}

namespace {

struct PartWayCase {
    const char* name;
    std::filesystem::path library;
    bool fullDisk;  // the registry's file cannot be written
};
using testcases::PrintTo;

class ARegistrationThatFailsPartWay : public AnEarlierRegistration,
                                      public ::testing::WithParamInterface<PartWayCase> {};

}  // namespace

// A registration that fails after some of its keys (a library path that is
// not absolute is refused for the class once the type library is written),
// or whose change cannot be written: the registration there before is
// exactly as it was.
TEST_P(ARegistrationThatFailsPartWay, LeavesTheRegistrationBeforeAsItWas)
{
    const PartWayCase& c = GetParam();
    {
        std::optional<testfiles::FullDisk> full;
        if (c.fullDisk)
            full.emplace(8);
        EXPECT_EQ(RegisterPlotvaneX(c.library), com::SELFREG_E_CLASS);
    }
    EXPECT_TRUE(registryNow() == before);
    EXPECT_EQ(value(kClass + "\\InprocServer32"), earlier.string());
}

INSTANTIATE_TEST_SUITE_P(PlotvaneXRegistration, ARegistrationThatFailsPartWay,
                         ::testing::Values(PartWayCase{"ALibraryPathThatIsNotAbsolute", "Drafli16.so", false},
                                           PartWayCase{"ARegistryFileThatCannotBeWritten", "/opt/kvt/lib/Drafli16.so",
                                                       true}));

// One registration (and one unregistration) writes the registry's file once.
TEST_F(PlotvaneXRegistration, WritesTheRegistryFileOnce)
{
    std::uint64_t writes = win::sim::RegistryFileWrites();
    ASSERT_EQ(RegisterPlotvaneX(library), com::S_OK);
    EXPECT_EQ(win::sim::RegistryFileWrites(), writes + 1);
    writes = win::sim::RegistryFileWrites();
    ASSERT_EQ(UnregisterPlotvaneX(), com::S_OK);
    EXPECT_EQ(win::sim::RegistryFileWrites(), writes + 1);
}

TEST(PlotvaneLibrary, StartsOnceWithItsStepsInOrderAndEndsInReverse)
{
    win::sim::TemporaryMachine machine;
    std::vector<std::string> steps;
    // The library's own steps, each noting the count and the delay message
    // as they stand once it has run.
    auto step = [&](const char* name, void (*run)()) {
        return [&steps, name, run] {
            run();
            steps.push_back(std::string(name) + " count " + std::to_string(PlotvaneLibraryInitCount()) +
                            (PlotvaneDelayMessage() ? " message" : ""));
        };
    };
    LibraryParts parts{step("driver", InitAcadLibrary), step("driver end", DoneAcadLibrary),
                       step("control class", StartPlotvaneClass), step("control class end", EndPlotvaneClass)};

    EXPECT_EQ(PlotvaneLibraryInitCount(), 0);
    StartPlotvaneLibrary(parts);
    EXPECT_EQ(steps, (std::vector<std::string>{"driver count 0 message", "control class count 1 message"}));
    EXPECT_EQ(PlotvaneLibraryInitCount(), 1);
    // One delay message, the driver's.
    EXPECT_EQ(PlotvaneDelayMessage(), win::RegisterWindowMessage("CM_KELDODELAYMESSAGE"));
    EXPECT_EQ(PlotvaneDelayMessage(), AcadDelayMessage());
    StartPlotvaneLibrary(parts);
    EXPECT_EQ(steps.size(), 2u);

    steps.clear();
    EndPlotvaneLibrary();
    // The count is 0 before anything else ends, so that waits still running
    // stop.
    EXPECT_EQ(steps, (std::vector<std::string>{"control class end count 0 message", "driver end count 0 message"}));
    EXPECT_EQ(PlotvaneLibraryInitCount(), 0);
    EndPlotvaneLibrary();
    EXPECT_EQ(steps.size(), 2u);

    // A new start after the end starts again.
    steps.clear();
    StartPlotvaneLibrary(parts);
    EXPECT_EQ(steps, (std::vector<std::string>{"driver count 0 message", "control class count 1 message"}));
    EndPlotvaneLibrary();
}
