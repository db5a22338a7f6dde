// The road to AutoCAD LT as a user walks it, through the program's own
// forms with the real AutoCAD control of the library Drafli16, created by
// its ProgID on a machine set up as kvt107-setup sets it up: 作図, AutoCad　LT
// and 実　行; the products listed on AutoCad設定画面; AutoCAD LT98 and
// 選択完了 launch AutoCAD LT in single-document mode (the switch put back),
// its start-up dialog closed and its window sized; the drawing screen's
// 　作 図　 draws over DDE, and the DXF AutoCAD LT saves is read back by
// ezdxf. With an AutoCAD running, the output dialog goes straight to the
// drawing screen. Points picked in AutoCAD reach the IP form through the
// real control, the stand-in's user playing the one at AutoCAD's screen,
// and however a pick ends its two Ctrl+C leave AutoCAD at its idle prompt;
// a pick nobody answers neither traps the user nor keeps the program from
// ending, nor keeps a processor busy.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "acad/commands.h"
#include "acad_road_fixture.h"
#include "acad/install.h"
#include "acad/instance.h"
#include "acadhost/com_control.h"
#include "app/machine.h"
#include "app/screens.h"
#include "com/server.h"
#include "forms/grid.h"
#include "forms/services.h"
#include "jww/ui/出力先選択画面.h"
#include "mainwindow/startup.h"
#include "mainwindow/入出力画面.h"
#include "mainwindow/当初変更画面.h"
#include "mainwindow/親画面.h"
#include "plan/ui/AutoCad設定画面.h"
#include "plan/ui/IP入力画面.h"
#include "plan/ui/柱状図作成画面.h"
#include "profiledraw/acad_output.h"
#include "profiledraw/band_layout.h"
#include "profiledraw/ui/作図画面.h"
#include "program/acad_control.h"
#include "program/desktop_pump.h"
#include "program/drawing_gate.h"
#include "support/processor_time.h"
#include "sample_route.h"
#include "standin/dxf_reader.h"
#include "support/damaged_library.h"
#include "support/desktop_wait.h"
#include "support/profile_dxf.h"
#include "support/program_fixture.h"
#include "win/process.h"
#include "win/registry.h"
#include "win/sim.h"
#include "win/window.h"
#include "workbook/workbook.h"

namespace fs = std::filesystem;

TEST_F(AcadRoad, FromTheMenuToADrawingOnDiskThatEzdxfReadsBack)
{
    if (const std::string why = dxfread::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    attach();
    chooseAutoCad();
    EXPECT_FALSE(forms::isLoaded<出力先選択画面>());
    AutoCad設定画面& choice = forms::get<AutoCad設定画面>();
    ASSERT_TRUE(choice.isVisible()) << "no AutoCAD runs: the choice form";
    ASSERT_TRUE(choice.PlotvaneX1) << kvt::AcadUnavailableMessage();
    const std::vector<std::string> names = products();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "NOACAD");
    EXPECT_NE(std::find(names.begin(), names.end(), "AutoCAD LT98"), names.end());
    EXPECT_EQ(choice.ListBox1->currentItem()->text().toStdString(), "AutoCAD LT98") << "the form's own product";

    chooseProduct("AutoCAD LT98");
    std::shared_ptr<acad::Instance> autocad = lt->lastInstance();
    ASSERT_TRUE(autocad) << choice.msgbar->text().toStdString();
    EXPECT_FALSE(choice.isVisible());
    EXPECT_TRUE(forms::isLoaded<AutoCad設定画面>()) << "it stays loaded, its control with it";
    作図画面& screen = forms::get<作図画面>();
    EXPECT_TRUE(screen.isVisible());

    // The start-up dialog goes through the form's answer to OnAcadDialog,
    // and the window has the size the form gives it.
    EXPECT_NE(autocad->dialog(), 0u) << "AutoCAD LT opens with its start-up dialog";
    ASSERT_TRUE(desktoptest::PumpUntil([&] { return autocad->dialog() == 0; })) << "the start-up dialog is closed";
    win::Rect r;
    ASSERT_TRUE(win::GetWindowRect(autocad->windows().mainFrame, &r));
    EXPECT_EQ(r.right - r.left, 640);
    EXPECT_EQ(r.bottom - r.top, 480);

    // 　作 図　: the drawing over DDE, saved, the status line naming it.
    ASSERT_TRUE(screen.channel().isOpen());
    screen.作図開始ボタン->click();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    EXPECT_TRUE(autocad->commandLine().faults().empty());
    const fs::path dxf = autocad->savedFolder() / "Drawing1.dxf";
    EXPECT_EQ(dxf.parent_path().parent_path(), drawings);
    EXPECT_NE(screen.msgbar->text().toStdString().find(dxf.string()), std::string::npos)
        << screen.msgbar->text().toStdString();

    std::string error;
    const auto file = dxfread::Read(dxf.string(), &error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->auditErrors, 0);
    profiledxf::ExpectGroundLineAndTitles(*file, screen.ProfilePoints, model().ProfileRowCount);
}

