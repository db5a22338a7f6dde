#include "route/curvepoints.h"
#include "route/model.h"
#include "route/recalc.h"
#include "route/sheetio.h"
#include "route/sheetlayout.h"
#include "workbook/workbook.h"
#include "support/route_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using F = route::ProfileRow;

// Rows typed as name, diameter, station, ground and, where given, the
// reference heights.
route::Model makeRoute(std::initializer_list<routetest::RouteBuilder::Texts> rows)
{
    return routetest::RouteBuilder()
        .rows({F::ManholeNo, F::PipeDia, F::Station, F::GroundHeight, F::RefHeightUp, F::RefHeightDown}, rows)
        .model();
}

// One curve: beginning and end in millimetres; the route ends at endMm.
void setAlignment(route::Model& m, std::vector<std::pair<float, float>> curves, float endMm)
{
    m.IpCount = static_cast<route::Integer>(curves.size());
    for (size_t j = 0; j < curves.size(); ++j) {
        m.CurveStartStation[j + 1] = curves[j].first;
        m.CurveEndStation[j + 1] = curves[j].second;
    }
    m.AlignStation[m.IpCount + 1] = endMm;
}

std::vector<std::string> column(const route::Model& m, int field)
{
    std::vector<std::string> out;
    for (int i = 1; i <= m.ProfileRowCount; ++i)
        out.push_back(m.Rows[i].ProfileText[field]);
    return out;
}

using Names = std::vector<std::string>;

TEST(InsertProfileCurvePoints, CurveGivesBeginningMiddleAndEndRows)
{
    route::Model m = makeRoute({{"No.1", "200", "0", "15"}, {"No.2", "200", "40", "13"}});
    setAlignment(m, {{12345, 23456}}, 40000);
    const route::CurvePointsResult r = route::InsertProfileCurvePoints(m);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(column(m, F::Station), (Names{"0", "12.35", "17.9", "23.46", "40"}));
    EXPECT_EQ(column(m, F::ManholeNo), (Names{"No.1", "", "", "", "No.2"}));
}

TEST(InsertProfileCurvePoints, WithoutCurvesOnlyTheEndsAreAddedAndAManholeAtZeroAbsorbsTheStart)
{
    route::Model m = makeRoute({{"No.1", "200", "0", "15"}, {"No.2", "200", "40", "13"}});
    setAlignment(m, {}, 55000);
    route::InsertProfileCurvePoints(m);
    EXPECT_EQ(column(m, F::Station), (Names{"0", "40", "55"}));
    EXPECT_EQ(column(m, F::ManholeNo), (Names{"No.1", "No.2", ""}));
}

TEST(InsertProfileCurvePoints, RowsWithinHalfAMetreMergeAndNamedRowsWin)
{
    // Curve begins 0.3 m after No.2 (dropped); No.3 lies 0.3 m after the
    // curve's end (replaces it); No.4 and No.5 lie 0.4 m apart (No.5 wins).
    route::Model m = makeRoute({{"No.1", "200", "0", "15"},
                                {"No.2", "200", "10", "14"},
                                {"No.3", "200", "30.3", "13"},
                                {"No.4", "200", "50", "12"},
                                {"No.5", "200", "50.4", "12"}});
    setAlignment(m, {{10300, 30000}}, 50400);
    route::InsertProfileCurvePoints(m);
    EXPECT_EQ(column(m, F::ManholeNo), (Names{"No.1", "No.2", "", "No.3", "No.5"}));
    EXPECT_EQ(column(m, F::Station), (Names{"0", "10", "20.2", "30.3", "50.4"}));
}

struct HalfMetreCase {
    const char* name;
    const char* manholeStation;  // No.2, between No.1 at 0 m and No.3 at 40 m
    float curveStartMm;          // the curve ends at 30 m
    Names stations;
    Names names;
};

void PrintTo(const HalfMetreCase& c, std::ostream* os) { *os << c.name; }

class HalfMetreApart : public testing::TestWithParam<HalfMetreCase> {};

