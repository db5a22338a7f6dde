/*
 * Exercises the wb workbook library through its public calls: creating and opening books, naming
 * and finding sheets, how written text becomes a number or stays text, cell formats, saving and
 * reopening, and what a failed save leaves behind. Most tests build a book with Workbook::New or
 * Open and change cells through a Sheet reference taken from at() or sheet(). They then save into
 * a TempDir with saveAs, open the saved file again and compare. The later tests pass the saved
 * file to an external python3 with openpyxl, so the file itself is checked and not only what this
 * library reads back. Sheet positions, rows and columns are all counted from 1.
 */
#include "workbook/workbook.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder of its own for one test, removed afterwards.
class TempDir {
public:
    // mkdtemp replaces the trailing XXXXXX in the buffer in place and creates a folder with that
    // unique name, so the template must be a writable std::string that lives until the call
    // returns.
    TempDir()
    {
        std::string templ = (fs::temp_directory_path() / "kvt_wb_XXXXXX").string();
        path_ = mkdtemp(templ.data());
    }
    // The error_code overloads keep the destructor from throwing even if the folder or its
    // contents cannot be changed.
    ~TempDir()
    {
        std::error_code ec;
        // Owner permissions are given back first, in case a test left the folder read-only,
        // because remove_all cannot delete entries inside a folder without write access.
        fs::permissions(path_, fs::perms::owner_all, ec);
        fs::remove_all(path_, ec);
    }
    // Lets a test write dir / "name.xlsx" to get a path inside its own folder.
    fs::path operator/(const std::string& name) const { return path_ / name; }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Reads the whole file in binary mode, so comparisons are byte for byte with no newline
// translation.
std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Resolves a fixture name against the test data folder named by KVT_TEST_DATA_DIR.
fs::path fixture(const char* name) { return fs::path(KVT_TEST_DATA_DIR) / name; }

TEST(Workbook, NewHasOneSheetAndAddsInFrontOfTheActiveOne)
{
    auto book = wb::Workbook::New();
    ASSERT_EQ(book->count(), 1);
    EXPECT_EQ(book->at(1).name(), "Sheet1");
    // add() puts the new sheet at position 1, in front of the active one, and makes it active, so
    // renaming at(1) names the sheet just added; after three rounds the names stand in reverse
    // loop order and the original Sheet1 is fourth.
    for (const char* name : {"縦断ｼｰﾄ", "区間外管", "ＩＰ座標入力"}) {
        book->add();
        book->at(1).rename(name);
    }
    ASSERT_EQ(book->count(), 4);
    EXPECT_EQ(book->at(1).name(), "ＩＰ座標入力");
    EXPECT_EQ(book->at(2).name(), "区間外管");
    EXPECT_EQ(book->at(3).name(), "縦断ｼｰﾄ");
    EXPECT_EQ(book->at(4).name(), "Sheet1");
    EXPECT_EQ(&book->active(), &book->at(1));
}

TEST(Workbook, MissingSheetIsAClearError)
{
    auto book = wb::Workbook::New();
    // sheet() throws SheetNotFound carrying the requested name and naming it in what(), while
    // find() is the lookup that returns nullptr instead of throwing.
    try {
        book->sheet("縦断ｼｰﾄ");
        FAIL() << "no error";
    } catch (const wb::SheetNotFound& e) {
        EXPECT_EQ(e.sheetName(), "縦断ｼｰﾄ");
        EXPECT_NE(std::string(e.what()).find("縦断ｼｰﾄ"), std::string::npos);
    }
    EXPECT_EQ(book->find("縦断ｼｰﾄ"), nullptr);
}

TEST(Workbook, RenameRefusesTakenAndIllFormedNames)
{
    auto book = wb::Workbook::New();
    // After add(), sheet 2 is the original Sheet1, pushed back by the new sheet; each rename on it
    // must fail, whether the name is held by the other sheet, contains a slash or is empty.
    book->add().rename("A");
    EXPECT_THROW(book->at(2).rename("A"), wb::Error);
    EXPECT_THROW(book->at(2).rename("a/b"), wb::Error);
    EXPECT_THROW(book->at(2).rename(""), wb::Error);
    EXPECT_NO_THROW(book->at(1).rename("A"));  // its own name again
}

// One row of the parameter table: the text written, whether the cell must then hold a number, and
// the text read back.
struct TextCase {
    const char* written;
    bool number;
    const char* read;
};

// gtest finds this overload by argument lookup and uses it to name a failing case by its written
// text instead of printing the struct's raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << "\"" << c.written << "\""; }

class WrittenText : public testing::TestWithParam<TextCase> {};

TEST_P(WrittenText, IsStoredAsNumberOnlyWhenPlainDecimal)
{
    auto book = wb::Workbook::New();
    wb::Sheet& sheet = book->at(1);
    sheet.setText(3, 4, GetParam().written);
    EXPECT_EQ(sheet.isNumber(3, 4), GetParam().number);
    EXPECT_EQ(sheet.text(3, 4), GetParam().read);
}

// Only plain decimals become numbers: an optional sign, leading zeros, a leading point and an
// exponent are accepted, and the number reads back in its shortest general form ("+3.25" gives
// "3.25", "1.5E+07" gives "15000000", "0012" gives "12"). Fractions, dates, times, a leading
// blank, a unit suffix, a bare exponent, a lone sign and the empty string all stay text exactly as
// written.
INSTANTIATE_TEST_SUITE_P(Cells, WrittenText,
                         testing::Values(TextCase{"12", true, "12"}, TextCase{"-0.5", true, "-0.5"},
                                         TextCase{"+3.25", true, "3.25"}, TextCase{"1.5E+07", true, "15000000"},
                                         TextCase{"0012", true, "12"}, TextCase{".5", true, "0.5"},
                                         TextCase{"1/2", false, "1/2"}, TextCase{"2024-01-02", false, "2024-01-02"},
                                         TextCase{"12:30", false, "12:30"}, TextCase{" 12", false, " 12"},
                                         TextCase{"12m", false, "12m"}, TextCase{"1E", false, "1E"},
                                         TextCase{"-", false, "-"}, TextCase{"変化点", false, "変化点"},
                                         TextCase{"", false, ""}));

TEST(Workbook, NumbersAreReadAsValOfTheText)
{
    auto book = wb::Workbook::New();
    wb::Sheet& sheet = book->at(1);
    // number() takes the leading numeric part of the text, so "12.5m" reads as 12.5. Text with no
    // leading number, and a cell never written, both read as 0.
    sheet.setText(1, 1, "12.5m");
    sheet.setText(1, 2, "管");
    EXPECT_DOUBLE_EQ(sheet.number(1, 1), 12.5);
    EXPECT_EQ(sheet.number(1, 2), 0);
    EXPECT_EQ(sheet.number(9, 9), 0);
    EXPECT_EQ(sheet.text(9, 9), "");
}

TEST(Workbook, SinglesAreWrittenThroughTheirGeneralText)
{
    auto book = wb::Workbook::New();
    wb::Sheet& sheet = book->at(1);
    // A float goes through its general text, so 0.1f is stored as "0.1" and number() then gives
    // the double 0.1, not the float's widened value. 1234567.89f appears rounded to the seven
    // digits "1234568", and negative zero appears as "0".
    sheet.setNumber(1, 1, 0.1f);
    sheet.setNumber(1, 2, 1234567.89f);
    sheet.setNumber(1, 3, -0.0f);
    EXPECT_EQ(sheet.text(1, 1), "0.1");
    EXPECT_DOUBLE_EQ(sheet.number(1, 1), 0.1);
    EXPECT_EQ(sheet.text(1, 2), "1234568");
    EXPECT_EQ(sheet.text(1, 3), "0");
    // A cell holds no infinity: writing one is an error, not a 0.
    EXPECT_THROW(sheet.setNumber(1, 1, std::numeric_limits<float>::infinity()), wb::Error);
    EXPECT_THROW(sheet.setNumber(1, 1, -std::numeric_limits<float>::infinity()), wb::Error);
    EXPECT_THROW(sheet.setNumber(1, 1, std::numeric_limits<float>::quiet_NaN()), wb::Error);
    // None of the refused writes touches the cell, which still holds its earlier value.
    EXPECT_EQ(sheet.text(1, 1), "0.1");
}

TEST(Workbook, ClearingKeepsFormats)
{
    auto book = wb::Workbook::New();
    wb::Sheet& sheet = book->at(1);
    sheet.setText(2, 2, "x");
    // Ranges are given as first row, first column, last row, last column, so {2, 2, 2, 2} is the
    // single cell at row 2, column 2.
    sheet.setFill({2, 2, 2, 2}, 36);
    sheet.setFontSize(2, 2, 22);
    sheet.setText(3, 3, "y");
    // clear() and clearContents() remove values only: the fill and font size set on row 2, column
    // 2 remain. lastRow then reports 0, because formats alone do not count as content.
    sheet.clear(3, 3);
    EXPECT_TRUE(sheet.isEmpty(3, 3));
    sheet.clearContents();
    EXPECT_TRUE(sheet.isEmpty(2, 2));
    EXPECT_EQ(sheet.fill(2, 2), 36);
    EXPECT_EQ(sheet.fontSize(2, 2), 22);
    EXPECT_EQ(sheet.lastRow(1, 100), 0);
}

TEST(Workbook, BordersAreThinOutsideAndHairInside)
{
    auto book = wb::Workbook::New();
    wb::Sheet& sheet = book->at(1);
    // The range runs from row 4, column 1 to row 6, column 3. Edge cells get Thin on the sides
    // that face out and Hair on the sides that face in, so (4,1) and (6,3) each have two Thin
    // sides. Every side of the middle cell (5,2) is Hair, and (7,3), outside the range, has no
    // border.
    sheet.setBorders({4, 1, 6, 3});
    using wb::Line;
    EXPECT_EQ(sheet.borders(4, 1), (wb::Borders{Line::Thin, Line::Thin, Line::Hair, Line::Hair}));
    EXPECT_EQ(sheet.borders(5, 2), (wb::Borders{Line::Hair, Line::Hair, Line::Hair, Line::Hair}));
    EXPECT_EQ(sheet.borders(6, 3), (wb::Borders{Line::Hair, Line::Hair, Line::Thin, Line::Thin}));
    EXPECT_EQ(sheet.borders(7, 3), wb::Borders{});
}

// Writes one of each kind of value and format, saves, reopens and checks that each one survives.
// The sheet added last goes to the front, which is why at(1) of the reopened book is 本管データ.
TEST(Workbook, SaveAndOpenKeepValuesAndFormats)
{
    TempDir dir;
    auto book = wb::Workbook::New();
    wb::Sheet& sheet = book->at(1);
    sheet.rename("縦断ｼｰﾄ");
    sheet.setText(2, 2, "縦 断 曲 線 計 算 調 書");
    // A leading blank, a full-width space and a text of one blank must come back untrimmed.
    sheet.setText(4, 1, " 流　入");
    sheet.setText(5, 1, " ");
    sheet.setNumber(5, 4, 12.345f);
    sheet.setColumnWidth(1, 10);
    sheet.setColumnWidth(7, 11);
    sheet.setFontSize(2, 2, 22);
    sheet.setBorders({4, 1, 50, 39});
    sheet.setFill({4, 1, 4, 19}, 40);
    sheet.setFill({5, 1, 50, 1}, 35);
    book->add().rename("本管データ");
    // saveAs returns the path it actually wrote; for an .xlsx name that is the name given.
    fs::path path = book->saveAs(dir / "route.xlsx");
    EXPECT_EQ(path, dir / "route.xlsx");

    auto again = wb::Workbook::Open(path);
    ASSERT_EQ(again->count(), 2);
    EXPECT_EQ(again->at(1).name(), "本管データ");
    wb::Sheet& read = again->sheet("縦断ｼｰﾄ");
    EXPECT_EQ(read.text(2, 2), "縦 断 曲 線 計 算 調 書");
    EXPECT_EQ(read.text(4, 1), " 流　入");
    EXPECT_EQ(read.text(5, 1), " ");
    EXPECT_TRUE(read.isNumber(5, 4));
    EXPECT_EQ(read.text(5, 4), "12.345");
    EXPECT_DOUBLE_EQ(read.columnWidth(1), 10);
    EXPECT_DOUBLE_EQ(read.columnWidth(7), 11);
    // A column whose width was never set reads 0, and a cell whose font size was never set reads
    // 11.
    EXPECT_EQ(read.columnWidth(8), 0);
    EXPECT_EQ(read.fontSize(2, 2), 22);
    EXPECT_EQ(read.fontSize(3, 3), 11);
    EXPECT_EQ(read.borders(4, 1).left, wb::Line::Thin);
    // (20,20) lies inside the bordered range, rows 4 to 50 by columns 1 to 39, away from its edge,
    // so it has hairlines in the automatic colour.
    EXPECT_EQ(read.borders(20, 20).left, wb::Line::Hair);
    EXPECT_TRUE(read.borders(20, 20).automaticColour);
    EXPECT_EQ(read.fill(4, 19), 40);
    EXPECT_EQ(read.fill(30, 1), 35);
    // Column 2 is just outside the fill on column 1, rows 5 to 50, so it has no fill.
    EXPECT_EQ(read.fill(30, 2), 0);
    // The fill keeps its border and the border its fill.
    EXPECT_EQ(read.borders(4, 19).top, wb::Line::Thin);
}

TEST(Workbook, WhatTheProgramDoesNotModelSurvivesASave)
{
    TempDir dir;
    // The fixture is copied first because the test saves over the copy. Formulas, untouched sheets
    // and cells the program does not model must pass through the open and save, while the cleared
    // sheet keeps only its new value.
    fs::copy_file(fixture("foreign_route.xlsx"), dir / "foreign.xlsx");
    auto book = wb::Workbook::Open(dir / "foreign.xlsx");
    EXPECT_EQ(book->sheet("本管データ").formula(22, 5), "C22+D22");
    wb::Sheet& profile = book->sheet("縦断ｼｰﾄ");
    EXPECT_EQ(profile.text(5, 1), "No.1");
    EXPECT_EQ(profile.text(6, 3), "0.02");
    profile.clearContents();
    profile.setText(5, 1, "A");
    book->add().rename("新しい");
    book->saveAs(dir / "foreign.xlsx");

    auto again = wb::Workbook::Open(dir / "foreign.xlsx");
    EXPECT_EQ(again->sheet("本管データ").formula(22, 5), "C22+D22");
    EXPECT_EQ(again->sheet("本管データ").text(1, 1), "本管数量");
    EXPECT_EQ(again->sheet("区間外管").text(35, 8), "メモ: 埋設物は現地確認");
    EXPECT_EQ(again->sheet("縦断ｼｰﾄ").text(5, 1), "A");
    EXPECT_TRUE(again->sheet("縦断ｼｰﾄ").isEmpty(6, 3));
    // Six sheets means the added sheet was appended to all of the fixture's sheets and none was
    // lost.
    EXPECT_EQ(again->count(), 6);
    EXPECT_NE(again->find("新しい"), nullptr);
}

TEST(Workbook, LegacyXlsIsReadForItsValuesAndSavedAsXlsx)
{
    TempDir dir;
    auto book = wb::Workbook::Open(fixture("legacy_route.xls"));
    ASSERT_EQ(book->count(), 3);
    wb::Sheet& profile = book->sheet("縦断ｼｰﾄ");
    EXPECT_EQ(profile.text(5, 1), "No.1");
    EXPECT_EQ(profile.text(7, 4), "65.5");
    EXPECT_EQ(profile.text(5, 14), "1号");
    EXPECT_EQ(book->sheet("ＩＰ座標入力").number(7, 3), 12.25);
    // Given a .xls name, saveAs writes .xlsx: the returned path has its extension changed, and the
    // reopened file is that one.
    fs::path saved = book->saveAs(dir / "legacy_route.xls");
    EXPECT_EQ(saved, dir / "legacy_route.xlsx");
    auto again = wb::Workbook::Open(saved);
    EXPECT_EQ(again->sheet("縦断ｼｰﾄ").text(6, 3), "0.02");
    EXPECT_EQ(again->sheet("区間外管").text(3, 2), "9.5");
}

TEST(Workbook, OpeningSomethingElseIsAClearError)
{
    TempDir dir;
    // A file with an .xlsx name but plain text inside, and a path that does not exist, must both
    // raise FileError rather than yield an empty book.
    std::ofstream(dir / "notes.xlsx") << "not a workbook";
    EXPECT_THROW(wb::Workbook::Open(dir / "notes.xlsx"), wb::FileError);
    EXPECT_THROW(wb::Workbook::Open(dir / "missing.xlsx"), wb::FileError);
}

// A save that cannot finish leaves the old file as it was and says so.
class FailedSave : public testing::Test {
protected:
    // Saves a small book holding "old" at route.xlsx and keeps its exact bytes. It then builds a
    // 200 by 20 book of non-ASCII text whose save must replace that file and writes well past the
    // 1000-byte limit used below.
    void SetUp() override
    {
        auto old = wb::Workbook::New();
        old->at(1).setText(1, 1, "old");
        old->saveAs(path());
        oldBytes = fileBytes(path());
        book = wb::Workbook::New();
        for (int r = 1; r <= 200; ++r)
            for (int c = 1; c <= 20; ++c)
                book->at(1).setText(r, c, "新しい内容 " + std::to_string(r * c));
    }
    fs::path path() const { return dir / "route.xlsx"; }
    // The earlier file must be byte for byte unchanged and must still open with its old cell. The
    // folder must hold nothing else, so no temporary or partial file may be left beside it.
    void expectOldFileIntact()
    {
        EXPECT_EQ(fileBytes(path()), oldBytes);
        EXPECT_EQ(wb::Workbook::Open(path())->at(1).text(1, 1), "old");
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename(), "route.xlsx") << "left behind: " << entry.path();
    }
    TempDir dir;
    std::string oldBytes;
    std::shared_ptr<wb::Workbook> book;
};

