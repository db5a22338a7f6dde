#include "route/openroute.h"

#include <gtest/gtest.h>

#include "route/model.h"
#include "route/recalc.h"
#include "route/sheetio.h"
#include "route/sheetlayout.h"
#include "sample_route.h"
#include "workbook/workbook.h"

namespace {

// Reading the other case again must lay the inlets' connection pipes on that
// case's main pipe, not leave them on the pipe of the case read before.
TEST(ReadCurrentCase, LaysTheInletsOnTheMainPipeOfTheCaseReadAgain)
{
    auto book = samples::MakeSampleWorkbook();

    route::Model changed;
    route::ApplyStartValues(changed);
    changed.DataSet = 1;
    route::ReadWholeWorkbook(changed, *book);

    route::Model reread;
    route::ApplyStartValues(reread);
    route::ReadWholeWorkbook(reread, *book);
    reread.DataSet = 1;
    route::ReadCurrentCase(reread, *book);

    ASSERT_GT(changed.InletCount, 0);
    for (int i = 1; i <= changed.InletCount; ++i) {
        EXPECT_EQ(reread.InletMainInvert[i], changed.InletMainInvert[i]) << "inlet " << i;
        EXPECT_EQ(reread.InletJoinZ[i], changed.InletJoinZ[i]) << "inlet " << i;
    }
}

// A workbook with inlets but no 変更 rows: opening or reading the 変更 case
// says that there are no 変更 data, and nothing else.
TEST(ReadChangedCase, WithoutRowsTheNoChangeDataMessageIsTheOnlyOne)
{
    auto book = wb::Workbook::New();
    route::CreateRouteSheets(*book);
    route::Model initial;
    route::ApplyStartValues(initial);
    samples::FillSampleCase(initial, 0, 5);
    route::RecalcProfile(initial);
    route::WriteProfileSheet(initial, *book);
    route::WriteInlets(initial, *book);
    ASSERT_GT(initial.InletCount, 0);

    route::Model opened;
    route::ApplyStartValues(opened);
    opened.DataSet = 1;
    EXPECT_EQ(route::ReadWholeWorkbook(opened, *book), std::vector<std::string>{route::NoChangeDataMessage});
    EXPECT_EQ(opened.ProfileRowCount, 0);
    EXPECT_GT(opened.InletCount, 0);
    EXPECT_EQ(route::ReadCurrentCase(opened, *book), std::vector<std::string>{route::NoChangeDataMessage});
}

// Every read of a case puts the route on a sand bed of 100 mm, row by row,
// and the pipe sections back to those of the size table.
TEST(ReadWorkbook, SetsTheSandBedOfEveryRowAndThePipeDataModeBack)
{
    auto book = samples::MakeSampleWorkbook(12);
    route::Model m;
    route::ApplyStartValues(m);
    m.SandBedThick = 50;
    for (auto& row : m.Rows)
        row.RowSandBedThick = 7;
    m.PipeDimMode = 1;
    route::ReadWorkbook(m, *book);
    ASSERT_EQ(m.ProfileRowCount, 12);
    EXPECT_EQ(m.SandBedThick, 100);
    for (int i = 1; i <= m.ProfileRowCount; ++i)
        EXPECT_EQ(m.Rows[static_cast<std::size_t>(i)].RowSandBedThick, 100) << i;
    EXPECT_EQ(m.PipeDimMode, 0);
}

}  // namespace
