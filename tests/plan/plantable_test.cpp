/*
 * Tests plan::InsertPlanCurvePoints, which merges each curve's start, middle and end and the two
 * route ends into the plan table in station order, keeping one row wherever two lie within half a
 * metre. It also tests plan::FinishPlanTable, which rounds the stations and writes the added
 * distances. planWith fills a bare model with plan rows and curve stations in millimetres, with no
 * alignment computed, so the merge reads only these fields.
 */
#include "plan/plantable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "plan/alignment.h"
#include "plan/plan_fixture.h"

namespace {

using plantest::PlanColumn;
using Texts = std::vector<std::string>;
using Rows = std::vector<std::pair<std::string, std::string>>;

struct Curve {
    float start, end;  // stations, mm
};

// A plan table and the curve stations of an alignment computed before.
route::Model planWith(const Rows& rows, const std::vector<Curve>& curves, float endMm)
{
    route::Model m;
    plantest::SetPlanRows(m, rows);
    m.IpCount = static_cast<route::Integer>(curves.size());
    for (std::size_t j = 0; j < curves.size(); ++j) {
        // Curve stations are stored per IP from index 1.
        m.CurveStartStation[j + 1] = curves[j].start;
        m.CurveEndStation[j + 1] = curves[j].end;
    }
    // The route end sits one past the last IP; with no curves it is AlignStation[1].
    m.AlignStation[m.IpCount + 1] = endMm;
    return m;
}

TEST(InsertPlanCurvePoints, MergesTheCurvesPointsAndTheRouteEndsInStationOrder)
{
    // The curve's middle (80000 + 111420) / 2 = 95710 is rounded to 95.7. The start at 0 merges
    // into M1 and the end into M3, giving added distances 30, 15.7, 15.72 and 80.
    route::Model m = planWith({{"M1", "0"}, {"M2", "50"}, {"M3", "191.42"}}, {{80000, 111420}}, 191420);
    EXPECT_EQ(plan::InsertPlanCurvePoints(m), "");
    EXPECT_EQ(m.PlanRowCount, 6);
    EXPECT_EQ(PlanColumn(m, 1), (Texts{"M1", "M2", "", "", "", "M3"}));
    EXPECT_EQ(PlanColumn(m, 4), (Texts{"0", "50", "80", "95.7", "111.42", "191.42"}));
    EXPECT_EQ(PlanColumn(m, 5), (Texts{"0", "50", "30", "15.7", "15.72", "80"}));
}

TEST(InsertPlanCurvePoints, RoundsTheCurvesEndsToTheCentimetreAndItsMiddleToTheDecimetre)
{
    // Ends are rounded to the centimetre (12.345 → 12.35, 40.005 → 40.01) and the middle 17900.5
    // mm to the decimetre (17.9); the added distances follow, as 17.9 − 12.35 = 5.55.
    route::Model m = planWith({}, {{12345, 23456}}, 40005);
    plan::InsertPlanCurvePoints(m);
    EXPECT_EQ(PlanColumn(m, 4), (Texts{"0", "12.35", "17.9", "23.46", "40.01"}));
    EXPECT_EQ(PlanColumn(m, 1), (Texts{"", "", "", "", ""}));
    // The first row keeps the added distance it had (none).
    EXPECT_EQ(PlanColumn(m, 5), (Texts{"", "12.35", "5.55", "5.56", "16.55"}));
}

struct MergeCase {
    const char* name;
    Rows rows;
    Texts names;
    Texts stations;
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class PlanMerge : public testing::TestWithParam<MergeCase> {};

// One curve from 20 to 40 m (middle 30), route end 60 m.
TEST_P(PlanMerge, KeepsOneRowWithinHalfAMetreANamedOneWinning)
{
    const MergeCase& c = GetParam();
    // This gives rows at 20, 30, 40 and 60 m besides the route start at 0.
    route::Model m = planWith(c.rows, {{20000, 40000}}, 60000);
    plan::InsertPlanCurvePoints(m);
    EXPECT_EQ(PlanColumn(m, 1), c.names);
    EXPECT_EQ(PlanColumn(m, 4), c.stations);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlanMerge,
    testing::Values(
        MergeCase{"CurvePointAfterAManholeIsDropped", {{"A", "0"}, {"B", "19.7"}},
                  {"A", "B", "", "", ""}, {"0", "19.7", "30", "40", "60"}},
        MergeCase{"ManholeAfterACurvePointReplacesIt", {{"A", "0"}, {"B", "20.3"}},
                  {"A", "B", "", "", ""}, {"0", "20.3", "30", "40", "60"}},
        MergeCase{"TheLaterOfTwoNamedRowsWins", {{"A", "0"}, {"B", "50"}, {"C", "50.4"}},
                  {"A", "", "", "", "C", ""}, {"0", "20", "30", "40", "50.4", "60"}},
        // Work rows A 0, B 50, C 50, 20, 30, 40, 0, 60. The selection takes a
        // later row only when strictly smaller and exchanges: the 0 swaps
        // with B (B moves behind C), then 20, 30 and 40 each swap with C,
        // leaving ... 40, C 50, B 50, 60. B sorts later and replaces C.
        MergeCase{"OfTwoManholesAtOneStationTheOneSortedLaterStays",
                  {{"A", "0"}, {"B", "50"}, {"C", "50"}},
                  {"A", "", "", "", "B", ""}, {"0", "20", "30", "40", "50", "60"}},
        MergeCase{"RowsHalfAMetreApartMerge", {{"A", "0"}, {"B", "40.5"}},
                  {"A", "", "", "B", ""}, {"0", "20", "30", "40.5", "60"}},
        MergeCase{"AnEmptyTableGetsTheCurveAndTheEnds", {}, {"", "", "", "", ""}, {"0", "20", "30", "40", "60"}}),
    [](const testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

TEST(InsertPlanCurvePoints, WithoutIpsOnlyTheRouteEndsJoin)
{
    // A at 0.3 m lies within half a metre of the route start at 0, so the start merges into A and
    // only the end at 30 m joins.
    route::Model m = planWith({{"A", "0.3"}, {"B", "25"}}, {}, 30000);
    plan::InsertPlanCurvePoints(m);
    EXPECT_EQ(PlanColumn(m, 1), (Texts{"A", "B", ""}));
    EXPECT_EQ(PlanColumn(m, 4), (Texts{"0.3", "25", "30"}));
}

TEST(InsertPlanCurvePoints, AnIpWithoutRadiusLeavesItsMiddleStation)
{
    // With no radius the curve's start and end coincide, and only the middle, rounded to 191.4,
    // remains.
    route::Model m = planWith({{"A", "0"}}, {{191420, 191420}}, 291420);
    plan::InsertPlanCurvePoints(m);
    EXPECT_EQ(PlanColumn(m, 4), (Texts{"0", "191.4", "291.42"}));
}

TEST(InsertPlanCurvePoints, ColumnsOneToTenTravelWithTheirRowAndElevenToThirteenStay)
{
    // After the merge B moves from row 2 to row 5, behind the rows at 10, 15 and 20 m.
    route::Model m = planWith({{"A", "0"}, {"B", "30"}}, {{10000, 20000}}, 40000);
    for (int c : {2, 3, 6, 10, 11, 13}) {
        m.PlanText[2][c] = "B" + std::to_string(c);
        m.PlanText[5][c] = "old" + std::to_string(c);
    }
    plan::InsertPlanCurvePoints(m);
    ASSERT_EQ(PlanColumn(m, 1), (Texts{"A", "", "", "", "B", ""}));
    for (int c : {2, 3, 6, 10}) {
        EXPECT_EQ(m.PlanText[5][c], "B" + std::to_string(c));
        EXPECT_EQ(m.PlanText[2][c], "");
    }
    EXPECT_EQ(m.PlanText[2][11], "B11");
    EXPECT_EQ(m.PlanText[5][13], "old13");
}

TEST(InsertPlanCurvePoints, EarlierCurveRowsTakePartLikeAnyUnnamedRow)
{
    route::Model m = planWith({{"A", "0"}, {"B", "50"}}, {{20000, 40000}}, 60000);
    plan::InsertPlanCurvePoints(m);
    const route::PlanTable once = m.plan();
    // The curve rows from the first run are unnamed and merge with the new ones, so the table
    // stays the same.
    plan::InsertPlanCurvePoints(m);
    EXPECT_EQ(m.plan(), once);
}

TEST(InsertPlanCurvePoints, RefusesMoreThanFiftyRowsAndLeavesTheTable)
{
    Rows rows;
    // 47 manholes, 3 curve rows and the route end make 51; the start at 0 merges into M0.
    for (int i = 0; i < 47; ++i)
        rows.push_back({"M" + std::to_string(i), std::to_string(i)});
    route::Model m = planWith(rows, {{100000, 110000}}, 120000);
    const route::PlanTable before = m.plan();
    EXPECT_EQ(plan::InsertPlanCurvePoints(m), plan::TooManyPlanRowsMessage);
    EXPECT_EQ(m.plan(), before);

    // Fifty rows fit.
    rows.pop_back();
    // With 46 manholes the same count is 50, the limit.
    route::Model fits = planWith(rows, {{100000, 110000}}, 120000);
    EXPECT_EQ(plan::InsertPlanCurvePoints(fits), "");
    EXPECT_EQ(fits.PlanRowCount, 50);
}

TEST(FinishPlanTable, RoundsStationsWithHalfAThousandthMoreAndWritesTheAddedDistances)
{
    route::Model m;
    // Half a thousandth is added before rounding to the centimetre: 1.0045 gives 1, 2.00549 gives
    // 2.01, and "x" reads as 0.
    plantest::SetPlanRows(m, {{"A", "1.004"}, {"B", "2.00499"}, {"C", "x"}});
    m.PlanText[1][5] = "first";
    plan::FinishPlanTable(m);
    EXPECT_EQ(PlanColumn(m, 4), (Texts{"1", "2.01", "0"}));
    // The first row keeps its text; each later row gets its station minus the one before, so 0 −
    // 2.01 = −2.01.
    EXPECT_EQ(PlanColumn(m, 5), (Texts{"first", "1.01", "-2.01"}));
}

}  // namespace
