#include "workbook/workbook.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder of its own for one test, removed afterwards.
class TempDir {
public:
    TempDir()
    {
        std::string templ = (fs::temp_directory_path() / "kvt_wb_XXXXXX").string();
        path_ = mkdtemp(templ.data());
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, ec);
        fs::remove_all(path_, ec);
    }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::path fixture(const char* name) { return fs::path(KVT_TEST_DATA_DIR) / name; }

TEST(Workbook, NewHasOneSheetAndAddsInFrontOfTheActiveOne)
{
    auto book = wb::Workbook::New();
    ASSERT_EQ(book->count(), 1);
    EXPECT_EQ(book->at(1).name(), "Sheet1");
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
    book->add().rename("A");
    EXPECT_THROW(book->at(2).rename("A"), wb::Error);
    EXPECT_THROW(book->at(2).rename("a/b"), wb::Error);
    EXPECT_THROW(book->at(2).rename(""), wb::Error);
    EXPECT_NO_THROW(book->at(1).rename("A"));  // its own name again
}

struct TextCase {
    const char* written;
    bool number;
    const char* read;
};

class WrittenText : public testing::TestWithParam<TextCase> {};

TEST_P(WrittenText, IsStoredAsNumberOnlyWhenPlainDecimal)
{
    auto book = wb::Workbook::New();
    wb::Sheet& sheet = book->at(1);
    sheet.setText(3, 4, GetParam().written);
    EXPECT_EQ(sheet.isNumber(3, 4), GetParam().number);
    EXPECT_EQ(sheet.text(3, 4), GetParam().read);
}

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
    sheet.setNumber(1, 1, 0.1f);
    sheet.setNumber(1, 2, 1234567.89f);
    sheet.setNumber(1, 3, -0.0f);
    EXPECT_EQ(sheet.text(1, 1), "0.1");
    EXPECT_DOUBLE_EQ(sheet.number(1, 1), 0.1);
    EXPECT_EQ(sheet.text(1, 2), "1234568");
    EXPECT_EQ(sheet.text(1, 3), "0");
}

TEST(Workbook, ClearingKeepsFormats)
{
    auto book = wb::Workbook::New();
    wb::Sheet& sheet = book->at(1);
    sheet.setText(2, 2, "x");
    sheet.setFill({2, 2, 2, 2}, 36);
    sheet.setFontSize(2, 2, 22);
    sheet.setText(3, 3, "y");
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
    sheet.setBorders({4, 1, 6, 3});
    using wb::Line;
    EXPECT_EQ(sheet.borders(4, 1), (wb::Borders{Line::Thin, Line::Thin, Line::Hair, Line::Hair}));
    EXPECT_EQ(sheet.borders(5, 2), (wb::Borders{Line::Hair, Line::Hair, Line::Hair, Line::Hair}));
    EXPECT_EQ(sheet.borders(6, 3), (wb::Borders{Line::Hair, Line::Hair, Line::Thin, Line::Thin}));
    EXPECT_EQ(sheet.borders(7, 3), wb::Borders{});
}

TEST(Workbook, SaveAndOpenKeepValuesAndFormats)
{
    TempDir dir;
    auto book = wb::Workbook::New();
    wb::Sheet& sheet = book->at(1);
    sheet.rename("縦断ｼｰﾄ");
    sheet.setText(2, 2, "縦 断 曲 線 計 算 調 書");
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
    EXPECT_EQ(read.columnWidth(8), 0);
    EXPECT_EQ(read.fontSize(2, 2), 22);
    EXPECT_EQ(read.fontSize(3, 3), 11);
    EXPECT_EQ(read.borders(4, 1).left, wb::Line::Thin);
    EXPECT_EQ(read.borders(20, 20).left, wb::Line::Hair);
    EXPECT_TRUE(read.borders(20, 20).automaticColour);
    EXPECT_EQ(read.fill(4, 19), 40);
    EXPECT_EQ(read.fill(30, 1), 35);
    EXPECT_EQ(read.fill(30, 2), 0);
    // The fill keeps its border and the border its fill.
    EXPECT_EQ(read.borders(4, 19).top, wb::Line::Thin);
}

TEST(Workbook, WhatTheProgramDoesNotModelSurvivesASave)
{
    TempDir dir;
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
    fs::path saved = book->saveAs(dir / "legacy_route.xls");
    EXPECT_EQ(saved, dir / "legacy_route.xlsx");
    auto again = wb::Workbook::Open(saved);
    EXPECT_EQ(again->sheet("縦断ｼｰﾄ").text(6, 3), "0.02");
    EXPECT_EQ(again->sheet("区間外管").text(3, 2), "9.5");
}

TEST(Workbook, OpeningSomethingElseIsAClearError)
{
    TempDir dir;
    std::ofstream(dir / "notes.xlsx") << "not a workbook";
    EXPECT_THROW(wb::Workbook::Open(dir / "notes.xlsx"), wb::FileError);
    EXPECT_THROW(wb::Workbook::Open(dir / "missing.xlsx"), wb::FileError);
}

// A save that cannot finish leaves the old file as it was and says so.
class FailedSave : public testing::Test {
protected:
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
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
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
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(failed);
    EXPECT_NE(message.find("route.xlsx"), std::string::npos) << message;
    expectOldFileIntact();
}

TEST(Workbook, SavesUnderNamesOfTheLongestLengthTheFileSystemAllows)
{
    TempDir dir;
    auto book = wb::Workbook::New();
    book->at(1).setText(1, 1, "long");
    for (std::size_t length : {248u, 255u}) {
        const std::string name = std::string(length - 5, 'n') + ".xlsx";
        ASSERT_EQ(book->saveAs(dir / name), dir / name);
        EXPECT_EQ(wb::Workbook::Open(dir / name)->at(1).text(1, 1), "long");
    }
}

TEST_F(FailedSave, MissingFolder)
{
    EXPECT_THROW(book->saveAs(dir / "gone" / "route.xlsx"), wb::FileError);
    expectOldFileIntact();
}

}  // namespace
