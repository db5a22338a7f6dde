// AutoCAD LT's DDE service as the LT releases of the stand-in serve it: from
// the moment their windows are there to the end of their process, command
// text typed into their command line unless they are busy, and the drawing
// saved for the user when asked where it is.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "acad/dxf_writer.h"
#include "acad/install.h"
#include "acad/instance.h"
#include "acadcmd/channel.h"
#include "dde/link.h"
#include "dde/server.h"
#include "runtime/cp932.h"
#include "win/process.h"
#include "win/sim.h"
#include "win/window.h"

namespace fs = std::filesystem;
using namespace win;

namespace acad {
// A release prints as its name.
void PrintTo(Release release, std::ostream* os) { *os << FactsOf(release).name; }
}  // namespace acad

namespace {

// Links are opened as this service name, a bar and then the topic.
constexpr const char* Service = "AutoCAD LT.DDE";

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, because
// the stream fails before anything is read.
std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class LtDde : public ::testing::Test {
protected:
    // Installs the release (once) and launches it as the control does.
    std::shared_ptr<acad::Instance> launch(acad::Release release = acad::Release::LT98)
    {
        // Installs only when nothing is installed yet or a different release is wanted, so
        // repeated launches of one release share an installation, and lastInstance returns the
        // newest of them.
        if (!installed || installed->release() != release) {
            acad::InstallOptions options;
            options.language = acad::Language::Japanese;
            installed = acad::Installation::Install(release, options);
            installed->drawingsFolder = drawings;
        }
        // The switches are copied at each launch, so a test sets them before it calls launch.
        installed->switches = switches;
        // The exe path is quoted to form a command line. RunPrograms then lets the simulated
        // process start before its instance is returned.
        EXPECT_TRUE(CreateProcess("\"" + installed->exePath() + "\"", 0, "", StartupInfo{}, &info));
        sim::RunPrograms();
        return installed->lastInstance();
    }
    // A link to the service, as the drawing screen opens it.
    dde::ClientLink link(const std::string& topic = "System")
    {
        dde::ClientLink l;
        l.setLinkTopic(std::string(Service) + "|" + topic);
        l.setLinkMode(dde::ClientLink::Manual);
        return l;
    }
    acadcmd::DrawingFiles askFiles(dde::ClientLink& l)
    {
        // Requests the drawing-files item and reads the answer against the drawings folder the
        // installation was given.
        return acadcmd::ReadDrawingFilesAnswer(l.request(acadcmd::DrawingFilesItem), drawings);
    }
    void TearDown() override
    {
        // Closes the handles of the last CreateProcess only, because a second launch in one test
        // overwrites info.
        CloseHandle(info.process);
        CloseHandle(info.thread);
    }

    sim::TemporaryMachine machine;
    // The fixture never creates this folder, and tests count on that when they check that it does
    // not exist.
    fs::path drawings = machine.root() / "home" / "ドキュメント" / "KVT図面";
    acad::Switches switches;
    std::shared_ptr<acad::Installation> installed;
    ProcessInformation info;
};

class EveryRelease : public LtDde, public ::testing::WithParamInterface<acad::Release> {};

std::string releaseName(const ::testing::TestParamInfo<acad::Release>& info)
{
    // Drops the first eight characters of the release's name, so test names read as shown; a name
    // shorter than that would make substr throw std::out_of_range.
    return std::string(acad::FactsOf(info.param).name).substr(8);  // "LT98", "R14", "2000i"
}

}  // namespace

TEST_P(EveryRelease, OnlyAutoCadLtServesItsDdeService)
{
    // Runs for every release; only those whose facts say lt must serve, and for them a link with a
    // topic other than System throws.
    const bool lt = acad::FactsOf(GetParam()).lt;
    auto instance = launch(GetParam());
    ASSERT_TRUE(instance && instance->running());
    EXPECT_EQ(instance->servesDde(), lt);
    EXPECT_EQ(dde::findServer(Service) != nullptr, lt);
    if (lt) {
        EXPECT_TRUE(link().isOpen());
        EXPECT_THROW(link("Drawing1.dwg"), dde::Error) << "the topic is System";
    }
}

