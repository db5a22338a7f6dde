/*
 * Drives the planned-invert dialog 管底高設定画面 headlessly through its grid, its editor box and its
 * buttons, and checks the grid texts and the route model they write back. Each test builds a route
 * with RouteBuilder, giving every row a 200 mm pipe and 15 m ground. It then opens the dialog with
 * forms::show, whose Load recounts the rows and fills the grid. Messages the dialog raises are
 * collected by the fixture's ui, so tests read them from there.
 */
#include "mainwindow/管底高設定画面.h"
#include "forms/grid.h"
#include "forms/services.h"
#include "route/model.h"
#include "route/recalc.h"
#include "program/program.h"
#include "support/program_fixture.h"
#include "support/route_builder.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using F = route::ProfileRow;

class PlannedInvertsDialog : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // Gives the model its start values before any route is built on it.
        route::ApplyStartValues(kvt::program().model());
    }

    // Rows as (name, drop, station, refUp, refDown), 200 mm pipe, ground 15 m.
    void route(std::initializer_list<routetest::RouteBuilder::Texts> rows)
    {
        // Replaces the whole model. The listed columns take the texts, every row gets the pipe and
        // the ground, the count is left at 50 and the profile is computed.
        model() = routetest::RouteBuilder(model())
                      .rows({F::ManholeNo, F::Drop, F::Station, F::RefHeightUp, F::RefHeightDown}, rows)
                      .with([](route::Model& m) {
                          for (int i = 1; i <= m.ProfileRowCount; ++i) {
                              m.Rows[i].ProfileText[F::PipeDia] = "200";
                              m.Rows[i].ProfileText[F::GroundHeight] = "15";
                          }
                      })
                      .count(50)  // as a new workbook leaves it: Load recounts
                      .computed();
    }

    void threeManholes()
    {
        // Only No.1 and No.3 carry reference heights (12.5 and 12), so they are the points a grade
        // can be typed at. No.2 has a 0.02 m drop and no reference height.
        route({{"No.1", "", "0", "12.5", "12.5"}, {"No.2", "0.02", "20", "", ""}, {"No.3", "", "40", "12", "12"}});
    }

    // show loads the form on first use, which runs its Load; the accessors below all go through
    // it.
    管底高設定画面& dialog() { return forms::show<管底高設定画面>(); }
    forms::FlexGrid* grid() { return dialog().control<forms::FlexGrid>("グリッド"); }
    QLineEdit* text1() { return dialog().control<QLineEdit>("Text1"); }
    void click(const char* name) { dialog().control<QPushButton>(name)->click(); }

};

// Load replaces the 50 left by route() with the three rows. The grid has a header row plus one row
// per manhole, and its first three columns (name, drop, station) are fixed. The last row's grade
// shows "-" because no span follows it.
TEST_F(PlannedInvertsDialog, LoadRecountsTheRowsAndFillsTheGrid)
{
    threeManholes();
    forms::FlexGrid* g = grid();
    EXPECT_EQ(kvt::program().model().ProfileRowCount, 3);
    ASSERT_EQ(g->Rows(), 4);
    EXPECT_EQ(g->Cols(), 6);
    EXPECT_EQ(g->FixedCols(), 3);
    EXPECT_EQ(g->TextMatrix(0, 3), "勾配(‰)");
    EXPECT_EQ(g->TextMatrix(2, 0), "No.2");
    EXPECT_EQ(g->TextMatrix(2, 1), "0.02");
    EXPECT_EQ(g->TextMatrix(3, 2), "40");
    EXPECT_EQ(g->TextMatrix(3, 3), "-");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PlannedInvertsDialog, WalkFromUpstreamWritesGridAndProfile)
{
    threeManholes();
    // Row 1 has a reference height, so a click on its grade cell opens Text1 over the cell, and
    // what is typed goes straight into the cell.
    grid()->click(1, 3);
    ASSERT_TRUE(text1()->isVisible());
    text1()->setText("5");
    EXPECT_EQ(grid()->TextMatrix(1, 3), "5");
    dialog().control<QLineEdit>("上位高")->setText("12.5");
    // Walking down at 5‰ from 12.5: No.2's upstream height is 12.5 − 0.005 × 20 = 12.4, and its
    // downstream height is 12.4 − 0.02 drop = 12.38. No.3's upstream height is 12.38 − 0.1 =
    // 12.28, which lands in the model's reference height.
    click("高さ設定");
    EXPECT_EQ(grid()->TextMatrix(2, 4), "12.4");
    EXPECT_EQ(grid()->TextMatrix(2, 5), "12.38");
    // The first row has no upstream planned height and the last row has no downstream one.
    EXPECT_EQ(grid()->TextMatrix(1, 4), "-");
    EXPECT_EQ(grid()->TextMatrix(3, 5), "-");
    const route::Model& m = kvt::program().model();
    EXPECT_EQ(m.Rows[3].ProfileText[F::RefHeightUp], "12.28");
    EXPECT_EQ(m.Rows[2].ProfileText[F::InvertDown], "12.38");   // recomputed
}

