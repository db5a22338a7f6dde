// The settings dialog driven headless through its controls, by objectName.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>

#include <gtest/gtest.h>

#include <QAction>
#include <cmath>

#include "runtime/numtext.h"

#include "forms/grid.h"
#include "forms/services.h"
#include "mainwindow/form_driver.h"
#include "mainwindow/色設定画面.h"
#include "mainwindow/設定画面.h"
#include "route/model.h"
#include "route/recalc.h"
#include "program/program.h"
#include "support/program_fixture.h"
#include "support/real_dialogs.h"
#include "support/route_builder.h"

namespace {

using F = route::ProfileRow;
using testdrive::find;

// Short accessor for the program's route model, which every test reads and writes.
route::Model& M() { return kvt::program().model(); }

// A route of five rows: three manholes, a change point and an unnamed curve
// point, with two reference heights so that the profile computes.
void loadRoute()
{
    // Only rows 1 and 5 have reference heights, which is enough for the profile to compute. Every
    // row gets a 250 mm pipe, a 0.05 drop and 14 m ground, so tests can tell which rows the
    // dialog's defaults overwrite.
    M() = routetest::RouteBuilder()
              .rows({F::ManholeNo, F::Station, F::RefHeightUp, F::RefHeightDown},
                    {{"No.1", "0", "12", "12"},
                     {"No.2", "20", "", ""},
                     {"変化点", "30", "", ""},
                     {"", "35", "", ""},
                     {"No.3", "40", "11.8", "11.7"}})
              .with([](route::Model& m) {
                  for (int i = 1; i <= m.ProfileRowCount; ++i) {
                      m.Rows[i].ProfileText[F::PipeDia] = "250";
                      m.Rows[i].ProfileText[F::Drop] = "0.05";
                      m.Rows[i].ProfileText[F::GroundHeight] = "14";
                  }
              })
              .computed();
}

class SettingsDialog : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        route::ApplyStartValues(M());
        loadRoute();
    }

    // open() shows the form; the helpers below find its controls by objectName.
    設定画面& open() { return forms::show<設定画面>(); }

    void press(const QString& button) { find<QPushButton>(dialog(), button)->click(); }

    QLineEdit* box(const QString& name) { return find<QLineEdit>(dialog(), name); }

    設定画面& dialog() { return forms::get<設定画面>(); }

    forms::FlexGrid* grid(const QString& name) { return find<forms::FlexGrid>(dialog(), name); }

};

// --- Pages -----------------------------------------------------------------

TEST_F(SettingsDialog, OpensOnTheStartPageWhileTheTabBarKeepsItsSelection)
{
    // The start tab decides which page is in front, but the bar still reports index 0 as selected.
    M().SettingsStartTab = 3;
    設定画面& f = open();
    auto* bar = find<QTabBar>(f, "タブ");
    ASSERT_EQ(bar->count(), 4);
    EXPECT_EQ(bar->tabText(3), "図面");
    EXPECT_EQ(f.frontPage(), 3);
    EXPECT_EQ(bar->currentIndex(), 0);

    // A click on the tab already selected still brings its page forward.
    testdrive::clickTab(bar, 0);
    EXPECT_EQ(f.frontPage(), 0);
    testdrive::clickTab(bar, 2);
    EXPECT_EQ(f.frontPage(), 2);
}

// --- Case and drawing switches ----------------------------------------------

TEST_F(SettingsDialog, ChangedCaseClearsTheSixSwitchesOfItsRule)
{
    // DataSet 1 selects the changed case. Opening then clears the six listed switches and their
    // boxes, while DrawStation and DrawJunction stay on.
    M().DataSet = 1;
    設定画面& f = open();
    EXPECT_TRUE(find<QRadioButton>(f, "当初変更(1)")->isChecked());
    for (route::Integer s : {M().DrawDatumLine, M().DrawRuler, M().DrawScaleNote, M().DrawTitle, M().DrawBuried,
                             M().DrawStationFrame})
        EXPECT_EQ(s, 0);
    for (const char* name : {"DLライン", "目盛", "縮尺", "タイトル", "埋設管", "測点枠"})
        EXPECT_FALSE(find<QCheckBox>(f, name)->isChecked()) << name;
    EXPECT_EQ(M().DrawStation, 1);
    EXPECT_TRUE(find<QCheckBox>(f, "測点")->isChecked());
    EXPECT_EQ(M().DrawJunction, 1);
}

