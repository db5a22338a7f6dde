#include "route/model.h"
#include "route/rows.h"
#include "route/format.h"
#include "route/recalc.h"
#include "route/session.h"
#include "support/route_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using F = route::ProfileRow;

// A route of n rows whose every per-row value names its row ("M3", 3.0f, ...).
std::unique_ptr<route::Model> routeOf(int n)
{
    return std::make_unique<route::Model>(
        routetest::RouteBuilder()
            .rows(n,
                  [](int i, route::ProfileRowRecord& r) {
                      const std::string tag = std::to_string(i);
                      r.ProfileText[F::ManholeNo] = "M" + tag;
                      r.ProfileText[F::PipeDia] = "200";
                      r.ProfileText[F::Station] = tag + "0";
                      r.ProfileValue[F::Station] = static_cast<float>(i * 10);
                      r.ManholeType = "1号" + tag;
                      r.InnerHeight = static_cast<float>(i);
                      r.BottomThick = static_cast<float>(i) / 10;
                      r.TopThick = static_cast<float>(i) / 100;
                      r.FoundationThick = static_cast<float>(i) / 1000;
                      r.RowSandBedThick = static_cast<float>(100 + i);
                      r.JunctionPipe[1] = "J" + tag;
                      r.JunctionPipe[8] = "K" + tag;
                      r.DigDepthText[1] = "D" + tag;
                  })
            .with([n](route::Model& m) {
                for (int i = 1; i <= n; ++i)
                    m.RawSheetText[0][i][F::PipeName] = "P" + std::to_string(i);
            })
            .model());
}

// Row `row` holds every value of original row `original`.
void expectRowFrom(const route::Model& m, int row, int original)
{
    const std::string tag = std::to_string(original);
    EXPECT_EQ(m.Rows[row].ProfileText[F::ManholeNo], "M" + tag) << "row " << row;
    EXPECT_EQ(m.Rows[row].ManholeType, "1号" + tag) << "row " << row;
    EXPECT_FLOAT_EQ(m.Rows[row].InnerHeight, static_cast<float>(original)) << "row " << row;
    EXPECT_FLOAT_EQ(m.Rows[row].FoundationThick, static_cast<float>(original) / 1000) << "row " << row;
    EXPECT_FLOAT_EQ(m.Rows[row].RowSandBedThick, static_cast<float>(100 + original)) << "row " << row;
    EXPECT_EQ(m.Rows[row].JunctionPipe[1], "J" + tag) << "row " << row;
    EXPECT_EQ(m.Rows[row].JunctionPipe[8], "K" + tag) << "row " << row;
    EXPECT_EQ(m.Rows[row].DigDepthText[1], "D" + tag) << "row " << row;
    EXPECT_EQ(m.RawSheetText[0][row][F::PipeName], "P" + tag) << "row " << row;
}

void expectRowEmpty(const route::Model& m, int row)
{
    for (int k = 1; k <= 14; ++k)
        EXPECT_EQ(m.Rows[row].ProfileText[k], "") << "row " << row << " field " << k;
    EXPECT_EQ(m.Rows[row].ManholeType, "");
    EXPECT_EQ(m.Rows[row].InnerHeight, 0);
    EXPECT_EQ(m.Rows[row].RowSandBedThick, 0);
    EXPECT_EQ(m.Rows[row].JunctionPipe[1], "");
    EXPECT_EQ(m.RawSheetText[0][row][F::PipeName], "");
}

class RowEdits : public ::testing::TestWithParam<int> {};

TEST_P(RowEdits, InsertMovesEveryPerRowValueWithItsRow)
{
    const int r = GetParam();
    auto m = routeOf(5);
    route::InsertRowAt(*m, r);
    EXPECT_EQ(m->ProfileRowCount, 6);
    for (int i = 1; i < r; ++i)
        expectRowFrom(*m, i, i);
    expectRowEmpty(*m, r);
    for (int i = r + 1; i <= 6; ++i)
        expectRowFrom(*m, i, i - 1);
}