namespace {

// Every file below a folder, by its path.
std::vector<fs::path> FilesBelow(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

// The reproduction of the campaign against the drawings into AutoCAD LT: in
// 区間外管, B2 and C2 (the inlet's and the outlet's 管底高) set to 1E+100 and
// C4 (the outlet's 管径) to a text that runs commands once AutoCAD's prompts
// are out of step. The run is refused before anything is sent, naming the
// cell: AutoCAD LT receives nothing, and no file is written on the machine.
TEST_F(AcadRoad, AWorkbookValueAutoCadWouldRefuseRefusesTheRunAndSendsNothing)
{
    const fs::path hostile = machine.root() / "hostile.xlsx";
    {
        auto b = samples::MakeSampleWorkbook(8);
        wb::Sheet& outer = b->sheet("区間外管");
        outer.setText(2, 2, "1E+100");
        outer.setText(2, 3, "1E+100");
        outer.setText(4, 3, "150 FILEDIA 0 _DXFOUT C:\\TEMP\\evil.dxf");
        b->saveAs(hostile);
    }
    ui.files.push_back(hostile.string());
    main().button(QStringLiteral("開く"))->trigger();
    forms::get<当初変更画面>().実行->click();
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    ASSERT_EQ(model().InflowPipe[0], "1E+100");

    attach();
    std::shared_ptr<acad::Instance> autocad = launchThroughTheForms();
    ASSERT_TRUE(autocad);
    作図画面& screen = forms::get<作図画面>();
    const std::vector<fs::path> before = FilesBelow(machine.root());
    screen.作図開始ボタン->click();

    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "シート「区間外管」のセル B2（流入管の管底高）の値「1E+100」は大きすぎて扱えません"
                                   "（扱える大きさは ±3.402823E+38 までです）。");
    EXPECT_EQ(ui.messages[0].icon, forms::Icon::Exclamation);
    EXPECT_EQ(autocad->ddeTransactions(), 0) << "nothing reached AutoCAD LT";
    EXPECT_TRUE(autocad->commandLine().drawing().empty());
    EXPECT_EQ(screen.msgbar->text().toStdString(), "");
    EXPECT_EQ(FilesBelow(machine.root()), before) << "no file written on the machine";
}

// A release with more than one drawing window starts in single-document
// mode, and the user's switch is put back once it has started.
TEST_F(AcadRoad, AutoCadStartsInSingleDocumentModeAndTheSwitchIsPutBack)
{
    acad::InstallOptions options;
    options.language = acad::Language::Japanese;
    options.sdiMode = false;
    auto lt2000 = acad::Installation::Install(acad::Release::LT2000, options);
    attach();
    ASSERT_EQ(lt2000->sdiMode(), std::optional<bool>(false));
    chooseAutoCad();
    chooseProduct("AutoCAD LT2000");
    auto autocad = attached.back()->lastInstance();
    ASSERT_TRUE(autocad) << forms::get<AutoCad設定画面>().msgbar->text().toStdString();
    EXPECT_EQ(autocad->sdiModeAtStart, std::optional<bool>(true));
    EXPECT_EQ(lt2000->sdiMode(), std::optional<bool>(false)) << "the switch is put back";
    EXPECT_TRUE(forms::get<作図画面>().isVisible());
}

// AutoCAD runs already (launched before, here through the road itself):
// 実　行 goes straight to the drawing screen and minimises the main window;
// the drawing reaches the AutoCAD that runs.
TEST_F(AcadRoad, WithAnAutoCadRunningTheOutputDialogGoesStraightToTheDrawingScreen)
{
    attach();
    auto autocad = launchThroughTheForms();
    ASSERT_TRUE(autocad);
    forms::unload<作図画面>();
    forms::unload<AutoCad設定画面>();  // the control's form goes; AutoCAD stays
    ASSERT_TRUE(autocad->running());
    main().showNormal();

    chooseAutoCad();
    EXPECT_FALSE(forms::isLoaded<出力先選択画面>());
    作図画面& screen = forms::get<作図画面>();
    EXPECT_TRUE(screen.isVisible());
    EXPECT_TRUE(main().isMinimized());
    AutoCad設定画面* choice = forms::ifLoaded<AutoCad設定画面>();
    ASSERT_NE(choice, nullptr) << "asking the control loaded its form";
    EXPECT_FALSE(choice->isVisible());
    EXPECT_EQ(choice->ListBox1->count(), 0) << "no product list with an AutoCAD running";
    EXPECT_EQ(lt->instances().size(), 1u) << "nothing launched";

    const int before = autocad->ddeTransactions();
    screen.作図開始ボタン->click();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    EXPECT_GT(autocad->ddeTransactions(), before + 100);
    EXPECT_TRUE(fs::exists(autocad->savedFolder() / "Drawing1.dxf"));
}

// The machine's registry is found damaged while the program runs: the
// choice form says so (once) beside "not installed", with where the damaged
// file was kept; kvt107-setup, run while the program stays open, sets the
// machine up again, and the program launches AutoCAD LT at once, its own
// writes to the registry leaving the set-up's in place.
TEST_F(AcadRoad, ADamagedRegistryIsToldAndSetUpAgainWhileTheProgramRuns)
{
    attach();
    {
        std::ofstream damage(win::sim::RegistryFile(), std::ios::binary | std::ios::trunc);
        damage << "kvt-registry 1\nkey HKLM SOFTWARE\nvalue CurVer 1 414";  // cut short
    }
    chooseAutoCad();
    AutoCad設定画面& choice = forms::get<AutoCad設定画面>();
    ASSERT_TRUE(choice.PlotvaneX1) << kvt::AcadUnavailableMessage();
    chooseProduct("AutoCAD LT98");
    const fs::path kept = win::sim::RegistryDamagedCopy();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(choice.msgbar->text().toStdString(), plan::ui::NotInstalledMessage);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{
                              "マシンのレジストリが壊れていたため、空のレジストリで続けています。\n"
                              "壊れたレジストリは次のファイルに残してあります。\n" +
                              kept.string() +
                              "\nkvt107-setup を実行して、マシンを設定し直してください（kvt107 は開いたままで構いません）。"});
    EXPECT_FALSE(lt->lastInstance());
    chooseProduct("AutoCAD LT98");
    EXPECT_EQ(ui.texts().size(), 1u) << "the damage is told once";

