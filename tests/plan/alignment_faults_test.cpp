// The layouts the alignment computation refuses, each with the smallest
// alignment that shows it, for both computations: the refusal comes back to
// the caller as a message, and what the last complete computation left (the
// stations, the plan or profile table, the located rows) stays.

#include "plan/alignment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "plan/plan_fixture.h"
#include "route/curvepoints.h"
#include "route/sheetlayout.h"
#include "support/route_builder.h"

namespace {

using plantest::PointM;

// Picks the entry point under test: ComputeAlignment with a workbook, or
// ComputeAlignmentForProfile without one.
enum class Run { Plan, Profile };

struct Fault {
    const char* name;
    std::vector<PointM> points;
    std::string message;
    // Refused before anything is computed: the model and the sheet stay
    // whole. Otherwise the legs and tangents are computed (and written to the
    // sheet) first.
    bool beforeAnything;
};

// Three points in line on a slope: their cosine comes out above 1 in single
// precision.
const std::vector<PointM> SlopedInLine = {{0, 0}, {170.812, 99.514}, {512.436, 298.542}};

// In CurveBeforeTheStart the first leg is 10 m and a 20 m tangent at a right-angle turn reaches
// past the start; CurvesOverlapOnALeg puts two 20 m tangents on a 30 m leg, which overlap by 10 m.
const Fault Faults[] = {
    {"NoPoints", {}, plan::NoAlignmentMessage, true},
    {"OnePoint", {{10, 10}}, plan::NoAlignmentMessage, true},
    {"StartOnTheFirstIp", {{0, 0}, {0, 0, 10}, {50, 50}}, "始点とＩＰ1が同じ位置にあります。ＩＰ位置の確認をしてください",
     true},
    {"TwoIpsOnOneSpot", {{0, 0}, {40, 0}, {40, 0}, {40, 50}},
     "ＩＰ1とＩＰ2が同じ位置にあります。ＩＰ位置の確認をしてください", true},
    {"EndOnTheLastIp", {{0, 0}, {40, 0}, {40, 0}}, "ＩＰ1と終点が同じ位置にあります。ＩＰ位置の確認をしてください", true},
    {"SlopedLegsInLine", SlopedInLine, plan::ParallelLegsMessage, false},
    {"SlopedLegsReversed", {{0, 0}, {100, 50}, {50, 25}}, plan::ParallelLegsMessage, false},
    {"CurveBeforeTheStart", {{0, 0}, {10, 0, 20}, {10, 100}},
     "ＩＰ1の曲線が始点を越えます。曲線半径の確認をしてください", false},
    {"CurveBeyondTheEnd", {{0, 0}, {100, 0, 20}, {100, 10}},
     "ＩＰ1の曲線が終点を越えます。曲線半径の確認をしてください", false},
    {"CurvesOverlapOnALeg", {{0, 0}, {100, 0, 20}, {100, 30, 20}, {0, 30}},
     "ＩＰ1とＩＰ2の曲線が重なります。曲線半径の確認をしてください", false},
};

// These overloads make gtest print the case name and the run instead of raw bytes.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }
void PrintTo(Run r, std::ostream* os) { *os << (r == Run::Plan ? "Plan" : "Profile"); }

class AlignmentFault : public testing::TestWithParam<std::tuple<Fault, Run>> {};

// A model as a complete earlier computation left it: stations, a plan table
// or a profile, located rows.
route::Model earlierState(const Fault& f)
{
    using F = route::ProfileRow;
    // A computed route with two manholes, plan rows, and marker values (4321, 1234, 0.5, 777, 888)
    // in the result fields, so any overwrite by the refused run shows up.
    route::Model m = routetest::RouteBuilder(plantest::Alignment(f.points))
                         .rows({F::ManholeNo, F::PipeDia, F::Station, F::GroundHeight},
                               {{"M1", "200", "0", "15"}, {"M2", "200", "40", "14"}})
                         .computed();
    plantest::SetPlanRows(m, {{"M1", "0"}, {"", "12.5"}, {"M2", "40"}});
    m.AlignStation[1] = 4321;
    m.CurveStartStation[1] = 1234;
    m.LegDirection[1] = 0.5f;
    m.LocateRowCount = 3;
    m.LocatedX[1] = 777;
    m.LocatedY[4] = 888;
    return m;
}

TEST_P(AlignmentFault, IsRefusedWithItsMessageAndTheLastComputationStays)
{
    const auto& [f, run] = GetParam();
    route::Model m = earlierState(f);
    // A copy of the whole model, compared field by field after the refused run.
    const route::Model before = m;
    auto book = plantest::RouteBook();
    wb::Sheet& ip = book->sheet(route::IpSheetName);
    // "old" in cell (6,6) shows whether the run wrote the IP sheet.
    ip.setText(6, 6, "old");

    const plan::Outcome r = run == Run::Plan ? plan::ComputeAlignment(m, *book) : plan::ComputeAlignmentForProfile(m);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message, f.message);

