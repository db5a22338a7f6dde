/*
 * Exercises reading and writing the route workbook. A sample written, reopened and read gives back
 * its model in either data set, and saving one data set keeps the other set's block and the cells
 * the model does not hold. Missing sheets and over-long tables are refused before the model
 * changes. Side tables, inlets and IP points are read up to their first empty entry, and an older
 * side-table layout is read and moved on write. Models start from StartModel, and Reopen is used
 * wherever a check concerns what a saved book holds; data set 1's profile block lies 20 columns
 * right of data set 0's.
 */
#include "route/sheetio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "route/model.h"
#include "route/recalc.h"
#include "route/sheetlayout.h"
#include "runtime/numtext.h"
#include "sample_route.h"
#include "support/route_books.h"
#include "workbook/workbook.h"

namespace {

namespace fs = std::filesystem;
using F = route::ProfileRow;

using routetest::Reopen;
using routetest::RouteBook;
using routetest::StartModel;

// Reads into a fresh model of data set dataSet everything the tests compare: profile and side
// tables, inlets, borehole inputs and IP points; a missing sheet throws wb::SheetNotFound out of
// it.
route::Model readAll(wb::Workbook& book, int dataSet)
{
    route::Model m = StartModel(dataSet);
    route::ReadWorkbook(m, book);
    route::ReadInlets(m, book);
    route::ReadBoreholeInputs(m, book);
    route::ReadIpSheet(m, book);
    return m;
}

// Sections are compared only for k below SectionPointCount, as n points bound n − 1 sections;
// junction pipes are compared in all 8 slots of each of want's rows.
void expectSideTablesEqual(const route::Model& got, const route::Model& want)
{
    EXPECT_EQ(got.InflowPipe, want.InflowPipe);
    EXPECT_EQ(got.OutflowPipe, want.OutflowPipe);
    for (int i = 1; i <= want.ProfileRowCount; ++i)
        for (int t = 1; t <= 8; ++t)
            EXPECT_EQ(got.Rows[i].JunctionPipe[t], want.Rows[i].JunctionPipe[t]) << "junction " << i << "," << t;
    ASSERT_EQ(got.SectionPointCount, want.SectionPointCount);
    for (int k = 1; k < want.SectionPointCount; ++k) {
        EXPECT_EQ(got.SectionPipeDia[k], want.SectionPipeDia[k]);
        EXPECT_EQ(got.SectionRoute[k], want.SectionRoute[k]);
        EXPECT_EQ(got.SectionGrade[k], want.SectionGrade[k]);
    }
    ASSERT_EQ(got.BuriedPipeCount, want.BuriedPipeCount);
    for (int k = 1; k <= want.BuriedPipeCount; ++k) {
        EXPECT_EQ(got.BuriedPipe[k], want.BuriedPipe[k]);
        EXPECT_EQ(got.BuriedPipeName[k], want.BuriedPipeName[k]);
    }
    ASSERT_EQ(got.BuriedBoxCount, want.BuriedBoxCount);
    for (int k = 1; k <= want.BuriedBoxCount; ++k) {
        EXPECT_EQ(got.BuriedBox[k], want.BuriedBox[k]);
        EXPECT_EQ(got.BuriedBoxName[k], want.BuriedBoxName[k]);
    }
}

// What a Single reads back as from a cell: its 7-digit general text.
float sheetValue(float v) { return rt::ToSingle(rt::Val(rt::GeneralText(v))); }

// Floats are compared with sheetValue of the expected value, since a Single written to a cell
// reads back through its 7-digit general text; the section number is whole and compared as is.
void expectInletsEqual(const route::Model& got, const route::Model& want)
{
    ASSERT_EQ(got.InletCount, want.InletCount);
    for (int j = 1; j <= want.InletCount; ++j) {
        SCOPED_TRACE("inlet " + std::to_string(j));
        EXPECT_EQ(got.InletDepth[j], sheetValue(want.InletDepth[j]));
        for (int c = 1; c <= 2; ++c) {
            EXPECT_EQ(got.InletPos[j][c], sheetValue(want.InletPos[j][c]));
            EXPECT_EQ(got.InletJoinPos[j][c], sheetValue(want.InletJoinPos[j][c]));
        }
        EXPECT_EQ(got.InletGround[j], sheetValue(want.InletGround[j]));
        EXPECT_EQ(got.InletSection[j], want.InletSection[j]);
    }
}

// --------------------------------------------------------------- round trip

class SampleRoundTrip : public testing::TestWithParam<int> {};

// Builds a 10-row sample book, reopens it and reads data set set; the expectation is the same case
// filled and recomputed, because the book holds the values that computation gave.
TEST_P(SampleRoundTrip, EverythingReadsBackEqual)
{
    const int set = GetParam();
    auto book = Reopen(*samples::MakeSampleWorkbook(10));
    route::Model got = readAll(*book, set);

    route::Model want = StartModel();
    samples::FillSampleCase(want, set, 10);
    route::RecalcProfile(want);

    ASSERT_EQ(got.ProfileRowCount, 10);
    // Row 4 must hold a name, so the comparisons cannot pass with both sides empty.
    EXPECT_FALSE(got.Rows[4].ProfileText[1].empty());
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(got.Rows[i].ProfileText[1], want.Rows[i].ProfileText[1]);
        // Fields 2–8 compare as numbers, the expected one first turned into the general text a
        // cell shows, so only the value counts and not how the text is spelled.
        for (int k = 2; k <= 8; ++k)
            EXPECT_EQ(rt::Val(got.Rows[i].ProfileText[k]), rt::Val(rt::GeneralText(want.Rows[i].ProfileValue[k])))
                << "row " << i << " field " << k;
        EXPECT_EQ(got.Rows[i].ManholeType, want.Rows[i].ManholeType);
        EXPECT_EQ(got.Rows[i].InnerHeight, want.Rows[i].InnerHeight);
        EXPECT_EQ(got.Rows[i].BottomThick, want.Rows[i].BottomThick);
        EXPECT_EQ(got.Rows[i].TopThick, want.Rows[i].TopThick);
        EXPECT_EQ(got.Rows[i].FoundationThick, want.Rows[i].FoundationThick);
    }
    // The side tables as written (RecalcProfile had set the section grades).
    expectSideTablesEqual(got, want);
    expectInletsEqual(got, want);

