// The control's faults mended: a host that lets go of the control inside an
// event or while a wait runs, idle hooks removed exactly, waits of a control
// that goes away, Close that saves beside the file and checks it, bounded
// waits, the private temporary folder with its unique names and the script
// created new, and files the host named that are protected.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "control/acad_idle.h"
#include "control/acad_object.h"
#include "control/delivery.h"
#include "control/file_utils.h"
#include "plotvane_fixture.h"
#include "support/case_names.h"
#include "win/files.h"
#include "win/process.h"
#include "win/window.h"

using namespace control;
using namespace win;
using acadtest::Pick;
using acadtest::PlotvaneFixture;

namespace fs = std::filesystem;

namespace {

using testcases::PrintTo;

using Strings = std::vector<std::string>;

// The result of ReadFileBytes is ignored; tests compare the returned bytes with what the file
// should still hold.
std::string Bytes(std::string_view path)
{
    std::string bytes;
    ReadFileBytes(path, &bytes);
    return bytes;
}

// The test's owner is the only shared_ptr to the control, as a host's reference is; weak shows
// when the control has really been freed.
class Released : public PlotvaneFixture {
protected:
    // A control only the test's `owner` holds, as a host holds it.
    void own(acad::Release release, acad::Switches switches = {})
    {
        // The instance is launched before the control is created, and AcadLoad attaches the
        // control to its main frame; an attach failure aborts the test.
        auto installed = install(release, {}, std::move(switches));
        startAll();
        instance = launch(installed);
        owner = TPlotvane::Create();
        weak = owner;
        raw = owner.get();
        ASSERT_TRUE(owner->AcadLoad(instance->windows().mainFrame));
    }
    // What the host does when it lets go.
    void letGo()
    {
        // The check makes a second call a no-op, which matters because handlers let go mid-test
        // and TearDown calls letGo again.
        if (owner) {
            owner->Destroy();
            owner.reset();
        }
    }
    void TearDown() override
    {
        letGo();
        PlotvaneFixture::TearDown();
    }