TEST_F(FailedSave, UnwritableFolder)
{
    // Root is not bound by folder permission bits, so the read-only folder would not make the save
    // fail.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    // Read and search only: the existing file can still be read, but no file can be created,
    // renamed or removed in the folder.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(book->saveAs(path()), wb::FileError);
    fs::permissions(dir.path(), fs::perms::owner_all);
    expectOldFileIntact();
}

TEST_F(FailedSave, DiskFullHalfwayThrough)
{
    // The file size limit makes the write fail part way, as a full disk does;
    // its signal, which would end the program, is not left to kill it.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    auto previous = std::signal(SIGXFSZ, SIG_DFL);
    struct rlimit small = old;
    // Only the soft limit is lowered, to 1000 bytes, and the hard limit is kept, so the saved
    // values can be set back without extra privilege.
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    bool failed = false;
    std::string message;
    try {
        book->saveAs(path());
    } catch (const wb::FileError& e) {
        failed = true;
        message = e.what();
    }
    // Limit and signal handling are restored before any check, so later writes by this process,
    // including gtest's own output, are not capped.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(failed);
    // The error message must name the file that could not be written.
    EXPECT_NE(message.find("route.xlsx"), std::string::npos) << message;
    expectOldFileIntact();
}

TEST(Workbook, SavesUnderNamesOfTheLongestLengthTheFileSystemAllows)
{
    TempDir dir;
    auto book = wb::Workbook::New();
    book->at(1).setText(1, 1, "long");
    // Each name is length minus 5 letters plus the five characters of ".xlsx", so the 255 case is
    // 250 n's and the extension. 255 bytes is the usual longest single file name on Linux file
    // systems. saveAs must return exactly that path, and the file must reopen.
    for (std::size_t length : {248u, 255u}) {
        const std::string name = std::string(length - 5, 'n') + ".xlsx";
        ASSERT_EQ(book->saveAs(dir / name), dir / name);
        EXPECT_EQ(wb::Workbook::Open(dir / name)->at(1).text(1, 1), "long");
    }
}

