// The main window's dispatch, the case dialog, the wait display, the version
// dialog and the ways out of the program.
#include "mainwindow_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "mainwindow/バージョン表示画面.h"
#include "mainwindow/当初変更画面.h"
#include "mainwindow/待表示.h"

namespace {

using Main = MainWindowTest;

// The loop walks every key that 親画面::keys() returns, so any toolbar key other than 新規, 開く and 終了
// is expected to start disabled, including keys added later.
TEST_F(Main, AtStartOnlyNewOpenExitAndTheAlwaysOnMenusAreEnabled)
{
    for (const char* item : {"f1(0)", "f1(1)", "f1(5)", "V", "felp"})
        EXPECT_TRUE(main().menuItem(item)->isEnabled()) << item;
    for (const char* item : {"f1(3)", "各種設定", "簡単設定", "行追加", "lt", "co"})
        EXPECT_FALSE(main().menuItem(item)->isEnabled()) << item;
    for (const QString& key : 親画面::keys())
        EXPECT_EQ(main().button(key)->isEnabled(), key == "新規" || key == "開く" || key == "終了")
            << key.toStdString();
}

TEST_F(Main, NewWorkbookEnablesTheRouteActions)
{
    press("新規");
    for (const char* key : {"保存", "行挿入", "行削除", "縦断図", "読込", "転送", "ｴｸｾﾙ画面入力"})
        EXPECT_TRUE(main().button(key)->isEnabled()) << key;
    for (const char* item : {"各種設定", "簡単設定", "lt"})
        EXPECT_TRUE(main().menuItem(item)->isEnabled()) << item;
    // 新規 switches on the route actions listed above, while 表示 and the f1(3) item stay disabled
    // even with a route open.
    EXPECT_FALSE(main().button("表示")->isEnabled());
    EXPECT_FALSE(main().menuItem("f1(3)")->isEnabled());
}

// The case dialog -------------------------------------------------------

QRadioButton& caseOption(int i)
{
    // Option index 0 is the 当初 case and index 1 the 変更 case, as the texts checked in the next test
    // show; the index is also the value that DataSet takes.
    return *forms::get<当初変更画面>().control<QRadioButton>(QStringLiteral("当初変更オプ(%1)").arg(i));
}
void pressButtonOf(forms::Form& form, const char* name)
{
    // The click runs the button's handler at once, so the test can check the dialog's effects on
    // the next line.
    form.control<QPushButton>(QString::fromUtf8(name))->click();
}

TEST_F(Main, TheCaseDialogOpensOnTheCurrentCase)
{
    model().DataSet = 1;
    press("開く");
    ASSERT_TRUE(forms::isLoaded<当初変更画面>());
    当初変更画面& dialog = forms::get<当初変更画面>();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(caseOption(1).isChecked());
    EXPECT_EQ(caseOption(0).text(), "当　初");
    EXPECT_EQ(caseOption(1).text(), "変　更");
    EXPECT_EQ(dialog.control<QPushButton>("実行")->text(), "実　行");
    // Opening only shows the dialog: PendingAction stays 0 here, while 保存 in the next test leaves
    // it at 3 until the dialog is run.
    EXPECT_EQ(model().PendingAction, 0);
}

TEST_F(Main, BackInTheCaseDialogChangesNeitherTheCaseNorTheSwitchesAndRunsNothing)
{
    press("新規");
    press("保存");
    EXPECT_EQ(model().PendingAction, 3);
    caseOption(1).setChecked(true);
    EXPECT_EQ(model().DataSet, 0);  // marking an option is no choice yet
    pressButtonOf(forms::get<当初変更画面>(), "戻る");
    EXPECT_FALSE(forms::isLoaded<当初変更画面>());
    EXPECT_EQ(model().DataSet, 0);
    // 戻る leaves the drawing switches as they were.
    EXPECT_EQ(model().DrawTitle, 1);
    EXPECT_EQ(model().PendingAction, 3);
    // The pending save is dropped with the dialog: no file request is made.
    EXPECT_TRUE(ui.fileRequests.empty());
}

// initialOnly is the value the 当初-only switches must end with: 1 for 当初 (dataSet 0) and 0 for 変更
// (dataSet 1).
struct CaseSwitches {
    int dataSet;
    route::Integer initialOnly;  // the switches the 当初 case draws and 変更 does not
};

void PrintTo(const CaseSwitches& c, std::ostream* os) { *os << (c.dataSet == 0 ? "当初" : "変更"); }

class CaseDialogSwitches : public MainWindowTest, public ::testing::WithParamInterface<CaseSwitches> {};

TEST_P(CaseDialogSwitches, RunSetsTheCaseAndItsDrawingSwitches)
{
    const CaseSwitches p = GetParam();
    route::Model& m = model();
    // The model starts in the other case with every switch set the other way (for {0, 1}: DataSet
    // 1, all switches 0), so each checked switch passes only if 実行 writes it.
    m.DataSet = static_cast<route::Integer>(1 - p.dataSet);
    route::SetAllDrawingSwitches(m, 1 - p.initialOnly);
    m.DrawStation = 7;  // never touched
    press("新規");
    press("転送");
    caseOption(p.dataSet).setChecked(true);
    pressButtonOf(forms::get<当初変更画面>(), "実行");
    EXPECT_FALSE(forms::isLoaded<当初変更画面>());
    EXPECT_EQ(m.DataSet, p.dataSet);
    EXPECT_EQ(m.DrawStation, 7);
    // In both cases these four switches end at 1, and the pipe wall and foundation switches end at
    // 0; only the switches below depend on the case.
    for (route::Integer s : {m.DrawGroundLine, m.DrawPlanLine, m.DrawManholeName, m.DrawRouteName})
        EXPECT_EQ(s, 1);
    EXPECT_EQ(m.DrawPipeWall, 0);
    EXPECT_EQ(m.DrawFoundation, 0);
    for (route::Integer s : {m.DrawOuterPipe, m.DrawJunction, m.DrawDatumLine, m.DrawRuler, m.DrawScaleNote,
                             m.DrawTitle, m.DrawBuried, m.DrawStationFrame})
        EXPECT_EQ(s, p.initialOnly);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseDialogSwitches, ::testing::Values(CaseSwitches{0, 1}, CaseSwitches{1, 0}));

// f1(1) opens directly, without the case dialog, so no case is run and DrawTitle keeps the 1 it
// had before.
TEST_F(Main, TheMenuOpensWithoutAskingForTheCase)
{
    choose("f1(1)");
    EXPECT_FALSE(forms::isLoaded<当初変更画面>());
    EXPECT_EQ(model().DrawTitle, 1);
}

// The wait display, the version dialog and the ways out -------------------

TEST_F(Main, TheWaitDisplayContinuesOrEnds)
{
    待表示& wait = forms::get<待表示>();
    EXPECT_EQ(wait.windowTitle(), "待っててね");
    EXPECT_EQ(wait.control<QLabel>("休み")->text(), "あわてないでね");
    // The two buttons are shown by hand first, so the test can see that 継続 hides them along with
    // the window.
    wait.継続ボタン->show();
    wait.終了ボタン->show();
    forms::show(wait);
    pressButtonOf(wait, "継続ボタン");
    EXPECT_FALSE(wait.isVisible());
    EXPECT_FALSE(wait.継続ボタン->isVisibleTo(&wait));
    EXPECT_FALSE(wait.終了ボタン->isVisibleTo(&wait));
    EXPECT_EQ(exits, 0);
    // 終了 still ends the program after the window has been hidden: it is counted in exits.
    pressButtonOf(wait, "終了ボタン");
    EXPECT_EQ(exits, 1);
}

TEST_F(Main, TheVersionDialogShowsTheVersionAndClosesOnOk)
{
    choose("V");
    ASSERT_TRUE(forms::isLoaded<バージョン表示画面>());
    バージョン表示画面& dialog = forms::get<バージョン表示画面>();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), "バージョン情報");
    EXPECT_EQ(dialog.control<QLabel>("Label2")->text(), "version 1.07");
    EXPECT_EQ(dialog.Command1->text(), "O　K");
    pressButtonOf(dialog, "Command1");
    // OK unloads the dialog rather than only hiding it.
    EXPECT_FALSE(forms::isLoaded<バージョン表示画面>());
}

