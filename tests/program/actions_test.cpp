// The main window's actions as data: defined once, run by name, enabled and
// disabled with every change heard by the windows that show them.
#include "program/actions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Place = kvt::Action::Place;

class ActionTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.define({"開く", Place::Toolbar, "", "開く", "ファイルを開く。", true, [this] { ++opened; }});
        table.define({"lt", Place::MenuBar, "", "作図", "", false, [this] { ++drawn; }});
        table.define({"f1(2)", Place::Separator, "f", "", "", true, {}});
        listening = table.listen([this](const std::string& name, bool on) { heard.emplace_back(name, on); });
    }

    kvt::ActionTable table;
    int opened = 0;
    int drawn = 0;
    int listening = 0;
    std::vector<std::pair<std::string, bool>> heard;
};

TEST_F(ActionTableTest, DefiningAgainKeepsTheFirstDefinition)
{
    table.define({"開く", Place::Toolbar, "", "別", "", false, {}});
    ASSERT_EQ(table.actions().size(), 3u);
    EXPECT_EQ(table.find("開く")->caption, "開く");
    EXPECT_TRUE(table.isEnabled("開く"));
    EXPECT_EQ(table.find("無い"), nullptr);
}

TEST_F(ActionTableTest, RunByNameRunsTheHandlerWhetherEnabledOrNot)
{
    EXPECT_TRUE(table.run("開く"));
    EXPECT_TRUE(table.run("lt"));  // disabled: the controls that show it do not run it, a caller may
    EXPECT_FALSE(table.run("f1(2)"));
    EXPECT_FALSE(table.run("無い"));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(drawn, 1);
}

TEST_F(ActionTableTest, ListenersHearEveryChangeAndNothingElse)
{
    EXPECT_FALSE(table.isEnabled("lt"));
    table.enable({"lt", "開く"});  // 開く is enabled already: no change to hear
    table.setEnabled("開く", false);
    table.setEnabled("開く", false);
    EXPECT_TRUE(table.isEnabled("lt"));
    EXPECT_FALSE(table.isEnabled("開く"));
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, bool>>{{"lt", true}, {"開く", false}}));

    table.stopListening(listening);
    table.setEnabled("開く", true);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(ActionTableTest, ResetPutsEveryActionBackToItsStartState)
{
    table.setEnabled("lt", true);
    table.setEnabled("開く", false);
    table.setEnabled("まだ無い", true);  // a state set before its action is defined
    EXPECT_TRUE(table.isEnabled("まだ無い"));
    heard.clear();
    table.resetEnabled();
    EXPECT_FALSE(table.isEnabled("lt"));
    EXPECT_TRUE(table.isEnabled("開く"));
    EXPECT_FALSE(table.isEnabled("まだ無い"));
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, bool>>{{"lt", false}, {"まだ無い", false}, {"開く", true}}));
}

}  // namespace
