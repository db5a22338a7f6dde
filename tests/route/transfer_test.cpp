/*
 * Tests of route::WriteQuantitySheets, which copies a recalculated route profile into two quantity
 * sheets of a workbook: one record per span on the main-pipe sheet and one per manhole on the
 * manhole sheet. Each test builds a model, sets the transfer range, insert row and erase flag with
 * transferAll, and runs the transfer against a workbook from quantityBook. The tests then read
 * back fixed cells to check where records land and what they hold. They also check what is left,
 * erased or refused. A refused transfer must leave both sheets empty.
 */
#include "route/transfer.h"
#include "route/model.h"
#include "route/recalc.h"
#include "support/route_builder.h"
#include "workbook/workbook.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace {

using F = route::ProfileRow;

// Rows typed as name, diameter, station, reference heights and manhole type,
// every ground at 15 m with a sand bed of 100 mm; reference points at 0, 40
// and 100, so section 1 runs 0..40 (route "A線") and section 2 40..100
// ("B線").
route::Model makeRoute(std::initializer_list<routetest::RouteBuilder::Texts> rows)
{
    // Rows are 1-based and the builder fills them from the typed texts; the ground height loop
    // then sets every row, so each manhole record's ground column reads "15".
    routetest::RouteBuilder b;
    b.rows({F::ManholeNo, F::PipeDia, F::Station, F::RefHeightUp, F::RefHeightDown, F::ManholeType}, rows);
    return b.with([](route::Model& m) {
                for (int i = 1; i <= m.ProfileRowCount; ++i)
                    m.Rows[i].ProfileText[F::GroundHeight] = "15";
            })
        .sandBed(100)
        .with([](route::Model& m) {
            // These values are set after RecalcProfile. Route names reach the records through the
            // section of each row, the inflow goes on the first manhole, the outflow on the last,
            // and junctions 1 and 5 of row 2 (No.2) show in manhole columns 8 and 9.
            route::RecalcProfile(m);
            m.SectionRoute[1] = "A線";
            m.SectionRoute[2] = "B線";
            m.InflowPipe[0] = "12.8";
            m.OutflowPipe[0] = "10.9";
            m.Rows[2].JunctionPipe[1] = "11.5";
            m.Rows[2].JunctionPipe[5] = "11.6";
        })
        .model();
}

// Five rows give four spans, at stations 0→20→40→70→100. 変化点 carries no manhole type and gets no
// manhole record, and No.3 is a 小型人孔, which the span records show by its type rather than its
// number.
route::Model fiveRows()
{
    return makeRoute({{"No.1", "200", "0", "12", "12", "0号人孔"},
                      {"No.2", "200", "20", "", "", "1号人孔"},
                      {"変化点", "350", "40", "11.8", "11.8", ""},
                      {"No.3", "350", "70", "", "", "小型人孔"},
                      {"No.4", "350", "100", "11.5", "11.5", "1号人孔"}});
}

// Mode 2 asks for both sheets. Index 0 of each transfer array drives the main-pipe sheet and index
// 1 the manhole sheet, as RefusedTransfer and the mode 0 case below rely on. Insert row 1 puts
// record 1 on the first record row.
void transferAll(route::Model& m, int erase = 1)
{
    m.TransferMode = 2;
    for (int k = 0; k < 2; ++k) {
        m.TransferStartRow[k] = 1;
        m.TransferEndRow[k] = m.ProfileRowCount;
        m.TransferInsertRow[k] = 1;
        m.TransferErase[k] = static_cast<route::Integer>(erase);
    }
}

// Both sheets must exist by these names; a missing one is refused (see the last test).
std::shared_ptr<wb::Workbook> quantityBook()
{
    auto book = wb::Workbook::New();
    book->add().rename(route::MainPipeSheet);
    book->add().rename(route::ManholeSheet);
    return book;
}

