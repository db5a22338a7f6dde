// Numbers the route cannot hold, typed into the input grid: refused where
// they are typed, with a message naming the cell, and no "inf" on show.
#include "mainwindow_fixture.h"

#include "route/unheld.h"

namespace {

class UnheldEntry : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        press("新規");
        fillRoute(4);
        ui.messages.clear();
    }

    // No cell of the grid shows an infinity or a NaN.
    static void expectNoInfinityOnShow()
    {
        for (int r = 1; r < grid().Rows(); ++r)
            for (int c = 0; c < grid().Cols(); ++c) {
                const std::string text = grid().TextMatrix(r, c);
                EXPECT_EQ(text.find("inf"), std::string::npos) << r << "," << c << ": " << text;
                EXPECT_EQ(text.find("nan"), std::string::npos) << r << "," << c << ": " << text;
            }
    }
};

TEST_F(UnheldEntry, AStationBeyondTheSingleRangeIsRefusedNamingTheCell)
{
    typeInto(2, 3, "1e39");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, route::UnheldNumberMessage("2 行目の「測　点」", "1e39"));
    EXPECT_EQ(model().Rows[2].ProfileText[route::ProfileRow::Station], "10");
    EXPECT_EQ(grid().TextMatrix(2, 3), "10");
    expectNoInfinityOnShow();

    typeInto(3, 5, "-4E+40");
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_NE(ui.messages[1].text.find("3 行目の「地 盤 高」"), std::string::npos) << ui.messages[1].text;
    EXPECT_EQ(model().Rows[3].ProfileText[route::ProfileRow::GroundHeight], "10");
}

TEST_F(UnheldEntry, TheLargestSingleIsTakenAndWhatItsSpanCannotHoldIsToldAndShownEmpty)
{
    typeInto(2, 3, "3E+38");
    EXPECT_TRUE(ui.messages.empty());
    typeInto(3, 3, "-3E+38");  // the span from row 2 overflows a Single
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, route::UnheldResultMessage);
    EXPECT_EQ(model().Rows[3].ProfileText[route::ProfileRow::Station], "-3E+38");
    EXPECT_EQ(grid().TextMatrix(3, 4), "");
    expectNoInfinityOnShow();
}

}  // namespace