TEST_F(FailedSave, MissingFolder)
{
    // The target's folder does not exist, so the save fails with FileError, and route.xlsx in the
    // test folder must stay untouched.
    EXPECT_THROW(book->saveAs(dir / "gone" / "route.xlsx"), wb::FileError);
    expectOldFileIntact();
}

}  // namespace

namespace {

// Runs Debian's Python (with openpyxl) on a script; gives what it prints.
std::string python(const std::string& script, const fs::path& file)
{
    // The script is written into its own temporary folder, which is removed when the function
    // returns, after the child has finished.
    TempDir dir;
    std::ofstream(dir / "check.py") << script;
    // Both paths are wrapped in single quotes for the shell, and 2>&1 folds Python's error output
    // into the result, so a failing script shows its traceback in the mismatch message.
    const std::string command = "/usr/bin/python3 '" + (dir / "check.py").string() + "' '" + file.string() + "' 2>&1";
    std::string out;
    // If popen fails, the result is simply empty, and the caller's comparison then reports the
    // mismatch.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        // Reads until fread returns 0 at the end of the child's output; pclose then waits for the
        // child to exit.
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

fs::path hostile(const char* name) { return fs::path(KVT_TEST_DATA_DIR) / "hostile" / name; }

// Every XML part of the file is parsed by expat, then openpyxl opens the file
// and prints the texts of column A of the first sheet, one repr per line.
constexpr const char* IndependentRead = R"(
import sys, zipfile, xml.etree.ElementTree as ET
import openpyxl
with zipfile.ZipFile(sys.argv[1]) as z:
    for name in z.namelist():
        if name.endswith('.xml') or name.endswith('.rels'):
            ET.fromstring(z.read(name))
book = openpyxl.load_workbook(sys.argv[1])
for row in book.worksheets[0].iter_rows(min_col=1, max_col=1):
    print(repr(row[0].value))
)";

TEST(WorkbookTexts, ControlCharactersAreStoredAsEscapesAndReadBack)
{
    TempDir dir;
    // The list mixes control characters, text that already looks like an escape, an embedded NUL
    // (its length of 6 is given so the string does not stop at it), CR LF, tabs, a leading blank,
    // a three-byte sequence stored as _xFFFE_, and plain text. Each must come back unchanged from
    // this library.
    const std::vector<std::string> texts = {
        "A\x01" "B", "_x0001_", "a_x00e9_b", std::string("nul\0in", 6), "line\r\nbreak", "tab\there", " lead",
        "\xEF\xBF\xBE", "plain", "\tlead", "trail\t",
    };
    auto book = wb::Workbook::New();
    for (std::size_t i = 0; i < texts.size(); ++i)
        book->at(1).setText(static_cast<int>(i) + 1, 1, texts[i]);
    const fs::path file = book->saveAs(dir / "texts.xlsx");

    auto again = wb::Workbook::Open(file);
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(again->at(1).text(static_cast<int>(i) + 1, 1), texts[i]) << i;

    // What an independent reader finds: well-formed XML, the escapes as
    // spreadsheet files store them (this reader turns "_x005F_" back into
    // "_" and leaves the other escapes as they are).
    const std::string out = python(IndependentRead, file);
    // As the expected output shows, a literal "_x0001_" or "a_x00e9_b" in the text is escaped
    // again when written, so a reader does not take it for an escape. CR is written as _x000D_,
    // while LF and tab are written unchanged.
    EXPECT_EQ(out, "'A_x0001_B'\n'_x0001_'\n'a_x00e9_b'\n'nul_x0000_in'\n'line_x000D_\\nbreak'\n"
                   "'tab\\there'\n' lead'\n'_xFFFE_'\n'plain'\n'\\tlead'\n'trail\\t'\n")
        << out;
}

TEST(WorkbookTexts, EscapesWrittenByOtherProgramsAreRead)
{
    TempDir dir;
    auto book = wb::Workbook::New();
    book->at(1).setText(1, 1, "x");
    const fs::path file = book->saveAs(dir / "escapes.xlsx");
    // The script replaces the saved shared string "x" with escapes another program might write: a
    // tab, an escaped underscore and a UTF-16 surrogate pair. These must read back as a tab, a
    // literal "_x0041_" and one four-byte UTF-8 character.
    python(R"(
import sys, zipfile
src = zipfile.ZipFile(sys.argv[1])
parts = {n: src.read(n) for n in src.namelist()}
src.close()
parts['xl/sharedStrings.xml'] = parts['xl/sharedStrings.xml'].replace(b'<t>x</t>', b'<t>a_x0009_b_x005F_x0041_c_xD83D__xDE00_</t>')
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for n, b in parts.items():
        z.writestr(n, b)
)",
           file);
    EXPECT_EQ(wb::Workbook::Open(file)->at(1).text(1, 1), "a\tb_x0041_c\xF0\x9F\x98\x80");
}

