// The control's methods against the stand-in: the product family over
// every release, finding and attaching instances, the windows of the
// attached instance and of any window, commands, the command sequences
// through the control, launching AutoCAD with Shell and closing it with
// Close.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "acad/release.h"
#include "control/acad_object.h"
#include "control/catalogue.h"
#include "control/file_utils.h"
#include "control/idle_prompt.h"
#include "plotvane_fixture.h"
#include "support/case_names.h"
#include "win/files.h"
#include "win/process.h"
#include "win/registry.h"
#include "win/window.h"

using namespace control;
using namespace win;
using acadtest::Escape;
using acadtest::Pick;
using acadtest::PlotvaneFixture;

namespace {

using testcases::PrintTo;

using Strings = std::vector<std::string>;

// Goes from a release to the control's product type through the release's index, so the
// parameterised tests need no type constant per case; this relies on IndexOf and IndexToAcadType
// using the same numbering.
TxAcadType TypeOf(acad::Release r) { return IndexToAcadType(acad::IndexOf(r)); }

// The instance's command-line state, where the tests read what commands changed inside AutoCAD,
// such as LUPREC, FILEDIA and the list of saved files.
const acad::ControlState& State(const std::shared_ptr<acad::Instance>& in) { return in->commandLine().control(); }

// Reads a whole file into a string, and the read's result is not checked. Callers search or
// compare the content instead, so a file that cannot be read shows up as a content mismatch.
std::string Bytes(std::string_view path)
{
    std::string bytes;
    ReadFileBytes(path, &bytes);
    return bytes;
}

// A path counts as present whenever GetFileAttributes does not return INVALID_FILE_ATTRIBUTES, so
// a folder passes as well as a file.
bool Exists(std::string_view path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

// ---- products ----

struct ProductCase {
    // Used by the name generator of the instantiation as the test's suffix, so it must be letters,
    // digits or underscores.
    const char* name;
    acad::Release release;
};

// The fixture combined with one release per instantiated case.
class ProductFamily : public PlotvaneFixture, public ::testing::WithParamInterface<ProductCase> {};

// Only the tested release is installed. Each answer of the control is checked against that
// release's facts or the catalogue helpers, and then against a second release that is not
// installed.
TEST_P(ProductFamily, AnswersForTheProductAcadTypeNames)
{
    const acad::Release r = GetParam().release;
    const acad::ReleaseFacts& facts = acad::FactsOf(r);
    auto installed = install(r);
    startAll();
    auto c = make();
    ASSERT_TRUE(c->SetAcadType(TypeOf(r)));
    // The cast assumes the release index and AcadProductIndex share their numbering.
    const AcadProductIndex index = static_cast<AcadProductIndex>(acad::IndexOf(r));

    EXPECT_EQ(c->GetAutoCADName(), facts.name);
    EXPECT_TRUE(c->IsInstall());
    EXPECT_TRUE(c->IsCanExec());
    EXPECT_FALSE(c->IsExecuting());
    EXPECT_EQ(c->GetExeFile(), ProductExePath(index));
    // GetExePath ends with its backslash, so appending the executable's name must give GetExeFile
    // exactly.
    EXPECT_EQ(c->GetExePath() + facts.exeName, c->GetExeFile()) << "the folder with its backslash";
    EXPECT_EQ(c->GetExeVersion(), ProductExeVersion(index));
    EXPECT_EQ(c->IsRegular(), !facts.lt);
    EXPECT_EQ(c->IsRegistry(), !facts.ini);
    EXPECT_EQ(c->IsMDIWindowModel(), facts.mdi);
    // The DXF version follows from two facts: an ini-based product has none (dvDXFNA), an MDI
    // product gives dvDXF2000, and every other product gives dvDXFR14.
    EXPECT_EQ(c->GetDxfVersion(), facts.ini ? dvDXFNA : facts.mdi ? dvDXF2000 : dvDXFR14);
    EXPECT_EQ(c->GetProductVersion(), ProductVersionText(index));
    EXPECT_EQ(c->GetRegLocalMachine(), ProductLocalMachineKey(index));
    EXPECT_EQ(c->GetRegClassesRoot(), facts.classesRootKey);
    EXPECT_EQ(c->GetCurVer(), ProductCurVerKey(index));
    EXPECT_EQ(c->GetCurrentProfile(), ProductProfileKey(index));
    EXPECT_EQ(c->GetACADNameType(facts.name), TypeOf(r));

    // A value written below the profile reads back.
    EXPECT_TRUE(c->SetCurProfileStr("General", "Probe", "on", false));
    EXPECT_EQ(c->GetCurProfileStr("General", "Probe"), "on");
    EXPECT_TRUE(c->SetCurProfileInt("General", "Count", 42, false));
    EXPECT_EQ(c->GetCurProfileInt("General", "Count"), 42u);
    // The CurVer registry values are tried only for products that keep their settings in the
    // registry, that is, those that are not ini-based.
    if (!facts.ini) {
        EXPECT_TRUE(c->SetCurVerRegStr("Probe", "Name", "x", false));
        EXPECT_EQ(c->GetCurVerRegStr("Probe", "Name"), "x");
        EXPECT_TRUE(c->SetCurVerRegInt("Probe", "Number", 7, false));
        EXPECT_EQ(c->GetCurVerRegInt("Probe", "Number"), 7u);
    }
    // MDI products start in multi-document mode and can be switched to single-document; the others
    // report single-document mode whatever is set.
    if (facts.mdi) {
        EXPECT_FALSE(c->IsSDIMode());
        EXPECT_TRUE(c->SetSDIMode(true));
        EXPECT_TRUE(c->IsSDIMode());
    } else {
        EXPECT_TRUE(c->IsSDIMode()) << "always single-document";
    }

    // Another product, not installed, answers for itself.
    const acad::Release other = r == acad::Release::LT98 ? acad::Release::R14 : acad::Release::LT98;
    // Selecting a product succeeds even when it is not installed; its name still comes from the
    // facts, while its paths are empty.
    ASSERT_TRUE(c->SetAcadType(TypeOf(other)));
    EXPECT_FALSE(c->IsInstall());
    EXPECT_EQ(c->GetExeFile(), "");
    EXPECT_EQ(c->GetExePath(), "");
    EXPECT_EQ(c->GetAutoCADName(), acad::FactsOf(other).name);
}

// Nine releases, each named by its own name field through the lambda.
INSTANTIATE_TEST_SUITE_P(Control, ProductFamily,
                         ::testing::Values(ProductCase{"LT95", acad::Release::LT95}, ProductCase{"LT97", acad::Release::LT97},
                                           ProductCase{"LT98", acad::Release::LT98},
                                           ProductCase{"LT2000", acad::Release::LT2000},
                                           ProductCase{"LT2000i", acad::Release::LT2000i},
                                           ProductCase{"R13", acad::Release::R13}, ProductCase{"R14", acad::Release::R14},
                                           ProductCase{"A2000", acad::Release::A2000},
                                           ProductCase{"A2000i", acad::Release::A2000i}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlotvaneFixture, AReservedAcadTypeSelectsNoProduct)
{
    install(acad::Release::LT98);
    startAll();
    auto c = make();
    // A reserved type selects no product, so IsInstall is false and the name is empty.
    ASSERT_TRUE(c->SetAcadType(atResv2));
    EXPECT_FALSE(c->IsInstall());
    EXPECT_EQ(c->GetAutoCADName(), "");
    // GetACADNameType needs the exact product name and does not depend on the selected type.
    // "AutoCAD LT 98" with its extra space and the empty string both give atNOACAD.
    EXPECT_EQ(c->GetACADNameType("AutoCAD LT98"), atACLT98);
    EXPECT_EQ(c->GetACADNameType("AutoCAD 2000i"), atACAD2000i);
    EXPECT_EQ(c->GetACADNameType("AutoCAD LT 98"), atNOACAD);
    EXPECT_EQ(c->GetACADNameType(""), atNOACAD);
}

// ---- instances ----

TEST_F(PlotvaneFixture, RunningInstancesAreCountedAndWalkedOnce)
{
    auto lt = install(acad::Release::LT98);
    auto r14 = install(acad::Release::R14);
    startAll();
    auto c = make();
    // Before any FirstFindTextWnd there is no list to walk, so Next gives 0.
    EXPECT_EQ(c->NextFindTextWnd(), 0u) << "before any FirstFindTextWnd";
    // With no instance running, the count is 0 and the walk finds nothing.
    EXPECT_EQ(c->GetExecutMax(), 0);
    EXPECT_EQ(c->FirstFindTextWnd(), 0u);
    auto one = launch(lt);
    auto two = launch(r14);
    int activeChanges = 0;
    // The handler is set only after both launches. GetExecutMax runs the check that raises
    // ActiveChange once, and the count is taken from that.
    c->OnActiveChange = [&](TPlotvane&, Hwnd, Hwnd, bool&) { ++activeChanges; };
    EXPECT_EQ(c->GetExecutMax(), 2);
    EXPECT_EQ(activeChanges, 1) << "the check runs with its event";

    Strings walked;
    std::vector<Hwnd> found;
    // The order of the walk is not fixed, so both lists are sorted before they are compared.
    for (Hwnd h = c->FirstFindTextWnd(); h; h = c->NextFindTextWnd())
        found.push_back(h);
    std::sort(found.begin(), found.end());
    std::vector<Hwnd> expected{one->windows().mainFrame, two->windows().mainFrame};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    // At the end, NextFindTextWnd keeps returning 0 and does not start over, unlike
    // NextChildWindow further down.
    EXPECT_EQ(c->NextFindTextWnd(), 0u) << "the list was walked once";

    // The last focus is one of the two main frames, and its type and caption must match whichever
    // one it is.
    const Hwnd last = c->GetLastFocus();
    ASSERT_TRUE(last == expected[0] || last == expected[1]);
    const bool isLt = last == one->windows().mainFrame;
    EXPECT_EQ(c->GetLastFocusType(), isLt ? atACLT98 : atACAD14);
    EXPECT_EQ(c->GetLastFocusCaption(), ReadWindowCaption(last));
}

TEST_F(PlotvaneFixture, AcadLoadAttachesOnceAndFollowsLoadAcadType)
{
    auto installed = install(acad::Release::A2000);
    startAll();
    instance = launch(installed);
    const Hwnd main = instance->windows().mainFrame;
    auto c = make();
    // With LoadAcadType off, attaching leaves the selected product type alone, so AcadType stays
    // atACLT95 while Version reports the instance's own release.
    c->SetLoadAcadType(false);
    ASSERT_TRUE(c->SetAcadType(atACLT95));
    int loaded = 0;
    c->OnAcadLoaded = [&](TPlotvane&) { ++loaded; };
    // A null window is refused and leaves nothing attached.
    EXPECT_FALSE(c->AcadLoad(0));
    EXPECT_FALSE(c->IsExecut());
    // A child window such as the drawing resolves to the instance, and Handle becomes its main
    // frame.
    EXPECT_TRUE(c->AcadLoad(instance->windows().drawing)) << "any window of the instance";
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(c->Handle(), main);
    EXPECT_EQ(c->Version(), atACAD2000);
    EXPECT_EQ(c->AcadType(), atACLT95) << "LoadAcadType is off";
    // Loading the instance that is already attached returns true again but raises no second
    // OnAcadLoaded.
    EXPECT_TRUE(c->AcadLoad(main));
    EXPECT_EQ(loaded, 1) << "already attached: no event";
    EXPECT_TRUE(c->IsExecut());
    EXPECT_TRUE(c->IsCmdEnabled());
    // Clear detaches without raising any event and zeroes the handle.
    c->Clear();
    EXPECT_EQ(c->Handle(), 0u);
    EXPECT_FALSE(c->IsExecut());
    EXPECT_EQ(loaded, 1);
    // RunPrograms lets the exit finish, so the main frame is really gone before it is offered to
    // AcadLoad.
    instance->exit();
    sim::RunPrograms();
    EXPECT_FALSE(c->AcadLoad(main)) << "a window that has gone";
}

// ---- windows of the attached instance ----

TEST_F(PlotvaneFixture, TheWindowHandlesAreThoseOfTheAttachedInstance)
{
    auto c = attached(acad::Release::LT2000);
    const auto& w = instance->windows();
    EXPECT_EQ(c->Handle(), w.mainFrame);
    // For this release, TextHandle and Handle are both the main frame.
    EXPECT_EQ(c->TextHandle(), w.mainFrame) << "the command host";
    EXPECT_EQ(c->CmdLineHandle(), w.commandLine);
    EXPECT_EQ(c->MDIClient(), w.mdiClient);
    EXPECT_EQ(c->GraphHandle(), w.drawing);
    EXPECT_EQ(c->DialogHandle(), 0u);
    EXPECT_EQ(c->GetCaption(), ReadWindowCaption(w.mainFrame));
    EXPECT_EQ(c->GetDwgCaption(), "Drawing1.dwg");
    // The dialog is given as class, caption and text. While it is shown, DialogHandle and
    // GetDialogCaption report it.
    const Hwnd dialog = instance->showDialog({"#32770", "Plot", "Ready"});
    EXPECT_EQ(c->DialogHandle(), dialog);
    EXPECT_EQ(c->GetDialogCaption(), "Plot");
    EXPECT_FALSE(c->IsCmdEnabled()) << "a modal dialog blocks input";
    // GetDialogSize gives left, top, width and height. After MoveDialog(50, 60), only left and top
    // change.
    std::int32_t l = 0, t = 0, wd = 0, h = 0;
    ASSERT_TRUE(c->GetDialogSize(l, t, wd, h));
    EXPECT_TRUE(c->MoveDialog(50, 60));
    std::int32_t l2 = 0, t2 = 0, wd2 = 0, h2 = 0;
    ASSERT_TRUE(c->GetDialogSize(l2, t2, wd2, h2));
    EXPECT_EQ((std::vector<int>{l2, t2, wd2, h2}), (std::vector<int>{50, 60, wd, h})) << "moved, not sized";
    // CloseWindow destroys the dialog, after which the command line takes input again.
    EXPECT_TRUE(c->CloseWindow(dialog));
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(c->IsCmdEnabled());

    c->Clear();
    // Adding the five handles checks in one line that Clear zeroed them all; GetSize and
    // GetCaption then fail or come back empty.
    EXPECT_EQ(c->Handle() + c->TextHandle() + c->CmdLineHandle() + c->MDIClient() + c->GraphHandle(), 0u);
    EXPECT_FALSE(c->GetSize(l, t, wd, h));
    EXPECT_EQ(c->GetCaption(), "");
}

TEST_F(PlotvaneFixture, TheMainWindowIsSizedMovedAndStatedThroughTheControl)
{
    auto c = attached(acad::Release::LT98);
    // The outputs start at -1, so a call that writes nothing would show.
    std::int32_t l = -1, t = -1, w = -1, h = -1;
    ASSERT_TRUE(c->GetSize(l, t, w, h));
    // The main frame's starting place and size are 0, 0, 1024 by 768.
    EXPECT_EQ((std::vector<int>{l, t, w, h}), (std::vector<int>{0, 0, 1024, 768}));
    EXPECT_TRUE(c->SetState(ssMAXIMIZE)) << "it was visible";
    EXPECT_EQ(c->GetState(), ssMAXIMIZE);
    // AcReSize on a maximized window restores it before sizing, so the state reads ssNORMAL
    // afterwards and the geometry is exactly 10, 20, 640, 480.
    EXPECT_TRUE(c->AcReSize(10, 20, 640, 480)) << "restored first, then sized";
    EXPECT_EQ(c->GetState(), ssNORMAL);
    ASSERT_TRUE(c->GetSize(l, t, w, h));
    EXPECT_EQ((std::vector<int>{l, t, w, h}), (std::vector<int>{10, 20, 640, 480}));
    EXPECT_TRUE(c->SetState(ssMINIMIZE));
    EXPECT_EQ(c->GetState(), ssMINIMIZE);
    EXPECT_TRUE(c->SetState(ssNORMAL));
    EXPECT_EQ(c->GetState(), ssNORMAL);
    std::int32_t cl = 0, ct = 0, cw = 0, ch = 0;
    EXPECT_TRUE(c->GetClientSize(cl, ct, cw, ch));
    EXPECT_GT(cw, 0);
}

TEST_F(PlotvaneFixture, AnyWindowTheHostNames)
{
    auto c = attached(acad::Release::LT98);
    // A handle value that no window has, used to walk every failure path.
    const Hwnd nothing = 0x7FFF0001;
    // The outputs start at 1 to 4, so the test can check that a failing GetWindowSize leaves them
    // alone.
    std::int32_t l = 1, t = 2, w = 3, h = 4;
    EXPECT_FALSE(c->GetWindowSize(nothing, l, t, w, h));
    EXPECT_EQ((std::vector<int>{l, t, w, h}), (std::vector<int>{1, 2, 3, 4})) << "left as they were";
    EXPECT_EQ(c->GetWindowCaption(nothing), "");
    // An unknown window reports ssNORMAL rather than a failure value.
    EXPECT_EQ(c->GetWindowState(nothing), ssNORMAL);
    EXPECT_FALSE(c->SetReSizeWindow(nothing, 0, 0, 10, 10));
    EXPECT_FALSE(c->SetMoveWindow(nothing, 0, 0));
    EXPECT_FALSE(c->SetWindowState(nothing, ssNORMAL));
    EXPECT_FALSE(c->CloseWindow(nothing));

    // A hidden window shown by SetWindowState answers that it was hidden.
    const Hwnd text = instance->windows().textWindow;
    ASSERT_FALSE(IsWindowVisible(text));
    // The hidden text window is given a raw state number. The call answers false because the
    // window was hidden, yet it still shows the window.
    EXPECT_FALSE(c->SetWindowState(text, 7));
    EXPECT_TRUE(IsWindowVisible(text));
    EXPECT_TRUE(c->SetWindowState(text, ssNORMAL));
    EXPECT_TRUE(c->SetMoveWindow(text, 5, 6));
    ASSERT_TRUE(c->GetWindowSize(text, l, t, w, h));
    // Moving keeps the text window's size of 600 by 400.
    EXPECT_EQ((std::vector<int>{l, t, w, h}), (std::vector<int>{5, 6, 600, 400}));
    EXPECT_TRUE(c->ActiveWindow(instance->windows().mainFrame));
    EXPECT_TRUE(c->IsActive());

    // Without an instance the any-window family still works; the others fail.
    c->Clear();
    // The any-window calls need no attachment, but AcReSize and IsActive act on the attached
    // instance and fail after Clear.
    EXPECT_TRUE(c->SetReSizeWindow(text, 1, 1, 100, 100));
    EXPECT_FALSE(c->AcReSize(1, 1, 100, 100));
    EXPECT_FALSE(c->IsActive());
}

TEST_F(PlotvaneFixture, DrawingWindowsAreWalkedFromTheLastRefreshAndTheWalkStartsAgainAtTheSecond)
{
    // The instance starts with three drawing windows.
    acad::Switches three;
    three.drawings = 3;
    auto c = attached(acad::Release::A2000i, {}, three);
    EXPECT_EQ(c->GetChildCount(), 3);
    const Hwnd first = c->FirstChildWindow();
    const Hwnd second = c->NextChildWindow();
    const Hwnd third = c->NextChildWindow();
    const auto drawings = instance->drawings();
    // The walk follows the instance's own order of drawings.
    EXPECT_EQ((std::vector<Hwnd>{first, second, third}), drawings);
    // Past the third, the walk gives 0 once and then goes on from the second, not the first:
    // first, second, third, 0, second.
    EXPECT_EQ(c->NextChildWindow(), 0u);
    EXPECT_EQ(c->NextChildWindow(), second) << "past the end the walk starts again from the second";
    // SetTopChild brings the third drawing to the front, and GraphHandle follows it.
    EXPECT_TRUE(c->SetTopChild(third));
    EXPECT_EQ(instance->drawings().front(), third);
    EXPECT_EQ(c->GraphHandle(), third);
    std::int32_t l = 0, t = 0, w = 0, h = 0;
    // The child-window calls act on the top drawing, which is now the third.
    EXPECT_TRUE(c->ReSizeChildWindow(0, 0, 300, 200));
    ASSERT_TRUE(c->GetChildWindowSize(l, t, w, h));
    EXPECT_EQ((std::vector<int>{w, h}), (std::vector<int>{300, 200}));
    EXPECT_TRUE(c->ReStateChildWindow(ssMAXIMIZE));
    EXPECT_EQ(c->GetChildWindowState(), ssMAXIMIZE);
}

TEST_F(PlotvaneFixture, MouseClickClicksAControlOfTheDialogOrFailsWithoutOne)
{
    auto c = attached(acad::Release::LT98);
    // With no dialog shown, the button is looked for on the main window and is not found.
    EXPECT_FALSE(c->MouseClick("OK", "Button", false, false, false)) << "no such button on the main window";
    instance->showDialog({"#32770", "Question", "Go on?"});
    EXPECT_TRUE(c->MouseClick("OK", "Button", true, false, false));
    // The Cancel click fails on this dialog.
    EXPECT_FALSE(c->MouseClick("Cancel", "Button", false, false, false));
    c->Clear();
    // After Clear, the same click fails, and ClickMenu fails as well.
    EXPECT_FALSE(c->MouseClick("OK", "Button", false, false, false));
    EXPECT_FALSE(c->ClickMenu("File")) << "nothing attached";
}

// ---- commands ----

TEST_F(PlotvaneFixture, CommandSendsTextAndTheCommandLineIsRead)
{
    auto c = attached(acad::Release::LT2000i);
    // An empty command is refused and nothing reaches the instance.
    EXPECT_FALSE(c->Command("")) << "nothing to send";
    EXPECT_TRUE(received().empty());
    // Before the command, the prompt is idle. After LINE and its first point, AutoCAD waits for
    // the next point, so IsCmdWait turns false.
    EXPECT_TRUE(c->IsCmdWait());
    EXPECT_EQ(c->GetCmdParam(), "");
    EXPECT_TRUE(c->Command("LINE\r0,0\r"));
    EXPECT_FALSE(c->IsCmdWait());
    // GetCmdLine is the raw command-line text, and GetCmdParam is that text with the prompt
    // stripped.
    EXPECT_EQ(c->GetCmdLine(), instance->commandLineBytes());
    EXPECT_EQ(c->GetCmdParam(), StripPrompt(instance->commandLineBytes()));
    EXPECT_NE(c->GetLogHist().find("LINE"), std::string::npos);
    // The second point and two returns end LINE, which leaves exactly one entity.
    EXPECT_TRUE(c->Command("5,5\r\r"));
    EXPECT_EQ(instance->commandLine().drawing().entities().size(), 1u);
    // SetCmdIdle is passed on to the control's Acad object as its line mode.
    c->SetCmdIdle(true);
    EXPECT_TRUE(c->CmdIdle());
    EXPECT_TRUE(c->Acad().LineMode());
}

TEST_F(PlotvaneFixture, WaitCommandWaitsForTheIdlePromptOrForAutoCadToGo)
{
    auto c = attached(acad::Release::LT98);
    // When AutoCAD is already idle, the wait returns at once.
    EXPECT_TRUE(c->WaitCommand());
    // A pick the user makes after 2000 ms of host time, which answers the ID command.
    instance->queueUser(Pick(1, 1, 0, 2000));
    ASSERT_TRUE(c->Command("_ID\r"));
    const auto start = sim::Now();
    EXPECT_TRUE(c->WaitCommand());
    EXPECT_GE(sim::Now() - start, 2000u) << "until the user picked";
    ASSERT_TRUE(c->Command("_ID\r"));
    // When the instance exits during the wait, WaitCommand returns false instead of waiting on.
    instance->exit();
    EXPECT_FALSE(c->WaitCommand()) << "AutoCAD went away";
}

// ---- variables, points, exports, scripts, user commands ----

TEST_F(PlotvaneFixture, VariablesArePassedThroughTheControl)
{
    auto c = attached(acad::Release::LT98);
    std::string value = "stale";
    EXPECT_TRUE(c->GetVar("LUPREC", value));
    EXPECT_EQ(value, "4");
    // GetVarNew returns the old value, 4, and sets the new value, 6, as the instance's state
    // shows.
    EXPECT_TRUE(c->GetVarNew("LUPREC", "6", value));
    EXPECT_EQ(value, "4");
    EXPECT_EQ(State(instance).luprec, 6);
    value = "stale";
    // An unknown variable fails.
    EXPECT_FALSE(c->GetVar("NOSUCHVAR", value));
    EXPECT_EQ(value, "") << "emptied also on failure";
}

TEST_F(PlotvaneFixture, GetPointReadsThePickAndPassesSelAddCmdAndMdiLock)
{
    auto c = attached(acad::Release::LT2000i);
    instance->queueUser(Pick(10.123456789, -3.5, 0.25));
    double x = 0, y = 0, z = 0;
    EXPECT_TRUE(c->GetPoint(true, x, y, z));
    // The pick comes back rounded to eight decimals: 10.123456789 is read as 10.12345679.
    EXPECT_EQ(x, 10.12345679);
    EXPECT_EQ(y, -3.5);
    EXPECT_EQ(z, 0.25);
    // The SelAddCmd text is sent as the point instead of waiting for the user, so "3,4,5" gives x
    // = 3. The MDI lock setting reaches the Acad object.
    c->SetSelAddCmd("3,4,5\r");
    c->SetMDILock(false);
    EXPECT_TRUE(c->GetPoint(false, x, y, z));
    EXPECT_EQ(x, 3);
    EXPECT_FALSE(c->Acad().MDILock());
    // With SelAddCmd empty, the queued escape cancels the pick and GetPoint fails.
    instance->queueUser(Escape());
    c->SetSelAddCmd("");
    EXPECT_FALSE(c->GetPoint(false, x, y, z));
}

TEST_F(PlotvaneFixture, ExportsWithoutANameGoToTheControlsPrivateFolderAndKeepTheName)
{
    auto c = attached(acad::Release::LT2000i);
    ASSERT_TRUE(c->Command("LINE\r0,0\r10,0\r\r"));
    // The control's private folder lies under the temp folder.
    const std::string folder = GetTempDir() + "Plotvane\\";
    char hex[9];
    // Generated names carry the main frame's handle as eight uppercase hex digits. A handle of
    // 0x1A2B would give names starting "AUS00001A2B-".
    std::snprintf(hex, sizeof hex, "%08X", instance->windows().mainFrame);

    // The user's answer to the selection prompt selects all entities.
    instance->queueUser({100, "ALL\r"});
    EXPECT_TRUE(c->SelectDxf(true));
    const std::string dxf = c->DxfFile();
    EXPECT_TRUE(dxf.starts_with(folder + "AUS" + hex + "-")) << dxf;
    EXPECT_TRUE(dxf.ends_with(".dxf"));
    EXPECT_NE(Bytes(dxf).find("LINE"), std::string::npos);
    instance->queueUser({100, "ALL\r"});
    EXPECT_TRUE(c->SelectDxf(true));
    // The generated name is kept in DxfFile, and the next export writes to it again.
    EXPECT_EQ(c->DxfFile(), dxf) << "the name stays and serves again";

    // An attribute export in DXX form goes to the same folder with the extension .dxx.
    ASSERT_TRUE(c->SetAttOutType(atDXXOUT));
    instance->queueUser({100, "ALL\r"});
    EXPECT_TRUE(c->SelectAtt(true));
    EXPECT_TRUE(c->AttOutFile().starts_with(folder));
    EXPECT_TRUE(c->AttOutFile().ends_with(".dxx"));
    EXPECT_TRUE(Exists(c->AttOutFile()));

    // The script text is written with each LF turned into CRLF. Its circle is the drawing's second
    // entity.
    EXPECT_TRUE(c->RunScript("CIRCLE\n1,1\n1\n", false));
    EXPECT_TRUE(c->ScriptFile().starts_with(folder));
    EXPECT_TRUE(c->ScriptFile().ends_with(".scr"));
    EXPECT_EQ(Bytes(c->ScriptFile()), "CIRCLE\r\n1,1\r\n1\r\n");
    EXPECT_EQ(instance->commandLine().drawing().entities().size(), 2u);
    // Running again rewrites the same script file, and a third entity follows.
    EXPECT_TRUE(c->RunScript("CIRCLE\n2,2\n1\n", false)) << "a new script under the same name";
    EXPECT_EQ(instance->commandLine().drawing().entities().size(), 3u);
}

TEST_F(PlotvaneFixture, ExportsToTheNamesTheHostGave)
{
    auto c = attached(acad::Release::LT98);
    ASSERT_TRUE(c->Command("LINE\r0,0\r10,0\r\r"));
    // The host's file is written first, so that the binary header proves the export replaced it.
    const std::string dxf = GetTempDir() + "MINE.DXF";
    ASSERT_TRUE(WriteFileBytes(dxf, "old"));
    c->SetDxfFile(dxf);
    c->SetDxfBinary(true);
    instance->queueUser({100, "ALL\r"});
    EXPECT_TRUE(c->SelectDxf(true));
    EXPECT_TRUE(Bytes(dxf).starts_with("AutoCAD Binary DXF")) << "an old file the host named is replaced";
    const std::string script = GetTempDir() + "MINE.SCR";
    c->SetScriptFile(script);
    EXPECT_TRUE(c->RunScript("CIRCLE\n1,1\n1\n", true));
    EXPECT_EQ(Bytes(script), "CIRCLE\r\n1,1\r\n1\r\n");
    // Empty script text runs the file already on disk, which draws another circle: the line plus
    // two circles make 3 entities.
    EXPECT_TRUE(c->RunScript("", false)) << "the host's script file runs as it is";
    EXPECT_EQ(instance->commandLine().drawing().entities().size(), 3u);
}

TEST_F(PlotvaneFixture, UserWaitRaisesFirstAndNextWithTheirArguments)
{
    auto c = attached(acad::Release::LT2000i);
    record(*c);
    log.clear();
    // Two picks and a return draw and end one LINE.
    instance->queueUser(Pick(0, 0));
    instance->queueUser(Pick(10, 10));
    instance->queueUser({100, "\r"});
    // OnUserWaitNext leaves false, so UserWait returns false.
    userWaitResult = false;
    EXPECT_FALSE(c->UserWait(42, "LINE")) << "the result is what OnUserWaitNext left";
    // First is raised with next already true. Next gets the echo cut to its first four characters,
    // with result true before the handler sets it.
    EXPECT_EQ(only("UserWait"), (Strings{"UserWaitFirst 42 go", "UserWaitNext 42 [LINE] true"}));
    userWaitResult = true;
    instance->queueUser(Pick(0, 0));
    instance->queueUser(Pick(5, 5));
    instance->queueUser({100, "\r"});
    EXPECT_TRUE(c->UserWait(43, "LINE"));

    log.clear();
    // When OnUserWaitFirst sets next to false, Next is not raised and nothing is typed into
    // AutoCAD.
    userWaitGo = false;
    const std::size_t sent = received().size();
    EXPECT_FALSE(c->UserWait(44, "LINE"));
    EXPECT_EQ(only("UserWait"), Strings{"UserWaitFirst 44 go"});
    EXPECT_EQ(received().size(), sent) << "nothing sent";
}

TEST_F(PlotvaneFixture, InterCancelStopsARunningPick)
{
    auto c = attached(acad::Release::LT98);
    // The hook ends a wait after its safety rounds, so a cancel that never lands fails the test
    // instead of hanging it.
    guardWaits(instance->windows().mainFrame);
    int timers = 0;
    // On the second timer tick the handler cancels the running pick.
    c->OnTimer = [&](TPlotvane& sender) {
        if (++timers == 2)
            sender.InterCancel();
    };
    // The pick would arrive only after 20000 ms. GetPoint must fail well within 5000 ms, which
    // shows the cancel ended it.
    instance->queueUser(Pick(1, 2, 0, 20000));
    double x = 0, y = 0, z = 0;
    const auto start = sim::Now();
    EXPECT_FALSE(c->GetPoint(false, x, y, z));
    EXPECT_LT(sim::Now() - start, 5000u);
}

// ---- launching ----

TEST_F(PlotvaneFixture, ShellLaunchesTheChosenProductInSingleDocumentModeAsTheHostAsks)
{
    acad::Switches slow;
    // AutoCAD takes 2000 ms to start, so Shell has to wait while the host's clock runs.
    slow.startDelay = 2000;
    auto installed = install(acad::Release::LT2000i, {}, slow);
    startAll();
    auto c = make();
    // The new control has chosen LT2000i, the one installed product.
    ASSERT_EQ(c->AcadType(), atACLT2000i);
    c->SetShellCmdLine("/nologo");
    ASSERT_TRUE(c->SetShellState(ssMAXIMIZE));
    record(*c);
    log.clear();
    std::vector<std::int32_t> cursors;
    std::vector<bool> sdi;
    // For each host event during Shell, the hook notes the screen cursor and the catalogue's
    // single-document flag.
    sim::SetHostEventHook([&] {
        cursors.push_back(PlotvaneScreenCursor());
        sdi.push_back(ProductIsSDIMode(5));
    });
    // The host's pattern: single-document mode around the launch.
    const bool before = c->IsSDIMode();
    c->SetSDIMode(true);
    EXPECT_TRUE(c->Shell());
    c->SetSDIMode(before);
    sim::SetHostEventHook(nullptr);

    instance = installed->lastInstance();
    ASSERT_TRUE(instance);
    EXPECT_EQ(c->Handle(), instance->windows().mainFrame);
    // Only Loaded was raised, so no timer tick ran while Shell waited.
    EXPECT_EQ(log, Strings{"Loaded"}) << "no tick while Shell runs";
    EXPECT_NE(instance->launchCommandLine().find("/nologo"), std::string::npos);
    EXPECT_EQ(instance->launchShow(), SW_SHOWMAXIMIZED);
    ASSERT_FALSE(cursors.empty());
    // The cursor is an hourglass during the launch and the default one afterwards.
    EXPECT_EQ(cursors.front(), crHourGlass);
    EXPECT_EQ(PlotvaneScreenCursor(), crDefault);
    EXPECT_TRUE(sdi.front());
    // Setting SDI mode back after Shell takes effect at once.
    EXPECT_FALSE(c->IsSDIMode()) << "put back at once";
}

TEST_F(PlotvaneFixture, ShellOfAProductNotInstalledFails)
{
    install(acad::Release::LT98);
    startAll();
    auto c = make();
    ASSERT_TRUE(c->SetAcadType(atACAD14));
    int loaded = 0;
    c->OnAcadLoaded = [&](TPlotvane&) { ++loaded; };
    // Shelling a product that is not installed fails, raises no Loaded and leaves the default
    // cursor.
    EXPECT_FALSE(c->Shell());
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(PlotvaneScreenCursor(), crDefault);
}

// ---- closing ----

struct CloseCase {
    const char* name;
    acad::Release release;
    // FILEDIA is set to this value before Close, and must be the same again afterwards.
    int filedia;  // FILEDIA before Close
};

class Closing : public PlotvaneFixture, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(Closing, SavesUnderANewNameThenReplacesTheFileAndPutsFiledaBack)
{
    const CloseCase& k = GetParam();
    auto c = attached(k.release);
    ASSERT_TRUE(c->Command("LINE\r0,0\r10,0\r\r"));
    std::string old;
    // The case's FILEDIA value is set, and the prior value goes into old.
    ASSERT_TRUE(c->GetVarNew("FILEDIA", std::to_string(k.filedia), old));
    const std::string file = GetTempDir() + "ROUTE.DWG";
    // An older file under the target name, which Close must replace.
    ASSERT_TRUE(WriteFileBytes(file, "an older drawing"));
    // Only the texts typed after this point, which come from Close, are examined.
    const std::size_t before = received().size();

    EXPECT_TRUE(c->Close(file));
    EXPECT_FALSE(instance->running());
    EXPECT_FALSE(c->IsExecut());
    const std::string saved = Bytes(file);
    EXPECT_NE(saved.find("LINE"), std::string::npos) << "the drawing, not the older file";
    EXPECT_EQ(State(instance).filedia, k.filedia) << "FILEDIA as it was";
    // Close saves twice: SAVEAS under another name beside the target, then QSAVE.
    ASSERT_EQ(State(instance).saves.size(), 2u) << "SAVEAS, then QSAVE";
    const std::string other = State(instance).saves.front();
    EXPECT_NE(other, file) << "saved beside it first";
    // The first save's file no longer exists, because it was moved over the target.
    EXPECT_FALSE(Exists(other)) << "and moved over it";

    // What was typed: the save with the product's format answer.
    const Strings all = received();
    const Strings sent(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    ASSERT_GE(sent.size(), 2u);
    const bool registry = !acad::FactsOf(k.release).ini;
    // The text typed before the last starts with two \003 characters, FILEDIA 0 and SAVEAS.
    // Registry-based products get one more return before the quoted file name.
    EXPECT_TRUE(sent[sent.size() - 2].starts_with(std::string("\003\003_FILEDIA 0\r_SAVEAS\r") +
                                                   (registry ? "\r\"" : "\"")))
        << sent[sent.size() - 2];
    EXPECT_EQ(sent.back(), "QSAVE\r_QUIT\r");
}

// Two of the five cases start with FILEDIA at 0, to show that Close restores 0 as well as 1.
INSTANTIATE_TEST_SUITE_P(Control, Closing,
                         ::testing::Values(CloseCase{"LT95", acad::Release::LT95, 1},
                                           CloseCase{"LT98FiledialogOff", acad::Release::LT98, 0},
                                           CloseCase{"LT2000i", acad::Release::LT2000i, 1},
                                           CloseCase{"R13FiledialogOff", acad::Release::R13, 0},
                                           CloseCase{"A2000", acad::Release::A2000, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlotvaneFixture, CloseWithoutAFileSavesToATemporaryFileAndDeletesIt)
{
    auto c = attached(acad::Release::LT2000);
    ASSERT_TRUE(c->Command("LINE\r0,0\r10,0\r\r"));
    // Without a file name, Close saves into the private temp folder and deletes every file it
    // saved.
    EXPECT_TRUE(c->Close(""));
    EXPECT_FALSE(instance->running());
    ASSERT_FALSE(State(instance).saves.empty());
    for (const std::string& f : State(instance).saves)
        EXPECT_FALSE(Exists(f)) << f;
    EXPECT_TRUE(State(instance).saves.front().starts_with(GetTempDir() + "Plotvane\\"));
}

TEST_F(PlotvaneFixture, CloseFirstClosesAutoCadsDialogs)
{
    auto c = attached(acad::Release::LT98);
    // A dialog left open is closed by Close before it saves and quits.
    const Hwnd dialog = instance->showDialog({"#32770", "Startup", ""});
    EXPECT_TRUE(c->Close(GetTempDir() + "A.DWG"));
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(instance->running());
}

TEST_F(PlotvaneFixture, CloseWithoutAutoCadFails)
{
    startAll();
    auto c = make();
    // With no instance attached, Close fails.
    EXPECT_FALSE(c->Close(""));
}

}  // namespace
