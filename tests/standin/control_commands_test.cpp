// The stand-in's commands for the AutoCAD control, on its command line: the
// variables (a read-only one, one typed transparently inside another
// command), ID printing at LUPREC decimals, the file commands opening a
// dialog while FILEDIA is 1, DXFOUT through a machine of files in memory, and
// the readers of scripts and attribute templates.

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "acad/commandline.h"
#include "support/case_names.h"

using acad::CommandLine;
using acad::Language;

namespace {

using testcases::PrintTo;

// Files in memory, named as typed.
class MemoryFiles : public acad::Outside {
public:
    // Looks the path up exactly as typed, with no case folding or path normalizing, so "a.dxf" and
    // "A.DXF" are two different files; on a miss it returns false and leaves *bytes as it was.
    bool readFile(std::string_view path, std::string* bytes) override
    {
        auto it = files.find(std::string(path));
        if (it == files.end())
            return false;
        *bytes = it->second;
        return true;
    }
    // While readOnly is set, every write fails and the map is left unchanged; otherwise the path's
    // bytes are replaced whole, so a second write to one name keeps only the last.
    bool writeFile(std::string_view path, std::string_view bytes) override
    {
        if (readOnly)
            return false;
        files[std::string(path)] = bytes;
        return true;
    }
    std::map<std::string, std::string> files;
    // Tests switch this on partway through, so later writes fail after earlier ones have
    // succeeded.
    bool readOnly = false;
};

// Returns the newest history line, or an empty string when nothing has been printed yet, so a
// check never indexes an empty history.
std::string LastLine(const CommandLine& line)
{
    const auto lines = line.history();
    return lines.empty() ? "" : lines.back();
}

TEST(ControlVariables, AReadOnlyVariableSaysItsValueAndStaysIdle)
{
    // Each language gets a fresh command line. The typed space ends the variable's name as Enter
    // would, and since the variable cannot be set, no prompt follows and the line is idle at once.
    for (auto [language, said] : {std::pair{Language::English, "DWGTITLED = 0 (read only)"},
                                  std::pair{Language::Japanese, "DWGTITLED = 0 (読み込み専用)"}}) {
        CommandLine line(language);
        line.receive("DWGTITLED ");
        EXPECT_EQ(LastLine(line), said);
        EXPECT_TRUE(line.idle());
    }
}

TEST(ControlVariables, ShowTheirValuesAtTheirPrompt)
{
    CommandLine line;
    // Each variable's prompt shows its current value in angle brackets, and a command name typed
    // right after a value runs within the same receive call.
    line.receive("_LUPREC ");
    EXPECT_EQ(line.commandLineText(), "Enter new value for LUPREC <4>: ");
    line.receive("2\r_LASTPOINT ");
    EXPECT_EQ(line.commandLineText(), "Enter new value for LASTPOINT <0.00,0.00,0.00>: ");
    line.receive("1.255,-2,3\r_CLAYER ");
    EXPECT_EQ(line.commandLineText(), "Enter new value for CLAYER <0>: ");
    line.receive("Walls\r");
    EXPECT_EQ(LastLine(line), "Cannot find that layer.");
    // The cancel byte ends the CLAYER prompt that the unknown layer left open. FILEDIA then
    // refuses 2 and keeps 1, and its prompt stays open, so the 0 that follows is taken.
    line.receive("\003_FILEDIA 2\r");
    EXPECT_EQ(line.control().filedia, 1) << "refused";
    line.receive("0\r");
    EXPECT_EQ(line.control().filedia, 0);
    // LASTPOINT keeps 1.255 whole, although LUPREC is 2 by then.
    EXPECT_EQ(line.control().lastPoint.x, 1.255);
    EXPECT_EQ(line.control().luprec, 2);
}

TEST(ControlVariables, ATransparentVariableComesBackToThePromptItInterrupted)
{
    CommandLine line;
    // The quote mark runs FILEDIA and DWGTITLED inside LINE. After each one, LINE's point prompt
    // comes back, so 0,0, 10,0 and 10,10 make one entity of three points, and the empty Enter ends
    // LINE.
    line.receive("LINE\r0,0\r'FILEDIA 0\r10,0\r'DWGTITLED\r10,10\r\r");
    EXPECT_EQ(line.control().filedia, 0);
    ASSERT_EQ(line.drawing().entities().size(), 1u);
    EXPECT_EQ(line.drawing().entities()[0].points.size(), 3u);
    EXPECT_TRUE(line.idle());

    // Only variables and transparent commands run inside a prompt.
    line.receive("LINE\r0,0\r'CIRCLE\r");
    EXPECT_EQ(line.promptName(), "LINE next point");
    // The refused CIRCLE is recorded as a fault, with the answer kept exactly as typed, quote
    // included.
    EXPECT_EQ(line.faults().back().answer, "'CIRCLE");
    // A cancel inside the variable's prompt cancels the command too, and
    // leaves nothing to come back to.
    line.receive("'LUPREC \003");
    EXPECT_TRUE(line.idle());
    // With no LINE left to return to, a plain LUPREC sets 3 and ends idle.
    line.receive("LUPREC\r3\r");
    EXPECT_TRUE(line.idle());
    EXPECT_EQ(line.control().luprec, 3);
}

TEST(ControlCommands, IdPrintsThePointAtLuprecDecimalsAndSetsLastPoint)
{
    CommandLine line(Language::Japanese);
    // The name is matched despite its mixed case and leading underscore. The prompt is the
    // Japanese one because the line was built for Japanese.
    line.receive("_iD\r");
    EXPECT_EQ(line.commandLineText(), "点を指定: ");
    line.receive("10.123456789,-3.5\r");
    // At LUPREC 4, 10.123456789 prints as 10.1235, -3.5 is padded to -3.5000 and the Z that was
    // not typed is 0, while the stored last point keeps every digit.
    EXPECT_EQ(LastLine(line), "X = 10.1235     Y = -3.5000     Z = 0.0000");
    EXPECT_EQ(line.control().lastPoint.x, 10.123456789);
    line.receive("LUPREC 8\r_iD\r-0.000000001,0\r");
    // At LUPREC 8, -0.000000001 rounds to zero and prints with no sign.
    EXPECT_EQ(LastLine(line), "X = 0.00000000     Y = 0.00000000     Z = 0.00000000") << "no minus zero";
}

TEST(ControlCommands, FileCommandsOpenADialogWhileFiledia1)
{
    // With FILEDIA at its default of 1, each of these commands asks for a dialog instead of
    // reading the name typed after it, and the dash form of ATTEXT does the same.
    for (const char* command : {"DXFOUT\r\"a.dxf\"\r", "SCRIPT\r\"a.scr\"\r", "-ATTEXT C \"t.txt\"\r"}) {
        SCOPED_TRACE(command);
        CommandLine line;
        line.receive(command);
        ASSERT_TRUE(line.control().dialogWanted);
        EXPECT_EQ(line.promptName(), "dialog");
        // While the dialog prompt is open, typed text is swallowed, and only the escape byte ends
        // the prompt.
        line.receive("anything typed\r");
        EXPECT_EQ(line.promptName(), "dialog") << "nothing reaches the command";
        line.receive("\x1b");  // the dialog is closed
        EXPECT_TRUE(line.idle());
    }
}

TEST(ControlCommands, AttextOfTheMultipleDocumentReleasesIsADialog)
{
    CommandLine line;
    line.control().mdi = true;
    // With mdi set, ATTEXT asks for a dialog even at FILEDIA 0, while -ATTEXT stays on the command
    // line and asks for the template.
    line.receive("FILEDIA 0\rATTEXT C\r");
    EXPECT_TRUE(line.control().dialogWanted);
    CommandLine dash;
    dash.control().mdi = true;
    dash.receive("FILEDIA 0\r-ATTEXT C\r");
    EXPECT_FALSE(dash.control().dialogWanted);
    EXPECT_EQ(dash.promptName(), "ATTEXT template");
}

TEST(ControlCommands, DxfoutWritesTheFileItIsGiven)
{
    MemoryFiles files;
    CommandLine line;
    line.control().outside = &files;
    line.control().maxDxfVersion = 3;
    // The path is quoted because it holds a space, and the quotes are stripped from the recorded
    // file. V picks the version, R12 is recorded as version 1, and 8 is kept as the precision.
    line.receive("LINE\r0,0\r1,1\r\rFILEDIA 0\rDXFOUT\r\"C:\\out dir\\a.dxf\"\rV R12\r8\r");
    ASSERT_EQ(line.control().exports.size(), 1u);
    const auto& r = line.control().exports[0];
    EXPECT_EQ(r.file, "C:\\out dir\\a.dxf");
    EXPECT_EQ(r.version, 1);
    EXPECT_EQ(r.precision, 8);
    EXPECT_FALSE(r.selected);
    EXPECT_TRUE(r.written);
    // The written bytes hold the LINE drawn before the export.
    EXPECT_NE(files.files[r.file].find("LINE"), std::string::npos);

    line.receive("DXFOUT\rb.dxf\rV 2000\r");
    // With maxDxfVersion at 3, 2000 is refused as an option keyword, and the cancel that follows
    // clears the prompt still open.
    EXPECT_EQ(LastLine(line), "Invalid option keyword.") << "this release goes to R14";
    line.receive("\003");
    files.readOnly = true;
    line.receive("DXFOUT\rc.dxf\rB\r");
    // With writes failing, the export is still recorded but marked unwritten, and the command ends
    // rather than asking again.
    EXPECT_FALSE(line.control().exports.back().written);
    EXPECT_TRUE(line.idle());
}

TEST(ControlCommands, ScriptQueuesTheLinesOfItsFile)
{
    MemoryFiles files;
    files.files["s.scr"] = "LINE\r\n0,0\r\n";
    CommandLine line;
    line.control().outside = &files;
    line.receive("FILEDIA 0\rSCRIPT\rs.scr\r");
    // The CR LF ends are cut away, and the lines are queued in file order.
    EXPECT_EQ(line.control().scriptLines, (std::deque<std::string>{"LINE", "0,0"}));
    line.receive("SCRIPT\rmissing.scr\r");
    // A missing file gets a message that names the file as typed.
    EXPECT_EQ(LastLine(line), "Cannot open the script file \"missing.scr\".");
}

// One splitting case: a label for the test's name, the file's bytes and the lines expected back.
struct LinesCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

class ScriptFileLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ScriptFileLines, AreCutAtEachLineEnd) { EXPECT_EQ(acad::ScriptLines(GetParam().bytes), GetParam().lines); }

