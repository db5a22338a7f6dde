// The dialogs of a launched stand-in as its user answers them: a command's
// file dialog (FILEDIA 1) described for the screen (caption, what it asks
// for, the file it proposes, the machine's folders), answered with a file of
// the machine, which the command takes as if named at its prompt, or
// cancelled, which cancels the command; the files it refuses (outside the
// machine's drives, through a link, by a name no Windows path gives, a
// missing file to read, a folder); the keys typed while it is open; and the
// other dialogs (the start-up dialog), closed by their OK.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "acad/install.h"
#include "acad/instance.h"
#include "support/case_names.h"
#include "win/files.h"
#include "win/process.h"
#include "win/sim.h"
#include "win/window.h"

namespace fs = std::filesystem;

namespace {

using testcases::PrintTo;

std::string Read(const fs::path& p)
{
    // Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& p, const std::string& bytes)
{
    // Parent folders are created first, since the cases write into folders that do not yet exist.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// AutoCAD LT 98 launched on a fresh machine, FILEDIA 1 as it starts.
class Dialogs : public ::testing::Test {
protected:
    // The language must be set before SetUp runs, because the install uses it. The file-dialog
    // tests rely on FILEDIA being 1 at start, so that a file prompt opens a dialog.
    void SetUp() override
    {
        acad::InstallOptions options;
        options.language = language;
        installed = acad::Installation::Install(acad::Release::LT98, options);
        win::ProcessInformation info;
        ASSERT_TRUE(win::CreateProcess("\"" + installed->exePath() + "\"", 0, "", win::StartupInfo{}, &info));
        // RunPrograms lets the launched program start, so that lastInstance can find it. The
        // process and thread handles are not needed after that.
        win::sim::RunPrograms();
        win::CloseHandle(info.process);
        win::CloseHandle(info.thread);
        instance = installed->lastInstance();
        ASSERT_TRUE(instance);
        ASSERT_EQ(instance->commandLine().control().filedia, 1);
    }
    // The machine's drive C is the folder "C" under its root.
    fs::path drive() const { return machine.root() / "C"; }
    // The main frame is disabled while a dialog is open and enabled again once it closes.
    bool frameEnabled() const { return win::IsWindowEnabled(instance->windows().mainFrame); }
    // The command's dialog, opened by typing at its file prompt.
    void open(const std::string& command)
    {
        instance->type(command);
        ASSERT_NE(instance->dialog(), 0u) << command;
        ASSERT_EQ(instance->commandLine().promptName(), "dialog");
    }

    // The machine is declared before the installation and instance, so it is destroyed after them.
    win::sim::TemporaryMachine machine;
    acad::Language language = acad::Language::Japanese;
    std::shared_ptr<acad::Installation> installed;
    std::shared_ptr<acad::Instance> instance;
};

TEST_F(Dialogs, AFileDialogIsDescribedWithTheCommandsCaptionItsProposalAndTheMachinesFolders)
{
    struct Case {
        const char* command;
        const char* caption;
        acad::DialogKind kind;
        const char* fileName;
    };
    // "-ATTEXT\rC\r" answers the command's first prompt with C before its template prompt opens
    // the dialog.
    const Case cases[] = {
        {"DXFOUT\r", "DXF ファイルを作成", acad::DialogKind::SaveFile, "Drawing1.dxf"},
        {"SCRIPT\r", "スクリプト ファイルを選択", acad::DialogKind::OpenFile, "Drawing1.scr"},
        {"SAVEAS\r", "図面に名前を付けて保存", acad::DialogKind::SaveFile, "Drawing1.dwg"},
        {"-ATTEXT\rC\r", "テンプレート ファイルを選択", acad::DialogKind::OpenFile, "Drawing1.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        open(c.command);
        const auto shown = instance->dialogShown();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->caption, c.caption);
        EXPECT_EQ(shown->kind, c.kind);
        EXPECT_EQ(shown->fileName, c.fileName);
        ASSERT_FALSE(shown->folders.empty());
        // weakly_canonical makes paths to the same folder compare equal even when spelled
        // differently.
        EXPECT_EQ(fs::weakly_canonical(shown->folders.front()), fs::weakly_canonical(drive())) << "drive C";
        EXPECT_EQ(fs::weakly_canonical(shown->startFolder), fs::weakly_canonical(drive())) << "AutoCAD's folder";
        // Each dialog is cancelled so that the next command starts from an idle command line.
        instance->cancelDialog();
    }
}

TEST_F(Dialogs, TheFileChosenAnswersTheCommandAsIfNamedAtItsPrompt)
{
    // The line is drawn first so that the written DXF can be checked for a LINE entity.
    instance->type("LINE 0,0 10,10 \r");
    open("DXFOUT\r");
    instance->type("C:\\elsewhere.dxf");  // keys typed while it is open, no Enter: lost
    const fs::path out = drive() / "図面" / "out.dxf";
    fs::create_directories(out.parent_path());
    ASSERT_TRUE(instance->answerDialog(out));
    EXPECT_EQ(instance->dialog(), 0u);
    EXPECT_TRUE(frameEnabled());
    EXPECT_FALSE(instance->dialogShown());
    EXPECT_EQ(instance->commandLine().promptName(), "DXFOUT accuracy") << "the command goes on";
    instance->type("\r");
    EXPECT_TRUE(instance->commandLine().idle());
    ASSERT_EQ(instance->commandLine().control().exports.size(), 1u);
    // The command receives the chosen file as a drive-C path in Windows form, not the host path.
    EXPECT_EQ(instance->commandLine().control().exports[0].file, "C:\\図面\\out.dxf") << "the machine's own path";
    EXPECT_NE(Read(out).find("LINE"), std::string::npos) << "the file chosen was written";
    EXPECT_TRUE(instance->commandLine().faults().empty());

    // A script chosen runs.
    Write(drive() / "draw.scr", "CIRCLE 5,5 2\r\n");
    open("SCRIPT\r");
    ASSERT_TRUE(instance->answerDialog(drive() / "draw.scr"));
    EXPECT_TRUE(instance->commandLine().idle());
    // Two entities: the earlier line plus the circle drawn by the script.
    EXPECT_EQ(instance->commandLine().drawing().entities().size(), 2u);

    // ATTEXT's template answered opens the output's dialog next.
    Write(drive() / "t.txt", "BL:NAME C008000\r\n");
    open("-ATTEXT\rC\r");
    ASSERT_TRUE(instance->answerDialog(drive() / "t.txt"));
    ASSERT_NE(instance->dialog(), 0u);
    EXPECT_EQ(instance->dialogShown()->caption, "書き出しファイルを作成");
    ASSERT_TRUE(instance->answerDialog(drive() / "extract.txt"));
    EXPECT_TRUE(instance->commandLine().idle());
    EXPECT_TRUE(fs::exists(drive() / "extract.txt"));
}

TEST_F(Dialogs, CancellingTheDialogCancelsItsCommandAndKeysTypedMeanwhileGoNowhere)
{
    open("DXFOUT\r");
    instance->type("LINE 0,0 1,1 \r");
    EXPECT_EQ(instance->commandLine().promptName(), "dialog") << "the dialog has the keyboard";
    EXPECT_TRUE(instance->commandLine().drawing().entities().empty());
    instance->cancelDialog();
    EXPECT_EQ(instance->dialog(), 0u);
    EXPECT_TRUE(frameEnabled());
    EXPECT_TRUE(instance->commandLine().idle()) << "the command was cancelled";
    EXPECT_TRUE(instance->commandLine().control().exports.empty());
    EXPECT_FALSE(instance->answerDialog(drive() / "late.dxf")) << "no dialog to answer";
    instance->type("LINE 0,0 1,1 \r");
    EXPECT_EQ(instance->commandLine().drawing().entities().size(), 1u) << "keys reach the command line again";
}

// A file the dialog refuses: where it lies, made ready by `make` (the
// machine's root given), and the command that opened the dialog.
struct Refused {
    const char* name;
    const char* command;
    std::function<fs::path(const fs::path& root)> make;
};

// Each parameter runs against a freshly launched instance from the Dialogs fixture.
class RefusedFiles : public Dialogs, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedFiles, LeaveTheDialogOpenAndTheCommandWaiting)
{
    // make runs before the dialog opens, so the files and links it creates already exist when the
    // dialog is answered.
    const fs::path file = GetParam().make(machine.root());
    open(GetParam().command);
    // After a refused answer, the dialog stays open, the frame stays disabled, and the command has
    // neither exported nor drawn anything.
    EXPECT_FALSE(instance->answerDialog(file)) << file;
    EXPECT_NE(instance->dialog(), 0u);
    EXPECT_FALSE(frameEnabled());
    EXPECT_EQ(instance->commandLine().promptName(), "dialog");
    EXPECT_TRUE(instance->commandLine().control().exports.empty());
    EXPECT_TRUE(instance->commandLine().drawing().entities().empty());
}

// The cases cover a file above the machine root, a file in the root beside the drives, a link
// under C leading outside, a name holding a backslash, a name holding line ends, a name with a
// forbidden character, a name whose bytes code page 932 cannot hold, a missing script, and a
// folder named like a file.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, RefusedFiles,
    ::testing::Values(
        Refused{"OutsideTheMachine", "DXFOUT\r",
                [](const fs::path& root) { return root.parent_path() / "elsewhere.dxf"; }},
        Refused{"TheMachinesOwnFilesBesideItsDrives", "SCRIPT\r",
                [](const fs::path& root) {
                    Write(root / "notes.scr", "LINE 0,0 1,1 \r\n");
                    return root / "notes.scr";
                }},
        Refused{"ThroughALinkLeadingOut", "SCRIPT\r",
                [](const fs::path& root) {
                    Write(root / "outside" / "x.scr", "LINE 0,0 1,1 \r\n");
                    fs::create_directories(root / "C");
                    fs::create_directory_symlink(root / "outside", root / "C" / "link");
                    return root / "C" / "link" / "x.scr";
                }},
        Refused{"ByANameWithABackslash", "SCRIPT\r",
                [](const fs::path& root) {
                    Write(root / "C" / "a" / "b.scr", "LINE 0,0 1,1 \r\n");
                    Write(root / "C" / "a\\b.scr", "CIRCLE 0,0 1\r\n");
                    return root / "C" / "a\\b.scr";
                }},
        Refused{"ByANameWithALineEnd", "DXFOUT\r",
                [](const fs::path& root) { return root / "C" / "a\rLINE 0,0 1,1 \r.dxf"; }},
        Refused{"ByANameWindowsForbids", "DXFOUT\r", [](const fs::path& root) { return root / "C" / "a?.dxf"; }},
        Refused{"ByANameCodePage932CannotHold", "DXFOUT\r",
                [](const fs::path& root) { return root / "C" / "\xc3\xa9\xf0\x9f\x98\x80.dxf"; }},
        Refused{"AMissingFileToRead", "SCRIPT\r", [](const fs::path& root) { return root / "C" / "none.scr"; }},
        Refused{"AFolder", "DXFOUT\r",
                [](const fs::path& root) {
                    fs::create_directories(root / "C" / "folder.dxf");
                    return root / "C" / "folder.dxf";
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dialogs, OtherDialogsAreDescribedByTheirLookAndTheirOkClosesThem)
{
    instance->type("LINE 0,0 1,1 \rCIRCLE\r");
    // The dialog is shown by window class, caption and text. It belongs to no command, so CIRCLE
    // keeps waiting for its centre after the dialog closes.
    instance->showDialog({"#32770", "ｽﾀｰﾄｱｯﾌﾟ", "図面を開く"});
    const auto shown = instance->dialogShown();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->kind, acad::DialogKind::Other);
    EXPECT_EQ(shown->caption, "ｽﾀｰﾄｱｯﾌﾟ");
    EXPECT_EQ(shown->text, "図面を開く");
    EXPECT_TRUE(shown->folders.empty());
    // A dialog of kind Other takes no file, so answering it fails and it stays open until
    // cancelled.
    EXPECT_FALSE(instance->answerDialog(drive() / "x.dxf")) << "it asks for no file";
    instance->cancelDialog();
    EXPECT_EQ(instance->dialog(), 0u);
    EXPECT_TRUE(frameEnabled());
    EXPECT_EQ(instance->commandLine().promptName(), "CIRCLE centre") << "no command of its own to cancel";
}

}  // namespace