    const std::string setUp = "KVT_MACHINE_ROOT='" + machine.root().string() + "' '" + KVT_SETUP + "' 2>&1";
    FILE* pipe = ::popen(setUp.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    ASSERT_EQ(::pclose(pipe), 0) << output;

    chooseProduct("AutoCAD LT98");
    ASSERT_TRUE(lt->lastInstance()) << choice.msgbar->text().toStdString();
    EXPECT_TRUE(forms::get<作図画面>().isVisible());
    win::Registry onDisk(win::sim::RegistryFile());
    EXPECT_TRUE(onDisk.loadError().empty()) << onDisk.loadError();
    win::Hkey h = 0;
    EXPECT_EQ(onDisk.OpenKey(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Autodesk\\AutoCAD LT\\R5.0", win::KEY_READ, &h),
              win::ERROR_SUCCESS);
    EXPECT_EQ(onDisk.OpenKey(win::HKEY_CLASSES_ROOT, "Drafli16.PlotvaneX", win::KEY_READ, &h), win::ERROR_SUCCESS);
}

// The registered library is a copy of the control library whose bytes past
// its headers are zeros (a copy cut off into a file made at full size),
// which ends the process that loads it: 作図, AutoCad　LT and 実　行 try it
// in a process of their own, refuse it, register the program's own library
// again and create the control from it; the program and its open route go
// on.
TEST_F(AcadRoad, ARegisteredLibraryDamagedPastItsHeadersIsReplacedByTheProgramsOwn)
{
    const fs::path zeroed = testfiles::ZeroedPastItsHeaders(KVT_DRAFLI16, machine.root() / "old" / "Drafli16.so");
    const std::string server = "CLSID\\{2861DD56-D0A9-11D4-AC95-004026975ABE}\\InprocServer32";
    ASSERT_TRUE(win::RegSetString(win::HKEY_CLASSES_ROOT, server, "", zeroed.string()));
    const int rows = model().ProfileRowCount;
    attach();
    chooseAutoCad();
    AutoCad設定画面& choice = forms::get<AutoCad設定画面>();
    ASSERT_TRUE(choice.PlotvaneX1) << kvt::AcadUnavailableMessage();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    std::string registered;
    win::RegGetString(win::HKEY_CLASSES_ROOT, server, "", &registered);
    EXPECT_EQ(fs::path(registered), fs::path(KVT_DRAFLI16).lexically_normal());
    const std::vector<std::string> names = products();
    EXPECT_NE(std::find(names.begin(), names.end(), "AutoCAD LT98"), names.end());
    EXPECT_EQ(model().ProfileRowCount, rows) << "the route stays open";
}

// ----------------------------------------------- drawing into a waiting prompt

// The reproduction of the report: the sample open, AutoCAD LT launched, ﾒﾆｭｰ
// → 柱状図, 作図置指定後に作図 (AutoCAD LT asks for the insertion point), 戻る,
// then the profile's 　作 図　. The program runs from its own event loop, as
// kvt107 does, and the user's steps come from a timer of that loop while the
// pick waits for its point. The drawing is refused before anything is sent,
// naming the form that waits, and the status line names no earlier drawing;
// once the user has ended the pick with Esc, the profile arrives whole.
TEST_F(AcadRoadPick, ADrawingWhileTheBoreholeFormWaitsForItsPointIsRefusedAndSendsNothing)
{
    attach();
    auto autocad = launchThroughTheForms();
    ASSERT_TRUE(autocad);
    作図画面& screen = forms::get<作図画面>();
    screen.作図開始ボタン->click();  // an earlier drawing, with its status
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    ASSERT_NE(screen.msgbar->text().toStdString(), "");
    screen.柱状図->trigger();
    柱状図作成画面* form = forms::ifLoaded<柱状図作成画面>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->PlotvaneX2) << kvt::AcadUnavailableMessage();
    const std::size_t drawnBefore = autocad->commandLine().drawing().entities().size();

    // What the user sees when pressing 　作 図　 while AutoCAD LT asks for
    // the point.
    struct {
        bool asked = false, hidden = false;
        int sentBefore = 0, sentAfter = 0;
        std::size_t drawn = 0;
        std::string promptBefore, promptAfter, status;
        decltype(ui.messages) told;
    } seen;
    QEventLoop loop;
    int step = 0;
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (step == 0) {
            if (!form->PickActive || !acad::TakesPoint(autocad->commandLine().promptName()))
                return;
            seen.asked = true;
            form->戻るボタン->click();
            seen.hidden = !form->isVisible();
            seen.sentBefore = autocad->ddeTransactions();
            seen.promptBefore = autocad->commandLine().promptName();
            screen.作図開始ボタン->click();
            seen.sentAfter = autocad->ddeTransactions();
            seen.promptAfter = autocad->commandLine().promptName();
            seen.drawn = autocad->commandLine().drawing().entities().size();
            seen.status = screen.msgbar->text().toStdString();
            seen.told = ui.messages;
            ui.messages.clear();
            autocad->type("\x1b");  // Esc in AutoCAD LT's window ends the pick
            step = 1;
        } else if (!form->PickActive) {
            loop.exit(0);
        }
    });
    form->Command1->click();  // 作図置指定後に作図
    ASSERT_TRUE(form->PickActive);
    ASSERT_EQ(runWithTheUser(loop, user), 0) << "the pick ended";

    EXPECT_TRUE(seen.asked) << "AutoCAD LT asked for the insertion point";
    EXPECT_TRUE(seen.hidden) << "戻る hid the form";
    EXPECT_EQ(seen.sentAfter, seen.sentBefore) << "nothing reached AutoCAD LT";
    EXPECT_EQ(seen.drawn, drawnBefore);
    EXPECT_EQ(seen.promptAfter, seen.promptBefore) << "AutoCAD LT still asked for the point";
    EXPECT_EQ(seen.status, "") << "no earlier drawing is named as this one";
    ASSERT_EQ(seen.told.size(), 1u);
    EXPECT_EQ(seen.told[0].text,
              "「柱状図作成」が AutoCAD LT で点の指定を待っているため、縦断図は作図しませんでした。"
              "AutoCAD LT へは何も送っていません。\n"
              "AutoCAD LT のウィンドウで Esc を押して点の指定を終えてから、もう一度作図してください。");
    EXPECT_EQ(seen.told[0].icon, forms::Icon::Exclamation);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    EXPECT_EQ(autocad->commandLine().drawing().entities().size(), drawnBefore) << "Esc drew nothing";

    // With the pick ended, the profile arrives whole.
    screen.作図開始ボタン->click();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    EXPECT_TRUE(autocad->commandLine().faults().empty());
    EXPECT_TRUE(autocad->commandLine().idle());
    EXPECT_EQ(autocad->commandLine().drawing().entities().size(), 2 * drawnBefore) << "the profile once more, whole";
    const fs::path dxf = autocad->savedFolder() / "Drawing1.dxf";
    std::string error;
    const auto file = dxfread::Read(dxf.string(), &error);
    ASSERT_TRUE(file) << error;
    profiledxf::ExpectGroundLineAndTitles(*file, screen.ProfilePoints, model().ProfileRowCount);
    const std::string status = screen.msgbar->text().toStdString();
    EXPECT_TRUE(status.starts_with("【縦断図】作図が完了しました。")) << status;
    EXPECT_TRUE(status.ends_with("\n" + dxf.string())) << status;
}

