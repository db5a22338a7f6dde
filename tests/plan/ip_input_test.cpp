// The alignment points of the IP form's grid: which rows a save takes and
// which it refuses, rows moved by 挿入 and 削除, the grid filled from the
// model (at most 50 points), and 転送 and 完了 storing the points into the
// model and the sheet ＩＰ座標入力, read back as the program reads it, the
// radii the user keeps on the sheet left as they are.

#include "plan/ip_input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "plan/plan_fixture.h"
#include "route/sheetio.h"
#include "route/sheetlayout.h"
#include "workbook/workbook.h"

namespace {

using plan::IpGrid;
using plan::IpRowMove;

// A row as "x,y"; an empty text is an empty row.
struct Row {
    std::string x, y;
};

// Row i of the list goes to grid row i + 1, so index 0 is never written and every row past the
// list keeps the empty value of `g{}`.
IpGrid Grid(const std::vector<Row>& rows)
{
    IpGrid g{};
    for (std::size_t i = 0; i < rows.size(); ++i)
        g[i + 1] = {rows[i].x, rows[i].y};
    return g;
}

// Rows 1..n filled with "r" and "10r".
IpGrid Filled(int n)
{
    // Each row holds different texts, for example Filled(3) gives ("1","10"), ("2","20"),
    // ("3","30"), so the move tests can tell which original row ended up where.
    IpGrid g{};
    for (int r = 1; r <= n; ++r)
        g[r] = {std::to_string(r), std::to_string(10 * r)};
    return g;
}

// ---------------------------------------------------------------- the rows a save takes

struct RowsCase {
    const char* name;
    std::vector<Row> rows;
    // Counted over the whole grid, so a complete row after a gap still counts: rows 1, 2 and 4
    // complete give 3.
    int complete;          // rows with both texts
    // Empty when CheckIpRows accepts rows 1..complete.
    std::string refusal;   // of rows 1..complete
};

// Lets gtest print the case name in failure messages instead of the struct's bytes.
void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }

class IpRows : public ::testing::TestWithParam<RowsCase> {};

// The count comes first and bounds the check. In "AnEmptyRowBetweenPoints", rows 1, 2 and 4 are
// complete, so the count is 3 and the check of rows 1..3 stops at the empty row 3. In the first
// case, the half row 5 lies past the count of 4, so nothing is refused.
TEST_P(IpRows, ASaveTakesRowsOneToNAndRefusesTheFirstThatIsNoPoint)
{
    const RowsCase& c = GetParam();
    const IpGrid g = Grid(c.rows);
    EXPECT_EQ(plan::CountCompleteIpRows(g), c.complete);
    EXPECT_EQ(plan::CheckIpRows(g, c.complete), c.refusal);
}