// Rows merge when they lie no more than half a metre apart: exactly 0.50 m
// merges, 0.51 m does not. The stations are compared as the numbers their
// texts spell, so 12.85 - 12.35 is exactly 0.5.
TEST_P(HalfMetreApart, MergeUpToAndIncludingHalfAMetre)
{
    const HalfMetreCase& c = GetParam();
    route::Model m = makeRoute({{"No.1", "200", "0", "15"}, {"No.2", "200", c.manholeStation, "14"},
                                {"No.3", "200", "40", "13"}});
    setAlignment(m, {{c.curveStartMm, 30000}}, 40000);
    route::InsertProfileCurvePoints(m);
    EXPECT_EQ(column(m, F::Station), c.stations);
    EXPECT_EQ(column(m, F::ManholeNo), c.names);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HalfMetreApart,
    testing::Values(
        // The middle of the curve: Int((12.85 + 30) / 2 x 10 + 0.501) / 10 = 21.4.
        HalfMetreCase{"CurveStartExactlyHalfAMetreAfterAManholeIsDropped", "12.35", 12850,
                      {"0", "12.35", "21.4", "30", "40"}, {"No.1", "No.2", "", "", "No.3"}},
        HalfMetreCase{"CurveStartFiftyOneCentimetresAfterAManholeStays", "12.35", 12860,
                      {"0", "12.35", "12.86", "21.4", "30", "40"}, {"No.1", "No.2", "", "", "", "No.3"}},
        HalfMetreCase{"ManholeExactlyHalfAMetreAfterTheCurveStartReplacesIt", "12.85", 12350,
                      {"0", "12.85", "21.2", "30", "40"}, {"No.1", "No.2", "", "", "No.3"}}),
    [](const testing::TestParamInfo<HalfMetreCase>& info) { return std::string(info.param.name); });

// Two named rows at one station: the one later in the sorted table replaces
// the other. The sort is a selection sort: bringing the added start row
// (station 0, appended last) forward swaps it with X, which lands behind Y,
// so X, typed first, is the one kept.
TEST(InsertProfileCurvePoints, OfTwoNamedRowsAtOneStationTheOneTheSortPutsLastIsKept)
{
    for (const char* first : {"0", "5"}) {
        SCOPED_TRACE(std::string("No.1 at ") + first);
        route::Model m = makeRoute({{"No.1", "200", first, "15"},
                                    {"X", "200", "20", "14"},
                                    {"Y", "250", "20", "14"},
                                    {"No.3", "200", "40", "13"}});
        setAlignment(m, {}, 40000);
        route::InsertProfileCurvePoints(m);
        const Names stations = column(m, F::Station);
        const Names names = column(m, F::ManholeNo);
        ASSERT_EQ(stations.back(), "40");
        EXPECT_EQ(names[names.size() - 2], "X");
        EXPECT_EQ(stations[stations.size() - 2], "20");
        EXPECT_EQ(m.Rows[m.ProfileRowCount - 1].ProfileText[F::PipeDia], "200");
        EXPECT_EQ(std::count(names.begin(), names.end(), "Y"), 0);
    }
}

TEST(InsertProfileCurvePoints, DoesNothingWithoutAnAlignmentEndPoint)
{
    route::Model m = makeRoute({{"No.1", "200", "5", "15"}, {"No.2", "200", "40", "13"}});
    m.IpCount = -2;   // what a project clear leaves
    const route::Model before = m;
    const route::CurvePointsResult r = route::InsertProfileCurvePoints(m);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(m.ProfileRowCount, 2);
    EXPECT_EQ(m.Rows, before.Rows);
}

TEST(InsertProfileCurvePoints, RefusesAndChangesNothingWhenTheRowsWouldExceedFifty)
{
    route::Model m = routetest::RouteBuilder()
                         .rows(48,
                               [](int i, route::ProfileRowRecord& r) {
                                   r.ProfileText[F::ManholeNo] = "No." + std::to_string(i);
                                   r.ProfileText[F::PipeDia] = "200";
                                   r.ProfileText[F::Station] = std::to_string(i * 10);
                               })
                         .model();
    setAlignment(m, {{100000, 104000}}, 480000);   // 3 curve rows + start row: 52
    const route::Model before = m;
    const route::CurvePointsResult r = route::InsertProfileCurvePoints(m);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.message, route::TooManyCurveRowsMessage);
    EXPECT_EQ(m.ProfileRowCount, 48);
    EXPECT_EQ(m.Rows, before.Rows);
}

