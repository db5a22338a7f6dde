// Recognising running AutoCAD instances by their windows, against the
// stand-in: each release, the caption and control-bar rules, a main frame
// without its MDI client, an instance without drawings, dialogs (and the
// host's own message box, which is never AutoCAD's), the text window, the
// refresh, the list of running instances, and the prompt and cancel-marker
// readers.

#include <ostream>
#include <string>

#include "acad_fixture.h"
#include "control/idle_prompt.h"
#include "control/run_index.h"
#include "control/window_discovery.h"
#include "control/window_utils.h"
#include "runtime/cp932.h"
#include "support/case_names.h"

using namespace control;
using namespace win;
using acadtest::AcadFixture;

namespace {

using testcases::PrintTo;

// ---- recognition ----

struct Look {
    // Becomes the test's name; the per-release cases take it from the release's fact name with its
    // first eight characters skipped.
    const char* name;
    acad::Release release;
    acad::Switches switches;
    AcadProductIndex expected;  // 0: not recognised
    acad::Release alsoRunning = acad::Release::LT95;  // LT95: nothing else runs
};

// Starts from default switches and applies the change, so each case states only what differs from
// the default.
acad::Switches With(std::function<void(acad::Switches&)> change)
{
    acad::Switches s;
    change(s);
    return s;
}

class Recognition : public AcadFixture, public ::testing::WithParamInterface<Look> {};

TEST_P(Recognition, TellsTheProductByTheWindows)
{
    const Look& c = GetParam();
    auto installed = install(c.release, {}, c.switches);
    std::shared_ptr<acad::Installation> other;
    // LT95 doubles as "nothing else", so the extra installation is made only for other releases.
    if (c.alsoRunning != acad::Release::LT95)
        other = install(c.alsoRunning);
    start();
    auto in = launch(installed);
    ASSERT_TRUE(in);
    // The second instance runs on its own thread; discovery looks only at in's thread, yet which
    // product it reports can depend on what else runs.
    if (other)
        launch(other);

    AcadWindowRecord record;
    const bool found = DiscoverAcadWindows(in->thread(), record);
    EXPECT_EQ(found, c.expected != 0);
    EXPECT_EQ(record.product, c.expected);
    // A failed discovery must leave state and mainFrame at 0, not keep a half-filled record.
    if (!found) {
        EXPECT_EQ(record.state, 0);
        EXPECT_EQ(record.mainFrame, 0u) << "a failed discovery leaves the record cleared";
        return;
    }
    const auto& w = in->windows();
    // A first discovery sets state 1; a refresh sets 2 and an instance that has gone sets 0.
    EXPECT_EQ(record.state, 1);
    EXPECT_EQ(record.thread, in->thread());
    EXPECT_EQ(record.mainFrame, w.mainFrame);
    // For every case that is recognised here, the command host is the main frame itself.
    EXPECT_EQ(record.commandHost, w.mainFrame);
    EXPECT_EQ(record.commandFrame, w.commandFrame);
    EXPECT_EQ(record.commandView, w.commandView);
    EXPECT_EQ(record.commandLine, w.commandLine);
    EXPECT_EQ(record.history, w.history);
    EXPECT_EQ(record.mdiClient, w.mdiClient);
    EXPECT_EQ(record.commandBar, w.controlBar);
    EXPECT_EQ(record.textWindow, w.textWindow);
    EXPECT_EQ(record.drawings.Items(), in->drawings());
    // The active drawing is the first drawing, or 0 when the instance has none.
    EXPECT_EQ(record.activeDrawing, in->drawings().empty() ? 0u : in->drawings().front());
    EXPECT_EQ(record.dialog, 0u);
    EXPECT_TRUE(IsAcadInstanceWindow(record.commandHost));
}

std::vector<Look> Looks()
{
    using R = acad::Release;
    std::vector<Look> looks;
    for (R r : acad::AllReleases)
        looks.push_back({acad::FactsOf(r).name + 8, r, {}, static_cast<AcadProductIndex>(acad::IndexOf(r))});
    // An LT98 frame with a control bar is recognised only while LT2000 also runs, and is then
    // reported as product 4.
    looks.push_back({"LTWithAControlBarButNeitherLT2000Running", R::LT98, With([](auto& s) { s.controlBar = true; }), 0});
    looks.push_back({"LTWithAControlBarWhileLT2000Runs", R::LT98, With([](auto& s) { s.controlBar = true; }), 4,
                     R::LT2000});
    looks.push_back({"LT2000WithoutItsBarNeedsLT98Running", R::LT2000, With([](auto& s) { s.controlBar = false; }), 0});
    looks.push_back({"AutoCad2000CaptionWithoutBarIsR14", R::A2000,
                     With([](auto& s) {
                         s.controlBar = false;
                         s.caption = "AutoCAD 2000 - [Drawing1.dwg]";
                     }),
                     7});
    // Upper-case "AUTOCAD LT" is not taken as an LT caption, so the frame is reported as a full
    // AutoCAD, product 7.
    looks.push_back({"LtCaptionInOtherLetterCaseIsAFullAutoCad", R::LT98,
                     With([](auto& s) { s.caption = "AUTOCAD LT 98 - [Drawing1.dwg]"; }), 7});
    // A full-AutoCAD frame with an LT caption is not recognised while no LT97 or LT98 runs, as the
    // test below shows.
    looks.push_back({"LtCaptionMakesAFullAutoCadFrameAnLt", R::R14,
                     With([](auto& s) { s.caption = "AutoCAD LT 97 - [x.dwg]"; }), 0});
    looks.push_back({"OldFrameWithLtCaptionIsLT95WithOrWithoutBar", R::LT95, With([](auto& s) { s.controlBar = true; }), 1});
    // Without its MDI client a main frame is no instance, even for a release otherwise recognised.
    looks.push_back({"MainFrameNeedsItsMdiClient", R::LT2000i, With([](auto& s) { s.mdiClient = false; }), 0});
    // An instance with no drawing open is still recognised; its active drawing is then 0.
    looks.push_back({"NoDrawingWindowIsStillAnInstance", R::LT2000i, With([](auto& s) { s.drawings = 0; }), 5});
    looks.push_back({"ThreeDrawings", R::A2000i, With([](auto& s) { s.drawings = 3; }), 9});
    return looks;
}

INSTANTIATE_TEST_SUITE_P(Releases, Recognition, ::testing::ValuesIn(Looks()),
                         [](const auto& info) { return std::string(info.param.name); });

// Only "AutoCAD LT", ten bytes, is compared, so "AutoCAD LTX" counts as an LT caption.
TEST_F(AcadFixture, LtCaptionIsReadFromItsFirstTenBytesOnly)
{
    // "AutoCAD LT" followed by anything is an LT; the R14 frame (no bar) with
    // an LT caption then needs LT97 or LT98 running.
    auto r14 = install(acad::Release::R14, {}, With([](auto& s) { s.caption = "AutoCAD LTX"; }));
    auto lt97 = install(acad::Release::LT97);
    start();
    auto in = launch(r14);
    AcadWindowRecord record;
    // Nothing but the R14 frame runs yet, so it fails; launching LT97 on another thread makes the
    // same thread's frame recognised as product 2.
    EXPECT_FALSE(DiscoverAcadWindows(in->thread(), record));
    launch(lt97);
    EXPECT_TRUE(DiscoverAcadWindows(in->thread(), record));
    EXPECT_EQ(record.product, 2);
}

TEST_F(AcadFixture, AThreadWithoutAutoCadWindowsIsNotAnInstance)
{
    start();
    AcadWindowRecord record;
    EXPECT_FALSE(DiscoverAcadWindows(sim::HostThread(), record));
    EXPECT_FALSE(IsAcadInstanceWindow(0));
    WindowParams p;
    // A window is an instance window only if a child of its frame carries the caption Marin; the
    // three steps below build that chain.
    p.className = "Afx:400000:b:1";
    Hwnd lookalike = CreateWindow(p);
    p.parent = lookalike;
    p.className = "AfxFrameOrView42";
    Hwnd frame = CreateWindow(p);
    EXPECT_FALSE(IsAcadInstanceWindow(lookalike)) << "no \"Marin\" in its frame";
    p.parent = frame;
    p.className = "AfxWnd42";
    p.caption = "Marin";
    CreateWindow(p);
    EXPECT_TRUE(IsAcadInstanceWindow(lookalike));
    // IsAcadInstanceWindow accepts the chain, but discovery also needs an MDI client, which is
    // missing.
    EXPECT_FALSE(DiscoverAcadWindows(sim::HostThread(), record)) << "a command host without an MDI client";
}

// ---- dialogs ----

struct DialogCase {
    const char* name;
    acad::DialogLook look;
    bool isDialog;
};

class Dialogs : public AcadFixture, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(Dialogs, AreReportedWithTheirCaptionAndStaticText)
{
    const DialogCase& c = GetParam();
    attach(acad::Release::LT2000i);
    Hwnd dialog = instance->showDialog(c.look);
    ASSERT_NE(dialog, 0u);
    EXPECT_FALSE(IsWindowEnabled(instance->windows().mainFrame));