TEST_F(SettingsDialog, SwitchBoxCopiesItsStateAndTheCaseRuleReturnsOnReopening)
{
    M().DataSet = 1;
    open();
    // Each check box writes the model as soon as it changes.
    find<QCheckBox>(dialog(), "目盛")->setChecked(true);
    EXPECT_EQ(M().DrawRuler, 1);
    find<QCheckBox>(dialog(), "合流管")->setChecked(false);
    EXPECT_EQ(M().DrawJunction, 0);
    press("戻る");
    forms::flushDeleted();
    // Reopening runs the case rule again, so the ruler is cleared once more. The junction switch
    // is not one of the six and stays off, as it was left.
    open();
    EXPECT_EQ(M().DrawRuler, 0);
    EXPECT_EQ(M().DrawJunction, 0);
    EXPECT_FALSE(find<QCheckBox>(dialog(), "合流管")->isChecked());
}

TEST_F(SettingsDialog, ActivationAfterTheCaseChangedRunsTheRuleForTheNewCase)
{
    M().DataSet = 1;
    open();
    M().DataSet = 0;  // the case dialog chose 当初 while this dialog stayed open
    // Showing the open dialog again activates it, which runs the rule for case 0 and turns the
    // title switch back on.
    forms::show(dialog());
    EXPECT_TRUE(find<QRadioButton>(dialog(), "当初変更(0)")->isChecked());
    EXPECT_EQ(M().DrawTitle, 1);
    EXPECT_TRUE(find<QCheckBox>(dialog(), "タイトル")->isChecked());
}

// --- Band layout and text sizes ---------------------------------------------

TEST_F(SettingsDialog, LayoutBoxesShowCentimetresWithTheSignPlace)
{
    open();
    const char* names[] = {"位置区間", "位置番号", "位置帯", "位置帯タイトル", "タイトル幅", "間隔", "直径"};
    // Most boxes show the model's value divided by ten, with a blank for the sign: BandSectionPos
    // 6 shows as " .6" and BandCircleDia 14 as " 1.4". 間隔 shows BandRowGap 2 as " 2", unscaled.
    const char* shown[] = {" .6", " 2.9", " 2.9", " 7.2", " 1", " 2", " 1.4"};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(box(names[k])->text(), shown[k]) << names[k];
    EXPECT_EQ(find<QLabel>(dialog(), "帯名(4)")->text(), "単　距");
    EXPECT_EQ(box("項目幅(2)")->text(), "2.2");
    EXPECT_EQ(box("文字サイズ(0)")->text(), "3.5");
    EXPECT_FALSE(box("項目幅(7)")->isVisibleTo(&dialog()));
}

TEST_F(SettingsDialog, TypedLayoutAndSizesAreStoredOnApply)
{
    open();
    testdrive::retype(box("直径"), "1.5");
    testdrive::retype(box("間隔"), "3");
    testdrive::retype(box("位置帯タイトル"), "8.25");
    testdrive::retype(box("項目幅(1)"), "2.4");
    testdrive::retype(box("大きさタイトル"), "12");
    // Apply multiplies the scaled boxes by ten, so 1.5 → 15 and 8.25 → 82.5. 間隔, the row widths
    // and the text sizes are stored as typed, and the dialog stays open.
    press("セットボタン");
    EXPECT_FLOAT_EQ(M().BandCircleDia, 15);
    EXPECT_FLOAT_EQ(M().BandRowGap, 3);
    EXPECT_FLOAT_EQ(M().BandTitlePos, 82.5f);
    EXPECT_FLOAT_EQ(M().BandSectionPos, 6);  // untouched, back through its text
    EXPECT_FLOAT_EQ(M().BandRowHeight[1], 2.4f);
    EXPECT_EQ(M().TitleTextSize, 12);
    EXPECT_FLOAT_EQ(M().LabelTextSize, 3.5f);
    EXPECT_TRUE(dialog().isVisible());
}

