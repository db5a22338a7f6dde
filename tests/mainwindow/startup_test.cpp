/*
 * Checks how the program starts and ends. Main shows the titled main window with a 12-action
 * toolbar in which only 新規, 開く and 終了 are enabled, and leaves the model's start values in place.
 * ExitProgram, with OwnsExcel at -1, ends the program once and leaves no workbook held.
 */
#include "mainwindow/startup.h"
#include "mainwindow/親画面.h"
#include "route/model.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QToolBar>

namespace {

class Startup : public ProgramTest {};

TEST_F(Startup, MainShowsTheMainWindowWithOnlyNewOpenAndExitEnabled)
{
    mainwindow::Main();
    親画面& main = forms::get<親画面>();
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.windowTitle(), "KVT -ヴェルダ");
    ASSERT_EQ(main.toolbar()->actions().size(), 12);
    // Every key of the toolbar is checked, and the key's name is streamed so a failure says which
    // button was wrong.
    for (const QString& key : 親画面::keys()) {
        const bool expected = key == "新規" || key == "開く" || key == "終了";
        EXPECT_EQ(main.button(key)->isEnabled(), expected) << key.toStdString();
    }
    EXPECT_EQ(main.button("ｴｸｾﾙ画面入力")->text(), "Ｅ画面");
    EXPECT_EQ(main.button("終了")->toolTip(), "ノルディカを終了します。");
    EXPECT_FALSE(main.menuItem("f1(3)")->isEnabled());
    EXPECT_FALSE(main.menuItem("lt")->isEnabled());
    EXPECT_TRUE(main.menuItem("V")->isEnabled());

    const route::Model& m = kvt::program().model();
    EXPECT_EQ(m.DrawStationFrame, 1);
    EXPECT_EQ(m.DataSet, 0);
    EXPECT_EQ(m.OutputTarget, 0);
}

TEST_F(Startup, ExitProgramReleasesAnOpenedWorkbookAndEnds)
{
    // OwnsExcel at -1 is the value an opened workbook leaves, so ExitProgram takes its release
    // path.
    kvt::program().model().OwnsExcel = -1;
    mainwindow::ExitProgram();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(kvt::program().model().ExcelBook, nullptr);
}

}  // namespace