// A text that begins or ends with a tab or a blank is stored with its
// white space kept, as XML readers otherwise may drop it.
TEST(WorkbookTexts, LeadingAndTrailingWhiteSpaceIsMarkedToBeKept)
{
    TempDir dir;
    auto book = wb::Workbook::New();
    const char* texts[] = {"\tlead", "trail\t", " both ", "\tx\t"};
    for (int i = 0; i < 4; ++i)
        book->at(1).setText(i + 1, 1, texts[i]);
    const fs::path file = book->saveAs(dir / "space.xlsx");
    // Reads sharedStrings.xml directly and prints each t element's text with its xml:space
    // attribute.
    const std::string out = python(R"(
import sys, zipfile, xml.etree.ElementTree as ET
sst = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('xl/sharedStrings.xml'))
ns = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
for t in sst.iter(ns + 't'):
    print(repr(t.text), t.get('{http://www.w3.org/XML/1998/namespace}space'))
)",
                                   file);
    EXPECT_EQ(out, "'\\tlead' preserve\n'trail\\t' preserve\n' both ' preserve\n'\\tx\\t' preserve\n") << out;
}

// ------------------------------------------------------------- defined names

TEST(WorkbookNames, AHiddenNameIsKeptThroughASaveWhereOtherReadersFindIt)
{
    TempDir dir;
    auto book = wb::Workbook::New();
    book->at(1).rename("区間外管");
    EXPECT_FALSE(book->hasName("Marker_Name"));
    // The target is an A1 reference with the sheet name in quotes; hidden=true must appear as
    // hidden="1" in the saved file.
    book->defineName("Marker_Name", "'区間外管'!$BA$14:$BG$89", /*hidden=*/true);
    EXPECT_TRUE(book->hasName("marker_name"));  // names compare without ASCII case
    // A name containing a blank is refused.
    EXPECT_THROW(book->defineName("a b", "'区間外管'!$A$1"), wb::Error);
    const fs::path file = book->saveAs(dir / "names.xlsx");

    auto again = wb::Workbook::Open(file);
    EXPECT_TRUE(again->hasName("Marker_Name"));
    EXPECT_FALSE(again->hasName("Other"));
    // Saved again, the name is there once.
    again->defineName("MARKER_NAME", "'区間外管'!$BA$14:$BG$89", true);
    again->saveAs(file);
    const std::string out = python(R"(
import sys, zipfile, xml.etree.ElementTree as ET
import openpyxl
openpyxl.load_workbook(sys.argv[1])
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('xl/workbook.xml'))
ns = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
print([child.tag.replace(ns, '') for child in root])
for d in root.iter(ns + 'definedName'):
    print(d.get('name'), d.get('hidden'), d.text)
)",
                                   file);
    // The element order bookViews, sheets, definedNames is checked as well as the single entry.
    EXPECT_EQ(out, "['bookViews', 'sheets', 'definedNames']\nMarker_Name 1 '区間外管'!$BA$14:$BG$89\n") << out;
}