    // Borehole inputs are kept as the texts read, so they compare as strings.
    EXPECT_EQ(got.Borehole.Inputs[0], "1.5");
    EXPECT_EQ(got.Borehole.Inputs[3], "No.1");
    EXPECT_EQ(got.Borehole.DatumLevel, "5");
    EXPECT_EQ(got.Borehole.Layers[2][1], "3.4");
    EXPECT_EQ(got.Borehole.Layers[2][2], "粘性土");
    EXPECT_EQ(got.Borehole.NValues[8][2], "31");
    EXPECT_EQ(got.Borehole.NValues[9][1], "");
    // IP coordinates are read as thousandths of the cell value; with IpCount 2 the points run from
    // index 0 to 3, the start and the end lying outside the count.
    ASSERT_EQ(got.IpCount, 2);
    EXPECT_EQ(got.IpX[1], 120500);
    EXPECT_EQ(got.IpY[1], 35250);
    EXPECT_EQ(got.IpRadius[1], 80000);
    EXPECT_EQ(got.IpRadius[2], 0);
    EXPECT_EQ(got.IpX[3], 300750);

    // Recomputed from what was read, the profile is the one that was written.
    route::RecalcProfile(got);
    // Recomputing what was read must reproduce fields 2–13 of every row exactly.
    EXPECT_EQ(got.PipeSizeError, 0);
    for (int i = 1; i <= 10; ++i)
        for (int k = 2; k <= 13; ++k)
            EXPECT_EQ(got.Rows[i].ProfileValue[k], want.Rows[i].ProfileValue[k]) << "row " << i << " field " << k;
    // A nonzero invert in the last row shows the computation reached the route's end, so the
    // equality above was not met by rows left at zero.
    EXPECT_NE(got.Rows[10].ProfileValue[F::InvertUp], 0);
}

INSTANTIATE_TEST_SUITE_P(BothDataSets, SampleRoundTrip, testing::Values(0, 1));

// RawSheetText is indexed by data set: reading data set 1 also fills data set 0's raw copy, kept
// here as before, and a write after an edit in data set 1 must leave data set 0 reading back
// unchanged.
TEST(RouteSheets, OtherDataSetIsKeptWhenTheCurrentOneIsSaved)
{
    auto book = Reopen(*samples::MakeSampleWorkbook(10));
    route::Model m = StartModel(1);
    route::ReadWorkbook(m, *book);
    const auto before = m.RawSheetText[0];
    const int rowsBefore = m.RawRowCount[0];
    route::RecalcProfile(m);
    m.Rows[3].ProfileText[F::GroundHeight] = "13.75";
    route::RecalcProfile(m);
    route::WriteProfileSheet(m, *book);
    auto again = Reopen(*book);

    route::Model other = StartModel(0);
    route::ReadWorkbook(other, *again);
    // Data set 0 keeps its row count, and data set 1's raw copy now holds the edited ground height
    // of row 3.
    ASSERT_EQ(other.RawRowCount[0], rowsBefore);
    for (int i = 1; i <= rowsBefore; ++i)
        for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 14, 15, 16, 17, 18, 19})
            EXPECT_EQ(other.RawSheetText[0][i][k], before[i][k]) << "row " << i << " field " << k;
    EXPECT_EQ(other.RawSheetText[1][3][F::GroundHeight], "13.75");
    // The other data set's computed fields are left empty, as they are not kept.
    EXPECT_TRUE(again->sheet("縦断ｼｰﾄ").isEmpty(5, F::InvertUp));
    // The current data set's block, 20 columns to the right, does get its computed invert.
    EXPECT_FALSE(again->sheet("縦断ｼｰﾄ").isEmpty(5, 20 + F::InvertUp));
}

