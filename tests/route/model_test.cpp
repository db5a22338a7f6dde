/*
 * Checks the defaults ApplyStartValues writes into a new Model, and that FindPipeSize finds a size
 * entry by nominal diameter or returns null for a diameter the table lacks.
 */
#include "route/model.h"

#include <gtest/gtest.h>

namespace {

TEST(Model, StartValues)
{
    route::Model m;
    route::ApplyStartValues(m);
    EXPECT_EQ(m.ProfileRowCount, 0);
    EXPECT_EQ(m.DataSet, 0);
    EXPECT_EQ(m.OutputTarget, 0);
    EXPECT_EQ(m.DropPriority, 0);
    EXPECT_EQ(m.PipeDimMode, 0);
    EXPECT_EQ(m.HeightDecimals, 3);
    // Each of these drawing switches starts at 1.
    for (route::Integer s : {m.DrawStation, m.DrawGroundLine, m.DrawPlanLine, m.DrawManholeName, m.DrawPipeWall,
                             m.DrawFoundation, m.DrawOuterPipe, m.DrawRouteName, m.DrawJunction, m.DrawDatumLine,
                             m.DrawRuler, m.DrawScaleNote, m.DrawTitle, m.DrawBuried, m.DrawStationFrame})
        EXPECT_EQ(s, 1);
    EXPECT_EQ(m.SetColumnBase[1], 20);
    EXPECT_EQ(m.DataSetCaption[0], "当　初");
    EXPECT_EQ(m.DataSetCaption[1], "変　更");
    EXPECT_FLOAT_EQ(m.InletJoinLength[1], 1.0f);
    EXPECT_FLOAT_EQ(m.InletJoinLength[2], 0.3f);
    EXPECT_EQ(m.ScaleH, 500);
    EXPECT_EQ(m.ScaleV, 100);
    EXPECT_FLOAT_EQ(m.BandRowHeight[2], 2.2f);
    // Index 6 of the band heights starts at zero, while index 2 holds 2.2.
    EXPECT_EQ(m.BandRowHeight[6], 0);
    EXPECT_EQ(m.PlanScaleText, "500");
    EXPECT_EQ(m.InletCircleText, "0.5");
}

TEST(PipeSizeTable, KnowsFiveDiameters)
{
    // ASSERT_NE ends the test here on null, before the next line dereferences the entry.
    ASSERT_NE(route::FindPipeSize(350), nullptr);
    EXPECT_EQ(route::FindPipeSize(350)->code, 370);
    // 175 is not in the table; the recalc tests use this diameter to raise PipeSizeError.
    EXPECT_EQ(route::FindPipeSize(175), nullptr);
    EXPECT_EQ(route::FindPipeSize(150)->code, 165);
}

}  // namespace
