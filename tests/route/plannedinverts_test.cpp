/*
 * Tests the planned-invert walk on a three-manhole route. WalkPlannedInverts takes a computed
 * model and the typed inputs (direction, start height, per-row drops and gradients) and returns
 * upstream and downstream heights per row. WritePlannedInverts copies these into the reference
 * height texts, and a later RecalcProfile turns them into inverts.
 */
#include "route/plannedinverts.h"
#include "route/recalc.h"
#include "support/route_builder.h"

#include <gtest/gtest.h>

namespace {

using F = route::ProfileRow;

// No.1 and No.3 are reference points 40 m apart; No.2 between them drops 0.02.
route::Model threeManholes()
{
    // computed() hands back the route after a recalc, so the walk sees its reference points.
    return routetest::RouteBuilder()
        .rows({F::ManholeNo, F::PipeDia, F::Drop, F::Station, F::GroundHeight, F::RefHeightUp, F::RefHeightDown},
              {{"No.1", "200", "", "0", "15", "12.5", "12.5"},
               {"No.2", "200", "0.02", "20", "15", "", ""},
               {"No.3", "200", "", "40", "15", "12", "12"}})
        .computed();
}

// Inputs are indexed by row and element 0 is unused: a drop of 0.02 at row 2, a gradient of 5 per
// mille from row 1, and a dash at the last row.
route::PlannedInvertInputs typed(int direction, const char* start)
{
    route::PlannedInvertInputs in;
    in.direction = direction;
    in.startHeight = start;
    in.drop = {"", "", "0.02", ""};
    in.gradient = {"", "5", "", "-"};
    return in;
}

TEST(PlannedInverts, RoundingUsesTheOffsetPointFiftyTwo)
{
    EXPECT_DOUBLE_EQ(route::RoundPlanned(1.23748), 1.238);   // 1237.48 + 0.52 = 1238.00
    EXPECT_DOUBLE_EQ(route::RoundPlanned(1.23747), 1.237);   // 1237.47 + 0.52 < 1238
}

TEST(PlannedInverts, WalkFromUpstreamAppliesSpanTimesGradientAndTheDrops)
{
    route::Model m = threeManholes();
    const route::PlannedInvertInputs in = typed(0, "12.5");
    const route::PlannedInverts w = route::WalkPlannedInverts(m, in);
    // 12.5 - 20 x 0.005 = 12.4 arriving at row 2, less its drop of 0.02 leaving, then 12.38 - 20 x
    // 0.005 = 12.28 at row 3.
    EXPECT_FLOAT_EQ(w.up[2], 12.4f);
    EXPECT_FLOAT_EQ(w.down[2], 12.38f);
    EXPECT_FLOAT_EQ(w.up[3], 12.28f);

    route::WritePlannedInverts(m, in, w);
    EXPECT_EQ(m.Rows[1].ProfileText[F::RefHeightDown], "12.5");
    EXPECT_EQ(m.Rows[2].ProfileText[F::RefHeightUp], "");   // no reference height: stays empty
    EXPECT_EQ(m.Rows[2].ProfileText[F::Drop], "0.02");
    EXPECT_EQ(m.Rows[3].ProfileText[F::RefHeightUp], "12.28");
    EXPECT_EQ(m.Rows[3].ProfileText[F::RefHeightDown], "12.28");
    // Only this recalc turns the written reference heights into row 2's inverts.
    route::RecalcProfile(m);
    EXPECT_EQ(m.Rows[2].ProfileText[F::InvertUp], "12.4");
    EXPECT_EQ(m.Rows[2].ProfileText[F::InvertDown], "12.38");
}

TEST(PlannedInverts, WalkFromDownstreamClimbsBackToTheTop)
{
    route::Model m = threeManholes();
    const route::PlannedInvertInputs in = typed(1, "12.28");
    const route::PlannedInverts w = route::WalkPlannedInverts(m, in);
    EXPECT_FLOAT_EQ(w.down[2], 12.38f);
    EXPECT_FLOAT_EQ(w.up[2], 12.4f);
    // Walking back adds up: 12.28 + 0.1 = 12.38, plus the drop gives 12.4, plus 0.1 again gives
    // 12.5 at row 1.
    EXPECT_FLOAT_EQ(w.down[1], 12.5f);
    route::WritePlannedInverts(m, in, w);
    EXPECT_EQ(m.Rows[3].ProfileText[F::RefHeightUp], "12.28");
    EXPECT_EQ(m.Rows[1].ProfileText[F::RefHeightUp], "12.5");
    EXPECT_EQ(m.Rows[1].ProfileText[F::RefHeightDown], "12.5");
    EXPECT_EQ(m.Rows[2].ProfileText[F::Drop], "0.02");
}

TEST(PlannedInverts, AGradientHoldsUntilTheNextReferencePoint)
{
    route::Model m = threeManholes();
    // Row 2 becomes a reference point with its own gradient.
    m.Rows[2].ProfileText[F::RefHeightUp] = "12.4";
    m.Rows[2].ProfileText[F::RefHeightDown] = "12.38";
    // Recomputed so the walk runs on a model that counts row 2 among its reference points.
    route::RecalcProfile(m);
    route::PlannedInvertInputs in = typed(0, "12.5");
    // Row 2's gradient of 10 per mille replaces row 1's from row 2 on.
    in.gradient = {"", "5", "10", "-"};
    const route::PlannedInverts w = route::WalkPlannedInverts(m, in);
    EXPECT_FLOAT_EQ(w.up[3], 12.18f);   // 12.38 - 20 x 0.010
}

}  // namespace