// A workbook made elsewhere, with formulas, captions and notes the model never reads, goes through
// read, recompute, write and reopen; those cells and the pipe names of its three rows must come
// through unchanged.
TEST(RouteSheets, CellsTheProgramDoesNotModelSurviveASave)
{
    auto book = wb::Workbook::Open(fs::path(KVT_TEST_DATA_DIR) / "foreign_route.xlsx");
    route::Model m = StartModel(0);
    route::ReadWorkbook(m, *book);
    ASSERT_EQ(m.ProfileRowCount, 3);
    // The drop is taken as the text of its cell, before any computation.
    EXPECT_EQ(m.Rows[2].ProfileText[F::Drop], "0.02");
    route::RecalcProfile(m);
    route::WriteProfileSheet(m, *book);
    auto again = Reopen(*book);
    EXPECT_EQ(again->sheet("本管データ").formula(22, 5), "C22+D22");
    EXPECT_EQ(again->sheet("本管データ").text(1, 1), "本管数量");
    EXPECT_EQ(again->sheet("区間外管").text(35, 8), "メモ: 埋設物は現地確認");
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(again->sheet("縦断ｼｰﾄ").text(i + 4, F::PipeName), "管" + std::to_string(i));
}

// The book holds only the profile sheet; each call needing another sheet throws before changing
// anything, so ProfileRowCount stays 7 and the cell keeps "No.1" though row 1 was renamed.
TEST(RouteSheets, MissingSheetChangesNothing)
{
    auto book = wb::Workbook::New();
    book->add().rename("縦断ｼｰﾄ");
    book->sheet("縦断ｼｰﾄ").setText(5, 1, "No.1");
    route::Model m = StartModel();
    m.ProfileRowCount = 7;
    EXPECT_THROW(route::ReadWorkbook(m, *book), wb::SheetNotFound);
    EXPECT_EQ(m.ProfileRowCount, 7);
    m.Rows[1].ProfileText[1] = "No.9";
    EXPECT_THROW(route::WriteProfileSheet(m, *book), wb::SheetNotFound);
    EXPECT_EQ(book->sheet("縦断ｼｰﾄ").text(5, 1), "No.1");
    EXPECT_THROW(route::ReadIpSheet(m, *book), wb::SheetNotFound);
    EXPECT_THROW(route::ReadInlets(m, *book), wb::SheetNotFound);
}

// Only data set 0 is written; reading data set 1 then reports noChangeData with no rows, and
// writing that empty data set must leave data set 0's six rows to be read again.
TEST(RouteSheets, ChangeDataSetMissing)
{
    auto book = RouteBook();
    route::Model m = StartModel(0);
    samples::FillSampleCase(m, 0, 6);
    m.DataSet = 0;
    route::RecalcProfile(m);
    route::WriteProfileSheet(m, *book);

    route::Model changed = StartModel(1);
    route::ReadResult result = route::ReadWorkbook(changed, *book);
    EXPECT_TRUE(result.noChangeData);
    EXPECT_EQ(changed.ProfileRowCount, 0);
    route::WriteProfileSheet(changed, *book);
    route::Model initial = StartModel(0);
    EXPECT_FALSE(route::ReadWorkbook(initial, *book).noChangeData);
    EXPECT_EQ(initial.ProfileRowCount, 6);
    EXPECT_EQ(initial.Rows[6].ProfileText[1], "No.6");
}

// ------------------------------------------------- cells, rows and side tables

// Inlets and borehole inputs have cells of their own, apart from the blocks.
TEST(RouteSheets, InletsBoreholesAndBlocksKeepTheirCells)
{
    // Both data sets' blocks, 22 inlets and 15 rows of borehole texts share the outer-pipe sheet;
    // writing the blocks of either data set must leave the inlet and borehole cells as placed.
    auto book = RouteBook();
    // fill gives 20 rows of 8 junction pipes and 17 section points; the junction texts carry data
    // set, row and slot, so a pipe read from the wrong block or cell fails to match.
    auto fill = [](route::Model& m, int set) {
        m.DataSet = static_cast<route::Integer>(set);
        m.ProfileRowCount = 20;
        for (int i = 1; i <= 20; ++i) {
            m.Rows[i].ProfileText[1] = "M" + std::to_string(i);
            for (int t = 1; t <= 8; ++t)
                m.Rows[i].JunctionPipe[t] = "J" + std::to_string(set) + "-" + std::to_string(i) + "-" + std::to_string(t);
        }
        m.SectionPointCount = 17;
        for (int k = 1; k <= 16; ++k) {
            m.SectionPipeDia[k] = static_cast<float>(200 + k);
            m.SectionRoute[k] = "S" + std::to_string(k);
            m.SectionGrade[k] = 1.5f + static_cast<float>(k);
        }
    };
    route::Model m = StartModel();
    fill(m, 0);
    route::WriteProfileSheet(m, *book);
    route::ReadWorkbook(m, *book);
    fill(m, 1);
    route::WriteProfileSheet(m, *book);
    m.InletCount = 22;
    for (int j = 1; j <= 22; ++j) {
        m.InletDepth[j] = 0.5f + 0.01f * static_cast<float>(j);
        m.InletPos[j] = {0, 10.0f * static_cast<float>(j), 2.5f};
        m.InletJoinPos[j] = {0, 10.0f * static_cast<float>(j) + 1, 0.25f};
        m.InletGround[j] = 12.0f;
        m.InletSection[j] = static_cast<route::Integer>(j);
    }
    route::WriteInlets(m, *book);
    wb::Sheet& outer = book->sheet("区間外管");
    // Each text names its row and column offset, so the final checks show where inputs sit:
    // Inputs[0] at row 15 offset 0, DatumLevel at row 19, Layers[1][1] at row 15 offset 1,
    // NValues[15][2] at row 29 offset 4.
    for (int row = route::BoreholeFirstRow; row < route::BoreholeFirstRow + 15; ++row)
        for (int c = 0; c < 5; ++c)
            outer.setText(row, route::BoreholeColumn + c, "B" + std::to_string(row) + "-" + std::to_string(c));
    // Writing both blocks again touches neither inlets nor borehole inputs.
    route::WriteOuterPipeSheet(m, *book);
    m.DataSet = 0;
    fill(m, 0);
    route::WriteOuterPipeSheet(m, *book);

    auto again = Reopen(*book);
    for (int set : {0, 1}) {
        route::Model got = StartModel(set);
        route::ReadWorkbook(got, *again);
        route::Model want = StartModel();
        fill(want, set);
        // fill sets no inflow or outflow pipes, so want takes those read and the comparison covers
        // the blocks alone.
        want.InflowPipe = got.InflowPipe;
        want.OutflowPipe = got.OutflowPipe;
        SCOPED_TRACE("data set " + std::to_string(set));
        expectSideTablesEqual(got, want);
    }
    route::Model got = StartModel();
    route::ReadInlets(got, *again);
    // The inlets compare with m, the model that wrote them, through the sheetValue rounding of
    // expectInletsEqual.
    expectInletsEqual(got, m);
    route::ReadBoreholeInputs(got, *again);
    EXPECT_EQ(got.Borehole.Inputs[0], "B15-0");
    EXPECT_EQ(got.Borehole.DatumLevel, "B19-0");
    EXPECT_EQ(got.Borehole.Layers[1][1], "B15-1");
    EXPECT_EQ(got.Borehole.NValues[15][2], "B29-4");
}