TEST(Transfer, FullTransferWritesOneRecordPerSpanAndPerManhole)
{
    route::Model m = fiveRows();
    transferAll(m);
    auto book = quantityBook();
    const route::TransferResult r = route::WriteQuantitySheets(m, *book);
    ASSERT_TRUE(r.done) << r.message;
    const wb::Sheet& pipes = book->sheet(route::MainPipeSheet);
    // Four spans on rows 22, 24, 26, 28.
    EXPECT_EQ(pipes.text(22, 4), "A線");
    EXPECT_EQ(pipes.text(22, 5), "No.1");
    EXPECT_EQ(pipes.text(22, 6), "No.2");
    EXPECT_EQ(pipes.text(22, 7), "20");
    EXPECT_DOUBLE_EQ(pipes.number(22, 14), 0.975);   // "0" type + "1" type
    EXPECT_DOUBLE_EQ(pipes.number(22, 15), 0.825);
    EXPECT_DOUBLE_EQ(pipes.number(22, 22), 0.1);
    EXPECT_DOUBLE_EQ(pipes.number(22, 23), 0.216);
    EXPECT_DOUBLE_EQ(pipes.number(22, 24), 0.1);
    EXPECT_EQ(pipes.text(22, 8), m.Rows[1].DigDepthText[2]);
    EXPECT_EQ(pipes.text(22, 9), m.Rows[2].DigDepthText[1]);
    EXPECT_EQ(pipes.text(22, 10), m.Rows[1].ProfileText[F::CoverDown]);
    EXPECT_EQ(pipes.text(22, 11), m.Rows[2].ProfileText[F::CoverUp]);
    // Span 3 starts at 変化点 (station 40), the start of section 2, so it takes route B線.
    EXPECT_EQ(pipes.text(26, 4), "B線");
    EXPECT_EQ(pipes.text(26, 6), "小型人孔");
    EXPECT_EQ(pipes.text(28, 5), "小型人孔");
    EXPECT_DOUBLE_EQ(pipes.number(26, 23), 0.37);
    EXPECT_EQ(pipes.text(28, 6), "No.4");
    EXPECT_TRUE(pipes.isEmpty(30, 5));
    EXPECT_TRUE(pipes.isEmpty(23, 5));   // the 変更 row is not touched

    // Manhole records start at row 6, two rows apart, with route in column 3, name in 4, ground in
    // 5, inflow-side level in 6, outflow-side level in 7 and junctions in 8 and 9.
    const wb::Sheet& holes = book->sheet(route::ManholeSheet);
    // Four manholes on rows 6, 8, 10, 12; 変化点 left out.
    EXPECT_EQ(holes.text(6, 4), "No.1");
    EXPECT_EQ(holes.text(8, 4), "No.2");
    EXPECT_EQ(holes.text(10, 4), "No.3");
    EXPECT_EQ(holes.text(12, 4), "No.4");
    EXPECT_EQ(holes.text(6, 3), "A線");
    EXPECT_EQ(holes.text(10, 3), "B線");
    EXPECT_EQ(holes.text(6, 6), "12.8");          // inflow pipe
    EXPECT_EQ(holes.text(12, 7), "10.9");         // outflow pipe on the last manhole
    EXPECT_EQ(holes.text(12, 3), "B線");          // last section's route
    EXPECT_EQ(holes.text(8, 8), "11.5");
    EXPECT_EQ(holes.text(8, 9), "11.6");
    EXPECT_EQ(holes.text(8, 5), "15");
    // No.2 is not the first manhole, so column 6 holds its own upstream invert instead of the
    // inflow pipe.
    EXPECT_EQ(holes.text(8, 6), m.Rows[2].ProfileText[F::InvertUp]);
    EXPECT_TRUE(holes.isEmpty(14, 4));
}

TEST(Transfer, ChangedDataSetFillsTheAlternateRows)
{
    route::Model m = fiveRows();
    transferAll(m);
    auto book = quantityBook();
    ASSERT_TRUE(route::WriteQuantitySheets(m, *book).done);
    // DataSet 1 writes each record on the row just below its DataSet 0 row (23, 7). The earlier
    // DataSet 0 values stay as they were.
    m.DataSet = 1;
    m.Rows[1].ProfileText[F::ManholeNo] = "No.1変";
    ASSERT_TRUE(route::WriteQuantitySheets(m, *book).done);
    EXPECT_EQ(book->sheet(route::MainPipeSheet).text(22, 5), "No.1");
    EXPECT_EQ(book->sheet(route::MainPipeSheet).text(23, 5), "No.1変");
    EXPECT_EQ(book->sheet(route::ManholeSheet).text(6, 4), "No.1");
    EXPECT_EQ(book->sheet(route::ManholeSheet).text(7, 4), "No.1変");
}