TEST(InsertProfileCurvePoints, PerRowTablesMoveWithTheirRows)
{
    route::Model m = makeRoute({{"No.1", "200", "0", "15"}, {"No.2", "250", "40", "13"}, {"No.3", "250", "80", "12"}});
    m.Rows[2].ManholeType = "1号人孔";
    m.Rows[2].JunctionPipe[1] = "12.5";
    m.Rows[2].RowSandBedThick = 150;
    m.Rows[3].InnerHeight = 900;
    setAlignment(m, {{10000, 30000}}, 80000);
    route::InsertProfileCurvePoints(m);
    ASSERT_EQ(column(m, F::ManholeNo), (Names{"No.1", "", "", "", "No.2", "No.3"}));
    EXPECT_EQ(m.Rows[5].ManholeType, "1号人孔");
    EXPECT_EQ(m.Rows[5].JunctionPipe[1], "12.5");
    EXPECT_EQ(m.Rows[5].RowSandBedThick, 150);
    EXPECT_EQ(m.Rows[6].InnerHeight, 900);
    EXPECT_EQ(m.Rows[2].ManholeType, "");
    EXPECT_EQ(m.Rows[2].JunctionPipe[1], "");
}

TEST(InsertProfileCurvePoints, AddedRowsCarryTheUpstreamPipeAndAnInterpolatedGround)
{
    route::Model m = makeRoute({{"No.1", "200", "0", "15", "12", "12"},
                                {"No.2", "250", "40", "13"},
                                {"No.3", "250", "80", "11", "11.5", "11.5"}});
    m.Rows[2].RowSandBedThick = 150;
    setAlignment(m, {{50000, 70000}}, 90000);
    route::InsertProfileCurvePoints(m);
    ASSERT_EQ(column(m, F::Station), (Names{"0", "40", "50", "60", "70", "80", "90"}));
    EXPECT_EQ(column(m, F::PipeDia), (Names{"200", "250", "250", "250", "250", "250", "250"}));
    EXPECT_EQ(column(m, F::GroundHeight), (Names{"15", "13", "12.5", "12", "11.5", "11", "11"}));
    EXPECT_EQ(m.Rows[3].RowSandBedThick, 150);

    // Every manhole after the curve is still computed.
    route::RecalcProfile(m);
    EXPECT_EQ(m.PipeSizeError, 0);
    EXPECT_EQ(m.Rows[6].ProfileText[F::InvertUp], "11.5");
    EXPECT_NE(m.Rows[7].ProfileText[F::InvertUp], "");
}

TEST(InsertProfileCurvePoints, ARowBeforeEveryManholeTakesThePipeOfTheFirst)
{
    route::Model m = makeRoute({{"No.1", "300", "5", "15"}, {"No.2", "300", "40", "13"}});
    setAlignment(m, {}, 40000);
    route::InsertProfileCurvePoints(m);
    ASSERT_EQ(column(m, F::Station), (Names{"0", "5", "40"}));
    EXPECT_EQ(m.Rows[1].ProfileText[F::PipeDia], "300");
    EXPECT_EQ(m.Rows[1].ProfileText[F::GroundHeight], "15");
}

