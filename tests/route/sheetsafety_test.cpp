// What the workbook store does with what users keep in their workbooks:
// cells outside the route's rows, the layout of the inlets and borehole
// inputs whatever becomes of its captions, cells of blanks, numbers no Single
// holds, and a style table that does not grow with every save.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "route/model.h"
#include "route/openroute.h"
#include "route/recalc.h"
#include "route/sheetio.h"
#include "route/sheetlayout.h"
#include "sample_route.h"
#include "support/route_books.h"
#include "support/temp_files.h"
#include "workbook/workbook.h"

namespace {

namespace fs = std::filesystem;
using F = route::ProfileRow;

using routetest::Reopen;
using routetest::RouteBook;
using routetest::StartModel;

// Every filled cell of a sheet, for "nothing was written" checks.
std::map<std::pair<int, int>, std::string> cellsOf(const wb::Sheet& sheet)
{
    std::map<std::pair<int, int>, std::string> cells;
    for (const wb::CellPosition& c : sheet.filledCells())
        cells[{c.row, c.col}] = sheet.text(c.row, c.col);
    return cells;
}

// A route of three rows in the current data set, written into the book.
route::Model threeRows(wb::Workbook& book, int dataSet = 0)
{
    route::Model m = StartModel(dataSet);
    m.ProfileRowCount = 3;
    for (int i = 1; i <= 3; ++i) {
        m.Rows[i].ProfileText[F::ManholeNo] = "No." + std::to_string(i);
        m.Rows[i].ProfileText[F::PipeDia] = "200";
        m.Rows[i].ProfileText[F::Station] = std::to_string(20 * (i - 1));
        m.Rows[i].ProfileText[F::GroundHeight] = "12";
    }
    route::RecalcProfile(m);
    route::WriteProfileSheet(m, book);
    return m;
}

// ------------------------------------------------ cells below the route's rows

// A note under the table and a number beside it belong to the user: the
// route opens, and a save keeps them where they are.
TEST(UserCells, BelowAndBesideTheTableDoNotCountAndSurviveASave)
{
    auto book = RouteBook();
    threeRows(*book);
    wb::Sheet& p = book->sheet("縦断ｼｰﾄ");
    p.setText(60, 1, "備考");
    p.setNumber(57, 26, 12);      // Z57, in the 変更 columns
    p.setText(56, 4, "測点の注");  // D56, just below the rows read
    p.setText(10, 20, "区切りの注");  // T10, between the data sets
    p.setText(7, 45, "右の注");   // AS7, right of both data sets
    p.setText(1, 1, "工事名");

    for (int set : {0, 1}) {
        route::Model m = StartModel(set);
        ASSERT_NO_THROW(route::ReadWorkbook(m, *book)) << "data set " << set;
        EXPECT_EQ(m.ProfileRowCount, set == 0 ? 3 : 0);
    }

    route::Model m = StartModel();
    route::ReadWorkbook(m, *book);
    route::RecalcProfile(m);
    route::WriteProfileSheet(m, *book);
    auto again = Reopen(*book);
    const wb::Sheet& q = again->sheet("縦断ｼｰﾄ");
    EXPECT_EQ(q.text(60, 1), "備考");
    EXPECT_EQ(q.text(57, 26), "12");
    EXPECT_EQ(q.text(56, 4), "測点の注");
    EXPECT_EQ(q.text(10, 20), "区切りの注");
    EXPECT_EQ(q.text(7, 45), "右の注");
    EXPECT_EQ(q.text(1, 1), "工事名");
    EXPECT_EQ(q.text(7, 1), "No.3");
}

// Rows 5 to 55 of both data sets are the route's: what a shorter route no
// longer uses is emptied, in both data sets.
TEST(UserCells, TheRouteRowsAreEmptiedUpToRow55)
{
    auto book = RouteBook();
    wb::Sheet& p = book->sheet("縦断ｼｰﾄ");
    p.setText(55, 19, "old");
    route::Model m = StartModel();
    m.ProfileRowCount = 0;
    route::WriteProfileSheet(m, *book);
    EXPECT_TRUE(p.isEmpty(55, 19));
}

// ------------------------------------------------ the layout of 区間外管

// Borehole inputs in their own columns, written by a program of this layout.
void fillBoreholes(wb::Sheet& outer)
{
    for (int row = route::BoreholeFirstRow; row < route::BoreholeFirstRow + 15; ++row)
        for (int c = 0; c < 5; ++c)
            outer.setText(row, route::BoreholeColumn + c, "B" + std::to_string(row) + "-" + std::to_string(c));
}

void expectBoreholesKept(wb::Workbook& book)
{
    route::Model got = StartModel();
    route::ReadBoreholeInputs(got, book);
    EXPECT_EQ(got.Borehole.Inputs[0], "B15-0");
    EXPECT_EQ(got.Borehole.DatumLevel, "B19-0");
    EXPECT_EQ(got.Borehole.Layers[6][1], "B20-1");
    EXPECT_EQ(got.Borehole.NValues[15][2], "B29-4");
}

// Clearing the captions over the inlets and the borehole inputs (they are
// cells like any other) changes nothing of where the store finds them.
TEST(SideTableLayout, ClearingTheCaptionsDoesNotMakeItTheOlderLayout)
{
    auto book = RouteBook();
    EXPECT_TRUE(book->hasName(route::SideTableLayoutName));
    wb::Sheet& outer = book->sheet("区間外管");
    fillBoreholes(outer);
    outer.clear(route::BoreholeFirstRow - 1, route::BoreholeColumn);
    outer.clear(route::InletFirstRow - 1, route::InletColumn);

    auto again = Reopen(*book);
    EXPECT_TRUE(route::HasSideTableLayout(*again));
    route::Model m = threeRows(*again);
    route::WriteInlets(m, *again);
    expectBoreholesKept(*again);
    // The captions are back where the report shows them.
    EXPECT_EQ(again->sheet("区間外管").text(route::BoreholeFirstRow - 1, route::BoreholeColumn),
              route::BoreholeCaption);
}

// A workbook of this layout written before the layout had its name: opening
// it gives it the name, so a caption cleared afterwards loses nothing.
TEST(SideTableLayout, AWorkbookKnownByItsCaptionsGetsItsNameWhenOpened)
{
    auto book = wb::Workbook::New();
    route::CreateRouteSheets(*book);
    wb::Sheet& outer = book->sheet("区間外管");
    outer.setText(route::BoreholeFirstRow - 1, route::BoreholeColumn, route::BoreholeCaption);
    outer.setText(route::InletFirstRow - 1, route::InletColumn, route::InletCaption);
    fillBoreholes(outer);
    ASSERT_FALSE(book->hasName(route::SideTableLayoutName));

    route::Model m = StartModel();
    route::ReadWholeWorkbook(m, *book);
    EXPECT_TRUE(book->hasName(route::SideTableLayoutName));
    outer.clear(route::BoreholeFirstRow - 1, route::BoreholeColumn);
    outer.clear(route::InletFirstRow - 1, route::InletColumn);
    route::WriteProfileSheet(m, *book);
    expectBoreholesKept(*book);
}

// Moving an older layout over never overwrites a cell of the new place that
// already holds something: the write is refused, naming the cells, and the
// workbook stays as it was.
TEST(SideTableLayout, MovingAnOlderLayoutOverFilledCellsIsRefusedAndWritesNothing)
{
    auto book = wb::Workbook::New();
    route::CreateRouteSheets(*book);
    wb::Sheet& outer = book->sheet("区間外管");
    outer.setText(15, 11, "old input");      // K15: the older layout's first input
    outer.setText(20, 54, "user note");      // BB20
    outer.setNumber(45, 59, 3);              // BG45
    wb::Sheet& profile = book->sheet("縦断ｼｰﾄ");
    profile.setText(5, 1, "No.1");
    const auto outerBefore = cellsOf(outer);
    const auto profileBefore = cellsOf(profile);

    route::Model m = StartModel();
    route::ReadWorkbook(m, *book);
    m.Rows[1].ProfileText[F::ManholeNo] = "changed";
    route::RecalcProfile(m);
    using Write = void (*)(const route::Model&, wb::Workbook&);
    const std::pair<const char*, Write> writers[] = {
        {"WriteProfileSheet", route::WriteProfileSheet},
        {"WriteOuterPipeSheet", route::WriteOuterPipeSheet},
        {"WriteInlets", route::WriteInlets},
        {"WriteBoreholeInputs", route::WriteBoreholeInputs},
        {"FormatWorkbook", [](const route::Model& model, wb::Workbook& b) { route::FormatWorkbook(model, b); }},
    };
    for (auto [name, write] : writers) {
        SCOPED_TRACE(name);
        try {
            write(m, *book);
            ADD_FAILURE() << "not refused";
        } catch (const route::RouteSheetError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("BB20"), std::string::npos) << what;
            EXPECT_NE(what.find("BG45"), std::string::npos) << what;
        }
        EXPECT_EQ(cellsOf(outer), outerBefore);
        EXPECT_EQ(cellsOf(profile), profileBefore);
        EXPECT_FALSE(book->hasName(route::SideTableLayoutName));
    }
}

