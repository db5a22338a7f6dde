/*
 * Checks the workbook that route::FormatWorkbook lays out once route::CreateRouteSheets has made
 * its sheets and the model holds its start values. The checks cover the sheet order, the titles
 * and 19 header fields of both data sets of 縦断ｼｰﾄ, the column widths, the borders and fills of
 * rows 4 to 50, and the labels of 区間外管. expectFreshLayout holds every cell check. The tests run it
 * on a new workbook, on one saved and opened again, and on one formatted twice. Formatting a book
 * without the route sheets must throw SheetNotFound, and a last test has python3 with openpyxl
 * read the saved file.
 */
#include "route/sheetlayout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "route/model.h"
#include "workbook/workbook.h"

namespace {

namespace fs = std::filesystem;

// The headers of row 4, field 1..19, as the report shows them.
const std::array<std::string, 20> kHeaders{
    "",           "ﾏﾝﾎｰﾙNo",    "管　径",     "落　差",     "測　点",       "単　距",     "地盤高",
    "基準高上流", "基準高下流", "管底高上流", "管底高下流", "土被り上流", "土被り下流", "勾  配",
    "マンホール名称", "管名称", "内　高",     "底　厚",     "天　厚",       " 基礎厚",
};
// Width in characters of field 1..19 (0: the standard width).
const std::array<double, 20> kWidths{0, 10, 7, 7, 7, 7, 9, 11, 11, 11, 11, 11, 11, 7, 15, 0, 0, 0, 0, 0};

// Sheets are created before formatting, because FormatWorkbook throws SheetNotFound on a book that
// lacks them.
std::shared_ptr<wb::Workbook> freshWorkbook()
{
    route::Model m;
    route::ApplyStartValues(m);
    auto book = wb::Workbook::New();
    route::CreateRouteSheets(*book);
    route::FormatWorkbook(m, *book);
    return book;
}

// The layout checked cell by cell; runs on a new workbook and on one saved
// and opened again.
void expectFreshLayout(wb::Workbook& book)
{
    // ASSERT ends the check here, so the at(1) to at(4) calls below never go past the sheet count.
    ASSERT_EQ(book.count(), 4);
    EXPECT_EQ(book.at(1).name(), "ＩＰ座標入力");
    EXPECT_EQ(book.at(2).name(), "区間外管");
    EXPECT_EQ(book.at(3).name(), "縦断ｼｰﾄ");
    EXPECT_EQ(book.at(4).name(), "Sheet1");

    wb::Sheet& p = book.sheet("縦断ｼｰﾄ");
    EXPECT_EQ(p.text(2, 2), "縦 断 曲 線 計 算 調 書");
    EXPECT_EQ(p.text(2, 22), "縦 断 曲 線 計 算 調 書(変更）");
    EXPECT_EQ(p.fontSize(2, 2), 22);
    EXPECT_EQ(p.fontSize(2, 22), 22);
    EXPECT_EQ(p.fontSize(2, 3), 11);
    // Data set 0 uses columns 1 to 19 and data set 1 uses columns 21 to 39 (base 20), which leaves
    // column 20 between them.
    for (int base : {0, 20})
        for (int k = 1; k <= 19; ++k) {
            SCOPED_TRACE("column " + std::to_string(base + k));
            // kHeaders and kWidths leave index 0 unused, so k is the field number directly.
            EXPECT_EQ(p.text(4, base + k), kHeaders[static_cast<std::size_t>(k)]);
            EXPECT_DOUBLE_EQ(p.columnWidth(base + k), kWidths[static_cast<std::size_t>(k)]);
        }
    // Column 20, the separator, keeps the standard width and stays empty for 60 rows.
    EXPECT_EQ(p.columnWidth(20), 0);
    for (int row = 1; row <= 60; ++row)
        EXPECT_TRUE(p.isEmpty(row, 20)) << "T" << row;

    using wb::Line;
    for (int row = 4; row <= 50; ++row)
        for (int col = 1; col <= 39; ++col) {
            wb::Borders b = p.borders(row, col);
            // The four lines are checked in the order left, top, right, bottom: thin on the outer
            // edge of rows 4 to 50 by columns 1 to 39, and hair inside. For example, row 4 col 39
            // expects hair, thin, thin, hair.
            wb::Borders expected{col == 1 ? Line::Thin : Line::Hair, row == 4 ? Line::Thin : Line::Hair,
                                 col == 39 ? Line::Thin : Line::Hair, row == 50 ? Line::Thin : Line::Hair, true};
            ASSERT_EQ(b, expected) << "row " << row << " col " << col;
            // Row 5 col 21 gives 35, the first column of data set 1; row 4 gives 40 except in
            // column 20. ASSERT stops at the first wrong cell instead of reporting hundreds of
            // them.
            int fill = col == 20 ? 0 : row == 4 ? 40 : (col == 1 || col == 21) ? 35 : 36;
            ASSERT_EQ(p.fill(row, col), fill) << "row " << row << " col " << col;
        }
    // Rows 51 to 54 carry no border or fill, so the grid ends exactly at row 50.
    for (int row = 51; row <= 54; ++row)
        for (int col = 1; col <= 39; ++col) {
            ASSERT_EQ(p.borders(row, col), wb::Borders{}) << "row " << row << " col " << col;
            ASSERT_EQ(p.fill(row, col), 0);
        }

    wb::Sheet& o = book.sheet("区間外管");
    // The same label block appears twice, the second copy 40 rows lower.
    for (int base : {0, 40}) {
        SCOPED_TRACE("block at row " + std::to_string(base));
        EXPECT_EQ(o.text(base + 1, 2), " 流　入");
        EXPECT_EQ(o.text(base + 1, 3), " 流　出");
        // The four-row group of pipe-bottom height, gradient, diameter and route name starts at
        // rows 2, 8 and 13 of each block.
        for (int group : {2, 8, 13}) {
            EXPECT_EQ(o.text(base + group, 1), "管底高");
            EXPECT_EQ(o.text(base + group + 1, 1), "勾　配");
            EXPECT_EQ(o.text(base + group + 2, 1), "管　径");
            EXPECT_EQ(o.text(base + group + 3, 1), "路線名");
        }
        const std::pair<int, const char*> labels[] = {
            {7, "合流管"},  {18, "勾配変化区間路線名"}, {19, "管径"},   {20, "路線名"}, {21, "勾配"},
            {23, "埋設管（円形）"}, {24, "距　離"}, {25, "管底高"}, {26, "管　径"}, {27, "名　称"},
            {28, "埋設管（矩形）"}, {29, "距　離"}, {30, "管底高"}, {31, "　幅"}, {32, "　高"}, {33, "名　称"}};
        for (auto [row, text] : labels)
            EXPECT_EQ(o.text(base + row, 1), text) << "row " << base + row;
        // These rows separate the groups and must stay empty.
        for (int row : {1, 6, 12, 17, 22, 34, 35, 40})
            EXPECT_TRUE(o.isEmpty(base + row, 1)) << "row " << base + row;
    }
    // Formatting writes nothing into ＩＰ座標入力.
    EXPECT_EQ(book.sheet("ＩＰ座標入力").lastRow(1, 100), 0);
}

TEST(WorkbookLayout, FreshLayoutCellByCell)
{
    auto book = freshWorkbook();
    expectFreshLayout(*book);
}

TEST(WorkbookLayout, FreshLayoutSurvivesSaveAndOpen)
{
    // The process id in the name keeps concurrent test runs from sharing one file.
    fs::path path = fs::temp_directory_path() / ("kvt_layout_" + std::to_string(getpid()) + ".xlsx");
    freshWorkbook()->saveAs(path);
    auto book = wb::Workbook::Open(path);
    // The file is removed before the checks, because an ASSERT failing inside expectFreshLayout
    // would return early.
    fs::remove(path);
    expectFreshLayout(*book);
}

TEST(WorkbookLayout, FormattingAgainChangesNothing)
{
    route::Model m;
    route::ApplyStartValues(m);
    auto book = freshWorkbook();
    // Formatting the already formatted book a second time must leave the layout unchanged.
    route::FormatWorkbook(m, *book);
    expectFreshLayout(*book);
}

TEST(WorkbookLayout, MissingSheetIsReported)
{
    route::Model m;
    route::ApplyStartValues(m);
    auto book = wb::Workbook::New();
    // Workbook::New holds none of the route sheets.
    EXPECT_THROW(route::FormatWorkbook(m, *book), wb::SheetNotFound);
}

// An independent reader sees the report as it is laid out.
TEST(WorkbookLayout, OpenpyxlReadsTheReport)
{
    const char* python = "/usr/bin/python3";
    // The test is skipped, not failed, when python3 cannot import openpyxl.
    if (std::system((std::string(python) + " -c 'import openpyxl' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "openpyxl is not installed for " << python;
    fs::path path = fs::temp_directory_path() / ("kvt_openpyxl_" + std::to_string(getpid()) + ".xlsx");
    fs::path script = fs::temp_directory_path() / ("kvt_openpyxl_" + std::to_string(getpid()) + ".py");
    freshWorkbook()->saveAs(path);
    // The script prints nine lines in a fixed order, and they are compared one by one below.
    std::ofstream(script) << R"(import sys
import openpyxl
book = openpyxl.load_workbook(sys.argv[1])
print("|".join(book.sheetnames))
p = book["縦断ｼｰﾄ"]
print(p["B2"].value, "/", p["V2"].value, "/", p["B2"].font.sz)
print("|".join(str(p.cell(row=4, column=c).value) for c in range(1, 40)))
print(p.column_dimensions["A"].width, p.column_dimensions["N"].width, p.column_dimensions["AH"].width)
a4 = p["A4"].border
print(a4.left.style, a4.top.style, a4.right.style, a4.bottom.style)
print(p["AM50"].border.right.style, p["AM50"].border.bottom.style, p["K20"].border.left.style)
print(p["A4"].fill.fill_type, p["A4"].fill.fgColor.rgb, p["A5"].fill.fgColor.rgb, p["B5"].fill.fgColor.rgb)
print(p["A51"].border.left.style, p["A51"].fill.fill_type)
o = book["区間外管"]
print("[%s] [%s] %s %s" % (o["B1"].value, o["C41"].value, o["A58"].value, o["A73"].value))
)";
    std::string command = std::string(python) + " " + script.string() + " " + path.string();
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    int status = pclose(pipe);
    fs::remove(path);
    fs::remove(script);
    // A nonzero exit from the script fails the test and shows its output.
    ASSERT_EQ(status, 0) << out;

    std::string headers;
    // openpyxl prints the empty column 20 as None between the two header sets, and pop_back
    // removes the last separator.
    for (int base : {0, 20}) {
        for (int k = 1; k <= 19; ++k)
            headers += kHeaders[static_cast<std::size_t>(k)] + "|";
        if (base == 0)
            headers += "None|";
    }
    headers.pop_back();
    std::istringstream lines(out);
    std::string line;
    std::vector<std::string> got;
    while (std::getline(lines, line))
        got.push_back(line);
    ASSERT_EQ(got.size(), 9u) << out;
    EXPECT_EQ(got[0], "ＩＰ座標入力|区間外管|縦断ｼｰﾄ|Sheet1");
    EXPECT_EQ(got[1], "縦 断 曲 線 計 算 調 書 / 縦 断 曲 線 計 算 調 書(変更） / 22.0");
    EXPECT_EQ(got[2], headers);
    // Column A has width 10 and reads back as 10.7109375. Columns N and AH, field 14 of each data
    // set with width 15, read back as 15.7109375.
    EXPECT_EQ(got[3], "10.7109375 15.7109375 15.7109375");
    EXPECT_EQ(got[4], "thin thin hair hair");
    // AM50 is the outer corner at column 39, row 50; K20 is an inner cell.
    EXPECT_EQ(got[5], "thin thin hair");
    // A4, A5 and B5 carry the fill codes 40, 35 and 36 that the cell checks expect.
    EXPECT_EQ(got[6], "solid FFFFCC99 FFCCFFCC FFFFFF99");
    EXPECT_EQ(got[7], "None None");
    // C41 is row 1 of the second block, and A58 and A73 are its rows 18 and 33.
    EXPECT_EQ(got[8], "[ 流　入] [ 流　出] 勾配変化区間路線名 名　称");
}

}  // namespace