// CR LF, a lone CR and a lone LF each end one line, and LF followed by CR counts as two ends. A
// final end adds no empty line, but a blank line before it stays, and spaces inside a line are
// kept.
INSTANTIATE_TEST_SUITE_P(
    Files, ScriptFileLines,
    ::testing::Values(LinesCase{"CrLf", "LINE\r\n0,0\r\n\r\n", {"LINE", "0,0", ""}},
                      LinesCase{"LastLineWithoutEnd", "A\r\nB", {"A", "B"}},
                      LinesCase{"LoneCrAndLf", "A\rB\nC", {"A", "B", "C"}},
                      LinesCase{"LfCrIsTwoEnds", "A\n\rB", {"A", "", "B"}}, LinesCase{"Empty", "", {}},
                      LinesCase{"BlanksStay", " A B \r\n", {" A B "}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TemplateCase {
    const char* name;
    std::string bytes;
    bool valid;
    // Checked only when the case is valid.
    std::size_t fields = 0;
};

class Templates : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(Templates, HoldOneFieldALine)
{
    const auto fields = acad::ParseTemplate(GetParam().bytes);
    EXPECT_EQ(fields.has_value(), GetParam().valid);
    if (fields) {
        EXPECT_EQ(fields->size(), GetParam().fields);
    }
}

// Blank lines and the tabs or spaces around words are skipped, and the type letter may be
// lowercase. ShortFormat and ThirdWord show that a line must be exactly a tag plus a letter with
// six digits, and a file with no field at all is refused.
INSTANTIATE_TEST_SUITE_P(
    Files, Templates,
    ::testing::Values(TemplateCase{"TextAndNumber", "BL:NAME C008000\r\nBL:X N010004\r\n", true, 2},
                      TemplateCase{"BlankLinesAndTabs", "\r\n\tTAG\tc020000  \r\n\r\n", true, 1},
                      TemplateCase{"TextWithDecimals", "TAG C008002\r\n", false},
                      TemplateCase{"ZeroWidth", "TAG N000000\r\n", false},
                      TemplateCase{"OtherType", "TAG X008000\r\n", false},
                      TemplateCase{"ShortFormat", "TAG C08000\r\n", false},
                      TemplateCase{"ThirdWord", "TAG C008000 more\r\n", false},
                      TemplateCase{"NoFormat", "TAG\r\n", false}, TemplateCase{"NoFields", "\r\n  \r\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the drawing's file ----

struct SaveCase {
    const char* name;
    bool formatPrompt;  // the registry releases ask for the file format first
    std::string typed;  // after the drawing is made
    // Every path expected in control().saves, in order, one for each completed save; each must
    // then hold the drawing's bytes.
    std::vector<std::string> saves;
    bool quit;
};

class DrawingFile : public ::testing::TestWithParam<SaveCase> {};

TEST_P(DrawingFile, IsSavedAndQuitAsAutoCadDoes)
{
    const SaveCase& c = GetParam();
    CommandLine line;
    MemoryFiles files;
    // An existing file at this name makes SAVEAS ask before replacing it.
    files.files["C:\\OLD.DWG"] = "older";
    line.control().outside = &files;
    line.control().fileFormatPrompt = c.formatPrompt;
    // FILEDIA 0 keeps the file commands on the command line, and the LINE leaves the drawing
    // changed and untitled.
    line.receive("_FILEDIA 0\rLINE\r0,0\r1,1\r\r");
    line.receive(c.typed);
    EXPECT_EQ(line.control().saves, c.saves);
    EXPECT_EQ(line.control().quitWanted, c.quit);
    for (const std::string& f : c.saves)
        EXPECT_NE(files.files[f].find("LINE"), std::string::npos) << f;
}

// QSAVE after SAVEAS writes the same name again without asking. QUIT of a changed drawing waits
// for a yes, but QUIT after a save quits at once. The empty Enter answers the format prompt.
INSTANTIATE_TEST_SUITE_P(
    Files, DrawingFile,
    ::testing::Values(
        SaveCase{"SaveAsThenQuit", false, "_SAVEAS\r\"C:\\A.DWG\"\rQSAVE\r_QUIT\r", {"C:\\A.DWG", "C:\\A.DWG"}, true},
        SaveCase{"SaveAsAsksTheFormatFirst", true, "_SAVEAS\r\r\"C:\\A.DWG\"\r", {"C:\\A.DWG"}, false},
        SaveCase{"QuitOfAChangedDrawingAsks", false, "_QUIT\r", {}, false},
        SaveCase{"QuitDiscardingTheChanges", false, "_QUIT\rY\r", {}, true},
        SaveCase{"ReplacingAFileIsAsked", false, "_SAVEAS\r\"C:\\OLD.DWG\"\r", {}, false},
        SaveCase{"ReplacingAFileWhenTheUserSaysYes", false, "_SAVEAS\r\"C:\\OLD.DWG\"\rY\r", {"C:\\OLD.DWG"},
                 false},
        SaveCase{"QsaveOfAnUntitledDrawingAsksForTheName", false, "QSAVE\r\"C:\\B.DWG\"\r_QUIT\r",
                 {"C:\\B.DWG"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawingFile, SaveAsOpensADialogWhileFiledialogIsOneAndAFailedWriteIsTold)
{
    CommandLine line;
    MemoryFiles files;
    line.control().outside = &files;
    line.receive("_SAVEAS\r\"C:\\A.DWG\"\r");
    EXPECT_TRUE(line.control().dialogWanted.has_value());
    EXPECT_EQ(line.promptName(), "dialog");
    // Escape closes the dialog without saving, and FILEDIA 0 then lets the name be typed. The
    // failed write prints its message, records no save and leaves drawingFile empty.
    line.receive("\x1b_FILEDIA 0\r");
    files.readOnly = true;
    line.receive("_SAVEAS\r\"C:\\A.DWG\"\r");
    EXPECT_EQ(LastLine(line), "Cannot write the file \"C:\\A.DWG\".");
    EXPECT_TRUE(line.control().saves.empty());
    EXPECT_TRUE(line.control().drawingFile.empty());
    EXPECT_TRUE(line.idle());
}

}  // namespace