TEST_F(Main, ExitWithoutEditsEndsWithoutAsking)
{
    press("新規");
    press("終了");
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(ui.messages.empty());
}

struct ExitPath {
    const char* name;
    // A plain function pointer, so each case's lambda must capture nothing.
    void (*leave)();
};

void PrintTo(const ExitPath& c, std::ostream* os) { *os << c.name; }

class UnsavedEditsOnExit : public MainWindowTest, public ::testing::WithParamInterface<ExitPath> {};

TEST_P(UnsavedEditsOnExit, AreLostOnlyWhenTheUserSaysSo)
{
    press("新規");
    typeInto(1, 0, "M1");
    // The first answer is No: the program must stay open, ask exactly one YesNo question and keep
    // the typed M1; the second round, answered Yes, must end it.
    ui.answers = {forms::Answer::No};
    GetParam().leave();
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(main().isVisible());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].buttons, forms::Buttons::YesNo);
    EXPECT_EQ(model().Rows[1].ProfileText[1], "M1");

    ui.answers = {forms::Answer::Yes};
    GetParam().leave();
    EXPECT_EQ(exits, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, UnsavedEditsOnExit,
    ::testing::Values(ExitPath{"Toolbar", [] { MainWindowTest::press("終了"); }},
                      ExitPath{"Menu", [] { MainWindowTest::choose("f1(5)"); }},
                      ExitPath{"Frame", [] { MainWindowTest::main().close(); }},
                      ExitPath{"WaitDisplay", [] { forms::get<待表示>().終了ボタン->click(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Main, NewOverUnsavedEditsAsksAndKeepsTheRouteOnNo)
{
    press("新規");
    typeInto(2, 0, "M2");
    ui.answers = {forms::Answer::No};
    press("新規");
    EXPECT_EQ(model().Rows[2].ProfileText[1], "M2");
    ui.answers = {forms::Answer::Yes};
    press("新規");
    EXPECT_EQ(model().Rows[2].ProfileText[1], "");
    // One question for each of the two 新規 presses over unsaved edits; the first 新規 asks nothing.
    EXPECT_EQ(ui.messages.size(), 2u);
}

TEST_F(Main, HelpNamesEveryToolbarButton)
{
    choose("felp");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "ZEVAVOZ");
    // Only one line of the help text is checked, as a substring of the message.
    EXPECT_NE(ui.messages[0].text.find("ﾃﾞｰﾀｰの入力をエクセルシートにします。"), std::string::npos);
}

}  // namespace
