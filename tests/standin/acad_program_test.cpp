// The stand-in as a program of the simulated desktop: what an installation
// writes onto the machine, the windows of a launched instance, command text
// taken by WM_COPYDATA, and the switches that make it misbehave.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "acad/install.h"
#include "acad/instance.h"
#include "runtime/cp932.h"
#include "win/files.h"
#include "win/ini.h"
#include "win/process.h"
#include "win/registry.h"
#include "win/sim.h"
#include "win/window.h"

using namespace win;

namespace acad {
// A release prints as its name.
void PrintTo(Release release, std::ostream* os) { *os << FactsOf(release).name; }
}  // namespace acad

namespace {

// Reads the class name into a zeroed 256-byte buffer, so the returned string stops at the first
// zero byte; a longer class name is cut to fit.
std::string className(Hwnd w)
{
    char buffer[256] = {};
    GetClassName(w, buffer, sizeof buffer);
    return buffer;
}

// Reads the stored caption through GetWindowText, which can differ from what the window answers to
// WM_GETTEXT (see text below).
std::string caption(Hwnd w)
{
    char buffer[256] = {};
    GetWindowText(w, buffer, sizeof buffer);
    return buffer;
}

// What the window answers to WM_GETTEXT (not its stored caption).
std::string text(Hwnd w)
{
    // Asks for the length first so the buffer can be sized exactly. One extra byte holds the
    // terminating zero WM_GETTEXT writes, and the resize drops it: an idle "Command: " has length
    // 9, is read into 10 bytes and returned as 9.
    auto length = SendMessage(w, WM_GETTEXTLENGTH, 0, 0);
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    SendMessage(w, WM_GETTEXT, out.size(), reinterpret_cast<LParam>(out.data()));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// Quotes the executable's path so that spaces in its folder survive, and appends the arguments
// after a space only when some are given. RunPrograms lets the new process build its windows
// before this returns. Both handles are closed at once. The result is the installation's last
// instance, which callers check for null. A failed CreateProcess is recorded by EXPECT_TRUE but
// does not stop the test.
std::shared_ptr<acad::Instance> launch(const std::shared_ptr<acad::Installation>& installed, std::string args = {})
{
    ProcessInformation info;
    std::string line = "\"" + installed->exePath() + "\"" + (args.empty() ? "" : " " + args);
    EXPECT_TRUE(CreateProcess(line, 0, "", StartupInfo{}, &info));
    sim::RunPrograms();
    CloseHandle(info.process);
    CloseHandle(info.thread);
    return installed->lastInstance();
}

// The block carries a terminating zero, so its size counts one more than the text: "LINE\r" of 5
// bytes goes as 6, as KeepsEveryBlockAsItArrived checks. The frame itself is passed as the sender.
// The result is true only when the frame answers nonzero. Tag 1 is the tag the instance takes as
// command text, and other tags are refused.
bool copyData(Hwnd frame, std::string_view bytes, std::uintptr_t tag = 1)
{
    std::string block(bytes);
    block += '\0';
    CopyDataStruct cds{tag, static_cast<DWORD>(block.size()), block.data()};
    return SendMessage(frame, WM_COPYDATA, frame, reinterpret_cast<LParam>(&cds)) != 0;
}

// Each test of each release gets its own temporary machine, so files and registry keys written by
// one installation never reach another.
class StandIn : public ::testing::TestWithParam<acad::Release> {
protected:
    sim::TemporaryMachine machine;
};

std::string releaseName(const ::testing::TestParamInfo<acad::Release>& info)
{
    // Drops the first eight characters of the release's name. The remainder must be usable as a
    // test name's part, which gtest requires to be alphanumeric or an underscore.
    return std::string(acad::FactsOf(info.param).name).substr(8);  // "LT98", "R14", "2000i"
}

}  // namespace

TEST_P(StandIn, InstallationWritesTheExecutableAndTheKeysOfItsRelease)
{
    // The facts of the release pick which of the two layouts below is checked.
    const acad::ReleaseFacts& facts = acad::FactsOf(GetParam());
    auto installed = acad::Installation::Install(GetParam());
    std::optional<ExecutableVersions> versions;
    std::string bytes;
    // The executable written by the installation must parse as a program whose version resource
    // carries the release's major number and build.
    ASSERT_TRUE(ReadFileBytes(installed->exePath(), &bytes));
    versions = ParseExecutable(bytes);
    ASSERT_TRUE(versions);
    EXPECT_EQ(versions->product.major, facts.version.major);
    EXPECT_EQ(versions->product.build, facts.version.build);

    std::string value;
    // Releases with an ini file are found through the shell's open command and their ini. The
    // early return leaves the CurVer, location and profile checks to the other releases.
    if (facts.ini) {
        EXPECT_TRUE(RegGetString(HKEY_CLASSES_ROOT, std::string(facts.shellKey) + "\\shell\\open\\command", "", &value));
        EXPECT_EQ(value, "\"" + installed->exePath() + "\"");
        // The empty default leaves the buffer empty when the key is missing, so the STREQ then
        // fails on a readable value.
        char language[32] = {};
        GetPrivateProfileString("General", "Language", "", language, sizeof language, installed->iniFile());
        EXPECT_STREQ(language, "English");
        return;
    }
    // The release key's CurVer value names the current version. The curVer key derived from it
    // holds the install folder under the release's own value name.
    EXPECT_TRUE(RegGetString(HKEY_LOCAL_MACHINE, facts.releaseKey, "CurVer", &value));
    EXPECT_EQ(value, facts.curVer);
    EXPECT_TRUE(RegGetString(HKEY_LOCAL_MACHINE, installed->curVerKey(), facts.locationName, &value));
    EXPECT_EQ(value, installed->folder());
    // The default value of Profiles is the current profile's name. It is reused just below to
    // build the profile's key.
    EXPECT_TRUE(RegGetString(HKEY_CURRENT_USER, installed->curVerKey() + "\\Profiles", "", &value));
    EXPECT_EQ(value, "<<Unnamed Profile>>");
    // Seeded with 9 so that a read which writes nothing cannot pass as 0. The read must succeed
    // exactly for MDI releases, and then hold 0.
    DWORD sdi = 9;
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, installed->profileKey(value) + "\\Drawing Window", "SDIMode", &sdi),
              facts.mdi);
    if (facts.mdi) {
        EXPECT_EQ(sdi, 0u);
    }
}