// The bool of IpRowNotNumberMessage picks the axis: true names Ｙ, as TheMessagesNameTheRow shows,
// and false names Ｘ. A unit ("12m"), a text of only a blank and 1E+40, which is past the range of
// a float, are all refused. Blanks around a number and exponent forms are accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, IpRows,
    ::testing::Values(
        RowsCase{"FourRowsAndALastRowWithOnlyAnX",
                 {{"0", "0"}, {"10", "0"}, {"10", "10"}, {"20", "10"}, {"30", ""}}, 4, ""},
        RowsCase{"AnEmptyRowBetweenPoints", {{"0", "0"}, {"10", "0"}, {"", ""}, {"20", "10"}}, 3,
                 plan::IpRowMissingMessage(3)},
        RowsCase{"AHalfRowBetweenPoints", {{"0", "0"}, {"", "5"}, {"10", "0"}, {"20", "10"}}, 3,
                 plan::IpRowMissingMessage(2)},
        RowsCase{"AnEmptyFirstRow", {{"", ""}, {"10", "0"}, {"20", "10"}}, 2, plan::IpRowMissingMessage(1)},
        RowsCase{"TextForX", {{"0", "0"}, {"abc", "0"}, {"20", "10"}}, 3, plan::IpRowNotNumberMessage(2, false)},
        RowsCase{"ANumberWithAUnitForY", {{"0", "0"}, {"10", "12m"}}, 2, plan::IpRowNotNumberMessage(2, true)},
        RowsCase{"OnlyBlanksForY", {{"0", "0"}, {"10", " "}}, 2, plan::IpRowNotNumberMessage(2, true)},
        RowsCase{"MoreThanASingleHolds", {{"0", "0"}, {"1E+40", "0"}}, 2, plan::IpRowNotNumberMessage(2, false)},
        RowsCase{"BlanksAroundNumbersAndExponents", {{" 12.5 ", "-3"}, {"1E3", ".5"}}, 2, ""},
        RowsCase{"NoRows", {}, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IpRows, TheMessagesNameTheRow)
{
    EXPECT_EQ(plan::IpRowMissingMessage(3),
              "3行目の座標が入力されていません。Ｘ座標とＹ座標を入力するか、削除で行を詰めてください。");
    EXPECT_EQ(plan::IpRowNotNumberMessage(12, true), "12行目のＹ座標が正しい数値ではありません。");
}

// ---------------------------------------------------------------- 挿入 and 削除

enum class Op { Insert, Delete };

struct MoveCase {
    const char* name;
    Op op;
    int filled;  // rows 1..filled hold points
    int row;
    IpRowMove result;
    // Rows past the end of `after` are expected to be empty.
    std::vector<int> after;  // rows 1..: the number of the original row, 0 for an empty row
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class IpRowMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(IpRowMoves, RowsMoveWhole)
{
    const MoveCase& c = GetParam();
    IpGrid g = Filled(c.filled);
    // The copy lets each expected row be looked up by its original row number after the grid is
    // changed in place.
    const IpGrid before = g;
    const IpRowMove got = c.op == Op::Insert ? plan::InsertIpRow(g, c.row) : plan::DeleteIpRow(g, c.row);
    EXPECT_EQ(got, c.result);
    // Every row up to IpGridRows is checked, so a stray write below the moved rows also fails.
    for (int r = 1; r <= plan::IpGridRows; ++r) {
        const int from = r <= static_cast<int>(c.after.size()) ? c.after[static_cast<std::size_t>(r - 1)] : 0;
        EXPECT_EQ(g[r], from ? before[from] : plan::IpGridRow{}) << "row " << r;
    }
}

std::vector<int> Upto(int n)
{
    std::vector<int> v;
    for (int r = 1; r <= n; ++r)
        v.push_back(r);
    return v;
}

// Inserts `value` before index `at`. With(Upto(49), 9, 0) puts an empty row at row 10 and moves
// rows 10..49 to 11..50.
std::vector<int> With(std::vector<int> v, std::size_t at, int value)
{
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), value);
    return v;
}

