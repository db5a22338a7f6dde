// The JWW export's refusals and what it does with values it cannot write:
// the file is complete or not written at all, the old file stays until the
// new one is whole, and the user hears of everything left out.
#include "jww/export.h"
#include "jww/jwwpath.h"
#include "jww/writer.h"
#include "profiledraw/band_values.h"
#include "profiledraw/rules.h"
#include "support/routes.h"
#include "support/run_inputs.h"
#include "support/jww_parse.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using jwwtest::Kind;
using jwwtest::Record;

std::string readFile(const fs::path& p)
{
    // Reads the bytes as stored, without newline conversion, so the test sees exactly what the
    // export wrote.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// m starts as the small route for every test, and told holds the notices of the last export.
class JwwExportFile : public ::testing::Test {
protected:
    fs::path dir;
    route::Model m = routetest::SmallRoute();
    // What the last export told the user, in order.
    std::vector<profiledraw::Notice> told;

    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "jwwtestXXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
    }
    void TearDown() override
    {
        std::error_code ec;
        // Owner rights are added back first, because one test makes the folder read-only, and that
        // would stop remove_all from deleting the files inside it.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    jww::ExportResult run(const std::string& sv = "100", const std::string& sh = "500")
    {
        // Every run passes a datum level of "10" along with the given vertical and horizontal
        // scale texts.
        jww::ExportResult r = jww::ExportProfileJww(m, routetest::RunInputsFor(m, "10", sv, sh));
        told = r.told;
        return r;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& n : told) out.push_back(n.text);
        return out;
    }
    bool completionShown() const
    {
        for (const auto& t : texts())
            if (t == jww::CompletedMessage) return true;
        return false;
    }
    // The folder holds only these names (no temporary file left behind).
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(JwwExportFile, WritesTheNameWithTxtAddedAndReportsCompletion)
{
    m.JwwPath = (dir / "route").string();
    const auto r = run();
    ASSERT_TRUE(r.completed) << r.error;
    EXPECT_EQ(m.JwwPath, (dir / "route.txt").string());
    EXPECT_EQ(names(), std::vector<std::string>{"route.txt"});
    EXPECT_NO_THROW(jwwtest::ParseJww(readFile(dir / "route.txt")));
    EXPECT_EQ(texts(), std::vector<std::string>{jww::CompletedMessage});
    // After a completed export, the model holds the screen values: sh 500, sv 100, and a datum of
    // 10 in both fields.
    EXPECT_EQ(m.ScaleH, 500);
    EXPECT_EQ(m.ScaleV, 100);
    EXPECT_EQ(m.DatumLevel, 10);
    EXPECT_EQ(m.DatumLevelCopy, 10);
}

TEST_F(JwwExportFile, ReplacesAnOldFileWholeAndKeepsItsPermissions)
{
    const fs::path file = dir / "old.TXT";
    // The old file is 200000 bytes of 'x', far longer than the new one, so any leftover would show
    // up as an 'x'.
    writeFile(file, std::string(200000, 'x'));
    // The file is given the mode owner read and write plus group read, and the check below expects
    // exactly this mode on the replaced file.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    m.JwwPath = file.string();
    ASSERT_TRUE(run().completed);
    // The name stays old.TXT with no .txt added, and no other entry remains in the folder.
    EXPECT_EQ(names(), std::vector<std::string>{"old.TXT"});
    const std::string bytes = readFile(file);
    EXPECT_NO_THROW(jwwtest::ParseJww(bytes));
    EXPECT_EQ(bytes.find('x'), std::string::npos);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(JwwExportFile, AFolderThatCannotBeWrittenGivesAnErrorAndNoCompletion)
{
    // A path through a regular file cannot be created, whoever runs the test.
    writeFile(dir / "notafolder", "keep");
    m.JwwPath = (dir / "notafolder" / "route.txt").string();
    const auto r = run();
    EXPECT_FALSE(r.completed);
    EXPECT_FALSE(completionShown());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].text.find("書き出せませんでした"), std::string::npos);
    EXPECT_EQ(told[0].kind, profiledraw::Notice::Kind::Error);
    // The regular file in the way is left untouched.
    EXPECT_EQ(readFile(dir / "notafolder"), "keep");
}