struct SizeCase {
    const char* typed;
    route::Integer stored;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << "\"" << c.typed << "\" -> " << c.stored; }

// Combines the fixture with a parameter, so each typed size runs against a freshly opened dialog.
class NumberSizeRounding : public SettingsDialog, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(NumberSizeRounding, HalvesGoToTheEvenNeighbour)
{
    open();
    testdrive::retype(box("文字サイズ(1)"), GetParam().typed);
    press("セットボタン");
    EXPECT_EQ(M().NumberTextSize, GetParam().stored);
}

// Halves go to the even neighbour (3.5 → 4, 2.5 → 2, −1.5 → −2). Anything above a half rounds up
// (2.51 → 3), and text that is no number stores 0.
INSTANTIATE_TEST_SUITE_P(Typed, NumberSizeRounding,
                         ::testing::Values(SizeCase{"3.5", 4}, SizeCase{"2.5", 2}, SizeCase{"2.51", 3},
                                           SizeCase{"-1.5", -2}, SizeCase{"abc", 0}));

TEST_F(SettingsDialog, SizeOutOfSixteenBitsIsRefusedAndNothingIsStored)
{
    open();
    testdrive::retype(box("項目幅(0)"), "9");
    // 40000 lies beyond the signed 16-bit range. Apply refuses with a message about the number
    // size and stores neither it nor the 9 typed before it, so both keep their start values.
    testdrive::retype(box("文字サイズ(1)"), "40000");
    press("セットボタン");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("数字の大きさ"), std::string::npos);
    EXPECT_EQ(M().NumberTextSize, 3);
    EXPECT_FLOAT_EQ(M().BandRowHeight[0], 2);
}

// The refusal's message box is the dialog's own: closing it is no return to
// the dialog, so nothing typed is lost and the combos keep their texts; the
// corrected apply stores what was typed.
TEST_F(SettingsDialog, ClosingItsRefusalKeepsWhatWasTyped)
{
    設定画面& f = open();
    forms::DoEvents();
    f.activateWindow();
    forms::DoEvents();
    testdrive::retype(box("項目幅(0)"), "9");
    find<QComboBox>(f, "下水管径")->setEditText("250");
    find<QComboBox>(f, "段差コンボ")->setEditText("3");
    testdrive::retype(box("文字サイズ(1)"), "40000");
    {
        // RealDialogs shows a real message box for the length of the block. After the box closes,
        // the dialog is activated again as the window system would do.
        RealDialogs dialogs;
        press("セットボタン");
        f.activateWindow();  // the window system gives the focus back
        forms::DoEvents();
        ASSERT_EQ(dialogs.messages().size(), 1u);
    }
    // That reactivation does not refill the dialog, so the typed width and combo text survive.
    EXPECT_EQ(box("項目幅(0)")->text(), "9");
    EXPECT_EQ(find<QComboBox>(f, "下水管径")->currentText(), "250");
    testdrive::retype(box("文字サイズ(1)"), "4");
    press("セットボタン");
    // The corrected apply stores everything that was typed, and the step of 3 reaches row 2 as
    // 0.03.
    EXPECT_FLOAT_EQ(M().BandRowHeight[0], 9);
    EXPECT_EQ(M().Rows[2].ProfileText[F::PipeDia], "250");
    EXPECT_EQ(M().Rows[2].ProfileText[F::Drop], "0.03");
}