// The user has begun typing a command in AutoCAD LT's window: the shared
// control reads the command line, and the drawing is refused, nothing sent,
// until Esc has cleared it.
TEST_F(AcadRoad, ADrawingWhileACommandIsBeingTypedInAutoCadIsRefusedAndSendsNothing)
{
    attach();
    auto autocad = launchThroughTheForms();
    ASSERT_TRUE(autocad);
    作図画面& screen = forms::get<作図画面>();
    autocad->type("LI");
    ASSERT_EQ(autocad->commandLine().commandLineText(), "ｺﾏﾝﾄﾞ: LI");
    const int sent = autocad->ddeTransactions();
    screen.作図開始ボタン->click();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{kvt::CommandLineBusyMessage("ｺﾏﾝﾄﾞ: LI", profiledraw::drawn::Profile)});
    EXPECT_EQ(autocad->ddeTransactions(), sent);
    EXPECT_EQ(autocad->commandLine().commandLineText(), "ｺﾏﾝﾄﾞ: LI");

    autocad->type("\x1b");
    ui.messages.clear();
    screen.作図開始ボタン->click();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    EXPECT_TRUE(autocad->commandLine().faults().empty());
    EXPECT_GT(autocad->ddeTransactions(), sent + 100);
}

// ------------------------------------------------------------ picking

