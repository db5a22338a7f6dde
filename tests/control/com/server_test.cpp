// The registration of PlotvaneX and its type library in the machine's
// registry, and the library's start and end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/acad_idle.h"
#include "control/com/server.h"
#include "control/plotvane.h"
#include "control/registry_access.h"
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