// Coming back to the dialog from another window refills it from the model:
// what was typed and not applied is gone, the combos show their defaults.
TEST_F(SettingsDialog, ComingBackFromAnotherWindowRefillsTheDialog)
{
    設定画面& f = open();
    forms::DoEvents();
    testdrive::retype(box("項目幅(0)"), "9");
    find<QComboBox>(f, "下水管径")->setEditText("250");
    // Activating a different window and then the dialog again counts as coming back. The dialog
    // refills from the model, giving width 2 and pipe 200 once more.
    QWidget other;
    other.show();
    other.activateWindow();
    forms::DoEvents();
    f.activateWindow();
    forms::DoEvents();
    EXPECT_EQ(box("項目幅(0)")->text(), "2");
    EXPECT_EQ(find<QComboBox>(f, "下水管径")->currentText(), "200");
}

TEST_F(SettingsDialog, EmptyProfileKeepsTheBandLayoutOnEveryApply)
{
    // The model has start values but no rows, so the layout boxes stay empty. Two applies in a row
    // must still leave every layout value as it was.
    M() = route::Model{};
    route::ApplyStartValues(M());
    M().BandPos = 31;
    open();
    EXPECT_EQ(box("位置帯")->text(), "");
    press("セットボタン");
    press("セットボタン");
    EXPECT_FLOAT_EQ(M().BandSectionPos, 6);
    EXPECT_FLOAT_EQ(M().BandNumberPos, 29);
    EXPECT_FLOAT_EQ(M().BandPos, 31);
    EXPECT_FLOAT_EQ(M().BandTitlePos, 72);
    EXPECT_FLOAT_EQ(M().BandTitleWidth, 10);
    EXPECT_FLOAT_EQ(M().BandRowGap, 2);
    EXPECT_FLOAT_EQ(M().BandCircleDia, 14);
    // A value the user types into an empty box is still taken.
    testdrive::type(box("直径"), "2");
    press("セットボタン");
    EXPECT_FLOAT_EQ(M().BandCircleDia, 20);
    EXPECT_FLOAT_EQ(M().BandPos, 31);
}

TEST_F(SettingsDialog, EmptyProfileSkipsLoadButActivateStillRuns)
{
    M() = route::Model{};
    route::ApplyStartValues(M());
    M().DataSet = 1;
    M().SettingsStartTab = 2;
    設定画面& f = open();
    // With no rows Load is skipped, so the bar keeps its single design tab. Activation still
    // brings page 2 forward and runs the case rule, which clears DrawTitle.
    EXPECT_EQ(find<QTabBar>(f, "タブ")->count(), 1);
    EXPECT_EQ(f.frontPage(), 2);
    // The check boxes keep their design state; the switches keep their values
    // apart from the six the case rule sets.
    EXPECT_FALSE(find<QCheckBox>(f, "測点")->isChecked());
    EXPECT_EQ(M().DrawStation, 1);
    EXPECT_EQ(M().DrawTitle, 0);
    // The grid keeps its design row count.
    EXPECT_EQ(grid("グリッド")->Rows(), 5);
}

// --- Pipe sizes and manhole types -------------------------------------------

TEST_F(SettingsDialog, ApplyingAtOnceWritesTheComboDefaultsIntoEveryNamedRow)
{
    // An immediate apply writes the combo defaults, 200 mm and a 0.02 step, into every named row,
    // the change point included. The unnamed row 4 keeps its 250 and 0.05. The same apply raises
    // HeightDecimals to 3 and sets the sand bed thickness to 100, both in the model and in each
    // row.
    M().HeightDecimals = 2;
    open();
    press("セットボタン");
    for (int i : {1, 2, 3, 5})
        EXPECT_EQ(M().Rows[i].ProfileText[F::PipeDia], "200") << i;
    EXPECT_EQ(M().Rows[2].ProfileText[F::Drop], "0.02");
    EXPECT_EQ(M().Rows[3].ProfileText[F::Drop], "0.02");  // a change point too
    EXPECT_EQ(M().Rows[4].ProfileText[F::PipeDia], "250");  // unnamed row
    EXPECT_EQ(M().Rows[4].ProfileText[F::Drop], "0.05");
    EXPECT_EQ(M().HeightDecimals, 3);
    EXPECT_FLOAT_EQ(M().SandBedThick, 100);
    EXPECT_FLOAT_EQ(M().Rows[4].RowSandBedThick, 100);
}