TEST(InsertProfileCurvePoints, ASecondRunReplacesTheCurvePointsOfTheFirst)
{
    route::Model m = makeRoute({{"No.1", "200", "0", "15", "12", "12"},
                                {"No.2", "200", "40", "13"},
                                {"No.3", "200", "80", "11", "11.5", "11.5"}});
    setAlignment(m, {{10000, 30000}}, 80000);
    route::InsertProfileCurvePoints(m);
    route::RecalcProfile(m);
    ASSERT_EQ(column(m, F::Station), (Names{"0", "10", "20", "30", "40", "80"}));

    // Run again unchanged: the same table.
    const auto once = column(m, F::Station);
    route::InsertProfileCurvePoints(m);
    EXPECT_EQ(column(m, F::Station), once);

    // The user corrects a ground height, the curve moves: old points go,
    // new ones follow the corrected ground.
    m.Rows[5].ProfileText[F::GroundHeight] = "14";   // No.2
    setAlignment(m, {{50000, 70000}}, 80000);
    route::InsertProfileCurvePoints(m);
    route::RecalcProfile(m);
    EXPECT_EQ(column(m, F::Station), (Names{"0", "40", "50", "60", "70", "80"}));
    EXPECT_EQ(column(m, F::GroundHeight), (Names{"15", "14", "13.25", "12.5", "11.75", "11"}));
}

TEST(InsertProfileCurvePoints, NeverRemovesARowWithUserData)
{
    // Unnamed rows: one with a reference height, one with a typed ground
    // that no neighbour explains, one with a junction pipe.
    route::Model m = makeRoute({{"No.1", "200", "0", "15"},
                                {"", "200", "10", "14.9", "13", ""},
                                {"", "200", "20", "9"},
                                {"", "200", "30", ""},
                                {"No.2", "200", "40", "13"}});
    m.Rows[4].JunctionPipe[1] = "12";
    setAlignment(m, {}, 40000);
    route::InsertProfileCurvePoints(m);
    EXPECT_EQ(column(m, F::Station), (Names{"0", "10", "20", "30", "40"}));
    EXPECT_EQ(m.Rows[3].ProfileText[F::GroundHeight], "9");
    EXPECT_EQ(m.Rows[4].JunctionPipe[1], "12");
}

// The curve points of an earlier call, saved to a workbook and read back,
// come back with "0" for their empty drop and heights and without the note of
// what that call gave them; moving the curve still replaces them.
TEST(InsertProfileCurvePoints, CurveRowsReadBackFromAWorkbookAreStillRecognised)
{
    route::Model m = makeRoute({{"No.1", "200", "0", "15", "", "13"},
                                {"No.2", "200", "40", "14", "12.8", "12.8"},
                                {"No.3", "200", "80", "13", "12.6", ""}});
    setAlignment(m, {{10000, 30000}}, 80000);
    route::InsertProfileCurvePoints(m);
    route::RecalcProfile(m);
    ASSERT_EQ(column(m, F::Station), (Names{"0", "10", "20", "30", "40", "80"}));

    auto book = wb::Workbook::New();
    route::CreateRouteSheets(*book);
    route::WriteProfileSheet(m, *book);
    route::Model reopened = routetest::RouteBuilder().model();
    route::ReadWorkbook(reopened, *book);
    route::RecalcProfile(reopened);
    ASSERT_EQ(reopened.Rows[2].ProfileText[F::Drop], "0");

    setAlignment(reopened, {{50000, 70000}}, 80000);
    route::InsertProfileCurvePoints(reopened);
    EXPECT_EQ(column(reopened, F::Station), (Names{"0", "40", "50", "60", "70", "80"}));
    EXPECT_EQ(column(reopened, F::ManholeNo), (Names{"No.1", "No.2", "", "", "", "No.3"}));
}

// A row with a drop or a height of its own is the user's, whatever it lacks.
TEST(InsertProfileCurvePoints, AnUnnamedRowWithADropOfItsOwnStays)
{
    route::Model m = makeRoute({{"No.1", "200", "0", "15", "", "13"}, {"No.2", "200", "40", "14", "12.8", ""}});
    setAlignment(m, {{10000, 30000}}, 40000);
    route::InsertProfileCurvePoints(m);
    m.Rows[3].ProfileText[F::Drop] = "0.02";  // the middle of the curve, at 20
    setAlignment(m, {}, 40000);
    route::InsertProfileCurvePoints(m);
    EXPECT_EQ(column(m, F::Station), (Names{"0", "20", "40"}));
}

}  // namespace