// Insert on row 2 of 3 gives {1,0,2,3}. A row below the last filled one leaves the grid as it is
// (Nothing). Once row 50 holds a point, insert reports Full and moves nothing, even on row 50
// itself. Delete moves the rows below up one and leaves the last of them empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, IpRowMoves,
    ::testing::Values(MoveCase{"InsertOnRow2", Op::Insert, 3, 2, IpRowMove::Moved, {1, 0, 2, 3}},
                      MoveCase{"InsertOnTheFirstRow", Op::Insert, 2, 1, IpRowMove::Moved, {0, 1, 2}},
                      MoveCase{"InsertBelowTheLastRow", Op::Insert, 3, 4, IpRowMove::Nothing, {1, 2, 3}},
                      MoveCase{"InsertWithRow49Last", Op::Insert, 49, 10, IpRowMove::Moved, With(Upto(49), 9, 0)},
                      MoveCase{"InsertWithRow50Filled", Op::Insert, 50, 10, IpRowMove::Full, Upto(50)},
                      MoveCase{"InsertOnRow50Filled", Op::Insert, 50, 50, IpRowMove::Full, Upto(50)},
                      MoveCase{"DeleteRow2", Op::Delete, 3, 2, IpRowMove::Moved, {1, 3, 0}},
                      MoveCase{"DeleteTheLastRow", Op::Delete, 3, 3, IpRowMove::Moved, {1, 2, 0}},
                      MoveCase{"DeleteBelowTheLastRow", Op::Delete, 3, 4, IpRowMove::Nothing, {1, 2, 3}},
                      MoveCase{"DeleteWithRow50Filled", Op::Delete, 50, 1, IpRowMove::Moved,
                               [] {
                                   // Expected {2, 3, ..., 50, 0}: every row moves up one and row
                                   // 50 ends empty.
                                   std::vector<int> v;
                                   for (int r = 2; r <= 50; ++r)
                                       v.push_back(r);
                                   v.push_back(0);
                                   return v;
                               }()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IpRowMoves, ARowWithOnlyAYCountsAsFilled)
{
    // Row 2 has only a Y. Inserting on row 2 moves it to row 3, and deleting the new empty row 2
    // brings it back, so a half row counts as filled for both moves.
    IpGrid g = Grid({{"1", "1"}, {"", "7"}});
    EXPECT_EQ(plan::InsertIpRow(g, 2), IpRowMove::Moved);
    EXPECT_EQ(g[3].y, "7");
    EXPECT_EQ(plan::DeleteIpRow(g, 2), IpRowMove::Moved);
    EXPECT_EQ(g[2].y, "7");
    EXPECT_EQ(g[3], plan::IpGridRow{});
}

// ---------------------------------------------------------------- the grid filled from the model

TEST(IpGridFill, RowsOneToIpCountPlusTwoTakeThePointsInMetres)
{
    // Points are given in metres, and the third value of the middle point is its radius. The grid
    // gets metre texts, so 12.345678 comes back as "12.34568".
    route::Model m = plantest::Alignment({{0, 0}, {12.345678, 250, 20}, {100, -0.5}});
    // Row 4 lies below the three points, so FillIpGrid must not touch it.
    IpGrid g = Grid({{}, {}, {}, {"kept", "kept"}});
    const plan::IpGridFill fill = plan::FillIpGrid(m, g);
    EXPECT_EQ(fill.rows, 3);
    EXPECT_FALSE(fill.capped);
    EXPECT_EQ(g[1], (plan::IpGridRow{"0", "0"}));
    EXPECT_EQ(g[2], (plan::IpGridRow{"12.34568", "250"}));
    EXPECT_EQ(g[3], (plan::IpGridRow{"100", "-0.5"}));
    EXPECT_EQ(g[4], (plan::IpGridRow{"kept", "kept"})) << "rows below the points keep what they hold";
}

TEST(IpGridFill, AtMostFiftyPointsAndTheRestIsTold)
{
    struct {
        int ipCount, rows;
        bool capped;
    } cases[] = {{-2, 0, false}, {0, 2, false}, {48, 50, false}, {49, 50, true}};
    for (const auto& c : cases) {
        route::Model m;
        m.IpCount = static_cast<route::Integer>(c.ipCount);
        // IpX[j] is 1000·(j+1) mm, so grid row r should read r metres. The loop fills 51 points,
        // so for IpCount 49 one point is left out.
        for (int j = 0; j <= 50; ++j)
            m.IpX[static_cast<std::size_t>(j)] = static_cast<float>(1000 * (j + 1));
        IpGrid g{};
        const plan::IpGridFill fill = plan::FillIpGrid(m, g);
        EXPECT_EQ(fill.rows, c.rows) << c.ipCount;
        EXPECT_EQ(fill.capped, c.capped) << c.ipCount;
        if (c.rows) {
            // The last filled row holds its own number, for example row 50 reads "50" from IpX[49]
            // = 50000.
            EXPECT_EQ(g[static_cast<std::size_t>(c.rows)].x, std::to_string(c.rows)) << c.ipCount;
        }
    }
}

// ---------------------------------------------------------------- 転送 and 完了

class IpSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three points with a 30 m radius on the middle one, so IpCount is 1 before any save.
        m = plantest::Alignment({{1, 1}, {2, 2, 30}, {3, 3}});
        book = plantest::RouteBook();
        // A sheet full of an earlier route: 51 points with radii, and the
        // computed columns.
        for (int row = 5; row <= 55; ++row) {
            // Each cell holds row·100 + col, for example (6,2) = 602 and (20,6) = 2006. Later
            // checks use these values to tell untouched cells from written ones. Columns 2 and 3
            // hold the points, 5 the radii, and 6 and 11 are among the computed columns.
            for (int col : {2, 3, 5, 6, 11})
                ip().setNumber(row, col, static_cast<float>(row * 100 + col));
        }
    }
    wb::Sheet& ip() { return book->sheet(route::IpSheetName); }
    // The points as the program reads them back.
    route::Model readBack()
    {
        // A fresh Model is filled from the sheet alone, so the result shows what the sheet holds,
        // apart from `m`.
        route::Model got;
        route::ReadIpSheet(got, *book);
        return got;
    }

    route::Model m;
    std::shared_ptr<wb::Workbook> book;
};

