// The public inlets as the inlet form's grid holds them: counted, stored into
// the model, saved to 区間外管 and read back, and their added distances.

#include "plan/inlet_input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "plan/plan_fixture.h"
#include "route/model.h"
#include "route/sheetio.h"
#include "route/sheetlayout.h"
#include "support/route_books.h"
#include "workbook/workbook.h"

namespace {

using C = plan::InletColumn;
using plan::InletGridTexts;

// Grid row i: depth, X, Y, join X, join Y, ground, section, station.
void setRow(InletGridTexts& g, int i, const std::vector<std::string>& cells)
{
    // Cells go to columns 1 onward in the order above, so column 0 of the row is never written,
    // and a shorter list leaves the row's later cells as they were.
    for (std::size_t c = 0; c < cells.size(); ++c)
        g[i][c + 1] = cells[c];
}

// Rows 1..n, inlet i at (10 i, 20) joining the main pipe at (10 i, 15).
InletGridTexts grid(int n)
{
    // Every cell starts as empty text, so the row after the last filled one has an empty X cell,
    // and that is what ends the list for CountGridInlets.
    InletGridTexts g{};
    for (int i = 1; i <= n; ++i) {
        // The same text serves as inlet X and join X, while the other cells are alike in every
        // row: depth 1.2, ground 12.5, section 1.
        const std::string x = std::to_string(10 * i);
        setRow(g, i, {"1.2", x, "20", x, "15", "12.5", "1"});
    }
    return g;
}

using routetest::StartModel;

TEST(InletGrid, TheListEndsAtTheFirstEmptyXCell)
{
    InletGridTexts g = grid(5);
    EXPECT_EQ(plan::CountGridInlets(g), 5);
    g[3][C::X] = "";
    // Emptying row 3's X ends the list at row 2, though rows 4 and 5 still hold their texts.
    EXPECT_EQ(plan::CountGridInlets(g), 2);
    g[3][C::X] = " ";  // a blank is no empty text
    EXPECT_EQ(plan::CountGridInlets(g), 5);
    // Fifty filled rows count as fifty, so the count runs to the last grid row when there is no
    // gap.
    EXPECT_EQ(plan::CountGridInlets(grid(50)), 50);
}

TEST(InletGrid, StoringTakesTheRowsBeforeTheGapByTheirLeadingNumbers)
{
    route::Model m = StartModel();
    InletGridTexts g = grid(4);
    // Row 1 shows the leading-number reading: "1.5m" gives 1.5, "abc" has no leading number and
    // gives 0, and section "2.5" rounds to 2.
    setRow(g, 1, {"1.5m", "12.25", "30", "11", "28.5", "abc", "2.5"});
    // Row 2 has an empty depth, stored as 0, and section "3.5", which rounds to the even 4.
    setRow(g, 2, {"", "7", "8", "9", "10", "11", "3.5"});
    // Row 3's empty X stops the store at two rows, and row 4 keeps its grid texts but is not
    // stored.
    g[3][C::X] = "";
    // An empty returned text means the grid was taken, and a refusal returns its message instead.
    ASSERT_EQ(plan::StoreInletGrid(m, g), "");
    EXPECT_EQ(m.InletCount, 2);
    EXPECT_EQ(m.InletDepth[1], 1.5f);
    EXPECT_EQ(m.InletPos[1][1], 12.25f);
    EXPECT_EQ(m.InletPos[1][2], 30);
    EXPECT_EQ(m.InletJoinPos[1][1], 11);
    EXPECT_EQ(m.InletJoinPos[1][2], 28.5f);
    EXPECT_EQ(m.InletGround[1], 0);
    EXPECT_EQ(m.InletSection[1], 2) << "a half goes to the even neighbour";
    EXPECT_EQ(m.InletSection[2], 4);
    EXPECT_EQ(m.InletDepth[2], 0);
    EXPECT_EQ(m.InletPos[4][1], 0) << "rows after the gap are not stored";
}

// One section text for row 3 of the grid and whether it lies in the signed sixteen-bit range;
// PrintTo makes the test runner show the case by its name.
struct SectionCase {
    const char* name;
    const char* text;
    bool fits;
    friend void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }
};

class InletSectionRange : public testing::TestWithParam<SectionCase> {};