TEST_P(StandIn, LaunchedInstanceHasTheWindowsAutoCadIsKnownBy)
{
    const acad::ReleaseFacts& facts = acad::FactsOf(GetParam());
    auto installed = acad::Installation::Install(GetParam());
    auto instance = launch(installed);
    ASSERT_TRUE(instance);
    const auto& w = instance->windows();
    ASSERT_TRUE(IsWindow(w.mainFrame));
    // The main frame's class is checked only by its prefix, because the rest of the name is not
    // fixed.
    EXPECT_EQ(className(w.mainFrame).substr(0, 4), "Afx:");
    // The caption starts with "AutoCAD LT" exactly when the release is an LT one, and must not for
    // the others.
    EXPECT_EQ(caption(w.mainFrame).substr(0, 10) == "AutoCAD LT", facts.lt);
    EXPECT_NE(GetMenu(w.mainFrame), 0u);
    // GW_CHILD returns the first child in z-order, so the command frame must have been created
    // before the frame's other children.
    EXPECT_EQ(GetWindow(w.mainFrame, GW_CHILD), w.commandFrame) << "the command frame comes first";
    // The command frame's class name depends on the release's frameOrView42 fact.
    EXPECT_EQ(className(w.commandFrame), facts.frameOrView42 ? "AfxFrameOrView42" : "AfxFrameOrView");
    EXPECT_EQ(GetWindow(w.commandFrame, GW_CHILD), w.commandView);
    EXPECT_EQ(caption(w.commandView), "Marin");
    EXPECT_EQ(caption(w.commandLine), "Headlands");
    EXPECT_EQ(caption(w.history), "MountTam");
    EXPECT_EQ(GetParent(w.commandLine), w.commandView);
    EXPECT_EQ(GetParent(w.history), w.commandView);
    EXPECT_EQ(className(w.mdiClient), "MDIClient");
    EXPECT_EQ(GetParent(w.mdiClient), w.mainFrame);
    EXPECT_EQ(GetParent(w.drawing), w.mdiClient);
    EXPECT_NE(GetWindow(w.drawing, GW_CHILD), 0u);
    // A control bar exists exactly for MDI releases; its class is checked only when one exists.
    EXPECT_EQ(w.controlBar != 0, facts.mdi);
    if (w.controlBar) {
        EXPECT_EQ(className(w.controlBar), "AfxControlBar42");
    }
    // An instance installed with default options idles at the English prompt. This is read through
    // WM_GETTEXT, not the stored caption "Headlands".
    EXPECT_EQ(text(w.commandLine), "Command: ");
    // The main frame must belong to the thread the instance reports, so that thread-based lookups
    // of the frame find this instance.
    EXPECT_EQ(GetWindowThreadProcessId(w.mainFrame, nullptr), instance->thread());
}

