// The road to AutoCAD LT through the program's forms and the real control of
// Drafli16 when AutoCAD LT is not as it should be: AutoCAD LT that stops
// answering while the IP form waits for its point (the pick ends and says
// so, none of its waits outlasting the program's bounds, and a later drawing
// says that AutoCAD LT does not answer and that nothing was sent); AutoCAD
// LT installed by kvt107-setup after the program started (the program
// launches it); and a launch that cannot start AutoCAD LT (it says why).

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "acad/commands.h"
#include "acad_road_fixture.h"
#include "acadcmd/channel.h"
#include "profiledraw/acad_output.h"
#include "profiledraw/ui/作図画面.h"
#include "program/drawing_gate.h"
#include "program/pick_controls.h"
#include "support/case_names.h"
#include "win/files.h"

namespace fs = std::filesystem;

namespace {

using testcases::PrintTo;

// The longest the program waits for AutoCAD at a time (a minute without an
// answer): no wait of a pick, or of its ending, may outlast it.
constexpr std::uint64_t kLongestWait = 60000;

// --------------------------------------------- AutoCAD LT stops answering

struct Unanswered {
    const char* name;
    bool choiceFormLoaded;  // the program's shared control there to ask
    std::string told;       // what the drawing after the pick tells
};

const Unanswered kUnanswered[] = {
    {"TheSharedControlFindsItOut", true, kvt::NotAnsweringMessage(profiledraw::drawn::Profile)},
    {"TheDrawingsLinkFindsItOut", false, acadcmd::AcadDdeChannel::NoAnswerMessage},
};

class AcadLtStopsAnswering : public AcadRoadPick, public ::testing::WithParamInterface<Unanswered> {};

INSTANTIATE_TEST_SUITE_P(Ways, AcadLtStopsAnswering, ::testing::ValuesIn(kUnanswered),
                         [](const auto& info) { return std::string(info.param.name); });

// AutoCAD LT hangs while 自動入力 of ＩＰ入力画面 waits for a point: the pick
// ends once AutoCAD LT counts as hung, the ending's two Ctrl+C waiting for
// none of their delivery's rounds, and the user reads that AutoCAD LT does
// not answer and the pick has ended. The profile's 　作 図　 after it says
// that AutoCAD LT does not answer and that nothing was sent, and sends
// nothing, whether the program's shared control or the drawing's link is
// the one to find it out.
TEST_P(AcadLtStopsAnswering, ThePickEndsAndSaysSoAndALaterDrawingSendsNothing)
{
    const Unanswered& c = GetParam();
    attach();
    auto autocad = launchThroughTheForms();
    ASSERT_TRUE(autocad);
    IP入力画面& form = ipForm();
    ASSERT_TRUE(form.PlotvaneX1) << kvt::AcadUnavailableMessage();
    const int transactions = autocad->ddeTransactions();
    form.自動入力->click();
    ASSERT_TRUE(form.PickActive);

    // The program runs from its own event loop, as kvt107 runs it; the pick
    // waits inside it. Once AutoCAD LT asks for the point, it hangs.
    std::size_t received = 0;
    std::uint64_t hung = 0, ended = 0;
    QEventLoop loop;
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (hung == 0) {
            if (!form.PickActive || !acad::WaitsForUser(autocad->commandLine().promptName()))
                return;
            received = autocad->received().size();
            autocad->hang();
            hung = std::max<std::uint64_t>(win::sim::Now(), 1);
        } else if (!form.PickActive) {
            ended = win::sim::Now();
            loop.exit(0);
        }
    });
    ASSERT_EQ(runWithTheUser(loop, user), 0) << "the pick ends";
    ASSERT_NE(hung, 0u) << "AutoCAD LT hung while the pick waited for its point";
    EXPECT_LE(ended - hung, kLongestWait) << "no wait of the pick outlasts the program's bound";
    EXPECT_EQ(ui.texts(), std::vector<std::string>{kvt::PickUnansweredMessage});
    EXPECT_FALSE(form.PlotvaneX1->Enabled()) << "the control is disarmed";
    EXPECT_TRUE(form.isVisible()) << "the form comes back, as after any pick";
    EXPECT_EQ(autocad->received().size(), received) << "nothing was typed into the hung AutoCAD LT";
    EXPECT_TRUE(autocad->running());

    if (!c.choiceFormLoaded)
        forms::unload<AutoCad設定画面>();  // its control goes; AutoCAD LT stays
    ui.messages.clear();
    作図画面& screen = forms::get<作図画面>();
    screen.作図開始ボタン->click();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{c.told});
    EXPECT_EQ(autocad->ddeTransactions(), transactions) << "nothing was sent";
    EXPECT_EQ(screen.msgbar->text().toStdString(), "");
}

// ------------------------------------- AutoCAD LT installed after the start