TEST_P(RowEdits, DeleteMovesEveryPerRowValueWithItsRowAndEmptiesTheFreedRow)
{
    const int r = GetParam();
    auto m = routeOf(5);
    route::DeleteRowAt(*m, r);
    EXPECT_EQ(m->ProfileRowCount, 4);
    for (int i = 1; i < r; ++i)
        expectRowFrom(*m, i, i);
    for (int i = r; i <= 4; ++i)
        expectRowFrom(*m, i, i + 1);
    expectRowEmpty(*m, 5);
}

// The first, a middle and the last row.
INSTANTIATE_TEST_SUITE_P(FirstMiddleLast, RowEdits, ::testing::Values(1, 3, 5));

TEST(RowEdits, InsertAtFiftyRowsChangesNothing)
{
    auto m = routeOf(50);
    route::InsertRowAt(*m, 3);
    EXPECT_EQ(m->ProfileRowCount, 50);
    expectRowFrom(*m, 3, 3);
    expectRowFrom(*m, 50, 50);
}

TEST(RowEdits, RowsOutsideTheTableAreClampedNeverRowZero)
{
    auto m = routeOf(3);
    route::DeleteRowAt(*m, 0);  // the header row: the first row goes
    expectRowFrom(*m, 1, 2);
    EXPECT_EQ(m->Rows[0].ProfileText[F::ManholeNo], "");
    route::InsertRowAt(*m, 9);  // beyond the end: appended
    EXPECT_EQ(m->ProfileRowCount, 3);
    expectRowEmpty(*m, 3);
}

// A route read from a workbook lies on a sand bed of 100 mm in every row; a
// row inserted or appended later lies on it too, so that its excavation
// depth and its foundation count the bed.
TEST(RowEdits, InsertedAndAppendedRowsTakeTheRoutesSandBed)
{
    using routetest::RouteBuilder;
    route::Model m = RouteBuilder()
                         .rows({F::ManholeNo, F::PipeDia, F::Station, F::GroundHeight, F::RefHeightUp, F::RefHeightDown},
                               {{"No.1", "200", "0", "15", "", "13"}, {"No.3", "200", "40", "15", "12.8", ""}})
                         .sandBed(100)
                         .with([](route::Model& r) { r.SandBedThick = 100; })
                         .model();
    route::InsertRowAt(m, 2);
    route::AppendRow(m);
    ASSERT_EQ(m.ProfileRowCount, 4);
    for (int i = 1; i <= 4; ++i)
        EXPECT_FLOAT_EQ(m.Rows[i].RowSandBedThick, 100) << "row " << i;

    // Typed like any row: the computed depth counts the wall and the bed.
    m.Rows[2].ProfileText[F::ManholeNo] = "No.2";
    m.Rows[2].ProfileText[F::PipeDia] = "200";
    m.Rows[2].ProfileText[F::Station] = "20";
    m.Rows[2].ProfileText[F::GroundHeight] = "15";
    route::RecalcProfile(m);
    EXPECT_FLOAT_EQ(m.Rows[2].RowFoundation, 0.1f);
    // Ground 15, invert 12.9, wall 0.008 and bed 0.1 below the new row's pipe;
    // No.3's upstream depth (invert 12.8) counts the same pipe.
    EXPECT_EQ(m.Rows[2].DigDepthText[2], route::FormatFixed2(2.21f));
    EXPECT_EQ(m.Rows[3].DigDepthText[1], route::FormatFixed2(2.31f));
}

TEST(RowEdits, CountNamedRowsStopsAtTheFirstEmptyNameAndAtFifty)
{
    auto m = routeOf(50);
    EXPECT_EQ(route::CountNamedRows(*m), 50);
    m->Rows[7].ProfileText[F::ManholeNo].clear();
    EXPECT_EQ(route::CountNamedRows(*m), 6);
}

