// The plan form and the plan page of the drawing screen, driven through their
// controls: the list of manholes, its editor, the plan view drawn over the
// drawing screen's channel and the station plot, as AutoCAD LT would
// receive them.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

#include "dde/server.h"
#include "forms/grid.h"
#include "mainwindow/celleditor.h"
#include "mainwindow/form_driver.h"
#include "plan/alignment.h"
#include "plan/plan_fixture.h"
#include "plan/station_plot.h"
#include "plan/ui/screens.h"
#include "plan/ui/作図選択画面.h"
#include "profiledraw/ui/作図画面.h"
#include "support/acad_checker.h"
#include "support/program_fixture.h"
#include "support/route_builder.h"

using acadcheck::Entity;
using acadcheck::Kind;

namespace {

using F = route::ProfileRow;

// The two-IP route (three legs of 100 m, a 20 m curve at the first IP) with
// the manholes M1, M2 and M3 and a change point between the first two.
route::Model twoIpProfile()
{
    // The change point is not a manhole, so the form's list holds only M1, M2 and M3; computed()
    // also works out the alignment the form reads.
    route::Model m = routetest::RouteBuilder(plantest::TwoIpRoute())
                         .rows({F::ManholeNo, F::PipeDia, F::Station, F::GroundHeight},
                               {{"M1", "200", "0", "15"},
                                {"変化点", "200", "50", "14.5"},
                                {"M2", "200", "150", "14"},
                                {"M3", "200", "291.42", "13"}})
                         .computed();
    // Both workbook pointers share one book; with both null, the form refuses the alignment, as
    // the no-workbook test shows.
    m.ExcelBook = m.ExcelSheets = plantest::RouteBook();
    return m;
}

class PlanScreens : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        plan::ui::RegisterScreens();
        // SetUp runs before every test, so each test starts from a newly built profile and no edit
        // carries over.
        model() = twoIpProfile();
        // Every transaction sent to AutoCAD LT's DDE service is kept here; received() reads the
        // texts back as AutoCAD would take them.
        serve("AutoCAD LT.DDE", recorder);
    }

    // show makes the form visible; the first call loads it, and loading builds the list and the
    // alignment, so refusals are told at that point.
    作図選択画面& form() { return forms::show<作図選択画面>(); }
    作図画面& screen() { return forms::get<作図画面>(); }
    acadcheck::Checker received() const { return acadcheck::Check(recorder.texts()); }

    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const auto& m : ui.messages)
            out.push_back(m.text);
        return out;
    }

    // Opens the editor on a cell, as a click does, and types a new text.
    void edit(作図選択画面& f, int row, int col, const QString& text)
    {
        f.グリッド->click(row, col);
        // retype replaces the editor's text, as typing would after the click has placed the editor
        // on the cell.
        testdrive::retype(f.Text1, text);
    }

    dde::Recorder recorder{"System"};
};

TEST_F(PlanScreens, TheListHoldsTheManholesOfTheProfileAndBothBoxesStartUnchecked)
{
    作図選択画面& f = form();
    forms::FlexGrid& g = *f.グリッド;
    // One header row and three manholes; the change point at 50 m is left out.
    ASSERT_EQ(g.Rows(), 4);
    ASSERT_EQ(g.Cols(), 3);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.FixedCols(), 2);
    EXPECT_EQ(g.TextMatrix(0, 0), " 測　点");
    EXPECT_EQ(g.TextMatrix(0, 1), "追加距離");
    EXPECT_EQ(g.TextMatrix(0, 2), "ﾏﾝﾎｰﾙ名");
    // The added distance is the gap to the row before: 291.42 − 150 = 141.42 for M3.
    const std::vector<std::vector<std::string>> rows = {
        {" 0", " 0", "M1"}, {" 150", " 150", "M2"}, {" 291.42", " 141.42", "M3"}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(g.TextMatrix(r, c), rows[r - 1][c]) << r << "," << c;
    EXPECT_EQ(f.作図ボタン[0]->text(), "センター");
    EXPECT_EQ(f.作図ボタン[2]->text(), "測点文字");
    EXPECT_FALSE(f.作図ボタン[0]->isChecked());
    EXPECT_FALSE(f.作図ボタン[2]->isChecked());
    // The check boxes form an array with no member at index 1; the object name carries its index
    // in parentheses.
    EXPECT_EQ(f.作図ボタン[1], nullptr);
    EXPECT_NE(f.findChild<QCheckBox*>("作図ボタン(2)"), nullptr);
    EXPECT_TRUE(ui.messages.empty());
    // Opening the form alone sends nothing to AutoCAD.
    EXPECT_TRUE(recorder.transactions().empty());
}

