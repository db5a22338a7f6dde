// The simulated machine kvt107 runs on, set up as a user's machine is:
// AutoCAD LT installed and the control library registered, by the set-up
// program run before the program starts; the installed releases launchable
// from the program's own process, saving their drawings where it says.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "acad/instance.h"
#include "app/machine.h"
#include "com/library_file.h"
#include "com/server.h"
#include "runtime/cp932.h"
#include "support/damaged_library.h"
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

void writeText(const fs::path& p, const std::string& text)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

struct SetUpRun {
    int status = -1;  // the exit status
    std::string output;
};

// kvt107-setup run as the run command runs it, on the machine in `root`,
// after the shell commands `before`.
SetUpRun runSetUp(const fs::path& root, const std::string& before = "", const std::string& arguments = "")
{
    const std::string command = "(" + before + "KVT_MACHINE_ROOT='" + root.string() + "' exec '" + KVT_SETUP + "' " +
                                arguments + ") 2>&1";
    SetUpRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        run.output += buffer;
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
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
    EXPECT_EQ(report[0], "AutoCAD LT98 を " + lt->folder() + " にインストールしました。");
    EXPECT_EQ(report[1], "AutoCADの制御部品のライブラリ " + fs::path(KVT_DRAFLI16).lexically_normal().string() +
                             " を登録しました。");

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
    EXPECT_EQ(report[0], "AutoCAD LT98 は " + lt->folder() + " にインストールされています。");
    EXPECT_EQ(fs::path(registeredLibrary()), moved);
}

// The library is checked before anything is installed: a library that is
// missing, or one that would end the program as it is loaded, installs
// nothing and registers nothing, and says why.
TEST_F(Machine, ALibraryThatCannotBeRegisteredStopsTheSetUpBeforeItInstalls)
{
    const fs::path missing = machine.root() / "nowhere" / "Drafli16.so";
    const fs::path cut = machine.root() / "cut" / "Drafli16.so";
    fs::create_directories(cut.parent_path());
    fs::copy_file(KVT_DRAFLI16, cut);
    fs::resize_file(cut, fs::file_size(cut) / 2);
    const struct {
        fs::path library;
        std::string reason;
    } cases[] = {
        {missing, "ライブラリ " + missing.string() + " がありません。"},
        {cut, "ライブラリ " + cut.string() + " は壊れています（ファイルが途中で切れています）。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        report.clear();
        EXPECT_FALSE(app::SetUpMachine(c.library, report));
        EXPECT_EQ(report, std::vector<std::string>{"AutoCADの制御部品のライブラリを登録できません。\n    " + c.reason});
        EXPECT_EQ(acad::Installation::Find(acad::Release::LT98), nullptr);
        EXPECT_EQ(registeredLibrary(), "");
        EXPECT_FALSE(fs::exists(sim::RegistryFile()));
    }
}

// A library whose headers are sound but whose bytes past them are zeros (a
// copy cut off into a file made at full size) ends the process that loads
// it: it is tried in a process of its own and refused with the reason,
// before anything is installed, by the set-up here and by the set-up
// program, neither of which ends.
TEST_F(Machine, ALibraryDamagedPastItsHeadersStopsTheSetUpWithTheReason)
{
    const fs::path zeroed = testfiles::ZeroedPastItsHeaders(KVT_DRAFLI16, machine.root() / "copy" / "Drafli16.so");
    ASSERT_EQ(fs::file_size(zeroed), fs::file_size(KVT_DRAFLI16));
    ASSERT_TRUE(com::CheckLibraryFile(zeroed).ok()) << "its headers pass";
    const std::string refusal = "AutoCADの制御部品のライブラリを登録できません。\n    ライブラリ " + zeroed.string() +
                                " は壊れています（試しに読み込むと、シグナル SIGSEGV で異常終了します）。";

    EXPECT_FALSE(app::SetUpMachine(zeroed, report));
    EXPECT_EQ(report, std::vector<std::string>{refusal});
    EXPECT_EQ(acad::Installation::Find(acad::Release::LT98), nullptr);
    EXPECT_FALSE(fs::exists(sim::RegistryFile()));

    const fs::path root = machine.root() / "untouched";
    const SetUpRun r = runSetUp(root, "", "'" + zeroed.string() + "'");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(refusal), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(root / "registry.kvtreg"));
    EXPECT_FALSE(fs::exists(root / "C"));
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
    for (const char* run : {"first", "second"}) {
        const SetUpRun r = runSetUp(root);
        EXPECT_EQ(r.status, 0) << run << " run:\n" << r.output;
        EXPECT_NE(r.output.find("kvt107 のマシン: " + root.string()), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(run[0] == 'f' ? "にインストールしました" : "にインストールされています"),
                  std::string::npos)
            << r.output;
    }
    sim::SetMachineRoot(root);
    EXPECT_NE(acad::Installation::Find(acad::Release::LT98), nullptr);
    EXPECT_EQ(fs::path(registeredLibrary()), fs::path(KVT_DRAFLI16).lexically_normal());
    sim::SetMachineRoot(machine.root());
}

