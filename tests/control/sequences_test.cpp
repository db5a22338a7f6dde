// The command sequences against the stand-in: system variables, point
// picking with and without its precision correction, DXF and attribute
// export in each format and version, scripts, a command the user runs, and
// the faults mended: line mode, spliced texts, stale export files, the
// template compared in its normal form, LUPREC put back, the read-only
// variable, the bounded wait for the command prompt.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ostream>
#include <string>

#include "acad_fixture.h"
#include "control/file_utils.h"
#include "control/idle_prompt.h"
#include "runtime/cp932.h"
#include "support/case_names.h"
#include "win/files.h"

using namespace control;
using namespace win;
using acadtest::AcadFixture;
using acadtest::Escape;
using acadtest::Pick;

namespace {

using testcases::PrintTo;

// The control state (luprec, lastPoint, filedia, exports) that the tests read after a sequence has
// run.
const acad::ControlState& State(const std::shared_ptr<acad::Instance>& in) { return in->commandLine().control(); }

// Install options with only the language set; every other option keeps its default.
acad::InstallOptions InLanguage(acad::Language language)
{
    acad::InstallOptions options;
    options.language = language;
    return options;
}

// Whether ReadFileBytes succeeded is not checked here; the callers compare the returned contents
// with what they expect.
std::string Bytes(std::string_view path)
{
    std::string bytes;
    ReadFileBytes(path, &bytes);
    return bytes;
}

// The entity types of a DXF file's ENTITIES section: text files (a group
// code line and a value line each) and binary files (the sentinel, then
// two-byte codes with their values).
std::vector<std::string> DxfEntities(const std::string& file)
{
    // Pairs of group code and string value; numeric values of binary files are skipped, since only
    // the string tags with codes 0 and 2 are looked at.
    std::vector<std::pair<int, std::string>> tags;
    // The explicit length of 22 keeps the final '\0' in the sentinel, which a literal alone would
    // drop at that NUL.
    static const std::string sentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);
    if (file.starts_with(sentinel)) {
        std::size_t at = sentinel.size();
        while (at + 2 <= file.size()) {
            // Binary codes are two bytes, low byte first; for example, the bytes 0x0A 0x00 give
            // code 10.
            const int code = static_cast<unsigned char>(file[at]) | static_cast<unsigned char>(file[at + 1]) << 8;
            at += 2;
            // These codes carry NUL-terminated strings; a string with no terminator ends the scan,
            // and the tags read up to that point are kept.
            if (code < 10 || code == 100 || (code >= 1000 && code < 1010)) {
                const std::size_t end = file.find('\0', at);
                if (end == std::string::npos)
                    break;
                tags.emplace_back(code, file.substr(at, end - at));
                at = end + 1;
            } else {
                // Numeric values are skipped by width: 4 bytes for codes 90 to 99, 2 bytes for 60
                // to 79, and 8 bytes for every other code (code 10, for example, skips 8).
                at += (code >= 90 && code < 100) ? 4 : (code >= 60 && code < 80) ? 2 : 8;
            }
        }
    } else {
        std::size_t at = 0;
        while (at < file.size()) {
            // In text files each tag is two CRLF-ended lines: the code, then the value. An
            // unfinished pair at the end is dropped, and std::stoi accepts the blank-padded code
            // lines.
            const std::size_t codeEnd = file.find("\r\n", at);
            if (codeEnd == std::string::npos)
                break;
            const std::size_t valueEnd = file.find("\r\n", codeEnd + 2);
            if (valueEnd == std::string::npos)
                break;
            tags.emplace_back(std::stoi(file.substr(at, codeEnd - at)), file.substr(codeEnd + 2, valueEnd - codeEnd - 2));
            at = valueEnd + 2;
        }
    }
    std::vector<std::string> out;
    bool inEntities = false;
    // Only code-0 tags between the (2, "ENTITIES") tag and the next (0, "ENDSEC") are collected; a
    // drawing holding a line and a circle gives two names.
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (tags[i] == std::pair<int, std::string>(2, "ENTITIES"))
            inEntities = true;
        else if (inEntities && tags[i] == std::pair<int, std::string>(0, "ENDSEC"))
            break;
        else if (inEntities && tags[i].first == 0)
            out.push_back(tags[i].second);
    }
    return out;
}