TEST_F(SettingsDialog, TypedComboTextsAreWrittenAsTyped)
{
    open();
    // The typed pipe size goes in as text, and a step of 3 becomes 0.03.
    find<QComboBox>(dialog(), "下水管径")->setCurrentText("400");
    find<QComboBox>(dialog(), "段差コンボ")->setCurrentText("3");
    press("セットボタン");
    EXPECT_EQ(M().Rows[1].ProfileText[F::PipeDia], "400");
    EXPECT_EQ(M().Rows[2].ProfileText[F::Drop], "0.03");
}

TEST_F(SettingsDialog, PipeDataModeShowsItsButtonAndRecomputes)
{
    open();
    // The pipe-type button shows only while 管種データ(1) is chosen, and each radio writes the model at
    // once.
    auto* button = find<QPushButton>(dialog(), "管種設定");
    EXPECT_FALSE(button->isVisibleTo(&dialog()));
    find<QRadioButton>(dialog(), "管種データ(1)")->setChecked(true);
    EXPECT_EQ(M().PipeDimMode, 1);
    EXPECT_TRUE(button->isVisibleTo(&dialog()));
    find<QRadioButton>(dialog(), "管種データ(0)")->setChecked(true);
    EXPECT_EQ(M().PipeDimMode, 0);
    EXPECT_FALSE(button->isVisibleTo(&dialog()));
    find<QRadioButton>(dialog(), "優先オプ(1)")->setChecked(true);
    EXPECT_EQ(M().DropPriority, 1);
}

TEST_F(SettingsDialog, AllAtOnceGivesEveryManholeTheChosenTypeAndChangePointsNone)
{
    // The all-at-once button also clears a change point's earlier type.
    M().Rows[3].ManholeType = "old";
    open();
    find<QRadioButton>(dialog(), "種類オプション(2)")->setChecked(true);
    // Option 2 gives every manhole row its type, the unnamed row 4 included. Only the change point
    // at row 3 is left empty, in the model and in the manhole grid.
    press("一括");
    for (int i : {1, 2, 4, 5})
        EXPECT_EQ(M().Rows[i].ManholeType, "小口径塩ﾋﾞﾏﾝﾎｰﾙ内径30") << i;
    EXPECT_EQ(M().Rows[3].ManholeType, "");
    EXPECT_EQ(grid("Mグリッド")->TextMatrix(2, 1), "小口径塩ﾋﾞﾏﾝﾎｰﾙ内径30");
    EXPECT_EQ(grid("Mグリッド")->TextMatrix(3, 1), "");
}

TEST_F(SettingsDialog, OneByOneSetsTheRowLastClickedInTheManholeGridOnly)
{
    open();
    find<QRadioButton>(dialog(), "種類オプション(1)")->setChecked(true);
    press("個々");  // no row clicked yet: nothing happens
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(M().Rows[i].ManholeType, "");

    // The manhole grid remembers the row clicked there. The junction grid's click moves EditRow to
    // 5, but 個々 still sets row 2 only and hides the editor.
    grid("Mグリッド")->click(2, 1);
    // A click in another grid moves the edit cell, not the manhole row.
    grid("合流グリッド")->click(5, 3);
    EXPECT_EQ(M().EditRow, 5);
    press("個々");
    EXPECT_EQ(M().Rows[2].ManholeType, "1号ﾏﾝﾎｰﾙ　内径90");
    EXPECT_EQ(M().Rows[5].ManholeType, "");
    EXPECT_TRUE(find<QLineEdit>(dialog(), "Text1")->isHidden());

    // On a change point the cell is emptied and the model keeps its type.
    M().Rows[3].ManholeType = "kept";
    forms::show(dialog());  // refill; no row clicked since
    press("個々");
    EXPECT_EQ(M().Rows[2].ManholeType, "1号ﾏﾝﾎｰﾙ　内径90");
    // On the change point at row 3, 個々 empties the grid cell but leaves the model's type as it
    // was.
    grid("Mグリッド")->click(3, 1);
    press("個々");
    EXPECT_EQ(grid("Mグリッド")->TextMatrix(3, 1), "");
    EXPECT_EQ(M().Rows[3].ManholeType, "kept");
}