// With the new place empty the older layout moves over as before and the
// workbook gets the layout's name.
TEST(SideTableLayout, AnOlderLayoutMovesOverEmptyCellsAndIsNamed)
{
    auto book = wb::Workbook::New();
    route::CreateRouteSheets(*book);
    book->sheet("区間外管").setText(15, 11, "old input");
    route::Model m = StartModel();
    route::WriteProfileSheet(m, *book);
    EXPECT_TRUE(book->hasName(route::SideTableLayoutName));
    route::Model got = StartModel();
    route::ReadBoreholeInputs(got, *book);
    EXPECT_EQ(got.Borehole.Inputs[0], "old input");
}

// ------------------------------------------------ cells of blanks

// A cell that holds a blank is not empty: the alignment points and the
// inlets run on past it, as far as the cells hold anything.
TEST(BlankCells, ACellOfBlanksIsNotAnEmptyCell)
{
    auto book = RouteBook();
    wb::Sheet& ip = book->sheet("ＩＰ座標入力");
    for (int row = 5; row <= 8; ++row) {
        ip.setNumber(row, 2, 10);
        ip.setNumber(row, 3, 20);
    }
    ip.setText(7, 2, " ");  // B7
    route::Model m = StartModel();
    route::ReadIpSheet(m, *book);
    EXPECT_EQ(m.IpCount, 2);
    EXPECT_EQ(m.IpX[2], 0);  // the blank reads as 0

    wb::Sheet& outer = book->sheet("区間外管");
    for (int j = 0; j < 3; ++j)
        outer.setNumber(route::InletFirstRow + j, route::InletColumn + 1, 5);
    outer.setText(route::InletFirstRow + 1, route::InletColumn + 1, "  ");
    route::ReadInlets(m, *book);
    EXPECT_EQ(m.InletCount, 3);
}