// The base for the sequence tests: attach picks the release and language, acad sends the
// sequences, and received() lists each text sent as one entry.
class Sequences : public AcadFixture {
public:
    // A line and a circle to export.
    void draw() { ASSERT_TRUE(acad.SendCommand("LINE\r0,0\r10,0\r\rCIRCLE\r5,5\r2\r")); }
    // Paths are built by plain concatenation, with the name appended right after what GetTempDir
    // returns.
    std::string temp(const char* name) { return GetTempDir() + name; }
};

// ---- variables ----

TEST_F(Sequences, QueryVarReadsTheValueAtTheVariablesPromptInBothLanguages)
{
    // Each pass attaches a new instance in one language and ends with DoneAcadLibrary; start()
    // runs once both passes are done.
    for (auto language : {acad::Language::English, acad::Language::Japanese}) {
        attach(acad::Release::LT2000i, InLanguage(language));
        // QueryVar leaves the command line at the variable's prompt, while GetVar reads the same
        // value and then cancels that prompt.
        const auto v = acad.QueryVar("CLAYER");
        EXPECT_EQ(v.value, "0");
        EXPECT_FALSE(v.readOnly);
        EXPECT_EQ(instance->commandLine().promptName(), "variable value") << "left at the prompt";
        std::string value;
        EXPECT_TRUE(acad.GetVar("CLAYER", &value));
        EXPECT_EQ(value, "0");
        EXPECT_TRUE(instance->commandLine().idle()) << "GetVar cancels the prompt";
        DoneAcadLibrary();
    }
    start();
}

TEST_F(Sequences, AReadOnlyVariableAnswersInTheHistory)
{
    for (auto language : {acad::Language::English, acad::Language::Japanese}) {
        attach(acad::Release::A2000, InLanguage(language));
        // A read-only variable answers with a history line instead of a value prompt. GetVarNew
        // then sets nothing and returns false, yet it still reports the current value "0" as the
        // old one.
        const auto v = acad.QueryVar("DWGTITLED");
        EXPECT_EQ(v.value, "0");
        EXPECT_TRUE(v.readOnly);
        EXPECT_TRUE(instance->commandLine().idle());
        std::string old = "stale";
        EXPECT_FALSE(acad.GetVarNew("DWGTITLED", "1", &old)) << "nothing was set";
        EXPECT_EQ(old, "0");
        DoneAcadLibrary();
    }
    start();
}

TEST_F(Sequences, GetVarNewSetsAndGivesTheOldValue)
{
    attach(acad::Release::LT98);
    std::string old;
    // The default LUPREC of 4 comes back as the old value. Afterwards the old point is given with
    // six decimals, matching the LUPREC of 6 set just before, and the underscore-prefixed name is
    // accepted.
    EXPECT_TRUE(acad.GetVarNew("LUPREC", "6", &old));
    EXPECT_EQ(old, "4");
    EXPECT_EQ(State(instance).luprec, 6);
    EXPECT_TRUE(instance->commandLine().idle());
    EXPECT_TRUE(acad.GetVarNew("_LASTPOINT", "1.5,2,3", &old));
    EXPECT_EQ(old, "0.000000,0.000000,0.000000");
    EXPECT_EQ(State(instance).lastPoint.z, 3);
}

TEST_F(Sequences, AnUnknownVariableGivesNothing)
{
    attach(acad::Release::LT98);
    // For an unknown variable, QueryVar reports an empty value, and GetVar returns false and also
    // clears its output.
    EXPECT_EQ(acad.QueryVar("NOSUCHVAR").value, "");
    std::string value = "stale";
    EXPECT_FALSE(acad.GetVar("NOSUCHVAR", &value));
    EXPECT_EQ(value, "");
}

// ---- points ----

TEST_F(Sequences, GetPointReadsTheIdOutput)
{
    for (auto language : {acad::Language::English, acad::Language::Japanese}) {
        attach(acad::Release::LT2000i, InLanguage(language));
        // Without the correction, only ID runs, so x is read as ID prints it; 10.123456789 at
        // LUPREC 4 becomes 10.1235.
        instance->queueUser(Pick(10.123456789, -3.5, 0.25));
        double x = 0, y = 0, z = 0;
        EXPECT_TRUE(acad.GetPoint("", false, &x, &y, &z));
        EXPECT_EQ(x, 10.1235) << "as ID prints it, at LUPREC 4";
        EXPECT_EQ(y, -3.5);
        EXPECT_EQ(z, 0.25);
        EXPECT_EQ(received(), std::vector<std::string>{"\003\003_iD\r"});
        DoneAcadLibrary();
    }
    start();
}