// The program holds the machine (it has read the registry and writes to it)
// while the set-up program installs AutoCAD LT: the program sees AutoCAD LT,
// and what it writes afterwards leaves AutoCAD LT in the registry.
TEST_F(Machine, TheSetUpProgramRunWhileTheProgramHoldsTheMachine)
{
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, "Software\\KVT", "Before", 1));
    ASSERT_EQ(acad::Installation::Find(acad::Release::LT98), nullptr);

    const SetUpRun r = runSetUp(machine.root());
    ASSERT_EQ(r.status, 0) << r.output;

    EXPECT_NE(acad::Installation::Find(acad::Release::LT98, acad::Language::Japanese), nullptr);
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, "Software\\KVT", "After", 2));
    Registry onDisk(sim::RegistryFile());
    Hkey h = 0;
    EXPECT_EQ(onDisk.OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Autodesk\\AutoCAD LT\\R5.0", KEY_READ, &h),
              ERROR_SUCCESS);
    onDisk.CloseKey(h);
    DWORD before = 0;
    DWORD after = 0;
    EXPECT_TRUE(RegGetDword(HKEY_CURRENT_USER, "Software\\KVT", "Before", &before));
    EXPECT_TRUE(RegGetDword(HKEY_CURRENT_USER, "Software\\KVT", "After", &after));
    EXPECT_EQ(registeredLibrary(), fs::path(KVT_DRAFLI16).lexically_normal().string());
}

// A machine whose files cannot be written (a read-only folder, a full disk):
// the registration is not saved, and the set-up says so and fails.
TEST_F(Machine, TheSetUpProgramFailsWhenTheRegistryCannotBeSaved)
{
    ASSERT_TRUE(app::SetUpMachine(KVT_DRAFLI16, report));
    ASSERT_TRUE(RegSetString(HKEY_CLASSES_ROOT, kClass + "\\InprocServer32", "", "/old/Drafli16.so"));

    const SetUpRun r = runSetUp(machine.root(), "ulimit -f 0; ");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("AutoCADの制御部品のライブラリ " + fs::path(KVT_DRAFLI16).lexically_normal().string() +
                            " を登録できませんでした"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("レジストリのファイル " + sim::RegistryFile().string() + " を保存できません"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(registeredLibrary(), "/old/Drafli16.so");
}

// Its arguments are checked before anything is installed.
TEST_F(Machine, TheSetUpProgramChecksItsArgumentsFirst)
{
    const fs::path root = machine.root() / "untouched";
    const fs::path text = machine.root() / "notes.txt";
    writeText(text, "not a library");
    const struct {
        std::string arguments;
        int status;
        std::string says;
    } cases[] = {
        {"a b", 2, "使い方: "},
        {"'" + text.string() + "'", 1, text.string() + " はライブラリではありません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const SetUpRun r = runSetUp(root, "", c.arguments);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(root / "registry.kvtreg"));
        EXPECT_FALSE(fs::exists(root / "C"));
    }
}

// A damaged registry is set up again from empty, the damaged file kept.
TEST_F(Machine, TheSetUpProgramTellsOfADamagedRegistryAndSetsItUpAgain)
{
    writeText(sim::RegistryFile(), "kvt-registry 1\nkey HKLM SOFTWARE\nvalue CurVer 1 414");  // cut short
    const SetUpRun r = runSetUp(machine.root());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("マシンのレジストリが壊れていたため"), std::string::npos) << r.output;
    EXPECT_NE(acad::Installation::Find(acad::Release::LT98), nullptr);
    int kept = 0;
    for (const auto& e : fs::directory_iterator(machine.root()))
        if (e.path().filename().string().rfind("registry.kvtreg.damaged-", 0) == 0) {
            ++kept;
            EXPECT_NE(r.output.find(e.path().string() + " に残してあります"), std::string::npos) << r.output;
        }
    EXPECT_EQ(kept, 1);
}