// ------------------------------------------------------------- style table

// The style table's lists as Debian's python counts them in a saved file.
std::string styleCounts(const fs::path& file)
{
    // Prints how many children the fonts, fills, borders and cellXfs lists of styles.xml have, as
    // name=count pairs on one line.
    return python(R"(
import sys, zipfile, xml.etree.ElementTree as ET
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('xl/styles.xml'))
ns = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
print(' '.join(t + '=' + str(len(list(root.find(ns + t)))) for t in ('fonts', 'fills', 'borders', 'cellXfs')))
)",
                  file);
}

// Formats set again on a workbook opened from a file (as every save of the
// route sets them) use what the style table holds instead of adding to it.
TEST(WorkbookStyles, FormatsSetAgainAfterOpeningAddNothingToTheStyleTable)
{
    TempDir dir;
    const fs::path file = dir / "styles.xlsx";
    // The same fonts, borders and fills are applied every session; (60,1) lies outside the
    // bordered rows 4 to 50, so its style has a fill but no border.
    auto format = [](wb::Sheet& sheet) {
        sheet.setFontSize(2, 2, 22);
        sheet.setBorders({4, 1, 50, 39});
        sheet.setFill({4, 1, 4, 19}, 40);
        sheet.setFill({5, 1, 50, 1}, 35);
        sheet.setFill({5, 2, 50, 19}, 36);
        sheet.setFill({60, 1, 60, 1}, 35);
    };
    auto book = wb::Workbook::New();
    format(book->at(1));
    book->saveAs(file);
    const std::string first = styleCounts(file);
    // Three more open, format and save rounds. After each one, the four counts must equal those
    // after the first save, so styles already in the table are found again rather than appended.
    for (int session = 2; session <= 4; ++session) {
        auto again = wb::Workbook::Open(file);
        format(again->at(1));
        again->saveAs(file);
        EXPECT_EQ(styleCounts(file), first) << "session " << session;
    }
    auto last = wb::Workbook::Open(file);
    EXPECT_EQ(last->at(1).fill(60, 1), 35);
    EXPECT_EQ(last->at(1).borders(4, 1), (wb::Borders{wb::Line::Thin, wb::Line::Thin, wb::Line::Hair, wb::Line::Hair}));
    EXPECT_EQ(last->at(1).fontSize(2, 2), 22);
}