TEST(Transfer, EraseEmptiesOnlyTheRecordsAfterTheWrittenOnes)
{
    route::Model m = fiveRows();
    transferAll(m);
    auto book = quantityBook();
    wb::Sheet& pipes = book->sheet(route::MainPipeSheet);
    wb::Sheet& holes = book->sheet(route::ManholeSheet);
    // Forty-five old records are seeded, so the test can see where erasing stops. Column 30 is
    // seeded to show that erasing leaves it alone.
    for (int r = 1; r <= 45; ++r) {
        pipes.setText(route::MainPipeRecordRow(r, 0), 5, "old");
        pipes.setText(route::MainPipeRecordRow(r, 0), 30, "keep");
        holes.setText(route::ManholeRecordRow(r, 0), 4, "old");
    }
    ASSERT_TRUE(route::WriteQuantitySheets(m, *book).done);
    // Only four records are written. Erasing empties main-pipe records 5 through 40 and manhole
    // records 5 through 28, and leaves the record after each limit untouched.
    EXPECT_EQ(pipes.text(route::MainPipeRecordRow(4, 0), 5), "小型人孔");
    EXPECT_TRUE(pipes.isEmpty(route::MainPipeRecordRow(5, 0), 5));
    EXPECT_TRUE(pipes.isEmpty(route::MainPipeRecordRow(40, 0), 5));
    EXPECT_EQ(pipes.text(route::MainPipeRecordRow(41, 0), 5), "old");
    EXPECT_EQ(pipes.text(route::MainPipeRecordRow(5, 0), 30), "keep");
    EXPECT_EQ(holes.text(route::ManholeRecordRow(4, 0), 4), "No.4");
    EXPECT_TRUE(holes.isEmpty(route::ManholeRecordRow(5, 0), 4));
    EXPECT_TRUE(holes.isEmpty(route::ManholeRecordRow(28, 0), 4));
    EXPECT_EQ(holes.text(route::ManholeRecordRow(29, 0), 4), "old");

    // Without erasing, the old records stay.
    m.TransferErase[0] = m.TransferErase[1] = 0;
    for (int r = 5; r <= 6; ++r) {
        pipes.setText(route::MainPipeRecordRow(r, 0), 5, "old");
        holes.setText(route::ManholeRecordRow(r, 0), 4, "old");
    }
    ASSERT_TRUE(route::WriteQuantitySheets(m, *book).done);
    EXPECT_EQ(pipes.text(route::MainPipeRecordRow(5, 0), 5), "old");
    EXPECT_EQ(holes.text(route::ManholeRecordRow(5, 0), 4), "old");
}

// Rows before the first reference station and a last manhole beyond the last
// one lie in no section: each record still gets its own row's route name, the
// outflow goes on the last manhole and nothing just written is erased.
TEST(Transfer, RowsOutsideTheSectionsKeepEveryRecordInItsPlace)
{
    // Reference heights only at stations 10 and 50 make a single section, 10..50, named A線. No.0
    // lies before it and No.4 lies after it.
    route::Model m = makeRoute({{"No.0", "200", "0", "", "", ""},
                                {"No.1", "200", "10", "12", "12", ""},
                                {"No.2", "200", "30", "", "", ""},
                                {"No.3", "200", "50", "11.8", "11.8", ""},
                                {"No.4", "200", "70", "", "", ""}});
    transferAll(m);
    auto book = quantityBook();
    ASSERT_TRUE(route::WriteQuantitySheets(m, *book).done);
    const wb::Sheet& pipes = book->sheet(route::MainPipeSheet);
    EXPECT_TRUE(pipes.isEmpty(22, 4));          // span from No.0: before the sections
    EXPECT_EQ(pipes.text(24, 4), "A線");        // span from No.1
    EXPECT_EQ(pipes.text(26, 4), "A線");        // span from No.2
    EXPECT_TRUE(pipes.isEmpty(28, 4));          // span from No.3: past the last reference
    const wb::Sheet& holes = book->sheet(route::ManholeSheet);
    EXPECT_EQ(holes.text(6, 4), "No.0");
    EXPECT_TRUE(holes.isEmpty(6, 3));
    EXPECT_EQ(holes.text(8, 3), "A線");
    EXPECT_EQ(holes.text(10, 3), "A線");
    EXPECT_EQ(holes.text(12, 4), "No.3");
    // No.3 is Rows[4] and not the last row, so its column 7 holds its own downstream invert.
    EXPECT_EQ(holes.text(12, 7), m.Rows[4].ProfileText[F::InvertDown]);   // not the outflow
    EXPECT_EQ(holes.text(14, 4), "No.4");                          // not erased
    EXPECT_EQ(holes.text(14, 7), "10.9");                           // the outflow
    // The last manhole lies past every section, yet it still gets the route of the last section.
    EXPECT_EQ(holes.text(14, 3), "A線");                            // SectionRoute(SectionPointCount - 1)
}