// The screen's values and the band texts are the route's only once the file
// is in place; a file that cannot be written changes none of them (the name
// keeps its ".txt").
TEST_F(JwwExportFile, AFileThatCannotBeWrittenLeavesTheScalesDatumAndBandTexts)
{
    writeFile(dir / "notafolder", "keep");
    m.JwwPath = (dir / "notafolder" / "route").string();
    const route::Model before = m;
    // These values differ from those of the fixture's run, so any change they caused would show.
    const auto r = jww::ExportProfileJww(m, routetest::RunInputsFor(m, "7.5", "200", "1000"));
    ASSERT_FALSE(r.completed);
    EXPECT_EQ(m.ScaleH, before.ScaleH);
    EXPECT_EQ(m.ScaleV, before.ScaleV);
    EXPECT_EQ(m.DatumLevel, before.DatumLevel);
    EXPECT_EQ(m.DatumLevelCopy, before.DatumLevelCopy);
    EXPECT_EQ(m.BandText, before.BandText);
    // The only change to the model is that the name has gained ".txt".
    EXPECT_EQ(m.JwwPath, (dir / "notafolder" / "route.txt").string());

    // In a writable folder the same inputs complete, and only then are the values taken.
    m.JwwPath = (dir / "route").string();
    ASSERT_TRUE(jww::ExportProfileJww(m, routetest::RunInputsFor(m, "7.5", "200", "1000")).completed);
    EXPECT_EQ(m.ScaleH, 1000);
    EXPECT_EQ(m.ScaleV, 200);
    EXPECT_EQ(m.DatumLevel, 7.5f);
    EXPECT_EQ(m.DatumLevelCopy, 7.5f);
    // The expected band texts are the old table, formatted against the updated model.
    profiledraw::BandTextTable expected = before.BandText;
    profiledraw::FormatBandValues(m, expected);
    EXPECT_EQ(m.BandText, expected);
    EXPECT_NE(m.BandText, before.BandText);
}

TEST_F(JwwExportFile, AReadOnlyFolderLeavesTheOldFileIntact)
{
    // The superuser ignores permission bits, so the test would not show anything.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const fs::path file = dir / "route.txt";
    writeFile(file, "lc2\r\n");
    // The folder is left read and execute only, so no new file can be created beside the old one.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    m.JwwPath = file.string();
    EXPECT_FALSE(run().completed);
    EXPECT_FALSE(completionShown());
    EXPECT_EQ(readFile(file), "lc2\r\n");
}

TEST_F(JwwExportFile, AFailedReplaceLeavesTheOldEntryAndNoTemporaryFile)
{
    // The name is taken by a folder that is not empty: it is refused, and
    // nothing is written beside it.
    fs::create_directory(dir / "route.txt");
    writeFile(dir / "route.txt" / "inside", "keep");
    m.JwwPath = (dir / "route.txt").string();
    EXPECT_FALSE(run().completed);
    EXPECT_FALSE(completionShown());
    // No temporary file has been left beside the folder that is in the way.
    EXPECT_EQ(names(), std::vector<std::string>{"route.txt"});
    EXPECT_EQ(readFile(dir / "route.txt" / "inside"), "keep");
}

TEST_F(JwwExportFile, NamesOfTheLongestLengthAreWritten)
{
    // 251 characters plus ".txt" make 255 bytes, the longest single name that common Linux file
    // systems accept.
    m.JwwPath = (dir / std::string(251, 'j')).string();
    ASSERT_TRUE(run().completed);
    EXPECT_EQ(names(), std::vector<std::string>{std::string(251, 'j') + ".txt"});
}

struct Refusal {
    const char* name;
    std::string sv, sh;
    int rows;
    std::string path;
    std::string message;
};

// Lets gtest print a case by its name.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class JwwExportRefuses : public JwwExportFile, public ::testing::WithParamInterface<Refusal> {};