TEST(WorkbookLimits, APartNotReadIsNeitherInflatedNorRefusedAndIsCopiedThrough)
{
    TempDir dir;
    auto book = wb::Workbook::New();
    book->at(1).setText(1, 1, "before");
    // Appends a 64 MiB entry of zeros, which compresses to a small size and is larger than
    // MaxReadBytes. Opening must neither inflate nor refuse it, and the save must copy it so the
    // archive still tests clean and the entry keeps all 64 << 20 = 67108864 bytes.
    const fs::path file = book->saveAs(dir / "big.xlsx");
    // 64 MB of zeros, beyond every limit on what is read.
    python(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'a', zipfile.ZIP_DEFLATED) as z:
    z.writestr('xl/media/photo.bin', bytes(64 << 20))
)",
           file);
    // The file is past 60000 bytes, so the added entry is present.
    ASSERT_GT(fs::file_size(file), 60000u);
    ASSERT_GT(64ull << 20, wb::MaxReadBytes);
    auto opened = wb::Workbook::Open(file);
    opened->at(1).setText(1, 1, "after");
    opened->saveAs(file);
    EXPECT_EQ(python(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
print(z.testzip(), len(z.read('xl/media/photo.bin')))
)",
                     file),
              "None 67108864\n");
    EXPECT_EQ(wb::Workbook::Open(file)->at(1).text(1, 1), "after");
}