TEST_F(PlannedInvertsDialog, WalkFromDownstreamStartsAtTheBottom)
{
    threeManholes();
    // The second radio turns the walk round and relabels the start box as the lowest invert.
    dialog().control<QRadioButton>("上下(1)")->setChecked(true);
    EXPECT_EQ(dialog().control<QLabel>("Label1")->text(), "最下位管底高");
    grid()->click(1, 3);
    text1()->setText("5");
    dialog().control<QLineEdit>("上位高")->setText("12.28");
    // Climbing from 12.28 at No.3: +0.1 gives 12.38, the 0.02 drop gives 12.4, and +0.1 gives 12.5
    // for No.1's downstream height.
    click("高さ設定");
    EXPECT_EQ(grid()->TextMatrix(1, 5), "12.5");
    EXPECT_EQ(kvt::program().model().Rows[1].ProfileText[F::RefHeightDown], "12.5");
}

TEST_F(PlannedInvertsDialog, ClickOnARowWithoutReferenceHeightRefusesAndLastRowEditsTheOneBefore)
{
    threeManholes();
    // No.2 has no reference height, so the click is refused with one message and no editor.
    grid()->click(2, 3);
    EXPECT_FALSE(text1()->isVisible());
    ASSERT_EQ(ui.texts().size(), 1u);
    EXPECT_EQ(ui.texts()[0],
              "勾配の変化点ではありません。ここに入力するためには、入力画面の基準高に任意の高さを設定してください。");
    // A click on the last row moves to the grade cell of the row before it, because the last row
    // has no span of its own.
    grid()->click(3, 4);
    EXPECT_TRUE(text1()->isVisible());
    EXPECT_EQ(grid()->Row(), 2);
    EXPECT_EQ(grid()->Col(), 3);
}

TEST_F(PlannedInvertsDialog, FewerThanTwoRowsShowsAMessageAndSetDoesNothing)
{
    // With a single row, Load warns that two or more places are needed, and the header keeps its
    // design texts.
    route({{"No.1", "", "0", "12.5", "12.5"}});
    dialog();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.texts()[0].find("2か所以上"), std::string::npos);
    EXPECT_EQ(grid()->TextMatrix(0, 3), "勾配(‰)");
    grid()->click(1, 3);   // the last row would have edited the header
    EXPECT_FALSE(text1()->isVisible());
    dialog().control<QLineEdit>("上位高")->setText("9");
    // Set then changes neither the header nor the model.
    click("高さ設定");
    EXPECT_EQ(grid()->TextMatrix(0, 4), "計画高上");
    EXPECT_EQ(kvt::program().model().Rows[1].ProfileText[F::RefHeightDown], "12.5");
}

TEST_F(PlannedInvertsDialog, NoRowsKeepsTheHeader)
{
    // Without any route the grid keeps only its header row, and Set leaves the header texts in
    // place.
    dialog();
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(grid()->Rows(), 1);
    EXPECT_EQ(grid()->TextMatrix(0, 3), "勾配(‰)");
    click("高さ設定");
    EXPECT_EQ(grid()->TextMatrix(0, 4), "計画高上");
    EXPECT_EQ(grid()->TextMatrix(0, 5), "計画高下");
}

TEST_F(PlannedInvertsDialog, ClearUnloadsWithItsMessage)
{
    threeManholes();
    dialog();
    // Clear unloads the form. flushDeleted lets the deferred deletion happen before isLoaded is
    // checked. The model's rows are untouched.
    click("クリヤ");
    forms::flushDeleted();
    EXPECT_FALSE(forms::isLoaded<管底高設定画面>());
    EXPECT_EQ(ui.texts().back(), "いったん初期画面に戻り再び呼び出してください。");
    EXPECT_EQ(kvt::program().model().Rows[2].ProfileText[F::ManholeNo], "No.2");
}

}  // namespace