// A release installed by another process (here: before the desktop was
// reset, which forgets which programs this process can run) is found again
// through its registry keys and launched from this process.
TEST_P(StandIn, AnInstalledReleaseIsFoundAgainAndLaunchedByAnotherProcess)
{
    // Find on a fresh machine returns null before anything is installed.
    EXPECT_EQ(acad::Installation::Find(GetParam()), nullptr) << "nothing installed yet";
    const std::string exePath = acad::Installation::Install(GetParam())->exePath();
    // Only the path is kept: the Installation object goes out of scope, and the desktop reset
    // forgets which programs this process may start.
    sim::ResetDesktop();
    ProcessInformation info;
    // After the reset the bare path cannot be started, which shows that the launch below depends
    // on Find re-registering the program.
    EXPECT_FALSE(CreateProcess("\"" + exePath + "\"", 0, "", StartupInfo{}, &info)) << "not launchable here yet";

    // Find is given a language, and the launched instance must speak it. The Japanese idle prompt
    // below is compared as code page 932 bytes.
    auto found = acad::Installation::Find(GetParam(), acad::Language::Japanese);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->exePath(), exePath);
    EXPECT_EQ(found->release(), GetParam());
    auto instance = launch(found);
    ASSERT_TRUE(instance);
    EXPECT_TRUE(instance->running());
    EXPECT_EQ(text(instance->windows().commandLine), rt::ToCp932("ｺﾏﾝﾄﾞ: ")) << "in the language asked for";
}

// One instantiation per entry of AllReleases, each named by releaseName.
INSTANTIATE_TEST_SUITE_P(Releases, StandIn, ::testing::ValuesIn(acad::AllReleases), releaseName);

namespace {

// What makes an installation unfindable: its keys do not lead to a
// stand-in's executable.
struct LostCase {
    // Shown as the test's name through PrintTo and the naming lambda below.
    const char* name;
    acad::Release release;
    // Run after Install, with the fresh installation, to leave it in a state Find must reject.
    std::function<void(const acad::Installation&)> spoil;
};

// Printed by name, so a failing case is reported by what was spoilt rather than by the bytes of
// its std::function.
void PrintTo(const LostCase& c, std::ostream* os) { *os << c.name; }

class LostInstallation : public ::testing::TestWithParam<LostCase> {
protected:
    sim::TemporaryMachine machine;
};

}  // namespace

// Installs the case's release, spoils it, and expects Find for that release to return null.
TEST_P(LostInstallation, IsNotFound)
{
    auto installed = acad::Installation::Install(GetParam().release);
    GetParam().spoil(*installed);
    EXPECT_EQ(acad::Installation::Find(GetParam().release), nullptr);
}