    // These fields must match for every fault, even when legs and tangents were computed before
    // the refusal.
    EXPECT_EQ(m.route(), before.route());  // the profile table included
    EXPECT_EQ(m.plan(), before.plan());
    EXPECT_EQ(m.AlignStation, before.AlignStation);
    EXPECT_EQ(m.CurveStartStation, before.CurveStartStation);
    EXPECT_EQ(m.LegDirection, before.LegDirection);
    EXPECT_EQ(m.LocateRowCount, before.LocateRowCount);
    EXPECT_EQ(m.LocatedX, before.LocatedX);
    EXPECT_EQ(m.LocatedY, before.LocatedY);
    if (f.beforeAnything) {
        // A refusal before anything leaves the model equal in every field and the sheet untouched.
        EXPECT_EQ(m, before);
        EXPECT_EQ(ip.text(6, 6), "old");
    } else {
        // A positive first leg length shows that the legs were computed before the refusal.
        EXPECT_GT(m.LegLength[1], 0);
        // Only the computation with the sheet writes it, before the check.
        EXPECT_EQ(ip.isNumber(6, 6), run == Run::Plan) << ip.text(6, 6);
    }
}

// Every fault is run with both computations, 10 times 2 cases, named for example NoPoints_Plan.
INSTANTIATE_TEST_SUITE_P(BothComputations, AlignmentFault,
                         testing::Combine(testing::ValuesIn(Faults), testing::Values(Run::Plan, Run::Profile)),
                         [](const testing::TestParamInfo<AlignmentFault::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Run::Plan ? "_Plan" : "_Profile");
                         });

TEST(AlignmentFault, SlopedLegsInLineHaveACosineAboveOneAndTheirAngleIsWrittenAsZero)
{
    // What the fixture stands for: the cosine as single precision gives it.
    const double x0 = 0, x1 = 170812, x2 = 512436, y0 = 0, y1 = 99514, y2 = 298542;
    // The same points scaled by 1000; the lengths and the cosine are narrowed to float as in the
    // computation.
    const float l1 = static_cast<float>(std::sqrt(x1 * x1 + y1 * y1));
    const float l2 = static_cast<float>(std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)));
    const float c = static_cast<float>(((x2 - x1) * (x1 - x0) + (y2 - y1) * (y1 - y0)) / (double(l2) * l1));
    // If the cosine did not exceed 1 the fixture would not show the fault, so the test stops here.
    ASSERT_GT(c, 1.0f);

    route::Model m = plantest::Alignment(SlopedInLine);
    auto book = plantest::RouteBook();
    wb::Sheet& ip = book->sheet(route::IpSheetName);
    EXPECT_EQ(plan::ComputeAlignment(m, *book).message, plan::ParallelLegsMessage);
    // Although the run is refused, the angle is already written as zero both in the model and in
    // cell (6,7).
    EXPECT_EQ(m.IpAngle[1], 0);
    EXPECT_EQ(ip.text(6, 7), "0");
}

