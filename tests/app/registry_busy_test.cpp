// Another program holds the machine's registry while kvt107-setup or the
// program registers the AutoCAD control library: the registration waits
// for it (a short wait here, 10 s as the set-up program runs), fails, and
// says so in words of its own (the lock's file, what to do), and the
// machine is exactly as it was. The program's events run while it waits.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "acad/install.h"
#include "acadhost/com_control.h"
#include "acadhost/design.h"
#include "app/machine.h"
#include "app/screens.h"
#include "com/server.h"
#include "forms/form.h"
#include "jww/ui/出力先選択画面.h"
#include "program/acad_control.h"
#include "program/desktop_pump.h"
#include "support/case_names.h"
#include "support/program_fixture.h"
#include "support/registry_export.h"
#include "support/registry_lock.h"
#include "support/temp_files.h"
#include "win/registry.h"
#include "win/sim.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string kClass = "CLSID\\{2861DD56-D0A9-11D4-AC95-004026975ABE}";

std::string registeredLibrary()
{
    std::string path;
    win::RegGetString(win::HKEY_CLASSES_ROOT, kClass + "\\InprocServer32", "", &path);
    return path;
}

// The machine's registry as another program reads it (its file, when there
// is one) and as this process sees it.
std::string registryNow()
{
    const fs::path file = win::sim::RegistryFile();
    return (fs::exists(file) ? testfiles::Slurp(file) : std::string("(no file)")) + "\n--\n" +
           registrytest::ExportMachineRegistry();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class RegistryBusy : public ProgramTest {
protected:
    void TearDown() override
    {
        ProgramTest::TearDown();
        kvt::StopDesktopPump();
        acadhost::ReleaseParkedControls();
        acadhost::SetReleaseScheduler({});
        com::CoFreeUnusedLibraries();
    }

    // The library registered from another folder, gone since: the program
    // registers its own when it first needs the control.
    void registerAGoneLibrary()
    {
        const fs::path old = machine.root() / "old" / "Drafli16.so";
        fs::create_directories(old.parent_path());
        fs::copy_file(KVT_DRAFLI16, old);
        ASSERT_EQ(com::RegisterServer(old), com::S_OK);
        com::CoFreeUnusedLibraries();
        fs::remove(old);
    }

    win::sim::TemporaryMachine machine;
    std::vector<std::string> report;
};

struct SetUpCase {
    const char* name;
    bool setUpBefore;         // AutoCAD LT installed and the library registered before
    std::string failedStep;   // how the line of the step that could not be done begins
};
using testcases::PrintTo;

class SetUpWhileTheRegistryIsHeld : public RegistryBusy, public ::testing::WithParamInterface<SetUpCase> {};

}  // namespace