INSTANTIATE_TEST_SUITE_P(Releases, EveryRelease, ::testing::ValuesIn(acad::AllReleases), releaseName);

TEST_F(LtDde, ServesOnceItsWindowsAreThere)
{
    // The start delay keeps the instance running but not serving until WaitForInputIdle returns,
    // by which time its windows exist.
    switches.startDelay = 3000;
    auto instance = launch();
    EXPECT_TRUE(instance->running());
    EXPECT_FALSE(instance->servesDde()) << "still starting";
    EXPECT_EQ(WaitForInputIdle(info.process, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(instance->servesDde());
}

struct EndingCase {
    const char* name;
    // Ends the instance in one particular way, given the instance itself and the process handles
    // from launch.
    std::function<void(acad::Instance&, const ProcessInformation&)> end;
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class LtDdeEndings : public LtDde, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(LtDdeEndings, TheServiceEndsWithTheProcess)
{
    auto instance = launch();
    dde::ClientLink l = link();
    // One transaction is made before the ending. Afterwards the link is closed, further executes
    // throw, and the count stays at 1.
    l.execute("LINE 0,0 10,0 \r");
    GetParam().end(*instance, info);
    EXPECT_FALSE(instance->servesDde());
    EXPECT_EQ(dde::findServer(Service), nullptr);
    EXPECT_FALSE(l.isOpen());
    EXPECT_THROW(l.execute("LINE 0,0 10,0 \r"), dde::Error);
    EXPECT_EQ(instance->ddeTransactions(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, LtDdeEndings,
    ::testing::Values(
        EndingCase{"ItsUserEndsIt", [](acad::Instance& i, const ProcessInformation&) { i.exit(); }},
        EndingCase{"ItIsTerminated",
                   [](acad::Instance&, const ProcessInformation& p) { ASSERT_TRUE(TerminateProcess(p.process, 1)); }},
        EndingCase{"TheDesktopIsReset", [](acad::Instance&, const ProcessInformation&) { sim::ResetDesktop(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LtDde, ExecutedTextIsTypedIntoTheCommandLine)
{
    auto instance = launch();
    dde::ClientLink l = link();
    // Eight executes make eight transactions: a LINE, DTEXT answered piece by piece, text
    // converted to code page 932, and two Enters.
    for (const char* text : {"LINE 0,0 100,50 \r", "DTEXT \r", "\r\r", "0,-500\r", "300\r", "0\r"})
        l.execute(text);
    l.execute(rt::ToCp932("縦　断　図\r"));
    l.execute("\r\r");
    const acad::CommandLine& line = instance->commandLine();
    EXPECT_EQ(line.promptName(), "DTEXT start point") << "the text block stays open, as the drawings leave it";
    EXPECT_TRUE(line.faults().empty());
    ASSERT_EQ(line.drawing().entities().size(), 2u);
    const acad::Entity& ground = line.drawing().entities()[0];
    EXPECT_EQ(ground.kind, acad::Kind::Line);
    ASSERT_EQ(ground.points.size(), 2u);
    EXPECT_EQ(ground.points[1].x, 100);
    EXPECT_EQ(ground.points[1].y, 50);
    EXPECT_EQ(line.drawing().entities()[1].text, "縦　断　図");
    EXPECT_NE(line.historyText().find("縦　断　図"), std::string::npos);
    EXPECT_EQ(instance->ddeTransactions(), 8);
    EXPECT_TRUE(instance->received().empty()) << "DDE is not WM_COPYDATA";
}

TEST_F(LtDde, BytesThatAreNotCodePage932AreRefusedAndTheNextTextIsTaken)
{
    auto instance = launch();
    dde::ClientLink l = link();
    // 0x82 is a code page 932 lead byte, and here no second byte follows it. The execute throws,
    // nothing reaches the command line, and the link stays open for the next text.
    EXPECT_THROW(l.execute("LINE 0,0 \x82"), dde::Error);
    EXPECT_EQ(instance->commandLine().transactions(), 0);
    EXPECT_TRUE(l.isOpen());
    l.execute("LINE 0,0 10,0 \r");
    EXPECT_EQ(instance->commandLine().drawing().entities().size(), 1u);
}

struct BusyCase {
    const char* name;
    std::function<void(acad::Switches&)> make;
    bool answers;  // it answers (refusing), rather than not answering at all
};

void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.name; }

class LtDdeBusy : public LtDde, public ::testing::WithParamInterface<BusyCase> {};

// A busy AutoCAD LT takes no transaction: the client is told (a hung one
// does not answer at all), nothing is typed and nothing saved.
TEST_P(LtDdeBusy, RefusesEveryTransaction)
{
    GetParam().make(switches);
    auto instance = launch();
    ASSERT_TRUE(instance->servesDde());
    dde::ClientLink l = link();
    // NoAnswer is caught before the general Error, so that silence and a refusal stay apart.
    try {
        l.execute("LINE 0,0 10,0 \r");
        FAIL() << "took the text while busy";
    } catch (const dde::NoAnswer&) {
        EXPECT_FALSE(GetParam().answers) << "it answers";
    } catch (const dde::Error&) {
        EXPECT_TRUE(GetParam().answers) << "it does not answer";
    }
    // The request must fail, but not with UnknownItem, because the item exists and is only refused
    // while busy.
    try {
        l.request(acadcmd::DrawingFilesItem);
        FAIL() << "answered while busy";
    } catch (const dde::UnknownItem&) {
        FAIL() << "the item is served, only not now";
    } catch (const dde::Error&) {
    }
    EXPECT_EQ(instance->commandLine().transactions(), 0);
    // The drawings folder was never created, so nothing was saved.
    EXPECT_FALSE(fs::exists(drawings));
    EXPECT_TRUE(l.isOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Busy, LtDdeBusy,
    ::testing::Values(BusyCase{"ADialogIsOpen",
                               [](acad::Switches& s) { s.startupDialog = acad::DialogLook{"#32770", "ｽﾀｰﾄｱｯﾌﾟ", ""}; },
                               true},
                      BusyCase{"ItHangs", [](acad::Switches& s) { s.hang = true; }, false},
                      BusyCase{"ItRefuses", [](acad::Switches& s) { s.refuseCommands = true; }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LtDde, TakesTextAgainOnceItsStartUpDialogIsClosed)
{
    switches.startupDialog = acad::DialogLook{"#32770", "ｽﾀｰﾄｱｯﾌﾟ", ""};
    auto instance = launch();
    dde::ClientLink l = link();
    EXPECT_THROW(l.execute("LINE 0,0 10,0 \r"), dde::Error);
    // Closing the startup dialog with WM_CLOSE ends the busy state, and the same text is then
    // taken.
    SendMessage(instance->dialog(), WM_CLOSE, 0, 0);
    l.execute("LINE 0,0 10,0 \r");
    EXPECT_EQ(instance->commandLine().drawing().entities().size(), 1u);
}

// The first AutoCAD LT holds the service; one started while it runs leaves
// the conversations to it.
TEST_F(LtDde, ASecondAutoCadLtLeavesTheServiceToTheFirst)
{
    auto first = launch();
    // Both launches share one installation, but each one yields its own instance.
    auto second = launch();
    ASSERT_NE(first, second);
    EXPECT_TRUE(first->servesDde());
    EXPECT_FALSE(second->servesDde());
    link().execute("LINE 0,0 10,0 \r");
    EXPECT_EQ(first->ddeTransactions(), 1);
    EXPECT_EQ(second->ddeTransactions(), 0);
    second->exit();
    EXPECT_TRUE(first->servesDde()) << "the second's end leaves the first's service alone";
}

TEST_F(LtDde, EndsAsItTakesTheLastTransactionItIsToldTo)
{
    // With exitAfterCommands at 3, the third transaction is still drawn, and then the instance
    // ends and closes the link.
    switches.exitAfterCommands = 3;
    auto instance = launch();
    dde::ClientLink l = link();
    l.execute("LINE 0,0 10,0 \r");
    l.execute("LINE 0,0 20,0 \r");
    EXPECT_TRUE(instance->running());
    l.execute("LINE 0,0 30,0 \r");
    EXPECT_FALSE(instance->running());
    EXPECT_FALSE(l.isOpen());
    EXPECT_THROW(l.execute("LINE 0,0 40,0 \r"), dde::Error);
    EXPECT_EQ(instance->commandLine().drawing().entities().size(), 3u);
}

// Asked where the drawing is, AutoCAD LT saves it into a folder of its own
// below the one it was given, named by the time, and names the two files.
TEST_F(LtDde, AskedForItsDrawingFilesItSavesThemAndNamesThem)
{
    auto instance = launch();
    dde::ClientLink l = link();
    l.execute("LINE 0,0 100,50 \r");
    const acadcmd::DrawingFiles files = askFiles(l);
    ASSERT_EQ(files.state, acadcmd::DrawingFiles::State::Saved);
    const fs::path dxf = files.dxf, script = files.script;
    // The DXF sits in a subfolder of drawings named by the time in the pattern below, and the
    // script sits beside it.
    EXPECT_EQ(dxf.parent_path().parent_path(), drawings);
    EXPECT_TRUE(std::regex_match(dxf.parent_path().filename().string(),
                                 std::regex(R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d)")))
        << dxf;
    EXPECT_EQ(instance->savedFolder(), dxf.parent_path());
    EXPECT_EQ(dxf.filename(), "Drawing1.dxf");
    EXPECT_EQ(script, dxf.parent_path() / "Drawing1.scr");
    std::ostringstream expected;
    // The file must match, byte for byte, what DxfWriter writes for the same drawing, and the
    // script must match the command line's script text converted to code page 932.
    acad::DxfWriter(expected).write(instance->commandLine().drawing());
    EXPECT_EQ(Slurp(dxf), expected.str());
    EXPECT_EQ(Slurp(script), rt::ToCp932(instance->commandLine().scriptText()));

    // Asked again after more was drawn: the same files, holding it all. The
    // item's name is not case-sensitive, as DDE's names are not.
    l.execute("CIRCLE 0,0 5\r");
    const std::string answer = l.request("drawingfiles");
    // The answer names the same two files, and the DXF is rewritten to hold both entities.
    EXPECT_EQ(answer, acadcmd::DrawingFilesAnswer(files.dxf, files.script));
    std::ostringstream both;
    acad::DxfWriter(both).write(instance->commandLine().drawing());
    EXPECT_EQ(Slurp(dxf), both.str());
    EXPECT_EQ(instance->commandLine().drawing().entities().size(), 2u);
}

TEST_F(LtDde, OtherItemsAreNotServed)
{
    launch();
    dde::ClientLink l = link();
    // Neither name is an item of the service, so both requests are refused as unknown rather than
    // as busy.
    EXPECT_THROW(l.request("Topics"), dde::UnknownItem);
    EXPECT_THROW(l.request("DrawingFile"), dde::UnknownItem);
}

// A save that cannot be done is refused with the reason, for the user.
TEST_F(LtDde, ASaveThatCannotBeDoneIsRefusedWithItsReason)
{
    fs::create_directories(drawings.parent_path());
    // A plain file placed where the drawings folder belongs makes creating the folder fail.
    std::ofstream(drawings) << "a file of the user's where the folder goes";
    auto instance = launch();
    dde::ClientLink l = link();
    l.execute("LINE 0,0 100,50 \r");
    try {
        l.request(acadcmd::DrawingFilesItem);
        FAIL() << "saved";
    } catch (const dde::UnknownItem&) {
        FAIL() << "the item is served";
    } catch (const dde::Error& e) {
        // The error text carries the Japanese message and the folder's path.
        EXPECT_NE(std::string(e.what()).find("図面を保存するフォルダを作れませんでした。"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(drawings.string()), std::string::npos) << e.what();
    }
    // The user's file is left as it was, and no folder is recorded.
    EXPECT_EQ(Slurp(drawings), "a file of the user's where the folder goes");
    EXPECT_TRUE(instance->savedFolder().empty());
    EXPECT_TRUE(l.isOpen()) << "AutoCAD LT still runs";
}