TEST_F(Sequences, GetPointWithCorrectionReadsLastPointAtEightDecimals)
{
    attach(acad::Release::LT98);
    // With the correction, LUPREC is raised to 8 and LASTPOINT is read, so 10.123456789 comes back
    // as 10.12345679. The last text cancels that prompt, sets LUPREC back to 4 and cancels again.
    instance->queueUser(Pick(10.123456789, -3.5, 0));
    double x = 0, y = 0, z = 0;
    EXPECT_TRUE(acad.GetPoint("", true, &x, &y, &z));
    EXPECT_EQ(x, 10.12345679);
    EXPECT_EQ(y, -3.5);
    EXPECT_EQ(received(), (std::vector<std::string>{"\003\003_iD\r", "\003\003_LUPREC ", "8\r", "\003\003_LASTPOINT ",
                                                    "\003_LUPREC 4\r\003"}));
    EXPECT_EQ(State(instance).luprec, 4);
    EXPECT_TRUE(instance->commandLine().idle());
}

TEST_F(Sequences, GetPointPutsLuprecBackWhenItFailsAfterChangingIt)
{
    attach(acad::Release::LT2000);
    instance->queueUser(Pick(1.5, 2.5, 0));
    // The abort is raised as soon as LUPREC is 8, so the sequence fails after changing LUPREC; it
    // must still send the text that restores 4 as its last one.
    onEveryRound([this](int) {
        if (State(instance).luprec == 8)
            SetAcadAbortFlag(true);  // the host stops the query of LASTPOINT
    });
    double x = 0, y = 0, z = 0;
    EXPECT_FALSE(acad.GetPoint("", true, &x, &y, &z));
    EXPECT_EQ(State(instance).luprec, 4);
    EXPECT_EQ(received().back(), "\003\003_LUPREC 4\r");
    EXPECT_TRUE(instance->commandLine().idle());
}

TEST_F(Sequences, EscapeDuringGetPointFails)
{
    attach(acad::Release::R14);
    // An escaped pick fails at the ID step: only the ID text is sent and the sequence is no longer
    // busy.
    instance->queueUser(Escape());
    double x = 7, y = 7, z = 7;
    EXPECT_FALSE(acad.GetPoint("", true, &x, &y, &z));
    EXPECT_EQ(received().size(), 1u) << "no correction after a failed pick";
    EXPECT_FALSE(acad.Busy());
}

TEST_F(Sequences, TheExtraTextIsTypedAfterTheCommand)
{
    attach(acad::Release::LT98);
    double x = 0, y = 0, z = 0;
    // The extra text is sent as its own entry right after ID and answers its point prompt, so the
    // point read is 3,4,5.
    EXPECT_TRUE(acad.GetPoint("3,4,5\r", false, &x, &y, &z));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(received(), (std::vector<std::string>{"\003\003_iD\r", "3,4,5\r"}));
}

// ---- DXF export ----

struct DxfCase {
    const char* name;
    acad::Release release;
    acad::Language language;
    // Version 0 means the product's own version and sends no V option. The table maps 1 to R12, 2
    // to R13, 3 to R14 and 4 to 2000.
    int version;
    // A binary file answers the prompt with "B"; a text file answers with precision 16.
    bool binary;
    // Selects the "O single" object option, otherwise "O auto".
    bool single;
    std::string answer;  // what the accuracy prompt is answered with
    std::size_t entities;  // in the file
};

class DxfExport : public Sequences, public ::testing::WithParamInterface<DxfCase> {};