TEST_F(AcadRoadPick, APointPickedInAutoCadGoesIntoTheIpForm)
{
    attach();
    auto autocad = launchThroughTheForms();
    ASSERT_TRUE(autocad);
    IP入力画面& form = ipForm();
    ASSERT_TRUE(form.PlotvaneX1) << kvt::AcadUnavailableMessage();
    const std::string secondRow = cell(2, 0);

    // The user clicks one point, then presses Esc.
    autocad->queueUser({100, "12345.678,250000,0\r"});
    autocad->queueUser({100, "\x1b"});
    const std::size_t from = autocad->received().size();
    form.自動入力->click();
    EXPECT_TRUE(form.PickActive);
    ASSERT_TRUE(desktoptest::PumpUntil([&] { return !form.PickActive; })) << "the pick ends";
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    EXPECT_EQ(cell(1, 0), "12.34568");
    EXPECT_EQ(cell(1, 1), "250");
    EXPECT_EQ(cell(2, 0), "") << "the series replaced the points";
    EXPECT_NE(secondRow, "") << "the sample has a second point";
    expectEndedAtTheIdlePrompt(*autocad, from);
    EXPECT_FALSE(form.PlotvaneX1->Enabled()) << "the control is disarmed";
}

TEST_F(AcadRoadPick, TheSinglePointPickEndsWithItsPointAndLeavesAutoCadAtItsIdlePrompt)
{
    attach();
    auto autocad = launchThroughTheForms();
    ASSERT_TRUE(autocad);
    IP入力画面& form = ipForm();
    ASSERT_TRUE(form.PlotvaneX2) << kvt::AcadUnavailableMessage();
    const std::string thirdRow = cell(3, 0) + "," + cell(3, 1);

    // The user clicks one point; the pick asks for no other.
    autocad->queueUser({100, "12345.678,250000,0\r"});
    const std::size_t from = autocad->received().size();
    form.グリッド->click(2, 0);
    form.修正ボタン->click();
    EXPECT_TRUE(form.PickActive);
    ASSERT_TRUE(desktoptest::PumpUntil([&] { return !form.PickActive; })) << "the pick ends";
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    EXPECT_EQ(cell(2, 0), "12.34568");
    EXPECT_EQ(cell(2, 1), "250");
    EXPECT_EQ(cell(3, 0) + "," + cell(3, 1), thirdRow);
    EXPECT_EQ(autocad->queuedUserActions(), 0u);
    expectEndedAtTheIdlePrompt(*autocad, from);
    EXPECT_FALSE(form.PlotvaneX2->Enabled()) << "the control is disarmed";
    EXPECT_FALSE(form.PlotvaneX2->CmdIdle());
}