// The set-up on a fresh machine stops at AutoCAD LT's installation; set up
// again, at the registration, which leaves the earlier one as it was.
TEST_P(SetUpWhileTheRegistryIsHeld, SaysAnotherProgramHoldsItAndChangesNothing)
{
    const SetUpCase& c = GetParam();
    if (c.setUpBefore) {
        ASSERT_TRUE(app::SetUpMachine(KVT_DRAFLI16, report)) << report.back();
        ASSERT_TRUE(win::RegSetString(win::HKEY_CLASSES_ROOT, kClass + "\\InprocServer32", "", "/old/Drafli16.so"));
        report.clear();
    }
    const std::string before = registryNow();
    const registrytest::LockWait wait(300ms);
    registrytest::LockHolder other(win::sim::RegistryLockFile());
    ASSERT_TRUE(other.holding());

    EXPECT_FALSE(app::SetUpMachine(KVT_DRAFLI16, report));
    ASSERT_FALSE(report.empty());
    const std::string& said = report.back();
    EXPECT_EQ(said.rfind(c.failedStep, 0), 0u) << said;
    EXPECT_TRUE(contains(said, "ほかのプログラムがマシンのレジストリを使用中です")) << said;
    EXPECT_TRUE(contains(said, "レジストリのロック " + win::sim::RegistryLockFile().string() + " を0.3秒待っても"))
        << said;
    EXPECT_TRUE(contains(said, "終了するか、その処理が終わるのを待ってから、もう一度 kvt107-setup を実行してください。"))
        << said;
    EXPECT_FALSE(contains(said, "エラー 0x")) << said;
    EXPECT_EQ(registryNow(), before);
    if (c.setUpBefore) {
        EXPECT_TRUE(contains(said, "これまでの登録はそのまま残してあります。")) << said;
        EXPECT_EQ(registeredLibrary(), "/old/Drafli16.so");
    } else {
        EXPECT_EQ(acad::Installation::Find(app::SetUpRelease), nullptr);
        EXPECT_FALSE(fs::exists(machine.root() / "C")) << "nothing of AutoCAD LT installed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Machine, SetUpWhileTheRegistryIsHeld,
    ::testing::Values(SetUpCase{"AFreshMachine", false, "AutoCAD LT98 をマシン "},
                      SetUpCase{"AMachineSetUpBefore", true,
                                "AutoCADの制御部品のライブラリ " + fs::path(KVT_DRAFLI16).lexically_normal().string() +
                                    " を登録できませんでした。\n    "}));

// kvt107-setup as the run command starts it, with its own wait of 10 s: not
// before then it gives up, says why and exits with status 1.
TEST_F(RegistryBusy, TheSetUpProgramWaitsItsTenSecondsThenExitsWithStatusOneSayingWhy)
{
    ASSERT_TRUE(app::SetUpMachine(KVT_DRAFLI16, report)) << report.back();
    const std::string before = registryNow();
    registrytest::LockHolder other(win::sim::RegistryLockFile());
    ASSERT_TRUE(other.holding());

    const std::string command = "(KVT_MACHINE_ROOT='" + machine.root().string() + "' exec '" + KVT_SETUP + "') 2>&1";
    const auto start = std::chrono::steady_clock::now();
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    const int status = ::pclose(pipe);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
    EXPECT_GE(waited, 10s) << "not before its wait is over";
    EXPECT_TRUE(contains(output, "ほかのプログラムがマシンのレジストリを使用中です（レジストリのロック " +
                                     win::sim::RegistryLockFile().string() + " を10秒待っても取れませんでした）。"))
        << output;
    EXPECT_TRUE(contains(output, "もう一度 kvt107-setup を実行してください。")) << output;
    EXPECT_FALSE(contains(output, "エラー 0x")) << output;
    EXPECT_EQ(registryNow(), before);
}

// The program registers its own library when the one registered is gone:
// with the registry held, 実　行 for AutoCAD LT says that the registry is
// busy (not that the program has no AutoCAD control), the earlier
// registration stays, and the program's events run while it waits.
TEST_F(RegistryBusy, TheProgramSaysTheRegistryIsBusyAndHandlesItsEventsWhileItWaits)
{
    registerAGoneLibrary();
    const std::string before = registryNow();
    app::RegisterScreens();
    kvt::UseComAcadControls(KVT_DRAFLI16);
    const registrytest::LockWait wait(1s);
    registrytest::LockHolder other(win::sim::RegistryLockFile());
    ASSERT_TRUE(other.holding());

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    出力先選択画面& target = forms::show<出力先選択画面>();
    target.出力先オプション[0]->setChecked(true);
    target.Command1->click();
    ticker.stop();

    EXPECT_GE(ticks, 1) << "the program's timer ticked while the registration waited";
    ASSERT_EQ(ui.texts(), std::vector<std::string>{kvt::RegistryBusyMessage()});
    const std::string said = ui.texts().front();
    EXPECT_EQ(said.rfind("AutoCADを使用できません。ほかのプログラムがマシンのレジストリを使用中のため、", 0), 0u) << said;
    EXPECT_TRUE(contains(said, "\nレジストリのロック：\n" + win::sim::RegistryLockFile().string() + "\n")) << said;
    EXPECT_TRUE(contains(said, "もう一度操作してください。")) << said;
    EXPECT_FALSE(contains(said, "組み込まれていません")) << said;
    EXPECT_EQ(registryNow(), before);

    // Once the other program is done, the program registers its library.
    other.release();
    EXPECT_NE(program().createAcadControl(acadhost::AcadChoiceControl()), nullptr) << kvt::AcadUnavailableMessage();
    EXPECT_EQ(fs::path(registeredLibrary()), fs::path(KVT_DRAFLI16).lexically_normal());
}