TEST_F(PlanScreens, AClickOnANameBelowTheFirstRowEditsTheFirstEmptyCellOfItsRow)
{
    作図選択画面& f = form();
    // Below the first row, a station holding only a space counts as empty, so the editor moves to
    // column 0 of row 3.
    f.グリッド->setTextMatrix(3, 0, " ");
    f.グリッド->click(3, 2);
    EXPECT_EQ(f.Text1->col(), 0);
    EXPECT_EQ(model().EditRow, 3);
    EXPECT_EQ(model().EditCol, 0);
    EXPECT_TRUE(f.Text1->isVisible());

    // In the first row the clicked name cell is edited, even though its station is empty.
    f.グリッド->setTextMatrix(1, 0, "");
    f.グリッド->click(1, 2);
    EXPECT_EQ(f.Text1->col(), 2);
    EXPECT_EQ(model().EditCol, 2);
}

TEST_F(PlanScreens, DrawSendsThePlanViewWithTheNamesAsEditedOverTheDrawingScreensChannel)
{
    作図選択画面& f = form();
    f.作図ボタン[0]->setChecked(true);
    f.作図ボタン[2]->setChecked(true);
    // Row 2 is M2, so the edited name must reach both the drawing and the plan table.
    edit(f, 2, 2, "No.2");
    f.作図->click();
    EXPECT_TRUE(ui.messages.empty()) << messages().front();

    const acadcheck::Checker c = received();
    EXPECT_TRUE(c.faults().empty()) << c.report();
    EXPECT_TRUE(c.atCommandPrompt());
    // The start point, seven plan rows, the route end.
    EXPECT_EQ(c.entities(Kind::Circle).size(), 9u);
    EXPECT_EQ(c.entities(Kind::Donut).size(), 9u);
    std::vector<std::string> names;
    for (const Entity& e : c.entities(Kind::Text))
        if (e.text.rfind("M", 0) == 0 || e.text.rfind("No.", 0) == 0)
            names.push_back(e.text);
    EXPECT_EQ(names, (std::vector<std::string>{"M1", "No.2", "M3"}));
    // Seven rows: three manholes, plus the curve's start, middle and end at 80, 95.7 and 111.42 m,
    // plus the single row of the second IP, whose curve has no length.
    EXPECT_EQ(model().PlanRowCount, 7);
    // Row 5 is M2 at 150 m, after M1 and the three curve rows.
    EXPECT_EQ(model().PlanText[5][1], "No.2");
    // The circle size is the screen's box, times the scale.
    EXPECT_DOUBLE_EQ(c.entities(Kind::Circle).front().radius, 500);
    EXPECT_TRUE(f.isVisible()) << "the form stays open";
}

TEST_F(PlanScreens, ASecondDrawWritesBackOnlyTheGridsRowsAndDrawsTheSame)
{
    作図選択画面& f = form();
    f.作図ボタン[2]->setChecked(true);
    f.作図->click();
    // Counting the first draw's transactions lets the test split the recorded texts into the two
    // draws.
    const std::size_t first = recorder.transactions().size();
    // The table is compared whole, so the second merge must yield the same rows.
    const route::PlanTable plan = model().plan();
    f.作図->click();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(model().plan(), plan);
    const std::vector<std::string> all = recorder.texts();
    // Both draws send exactly the same pieces, so the texts fall into two equal halves.
    ASSERT_EQ(all.size(), 2 * first);
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + first),
              std::vector<std::string>(all.begin() + first, all.end()));
}

