// Routes as designers type them: the diameter grows along the route, and
// drops are typed where the computation ignores them. Covers and excavation
// depths take the arriving pipe's section upstream and the leaving pipe's
// downstream; a drop at either end of the route is cleared.
//
// Expected values are worked out from the computation's formulas with every
// stored value held as a Single (float); the comments give the arithmetic.

#include "route/model.h"
#include "route/recalc.h"
#include "support/route_builder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using F = route::ProfileRow;

using routetest::typedRoute;

// ------------------------------------------------- the diameter grows

// 200 mm from A and B, 250 mm from C on, one section from A (12.000 at 0 m)
// to E (11.707 at 80 m): S = -0.293 / 80 = -0.0036625, inverts B 11.927,
// C 11.854, D 11.78; ground 15 everywhere.
//
// 200 mm: outer 0.216, wall (0.216 - 0.2) / 2 = 0.008, outer height 0.208.
// 250 mm: outer 0.267, wall (0.267 - 0.25) / 2, as Singles 0.00849999;
// Round_3 with its offset of 0.51 makes it 0.009 and the outer height 0.259
// (an offset of 0.5 would give 0.008 and 0.258).
route::Model growingDiameter()
{
    return typedRoute({{"A", "200", "", "0", "15", "12", "12"},
                       {"B", "200", "", "20", "15"},
                       {"C", "250", "", "40", "15"},
                       {"D", "250", "", "60", "15"},
                       {"E", "250", "", "80", "15", "11.707", "11.707"}})
        .computed();
}

struct SectionRow {
    int row;
    float wall;
    float outerHeight;
    const char* coverUp;
    const char* coverDown;
    const char* digUp;
    const char* digDown;
};

void PrintTo(const SectionRow& r, std::ostream* os) { *os << "row " << r.row; }

class GrowingDiameter : public testing::TestWithParam<SectionRow> {};

TEST_P(GrowingDiameter, UpstreamTakesTheArrivingPipeAndDownstreamTheLeavingOne)
{
    const route::Model m = growingDiameter();
    const SectionRow& r = GetParam();
    const auto& row = m.Rows[r.row];
    EXPECT_EQ(row.PipeWallThick, r.wall);
    EXPECT_EQ(row.PipeOuterHeight, r.outerHeight);
    EXPECT_EQ(row.TopThick, r.wall);
    EXPECT_EQ(row.BottomThick, r.wall);
    EXPECT_EQ(m.text(r.row, F::CoverUp), r.coverUp);
    EXPECT_EQ(m.text(r.row, F::CoverDown), r.coverDown);
    EXPECT_EQ(row.DigDepthText[1], r.digUp);
    EXPECT_EQ(row.DigDepthText[2], r.digDown);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GrowingDiameter,
    testing::Values(
        // Nothing arrives at A: its upstream depth is 15 - 12 = 3.
        SectionRow{1, 0.008f, 0.208f, "", "2.79", "  3.00", "  3.11"},
        // 15 - 11.927 - 0.208 = 2.865 -> Int(286.5 + 0.51) = 287.
        SectionRow{2, 0.008f, 0.208f, "2.87", "2.87", "  3.18", "  3.18"},
        // Up: 15 - 11.854 - 0.208 = 2.938; down: 15 - 11.854 - 0.259 = 2.887.
        // Depth up: 15 - 11.854 + 0.008 + 0.1 = 3.254; down with the 250
        // pipe's wall: 3.255 -> Int(325.5 + 0.51) = 326.
        SectionRow{3, 0.009f, 0.259f, "2.94", "2.89", "  3.25", "  3.26"},
        SectionRow{4, 0.009f, 0.259f, "2.96", "2.96", "  3.33", "  3.33"},
        // 15 - 11.707 - 0.259 = 3.034 -> 3.03 (an outer height of 0.258: 3.04).
        SectionRow{5, 0.009f, 0.259f, "3.03", "", "  3.40", "  3.40"}),
    [](const testing::TestParamInfo<SectionRow>& info) { return "Row" + std::to_string(info.param.row); });