TEST_F(AcadRoadPick, ACancelAtTheFirstPointLeavesTheGridAndStillCancelsAutoCad)
{
    attach();
    auto autocad = launchThroughTheForms();
    ASSERT_TRUE(autocad);
    IP入力画面& form = ipForm();
    ASSERT_TRUE(form.PlotvaneX1) << kvt::AcadUnavailableMessage();
    std::vector<std::string> before;
    for (int r = 1; r <= 50; ++r)
        before.push_back(cell(r, 0) + "," + cell(r, 1));
    ASSERT_NE(before[0], ",") << "the sample has points";

    autocad->queueUser({100, "\x1b"});
    const std::size_t from = autocad->received().size();
    form.自動入力->click();
    ASSERT_TRUE(desktoptest::PumpUntil([&] { return !form.PickActive; })) << "the pick ends";
    expectEndedAtTheIdlePrompt(*autocad, from);
    for (int r = 1; r <= 50; ++r)
        EXPECT_EQ(cell(r, 0) + "," + cell(r, 1), before[static_cast<std::size_t>(r - 1)]) << "row " << r;
    EXPECT_FALSE(form.PlotvaneX1->Enabled());
}

// ------------------------------------------------------- nobody picking

// AutoCAD LT here has no screen a user could click: a pick waits for a point
// that never comes. The program runs from its own event loop, as kvt107
// runs it (the desktop pump drives AutoCAD and the controls), and what the
// user does meanwhile comes from a timer of that loop.
enum class PickKind { Series, Single };
enum class WayOut {
    ExitButton,       // 終了 on the main window's toolbar
    CloseMainWindow,  // the main window's frame closed
    Finish,           // 完了 on the IP form: the form is unloaded
};