TEST_F(IpSave, TransferWritesThePointsAndEmptiesThePointsBelow)
{
    // Five grid rows go to sheet rows 5..9, so sheet row = grid row + 4. Metres are stored in mm:
    // 100 becomes IpX[1] = 100000 and -12.5 becomes IpY[4] = -12500.
    IpGrid g = Grid({{"0", "0"}, {"100", "0"}, {"100", "100"}, {"0", "100"}, {"0.1", "-12.5"}});
    const plan::IpSaveResult r = plan::SaveIpPoints(m, g, book.get());
    ASSERT_TRUE(r.saved) << r.message;
    EXPECT_EQ(m.IpCount, 1) << "転送 leaves the count to 完了";
    EXPECT_EQ(m.IpX[1], 100000);
    EXPECT_EQ(m.IpY[4], -12500);
    EXPECT_EQ(ip().text(9, 2), "0.1");
    for (int row = 10; row <= 55; ++row)
        for (int col : {2, 3})
            EXPECT_TRUE(ip().isEmpty(row, col)) << row << "," << col;
    EXPECT_EQ(ip().number(20, 6), 2006) << "the computed columns stay";
    EXPECT_EQ(ip().number(55, 11), 5511);

    const route::Model got = readBack();
    // Five points read back as IpCount 3, the point count minus two.
    EXPECT_EQ(got.IpCount, 3);
    for (std::size_t j = 0; j < 5; ++j) {
        EXPECT_EQ(got.IpX[j], m.IpX[j]) << j;
        EXPECT_EQ(got.IpY[j], m.IpY[j]) << j;
    }
}

// The radii are the user's, kept in column 5 of the sheet: 転送 and 完了
// write the points' X and Y and leave every radius cell, and the model's
// radii, as they are.
TEST_F(IpSave, TransferAndFinishLeaveTheRadiiOfTheSheetAndOfTheModel)
{
    // Both passes run on the same model and book, 転送 first and then 完了, and both are compared with
    // the radii taken before either pass.
    const auto radii = m.IpRadius;
    const IpGrid g = Grid({{"0", "0"}, {"100", "0"}, {"100", "100"}, {"0", "100"}});
    for (bool finish : {false, true}) {
        const bool saved = finish ? plan::FinishIpInput(m, g, book.get()).saved : plan::SaveIpPoints(m, g, book.get()).saved;
        ASSERT_TRUE(saved) << finish;
        EXPECT_EQ(m.IpRadius, radii) << finish;
        for (int row = 5; row <= 55; ++row)
            EXPECT_EQ(ip().number(row, 5), row * 100 + 5) << finish << " row " << row;
        // Grid row 2's X of 100 was written over the 602 from SetUp.
        EXPECT_EQ(ip().number(6, 2), 100) << finish;
    }
}

TEST_F(IpSave, FiftyPointsLeaveNoFiftyFirstToBeReadBack)
{
    // The 51 points of SetUp read back as 49. After saving 50 points the count is 48, so sheet row
    // 55, the old 51st point, must have been emptied.
    EXPECT_EQ(readBack().IpCount, 49) << "the earlier route had 51 points";
    ASSERT_TRUE(plan::SaveIpPoints(m, Filled(50), book.get()).saved);
    const route::Model got = readBack();
    EXPECT_EQ(got.IpCount, 48);
    // IpX[49] is grid row 50's "50" m in mm.
    EXPECT_EQ(got.IpX[49], 50000);
}

TEST_F(IpSave, ARefusalChangesNeitherTheModelNorTheSheet)
{
    const route::Model before = m;
    struct {
        const char* name;
        IpGrid grid;
        wb::Workbook* book;
        std::string message;
    } cases[] = {
        {"gap", Grid({{"0", "0"}, {"", ""}, {"5", "5"}}), book.get(), plan::IpRowMissingMessage(2)},
        {"text", Grid({{"0", "0"}, {"x", "5"}}), book.get(), plan::IpRowNotNumberMessage(2, false)},
        {"no workbook", Filled(3), nullptr, plan::NoWorkbookForIpSaveMessage},
    };
    for (auto& c : cases) {
        const plan::IpSaveResult r = plan::SaveIpPoints(m, c.grid, c.book);
        EXPECT_FALSE(r.saved) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        EXPECT_EQ(m.IpX, before.IpX) << c.name;
        EXPECT_EQ(m.IpRadius, before.IpRadius) << c.name;
        // 602 is the value from SetUp, so none of the refused saves wrote to the sheet.
        EXPECT_EQ(ip().number(6, 2), 602) << c.name;
    }
    // A workbook without the sheet ＩＰ座標入力 is refused with its own message, apart from a null
    // workbook.
    auto other = wb::Workbook::New();
    EXPECT_EQ(plan::SaveIpPoints(m, Filled(3), other.get()).message, "シート「ＩＰ座標入力」がブックにありません。");
}