TEST(NewRoute, ClearRouteDataStartsEveryRouteTableAfreshAndKeepsTheSession)
{
    auto m = routeOf(12);
    m->DataSet = 1;
    m->ScaleH = 250;
    m->DrawTitle = 0;
    m->BookState = 2;
    m->OwnsExcel = -1;
    m->WorkbookPath = "/tmp/old.xlsx";
    m->PipeDimMode = 1;
    m->IpCount = 3;
    m->IpRadius[2] = 15000;
    m->IpX[1] = 5;
    m->PlanRowCount = 4;
    m->PlanText[2][4] = "12.5";
    m->SectionPointCount = 3;
    m->SectionRoute[1] = "A";
    m->BuriedPipeCount = 1;
    m->BuriedPipeName[1] = "ガス";
    m->InflowPipe[3] = "流入";
    m->InletCount = 2;
    m->InletDepth[1] = 1.5f;
    m->RawRowCount[0] = 12;
    m->RawSheetText[0][3][1] = "old";
    m->Borehole.DatumLevel = "12.5";

    route::ClearRouteData(*m);

    EXPECT_EQ(m->ProfileRowCount, 0);
    for (int i = 1; i <= 12; ++i)
        expectRowEmpty(*m, i);
    EXPECT_EQ(m->IpCount, -2);
    EXPECT_EQ(m->IpRadius[2], 0);
    EXPECT_EQ(m->IpX[1], 0);
    EXPECT_EQ(m->PlanRowCount, 0);
    EXPECT_EQ(m->PlanText[2][4], "");
    EXPECT_EQ(m->PipeDimMode, 0);
    EXPECT_EQ(m->SectionPointCount, 0);
    EXPECT_EQ(m->SectionRoute[1], "");
    EXPECT_EQ(m->BuriedPipeCount, 0);
    EXPECT_EQ(m->BuriedPipeName[1], "");
    EXPECT_EQ(m->InflowPipe[3], "");
    EXPECT_EQ(m->InletCount, 0);
    EXPECT_EQ(m->InletDepth[1], 0);
    EXPECT_EQ(m->RawRowCount[0], 0);
    EXPECT_EQ(m->RawSheetText[0][3][1], "");  // nothing of the other case is written into a new workbook
    EXPECT_EQ(m->Borehole.DatumLevel, "");
    // The session stays.
    EXPECT_EQ(m->DataSet, 1);
    EXPECT_EQ(m->ScaleH, 250);
    EXPECT_EQ(m->DrawTitle, 0);
    EXPECT_EQ(m->BookState, 2);
    EXPECT_EQ(m->OwnsExcel, -1);
    EXPECT_EQ(m->WorkbookPath, "/tmp/old.xlsx");
    EXPECT_EQ(m->DataSetCaption[1], "変　更");
    EXPECT_EQ(m->SetColumnBase[1], 20);
}

TEST(UnsavedEdits, OnlyRouteChangesSinceTheLastSaveCount)
{
    auto m = routeOf(4);
    EXPECT_FALSE(route::HasUnsavedEdits(*m));  // nothing read or saved yet
    route::MarkRouteSaved(*m);
    EXPECT_FALSE(route::HasUnsavedEdits(*m));

    // Settings and scratch values are not the route.
    m->ScaleH = 1000;
    m->DrawTitle = 0;
    m->EditRow = 3;
    m->BandText[1][1] = "x";
    EXPECT_FALSE(route::HasUnsavedEdits(*m));

    m->Rows[2].JunctionPipe[3] = "300";
    EXPECT_TRUE(route::HasUnsavedEdits(*m));
    m->Rows[2].JunctionPipe[3] = "";
    EXPECT_FALSE(route::HasUnsavedEdits(*m));

    // The raw copy of the current case is the tables' own values, but its pipe
    // names and the other case are written back as they are.
    m->RawSheetText[0][2][F::ManholeNo] = "typed";
    EXPECT_FALSE(route::HasUnsavedEdits(*m));
    m->RawSheetText[0][2][F::PipeName] = "管";
    EXPECT_TRUE(route::HasUnsavedEdits(*m));
    m->RawSheetText[0][2][F::PipeName] = "P2";
    m->RawSheetText[1][2][F::ManholeNo] = "other";
    EXPECT_TRUE(route::HasUnsavedEdits(*m));
    m->RawSheetText[1][2][F::ManholeNo] = "";
    m->DataSet = 1;  // the case switched by the case dialog is no edit
    EXPECT_FALSE(route::HasUnsavedEdits(*m));
    m->DataSet = 0;

    m->Modified = true;  // an edit the tables do not show
    EXPECT_TRUE(route::HasUnsavedEdits(*m));
    route::MarkRouteSaved(*m);
    EXPECT_FALSE(route::HasUnsavedEdits(*m));
    // The saved copy holds the route and the raw copy of the sheet, not the
    // session: no workbook is kept alive by it, and no chain of old copies.
    EXPECT_EQ(m->SavedRoute->Route, m->route());
}