TEST_F(SettingsDialog, WithoutAChoiceTheTypeIsNumberZero)
{
    open();
    // With no option chosen, the type of option 0 is used.
    grid("Mグリッド")->click(1, 1);
    press("個々");
    EXPECT_EQ(M().Rows[1].ManholeType, "0号ﾏﾝﾎｰﾙ　内径75");
}

// --- Side tables -------------------------------------------------------------

TEST_F(SettingsDialog, EditorWritesEachKeystrokeAndScrollingHidesIt)
{
    open();
    forms::FlexGrid* g = grid("合流グリッド");
    // A click opens Text2 on the cell and records it as the edit cell. Each keystroke is copied
    // into the grid, so typing "1.5" after "1" leaves "11.5".
    g->click(2, 6);
    auto* editor = find<QLineEdit>(dialog(), "Text2");
    EXPECT_FALSE(editor->isHidden());
    EXPECT_EQ(M().EditRow, 2);
    EXPECT_EQ(M().EditCol, 6);
    testdrive::type(editor, "1");
    EXPECT_EQ(g->TextMatrix(2, 6), "1");
    testdrive::type(editor, "1.5");
    EXPECT_EQ(g->TextMatrix(2, 6), "11.5");
    // Switching tabs and scrolling the grid hides the editor without losing the cell's text.
    testdrive::clickTab(find<QTabBar>(dialog(), "タブ"), 1);
    ASSERT_GT(g->horizontalScrollBar()->maximum(), 0);
    g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
    EXPECT_TRUE(editor->isHidden());
    EXPECT_EQ(g->TextMatrix(2, 6), "11.5");
    // Apply stores column 6 as JunctionPipe[5], and the column headers number the two invert
    // groups.
    press("セットボタン");
    EXPECT_EQ(M().Rows[2].JunctionPipe[5], "11.5");
    EXPECT_EQ(g->TextMatrix(0, 1), "管底高1");
    EXPECT_EQ(g->TextMatrix(0, 6), "管底高2");
}

// The junction grid's columns as laid out in twips, its divider column 5
// (80 twips) as narrow as that: no width of the grid is widened.
TEST_F(SettingsDialog, TheJunctionGridsColumnsHaveTheirWidthsAndTheDividerIsNarrow)
{
    open();
    forms::FlexGrid* g = grid("合流グリッド");
    ASSERT_EQ(g->Cols(), 10);
    // Twips convert at 15 per pixel with integer division: 1250 → 83, 80 → 5 and 1150 → 76.
    EXPECT_EQ(g->columnWidth(0), 1250 / 15);
    EXPECT_EQ(g->columnWidth(5), 80 / 15);
    for (int c : {1, 2, 3, 4, 6, 7, 8, 9})
        EXPECT_EQ(g->columnWidth(c), 1150 / 15) << c;
}

TEST_F(SettingsDialog, BuriedGridRedirectsAClickToTheFirstEmptyCellBelowRowOne)
{
    open();
    forms::FlexGrid* g = grid("埋設グリッド");
    auto* editor = find<QLineEdit>(dialog(), "Text3");
    // On the empty grid, a click in row 3 moves to the first column of that row, and the editor is
    // placed there. In row 1 the clicked column is kept.
    g->click(3, 3);
    EXPECT_EQ(M().EditCol, 0);
    EXPECT_EQ(editor->geometry(), g->cellRect(3, 0));
    g->click(1, 3);
    EXPECT_EQ(M().EditCol, 3);
}