TEST(GrowingDiameterRoute, KeepsTheOuterCodeOfEachRowsPipe)
{
    const route::Model m = growingDiameter();
    EXPECT_EQ(m.Rows[2].PipeOuterCode, 216);
    EXPECT_EQ(m.Rows[3].PipeOuterCode, 267);
    EXPECT_EQ(m.text(3, F::InvertUp), "11.854");
    EXPECT_EQ(m.text(4, F::InvertUp), "11.78");
    EXPECT_EQ(m.text(2, F::Gradient), "3.7");
}

// ------------------------------------------------- drops at the ends

struct EndDropCase {
    const char* name;
    route::Model (*route)();
    int row;                 // the row with the typed drop
    const char* dropShown;
    const char* invertUp;
    const char* invertDown;
};

void PrintTo(const EndDropCase& c, std::ostream* os) { *os << c.name; }

class DropAtAnEnd : public testing::TestWithParam<EndDropCase> {};

TEST_P(DropAtAnEnd, IsClearedFromViewAndFromTheInverts)
{
    const EndDropCase& c = GetParam();
    const route::Model m = c.route();
    EXPECT_EQ(m.text(c.row, F::Drop), c.dropShown);
    if (*c.dropShown == '\0') {
        EXPECT_EQ(m.value(c.row, F::Drop), 0);
    }
    EXPECT_EQ(m.text(c.row, F::InvertUp), c.invertUp);
    EXPECT_EQ(m.text(c.row, F::InvertDown), c.invertDown);
}

// Slope -0.005 from A (12 at 0 m) to C (11.8 at 40 m); D carries it on:
// 11.8 - 20 x 0.005 = 11.7, and without its drop leaves at the same height.
route::Model dropInTheLastRowBeyondTheLastReference()
{
    return typedRoute({{"A", "200", "", "0", "15", "12", "12"},
                       {"B", "200", "", "20", "15"},
                       {"C", "200", "", "40", "15", "11.8", "11.8"},
                       {"D", "200", "0.05", "60", "15"}})
        .computed();
}

route::Model dropInTheLastRowOnTheLastReference()
{
    return typedRoute({{"A", "200", "", "0", "15", "12", "12"},
                       {"B", "200", "", "20", "15"},
                       {"C", "200", "0.05", "40", "15", "11.8", "11.75"}})
        .computed();
}

// A lies 10 m before the first reference point B (12 at 10 m), slope 0.005:
// 12 + 10 x 0.005 = 12.05, and without its drop arrives at the same height.
route::Model dropInTheFirstRow()
{
    return typedRoute({{"A", "200", "0.03", "0", "15"},
                       {"B", "200", "", "10", "15", "12", "12"},
                       {"C", "200", "", "50", "15", "11.8", "11.8"}})
        .computed();
}

// With one reference height nothing of the inverts runs, the end drops
// included: the drop stays as typed.
route::Model dropWithOneReferenceHeight()
{
    return typedRoute({{"A", "200", "", "0", "15", "12", "12"},
                       {"B", "200", "", "20", "15"},
                       {"C", "200", "0.05", "40", "15"}})
        .computed();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, DropAtAnEnd,
    testing::Values(
        EndDropCase{"LastRowBeyondTheLastReferencePoint", dropInTheLastRowBeyondTheLastReference, 4, "", "11.7",
                    "11.7"},
        EndDropCase{"LastRowOnTheLastReferencePoint", dropInTheLastRowOnTheLastReference, 3, "", "11.8", "11.75"},
        EndDropCase{"FirstRowBeforeTheFirstReferencePoint", dropInTheFirstRow, 1, "", "12.05", "12.05"},
        EndDropCase{"KeptWithOneReferenceHeight", dropWithOneReferenceHeight, 3, "0.05", "", ""}),
    [](const testing::TestParamInfo<EndDropCase>& info) { return std::string(info.param.name); });

}  // namespace