TEST_F(PlanScreens, BackDiscardsTheListAndTheNextOpeningBuildsItAfresh)
{
    作図選択画面& f = form();
    f.作図ボタン[0]->setChecked(true);
    edit(f, 1, 2, "X");
    f.戻るボタン->click();
    // Deletion of the closed form is deferred until flushed; without this, isLoaded would still
    // see it.
    forms::flushDeleted();
    EXPECT_FALSE(forms::isLoaded<作図選択画面>());
    作図選択画面& again = form();
    // The edit to "X" is gone because the list is built again from the profile.
    EXPECT_EQ(again.グリッド->TextMatrix(1, 2), "M1");
    EXPECT_FALSE(again.作図ボタン[0]->isChecked());
    EXPECT_TRUE(recorder.transactions().empty());
}

TEST_F(PlanScreens, WithoutAWorkbookTheAlignmentIsRefusedAndNothingIsDrawn)
{
    // Both pointers are cleared, because either one would count as an open workbook.
    model().ExcelBook = model().ExcelSheets = nullptr;
    作図選択画面& f = form();
    EXPECT_EQ(messages(), std::vector<std::string>{plan::NoWorkbookMessage});
    EXPECT_EQ(f.グリッド->Rows(), 4) << "the list is still shown";
    f.作図->click();
    // Each attempt, on opening and on 作図, tells the refusal once more.
    EXPECT_EQ(messages(), (std::vector<std::string>{plan::NoWorkbookMessage, plan::NoWorkbookMessage}));
    EXPECT_TRUE(recorder.transactions().empty());
}

TEST_F(PlanScreens, AnAlignmentThatStopsIsToldOnceAndNothingIsDrawn)
{
    // The three points lie on one line, so the IP's legs are parallel; model() leaves the
    // alignment uncomputed for the form to try.
    route::Model m = routetest::RouteBuilder(plantest::Alignment({{0, 0}, {50, 50}, {100, 100}}))
                         .rows({F::ManholeNo, F::Station}, {{"M1", "0"}, {"M2", "100"}})
                         .model();
    m.ExcelBook = m.ExcelSheets = plantest::RouteBook();
    model() = m;
    作図選択画面& f = form();
    ASSERT_EQ(messages(), std::vector<std::string>{plan::ParallelLegsMessage});
    f.作図->click();
    EXPECT_EQ(messages(), (std::vector<std::string>{plan::ParallelLegsMessage, plan::ParallelLegsMessage}));
    EXPECT_TRUE(recorder.transactions().empty());
}

// --- The plan page of the drawing screen ------------------------------------

TEST_F(PlanScreens, ThePlanButtonTakesThePlanBoxesAndOpensTheForm)
{
    作図画面& s = forms::show<作図画面>();
    // The plan button stays disabled until the IP button has been clicked.
    EXPECT_FALSE(s.作図平面->isEnabled());
    s.IP入力ボタン->click();
    ASSERT_TRUE(s.作図平面->isEnabled());
    EXPECT_TRUE(s.D3ボタン->isEnabled());
    // The boxes are read as text when the plan button is clicked, as the following checks show.
    testdrive::retype(s.縮尺, "250");
    testdrive::retype(s.文字サイズ, "3");
    testdrive::retype(s.文字位置, "15");
    testdrive::retype(s.径, "2");
    s.作図平面->click();
    EXPECT_EQ(model().PlanScaleText, "250");
    EXPECT_EQ(model().PlanTextSizeText, "3");
    EXPECT_EQ(model().PlanTextPosText, "15");
    EXPECT_EQ(model().PlanCircleText, "2");
    ASSERT_TRUE(forms::isLoaded<作図選択画面>());
    EXPECT_TRUE(forms::get<作図選択画面>().isVisible());

    作図選択画面& f = forms::get<作図選択画面>();
    f.作図ボタン[0]->setChecked(true);
    f.作図->click();
    // Sizes are worked out only when 作図 draws: circle 2 × 250 = 500, text 3 × 250 = 750, text
    // position 15 × 250 = 3750.
    EXPECT_EQ(model().PlanCircleRadius, 500.0f);
    EXPECT_EQ(model().PlanTextHeight, 750.0f);
    EXPECT_EQ(model().PlanTextOffset, 3750.0f);
}

