// The settings dialog opened from the main window's menu, with the input grid.

#include <QComboBox>
#include <QPushButton>
#include <QTabBar>

#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/設定画面.h"

namespace {

using SettingsMenu = MainWindowTest;

// SettingsStartTab is set to 3 before the menu is chosen, so reading 0 afterwards, with the
// dialog's front page also 0, shows the menu opens on the basic page rather than keeping the
// earlier start tab.
TEST_F(SettingsMenu, OpensOnTheBasicPageAndTheApplyShowsInTheInputGrid)
{
    press("新規");
    fillRoute(3);
    model().SettingsStartTab = 3;
    choose("各種設定");
    ASSERT_TRUE(forms::isLoaded<設定画面>());
    設定画面& dialog = forms::get<設定画面>();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(model().SettingsStartTab, 0);
    EXPECT_EQ(dialog.frontPage(), 0);

    // Choosing 250 for 下水管径 and clicking セットボタン is expected to put 250 into row 2, column 1 of the
    // input grid.
    dialog.control<QComboBox>(QStringLiteral("下水管径"))->setCurrentText(QStringLiteral("250"));
    dialog.control<QPushButton>(QStringLiteral("セットボタン"))->click();
    EXPECT_EQ(grid().TextMatrix(2, 1), "250");
}

TEST_F(SettingsMenu, TheBackMenuAppliesHidesTheInputEditorAndCloses)
{
    press("新規");
    fillRoute(3);
    choose("各種設定");
    // Clicking a grid cell first opens the grid's edit box, so モドル is seen to hide an editor that
    // was really showing.
    grid().click(2, 1);
    ASSERT_FALSE(editBox().isHidden());
    forms::get<設定画面>().control<QAction>(QStringLiteral("モドル"))->trigger();
    EXPECT_TRUE(editBox().isHidden());
    EXPECT_FALSE(forms::isLoaded<設定画面>());
    // After モドル the model's first row holds 200 in ProfileText[2].
    EXPECT_EQ(model().Rows[1].ProfileText[2], "200");
}

}  // namespace
