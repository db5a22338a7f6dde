// The main window's entries to the profile tools: the graph, the planned
// inverts and the transfer form.
#include "mainwindow_fixture.h"

#include "mainwindow/profilegraph.h"
#include "mainwindow/グラフ.h"
#include "mainwindow/データコンバート画面.h"
#include "mainwindow/管底高設定画面.h"

namespace {

using Tools = MainWindowTest;

TEST_F(Tools, ProfileKeyRecountsRecomputesAndShowsTheGraph)
{
    press("新規");
    fillRoute(4);
    model().ProfileRowCount = 50;   // a new workbook's count: the key recounts
    press("縦断図");
    EXPECT_EQ(model().ProfileRowCount, 4);
    ASSERT_TRUE(forms::isLoaded<グラフ>());
    EXPECT_TRUE(forms::get<グラフ>().isVisible());
    EXPECT_FLOAT_EQ(mainwindow::profileGraph().FullXMax, 30);
    EXPECT_TRUE(main().menuItem("行追加")->isEnabled());
}

TEST_F(Tools, EasySettingShowsThePlannedInvertsDialog)
{
    press("新規");
    fillRoute(3);
    choose("簡単設定");
    ASSERT_TRUE(forms::isLoaded<管底高設定画面>());
    EXPECT_TRUE(forms::get<管底高設定画面>().isVisible());
}

TEST_F(Tools, ConvertShowsTheTransferForm)
{
    main().menuItem("co")->setEnabled(true);   // as an opened workbook leaves it
    choose("co");
    ASSERT_TRUE(forms::isLoaded<データコンバート画面>());
    EXPECT_TRUE(forms::get<データコンバート画面>().isVisible());
}

}  // namespace