// Runs kvt107-setup, as the user runs it, on the test's machine; false, and
// what it said, when it fails.
bool RunSetUp(const fs::path& root, std::string& output)
{
    const std::string command = "KVT_MACHINE_ROOT='" + root.string() + "' '" + KVT_SETUP + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    return ::pclose(pipe) == 0;
}

class AcadInstalledLater : public AcadRoad {
protected:
    AcadInstalledLater() { setUpFirst = false; }
    // The instances the program starts, as its screen is given them.
    std::vector<std::shared_ptr<acad::Instance>> started;
    void attachRecording()
    {
        attach([this](const std::shared_ptr<acad::Instance>& instance) { started.push_back(instance); });
    }
};

// kvt107 started on a machine without AutoCAD LT; the user chooses AutoCAD
// LT98 and reads that it is not installed, runs kvt107-setup (another
// process) with the program open, and chooses it again: AutoCAD LT starts
// from the release the registry now names, the drawing screen opens, and
// the profile is drawn into it and saved below the program's drawings
// folder.
TEST_F(AcadInstalledLater, KvtSetupRunWhileTheProgramIsOpenLetsTheProgramLaunchAutoCadLt)
{
    attachRecording();
    ASSERT_TRUE(attached.empty()) << "no AutoCAD on the machine at the start";
    chooseAutoCad();
    AutoCad設定画面& choice = forms::get<AutoCad設定画面>();
    ASSERT_TRUE(choice.PlotvaneX1) << kvt::AcadUnavailableMessage();
    chooseProduct("AutoCAD LT98");
    EXPECT_EQ(choice.msgbar->text().toStdString(), plan::ui::NotInstalledMessage);

    std::string output;
    ASSERT_TRUE(RunSetUp(machine.root(), output)) << output;
    chooseProduct("AutoCAD LT98");
    ASSERT_EQ(started.size(), 1u) << choice.msgbar->text().toStdString();
    const std::shared_ptr<acad::Instance> autocad = started.front();
    EXPECT_EQ(autocad->release(), app::SetUpRelease);
    EXPECT_TRUE(autocad->running());
    EXPECT_TRUE(forms::get<作図画面>().isVisible());
    EXPECT_TRUE(desktoptest::PumpUntil([&] { return autocad->dialog() == 0; })) << "the start-up dialog is closed";

    作図画面& screen = forms::get<作図画面>();
    screen.作図開始ボタン->click();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    EXPECT_GT(autocad->ddeTransactions(), 100);
    EXPECT_EQ(autocad->savedFolder().parent_path(), drawings);
    EXPECT_TRUE(fs::exists(autocad->savedFolder() / "Drawing1.dxf"));
}

// ------------------------------------------- a launch that cannot start

struct CannotStart {
    const char* name;
    // Done after the control has seen AutoCAD LT98 installed.
    std::function<void(acad::Installation&)> make;
    // The status line's second line: `before`, the program file's path, `after`.
    std::string before;
    std::string after;
};

const CannotStart kCannotStart[] = {
    {"ItsProgramFileIsMissing", [](acad::Installation& lt) { ASSERT_TRUE(win::DeleteFile(lt.exePath())); },
     "AutoCAD LT98 のプログラムのファイル ", " がありません。AutoCAD LT98 をインストールし直してください。"},
    {"ItEndsBeforeItsWindowsOpen",
     [](acad::Installation& lt) {
         lt.switches.startDelay = 1000;
         lt.switches.exitAfter = 500;
     },
     "", " を実行できなかったか、起動した AutoCAD LT98 がウィンドウを開く前に終了しました。"},
};

class AcadLtCannotStart : public AcadRoad, public ::testing::WithParamInterface<CannotStart> {};

INSTANTIATE_TEST_SUITE_P(Ways, AcadLtCannotStart, ::testing::ValuesIn(kCannotStart),
                         [](const auto& info) { return std::string(info.param.name); });

// The control saw AutoCAD LT98 installed when it started; then its launch
// cannot start it: the status line says that AutoCAD could not be started
// and why, naming the program file, and no drawing screen opens.
TEST_P(AcadLtCannotStart, TheStatusLineSaysWhy)
{
    attach();
    chooseAutoCad();
    AutoCad設定画面& choice = forms::get<AutoCad設定画面>();
    ASSERT_TRUE(choice.PlotvaneX1) << kvt::AcadUnavailableMessage();
    GetParam().make(*lt);
    if (HasFatalFailure())
        return;
    chooseProduct("AutoCAD LT98");
    EXPECT_EQ(choice.msgbar->text().toStdString(), std::string(plan::ui::LaunchFailedMessage) + "\n" +
                                                       GetParam().before + lt->exePath() + GetParam().after);
    EXPECT_FALSE(forms::isLoaded<作図画面>());
    EXPECT_TRUE(choice.isVisible()) << "for another choice";
}

}  // namespace