// Each case is named by its own name field, so names must be unique and valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(
    Spoilt, LostInstallation,
    ::testing::Values(
        LostCase{"ExecutableRemoved", acad::Release::LT98,
                 [](const acad::Installation& i) { ASSERT_TRUE(DeleteFile(i.exePath())); }},
        LostCase{"ExecutableNotAProgram", acad::Release::LT98,
                 [](const acad::Installation& i) { ASSERT_TRUE(WriteFileBytes(i.exePath(), "MZ")); }},
        LostCase{"LocationEmptied", acad::Release::LT98,
                 [](const acad::Installation& i) {
                     // Writes an empty location under the curVer key, so the path Find would build
                     // from it leads to no executable.
                     RegSetString(HKEY_LOCAL_MACHINE, i.curVerKey(), "AcltLocation", "");
                 }},
        LostCase{"CurVerOfAnotherRelease", acad::Release::A2000,
                 [](const acad::Installation&) { acad::Installation::Install(acad::Release::A2000i); }},
        LostCase{"ShellCommandNamingNothing", acad::Release::LT95,
                 [](const acad::Installation&) {
                     // Points the shell's open command at a path where nothing was installed.
                     RegSetString(HKEY_CLASSES_ROOT, "AutoCAD-LT\\shell\\open\\command", "",
                                  "\"C:\\Autodesk\\Elsewhere\\ACLT.EXE\"");
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Every test here runs LT 2000i. Tests set switches before calling start, because start copies
// them into the installation before the launch.
class Instance : public ::testing::Test {
protected:
    std::shared_ptr<acad::Instance> start(acad::Language language = acad::Language::English)
    {
        acad::InstallOptions options;
        options.language = language;
        installed = acad::Installation::Install(acad::Release::LT2000i, options);
        // Copied before launch so that the new instance starts with these switches. Changing the
        // fixture's switches afterwards has no effect on a running instance.
        installed->switches = switches;
        instance = launch(installed);
        // frame stays 0 when nothing started, so a failed start leaves no stale handle.
        frame = instance ? instance->windows().mainFrame : 0;
        return instance;
    }
    sim::TemporaryMachine machine;
    acad::Switches switches;
    std::shared_ptr<acad::Installation> installed;
    std::shared_ptr<acad::Instance> instance;
    Hwnd frame = 0;
};

}  // namespace

TEST_F(Instance, TypesCommandTextIntoItsCommandLine)
{
    ASSERT_TRUE(start());
    // Each \r acts as Enter: LINE, two points, then an empty Enter ends the command, leaving
    // exactly one entity and an idle command line.
    EXPECT_TRUE(copyData(frame, "LINE\r0,0\r10,5\r\r"));
    ASSERT_EQ(instance->commandLine().drawing().entities().size(), 1u);
    EXPECT_TRUE(instance->commandLine().idle());
    EXPECT_NE(text(instance->windows().history).find("LINE"), std::string::npos);

    // Without a \r the text stays typed on the command line after the prompt.
    EXPECT_TRUE(copyData(frame, "CIRCLE"));
    EXPECT_EQ(text(instance->windows().commandLine), "Command: CIRCLE") << "typed, no Enter yet";
    // Two Ctrl+C characters cancel the typed text. The prompt returns, and the history records the
    // cancel.
    EXPECT_TRUE(copyData(frame, "\003\003"));
    EXPECT_EQ(text(instance->windows().commandLine), "Command: ");
    EXPECT_NE(text(instance->windows().history).find("*Cancel*"), std::string::npos);
}

// As AutoCAD keeps 400 lines of text in its text window, the history windows
// hold the history's last 400 lines, whenever they are read.
TEST_F(Instance, ItsHistoryWindowsHoldTheLastLinesOfTheHistoryAsAutoCadKeepsThem)
{
    ASSERT_TRUE(start(acad::Language::Japanese));
    Hwnd textWindowEdit = 0;
    // Walks the text window's children and keeps the first Edit. Returning false once one is found
    // stops the enumeration.
    EnumChildWindows(instance->windows().textWindow, [&](Hwnd child) {
        char name[32] = {};
        GetClassName(child, name, sizeof name);
        if (std::string(name) == "Edit")
            textWindowEdit = child;
        return textWindowEdit == 0;
    });
    ASSERT_NE(textWindowEdit, 0u);
    // Joins the history's last count lines with no separator and converts them lossily to code
    // page 932. This is the form the history windows are expected to answer in.
    auto lastLines = [&](std::size_t count) {
        const std::vector<std::string> lines = instance->commandLine().history();
        std::string joined;
        // Starting at zero when there are fewer lines than count avoids unsigned underflow: 10
        // lines with count 400 start at 0, while 450 lines start at 50.
        for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
            joined += lines[i];
        return rt::ToCp932Lossy(joined);
    };
    // Each of the 60 rounds draws a line and answers a _COLOR prompt, which adds several history
    // lines. Together they push the history past kHistoryWindowLines, so trimming is exercised.
    for (int drawn = 0; drawn < 60; ++drawn) {
        ASSERT_TRUE(copyData(frame, rt::ToCp932("LINE\r0,0\r" + std::to_string(drawn) + ",5\r\r_COLOR\r1\r")));
        // Reads are skipped when drawn is 3, 10, 17 and so on. The next read must still show the
        // current last lines, not lines stale from the skipped round.
        if (drawn % 7 == 3)
            continue;  // not read after every command: the window catches up at the next reading
        const std::string history = text(instance->windows().history);
        ASSERT_EQ(history, lastLines(acad::kHistoryWindowLines)) << "after " << drawn + 1 << " commands";
    }
    // Shows the comparison above really covered a trimmed history and not a whole one.
    ASSERT_GT(instance->commandLine().history().size(), acad::kHistoryWindowLines);
    // The Japanese point prompt with its typed answer must still be within the kept lines.
    EXPECT_NE(text(instance->windows().history).find(rt::ToCp932("1 点目を指定: 0,0")), std::string::npos);
    // The text window's Edit holds the same last lines as the command view's history window.
    EXPECT_EQ(text(textWindowEdit), lastLines(acad::kHistoryWindowLines));
    EXPECT_TRUE(copyData(frame, "\003\003"));
    // After a cancel, the kept lines end with the Japanese idle prompt followed by the cancel
    // mark.
    EXPECT_TRUE(text(instance->windows().history).ends_with(rt::ToCp932("ｺﾏﾝﾄﾞ: *ｷｬﾝｾﾙ*")));
}

TEST_F(Instance, JapaneseInstanceShowsItsPromptsInCodePage932)
{
    ASSERT_TRUE(start(acad::Language::Japanese));
    EXPECT_EQ(text(instance->windows().commandLine), rt::ToCp932("ｺﾏﾝﾄﾞ: "));
    char item[64] = {};
    // Reads the first top-level menu item by position. Its text must be the Japanese File item in
    // code page 932.
    GetMenuString(GetMenu(frame), 0, item, sizeof item, MF_BYPOSITION);
    EXPECT_EQ(std::string(item), rt::ToCp932("ファイル(&F)"));
}

TEST_F(Instance, KeepsEveryBlockAsItArrived)
{
    ASSERT_TRUE(start());
    // A block with tag 7 is refused, so copyData returns false. It is still recorded.
    EXPECT_FALSE(copyData(frame, "LINE\r", 7)) << "another tag is not command text";
    // Every block is recorded whether or not it was taken: its tag, its byte size including the
    // appended zero (5 + 1 = 6), and whether it was taken.
    ASSERT_EQ(instance->received().size(), 1u);
    EXPECT_EQ(instance->received()[0].tag, 7u);
    EXPECT_EQ(instance->received()[0].size, 6u);
    EXPECT_FALSE(instance->received()[0].taken);
    EXPECT_TRUE(instance->commandLine().idle());

    // A lone 0x81 is refused because it does not decode as code page 932.
    EXPECT_FALSE(copyData(frame, "\x81")) << "not code page 932";
    // The block is six bytes with a zero after "AB". It is taken, but only "AB" reaches the
    // command line, with no Enter.
    EXPECT_TRUE(copyData(frame, std::string("AB\0CD\r", 6))) << "the text ends at its zero";
    EXPECT_EQ(text(instance->windows().commandLine), "Command: AB");
}

TEST_F(Instance, RefusesWhenSwitched)
{
    // Set before start so that the instance launches refusing.
    switches.refuseCommands = true;
    ASSERT_TRUE(start());
    EXPECT_FALSE(copyData(frame, "LINE\r"));
    EXPECT_TRUE(instance->commandLine().idle());
    // The instance's own switches are read per block, so clearing them on the running instance
    // lets the next block be taken.
    instance->switches.refuseCommands = false;
    EXPECT_TRUE(copyData(frame, "LINE\r"));
}

TEST_F(Instance, ExitsAfterTheCountedBlocks)
{
    // The instance exits after its second command block, even though LINE is still waiting for its
    // second point.
    switches.exitAfterCommands = 2;
    ASSERT_TRUE(start());
    EXPECT_TRUE(copyData(frame, "LINE\r"));
    // RunPrograms gives the instance a chance to act on its count. After one block it must still
    // be running.
    sim::RunPrograms();
    EXPECT_TRUE(instance->running());
    EXPECT_TRUE(copyData(frame, "0,0\r"));
    sim::RunPrograms();
    EXPECT_FALSE(instance->running());
    // Exiting destroys the main frame too, so the saved handle no longer names a window.
    EXPECT_FALSE(IsWindow(frame));
}

TEST_F(Instance, HangsAndStartsLateWhenSwitched)
{
    // Delays the instance's windows by 3000 simulated milliseconds after launch.
    switches.startDelay = 3000;
    ASSERT_TRUE(start());
    EXPECT_EQ(instance->windows().mainFrame, 0u) << "no windows yet";
    ProcessId pid = instance->processId();
    Handle process = OpenProcess(SYNCHRONIZE, false, pid);
    // Waiting for input idle with no limit returns only once the instance is up. By then the
    // simulated clock has reached the delay.
    EXPECT_EQ(WaitForInputIdle(process, INFINITE), WAIT_OBJECT_0);
    EXPECT_GE(sim::Now(), 3000u);
    EXPECT_TRUE(IsWindow(instance->windows().mainFrame));

    // A hung instance no longer becomes input idle, so a bounded wait times out.
    instance->hang();
    EXPECT_EQ(WaitForInputIdle(process, 1000), WAIT_TIMEOUT);
    CloseHandle(process);
}

namespace {

// What a screen watching the instance is told, in order.
struct Told : acad::InstanceObserver {
    // Notifications in the order received, cleared by take.
    std::vector<std::string> what;
    void frameChanged() override { what.push_back("frame"); }
    // Records the index of the first entity added, so the test can tell which entities a notice
    // covers.
    void entitiesAdded(std::size_t first) override { what.push_back("entities from " + std::to_string(first)); }
    void commandLineChanged() override { what.push_back("command line"); }
    void dialogChanged() override { what.push_back("dialog"); }
    void ended() override { what.push_back("ended"); }
    // Told since the last look.
    std::vector<std::string> take() { return std::exchange(what, {}); }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(Instance, TellsItsObserverWhatChangesAsItHappens)
{
    ASSERT_TRUE(start());
    // One line is drawn before watching, as entity 0. It is never reported, so the first report
    // below starts at 1.
    EXPECT_TRUE(copyData(frame, "LINE 0,0 1,1 \r"));
    Told told;
    instance->watch(&told);

    // Starting a command changes only the command line.
    EXPECT_TRUE(copyData(frame, "CIRCLE\r"));
    EXPECT_EQ(told.take(), Lines{"command line"});
    // Spaces act as Enter here. The circle becomes entity 1, reported before the command line's
    // change.
    EXPECT_TRUE(copyData(frame, "0,0 5\r"));
    EXPECT_EQ(told.take(), (Lines{"entities from 1", "command line"})) << "what was drawn before it watched it reads";
    // The line (entity 2) and the donut (entity 3) come from one input and are reported together,
    // once, from 2.
    instance->type("LINE 0,0 2,2 \r_donut 1 2 3,3\r\r");
    EXPECT_EQ(told.take(), (Lines{"entities from 2", "command line"})) << "everything one input drew, at once";

    // The main frame as the AutoCAD control and the choice form move it.
    ASSERT_TRUE(SetWindowText(frame, "AutoCAD LT - [x.dwg]"));
    // A caption change alone is reported only as a frame change.
    EXPECT_EQ(told.take(), Lines{"frame"});
    // Moving, minimising and restoring each report something. Their exact notices are not fixed by
    // this test.
    ASSERT_TRUE(MoveWindow(frame, 0, 0, 640, 480, true));
    EXPECT_FALSE(told.take().empty());
    ShowWindow(frame, SW_MINIMIZE);
    EXPECT_FALSE(told.take().empty());
    ShowWindow(frame, SW_RESTORE);
    EXPECT_FALSE(told.take().empty());
    // A dialog disables it.
    instance->showDialog({"#32770", "ｽﾀｰﾄｱｯﾌﾟ", ""});
    // Showing a dialog disables the frame, reported as a frame change, and then reports the
    // dialog.
    EXPECT_EQ(told.take(), (Lines{"frame", "dialog"}));
    instance->cancelDialog();
    EXPECT_EQ(told.take(), (Lines{"frame", "dialog"}));
    // A command's dialog, opened as the command asks for its file and
    // closed as it is answered.
    ASSERT_TRUE(copyData(frame, "_FILEDIA 1\rSCRIPT\r"));
    EXPECT_EQ(told.take(), (Lines{"frame", "dialog", "command line"}));
    ASSERT_TRUE(WriteFileBytes("C:\\x.scr", "LINE 0,0 3,3 \r\n"));
    // The dialog is answered with the host path under the machine's root that stands for the
    // script written to C:\x.scr. The script's line becomes entity 4, after the two lines, the
    // circle and the donut.
    ASSERT_TRUE(instance->answerDialog(machine.root() / "C" / "x.scr"));
    EXPECT_EQ(told.take(), (Lines{"frame", "dialog", "entities from 4", "command line"}));

    instance->exit();
    // Running the programs lets the exit complete, after which the single "ended" notice arrives.
    sim::RunPrograms();
    EXPECT_EQ(told.take(), Lines{"ended"});
    // Input typed after the end reaches no observer.
    instance->type("LINE 0,0 1,1 \r");
    EXPECT_TRUE(told.take().empty()) << "nothing after the end";
}

TEST_F(Instance, AScreenGivenByTheInstallationWatchesFromTheStartToTheEnd)
{
    // The process ends before its windows come: the screen hears only that.
    switches.startDelay = 3000;
    // The exit at 1000 comes before the windows are due at 3000, so the process ends without ever
    // showing a frame.
    switches.exitAfter = 1000;
    Told told;
    acad::InstallOptions options;
    installed = acad::Installation::Install(acad::Release::LT98, options);
    installed->switches = switches;
    // The installation calls screen with each instance it starts, which lets the observer watch
    // from the very start.
    installed->screen = [&](const std::shared_ptr<acad::Instance>& started) { started->watch(&told); };
    instance = launch(installed);
    ASSERT_TRUE(instance);
    // Advances the clock past the exit but not to the windows.
    Sleep(2000);
    EXPECT_FALSE(instance->running());
    EXPECT_EQ(told.take(), Lines{"ended"});

    // One that comes up is watched from its first window on.
    installed->switches = acad::Switches{};
    auto second = launch(installed);
    ASSERT_TRUE(second);
    EXPECT_EQ(told.take(), Lines{"frame"}) << "its main frame appeared";
    // Detaches the observer, because told is destroyed at the end of the test while the instance
    // outlives it.
    second->watch(nullptr);  // (it outlives the observer)
}