TEST(WorkbookLimits, NestingWithinTheBoundOpensAndIsWritten)
{
    TempDir dir;
    // This fixture's nesting stays within the reader's bound, so it must open, and its cleared
    // sheet must save and read back.
    fs::copy_file(hostile("nested_within_limit.xlsx"), dir / "nested.xlsx");
    auto book = wb::Workbook::Open(dir / "nested.xlsx");
    wb::Sheet& profile = book->sheet("縦断ｼｰﾄ");
    EXPECT_EQ(profile.text(5, 2), "200");
    profile.clearContents();
    profile.setText(5, 1, "again");
    book->saveAs(dir / "nested.xlsx");
    EXPECT_EQ(wb::Workbook::Open(dir / "nested.xlsx")->sheet("縦断ｼｰﾄ").text(5, 1), "again");
}

TEST(WorkbookLimits, CellsAtTheSheetsEdgesAreKept)
{
    TempDir dir;
    auto book = wb::Workbook::New();
    // A cell at MaxRows and MaxColumns is accepted, and one past either bound throws. After the
    // save, filledCells lists only that corner cell.
    book->at(1).setText(wb::MaxRows, wb::MaxColumns, "corner");
    EXPECT_THROW(book->at(1).setText(wb::MaxRows + 1, 1, "x"), wb::Error);
    EXPECT_THROW(book->at(1).setText(1, wb::MaxColumns + 1, "x"), wb::Error);
    const fs::path file = book->saveAs(dir / "edges.xlsx");
    auto again = wb::Workbook::Open(file);
    EXPECT_EQ(again->at(1).text(wb::MaxRows, wb::MaxColumns), "corner");
    EXPECT_EQ(again->at(1).filledCells(), (std::vector<wb::CellPosition>{{wb::MaxRows, wb::MaxColumns}}));
}

TEST(WorkbookLimits, SheetNamesWithControlCharactersAreRefused)
{
    auto book = wb::Workbook::New();
    // A C0 control byte, and a byte that cannot occur in valid UTF-8, are both refused in a sheet
    // name.
    EXPECT_THROW(book->at(1).rename("a\x01" "b"), wb::Error);
    EXPECT_THROW(book->at(1).rename("a\xff"), wb::Error);
}

}  // namespace