TEST(Transfer, PartialTransferStartsFromItsOwnRows)
{
    route::Model m = fiveRows();
    transferAll(m);
    // Mode 1 writes only the manhole sheet, using index 1. Rows 2..4 are No.2, 変化点 and No.3, and
    // 変化点 gets no record, so No.2 and No.3 land on records 3 and 4.
    m.TransferStartRow[1] = 2;
    m.TransferEndRow[1] = 4;
    m.TransferInsertRow[1] = 3;
    m.TransferMode = 1;
    auto book = quantityBook();
    ASSERT_TRUE(route::WriteQuantitySheets(m, *book).done);
    const wb::Sheet& holes = book->sheet(route::ManholeSheet);
    EXPECT_EQ(holes.text(route::ManholeRecordRow(3, 0), 4), "No.2");
    EXPECT_EQ(holes.text(route::ManholeRecordRow(3, 0), 6), m.Rows[2].ProfileText[F::InvertUp]);
    EXPECT_EQ(holes.text(route::ManholeRecordRow(4, 0), 4), "No.3");
    // No.3 is not the profile's last row, so its column 7 holds its own level rather than the
    // outflow pipe.
    EXPECT_FALSE(holes.isEmpty(route::ManholeRecordRow(4, 0), 7));
    EXPECT_NE(holes.text(route::ManholeRecordRow(4, 0), 7), "10.9");
    EXPECT_TRUE(book->sheet(route::MainPipeSheet).isEmpty(22, 5));
}

TEST(Transfer, StartAfterEndWritesNoRecords)
{
    route::Model m = fiveRows();
    transferAll(m, 0);
    // Start 4 after end 2 counts as success but yields no records; erase is off, so nothing else
    // touches the sheets either.
    m.TransferStartRow[0] = m.TransferStartRow[1] = 4;
    m.TransferEndRow[0] = m.TransferEndRow[1] = 2;
    auto book = quantityBook();
    ASSERT_TRUE(route::WriteQuantitySheets(m, *book).done);
    EXPECT_EQ(book->sheet(route::MainPipeSheet).lastRow(1, 30), 0);
    EXPECT_EQ(book->sheet(route::ManholeSheet).lastRow(1, 30), 0);
}