TEST_F(IpSave, FinishTakesTheCompleteRowsSetsTheCountAndComputesTheAlignment)
{
    // Rows 1 to 4 complete and row 5 with only an X; the model's radius of
    // the first IP is 20 m.
    m.IpRadius[1] = 20000;
    // Row 5 has only an X, so 4 rows are complete and IpCount becomes 4 - 2 = 2.
    IpGrid g = Grid({{"0", "0"}, {"100", "0"}, {"100", "100"}, {"0", "100"}, {"50", ""}});
    const plan::IpFinishResult r = plan::FinishIpInput(m, g, book.get());
    EXPECT_TRUE(r.saved);
    EXPECT_TRUE(r.outcome.done) << r.outcome.message;
    EXPECT_EQ(m.IpCount, 2);
    EXPECT_EQ(m.IpRadius[1], 20000);
    // The first leg is 100 m and turns a right angle at IP 1. With a 20 m radius the tangent
    // length is R·tan(45°) = 20 m, so the curve starts at 100 - 20 = 80 m.
    EXPECT_EQ(m.CurveStartStation[1], 80000) << "the alignment ran on the grid's points and the model's radii";
    for (int row = 5; row <= 8; ++row)
        EXPECT_FALSE(ip().isEmpty(row, 2)) << row;
    // Row 9 is emptied too: the half row 5 of the grid is not written.
    for (int row = 9; row <= 55; ++row) {
        EXPECT_TRUE(ip().isEmpty(row, 2)) << row;
        EXPECT_TRUE(ip().isEmpty(row, 3)) << row;
    }
    // (6,6) held 606 from SetUp. Now it holds 100, the first leg's length in metres.
    EXPECT_EQ(ip().number(6, 6), 100) << "the leg written by the alignment";
}

TEST_F(IpSave, FinishWithFewerThanTwoPointsOrARefusedRowChangesNothing)
{
    // The first grid has one complete row. The second has a refused row 2. Both fail before
    // anything is stored: IpCount stays 1 and (5,2) keeps 502.
    for (const IpGrid& g : {Grid({{"0", "0"}, {"5", ""}}), Grid({{"0", "0"}, {"a", "1"}, {"2", "2"}, {"3", "3"}})}) {
        const plan::IpFinishResult r = plan::FinishIpInput(m, g, book.get());
        EXPECT_FALSE(r.saved);
        EXPECT_FALSE(r.outcome.done);
        EXPECT_FALSE(r.outcome.message.empty());
        EXPECT_EQ(m.IpCount, 1);
        EXPECT_EQ(ip().number(5, 2), 502);
    }
    EXPECT_EQ(plan::FinishIpInput(m, Grid({{"0", "0"}}), book.get()).outcome.message, "座標値の入力をしてください。");
    EXPECT_EQ(plan::FinishIpInput(m, Filled(5), nullptr).outcome.message, plan::NoWorkbookForIpSaveMessage);
    EXPECT_EQ(m.IpCount, 1);
}

TEST_F(IpSave, AnAlignmentThatStopsLeavesThePointsSavedAndTheOutcomeNotDone)
{
    // Points 2 and 3 are both (40, 0), so the alignment stops. The points are stored before it
    // runs, so the stop leaves the model's count and the sheet at two.
    IpGrid g = Grid({{"0", "0"}, {"40", "0"}, {"40", "0"}, {"40", "50"}});
    const plan::IpFinishResult r = plan::FinishIpInput(m, g, book.get());
    EXPECT_TRUE(r.saved);
    EXPECT_FALSE(r.outcome.done);
    EXPECT_EQ(r.outcome.message, plan::SamePointsMessage(1, 2, 2));
    EXPECT_EQ(m.IpCount, 2);
    EXPECT_EQ(readBack().IpCount, 2);
}

TEST_F(IpSave, ClearingThePointsKeepsRadiiAndComputedColumns)
{
    // Columns 2 and 3 of rows 5..55 are emptied, and columns 5 and 6 keep the values from SetUp.
    route::ClearIpPoints(*book);
    for (int row = 5; row <= 55; ++row) {
        EXPECT_TRUE(ip().isEmpty(row, 2)) << row;
        EXPECT_TRUE(ip().isEmpty(row, 3)) << row;
        EXPECT_EQ(ip().number(row, 5), row * 100 + 5) << row;
        EXPECT_EQ(ip().number(row, 6), row * 100 + 6) << row;
    }
}

}  // namespace