// A workbook of the older layout, with inlets and borehole inputs in K..Q.
std::shared_ptr<wb::Workbook> olderLayoutBook()
{
    // Inlets fill rows 40–48, columns 11–17, with section "2" in column 17 and j × 10 + (column −
    // 10) elsewhere, so inlet 9 has depth 91, x 92 and ground 96; borehole inputs take rows 15–19
    // of column 11, a layer row 22 column 12, an N value row 29 column 15.
    auto book = wb::Workbook::New();
    route::CreateRouteSheets(*book);
    wb::Sheet& outer = book->sheet("区間外管");
    for (int j = 1; j <= 9; ++j)
        for (int c = 11; c <= 17; ++c)
            outer.setText(39 + j, c, c == 17 ? "2" : std::to_string(j * 10 + c - 10));
    for (int i = 0; i <= 3; ++i)
        outer.setText(15 + i, 11, "入力" + std::to_string(i));
    outer.setText(19, 11, "4.5");
    outer.setText(22, 12, "砂");
    outer.setText(29, 15, "50");
    // Row 5 of data set 1's block gets a name, so reading data set 1 of this book finds a row.
    book->sheet("縦断ｼｰﾄ").setText(5, 21, "変1");
    return book;
}

TEST(RouteSheets, AnOlderLayoutIsReadAndMovedOnWrite)
{
    auto book = olderLayoutBook();
    // check reads inlets and borehole inputs and expects the older layout's values wherever they
    // are now stored; it runs on the book as found, after a write and after a reopen.
    auto check = [](wb::Workbook& b, const char* when) {
        SCOPED_TRACE(when);
        route::Model m = StartModel();
        route::ReadInlets(m, b);
        ASSERT_EQ(m.InletCount, 9);
        EXPECT_EQ(m.InletDepth[9], 91);
        EXPECT_EQ(m.InletPos[9][1], 92);
        EXPECT_EQ(m.InletGround[9], 96);
        EXPECT_EQ(m.InletSection[9], 2);
        route::ReadBoreholeInputs(m, b);
        EXPECT_EQ(m.Borehole.Inputs[3], "入力3");
        EXPECT_EQ(m.Borehole.DatumLevel, "4.5");
        EXPECT_EQ(m.Borehole.Layers[8][1], "砂");
        EXPECT_EQ(m.Borehole.NValues[15][2], "50");
    };
    check(*book, "as found");

    // Saving the 変更 data set writes junction pipes where inlet 9 was kept.
    route::Model m = StartModel(1);
    route::ReadWorkbook(m, *book);
    // Twelve rows of junction pipes reach row 48 of column 11, the older layout's cell of inlet
    // 9's depth, so the write has to move the inlets before the block takes that cell.
    m.ProfileRowCount = 12;
    for (int i = 1; i <= 12; ++i) {
        m.Rows[i].ProfileText[1] = "変" + std::to_string(i);
        for (int t = 1; t <= 8; ++t)
            m.Rows[i].JunctionPipe[t] = "J" + std::to_string(i);
    }
    route::WriteProfileSheet(m, *book);
    check(*book, "after a write");
    auto again = Reopen(*book);
    check(*again, "after a save");
    wb::Sheet& outer = again->sheet("区間外管");
    EXPECT_TRUE(outer.isEmpty(40, 12));  // no block uses the old cell: emptied
    EXPECT_EQ(outer.text(48, 11), "J10");  // the block's cell belongs to the block now
    route::Model got = StartModel(1);
    route::ReadWorkbook(got, *again);
    // Read back, row 10's first junction pipe comes from that cell.
    EXPECT_EQ(got.Rows[10].JunctionPipe[1], "J10");
}