// What a file holds of the route is what counts: rows that hold nothing at
// the end of the table, and the values the profile computation derives, are
// not edits.
TEST(UnsavedEdits, EmptyRowsAtTheEndAndComputedValuesAreNoEdits)
{
    route::Model m = routetest::RouteBuilder().count(50).model();  // a new workbook's 50 empty rows
    route::MarkRouteSaved(m);
    m.ProfileRowCount = static_cast<route::Integer>(route::CountNamedRows(m));  // recounted: no rows
    route::RecalcProfile(m);
    EXPECT_FALSE(route::HasUnsavedEdits(m));
    m.ProfileRowCount = 50;
    route::RecalcProfile(m);  // row 1 shows its station, span and ground as 0
    EXPECT_FALSE(route::HasUnsavedEdits(m));

    auto typed = routeOf(4);
    route::RecalcProfile(*typed);
    route::MarkRouteSaved(*typed);
    typed->Rows[3].ProfileText[F::InvertUp] = "9.5";  // computed again from the typed values
    typed->Rows[3].ProfileValue[F::CoverUp] = 1.25f;
    typed->Rows[3].DigDepthText[1] = "  9.99";
    typed->RefPointCount = 7;
    EXPECT_FALSE(route::HasUnsavedEdits(*typed));
    typed->Rows[3].ProfileText[F::RefHeightUp] = "9.5";
    EXPECT_TRUE(route::HasUnsavedEdits(*typed));
    typed->Rows[3].ProfileText[F::RefHeightUp] = "";
    typed->Rows[6].ProfileText[F::GroundHeight] = "12";  // beyond the last row: not in the route
    EXPECT_FALSE(route::HasUnsavedEdits(*typed));
    typed->ProfileRowCount = 6;  // and now in it
    EXPECT_TRUE(route::HasUnsavedEdits(*typed));
}

// With the planned heights deciding, a drop typed against them is replaced by
// the first computation, and the section gradients follow the new drop only
// on the next one: computing the profile again after a read edits nothing,
// and a height typed afterwards is still an edit.
TEST(UnsavedEdits, SectionGradientsSettlingOnTheNextComputationAreNoEdit)
{
    route::Model m = routetest::typedRoute({{"A", "200", "", "0", "15", "12", "12"},
                                            {"B", "200", "0.05", "20", "15", "11.9", "11.82"},
                                            {"C", "200", "", "40", "15", "11.7", "11.7"}})
                         .with([](route::Model& r) { r.DropPriority = 1; })
                         .computed();  // as a read computes it
    route::MarkRouteSaved(m);
    ASSERT_EQ(m.SectionGrade[2], 7.5f);  // (11.9 - 0.05 - 11.7) / 20
    route::RecalcProfile(m);
    ASSERT_EQ(m.SectionGrade[2], 6);     // (11.82 - 11.7) / 20
    EXPECT_FALSE(route::HasUnsavedEdits(m));

    m.Rows[2].ProfileText[F::RefHeightDown] = "11.8";
    route::RecalcProfile(m);
    EXPECT_TRUE(route::HasUnsavedEdits(m));
}

}  // namespace