TEST_P(InletSectionRange, ASectionBeyondSixteenBitsIsRefusedBeforeAnythingIsStored)
{
    const SectionCase& c = GetParam();
    route::Model m = StartModel();
    // A model already holding one inlet with section 7, so a refusal can be seen to leave both as
    // they were.
    m.InletCount = 1;
    m.InletSection[1] = 7;
    InletGridTexts g = grid(3);
    g[3][C::Section] = c.text;
    const std::string refusal = plan::StoreInletGrid(m, g);
    if (c.fits) {
        EXPECT_EQ(refusal, "");
        EXPECT_EQ(m.InletCount, 3);
        return;
    }
    EXPECT_EQ(refusal, plan::SectionOutOfRangeMessage(3));
    EXPECT_NE(refusal.find("3"), std::string::npos);
    EXPECT_EQ(m.InletCount, 1);
    EXPECT_EQ(m.InletSection[1], 7);
    // The added distance leaves that inlet alone and goes on with the others.
    m.InletCount = 3;
    m.InletSection[3] = 5;
    // RefreshInletAddedDistance re-reads each stored inlet's section from its grid row: row 1's
    // "1" replaces the 7, while row 3's out-of-range text leaves the 5.
    plan::RefreshInletAddedDistance(m, g);
    EXPECT_EQ(m.InletSection[3], 5);
    EXPECT_EQ(m.InletSection[1], 1);
}

// Both limits of the signed sixteen-bit range are accepted; one step past either limit, a larger
// value and a huge exponent are refused.
INSTANTIATE_TEST_SUITE_P(Cases, InletSectionRange,
                         testing::Values(SectionCase{"Largest", "32767", true}, SectionCase{"Smallest", "-32768", true},
                                         SectionCase{"TooLarge", "32768", false},
                                         SectionCase{"FarTooLarge", "40000", false},
                                         SectionCase{"TooSmall", "-32769", false},
                                         SectionCase{"HugeExponent", "1E+30", false}),
                         [](const testing::TestParamInfo<SectionCase>& info) { return std::string(info.param.name); });

// The plan table: row 2 starts at station `station` from alignment point 1,
// which lies at (100 m, 200 m).
route::Model withPlan(const std::string& station)
{
    // Three plan rows, A at station 0, B at the chosen station and C at 300; point 1 is set in
    // thousandths of a metre, 100000 for 100 m.
    route::Model m = StartModel();
    plantest::SetPlanRows(m, {{"A", "0"}, {"B", station}, {"C", "300"}});
    m.IpX[1] = 100000;
    m.IpY[1] = 200000;
    return m;
}

// One case: the plan's row 2 station, the inlet's section text, the join X in metres and the
// station expected on inlet 1.
struct DistanceCase {
    const char* name;
    const char* planStation;
    const char* section;
    float joinX;
    float want;  // the station afterwards (999: unchanged)
    friend void PrintTo(const DistanceCase& c, std::ostream* os) { *os << c.name; }
};

class AddedDistance : public testing::TestWithParam<DistanceCase> {};

// With the join at (joinX, 200) and point 1 at (100, 200) the distance is joinX - 100; for Cut,
// 100 + 23.456789 = 123.456789, cut to 123.45.
TEST_P(AddedDistance, IsThePlanRowsStationPlusTheDistanceCutToTheCentimetre)
{
    const DistanceCase& c = GetParam();
    route::Model m = withPlan(c.planStation);
    m.InletCount = 1;
    // 999 marks an untouched station, so a case that computes nothing can be told from one that
    // does.
    m.InletStation[1] = 999;
    InletGridTexts g{};
    setRow(g, 1, {"1", "0", "0", std::to_string(c.joinX), "200", "10", c.section});
    // The returned list names the inlets whose station was written, and it is empty just when the
    // station kept its 999.
    const std::vector<int> computed = plan::RefreshInletAddedDistance(m, g);
    EXPECT_EQ(m.InletStation[1], c.want);
    EXPECT_EQ(computed.empty(), c.want == 999);
}

// In NegativeCutsDownwards the join lies on point 1, so the station is -0.004 alone, cut down to
// -0.01 rather than up to 0; section 0, section 4 with three plan rows, and 99999 each leave 999.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddedDistance,
    testing::Values(DistanceCase{"Cut", "100", "2", 123.456789f, 123.45f},
                    DistanceCase{"NegativeCutsDownwards", "-0.004", "2", 100, -0.01f},
                    DistanceCase{"SectionZeroLeavesIt", "100", "0", 110, 999},
                    DistanceCase{"SectionPastThePlanLeavesIt", "100", "4", 110, 999},
                    DistanceCase{"SectionOutOfRangeLeavesIt", "100", "99999", 110, 999}),
    [](const testing::TestParamInfo<DistanceCase>& info) { return std::string(info.param.name); });