TEST_F(SettingsDialog, DeletingTheMiddleOfThreeBuriedUtilitiesLeavesTwo)
{
    open();
    forms::FlexGrid* g = grid("埋設グリッド");
    auto* editor = find<QLineEdit>(dialog(), "Text3");
    const char* rows[3][4] = {{"5", "12.1", "300", "ガス"}, {"15", "12.2", "200", "水道"}, {"25", "12.3", "150", "電話"}};
    // Each cell is entered by clicking it and typing, row by row from column 0.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            g->click(r + 1, c);
            testdrive::type(editor, rows[r][c]);
        }
    press("セットボタン");
    ASSERT_EQ(M().BuriedPipeCount, 3);

    // The user empties the middle utility's cells, from the right (a click
    // right of an empty cell opens that empty cell), and applies.
    for (int c = 3; c >= 0; --c) {
        g->click(2, c);
        testdrive::retype(editor, "");
    }
    press("セットボタン");
    ASSERT_EQ(M().BuriedPipeCount, 2);

    // Refilling closes up the gap, so the third utility moves to row 2 and row 3 is empty. Another
    // apply keeps the count at 2, with names at indices 1 and 2 and BuriedPipe[2][2] holding the
    // moved utility's 12.3.
    forms::show(dialog());  // re-activated: refilled from the model
    EXPECT_EQ(g->TextMatrix(2, 3), "電話");
    EXPECT_EQ(g->TextMatrix(3, 1), "");
    press("セットボタン");
    EXPECT_EQ(M().BuriedPipeCount, 2);
    EXPECT_EQ(M().BuriedPipeName[1], "ガス");
    EXPECT_EQ(M().BuriedPipeName[2], "電話");
    EXPECT_FLOAT_EQ(M().BuriedPipe[2][2], 12.3f);
}

TEST_F(SettingsDialog, InflowBoxesAndBoxGridAreStoredAsTyped)
{
    open();
    // The inflow and outflow boxes are stored as text, so "R-2" is kept.
    testdrive::retype(box("流入管データ(0)"), "11.25");
    testdrive::retype(box("流出管データ(3)"), "R-2");
    forms::FlexGrid* b = grid("埋設ボックスグリッド");
    auto* editor = find<QLineEdit>(dialog(), "Text5");
    b->click(1, 0);
    testdrive::type(editor, "7");
    b->click(1, 1);
    testdrive::type(editor, " ");  // blanks only still count as filled
    b->click(1, 4);
    testdrive::type(editor, "BOX");
    press("セットボタン");
    EXPECT_EQ(M().InflowPipe[0], "11.25");
    EXPECT_EQ(M().OutflowPipe[3], "R-2");
    ASSERT_EQ(M().BuriedBoxCount, 1);
    // The blank cell still counts the row in, but it reads as 0.
    EXPECT_FLOAT_EQ(M().BuriedBox[1][1], 7);
    EXPECT_FLOAT_EQ(M().BuriedBox[1][2], 0);
    EXPECT_EQ(M().BuriedBoxName[1], "BOX");
}