    AcadWindowRecord record;
    ASSERT_TRUE(DiscoverAcadWindows(instance->thread(), record));
    EXPECT_EQ(record.dialog, c.isDialog ? dialog : 0u);
    // FindDialog and discovery must agree, including on a class that is no dialog.
    EXPECT_EQ(acad.FindDialog(), c.isDialog ? dialog : 0u);
    if (!c.isDialog)
        return;
    // Captions are compared as CP932 bytes, the form ReadWindowCaption returns.
    EXPECT_EQ(ReadWindowCaption(dialog), rt::ToCp932(c.look.caption));
    Hwnd text = FindChildByCaptionClass(dialog, "", "*Static");
    EXPECT_EQ(ReadWindowCaption(text), rt::ToCp932(c.look.text));

    // Once closed, the dialog is no longer found but is kept as previousDialog, and the main frame
    // is enabled again.
    SendMessage(dialog, WM_CLOSE, 0, 0);
    EXPECT_EQ(acad.FindDialog(), 0u);
    EXPECT_EQ(acad.Record().previousDialog, dialog);
    EXPECT_TRUE(IsWindowEnabled(instance->windows().mainFrame));
}

// The upper-case class with a suffix and the mixed-case shorter class both count as dialogs; the
// palette class does not.
INSTANTIATE_TEST_SUITE_P(
    Classes, Dialogs,
    ::testing::Values(DialogCase{"CommonDialog", {"#32770", "AutoCAD LT", "図面を保存しますか?"}, true},
                      DialogCase{"AdeskDialog", {"ADESK_DLG_Startup", "Start Up", "Use a Wizard"}, true},
                      DialogCase{"AdeskDialogAnyCase", {"Adesk_Dlg", "Today", "Open a drawing"}, true},
                      DialogCase{"OtherClassIsNoDialog", {"AcadPalette", "Properties", "Layer"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AcadFixture, TheHostsOwnMessageBoxInFrontIsNeverAutoCadsDialog)
{
    attach(acad::Release::LT98);
    WindowParams box;  // the host's message box, on the host's thread, in front of everything
    box.className = "#32770";
    box.caption = "KVT";
    Hwnd hostBox = CreateWindow(box);
    // Precondition: the host's box is first in the z-order before AutoCAD shows anything.
    ASSERT_EQ(GetWindow(hostBox, GW_HWNDFIRST), hostBox);

    // The host's box has a dialog's class and is in front, but belongs to the host's thread, so it
    // is not reported.
    EXPECT_EQ(acad.FindDialog(), 0u) << "AutoCAD has no dialog open";
    Hwnd mine = instance->showDialog({"#32770", "AutoCAD LT", "Save changes?"});
    // The host's box is raised above AutoCAD's dialog, so the frontmost window is not the one to
    // be found.
    SetWindowPos(hostBox, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_EQ(GetWindow(mine, GW_HWNDFIRST), hostBox);
    EXPECT_EQ(acad.FindDialog(), mine);
    AcadWindowRecord record;
    ASSERT_TRUE(DiscoverAcadWindows(instance->thread(), record));
    EXPECT_EQ(record.dialog, mine);
    EXPECT_TRUE(acad.IsOwnDialog(mine));
    EXPECT_FALSE(acad.IsOwnDialog(hostBox));
}

// A start-up dialog shown at launch is found right after attaching and is owned by the main frame.
TEST_F(AcadFixture, AStartUpDialogIsThereFromTheStart)
{
    attach(acad::Release::A2000i, {},
           With([](auto& s) { s.startupDialog = acad::DialogLook{"#32770", "Startup", "Start from Scratch"}; }));
    Hwnd dialog = acad.FindDialog();
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(ReadWindowCaption(dialog), "Startup");
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), instance->windows().mainFrame);
}

// ---- refresh ----

TEST_F(AcadFixture, RefreshFindsWhatComesAndGoesAndKeepsThePrevious)
{
    attach(acad::Release::LT2000i);
    AcadWindowRecord record;
    ASSERT_TRUE(DiscoverAcadWindows(instance->thread(), record));
    Hwnd first = record.activeDrawing;
    Hwnd second = instance->openDrawing("Drawing2.dwg");
    // The refresh picks up the new drawing as active, keeps the old one as previousDrawing and
    // sets state 2.
    RefreshAcadWindows(record);
    EXPECT_EQ(record.state, 2);
    EXPECT_EQ(record.activeDrawing, second);
    EXPECT_EQ(record.previousDrawing, first);
    EXPECT_EQ(record.drawings.Count(), 2);
    EXPECT_EQ(record.textWindow, instance->windows().textWindow);

    instance->closeDrawing(second);
    instance->closeDrawing(first);
    RefreshAcadWindows(record);
    EXPECT_EQ(record.activeDrawing, 0u);
    EXPECT_EQ(record.drawings.Count(), 0);

    instance->exit();
    // After the instance exits, a refresh sets state 0 but leaves product and the other fields as
    // they were.
    RefreshAcadWindows(record);
    EXPECT_EQ(record.state, 0) << "the instance has gone";
    EXPECT_EQ(record.product, 5) << "the other fields stay";
}

// ---- running instances ----

TEST_F(AcadFixture, RunIndexKeepsTheInstanceThatHadTheForegroundWhileItExists)
{
    auto lt = install(acad::Release::LT2000i);
    auto full = install(acad::Release::A2000i);
    start();
    auto a = launch(lt);
    auto b = launch(full);
    TAcadRunIndex* index = GetAcadRunIndex();
    ASSERT_NE(index, nullptr) << "made when the catalogue started";

    ForceForeground(b->windows().mainFrame);
    // Refresh returns the number of running instances it lists.
    EXPECT_EQ(index->Refresh(), 2);
    EXPECT_EQ(index->ForegroundWnd, b->windows().mainFrame);
    EXPECT_EQ(index->LastFocusWnd, b->windows().mainFrame);

    WindowParams host;  // the host comes to the front
    host.className = "KvtMain";
    Hwnd hostWindow = CreateWindow(host);
    // The host's own window in front changes nothing: the last AutoCAD frame that had the
    // foreground is kept.
    ForceForeground(hostWindow);
    EXPECT_EQ(index->Refresh(), 2);
    EXPECT_EQ(index->ForegroundWnd, b->windows().mainFrame);
    EXPECT_EQ(index->LastFocusWnd, b->windows().mainFrame);

    b->exit();
    // With b gone, ForegroundWnd is cleared and LastFocusWnd falls back to the first listed
    // instance.
    EXPECT_EQ(index->Refresh(), 1);
    EXPECT_EQ(index->ForegroundWnd, 0u);
    EXPECT_EQ(index->LastFocusWnd, a->windows().mainFrame) << "the first listed instance";
    EXPECT_EQ(index->GetWindow(0), a->windows().mainFrame);
}

// The index is counted: each start needs its own DoneAcadLibrary, and only the last one frees it.
TEST_F(AcadFixture, RunIndexLivesAsLongAsTheLibrary)
{
    EXPECT_EQ(GetAcadRunIndex(), nullptr);
    start();
    start();
    EXPECT_NE(GetAcadRunIndex(), nullptr);
    DoneAcadLibrary();
    EXPECT_NE(GetAcadRunIndex(), nullptr) << "the second start still holds it";
    DoneAcadLibrary();
    EXPECT_EQ(GetAcadRunIndex(), nullptr);
    // The fixture's TearDown ends the library once more, so one start is made to match it.
    start();  // for TearDown
}

// ---- prompts and cancel markers ----

struct PromptCase {
    const char* name;
    std::string text;
    bool idle;
    std::string stripped;
};

class Prompts : public ::testing::TestWithParam<PromptCase> {};

TEST_P(Prompts, IdleAndStripped)
{
    EXPECT_EQ(IsIdlePrompt(GetParam().text), GetParam().idle);
    EXPECT_EQ(StripPrompt(GetParam().text), GetParam().stripped);
}

const std::string Japanese = rt::ToCp932("ｺﾏﾝﾄﾞ: ");

// English prompts are matched in any letter case, but only with their trailing blank; anything
// typed after the prompt is not idle and is what stripping leaves.
INSTANTIATE_TEST_SUITE_P(
    Texts, Prompts,
    ::testing::Values(PromptCase{"English", "Command: ", true, ""}, PromptCase{"LowerCase", "command: ", true, ""},
                      PromptCase{"Japanese", Japanese, true, ""},
                      PromptCase{"TypedAfterIt", "Command: L", false, "L"},
                      PromptCase{"WithACommand", "Command: _LINE", false, "_LINE"},
                      PromptCase{"JapaneseWithACommand", Japanese + "_LINE", false, "_LINE"},
                      PromptCase{"NoPrompt", "_LINE", false, "_LINE"},
                      PromptCase{"AnotherPrompt", "Specify first point: ", false, "Specify first point: "},
                      PromptCase{"WithoutItsBlank", "Command:", false, "Command:"}, PromptCase{"Empty", "", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct MarkerCase {
    const char* name;
    std::string text;
    std::string after;
};

class CancelMarkers : public ::testing::TestWithParam<MarkerCase> {};

// Only the text after the last complete marker, English or Japanese, is kept; an unfinished marker
// or a lone star leaves the text as it is.
TEST_P(CancelMarkers, LeaveWhatFollowsTheLast) { EXPECT_EQ(StripCancelMarkers(GetParam().text), GetParam().after); }

const std::string Kyanseru = rt::ToCp932("*ｷｬﾝｾﾙ*");

INSTANTIATE_TEST_SUITE_P(
    Texts, CancelMarkers,
    ::testing::Values(MarkerCase{"OneMarker", "abc*Cancel*def", "def"}, MarkerCase{"StarBefore", "a*b*Cancel*c", "c"},
                      MarkerCase{"OnlyAMarker", "*Cancel*", ""}, MarkerCase{"NoMarker", "x*y", "x*y"},
                      MarkerCase{"JapaneseMarker", "a" + Kyanseru + "b", "b"},
                      MarkerCase{"MixedTheLastCounts", "*Cancel*a" + Kyanseru + "b*Cancel*c", "c"},
                      MarkerCase{"HistoryOfACommand",
                                 "Command: *Cancel*Command: *Cancel*Command: _iDSpecify point: X = 1",
                                 "Command: _iDSpecify point: X = 1"},
                      MarkerCase{"CutMarker", "a*Cance", "a*Cance"}, MarkerCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