TEST(AddedDistance, CoversTheInletsStoredLastNotTheGridsRows)
{
    // The model stores one inlet while the grid holds two rows; only inlet 1 is computed, 100 +
    // (105 - 100) = 105, and inlet 2's station stays 0.
    route::Model m = withPlan("100");
    m.InletCount = 1;
    InletGridTexts g{};
    setRow(g, 1, {"1", "0", "0", "105", "200", "10", "2"});
    setRow(g, 2, {"1", "0", "0", "107", "200", "10", "2"});
    EXPECT_EQ(plan::RefreshInletAddedDistance(m, g), std::vector<int>{1});
    EXPECT_EQ(m.InletStation[1], 105);
    EXPECT_EQ(m.InletStation[2], 0);
}

std::shared_ptr<wb::Workbook> book()
{
    // Given its layout by FormatWorkbook, unlike the bare RouteBook of the older-layout test, so
    // SaveInletGrid has nothing to move.
    auto b = plantest::RouteBook();
    route::Model m = StartModel();
    route::FormatWorkbook(m, *b);
    return b;
}

TEST(SaveInletGrid, TheInletsSavedAreReadBack)
{
    auto b = book();
    route::Model m = StartModel();
    InletGridTexts g = grid(3);
    setRow(g, 2, {"0.8", "12.5", "30.25", "10", "28", "13.75", "2"});
    const plan::InletSaveResult r = plan::SaveInletGrid(m, g, b.get());
    ASSERT_TRUE(r.saved);
    route::Model got = StartModel();
    route::ReadInlets(got, *b);
    ASSERT_EQ(got.InletCount, 3);
    EXPECT_EQ(got.InletDepth[2], 0.8f);
    EXPECT_EQ(got.InletPos[2][1], 12.5f);
    EXPECT_EQ(got.InletPos[2][2], 30.25f);
    EXPECT_EQ(got.InletJoinPos[2][1], 10);
    EXPECT_EQ(got.InletJoinPos[2][2], 28);
    EXPECT_EQ(got.InletGround[2], 13.75f);
    EXPECT_EQ(got.InletSection[2], 2);
    // Row 3 keeps the X of grid(3), 30, so rows after the changed one are saved too.
    EXPECT_EQ(got.InletPos[3][1], 30);
}

struct DeletedCase {
    int before;
    int after;
    friend void PrintTo(const DeletedCase& c, std::ostream* os) { *os << c.before << " to " << c.after; }
};

class DeletedInlets : public testing::TestWithParam<DeletedCase> {};

// Cells in columns K..Q beside the inlet rows hold "block" through both saves, while the seven
// inlet columns past the new count must end up empty.
TEST_P(DeletedInlets, DoNotComeBackAndNothingElseIsTouched)
{
    const DeletedCase& c = GetParam();
    auto b = book();
    wb::Sheet& outer = b->sheet(route::OuterPipeSheetName);
    // The blocks' cells in columns K..Q of the same rows.
    for (int row = route::InletFirstRow; row < route::InletFirstRow + 50; ++row)
        for (int col = 11; col <= 17; ++col)
            outer.setText(row, col, "block");
    route::Model m = StartModel();
    // The larger count first, then the smaller one over it, with the same model.
    ASSERT_TRUE(plan::SaveInletGrid(m, grid(c.before), b.get()).saved);
    ASSERT_TRUE(plan::SaveInletGrid(m, grid(c.after), b.get()).saved);
    route::Model got = StartModel();
    route::ReadInlets(got, *b);
    EXPECT_EQ(got.InletCount, c.after);
    for (int row = route::InletFirstRow + c.after; row < route::InletFirstRow + 50; ++row)
        for (int col = route::InletColumn; col < route::InletColumn + 7; ++col)
            EXPECT_TRUE(outer.isEmpty(row, col)) << row << "," << col;
    for (int row = route::InletFirstRow; row < route::InletFirstRow + 50; ++row)
        for (int col = 11; col <= 17; ++col)
            ASSERT_EQ(outer.text(row, col), "block") << row << "," << col;
}