// Mode picks the sheet(s) as in transferAll; start, end and insert go into that mode's index.
// messagePart must appear in the refusal message.
struct RefusedCase {
    const char* name;
    int mode;
    int start, end, insert;
    const char* messagePart;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
class RefusedTransfer : public testing::TestWithParam<RefusedCase> {};
TEST_P(RefusedTransfer, WritesNothingAndSaysWhy)
{
    const RefusedCase c = GetParam();
    route::Model m = fiveRows();
    transferAll(m);
    m.TransferMode = static_cast<route::Integer>(c.mode);
    // Mode 1 is the manhole sheet, index 1; modes 0 and 2 are checked through index 0.
    const int k = c.mode == 1 ? 1 : 0;
    m.TransferStartRow[k] = static_cast<route::Integer>(c.start);
    m.TransferEndRow[k] = static_cast<route::Integer>(c.end);
    m.TransferInsertRow[k] = static_cast<route::Integer>(c.insert);
    auto book = quantityBook();
    const route::TransferResult r = route::WriteQuantitySheets(m, *book);
    EXPECT_FALSE(r.done);
    EXPECT_NE(r.message.find(c.messagePart), std::string::npos) << r.message;
    EXPECT_EQ(book->sheet(route::MainPipeSheet).lastRow(1, 30), 0);
    EXPECT_EQ(book->sheet(route::ManholeSheet).lastRow(1, 30), 0);
}
// Insert -10 on the main-pipe sheet and -2 on the manhole sheet each map record 1 to row 0. Start
// -3 is below row 1, and end 6 is beyond the five profile rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedTransfer,
    testing::Values(RefusedCase{"MainPipeAtRowZero", 0, 1, 5, -10, "先頭行番号"},
                    RefusedCase{"ManholeAboveTheSheet", 1, 1, 5, -2, "先頭行番号"},
                    RefusedCase{"StartBeforeTheFirstRow", 2, -3, 5, 1, "開始行は1以上"},
                    RefusedCase{"EndBeyondTheProfile", 2, 1, 6, 1, "終了行の確認"}),
    [](const auto& info) { return std::string(info.param.name); });

// A sand bed typed beyond what a Single holds would reach the sheet as
// infinity: refused, naming the row, before anything is written.
TEST(Transfer, ANumberNoCellCanHoldIsRefusedBeforeAnythingIsWritten)
{
    route::Model m = fiveRows();
    transferAll(m);
    // Row 3's sand bed feeds spans 2 and 3; the message must name 行3.
    m.Rows[3].RowSandBedThick = std::numeric_limits<float>::infinity();
    auto book = quantityBook();
    const route::TransferResult r = route::WriteQuantitySheets(m, *book);
    EXPECT_FALSE(r.done);
    EXPECT_NE(r.message.find("行3"), std::string::npos) << r.message;
    EXPECT_EQ(book->sheet(route::MainPipeSheet).lastRow(1, 30), 0);
    EXPECT_EQ(book->sheet(route::ManholeSheet).lastRow(1, 30), 0);
}

TEST(Transfer, LowestInsertRowsThatStayOnTheSheetAreWritten)
{
    route::Model m = fiveRows();
    transferAll(m, 0);
    // Main-pipe records sit two rows apart with insert 1 at row 22, so -9 reaches row 2. -10 would
    // give row 0, which RefusedTransfer shows is refused.
    m.TransferInsertRow[0] = -9;   // row 2
    // Manhole insert 1 gives row 6, so -1 reaches row 2. -2 would give row 0.
    m.TransferInsertRow[1] = -1;   // row 2
    auto book = quantityBook();
    ASSERT_TRUE(route::WriteQuantitySheets(m, *book).done);
    EXPECT_EQ(book->sheet(route::MainPipeSheet).text(2, 5), "No.1");
    EXPECT_EQ(book->sheet(route::ManholeSheet).text(2, 4), "No.1");
}

TEST(Transfer, MissingSheetIsAMessageAndTheOtherSheetIsNotWritten)
{
    route::Model m = fiveRows();
    transferAll(m);
    // The book lacks the manhole sheet; with mode 2 the refusal names it, and the main-pipe sheet
    // stays empty even though it exists.
    auto book = wb::Workbook::New();
    book->add().rename(route::MainPipeSheet);
    const route::TransferResult r = route::WriteQuantitySheets(m, *book);
    EXPECT_FALSE(r.done);
    EXPECT_NE(r.message.find("人孔データ"), std::string::npos);
    EXPECT_EQ(book->sheet(route::MainPipeSheet).lastRow(1, 30), 0);

    // Only 本管データ asked for: the missing 人孔データ does not matter.
    m.TransferMode = 0;
    EXPECT_TRUE(route::WriteQuantitySheets(m, *book).done);

    route::Model noBook = fiveRows();
    // TransferQuantityData is given only a model and no workbook; here it reports not done.
    EXPECT_FALSE(route::TransferQuantityData(noBook).done);
}

}  // namespace