struct NobodyPicks {
    const char* name;
    PickKind pick;
    bool cancelFirst;  // ｷｬﾝｾﾙ on the IP form while the pick waits
    WayOut way;
};

const NobodyPicks kNobodyPicks[] = {
    {"CancelThenExit", PickKind::Series, true, WayOut::ExitButton},
    {"CancelThenCloseTheMainWindow", PickKind::Series, true, WayOut::CloseMainWindow},
    {"ExitWhileTheFormShows", PickKind::Series, false, WayOut::ExitButton},
    {"SinglePointThenCloseTheMainWindow", PickKind::Single, false, WayOut::CloseMainWindow},
    {"SinglePointCancelThenExit", PickKind::Single, true, WayOut::ExitButton},
    {"FinishUnloadsTheForm", PickKind::Series, false, WayOut::Finish},
};

class AcadRoadNobodyPicks : public AcadRoadPick, public ::testing::WithParamInterface<NobodyPicks> {};

void PrintTo(const NobodyPicks& c, std::ostream* os) { *os << c.name; }

std::string NobodyPicksName(const ::testing::TestParamInfo<NobodyPicks>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Ways, AcadRoadNobodyPicks, ::testing::ValuesIn(kNobodyPicks), NobodyPicksName);

TEST_P(AcadRoadNobodyPicks, ThePickWaitsWithoutTrappingTheUserAndEndsWithTheProgramOrTheForm)
{
    const NobodyPicks& c = GetParam();
    attach();
    auto autocad = launchThroughTheForms();
    ASSERT_TRUE(autocad);
    IP入力画面& form = ipForm();
    std::shared_ptr<acadhost::Control> control = c.pick == PickKind::Series ? form.PlotvaneX1 : form.PlotvaneX2;
    ASSERT_TRUE(control) << kvt::AcadUnavailableMessage();
    // Read without showing the form.
    auto row = [&](int r) { return form.グリッド->TextMatrix(r, 0) + "," + form.グリッド->TextMatrix(r, 1); };
    std::vector<std::string> rowsBefore;
    for (int r = 1; r <= 50; ++r)
        rowsBefore.push_back(row(r));

    // Should nothing of the program end the pick, AutoCAD's user presses Esc
    // after two minutes of AutoCAD's clock: the test then fails instead of
    // waiting for ever.
    constexpr win::DWORD kFailSafe = 120000;
    autocad->queueUser({kFailSafe, "\x1b"});
    auto waitsForPoint = [&] { return acad::WaitsForUser(autocad->commandLine().promptName()); };

    // The end of the program as kvt107 ends: its windows hidden, its event
    // loop left (it returns once the code that ran it has returned).
    QEventLoop loop;
    program().setExitHandler([&] {
        ++exits;
        for (QWidget* w : QApplication::topLevelWidgets())
            w->hide();
        loop.exit(0);
    });

    const std::size_t from = autocad->received().size();
    if (c.pick == PickKind::Series) {
        form.自動入力->click();
    } else {
        form.グリッド->click(2, 0);
        form.修正ボタン->click();
    }
    ASSERT_TRUE(form.PickActive);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front().text;

    int step = 0;
    bool waited = false, hiddenByCancel = false, eventsRanWhileWaiting = false;
    QPointer<IP入力画面> ip(&form);
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        switch (step) {
        case 0:  // the pick waits for a point
            if (!form.PickActive || !waitsForPoint())
                return;
            waited = true;
            if (c.cancelFirst) {
                form.キャンセルボタン->click();
                hiddenByCancel = !form.isVisible();
            }
            step = 1;
            return;
        case 1:  // a later event of the program: it runs while the pick waits
            eventsRanWhileWaiting = ip && form.PickActive && waitsForPoint();
            step = 2;
            switch (c.way) {
            case WayOut::ExitButton:
                main().button(QStringLiteral("終了"))->trigger();
                return;
            case WayOut::CloseMainWindow:
                main().close();
                return;
            case WayOut::Finish:
                form.button(QStringLiteral("完了"))->trigger();
                return;
            }
            return;
        default:  // the form unloaded: the program goes on once the pick has ended
            if (c.way == WayOut::Finish && !control->Enabled())
                loop.exit(0);
            return;
        }
    });
    const int how = runWithTheUser(loop, user);

    EXPECT_EQ(how, 0) << "the loop ended by the way out, not by the time limit";
    EXPECT_TRUE(waited) << "the pick waited for a point";
    EXPECT_TRUE(eventsRanWhileWaiting) << "the program's events run while the pick waits";
    if (c.cancelFirst) {
        EXPECT_TRUE(hiddenByCancel) << "ｷｬﾝｾﾙ hides the form";
    }
    EXPECT_EQ(autocad->queuedUserActions(), 1u) << "the pick ended without AutoCAD's user";
    // The pick ended as on a cancel: the control disarmed.
    EXPECT_FALSE(control->Enabled()) << "the control is disarmed";
    EXPECT_FALSE(control->CmdIdle());
    EXPECT_FALSE(control->Visible());
    // AutoCAD is not left at the point prompt of the pick.
    expectEndedAtTheIdlePrompt(*autocad, from);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    if (c.way == WayOut::Finish) {
        EXPECT_EQ(exits, 0);
        EXPECT_FALSE(forms::isLoaded<IP入力画面>());
    } else {
        EXPECT_EQ(exits, 1);
        ASSERT_TRUE(ip);
        EXPECT_FALSE(form.PickActive);
        EXPECT_FALSE(form.isVisible()) << "the program's end does not bring the form back";
        for (int r = 1; r <= 50; ++r)
            EXPECT_EQ(row(r), rowsBefore[static_cast<std::size_t>(r - 1)]) << "row " << r;
    }
    control.reset();
}