// Shrinking cases, down to none; the names read as before To after, such as 25To22.
INSTANTIATE_TEST_SUITE_P(Cases, DeletedInlets,
                         testing::Values(DeletedCase{25, 22}, DeletedCase{50, 20}, DeletedCase{50, 0},
                                         DeletedCase{5, 2}),
                         [](const testing::TestParamInfo<DeletedCase>& info) {
                             return std::to_string(info.param.before) + "To" + std::to_string(info.param.after);
                         });

// A workbook of the older layout whose inlets' new place already holds
// something: the save is refused with the cells named, and nothing is written.
TEST(SaveInletGrid, AnOlderLayoutThatCannotBeMovedIsRefusedAndNothingIsWritten)
{
    auto b = plantest::RouteBook();  // no layout of its own yet
    wb::Sheet& outer = b->sheet(route::OuterPipeSheetName);
    outer.setText(41, route::InletColumn + 2, "memo");  // BC41
    route::Model m = StartModel();
    const plan::InletSaveResult r = plan::SaveInletGrid(m, grid(3), b.get());
    EXPECT_FALSE(r.saved);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_NE(r.messages[0].find("BC41"), std::string::npos) << r.messages[0];
    // The memo is still the only filled cell, so neither the move nor the inlets were written.
    EXPECT_EQ(outer.filledCells().size(), 1u);
}

TEST(SaveInletGrid, FiftyRowsAreAllSaved)
{
    auto b = book();
    route::Model m = StartModel();
    ASSERT_TRUE(plan::SaveInletGrid(m, grid(50), b.get()).saved);
    // The 50th row's X, 10 × 50 = 500, lands in sheet row 89, in the column after InletColumn.
    EXPECT_EQ(b->sheet(route::OuterPipeSheetName).text(89, route::InletColumn + 1), "500");
}

TEST(SaveInletGrid, WithoutAWorkbookNothingIsStored)
{
    route::Model m = StartModel();
    // A copy to compare with, since without a workbook the model must not change at all.
    const route::Model before = m;
    const plan::InletSaveResult r = plan::SaveInletGrid(m, grid(3), nullptr);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.messages, std::vector<std::string>{plan::NoWorkbookForInletsMessage});
    EXPECT_TRUE(m == before);
}

TEST(SaveInletGrid, WithoutTheSheetNothingIsStored)
{
    // A new workbook without the sheet; the message names the sheet and no inlet reaches the
    // model.
    auto b = wb::Workbook::New();
    route::Model m = StartModel();
    const plan::InletSaveResult r = plan::SaveInletGrid(m, grid(3), b.get());
    EXPECT_FALSE(r.saved);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_NE(r.messages[0].find(route::OuterPipeSheetName), std::string::npos) << r.messages[0];
    EXPECT_EQ(m.InletCount, 0);
}

TEST(SaveInletGrid, ARefusedSectionLeavesTheModelAndTheSheet)
{
    auto b = book();
    route::Model m = StartModel();
    // Two inlets saved first, then four whose row 4 section 70000 is past sixteen bits, so model
    // and sheet keep the two.
    ASSERT_TRUE(plan::SaveInletGrid(m, grid(2), b.get()).saved);
    InletGridTexts g = grid(4);
    g[4][C::Section] = "70000";
    const plan::InletSaveResult r = plan::SaveInletGrid(m, g, b.get());
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.messages, std::vector<std::string>{plan::SectionOutOfRangeMessage(4)});
    EXPECT_EQ(m.InletCount, 2);
    route::Model got = StartModel();
    route::ReadInlets(got, *b);
    EXPECT_EQ(got.InletCount, 2);
}

TEST(SaveInletGrid, AnInletOnItsConnectionPointIsSavedAndNamed)
{
    auto b = book();
    route::Model m = StartModel();
    InletGridTexts g = grid(2);
    // Row 2 lies on its own join point, (5, 5) both; the save still goes ahead, marks the inlet in
    // InletPipeSkipped and ends its messages with one naming row 2.
    setRow(g, 2, {"1", "5", "5", "5", "5", "12", "1"});
    const plan::InletSaveResult r = plan::SaveInletGrid(m, g, b.get());
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(m.InletPipeSkipped[2], 1);
    ASSERT_FALSE(r.messages.empty());
    EXPECT_NE(r.messages.back().find("2"), std::string::npos);
}

}  // namespace