// ------------------------------------------------ numbers no Single holds

// Why a value is too large, as the message says it in brackets: the Single
// itself, or the millimetres a value of ＩＰ座標入力 becomes.
const char* const BeyondASingle = "扱える大きさは ±3.402823E+38 までです";
const char* const BeyondInMillimetres =
    "メートルの値をミリメートルにして持つため、扱える大きさは ±3.402823E+35 までです";

struct UnheldCell {
    const char* name;
    int dataSet;
    const char* sheet;
    int row, col;
    const char* text;
    const char* cell;    // as the message names it
    const char* reason;  // BeyondASingle or BeyondInMillimetres
};

void PrintTo(const UnheldCell& c, std::ostream* os) { *os << c.name; }

class UnheldNumbers : public testing::TestWithParam<UnheldCell> {};

// A number beyond the Single range is refused where it is read, naming its
// cell, its value and why it is too large, and the route open before stays as
// it was. A value of ＩＰ座標入力 is kept in millimetres: one that a Single
// holds only in metres is refused for what it becomes, with the limit in
// metres.
TEST_P(UnheldNumbers, AreRefusedNamingTheirCellAndWhy)
{
    const UnheldCell& c = GetParam();
    auto book = RouteBook();
    threeRows(*book);
    wb::Sheet& ip = book->sheet("ＩＰ座標入力");
    ip.setNumber(5, 2, 1);
    ip.setNumber(5, 3, 1);
    ip.setNumber(6, 2, 2);
    ip.setNumber(6, 3, 2);
    wb::Sheet& outer = book->sheet("区間外管");
    outer.setNumber(route::InletFirstRow, route::InletColumn + 1, 5);
    outer.setNumber(19, 2, 200);  // a gradient section
    outer.setNumber(24, 2, 10);   // a round buried utility
    book->sheet(c.sheet).setText(c.row, c.col, c.text);
    route::Model m = StartModel(c.dataSet);
    m.ProfileRowCount = 7;
    m.IpCount = 9;
    m.InletCount = 4;
    try {
        route::ReadWholeWorkbook(m, *book);
        FAIL() << "not refused";
    } catch (const route::RouteSheetError& e) {
        EXPECT_EQ(std::string(e.what()), std::string("シート「") + c.sheet + "」のセル " + c.cell + "の値「" + c.text +
                                             "」は大きすぎて扱えません（" + c.reason + "）。");
    }
    // The reader that refused changed nothing it reads into.
    if (std::string(c.sheet) == "縦断ｼｰﾄ") {
        EXPECT_EQ(m.ProfileRowCount, 7);
    }
    if (std::string(c.sheet) == "ＩＰ座標入力") {
        EXPECT_EQ(m.IpCount, 9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, UnheldNumbers,
    testing::Values(UnheldCell{"GroundHeight", 0, "縦断ｼｰﾄ", 6, 6, "1E+300", "F6", BeyondASingle},
                    UnheldCell{"StationOfTheChangedCase", 1, "縦断ｼｰﾄ", 5, 24, "-1E+39", "X5", BeyondASingle},
                    UnheldCell{"InnerHeight", 0, "縦断ｼｰﾄ", 7, 16, "4E+40", "P7", BeyondASingle},
                    UnheldCell{"BuriedPipeDiameter", 0, "区間外管", 26, 2, "1E+39", "B26", BeyondASingle},
                    UnheldCell{"SectionGrade", 0, "区間外管", 21, 2, "1E+39", "B21", BeyondASingle},
                    UnheldCell{"InletDepth", 0, "区間外管", 40, 53, "1E+39", "BA40", BeyondASingle},
                    UnheldCell{"IpXInMillimetres", 0, "ＩＰ座標入力", 6, 2, "1E+38", "B6", BeyondInMillimetres},
                    UnheldCell{"IpYInMillimetres", 0, "ＩＰ座標入力", 5, 3, "-3.5E+35", "C5", BeyondInMillimetres},
                    UnheldCell{"IpRadiusInMillimetres", 0, "ＩＰ座標入力", 6, 5, "1E+36", "E6", BeyondInMillimetres},
                    UnheldCell{"IpXBeyondASingle", 0, "ＩＰ座標入力", 6, 2, "1E+39", "B6", BeyondASingle}),
    [](const testing::TestParamInfo<UnheldCell>& info) { return std::string(info.param.name); });

// The largest values a Single holds are read.
TEST(UnheldNumbersEdge, TheLargestSingleIsHeld)
{
    auto book = RouteBook();
    threeRows(*book);
    book->sheet("縦断ｼｰﾄ").setText(6, 6, "3.4E+38");
    route::Model m = StartModel();
    ASSERT_NO_THROW(route::ReadWorkbook(m, *book));
    EXPECT_EQ(m.Rows[2].ProfileText[F::GroundHeight], "3.4E+38");

    // And in millimetres, the largest the metres of ＩＰ座標入力 give.
    wb::Sheet& ip = book->sheet("ＩＰ座標入力");
    ip.setNumber(5, 2, 1);
    ip.setNumber(5, 3, 1);
    ip.setText(6, 2, "-3.4E+35");
    ip.setNumber(6, 3, 2);
    ASSERT_NO_THROW(route::ReadIpSheet(m, *book));
    EXPECT_EQ(m.IpX[1], -3.4e38f);
}

// A value that overflowed on its way (an inner height of metres written in
// millimetres) is refused before anything is written, naming the cell; the
// cell would otherwise have held 0.
TEST(UnheldNumbersEdge, AValueThatCannotBeWrittenIsRefusedBeforeAnythingIsWritten)
{
    auto book = RouteBook();
    route::Model m = threeRows(*book);
    const auto before = cellsOf(book->sheet("縦断ｼｰﾄ"));
    m.Rows[2].InnerHeight = 1e37f;
    m.Rows[1].ProfileText[F::ManholeNo] = "changed";
    try {
        route::WriteProfileSheet(m, *book);
        FAIL() << "not refused";
    } catch (const route::RouteSheetError& e) {
        EXPECT_NE(std::string(e.what()).find("P6"), std::string::npos) << e.what();
    }
    EXPECT_EQ(cellsOf(book->sheet("縦断ｼｰﾄ")), before);
}

// ------------------------------------------------ the style table

// How many fonts, fills, borders and cell formats the style table of a saved
// file holds, as Debian's python reads the styles part.
std::string styleCounts(const fs::path& file)
{
    const std::string command =
        "/usr/bin/python3 -c \"import sys,zipfile,xml.etree.ElementTree as E;"
        "r=E.fromstring(zipfile.ZipFile(sys.argv[1]).read('xl/styles.xml'));"
        "n='{http://schemas.openxmlformats.org/spreadsheetml/2006/main}';"
        "print(' '.join(t+'='+str(len(list(r.find(n+t)))) for t in ('fonts','fills','borders','cellXfs')))\" '" +
        file.string() + "'";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// Opening the sample, saving its route and saving again, session after
// session, leaves the style table and the file's size as they were after the
// first save.
TEST(StyleTable, RepeatedOpenAndSaveLeaveTheStylesAndTheFileSizeAlone)
{
    const testfiles::TempDir folder("kvt_safety");
    const fs::path file = folder / "sessions.xlsx";
    fs::copy_file(fs::path(KVT_SOURCE_DIR) / "samples" / "sample_route.xlsx", file);
    std::string firstStyles;
    std::uintmax_t firstSize = 0;
    for (int session = 1; session <= 4; ++session) {
        SCOPED_TRACE("session " + std::to_string(session));
        auto book = wb::Workbook::Open(file);
        route::Model m = StartModel();
        route::ReadWholeWorkbook(m, *book);
        route::WriteProfileSheet(m, *book);
        book->saveAs(file);
        if (session == 1) {
            firstStyles = styleCounts(file);
            firstSize = fs::file_size(file);
            ASSERT_FALSE(firstStyles.empty());
            continue;
        }
        EXPECT_EQ(styleCounts(file), firstStyles);
        EXPECT_EQ(fs::file_size(file), firstSize);
    }
}

}  // namespace