TEST_P(DxfExport, WritesTheSelectionInTheVersionAsked)
{
    const DxfCase& c = GetParam();
    attach(c.release, InLanguage(c.language));
    draw();
    if (c.single) {
        // "ALL" picks the line and the circle in one selection (2 entities). "L" picks only the
        // last object, and the Enter that follows ends the selection (1 entity).
        instance->queueUser({100, "ALL\r"});
    } else {
        instance->queueUser({100, "L\r"});
        instance->queueUser({50, "\r"});
    }
    const std::string file = temp("OUT.DXF");
    // Only texts sent by SelectDxf are checked; those from draw() come before this index.
    const std::size_t before = received().size();
    ASSERT_TRUE(acad.SelectDxf("", c.version, file, c.single, c.binary));

    const auto sent = received();
    // Exactly four texts are sent: FILEDIA off in two parts, then DXFOUT with the quoted file, a
    // transparent 'FILEDIA 1 and the object option, then the answer to the version or precision
    // prompt, ending in two Ctrl-C.
    ASSERT_EQ(sent.size(), before + 4);
    EXPECT_EQ(sent[before], "\003\003_FILEDIA ");
    EXPECT_EQ(sent[before + 1], "0\r");
    EXPECT_EQ(sent[before + 2], "\003\003_DxfOut\r\"" + file + "\"\r'FILEDIA 1\r" + (c.single ? "O single" : "O auto") + "\r");
    EXPECT_EQ(sent[before + 3], c.answer);
    ASSERT_FALSE(State(instance).exports.empty());
    const acad::ExportRecord& r = State(instance).exports.back();
    EXPECT_EQ(r.kind, acad::ExportRecord::Kind::Dxf);
    // The recorded version equals the one asked only where ProductIsRegistry holds for the
    // product; otherwise 0 is recorded.
    EXPECT_EQ(r.version, ProductIsRegistry(acad.Product()) ? c.version : 0);
    EXPECT_EQ(r.binary, c.binary);
    EXPECT_EQ(r.precision, c.binary ? 0 : 16);
    EXPECT_TRUE(r.selected);
    // The written file is parsed back, so the entity count reflects what was actually selected.
    EXPECT_EQ(DxfEntities(Bytes(file)).size(), c.entities);
    EXPECT_EQ(State(instance).filedia, 1) << "FILEDIA is put back";
    EXPECT_TRUE(instance->commandLine().idle());
}

const auto En = acad::Language::English;
const auto Ja = acad::Language::Japanese;