TEST_F(PlanScreens, TheStationPlotFrameIsShownByItsButtonAndHiddenByCancel)
{
    作図画面& s = forms::show<作図画面>();
    EXPECT_EQ(s.測点プロットボタン->text(), "測点ﾌﾟﾛｯﾄ");
    EXPECT_EQ(s.測点プロット->text(), "作　図");
    EXPECT_EQ(s.キャンセル->text(), "ｷｬﾝｾﾙ");
    EXPECT_EQ(s.Label10->text(), "測点");
    // The station plot frame starts hidden.
    EXPECT_TRUE(s.窓->isHidden());
    s.測点プロットボタン->click();
    EXPECT_FALSE(s.窓->isHidden());
    s.キャンセル->click();
    EXPECT_TRUE(s.窓->isHidden());
}

TEST_F(PlanScreens, TheStationPlotBeforeAnyAlignmentIsRefused)
{
    作図画面& s = forms::show<作図画面>();
    s.測点プロットボタン->click();
    testdrive::retype(s.測点, "50");
    s.測点プロット->click();
    // With no plan drawn there is nothing to locate the station on, so nothing is sent.
    EXPECT_EQ(messages(), std::vector<std::string>{plan::NoAlignmentToPlotMessage});
    EXPECT_TRUE(recorder.transactions().empty());
}

TEST_F(PlanScreens, TheStationPlotMarksATypedStationOnThePlanDrawnBefore)
{
    作図選択画面& f = form();
    f.作図->click();
    // Only the transactions after this count belong to the station plot.
    const std::size_t plan = recorder.transactions().size();
    作図画面& s = forms::show<作図画面>();
    s.測点プロットボタン->click();
    testdrive::retype(s.測点, "150");
    s.測点プロット->click();
    EXPECT_TRUE(ui.messages.empty());
    const std::vector<std::string> all = recorder.texts();
    const acadcheck::Checker c = acadcheck::Check(std::vector<std::string>(all.begin() + plan, all.end()));
    EXPECT_TRUE(c.faults().empty()) << c.report();
    EXPECT_TRUE(c.atCommandPrompt());
    const auto circles = c.entities(Kind::Circle);
    ASSERT_EQ(circles.size(), 1u);
    // A 20 m curve at IP1 ends at 80 + 20·π/2 ≈ 111.42 m at (100000, 20000); station 150 lies
    // 38.58 m further up the second leg, at y = 58580.
    EXPECT_NEAR(circles[0].points[0].x, 100000, 0.01);
    EXPECT_NEAR(circles[0].points[0].y, 58580, 0.01);
    // The circle takes the size of the last plan draw: 1 × 500.
    EXPECT_DOUBLE_EQ(circles[0].radius, 500);
    ASSERT_EQ(c.entities(Kind::Text).size(), 1u);
    EXPECT_EQ(c.entities(Kind::Text)[0].text, "150");
    EXPECT_FALSE(s.窓->isHidden()) << "the frame stays for the next station";
}

// Opening the form counts the plan table's rows as the manholes of its list,
// the curve points a drawing merged in left out, until 作図 writes the list.
TEST_F(PlanScreens, LoadingCountsThePlanTableAsTheManholesOfTheList)
{
    form().作図->click();
    // Drawing wrote back the table merged with the curve points and route ends, so it has more
    // than three rows.
    ASSERT_GT(model().PlanRowCount, 3) << "the drawing merged the curve points and route ends";
    form().戻るボタン->click();
    forms::flushDeleted();
    form();
    // Reopening counts only the three manholes of the list again.
    EXPECT_EQ(model().PlanRowCount, 3);
}

}  // namespace
