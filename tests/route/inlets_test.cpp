#include "route/inlets.h"
#include "route/model.h"
#include "support/route_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using F = route::ProfileRow;

using routetest::InletMainPipe;

// Inlet i in section 2, its connection point dx, dy from alignment point 1 and
// the inlet itself 3 m and 4 m further (5 m away).
void addInlet(route::Model& m, int i, float joinDx, float joinDy, float inletDx = 3, float inletDy = 4)
{
    m.InletCount = static_cast<route::Integer>(std::max<int>(m.InletCount, i));
    m.InletSection[i] = 2;
    m.InletJoinPos[i][1] = 100 + joinDx;
    m.InletJoinPos[i][2] = 200 + joinDy;
    m.InletPos[i][1] = m.InletJoinPos[i][1] + inletDx;
    m.InletPos[i][2] = m.InletJoinPos[i][2] + inletDy;
    m.InletGround[i] = 15;
    m.InletDepth[i] = 1.2f;
}

TEST(ComputeInletGeometry, FiveMetreInletFollowsTheRunsAndBends)
{
    route::Model m = InletMainPipe();
    addInlet(m, 1, 0, 0, 3, 4);
    const route::InletGeometryResult r = route::ComputeInletGeometry(m);
    EXPECT_TRUE(r.messages.empty());
    const auto& X = m.InletPipeX[1];
    const auto& Y = m.InletPipeY[1];
    const auto& Z = m.InletPipeZ[1];
    EXPECT_FLOAT_EQ(X[0], 103);
    EXPECT_FLOAT_EQ(Z[0], 15);
    EXPECT_FLOAT_EQ(Z[1], 13.8f);
    // Level run of 1.0 m towards the connection point.
    EXPECT_NEAR(X[2], 102.4, 1e-4);
    EXPECT_NEAR(Y[2], 203.2, 1e-4);
    EXPECT_FLOAT_EQ(Z[2], Z[1]);
    // 15-degree bend: 3.7 m across, 0.991 m down.
    EXPECT_NEAR(X[3], 100.18, 1e-4);
    EXPECT_NEAR(Y[3], 200.24, 1e-4);
    EXPECT_NEAR(Z[2] - Z[3], 0.991, 5e-4);
    // 30-degree bend: 0.3 m across, 0.173 m down, ends on the connection point.
    EXPECT_FLOAT_EQ(X[4], 100);
    EXPECT_FLOAT_EQ(Y[4], 200);
    EXPECT_NEAR(Z[3] - Z[4], 0.173, 5e-4);
    EXPECT_FLOAT_EQ(m.InletJoinZ[1], Z[4]);
    // Station 10 on the first span: 12 - 10 x 5 / 1000.
    EXPECT_FLOAT_EQ(m.InletStation[1], 10);
    EXPECT_FLOAT_EQ(Z[5], 11.95f);
    EXPECT_EQ(m.InletPipeSkipped[1], 0);
}

struct StationCase {
    const char* name;
    const char* planStation;
    float joinDx;
    float expectedStation;
    float expectedInvert;   // NaN: keeps its previous value
};

void PrintTo(const StationCase& c, std::ostream* os) { *os << c.name; }

class InletStations : public testing::TestWithParam<StationCase> {};