// For example, LT98 in Japanese with version 2 answers "V R13", then 16. R13 and A2000i at version
// 0 have no V option at all.
INSTANTIATE_TEST_SUITE_P(
    Releases, DxfExport,
    ::testing::Values(DxfCase{"LT98_R14", acad::Release::LT98, En, 3, false, true, "V R14\r16\r\003\003", 2},
                      DxfCase{"LT98_Japanese", acad::Release::LT98, Ja, 2, false, true, "V R13\r16\r\003\003", 2},
                      DxfCase{"LT2000i_2000_Binary", acad::Release::LT2000i, En, 4, true, false,
                              "V 2000\rB\r\003\003", 1},
                      DxfCase{"LT2000_Japanese", acad::Release::LT2000, Ja, 1, false, false, "V R12\r16\r\003\003", 1},
                      DxfCase{"A2000i_TheProductsOwn", acad::Release::A2000i, En, 0, false, true, "16\r\003\003", 2},
                      DxfCase{"R14_R12_Binary", acad::Release::R14, En, 1, true, true, "V R12\rB\r\003\003", 2},
                      DxfCase{"R13_NoVersionOption", acad::Release::R13, En, 0, false, true, "16\r\003\003", 2},
                      DxfCase{"LT95_Binary", acad::Release::LT95, Ja, 0, true, false, "B\r\003\003", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sequences, AVersionAboveTheProductsSendsNothing)
{
    // Version 4 is above LT98's highest (R14). A negative version and an empty file name are
    // refused as well, each before any text is sent.
    attach(acad::Release::LT98);
    EXPECT_FALSE(acad.SelectDxf("", 4, temp("OUT.DXF"), true, false));
    EXPECT_FALSE(acad.SelectDxf("", -1, temp("OUT.DXF"), true, false));
    EXPECT_FALSE(acad.SelectDxf("", 0, "", true, false));
    EXPECT_TRUE(received().empty());
}

// A running program whose executable is the file: it cannot be deleted or
// written while the program runs.
class FileInUse : public Program {
public:
    // Starting does nothing, so the program's only effect is to hold its executable file while it
    // runs.
    void start(ProcessContext&) override {}
};

TEST_F(Sequences, AStaleFileThatCannotBeDeletedFailsTheExport)
{
    attach(acad::Release::LT2000i);
    draw();
    const std::string dxf = temp("STALE.DXF");
    const std::string cdf = temp("STALE.CDF");
    ASSERT_TRUE(WriteFileBytes(dxf, "old export"));
    ASSERT_TRUE(WriteFileBytes(cdf, "old extract"));
    // Each spawned program runs from the old output file, so that file can no longer be deleted or
    // written.
    sim::SpawnProgram(std::make_unique<FileInUse>(), dxf);
    sim::SpawnProgram(std::make_unique<FileInUse>(), cdf);
    ASSERT_TRUE(WriteFileBytes(temp("T.TXT"), "BL:NAME C008000\r\n"));
    instance->queueUser({100, "ALL\r"});
    const std::size_t before = received().size();
    // Both exports must remove the existing output first; when they cannot, they fail with nothing
    // sent, and the old content stays as it was.
    EXPECT_FALSE(acad.SelectDxf("", 0, dxf, true, false));
    EXPECT_FALSE(acad.SelectAtt(atCDFOUT, true, cdf, temp("T.TXT")));
    EXPECT_EQ(received().size(), before) << "refused before anything was sent";
    EXPECT_EQ(Bytes(dxf), "old export");
}

TEST_F(Sequences, TheWaitForTheCommandPromptAfterAnExportEnds)
{
    attach(acad::Release::LT2000i);
    draw();
    instance->queueUser({100, "ALL\r"});
    bool typed = false;
    // The user's own LINE keeps AutoCAD from returning to an idle command prompt, so SelectDxf
    // must give up after its prompt limit rather than wait on. The checks allow up to 5000 beyond
    // kPromptLimit, and stoppedBySafety shows that the wait ended by its own limit.
    onEveryRound([&](int) {
        // Once the file is written, the user starts a command of their own.
        if (!typed && !State(instance).exports.empty()) {
            typed = true;
            instance->type("LINE\r");
        }
    });
    const std::uint64_t start = sim::Now();
    EXPECT_FALSE(acad.SelectDxf("", 0, temp("OUT.DXF"), true, false));
    EXPECT_TRUE(typed);
    EXPECT_FALSE(stoppedBySafety);
    EXPECT_GE(sim::Now() - start, kPromptLimit);
    EXPECT_LE(sim::Now() - start, kPromptLimit + 5000);
}

// ---- attribute export ----

struct AttCase {
    const char* name;
    acad::Release release;
    acad::Language language;
    // One of atCDFOUT, atSDFOUT or atDXXOUT; any other number is refused.
    int type;
    bool single;
    // The extraction command expected for the release: "_AtText" for LT98 and R13, "_-AtText" for
    // LT2000i and A2000.
    std::string command;
    acad::ExportRecord::Kind kind;
};

class AttExport : public Sequences, public ::testing::WithParamInterface<AttCase> {};

TEST_P(AttExport, ExtractsInTheFormatAsked)
{
    const AttCase& c = GetParam();
    attach(c.release, InLanguage(c.language));
    draw();
    const std::string tmpl = temp("TEMPLATE.TXT");
    ASSERT_TRUE(WriteFileBytes(tmpl, "BL:NAME C008000\r\nBL:X N010004\r\n"));
    // "L" selects only the circle (1 object); "ALL" and then Enter selects both (2 objects).
    if (c.single) {
        instance->queueUser({100, "L\r"});
    } else {
        instance->queueUser({100, "ALL\r"});
        instance->queueUser({50, "\r"});
    }
    const std::string out = temp(c.type == atDXXOUT ? "OUT.DXX" : "OUT.TXT");
    // DXX extraction takes no template, so it is given an empty name and records an empty
    // template.
    const std::string given = c.type == atDXXOUT ? "" : tmpl;
    ASSERT_TRUE(acad.SelectAtt(c.type, c.single, out, given));
    const auto sent = received();
    // The command and its object option must arrive together as one text, wherever it falls in the
    // sequence.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "\003\003" + c.command + (c.single ? " O single\r" : " O auto\r")),
              sent.end());
    const acad::ExportRecord& r = State(instance).exports.back();
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.file, out);
    EXPECT_EQ(r.templateFile, c.type == atDXXOUT ? "" : tmpl);
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.objects, c.single ? 1u : 2u);
    if (c.type == atDXXOUT) {
        // The drawing holds only a line and a circle, so the DXX file has no entities.
        EXPECT_TRUE(DxfEntities(Bytes(out)).empty()) << "no block with attributes in the drawing";
    }
    EXPECT_EQ(State(instance).filedia, 1);
    EXPECT_TRUE(instance->commandLine().idle());
}