// Rows with a blank manhole name are read, down to the last row with data.
TEST(RouteSheets, RowsWithBlankNamesAndAnUnnamedRouteEnd)
{
    // In both blocks row 6 is an unnamed point and row 8 the unnamed end with a ground height;
    // reading takes 4 rows instead of stopping at the first blank name, counts both data sets' raw
    // rows and keeps the other set's ground height in its raw copy.
    auto book = RouteBook();
    wb::Sheet& p = book->sheet("縦断ｼｰﾄ");
    for (int base : {0, 20}) {
        p.setText(5, base + 1, "No.1");
        p.setText(5, base + 4, "0");
        p.setText(6, base + 4, "12.5");  // an unnamed curve point
        p.setText(7, base + 1, "No.2");
        p.setText(7, base + 4, "40");
        p.setText(8, base + 4, "95.5");  // the unnamed end of the route
        p.setText(8, base + 6, "11.2");
    }
    for (int set : {0, 1}) {
        route::Model m = StartModel(set);
        route::ReadWorkbook(m, *book);
        SCOPED_TRACE("data set " + std::to_string(set));
        ASSERT_EQ(m.ProfileRowCount, 4);
        EXPECT_EQ(m.Rows[2].ProfileText[1], "");
        EXPECT_EQ(m.Rows[2].ProfileText[F::Station], "12.5");
        EXPECT_EQ(m.Rows[4].ProfileText[F::Station], "95.5");
        EXPECT_EQ(m.RawRowCount[0], 4);
        EXPECT_EQ(m.RawRowCount[1], 4);
        EXPECT_EQ(m.RawSheetText[1 - set][4][F::GroundHeight], "11.2");
    }
}

// Fifty empty rows, computed and written, leave a station "0" in column 4 down to row 54, the
// fiftieth row; a read does not count such rows.
TEST(RouteSheets, RowsOfZerosFromAnEmptyTableDoNotCount)
{
    auto book = RouteBook();
    route::Model m = StartModel();
    m.ProfileRowCount = 50;  // a new workbook's 50 empty rows
    route::RecalcProfile(m);
    route::WriteProfileSheet(m, *book);
    ASSERT_EQ(book->sheet("縦断ｼｰﾄ").text(54, 4), "0");
    route::Model got = StartModel();
    route::ReadWorkbook(got, *book);
    EXPECT_EQ(got.ProfileRowCount, 0);
}

class TooManyRows : public testing::TestWithParam<std::pair<int, int>> {};