// ------------------------------------------------ the processor, waiting

// After drawings into AutoCAD LT (its history far longer than its history
// window holds), a pick nobody answers keeps no processor busy: the program
// sleeps between the control's looks at AutoCAD. (The share allowed here
// leaves room for the sanitizers; the benchmark kvt_control_bench measures
// it in an optimised build.)
TEST_F(AcadRoadPick, APickNobodyAnswersAfterDrawingsLeavesTheProcessorFree)
{
    attach();
    auto autocad = launchThroughTheForms();
    ASSERT_TRUE(autocad);
    作図画面& screen = forms::get<作図画面>();
    for (int drawing = 0; drawing < 3; ++drawing)
        screen.作図開始ボタン->click();
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    ASSERT_GT(autocad->commandLine().history().size(), 2 * acad::kHistoryWindowLines);

    IP入力画面& form = ipForm();
    std::shared_ptr<acadhost::Control> control = form.PlotvaneX1;
    ASSERT_TRUE(control) << kvt::AcadUnavailableMessage();
    form.自動入力->click();
    ASSERT_TRUE(form.PickActive);

    constexpr qint64 kMeasureMs = 3000;
    QEventLoop loop;
    QElapsedTimer real;
    double cpuStart = 0, pickShare = -1;
    int step = 0;
    QTimer user;
    user.setInterval(50);
    QObject::connect(&user, &QTimer::timeout, [&] {
        switch (step) {
        case 0:  // the pick waits for a point
            if (!form.PickActive || !acad::WaitsForUser(autocad->commandLine().promptName()))
                return;
            real.start();
            cpuStart = processortime::ProcessorMs();
            step = 1;
            return;
        case 1:
            if (real.elapsed() < kMeasureMs)
                return;
            pickShare = (processortime::ProcessorMs() - cpuStart) / static_cast<double>(real.elapsed());
            step = 2;
            form.button(QStringLiteral("完了"))->trigger();
            return;
        default:
            if (!control->Enabled())
                loop.exit(0);
            return;
        }
    });
    const int how = runWithTheUser(loop, user);
    ASSERT_EQ(how, 0) << "the pick ended by 完了";
    EXPECT_GE(pickShare, 0.0);
    EXPECT_LT(pickShare, 0.2) << "a share of " << pickShare << " of a core";
    control.reset();
}
