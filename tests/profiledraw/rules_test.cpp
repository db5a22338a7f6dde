// The rules both outputs share.

#include <gtest/gtest.h>

#include "profiledraw/colours.h"
#include "profiledraw/rules.h"

using namespace profiledraw;

struct DropCase {
    double drop;
    bool leader;
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.drop; }

class DropRule : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropRule, LeaderAndNoteFollowTheDropRoundedToCentimetres)
{
    EXPECT_EQ(DropNeedsLeader(GetParam().drop), GetParam().leader) << GetParam().drop;
}

INSTANTIATE_TEST_SUITE_P(Drops, DropRule,
                         ::testing::Values(DropCase{0.6, true}, DropCase{0.59, false}, DropCase{0.596, true},
                                           DropCase{0.599, true}, DropCase{0.594, false}, DropCase{0.0, false},
                                           DropCase{1.25, true},
                                           // a drop computed from two inverts, as the rows give it
                                           DropCase{12.3 - 11.705, true}, DropCase{12.3 - 11.71, false},
                                           // 0.59499999999999997 as a Double, 0.595 held as a Single
                                           DropCase{5.595 - 5.0, true}));

TEST(DropRule, RoundedDropIsASingleOfWholeCentimetres)
{
    EXPECT_EQ(RoundedDrop(0.596), 0.6f);
    EXPECT_EQ(RoundedDrop(0.594), 0.59f);
    EXPECT_EQ(RoundedDrop(1.256), 1.26f);
}

TEST(PipePresence, AnInvertOfBlanksIsNoPipe)
{
    EXPECT_FALSE(PipePresent(""));
    EXPECT_FALSE(PipePresent("   "));
    EXPECT_TRUE(PipePresent("12.5"));
    EXPECT_TRUE(PipePresent(" x "));
    EXPECT_TRUE(PipePresent("　"));  // a full-width blank is text
}

TEST(Scales, BothMustBeAboveZero)
{
    EXPECT_TRUE(ScalesUsable(500, 100));
    EXPECT_FALSE(ScalesUsable(0, 100));
    EXPECT_FALSE(ScalesUsable(500, 0));
    EXPECT_FALSE(ScalesUsable(-500, 100));
    EXPECT_STREQ(ScaleMessage, "縮尺の設定をしてください。");
    EXPECT_FALSE(ProfileDrawable(0));
    EXPECT_TRUE(ProfileDrawable(1));
}

// The colour a group is drawn in, from the option marked in it: the AutoCAD
// name of the colour command and the JWW pen; no mark is the layer's.
TEST(Colours, EveryMarkGivesItsNameAndPenAndNoMarkTheLayers)
{
    const struct {
        int marked;
        const char* name;
        int pen;
    } cases[] = {{-1, "Bylayer", 2}, {0, "Bylayer", 2}, {1, "Red", 8},   {2, "Yellow", 4}, {3, "Green", 3},
                 {4, "Cyan", 1},     {5, "Blue", 6},    {6, "White", 2}, {7, "Bylayer", 2}};
    for (const auto& c : cases) {
        EXPECT_STREQ(ColourName(c.marked), c.name) << c.marked;
        EXPECT_EQ(PenDigit(c.marked), c.pen) << c.marked;
    }
}