INSTANTIATE_TEST_SUITE_P(
    Releases, AttExport,
    ::testing::Values(AttCase{"LT98_Cdf", acad::Release::LT98, En, atCDFOUT, true, "_AtText",
                              acad::ExportRecord::Kind::Cdf},
                      AttCase{"LT2000i_Sdf_DashCommand", acad::Release::LT2000i, En, atSDFOUT, false, "_-AtText",
                              acad::ExportRecord::Kind::Sdf},
                      AttCase{"A2000_Dxx_Japanese", acad::Release::A2000, Ja, atDXXOUT, true, "_-AtText",
                              acad::ExportRecord::Kind::Dxx},
                      AttCase{"R13_Cdf_Japanese", acad::Release::R13, Ja, atCDFOUT, false, "_AtText",
                              acad::ExportRecord::Kind::Cdf}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sequences, AttributeExportRefusesTheTemplateAsItsOutput)
{
    attach(acad::Release::LT98);
    const std::string tmpl = temp("X.TXT");
    ASSERT_TRUE(WriteFileBytes(tmpl, "BL:NAME C008000\r\n"));
    // The same file written another way: other letter case, "/", a "." step.
    std::string sameFile = GetTempDir() + "./x.txt";
    // Lowercases the path and turns "\" into "/", so the file is the same but the text differs.
    for (char& c : sameFile)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A plain text comparison would miss the match, so the refusal shows that the paths are
    // compared in a normal form.
    ASSERT_NE(sameFile, tmpl);
    EXPECT_FALSE(acad.SelectAtt(atCDFOUT, true, sameFile, tmpl));
    EXPECT_FALSE(acad.SelectAtt(atCDFOUT, true, temp("Y.TXT"), temp("MISSING.TXT"))) << "no template";
    EXPECT_FALSE(acad.SelectAtt(7, true, temp("Y.TXT"), tmpl)) << "no such format";
    EXPECT_TRUE(received().empty());
    EXPECT_EQ(Bytes(tmpl), "BL:NAME C008000\r\n") << "the template is still there";
}

// ---- scripts ----

TEST_F(Sequences, RunScriptWritesTheFileWithCrLfAndAutoCadRunsItLineByLine)
{
    attach(acad::Release::LT2000i);
    const std::string file = temp("RUN.SCR");
    // LF, lone CR and CRLF all become CRLF, and an existing CRLF is not doubled:
    // "CIRCLE\r5,5\r\n2\n" is written as "CIRCLE\r\n5,5\r\n2\r\n". The empty line is kept, and it
    // ends LINE.
    EXPECT_TRUE(acad.RunScript(file, "LINE\n0,0\n10,10\n\nCIRCLE\r5,5\r\n2\n", false));
    EXPECT_EQ(Bytes(file), "LINE\r\n0,0\r\n10,10\r\n\r\nCIRCLE\r\n5,5\r\n2\r\n");
    // One text sends both steps: FILEDIA 0, then SCRIPT with the file in quotes.
    EXPECT_EQ(received(), (std::vector<std::string>{"\003\003_FILEDIA 0\r_SCRIPT \"" + file + "\"\r"}));
    const auto& entities = instance->commandLine().drawing().entities();
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(entities[0].kind, acad::Kind::Line);
    EXPECT_EQ(entities[1].kind, acad::Kind::Circle);
    EXPECT_EQ(entities[1].radius, 2);
    EXPECT_EQ(State(instance).filedia, 0) << "not put back: the script may still run";

    // Again from the file as it stands.
    EXPECT_TRUE(acad.RunScript(file, "", false));
    EXPECT_EQ(instance->commandLine().drawing().entities().size(), 4u);
}

TEST_F(Sequences, ATransparentScriptRunsInsideTheCurrentCommand)
{
    attach(acad::Release::A2000i);
    ASSERT_TRUE(acad.SendCommand("LINE\r0,0\r"));
    const std::string file = temp("INSIDE.SCR");
    // The transparent form prefixes each command with an apostrophe and sends no Ctrl-C, so the
    // LINE already running takes the script's points.
    EXPECT_TRUE(acad.RunScript(file, "10,0\n10,10\n", true));
    EXPECT_EQ(received().back(), "'_FILEDIA 0\r'_SCRIPT \"" + file + "\"\r");
    ASSERT_TRUE(acad.SendCommand("\r"));
    const auto& entities = instance->commandLine().drawing().entities();
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(entities[0].points.size(), 3u) << "the script's points continued the line";
}

TEST_F(Sequences, RunScriptWithoutTextNeedsAFileWithSomethingInIt)
{
    attach(acad::Release::LT98);
    // With empty text the file must exist and hold something; an empty file name is refused even
    // when text is given. Nothing is sent in any of these cases.
    EXPECT_FALSE(acad.RunScript(temp("MISSING.SCR"), "", false));
    ASSERT_TRUE(WriteFileBytes(temp("EMPTY.SCR"), ""));
    EXPECT_FALSE(acad.RunScript(temp("EMPTY.SCR"), "", false));
    EXPECT_FALSE(acad.RunScript("", "LINE\n", false));
    EXPECT_TRUE(received().empty());
}

TEST_F(Sequences, WithFiledia1AFileCommandOpensADialogThatCancelsWhenClosed)
{
    // What the sequences prevent by setting FILEDIA to 0 first.
    attach(acad::Release::LT98);
    // With FILEDIA still 1, SCRIPT opens a file dialog. Command text fails while it is open, and
    // closing it cancels the command and leaves the prompt idle.
    ASSERT_TRUE(acad.SendCommand("_SCRIPT \"C:\\TEMP\\X.SCR\"\r"));
    const Hwnd dialog = acad.FindDialog();
    ASSERT_NE(dialog, 0u);
    EXPECT_FALSE(acad.SendCommand("LINE\r")) << "AutoCAD takes no command text while the dialog is open";
    SendMessage(dialog, WM_CLOSE, 0, 0);
    EXPECT_EQ(acad.FindDialog(), 0u);
    EXPECT_TRUE(instance->commandLine().idle());
    EXPECT_TRUE(acad.SendCommand("LINE\r"));
}

// ---- a command the user runs ----

TEST_F(Sequences, UserWaitCallsNextWithTheEchoOnceTheCommandHasEnded)
{
    // UserWait calls first with the id before sending, then sends the trimmed command after two
    // Ctrl-C. Once the command ends, it calls next with the id and the echo, and next's answer is
    // the result.
    attach(acad::Release::LT2000i);
    instance->queueUser(Pick(0, 0));
    instance->queueUser(Pick(10, 10));
    instance->queueUser({100, "\r"});
    std::vector<std::string> calls;
    const bool result = acad.UserWait(
        42, " LINE ", "",
        [&](std::int32_t id) {
            calls.push_back("first " + std::to_string(id));
            return true;
        },
        [&](std::int32_t id, const std::string& echo) {
            calls.push_back("next " + std::to_string(id) + " " + echo.substr(0, 4));
            return false;  // the next callback's answer is the result
        });
    EXPECT_FALSE(result);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 42", "next 42 LINE"}));
    EXPECT_EQ(received().front(), "\003\003LINE\r");
    EXPECT_EQ(instance->commandLine().drawing().entities().size(), 1u);
}

TEST_F(Sequences, UserWaitEndsWithoutNextWhenTheUserPressesEscape)
{
    attach(acad::Release::LT98);
    // An Escape cancels the command, so next is never called and the result is false; a null first
    // is accepted.
    instance->queueUser(Pick(0, 0));
    instance->queueUser(Escape());
    bool nextCalled = false;
    EXPECT_FALSE(acad.UserWait(1, "LINE", "", nullptr, [&](std::int32_t, const std::string&) {
        nextCalled = true;
        return true;
    }));
    EXPECT_FALSE(nextCalled);
}

TEST_F(Sequences, UserWaitWhoseFirstSaysNoSendsNothing)
{
    attach(acad::Release::LT98);
    // A first callback that says no, or that throws, makes UserWait return false with nothing sent
    // and the object not left busy.
    EXPECT_FALSE(acad.UserWait(1, "LINE", "", [](std::int32_t) { return false; }, nullptr));
    EXPECT_TRUE(received().empty());
    EXPECT_FALSE(acad.UserWait(1, "LINE", "", [](std::int32_t) -> bool { throw std::runtime_error("host"); },
                               nullptr));
    EXPECT_FALSE(acad.Busy());
}

// ---- line mode ----

struct Run {
    // A named call of one sequence that returns whether it succeeded; InLineMode expects true and
    // Spliced expects false.
    const char* name;
    std::function<bool(Sequences&, TAcadObject&, acad::Instance&)> run;
};

class InLineMode : public Sequences, public ::testing::WithParamInterface<Run> {};

TEST_P(InLineMode, SequencesStillDeliverTheirOwnTextsWhole)
{
    attach(acad::Release::LT2000i);
    draw();
    // Line mode is switched on before the sequence; each sequence must still succeed and leave the
    // command line idle.
    acad.SetLineMode(true);
    EXPECT_TRUE(GetParam().run(*this, acad, *instance));
    EXPECT_TRUE(instance->commandLine().idle());
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, InLineMode,
    ::testing::Values(Run{"GetVar",
                          [](Sequences&, TAcadObject& a, acad::Instance&) {
                              std::string v;
                              return a.GetVar("CLAYER", &v) && v == "0";
                          }},
                      Run{"GetVarNew",
                          [](Sequences&, TAcadObject& a, acad::Instance& in) {
                              std::string v;
                              return a.GetVarNew("LUPREC", "2", &v) && in.commandLine().control().luprec == 2;
                          }},
                      Run{"GetPointCorrected",
                          [](Sequences&, TAcadObject& a, acad::Instance& in) {
                              in.queueUser(Pick(1.25, 2, 0));
                              double x = 0, y = 0, z = 0;
                              return a.GetPoint("", true, &x, &y, &z) && x == 1.25;
                          }},
                      Run{"SelectDxf",
                          [](Sequences& t, TAcadObject& a, acad::Instance& in) {
                              in.queueUser({100, "ALL\r"});
                              return a.SelectDxf("", 0, t.temp("LINE.DXF"), true, false);
                          }},
                      Run{"SelectAtt",
                          [](Sequences& t, TAcadObject& a, acad::Instance& in) {
                              in.queueUser({100, "ALL\r"});
                              return a.SelectAtt(atDXXOUT, true, t.temp("LINE.DXX"), "");
                          }},
                      Run{"RunScript",
                          [](Sequences& t, TAcadObject& a, acad::Instance& in) {
                              // Three entities: the line and circle from draw() plus the script's
                              // circle.
                              return a.RunScript(t.temp("LINE.SCR"), "CIRCLE\n1,1\n1\n", false) &&
                                     in.commandLine().drawing().entities().size() == 3;
                          }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- texts spliced into commands ----

class Spliced : public Sequences, public ::testing::WithParamInterface<Run> {};

TEST_P(Spliced, AreRefusedBeforeAnythingIsSent)
{
    attach(acad::Release::LT2000i);
    // Each text carries a CR, a blank, a quote, a Ctrl-C or nothing at all. LUPREC staying at 4
    // shows that no hidden "_LUPREC 0" was ever run.
    EXPECT_FALSE(GetParam().run(*this, acad, *instance));
    EXPECT_TRUE(received().empty());
    EXPECT_EQ(State(instance).luprec, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Spliced,
    ::testing::Values(Run{"VariableNameWithACr",
                          [](Sequences&, TAcadObject& a, acad::Instance&) {
                              std::string v;
                              return a.GetVar("CLAYER\r_LUPREC\r0\r", &v);
                          }},
                      Run{"VariableNameWithABlank",
                          [](Sequences&, TAcadObject& a, acad::Instance&) {
                              // QueryVar signals a refusal only by an empty value, so the result
                              // is negated to give false when refused.
                              return !a.QueryVar("LUPREC 0\r").value.empty();
                          }},
                      Run{"EmptyVariableName",
                          [](Sequences&, TAcadObject& a, acad::Instance&) {
                              std::string v;
                              return a.GetVar("", &v);
                          }},
                      Run{"NewValueWithABlank",
                          [](Sequences&, TAcadObject& a, acad::Instance&) {
                              std::string v;
                              return a.GetVarNew("CLAYER", "0 _LUPREC 0", &v);
                          }},
                      Run{"NewValueWithCtrlC",
                          [](Sequences&, TAcadObject& a, acad::Instance&) {
                              std::string v;
                              return a.GetVarNew("CLAYER", "0\003_LUPREC\r0", &v);
                          }},
                      Run{"DxfFileWithAQuote",
                          [](Sequences&, TAcadObject& a, acad::Instance&) {
                              return a.SelectDxf("", 0, "C:\\TEMP\\A\"\r_LUPREC\r0\r\"", true, false);
                          }},
                      Run{"ExtractFileWithACr",
                          [](Sequences&, TAcadObject& a, acad::Instance&) {
                              return a.SelectAtt(atDXXOUT, true, "C:\\TEMP\\A.DXX\r_LUPREC\r0", "");
                          }},
                      Run{"ScriptFileWithAQuote",
                          [](Sequences&, TAcadObject& a, acad::Instance&) {
                              return a.RunScript("C:\\TEMP\\A\".SCR", "LINE\n", false);
                          }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