    std::shared_ptr<TPlotvane> owner;
    std::weak_ptr<TPlotvane> weak;
    // The calls go through a plain pointer, as a host's wrapper makes them:
    // nothing but the control itself holds it during a call.
    TPlotvane* raw = nullptr;
};

TEST_F(Released, InsideOnAcadCmdWaitTheTickEndsAndNothingMoreIsRaised)
{
    own(acad::Release::LT98);
    int timers = 0;
    int waits = 0;
    // The handler drops the only owner while the control is raising the event, so the control has
    // to outlive the call and then stop the tick.
    owner->OnAcadCmdWait = [&](TPlotvane&) {
        ++waits;
        letGo();
    };
    owner->OnTimer = [&](TPlotvane&) { ++timers; };
    run(3000);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(timers, 1) << "the tick that raised OnAcadCmdWait raises nothing after it";
    EXPECT_TRUE(weak.expired()) << "gone once the tick has returned";
}

TEST_F(Released, WhileGetPointWaitsTheWaitEndsAndTheHooksGo)
{
    own(acad::Release::LT2000i);
    guardWaits(instance->windows().mainFrame);
    int timers = 0;
    owner->OnTimer = [&](TPlotvane&) {
        // On the second tick of GetPoint's wait, the host lets go while the pick is still pending.
        if (++timers == 2)
            letGo();
    };
    // A queued pick, yet the call must return well before 5000 ms, so the wait ends on the release
    // and not on the pick.
    instance->queueUser(Pick(1, 2, 0, 20000));
    double x = 0, y = 0, z = 0;
    const auto start = sim::Now();
    const bool picked = raw->GetPoint(false, x, y, z);
    EXPECT_FALSE(picked);
    EXPECT_LT(sim::Now() - start, 5000u) << "the wait of a control going away ends";
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(IdleHookCount(), 1u) << "only the test's own hook is left";
}

TEST_F(Released, WhileUserWaitRunsItsHandlerIsSafe)
{
    own(acad::Release::LT98);
    // Two picks and an Enter are queued for LINE; the handler drops the control on its first call,
    // and although it sets result to true the call answers false.
    instance->queueUser(Pick(0, 0));
    instance->queueUser(Pick(5, 5));
    instance->queueUser({100, "\r"});
    owner->OnUserWaitNext = [&](TPlotvane&, std::int32_t, const std::string&, bool& result) {
        letGo();
        result = true;
    };
    EXPECT_FALSE(raw->UserWait(1, "LINE")) << "a control that has gone answers failure";
    EXPECT_TRUE(weak.expired());
}

TEST_F(Released, WhileShellLaunchesTheLaunchWaitEnds)
{
    // A start delay far beyond the 5000 bound below, so ending within the bound shows the launch
    // wait was cut short.
    acad::Switches slow;
    slow.startDelay = 20000;
    auto installed = install(acad::Release::LT98, {}, slow);
    startAll();
    owner = TPlotvane::Create();
    weak = owner;
    raw = owner.get();
    // The host lets go of the control during Shell's wait; the hook is cleared right after the
    // call so later code cannot trigger letGo from it.
    sim::SetHostEventHook([&] { letGo(); });
    const auto start = sim::Now();
    EXPECT_FALSE(raw->Shell());
    sim::SetHostEventHook(nullptr);
    EXPECT_LT(sim::Now() - start, 5000u);
    EXPECT_TRUE(weak.expired());
    // The screen cursor has to be back at the default even though the control went away in the
    // middle of the launch.
    EXPECT_EQ(PlotvaneScreenCursor(), crDefault);
}

TEST_F(Released, WhileCloseWaitsNothingIsSavedOrQuit)
{
    own(acad::Release::LT2000);
    // Close is interrupted by the release before anything is saved.
    sim::SetHostEventHook([&] { letGo(); });
    EXPECT_FALSE(raw->Close(GetTempDir() + "X.DWG"));
    sim::SetHostEventHook(nullptr);
    EXPECT_TRUE(weak.expired());
    // The instance still running shows no quit was sent.
    EXPECT_TRUE(instance->running());
}

TEST_F(Released, WhileWaitCommandWaitsTheWaitEnds)
{
    own(acad::Release::LT98);
    // "_ID" leaves the command line asking for a point, so WaitCommand does not return at once.
    ASSERT_TRUE(owner->Command("_ID\r"));
    int timers = 0;
    owner->OnTimer = [&](TPlotvane&) {
        if (++timers == 1)
            letGo();
    };
    EXPECT_FALSE(raw->WaitCommand());
    EXPECT_TRUE(weak.expired());
}

// A second pick started from inside the first one's wait fails and takes
// away only its own hook: the first can still be interrupted.
TEST_F(PlotvaneFixture, ANestedPickRemovesOnlyItsOwnHook)
{
    auto c = attached(acad::Release::LT98);
    guardWaits(instance->windows().mainFrame);
    int timers = 0;
    bool nested = true;
    // The first tick starts a second GetPoint inside the first one's wait, which has to fail; the
    // second tick interrupts the outer wait with InterCancel.
    c->OnTimer = [&](TPlotvane& sender) {
        ++timers;
        double x = 0, y = 0, z = 0;
        if (timers == 1)
            nested = sender.GetPoint(false, x, y, z);
        else if (timers == 2)
            sender.InterCancel();
    };
    instance->queueUser(Pick(1, 2, 0, 20000));
    double x = 0, y = 0, z = 0;
    const auto start = sim::Now();
    EXPECT_FALSE(c->GetPoint(false, x, y, z));
    EXPECT_FALSE(nested) << "one sequence at a time";
    EXPECT_LT(sim::Now() - start, 5000u) << "the outer wait was interrupted";
    // Both picks' hooks are gone; the single hook left is the one guardWaits added.
    EXPECT_EQ(IdleHookCount(), 1u);
}

TEST_F(PlotvaneFixture, AHandlerMayReplaceItselfWhileItRuns)
{
    auto c = attached(acad::Release::LT98);
    int calls = 0;
    c->OnTimer = [&](TPlotvane& sender) {
        ++calls;
        // big is copied into the replacement, so assigning OnTimer while the old handler runs must
        // not destroy the running handler's own state, checked just after.
        std::string big(1000, 'x');
        sender.OnTimer = [big](TPlotvane&) {};
        EXPECT_EQ(big.size(), 1000u);
    };
    run(1000);
    // The replacement does nothing, so only the first handler's single call is counted.
    EXPECT_EQ(calls, 1);
}

// ---- bounded waits ----

struct HungCase {
    const char* name;
    std::string command;  // typed before AutoCAD hangs
};

class WaitCommandOnAHungAutoCad : public PlotvaneFixture, public ::testing::WithParamInterface<HungCase> {};

// Whatever its command line last showed, an AutoCAD that has stopped
// answering is not idle: WaitCommand gives up once it has not answered for
// kUnansweredLimit.
TEST_P(WaitCommandOnAHungAutoCad, AnswersFalseOnceItHasNotAnsweredForTheLimit)
{
    auto c = attached(acad::Release::LT98);
    if (!GetParam().command.empty()) {
        ASSERT_TRUE(c->Command(GetParam().command));
    }
    instance->hang();
    const auto start = sim::Now();
    EXPECT_FALSE(c->WaitCommand());
    const auto waited = sim::Now() - start;
    // Lower bound: no answer is treated as failure before kUnansweredLimit; upper bound: at most
    // two further idle waits of kWindowIdleLimit each.
    EXPECT_GE(waited, kUnansweredLimit);
    EXPECT_LE(waited, kUnansweredLimit + 2 * kWindowIdleLimit);
}

// Both an idle prompt and a pending point prompt must end the same way once the instance hangs.
INSTANTIATE_TEST_SUITE_P(Control, WaitCommandOnAHungAutoCad,
                         ::testing::Values(HungCase{"AtItsIdlePrompt", ""}, HungCase{"AskingForAPoint", "_ID\r"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlotvaneFixture, WaitCommandEndsWhenTheHostAborts)
{
    auto c = attached(acad::Release::LT98);
    ASSERT_TRUE(c->Command("_ID\r"));
    int timers = 0;
    c->OnTimer = [&](TPlotvane&) {
        // The abort flag is raised on the second tick of the wait.
        if (++timers == 2)
            SetAcadAbortFlag(true);
    };
    const auto start = sim::Now();
    EXPECT_FALSE(c->WaitCommand());
    EXPECT_LT(sim::Now() - start, 5000u);
    EXPECT_FALSE(AcadAbortFlag()) << "cleared when the wait ended";
}

TEST_F(PlotvaneFixture, CloseGivesUpOnADialogThatWillNotCloseAndSendsNothing)
{
    auto c = attached(acad::Release::LT98);
    Hwnd stubborn = 0;
    {
        // The dialog is made on the instance's thread and owned by its main frame, which is then
        // disabled as behind a modal dialog.
        sim::ThreadScope scope(instance->thread());
        WindowParams p;
        p.className = "#32770";
        p.caption = "Busy";
        p.owner = instance->windows().mainFrame;
        p.rect = {10, 10, 200, 100};
        // WM_CLOSE is swallowed, so no request ever closes this dialog.
        p.proc = [](Hwnd h, UINT m, WParam w, LParam l) -> LResult {
            return m == WM_CLOSE ? 0 : DefWindowProc(h, m, w, l);
        };
        stubborn = CreateWindow(p);
        EnableWindow(instance->windows().mainFrame, false);
    }
    // The control must find this dialog first, or the test would not exercise it.
    ASSERT_EQ(c->DialogHandle(), stubborn);
    const std::size_t before = received().size();
    const auto start = sim::Now();
    EXPECT_FALSE(c->Close(GetTempDir() + "A.DWG"));
    // Close gives up within twice the unanswered limit and sends the instance nothing.
    EXPECT_LT(sim::Now() - start, 2 * kUnansweredLimit);
    EXPECT_EQ(received().size(), before);
    EXPECT_TRUE(instance->running());
}

// Close of a hung AutoCAD ends within its own waits: the query of FILEDIA
// and the cancel after it are not typed into an AutoCAD that has not
// answered for kUnansweredLimit, and the delivery of the save gives up after
// its rounds of idle waits, each at most kWindowIdleLimit, its messages not
// waited for once AutoCAD counts as hung. Nothing reaches it.
TEST_F(PlotvaneFixture, CloseOfAHungAutoCadEndsWithinItsOwnWaits)
{
    auto c = attached(acad::Release::LT98);
    const std::size_t before = received().size();
    instance->hang();
    const auto start = sim::Now();
    EXPECT_FALSE(c->Close(""));
    // One idle wait per delivery step: kCommandLineRounds for the command line, one more,
    // kCopyDataAttempts attempts of kWaitsPerAttempt waits, kWaitsAfterDelivery after them and a
    // final one; the bound adds one idle limit of slack and two unanswered limits.
    constexpr int kIdleWaits = kCommandLineRounds + 1 + kCopyDataAttempts * kWaitsPerAttempt + kWaitsAfterDelivery + 1;
    EXPECT_LE(sim::Now() - start, 2 * kUnansweredLimit + (kIdleWaits + 1) * kWindowIdleLimit);
    EXPECT_EQ(received().size(), before);
    EXPECT_TRUE(instance->running());
}

// A pick into an AutoCAD that hangs while it waits for the point, as the
// pick forms run one: GetPoint gives up once AutoCAD counts as hung (one
// idle wait), and the ending's two Ctrl+C, typed into the hung AutoCAD, wait
// for none of the many rounds of their delivery (each would wait the idle
// limit again: ten minutes in all). Nothing reaches AutoCAD after the point
// command. The hung AutoCAD is then told by the host's look at its window.
TEST_F(PlotvaneFixture, APickIntoAnAutoCadThatHangsWhileItWaitsEndsWithinOneIdleWait)
{
    auto c = attached(acad::Release::LT98);
    const Hwnd main = instance->windows().mainFrame;
    // AutoCAD hangs in the third round of the point's wait.
    struct HangAt {
        int rounds = 0;
        acad::Instance* instance = nullptr;
    } hangAt{0, instance.get()};
    // Added before the pick so that it runs in every round of GetPoint's wait.
    const IdleHookId hook = AddIdleHook(
        main,
        [](void* context, Hwnd, bool&) {
            auto* h = static_cast<HangAt*>(context);
            if (++h->rounds == 3)
                h->instance->hang();
        },
        &hangAt);
    guardWaits(main);
    double x = 0, y = 0, z = 0;
    const std::uint64_t start = sim::Now();
    EXPECT_FALSE(c->GetPoint(false, x, y, z));
    RemoveIdleHook(hook);
    ASSERT_GE(hangAt.rounds, 3) << "AutoCAD hung while the point was awaited";
    EXPECT_LE(sim::Now() - start, kWindowIdleLimit + 1000) << "it ends once AutoCAD counts as hung";
    EXPECT_TRUE(IsHungAppWindow(main));
    // Messages the instance had received when the pick ended; the two Ctrl+C typed next must add
    // none.
    const std::size_t received = instance->received().size();

    const std::uint64_t ending = sim::Now();
    EXPECT_FALSE(c->Command("\003\003"));
    EXPECT_LE(sim::Now() - ending, 1000u) << "no round of the delivery waits for a hung AutoCAD";
    EXPECT_EQ(instance->received().size(), received);
    EXPECT_EQ(sim::AbandonedWaits(), 0);
    EXPECT_TRUE(instance->running());
}

// ---- Close keeps the user's drawing and file ----

struct CloseRefusal {
    const char* name;
    std::string file;      // the SaveFile; "@" stands for an existing file made read-only
    bool sendsSomething;   // the save was tried
};

class CloseThatCannotSave : public PlotvaneFixture, public ::testing::WithParamInterface<CloseRefusal> {};

TEST_P(CloseThatCannotSave, LeavesAutoCadRunningWithItsDrawingAndTheFileAsItWas)
{
    auto c = attached(acad::Release::LT2000i);
    // The line gives the drawing one entity, which must still be there after the failed Close.
    ASSERT_TRUE(c->Command("LINE\r0,0\r10,0\r\r"));
    std::string file = GetParam().file;
    // "@" becomes a real read-only file holding known bytes.
    if (file == "@") {
        file = GetTempDir() + "KEPT.DWG";
        ASSERT_TRUE(WriteFileBytes(file, "the user's drawing"));
        ASSERT_TRUE(SetFileAttributes(file, FILE_ATTRIBUTE_READONLY));
    }
    const std::size_t before = received().size();
    EXPECT_FALSE(c->Close(file));
    EXPECT_TRUE(instance->running()) << "no QUIT after a save that did not happen";
    EXPECT_TRUE(c->IsExecut());
    EXPECT_EQ(instance->commandLine().drawing().entities().size(), 1u);
    if (GetParam().file == "@") {
        EXPECT_EQ(Bytes(file), "the user's drawing");
    }
    const Strings sent = received();
    // No message sent since Close began may carry _QUIT.
    for (std::size_t i = before; i < sent.size(); ++i)
        EXPECT_EQ(sent[i].find("_QUIT"), std::string::npos) << sent[i];
    // sendsSomething is false in every case, so each name must be refused before anything reaches
    // the instance.
    EXPECT_EQ(sent.size() > before, GetParam().sendsSomething);
}

// A read-only existing file, a name holding a quote, CRs and _QUIT, a folder that does not exist
// and a name with no folder.
INSTANTIATE_TEST_SUITE_P(
    Control, CloseThatCannotSave,
    ::testing::Values(CloseRefusal{"ReadOnlyFile", "@", false},
                      CloseRefusal{"QuoteInTheName", "C:\\TEMP\\A\"\r_QUIT\r\".DWG", false},
                      CloseRefusal{"FolderThatDoesNotExist", "C:\\NOWHERE\\ROUTE.DWG", false},
                      CloseRefusal{"NoFolderInTheName", "ROUTE.DWG", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlotvaneFixture, CloseThatAutoCadRefusesKeepsTheOldFile)
{
    auto c = attached(acad::Release::LT98);
    const std::string file = GetTempDir() + "OLD.DWG";
    ASSERT_TRUE(WriteFileBytes(file, "older"));
    // With commands refused the save never happens, so Close must fail with the old file
    // untouched.
    instance->switches.refuseCommands = true;
    EXPECT_FALSE(c->Close(file));
    EXPECT_EQ(Bytes(file), "older") << "not deleted before the save";
    EXPECT_TRUE(instance->running());
}

TEST_F(PlotvaneFixture, ASavedFileFoundEmptyIsNotTakenForTheDrawing)
{
    auto c = attached(acad::Release::LT98);
    ASSERT_TRUE(c->Command("LINE\r0,0\r10,0\r\r"));
    const std::string file = GetTempDir() + "OLD.DWG";
    ASSERT_TRUE(WriteFileBytes(file, "older"));
    // Whatever AutoCAD saves is found empty.
    sim::SetHostEventHook([&] {
        for (const std::string& f : instance->commandLine().control().saves)
            if (GetFileAttributes(f) != INVALID_FILE_ATTRIBUTES)
                WriteFileBytes(f, "");
    });
    EXPECT_FALSE(c->Close(file));
    sim::SetHostEventHook(nullptr);
    EXPECT_EQ(Bytes(file), "older");
    EXPECT_TRUE(instance->running()) << "not quit";
    // Exactly one save was tried, and Close removed the empty file it produced.
    ASSERT_EQ(instance->commandLine().control().saves.size(), 1u);
    EXPECT_EQ(GetFileAttributes(instance->commandLine().control().saves[0]), INVALID_FILE_ATTRIBUTES)
        << "the empty file is not left behind";
}

// ---- temporary files ----

TEST_F(PlotvaneFixture, TemporaryNamesAreUniqueInAFolderOnlyTheUserMayEnter)
{
    // Two controls on the same instance each export a DXF of the one-line drawing.
    auto a = attached(acad::Release::LT2000i);
    auto b = make();
    ASSERT_TRUE(b->AcadLoad(instance->windows().mainFrame));
    ASSERT_TRUE(a->Command("LINE\r0,0\r10,0\r\r"));
    instance->queueUser({100, "ALL\r"});
    ASSERT_TRUE(a->SelectDxf(true));
    instance->queueUser({100, "ALL\r"});
    ASSERT_TRUE(b->SelectDxf(true));
    EXPECT_NE(a->DxfFile(), b->DxfFile());
    EXPECT_FALSE(Bytes(a->DxfFile()).empty());
    EXPECT_FALSE(Bytes(b->DxfFile()).empty());
    const auto folder = HostPath(GetTempDir() + "Plotvane");
    ASSERT_TRUE(folder);
    // Only the owner's bits may be set, that is 0700 as fs::perms::owner_all.
    EXPECT_EQ(fs::status(*folder).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(PlotvaneFixture, ATemporaryFolderSomeoneElsePutInPlaceIsNotUsed)
{
    auto c = attached(acad::Release::LT98);
    const auto temp = HostPath(GetTempDir());
    ASSERT_TRUE(temp);
    const fs::path elsewhere = *temp / "elsewhere";
    fs::create_directories(elsewhere);
    // The folder name is taken in advance by a link to another directory; both the DXF export and
    // the script have to fail, send nothing and leave the target empty.
    fs::create_directory_symlink(elsewhere, *temp / "Plotvane");
    const std::size_t before = received().size();
    EXPECT_FALSE(c->SelectDxf(true));
    EXPECT_FALSE(c->RunScript("LINE\n", false));
    EXPECT_EQ(received().size(), before);
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST(PlatformFiles, ANewFileIsCreatedOnlyWhereNothingIsAndAPrivateFolderOnlyAsOurOwn)
{
    sim::TemporaryMachine machine;
    const std::string temp = [] {
        char buf[260];
        const DWORD n = GetTempPath(sizeof buf, buf);
        return std::string(buf, n);
    }();
    const auto host = *HostPath(temp);
    // CreateNewFile writes only where the name is free, and a second call on the same name fails
    // and keeps the first contents.
    EXPECT_TRUE(CreateNewFile(temp + "NEW.SCR", "LINE\r\n"));
    EXPECT_EQ(Bytes(temp + "NEW.SCR"), "LINE\r\n");
    EXPECT_FALSE(CreateNewFile(temp + "NEW.SCR", "other")) << "something has the name";
    EXPECT_EQ(Bytes(temp + "NEW.SCR"), "LINE\r\n");
    // A dangling link: its target does not exist, and must not be created through the link.
    fs::create_symlink(host / "target.scr", host / "LINK.SCR");
    EXPECT_FALSE(CreateNewFile(temp + "LINK.SCR", "x")) << "not through a link, even a dangling one";
    EXPECT_FALSE(fs::exists(host / "target.scr"));
    // A folder that does not exist makes creation fail.
    EXPECT_FALSE(CreateNewFile(temp + "NOWHERE\\A.SCR", "x"));

    // CreatePrivateDirectory accepts its own folder again and, after its permissions are widened
    // to all (0777), makes it owner-only (0700) again; a file or a directory link under the name
    // makes it fail.
    EXPECT_TRUE(CreatePrivateDirectory(temp + "MINE"));
    EXPECT_TRUE(CreatePrivateDirectory(temp + "MINE")) << "again: it is ours";
    EXPECT_EQ(fs::status(host / "MINE").permissions() & fs::perms::all, fs::perms::owner_all);
    fs::permissions(host / "MINE", fs::perms::all);
    EXPECT_TRUE(CreatePrivateDirectory(temp + "MINE"));
    EXPECT_EQ(fs::status(host / "MINE").permissions() & fs::perms::all, fs::perms::owner_all) << "made private again";
    EXPECT_FALSE(CreatePrivateDirectory(temp + "NEW.SCR")) << "a file has the name";
    fs::create_directory_symlink(host / "MINE", host / "LINKED");
    EXPECT_FALSE(CreatePrivateDirectory(temp + "LINKED"));
}

// ---- files the host named ----

struct ProtectedCase {
    const char* name;
    std::string file;
    // run points the control at the file and starts the operation, returning its result.
    std::function<bool(TPlotvane&, const std::string&)> run;
};

class ReadOnlyHostFile : public PlotvaneFixture, public ::testing::WithParamInterface<ProtectedCase> {};

TEST_P(ReadOnlyHostFile, IsNeitherDeletedNorWrittenAndNothingIsSent)
{
    auto c = attached(acad::Release::LT2000i);
    guardWaits(instance->windows().mainFrame, 2000);
    const std::string file = GetTempDir() + GetParam().file;
    ASSERT_TRUE(WriteFileBytes(file, "keep me"));
    ASSERT_TRUE(SetFileAttributes(file, FILE_ATTRIBUTE_READONLY));
    const std::size_t before = received().size();
    instance->queueUser({100, "ALL\r"});
    // Each case must fail before writing: the bytes and the read-only flag stay and the instance
    // receives nothing.
    EXPECT_FALSE(GetParam().run(*c, file));
    EXPECT_EQ(Bytes(file), "keep me");
    EXPECT_EQ(GetFileAttributes(file) & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(received().size(), before);
}

INSTANTIATE_TEST_SUITE_P(Control, ReadOnlyHostFile,
                         ::testing::Values(ProtectedCase{"DxfFile", "OUT.DXF",
                                                         [](TPlotvane& c, const std::string& f) {
                                                             c.SetDxfFile(f);
                                                             return c.SelectDxf(true);
                                                         }},
                                           ProtectedCase{"AttOutFile", "OUT.DXX",
                                                         [](TPlotvane& c, const std::string& f) {
                                                             c.SetAttOutFile(f);
                                                             // atDXXOUT selects the DXX form of attribute output.
                                                             c.SetAttOutType(atDXXOUT);
                                                             return c.SelectAtt(true);
                                                         }},
                                           ProtectedCase{"ScriptFile", "RUN.SCR",
                                                         [](TPlotvane& c, const std::string& f) {
                                                             c.SetScriptFile(f);
                                                             return c.RunScript("LINE\n0,0\n1,1\n\n", false);
                                                         }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlotvaneFixture, AWindowThatHasGoneIsNoInstanceAlreadyAttached)
{
    auto c = attached(acad::Release::LT98);
    // The instance exits, so its frame window no longer exists.
    instance->exit();
    sim::RunPrograms();
    // Neither a handle naming no window nor 0 attaches the control.
    EXPECT_FALSE(c->AcadLoad(0x7FFF0001));
    EXPECT_FALSE(c->AcadLoad(0));
}

TEST_F(PlotvaneFixture, ADestroyedControlAnswersFailureEverywhereButOnAnyWindow)
{
    auto c = attached(acad::Release::LT98);
    const Hwnd main = instance->windows().mainFrame;
    // After Destroy every member answers as empty: the hidden window is gone, the timer is
    // stopped, the handle is 0 and commands fail.
    c->Destroy();
    EXPECT_TRUE(c->Destroying());
    EXPECT_FALSE(IsWindow(c->HiddenWnd()));
    EXPECT_FALSE(c->TimerRunning());
    EXPECT_EQ(c->Handle(), 0u);
    EXPECT_FALSE(c->IsExecut());
    EXPECT_FALSE(c->Command("LINE\r"));
    EXPECT_EQ(c->GetCmdLine(), "");
    EXPECT_FALSE(c->IsInstall());
    EXPECT_EQ(c->PltvnVer(), 0);
    EXPECT_FALSE(c->CmdIdle());
    // Ignored while destroying, so the line mode stays off.
    c->SetCmdIdle(true);
    EXPECT_FALSE(c->Acad().LineMode()) << "ignored while destroying";
    // SetEnabled must neither throw nor restart the timer.
    EXPECT_NO_THROW(c->SetEnabled(true));
    EXPECT_FALSE(c->TimerRunning());
    std::int32_t l = 0, t = 0, w = 0, h = 0;
    EXPECT_TRUE(c->GetWindowSize(main, l, t, w, h)) << "any window still answers";
    // The width of the main frame as reported, 1024 here.
    EXPECT_EQ(w, 1024);
}

}  // namespace