// More than 50 filled rows in either block: refused before the model changes.
TEST_P(TooManyRows, AreRefusedWithoutChangingTheModel)
{
    // A name at row 55 makes the block 51 rows long, counted to its last row with data; the
    // message names the limit and the block, and every value set before the read survives, raw row
    // count and inflow pipe included.
    auto [base, lastRow] = GetParam();
    auto book = RouteBook();
    wb::Sheet& p = book->sheet("縦断ｼｰﾄ");
    p.setText(5, base + 1, "No.1");
    p.setText(lastRow, base + 1, "No.last");
    route::Model m = StartModel(0);
    m.ProfileRowCount = 3;
    m.Rows[1].ProfileText[1] = "kept";
    m.RawRowCount[0] = 2;
    m.InflowPipe[0] = "kept";
    try {
        route::ReadWorkbook(m, *book);
        FAIL() << "not refused";
    } catch (const route::RouteSheetError& e) {
        EXPECT_NE(std::string(e.what()).find("50行"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(base == 0 ? "当初" : "変更"), std::string::npos) << e.what();
    }
    EXPECT_EQ(m.ProfileRowCount, 3);
    EXPECT_EQ(m.Rows[1].ProfileText[1], "kept");
    EXPECT_EQ(m.RawRowCount[0], 2);
    EXPECT_EQ(m.InflowPipe[0], "kept");
}

INSTANTIATE_TEST_SUITE_P(Blocks, TooManyRows,
                         testing::Values(std::pair{0, 55}, std::pair{20, 55}));

// Fifty named rows, rows 5 to 54, are the most a block takes and are read in full.
TEST(RouteSheets, FiftyRowsAreRead)
{
    auto book = RouteBook();
    wb::Sheet& p = book->sheet("縦断ｼｰﾄ");
    for (int i = 1; i <= 50; ++i)
        p.setText(i + 4, 1, "No." + std::to_string(i));
    route::Model m = StartModel();
    route::ReadWorkbook(m, *book);
    EXPECT_EQ(m.ProfileRowCount, 50);
    EXPECT_EQ(m.Rows[50].ProfileText[1], "No.50");
}

// The pipe names of the current data set stay on the sheet after a write
// (only rows of the route keep theirs).
TEST(RouteSheets, PipeNamesOfTheCurrentDataSetAreKept)
{
    // The pipe names come only from the sheet read; after the grid drops row 4 by lowering
    // ProfileRowCount, the write keeps the names of rows 1–3 and empties row 8's.
    for (int set : {0, 1}) {
        SCOPED_TRACE("data set " + std::to_string(set));
        auto book = RouteBook();
        wb::Sheet& p = book->sheet("縦断ｼｰﾄ");
        const int b = set * 20;
        for (int i = 1; i <= 4; ++i) {
            p.setText(i + 4, b + 1, "No." + std::to_string(i));
            p.setText(i + 4, b + F::PipeName, "管路" + std::to_string(i));
        }
        route::Model m = StartModel(set);
        route::ReadWorkbook(m, *book);
        route::RecalcProfile(m);
        m.ProfileRowCount = 3;  // the last row deleted in the grid
        route::WriteProfileSheet(m, *book);
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(p.text(i + 4, b + F::PipeName), "管路" + std::to_string(i));
        EXPECT_TRUE(p.isEmpty(8, b + F::PipeName));
    }
}

// Sections start at row 19, column 2: "200" and "250" give 3 points, and the "300" after empty
// column 4 is left out; row 24 stops at empty column 3 with one buried pipe, row 29's empty column
// 2 gives no box, and stale entries past each count are cleared.
TEST(RouteSheets, SideTablesAreReadUpToTheFirstEmptyCell)
{
    auto book = RouteBook();
    wb::Sheet& o = book->sheet("区間外管");
    o.setText(19, 2, "200");
    o.setText(19, 3, "250");
    o.setText(19, 5, "300");  // after a gap: not a section
    o.setText(20, 5, "離れた路線");
    o.setText(24, 2, "10");
    o.setText(24, 4, "30");
    o.setText(29, 3, "5");  // no first box
    route::Model m = StartModel();
    m.SectionRoute[3] = "stale";
    m.BuriedPipeName[2] = "stale";
    route::ReadWorkbook(m, *book);
    EXPECT_EQ(m.SectionPointCount, 3);
    EXPECT_EQ(m.SectionPipeDia[2], 250);
    EXPECT_EQ(m.SectionRoute[3], "");
    EXPECT_EQ(m.BuriedPipeCount, 1);
    EXPECT_EQ(m.BuriedPipeName[2], "");
    EXPECT_EQ(m.BuriedBoxCount, 0);
}

// In each data set's block, 40 rows apart, writing no sections clears rows 19–21 across all 50
// section columns and the first five cells of row 24, but keeps the captions in column 1.
TEST(RouteSheets, WritingClearsEveryStaleSectionButNeverTheLabels)
{
    for (int set : {0, 1}) {
        SCOPED_TRACE("data set " + std::to_string(set));
        auto book = RouteBook();
        wb::Sheet& o = book->sheet("区間外管");
        const int r = 40 * set;
        for (int k = 1; k <= 50; ++k)
            for (int row = 19; row <= 21; ++row)
                o.setText(r + row, k + 1, "9");
        for (int k = 1; k <= 5; ++k)
            o.setText(r + 24, k + 1, "1");
        route::Model m = StartModel(set);
        m.SectionPointCount = 0;
        route::WriteOuterPipeSheet(m, *book);
        EXPECT_EQ(o.text(r + 19, 1), "管径");
        EXPECT_EQ(o.text(r + 20, 1), "路線名");
        EXPECT_EQ(o.text(r + 21, 1), "勾配");
        EXPECT_EQ(o.text(r + 24, 1), "距　離");
        for (int k = 1; k <= 50; ++k)
            for (int row = 19; row <= 21; ++row)
                ASSERT_TRUE(o.isEmpty(r + row, k + 1)) << "row " << r + row << " col " << k + 1;
        for (int k = 1; k <= 5; ++k)
            EXPECT_TRUE(o.isEmpty(r + 24, k + 1));
        // Three points write two diameters; section k goes to column k + 1, so 250 lands in column
        // 3 and column 4 stays empty.
        m.SectionPointCount = 3;
        m.SectionPipeDia = {0, 200, 250};
        route::WriteOuterPipeSheet(m, *book);
        EXPECT_EQ(o.text(r + 19, 3), "250");
        EXPECT_TRUE(o.isEmpty(r + 19, 4));
    }
}

// Inlet geometry needs the recomputed profile: reading computes none of it.
TEST(RouteSheets, ReadingInletsComputesNoGeometry)
{
    // Sample case 0 with 6 rows has 8 inlets; the 999 markers in station, main invert and pipe Z
    // show reading leaves these derived values as they were.
    auto book = RouteBook();
    route::Model m = StartModel();
    samples::FillSampleCase(m, 0, 6);
    route::WriteInlets(m, *book);
    route::Model got = StartModel();
    got.InletStation[1] = 999;
    got.InletMainInvert[1] = 999;
    got.InletPipeZ[1][6] = 999;
    route::ReadInlets(got, *book);
    EXPECT_EQ(got.InletCount, 8);
    EXPECT_EQ(got.InletStation[1], 999);
    EXPECT_EQ(got.InletMainInvert[1], 999);
    EXPECT_EQ(got.InletPipeZ[1][6], 999);
}

// Writing 3 inlets after 8 empties the 4th inlet's row, so reading stops at 3.
TEST(RouteSheets, WritingFewerInletsEmptiesTheRest)
{
    auto book = RouteBook();
    route::Model m = StartModel();
    samples::FillSampleCase(m, 0, 6);
    route::WriteInlets(m, *book);
    m.InletCount = 3;
    route::WriteInlets(m, *book);
    route::Model got = StartModel();
    route::ReadInlets(got, *book);
    EXPECT_EQ(got.InletCount, 3);
    EXPECT_TRUE(book->sheet("区間外管").isEmpty(route::InletFirstRow + 3, route::InletColumn + 1));
}

// Layers and N values are written for 15 rows, then again for 3 with Inputs[1] emptied; the last
// checks find the 15th layer row and the second input cell empty.
TEST(RouteSheets, BoreholeInputsAreWrittenAsTypedAndReadBack)
{
    auto book = RouteBook();
    route::Model m = StartModel();
    for (int i = 1; i <= 15; ++i) {
        m.Borehole.Layers[i] = {"", std::to_string(i) + ".5", "層" + std::to_string(i)};
        m.Borehole.NValues[i] = {"", std::to_string(i), std::to_string(3 * i)};
    }
    m.Borehole.Inputs = {"1.2", "8", "12.50", "B-1"};
    m.Borehole.DatumLevel = "5";
    route::WriteBoreholeInputs(m, *book);
    // Fewer rows the second time: the rows emptied are written empty.
    for (int i = 4; i <= 15; ++i) {
        m.Borehole.Layers[i] = {};
        m.Borehole.NValues[i] = {};
    }
    m.Borehole.Inputs[1] = "";
    route::WriteBoreholeInputs(m, *book);

    auto again = Reopen(*book);
    route::Model got = StartModel();
    route::ReadBoreholeInputs(got, *again);
    route::BoreholeInputs want = m.Borehole;
    want.Inputs[2] = "12.5";  // a number text is kept as the number
    EXPECT_EQ(got.Borehole, want);
    const wb::Sheet& outer = again->sheet("区間外管");
    EXPECT_TRUE(outer.isEmpty(route::BoreholeFirstRow + 14, route::BoreholeColumn + 1));
    EXPECT_TRUE(outer.isEmpty(route::BoreholeFirstRow + 1, route::BoreholeColumn));
}

// The older book's borehole inputs go to the current cells while the column-11 cells, now the
// blocks', keep their texts; inlets still read 9, and the layer "砂" reads back from its new cell.
TEST(RouteSheets, WritingBoreholeInputsMovesAnOlderLayoutAndLeavesTheBlocksCells)
{
    auto book = olderLayoutBook();
    route::Model m = StartModel();
    route::ReadInlets(m, *book);
    route::ReadBoreholeInputs(m, *book);
    m.Borehole.Inputs[0] = "2.5";
    route::WriteBoreholeInputs(m, *book);
    const wb::Sheet& outer = book->sheet("区間外管");
    // The old cells belong to the blocks: left as they were, not cleared.
    EXPECT_EQ(outer.text(15, 11), "入力0");
    route::Model got = StartModel();
    route::ReadInlets(got, *book);
    EXPECT_EQ(got.InletCount, 9);
    route::ReadBoreholeInputs(got, *book);
    EXPECT_EQ(got.Borehole.Inputs[0], "2.5");
    EXPECT_EQ(got.Borehole.Layers[8][1], "砂");
}

// All 50 inlets written are read back, the 50th's x included.
TEST(RouteSheets, FiftyInletsAreRead)
{
    auto book = RouteBook();
    route::Model m = StartModel();
    m.InletCount = 50;
    for (int j = 1; j <= 50; ++j)
        m.InletPos[j][1] = static_cast<float>(j);
    route::WriteInlets(m, *book);
    route::Model got = StartModel();
    route::ReadInlets(got, *book);
    EXPECT_EQ(got.InletCount, 50);
    EXPECT_EQ(got.InletPos[50][1], 50);
}

// points counts the rows from row 5 holding both X and Y; ipCount is that number minus 2, from −2
// for none to 49 for 51.
struct IpCase {
    int points;
    int ipCount;
};

void PrintTo(const IpCase& c, std::ostream* os) { *os << c.points << " points"; }

class IpSheet : public testing::TestWithParam<IpCase> {};

TEST_P(IpSheet, CountsThePointsBeforeTheFirstEmptyOne)
{
    auto book = RouteBook();
    wb::Sheet& ip = book->sheet("ＩＰ座標入力");
    for (int j = 0; j < GetParam().points; ++j) {
        ip.setNumber(5 + j, 2, 10.5f * static_cast<float>(j));
        ip.setNumber(5 + j, 3, 1.25f);
    }
    ip.setText(5 + GetParam().points, 2, "1");  // X without Y ends the list
    // An explicit 0 on point 1's row reads as radius 0; X and Y are read as thousandths, 10.5 and
    // 1.25 giving 10500 and 1250.
    ip.setNumber(6, 5, 0);
    route::Model m = StartModel();
    route::ReadIpSheet(m, *book);
    EXPECT_EQ(m.IpCount, GetParam().ipCount);
    // Reading leaves the IP sheet active.
    EXPECT_EQ(&book->active(), &book->sheet("ＩＰ座標入力"));
    if (GetParam().points >= 2) {
        EXPECT_EQ(m.IpX[1], 10500);
        EXPECT_EQ(m.IpY[1], 1250);
        EXPECT_EQ(m.IpRadius[1], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Points, IpSheet,
                         testing::Values(IpCase{0, -2}, IpCase{1, -1}, IpCase{2, 0}, IpCase{5, 3}, IpCase{51, 49}));

// The committed sample opens, reads in both data sets and recomputes.
TEST(SampleWorkbook, OpensReadsBothCasesAndRecomputes)
{
    // The committed sample holds both named sheets; each data set reads at least 8 rows with
    // inlets and IP points, and after recomputing PipeSizeError is 0 and every downstream invert
    // exceeds 5.
    auto book = wb::Workbook::Open(fs::path(KVT_SOURCE_DIR) / "samples" / "sample_route.xlsx");
    EXPECT_NE(book->find("本管データ"), nullptr);
    EXPECT_NE(book->find("人孔データ"), nullptr);
    for (int set : {0, 1}) {
        route::Model m = readAll(*book, set);
        SCOPED_TRACE("data set " + std::to_string(set));
        EXPECT_GE(m.ProfileRowCount, 8);
        EXPECT_GT(m.InletCount, 0);
        EXPECT_GT(m.IpCount, 0);
        route::RecalcProfile(m);
        EXPECT_EQ(m.PipeSizeError, 0);
        for (int i = 1; i <= m.ProfileRowCount; ++i)
            EXPECT_GT(m.Rows[i].ProfileValue[F::InvertDown], 5) << "row " << i;
    }
}

// The committed sample is the workbook its code writes: read in either case
// it holds the same route, inlets, borehole inputs and IP points; and it
// carries the hidden name of the side tables' layout, so that a save still
// finds them after the user has deleted the captions over them.
TEST(SampleWorkbook, IsTheWorkbookItsCodeWritesAndKeepsItsLayoutWithoutCaptions)
{
    // Committed and freshly written samples are compared through route(); then the captions above
    // the inlet and borehole tables are cleared, and reads and writes must still find the tables.
    auto committed = wb::Workbook::Open(fs::path(KVT_SOURCE_DIR) / "samples" / "sample_route.xlsx");
    auto written = samples::MakeSampleWorkbook();
    for (int set : {0, 1}) {
        const route::Model got = readAll(*committed, set);
        const route::Model want = readAll(*written, set);
        EXPECT_TRUE(got.route() == want.route()) << "data set " << set;
    }
    EXPECT_TRUE(committed->hasName(route::SideTableLayoutName));
    wb::Sheet& outer = committed->sheet(route::OuterPipeSheetName);
    outer.clear(route::InletFirstRow - 1, route::InletColumn);
    outer.clear(route::BoreholeFirstRow - 1, route::BoreholeColumn);
    route::Model m = readAll(*committed, 0);
    EXPECT_EQ(m.InletCount, 8);
    EXPECT_NO_THROW(route::WriteProfileSheet(m, *committed));
    EXPECT_NO_THROW(route::WriteInlets(m, *committed));
    EXPECT_NO_THROW(route::WriteBoreholeInputs(m, *committed));
}

// The sample's inlets lie beside the route, as a designer places them: each
// connection point on the alignment, each box a few metres off it.
TEST(SampleWorkbook, InletsLieBesideTheRoute)
{
    auto book = wb::Workbook::Open(fs::path(KVT_SOURCE_DIR) / "samples" / "sample_route.xlsx");
    const route::Model m = readAll(*book, 0);
    // The distance in metres from a point to the alignment's legs.
    auto offRoute = [&m](double x, double y) {
        double nearest = 1e30;
        // Each leg joins points j and j + 1 for j from 0 to IpCount, start, IPs and end, converted
        // from thousandths to metres; t is clamped to 0..1 so a point past a leg's end measures to
        // that end.
        for (int j = 0; j <= m.IpCount; ++j) {
            const double ax = m.IpX[j] / 1000.0, ay = m.IpY[j] / 1000.0;
            const double bx = m.IpX[j + 1] / 1000.0, by = m.IpY[j + 1] / 1000.0;
            const double dx = bx - ax, dy = by - ay;
            const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            nearest = std::min(nearest, std::hypot(x - ax - t * dx, y - ay - t * dy));
        }
        return nearest;
    };
    ASSERT_GT(m.InletCount, 0);
    for (int i = 1; i <= m.InletCount; ++i) {
        // Each connection point must lie within 0.01 m of the alignment and each box between 2 and
        // 6 m off it.
        EXPECT_LT(offRoute(m.InletJoinPos[i][1], m.InletJoinPos[i][2]), 0.01) << "inlet " << i;
        const double box = offRoute(m.InletPos[i][1], m.InletPos[i][2]);
        EXPECT_GE(box, 2) << "inlet " << i;
        EXPECT_LE(box, 6) << "inlet " << i;
    }
}

}  // namespace