TEST_F(SettingsDialog, SectionGradientFollowsTheRecomputedInvertsNotTheShownColumn)
{
    open();
    forms::FlexGrid* g = grid("グリッド");
    // Two section points make one section, so the grid has its header and one row.
    ASSERT_EQ(M().SectionPointCount, 2);
    ASSERT_EQ(g->Rows(), 2);
    const std::string shown = g->TextMatrix(1, 2);
    // Only 管径 and 路線番号 are editable.
    g->click(1, 4);
    testdrive::type(find<QLineEdit>(dialog(), "Text4"), "A-1");
    g->click(1, 2);
    // Column 2 is not editable, so the edit cell stays at column 4.
    EXPECT_EQ(M().EditCol, 4);

    // The route changes while the dialog stays open.
    M().Rows[5].ProfileText[F::RefHeightDown] = "11.5";
    M().Rows[5].ProfileText[F::RefHeightUp] = "11.5";
    press("セットボタン");
    const double expected = std::floor(std::fabs(M().SectionSlope[1] * 10000.0) + 0.51) / 10;
    EXPECT_FLOAT_EQ(M().SectionGrade[1], static_cast<float>(expected));
    EXPECT_NE(rt::GeneralText(M().SectionGrade[1]), shown);
    EXPECT_EQ(M().SectionRoute[1], "A-1");
}

// --- Closing ----------------------------------------------------------------

TEST_F(SettingsDialog, BackDiscardsTypingAndTheMenuAppliesThenCloses)
{
    open();
    testdrive::retype(box("項目幅(0)"), "5");
    // 戻る closes without applying, so the width stays 2.
    press("戻る");
    EXPECT_FALSE(forms::isLoaded<設定画面>());
    EXPECT_FLOAT_EQ(M().BandRowHeight[0], 2);
    // flushDeleted lets the unloaded form go before it is opened again.
    forms::flushDeleted();

    open();
    testdrive::retype(box("項目幅(0)"), "5");
    find<QAction>(dialog(), "モドル")->trigger();
    EXPECT_FALSE(forms::isLoaded<設定画面>());
    // The menu item モドル applies the typed 5 before it closes.
    EXPECT_FLOAT_EQ(M().BandRowHeight[0], 5);
}

// --- Colour rows -------------------------------------------------------------

TEST_F(SettingsDialog, PickingASampleAndASwatchMarksTheColourTheDrawingReads)
{
    open();
    auto* sample = find<QLabel>(dialog(), "ラベル色(3)");
    auto* palette = find<QWidget>(dialog(), "枠色");
    EXPECT_TRUE(palette->isHidden());
    // Clicking a sample label opens the swatch palette. Clicking a swatch closes it and marks that
    // colour for the sample in 色設定画面, where markedProfileColour reads it.
    testdrive::mouseClick(sample);
    EXPECT_FALSE(palette->isHidden());
    testdrive::mouseClick(find<QLabel>(dialog(), "色見本(5)"));
    EXPECT_TRUE(palette->isHidden());
    const 色設定画面& colours = forms::get<色設定画面>();
    EXPECT_TRUE(colours.OC[26]->isChecked());
    EXPECT_EQ(colours.markedProfileColour(3), 5);
    // The sample takes the swatch's colour and loses its caption.
    EXPECT_EQ(sample->palette().color(QPalette::Window), QColor(0, 0, 128));
    EXPECT_EQ(sample->text(), "");

    // "layer" shows its caption until the dialog is opened again.
    testdrive::mouseClick(find<QLabel>(dialog(), "ラベル色(0)"));
    // Swatch 0 on sample 0 shows the caption "layer" and marks 0. Once the dialog is unloaded and
    // opened again, the caption is gone and that sample is white, while sample 3 keeps its navy.
    testdrive::mouseClick(find<QLabel>(dialog(), "色見本(0)"));
    EXPECT_EQ(find<QLabel>(dialog(), "ラベル色(0)")->text(), "layer");
    EXPECT_EQ(colours.markedProfileColour(0), 0);
    forms::unload<設定画面>();
    forms::flushDeleted();
    open();
    auto* reopened = find<QLabel>(dialog(), "ラベル色(0)");
    EXPECT_NE(reopened->text(), "layer");
    EXPECT_EQ(reopened->palette().color(QPalette::Window), QColor(255, 255, 255));
    EXPECT_EQ(find<QLabel>(dialog(), "ラベル色(3)")->palette().color(QPalette::Window), QColor(0, 0, 128));
}

}  // namespace