TEST_P(JwwExportRefuses, BeforeAnyFileIsOpened)
{
    const Refusal& c = GetParam();
    // Only the elevation case uses a datum of -40000; every other case has a valid datum of 10.
    const std::string dl = std::string(c.name) == "ElevationScaleOutOfRange" ? "-40000" : "10";
    const jww::ExportInputs in = routetest::RunInputsFor(m, dl, c.sv, c.sh);
    // 0 rows leaves nothing to draw, and 60 rows is more than the table holds.
    m.ProfileRowCount = static_cast<route::Integer>(c.rows);
    // An empty path stays empty, and "sub/" names a folder but no file.
    m.JwwPath = c.path.empty() ? "" : (dir / c.path).string();
    // 1234 is a marker value: if the export took anything from the screen, it would change.
    m.ScaleH = 1234;
    const auto r = jww::ExportProfileJww(m, in);
    told = r.told;
    EXPECT_FALSE(r.completed);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_NE(texts()[0].find(c.message), std::string::npos) << texts()[0];
    // Nothing is created, not even a temporary file.
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(m.ScaleH, 1234);  // nothing taken from the screen
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, JwwExportRefuses,
    ::testing::Values(Refusal{"VerticalScaleZero", "0", "500", 4, "a", profiledraw::ScaleMessage},
                      Refusal{"VerticalScaleNotANumber", "abc", "500", 4, "a", profiledraw::ScaleMessage},
                      Refusal{"HorizontalScaleZero", "100", "0", 4, "a", profiledraw::ScaleMessage},
                      Refusal{"NegativeScale", "-100", "500", 4, "a", profiledraw::ScaleMessage},
                      Refusal{"NoRows", "100", "500", 0, "a", profiledraw::EmptyProfileMessage},
                      Refusal{"MoreRowsThanTheTable", "100", "500", 60, "a", "表の大きさ"},
                      Refusal{"EmptyName", "100", "500", 4, "", "ファイル名を入力してください。"},
                      Refusal{"FolderWithoutFileName", "100", "500", 4, "sub/", "ファイル名を入力してください。"},
                      Refusal{"ElevationScaleOutOfRange", "100", "500", 4, "a", "標高目盛"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JwwExportFile, AnEmptyExcavationDepthIsSkippedAndTheUserIsTold)
{
    // The second depth text of row 3 is emptied.
    m.Rows[3].DigDepthText[1] = "";
    m.JwwPath = (dir / "route.txt").string();
    const auto r = run();
    ASSERT_TRUE(r.completed) << r.error;
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_NE(r.notes[0].find("掘削深（行3 上流側）"), std::string::npos) << r.notes[0];
    // The notes come before the completion message.
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_NE(texts()[0].find("掘削深"), std::string::npos);
    EXPECT_EQ(texts()[1], jww::CompletedMessage);
    // Everything after the skipped value is in the file, up to the title.
    const auto rs = jwwtest::ParseJww(readFile(dir / "route.txt"));
    EXPECT_EQ(rs.back().text, "縦　断　図");
}

TEST_F(JwwExportFile, AJunctionInvertThatIsNotANumberLosesOnlyItsSectionAndInvertText)
{
    // "12.8m" is not a number, so this junction pipe cannot be drawn.
    m.Rows[2].JunctionPipe[1] = "12.8m";
    m.JwwPath = (dir / "route.txt").string();
    const auto r = run();
    ASSERT_TRUE(r.completed);
    // One note for the pipe, in the words the AutoCAD drawing uses as well.
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_EQ(r.notes[0], "行2 の取付管1（管底高「12.8m」、管径「150」）は、管底高が数値でないため、断面と管底高の文字を省きました。");
    const auto rs = jwwtest::ParseJww(readFile(dir / "route.txt"));
    EXPECT_EQ(jwwtest::OfKind(rs, Kind::Ellipse).size(), 2u);  // the other junction pipe and the round utility
    int pipeTexts = 0;
    for (const Record& t : jwwtest::OfKind(rs, Kind::Text))
        if (t.text == " J1" || t.text == "◎150" || t.text == " 10.00 %") ++pipeTexts;
    EXPECT_EQ(pipeTexts, 3);
}

TEST_F(JwwExportFile, ControlCharactersAndCharactersOutsideCp932AreReplacedAndReported)
{
    // CR and LF are each replaced, which gives the two spaces in "No.2  lc8".
    m.Rows[2].ProfileText[route::ProfileRow::ManholeNo] = "No.2\r\nlc8";
    // The emoji has no CP932 form and becomes '?'. Each of the two values gives one note.
    m.BuriedPipeName[1] = "水道😀";
    m.JwwPath = (dir / "route.txt").string();
    const auto r = run();
    ASSERT_TRUE(r.completed);
    EXPECT_EQ(r.notes.size(), 2u);
    const auto rs = jwwtest::ParseJww(readFile(dir / "route.txt"));
    bool name = false, utility = false;
    for (const Record& t : jwwtest::OfKind(rs, Kind::Text)) {
        // rfind with position 0 tests for a prefix.
        if (t.text.rfind("No.2  lc8 ", 0) == 0) name = true;
        if (t.text == "水道?") utility = true;
    }
    EXPECT_TRUE(name);
    EXPECT_TRUE(utility);
}

TEST_F(JwwExportFile, CountsBeyondTheirTablesAreHeldToTheTables)
{
    // Each count is set past what its table holds.
    m.BuriedPipeCount = 30;
    m.BuriedBoxCount = 11;
    m.RefPointCount = 70;
    m.JwwPath = (dir / "route.txt").string();
    const auto r = run();
    ASSERT_TRUE(r.completed);
    auto told = [&](const char* part) {
        return std::count_if(r.notes.begin(), r.notes.end(),
                             [&](const std::string& n) { return n.find(part) != std::string::npos; });
    };
    EXPECT_EQ(told("最初の 10 件"), 1);
    EXPECT_EQ(told("最初の 50 点"), 1);
    // Entries past the filled ones have no diameter: their sections are left out, each named.
    EXPECT_EQ(told("管径が 0 か空"), 9);  // the route has one round utility of its own
    EXPECT_NO_THROW(jwwtest::ParseJww(readFile(dir / "route.txt")));
}

TEST(JwwPathRules, TxtIsAddedUnlessTheNameEndsInItInAnyCase)
{
    EXPECT_EQ(jww::JwwFinalPath("a"), "a.txt");
    EXPECT_EQ(jww::JwwFinalPath("a.txt"), "a.txt");
    EXPECT_EQ(jww::JwwFinalPath("a.TXT"), "a.TXT");
    EXPECT_EQ(jww::JwwFinalPath("a.Txt"), "a.Txt");
    EXPECT_EQ(jww::JwwFinalPath("a.jww"), "a.jww.txt");
    EXPECT_EQ(jww::JwwFinalPath("a.txt.bak"), "a.txt.bak.txt");
    EXPECT_EQ(jww::JwwFinalPath("atxt"), "atxt.txt");
    EXPECT_EQ(jww::JwwFinalPath("/tmp/図面.TxT"), "/tmp/図面.TxT");
}

// A stream that fails after a number of bytes, as a full disk does.
class FailingBuffer : public std::streambuf {
public:
    // room is the number of bytes the buffer accepts before it fails.
    explicit FailingBuffer(std::size_t room) : room_(room) {}

protected:
    int_type overflow(int_type c) override
    {
        // Once no room is left, a single-character write fails.
        if (room_ == 0) return traits_type::eof();
        --room_;
        return c;
    }
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        // At most room bytes are taken. A count short of n makes the ostream set badbit.
        const auto take = std::min<std::streamsize>(n, static_cast<std::streamsize>(room_));
        room_ -= static_cast<std::size_t>(take);
        return take;
    }

private:
    std::size_t room_;
};

TEST(JwwWriteFailure, AStreamThatFailsMidwayStopsTheExportWithAnError)
{
    route::Model m = routetest::SmallRoute();
    profiledraw::FormatBandValues(m);
    // The buffer has 500 bytes of room, so the write fails partway through.
    FailingBuffer buffer(500);
    std::ostream out(&buffer);
    // The writer must report the failure by throwing JwwWriteError rather than returning normally.
    EXPECT_THROW(jww::WriteProfileJww(m, routetest::RunInputsFor(m), out), jww::JwwWriteError);
}

}  // namespace
