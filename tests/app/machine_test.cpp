// The simulated machine kvt107 runs on, set up as a user's machine is:
// AutoCAD LT installed and the control library registered, by the set-up
// program run before the program starts; the installed releases launchable
// from the program's own process, saving their drawings where it says.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "acad/instance.h"
#include "app/machine.h"
#include "com/server.h"
#include "runtime/cp932.h"
#include "win/process.h"
#include "win/registry.h"
#include "win/sim.h"
#include "win/window.h"

namespace fs = std::filesystem;
using namespace win;

namespace {

const std::string kClass = "CLSID\\{2861DD56-D0A9-11D4-AC95-004026975ABE}";

std::string registeredLibrary()
{
    std::string path;
    RegGetString(HKEY_CLASSES_ROOT, kClass + "\\InprocServer32", "", &path);
    return path;
}

std::string progIdClass()
{
    std::string clsid;
    RegGetString(HKEY_CLASSES_ROOT, "Drafli16.PlotvaneX\\CLSID", "", &clsid);
    return clsid;
}

// A launch as the AutoCAD control makes it.
std::shared_ptr<acad::Instance> launch(const acad::Installation& installed)
{
    ProcessInformation info;
    if (!CreateProcess("\"" + installed.exePath() + "\"", 0, "", StartupInfo{}, &info))
        return nullptr;
    sim::RunPrograms();
    CloseHandle(info.process);
    CloseHandle(info.thread);
    return installed.lastInstance();
}

class Machine : public ::testing::Test {
protected:
    void TearDown() override { com::CoFreeUnusedLibraries(); }
    sim::TemporaryMachine machine;
    std::vector<std::string> report;
};

}  // namespace

TEST_F(Machine, AFreshMachineGetsAutoCadLt98AndTheControlRegistered)
{
    ASSERT_TRUE(app::SetUpMachine(KVT_DRAFLI16, report));
    auto lt = acad::Installation::Find(acad::Release::LT98, acad::Language::Japanese);
    ASSERT_NE(lt, nullptr);
    EXPECT_EQ(fs::path(registeredLibrary()), fs::path(KVT_DRAFLI16).lexically_normal());
    EXPECT_EQ(progIdClass(), "{2861DD56-D0A9-11D4-AC95-004026975ABE}");
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0], "AutoCAD LT98 installed in " + lt->folder() + ".");
    EXPECT_NE(report[1].find("registered"), std::string::npos) << report[1];

    // It runs in Japanese and serves the drawings.
    auto instance = launch(*lt);
    ASSERT_TRUE(instance);
    EXPECT_TRUE(instance->servesDde());
    EXPECT_EQ(instance->commandLineBytes(), rt::ToCp932("ｺﾏﾝﾄﾞ: "));
}

// Set up again (each start of the run command does it): what the user
// changed in the installed AutoCAD LT stays; the control is registered from
// where it is now.
TEST_F(Machine, ASecondSetUpLeavesTheInstalledAutoCadLtAsTheUserHasIt)
{
    ASSERT_TRUE(app::SetUpMachine(KVT_DRAFLI16, report));
    auto lt = acad::Installation::Find(acad::Release::LT98);
    const std::string window = lt->profileKey("<<Unnamed Profile>>") + "\\Drawing Window";
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, window, "Background", 7));
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, lt->curVerKey() + "\\Profiles", "", "Mine"));

    const fs::path moved = machine.root() / "moved" / "Drafli16.so";
    fs::create_directories(moved.parent_path());
    fs::copy_file(KVT_DRAFLI16, moved);
    report.clear();
    ASSERT_TRUE(app::SetUpMachine(moved, report));
    DWORD background = 0;
    EXPECT_TRUE(RegGetDword(HKEY_CURRENT_USER, window, "Background", &background));
    EXPECT_EQ(background, 7u);
    std::string profile;
    RegGetString(HKEY_CURRENT_USER, lt->curVerKey() + "\\Profiles", "", &profile);
    EXPECT_EQ(profile, "Mine");
    EXPECT_EQ(report[0], "AutoCAD LT98 is installed in " + lt->folder() + ".");
    EXPECT_EQ(fs::path(registeredLibrary()), moved);
}

TEST_F(Machine, AMissingControlLibraryIsToldAndAutoCadLtIsInstalledAllTheSame)
{
    const fs::path missing = machine.root() / "nowhere" / "Drafli16.so";
    EXPECT_FALSE(app::SetUpMachine(missing, report));
    EXPECT_NE(acad::Installation::Find(acad::Release::LT98), nullptr);
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[1], "The AutoCAD control library is not there: " + missing.string() + ".");
    EXPECT_EQ(registeredLibrary(), "");
}

// The program's start: every installed release launchable from its process
// (the desktop reset stands for a process that did not install them), each
// instance saving its drawings below the folder given.
TEST_F(Machine, TheProgramLaunchesEveryInstalledReleaseSavingWhereItSays)
{
    EXPECT_TRUE(app::AttachInstalledAcad("/nowhere").empty()) << "nothing installed";
    acad::Installation::Install(acad::Release::LT98);
    acad::Installation::Install(acad::Release::R14);
    sim::ResetDesktop();

    const fs::path drawings = machine.root() / "home" / "ドキュメント" / "KVT図面";
    auto attached = app::AttachInstalledAcad(drawings);
    ASSERT_EQ(attached.size(), 2u);
    EXPECT_EQ(attached[0]->release(), acad::Release::LT98);
    EXPECT_EQ(attached[1]->release(), acad::Release::R14);
    auto lt = launch(*attached[0]);
    ASSERT_TRUE(lt);
    EXPECT_EQ(lt->drawingsFolder, drawings);
    EXPECT_TRUE(lt->servesDde());
    // It opens with its start-up dialog, which the program closes through
    // the AutoCAD control.
    ASSERT_NE(lt->dialog(), 0u);
    char caption[64] = {};
    GetWindowText(lt->dialog(), caption, sizeof caption);
    EXPECT_EQ(rt::FromCp932(caption), "ｽﾀｰﾄｱｯﾌﾟ");
    EXPECT_EQ(app::DrawingsFolderIn("/home/u/ドキュメント"), fs::path("/home/u/ドキュメント/KVT図面"));
}

// The set-up program as the run command starts it, on a machine of its own:
// it says what it did, and the machine it leaves has AutoCAD LT and the
// control; run again it changes nothing of AutoCAD LT.
TEST_F(Machine, TheSetUpProgramLeavesAWorkingMachine)
{
    const fs::path root = machine.root() / "fresh";
    const std::string command = "KVT_MACHINE_ROOT='" + root.string() + "' '" + KVT_SETUP + "' 2>&1";
    for (const char* run : {"first", "second"}) {
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        EXPECT_EQ(::pclose(pipe), 0) << run << " run:\n" << output;
        EXPECT_NE(output.find(root.string()), std::string::npos) << output;
        EXPECT_NE(output.find(std::string("AutoCAD LT98 ") + (run[0] == 'f' ? "installed" : "is installed")),
                  std::string::npos)
            << output;
    }
    sim::SetMachineRoot(root);
    EXPECT_NE(acad::Installation::Find(acad::Release::LT98), nullptr);
    EXPECT_EQ(fs::path(registeredLibrary()), fs::path(KVT_DRAFLI16).lexically_normal());
    sim::SetMachineRoot(machine.root());
}