TEST_P(InletStations, StationIsCutAndInvertComesFromItsSpan)
{
    const StationCase c = GetParam();
    route::Model m = InletMainPipe();
    addInlet(m, 1, c.joinDx, 0);
    m.PlanText[2][4] = c.planStation;
    m.InletMainInvert[1] = -99;
    route::ComputeInletGeometry(m);
    EXPECT_FLOAT_EQ(m.InletStation[1], c.expectedStation);
    if (std::isnan(c.expectedInvert))
        EXPECT_FLOAT_EQ(m.InletMainInvert[1], -99);
    else
        EXPECT_NEAR(m.InletMainInvert[1], c.expectedInvert, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InletStations,
    testing::Values(StationCase{"CutNotRounded", "12.349", 0, 12.34f, 12 - 12.34f * 0.005f},
                    StationCase{"OnAManholeTakesItsInvert", "15", 5, 20, 11.9f},
                    StationCase{"BeyondTheLastManholeKeepsItsInvert", "45", 5, 50, NAN},
                    StationCase{"OnTheSecondSpan", "30", 3, 33, 11.9f - 13 * 0.005f}),
    [](const testing::TestParamInfo<StationCase>& info) { return std::string(info.param.name); });

// A computed profile with a drop: A (12 at 0 m) and C (11.8 at 40 m) are the
// reference points, B at 20 m drops 0.05. The slope (11.8 + 0.05 - 12) / 40
// is -0.00375 (as a Single just under), so every gradient is 3.8 per mille;
// B arrives at 12 - 20 x 0.00375 = 11.925 and leaves at 11.875.
route::Model computedProfileWithADrop()
{
    route::Model m = routetest::RouteBuilder()
                         .rows({F::ManholeNo, F::PipeDia, F::Drop, F::Station, F::GroundHeight, F::RefHeightUp,
                                F::RefHeightDown},
                               {{"A", "200", "", "0", "15", "12", "12"},
                                {"B", "200", "0.05", "20", "15"},
                                {"C", "200", "", "40", "15", "11.8", "11.8"}})
                         .sandBed(100)
                         .computed();
    // Plan row 2 starts at alignment point 1 = (100 m, 200 m).
    m.PlanRowCount = 2;
    m.PlanText[1][4] = "0";
    m.IpX[1] = 100000;
    m.IpY[1] = 200000;
    return m;
}

struct MainInvertCase {
    const char* name;
    const char* planStation;  // the inlet joins at the plan row's start
    float station;
    float expectedInvert;     // NaN: keeps its previous value
};

void PrintTo(const MainInvertCase& c, std::ostream* os) { *os << c.name; }

class InletOnAComputedProfile : public testing::TestWithParam<MainInvertCase> {};

TEST_P(InletOnAComputedProfile, TakesTheDownstreamInvertAndShownGradientOfItsSpan)
{
    const MainInvertCase& c = GetParam();
    route::Model m = computedProfileWithADrop();
    ASSERT_EQ(m.text(2, F::InvertDown), "11.875");
    ASSERT_EQ(m.text(1, F::Gradient), "3.8");
    addInlet(m, 1, 0, 0);
    m.PlanText[2][4] = c.planStation;
    m.InletMainInvert[1] = -99;
    route::ComputeInletGeometry(m);
    EXPECT_FLOAT_EQ(m.InletStation[1], c.station);
    if (std::isnan(c.expectedInvert))
        EXPECT_FLOAT_EQ(m.InletMainInvert[1], -99);
    else
        EXPECT_FLOAT_EQ(m.InletMainInvert[1], c.expectedInvert);
    EXPECT_FLOAT_EQ(m.InletPipeZ[1][5], m.InletMainInvert[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Stations, InletOnAComputedProfile,
    testing::Values(
        MainInvertCase{"OnTheFirstManhole", "0", 0, 12},
        // Cut to 19.99; 12 - 19.99 x 3.8 / 1000: still on A's span, above B's drop.
        MainInvertCase{"JustBeforeAManhole", "19.995", 19.99f, 11.924038f},
        // B's own downstream invert, unchanged: not A's span carried on
        // (11.924), nor the invert B is reached at (11.925).
        MainInvertCase{"OnAManholeTakesItsDownstreamInvert", "20", 20, 11.875f},
        // 11.875 - 10 x 3.8 / 1000 with the gradient as shown, not the slope
        // (which would give 11.8375).
        MainInvertCase{"BetweenManholesFollowsTheShownGradient", "30", 30, 11.837f},
        MainInvertCase{"OnTheLastManholeKeepsItsInvert", "40", 40, NAN}),
    [](const testing::TestParamInfo<MainInvertCase>& info) { return std::string(info.param.name); });

TEST(ComputeInletGeometry, SectionOutsideThePlanKeepsTheStation)
{
    route::Model m = InletMainPipe();
    addInlet(m, 1, 0, 0);
    m.InletSection[1] = 3;
    m.InletStation[1] = 7;
    route::ComputeInletGeometry(m);
    EXPECT_FLOAT_EQ(m.InletStation[1], 7);
}

TEST(ComputeInletGeometry, InletsTooNearTheirConnectionPointAreLeftOutAndNamedOnce)
{
    route::Model m = InletMainPipe();
    addInlet(m, 1, 0, 0, 3, 4);     // 5 m: fine
    addInlet(m, 2, 1, 0, 0, 0);     // on its connection point
    addInlet(m, 3, 2, 0, 0.6f, 0.8f);   // 1 m: shorter than 1.0 + 0.3
    m.InletPipeZ[2][4] = 77;
    const route::InletGeometryResult r = route::ComputeInletGeometry(m);
    EXPECT_EQ(r.skippedInlets, (std::vector<int>{2, 3}));
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_NE(r.messages[0].find("2, 3"), std::string::npos);
    EXPECT_EQ(m.InletPipeSkipped[1], 0);
    EXPECT_EQ(m.InletPipeSkipped[2], 1);
    EXPECT_EQ(m.InletPipeSkipped[3], 1);
    EXPECT_FLOAT_EQ(m.InletPipeZ[2][4], 77);
    for (int k = 0; k <= 5; ++k) {
        EXPECT_TRUE(std::isfinite(m.InletPipeX[2][k]));
        EXPECT_TRUE(std::isfinite(m.InletPipeZ[2][k]));
    }
    // Stations and main inverts are still computed for them.
    EXPECT_FLOAT_EQ(m.InletStation[2], 11);
}

TEST(ComputeInletGeometry, ExactlyTheTwoRunsLongHasNoFifteenDegreeBend)
{
    route::Model m = InletMainPipe();
    addInlet(m, 1, 0, 0, 1.3f, 0);
    const route::InletGeometryResult r = route::ComputeInletGeometry(m);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_NEAR(m.InletPipeZ[1][3], m.InletPipeZ[1][2], 1e-4);
}

TEST(ComputeInletMainInverts, NeedsTwoStationsWhenThereAreInlets)
{
    route::Model m = InletMainPipe();
    addInlet(m, 1, 0, 0);
    m.ProfileRowCount = 1;
    m.InletMainInvert[1] = -99;
    const route::InletGeometryResult r = route::ComputeInletGeometry(m);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "測点の設定がされていません。");
    EXPECT_FLOAT_EQ(m.InletMainInvert[1], -99);
    // The pipe points are still laid out.
    EXPECT_FLOAT_EQ(m.InletPipeZ[1][5], -99);

    route::Model none = InletMainPipe();
    none.ProfileRowCount = 0;
    EXPECT_TRUE(route::ComputeInletGeometry(none).messages.empty());
}

}  // namespace
