#include "route/openroute.h"

#include <gtest/gtest.h>

#include "route/model.h"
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

}  // namespace