// Legs in line, or reversed, with no Y change are not refused; the "9" put in cell (6,7)
// beforehand must be replaced by "0".
TEST(AlignmentFault, LegsInLineOrReversedWithoutAYChangeGoOnWithTheirAngleWrittenAsZero)
{
    for (const auto& points : {std::vector<PointM>{{0, 0}, {50, 0}, {100, 0}},
                               std::vector<PointM>{{0, 5}, {80, 5}, {30, 5}}}) {
        route::Model m = plantest::Alignment(points);
        auto book = plantest::RouteBook();
        wb::Sheet& ip = book->sheet(route::IpSheetName);
        ip.setText(6, 7, "9");
        const plan::Outcome r = plan::ComputeAlignment(m, *book);
        EXPECT_TRUE(r.done) << r.message;
        EXPECT_EQ(m.IpAngle[1], 0);
        EXPECT_EQ(ip.text(6, 7), "0");
    }
}

TEST(AlignmentFault, CurvesThatMeetExactlyOnALegAreNoOverlap)
{
    // Tangents of 20 m from both ends of a 40 m leg.
    route::Model m = plantest::Alignment({{0, 0}, {100, 0, 20}, {100, 40, 20}, {0, 40}});
    auto book = plantest::RouteBook();
    const plan::Outcome r = plan::ComputeAlignment(m, *book);
    ASSERT_TRUE(r.done) << r.message;
    // The 40 m leg takes both 20 m tangents exactly, so no straight part is left, and the first
    // curve ends where the second begins.
    EXPECT_EQ(m.SegmentLength[2][1], 0);
    EXPECT_EQ(m.CurveEndStation[1], m.CurveStartStation[2]);
}

TEST(AlignmentFault, AnOverlapOfLessThanHalfTheRoundingIsNoOverlapButOneOf5mmIs)
{
    // A 39.996 m leg overlaps by 0.004 m and is accepted; 39.995 m overlaps by 0.005 m and is
    // refused.
    for (const auto& [legM, refused] : {std::pair{39.996, false}, std::pair{39.995, true}}) {
        route::Model m = plantest::Alignment({{0, 0}, {100, 0, 20}, {100, legM, 20}, {0, legM}});
        auto book = plantest::RouteBook();
        EXPECT_EQ(plan::ComputeAlignment(m, *book).done, !refused) << legM;
    }
}

TEST(AlignmentFault, APlanTableOfMoreThanFiftyRowsIsRefusedAndStaysAsItWas)
{
    // 49 manholes every 2 m, and a curve whose three points join none of them.
    route::Model m = plantest::Alignment({{0, 0}, {200, 0, 20}, {200, 200}});
    // Stations 0 through 96; the curve at the IP begins 20 m before 200, after the last manhole,
    // so its three points bring the table to 52 rows, more than 50.
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < 49; ++i)
        rows.push_back({"M" + std::to_string(i + 1), std::to_string(2 * i)});
    plantest::SetPlanRows(m, rows);
    m.LocatedX[1] = 777;
    const route::PlanTable before = m.plan();
    auto book = plantest::RouteBook();
    const plan::Outcome r = plan::ComputeAlignment(m, *book);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message, plan::TooManyPlanRowsMessage);
    // After the refusal the plan table and the located rows keep their earlier values.
    EXPECT_EQ(m.plan(), before);
    EXPECT_EQ(m.LocatedX[1], 777);
}

TEST(AlignmentFault, AProfileOfMoreThanFiftyRowsWithItsCurvePointsIsRefusedWithTheProfilesMessage)
{
    using F = route::ProfileRow;
    // The same 49 manholes every 2 m on the same alignment, built as a computed profile.
    route::Model m = routetest::RouteBuilder(plantest::Alignment({{0, 0}, {200, 0, 20}, {200, 200}}))
                         .rows(49,
                               [](int i, route::ProfileRowRecord& row) {
                                   row.ProfileText[F::ManholeNo] = "M" + std::to_string(i);
                                   row.ProfileText[F::PipeDia] = "200";
                                   row.ProfileText[F::Station] = std::to_string(2 * (i - 1));
                               })
                         .computed();
    const route::Model before = m;
    const plan::Outcome r = plan::ComputeAlignmentForProfile(m);
    EXPECT_FALSE(r.done);
    // The refusal uses the route's curve-row message, and the route and the located X values stay
    // as before.
    EXPECT_EQ(r.message, route::TooManyCurveRowsMessage);
    EXPECT_EQ(m.route(), before.route());
    EXPECT_EQ(m.LocatedX, before.LocatedX);
}

}  // namespace
