// The borehole form, driven through its controls: what it shows, its cell
// editors, the scale check of its draw button, and what it does with the
// point a pick hands it: the inputs saved and the column drawn into AutoCAD
// LT over the drawing screen's channel.

#include <gtest/gtest.h>

#include <ostream>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include "forms/grid.h"
#include "plan/ui/柱状図作成画面.h"
#include "plan_screens_fixture.h"
#include "profiledraw/rules.h"
#include "profiledraw/ui/作図画面.h"
#include "program/acad_control.h"
#include "route/model.h"
#include "route/sheetio.h"
#include "route/sheetlayout.h"
#include "support/fake_acad.h"
#include "workbook/workbook.h"

namespace {

using acadcheck::Entity;
using acadcheck::Kind;

// The fixture fills the borehole inputs, its two grids' first rows and the model's datum level.
// The tests can then see what the form takes from the inputs and what it replaces. Each row's
// index 0 is left empty.
class BoreholeForm : public PlanScreens {
protected:
    void SetUp() override
    {
        PlanScreens::SetUp();
        route::BoreholeInputs& b = model().Borehole;
        // In order: the groundwater level, a second value, the ground level, and the title name,
        // which the drawn text begins with.
        b.Inputs = {"1.5", "8", "12.5", "B-1"};
        b.DatumLevel = "4";
        b.Layers[1] = {"", "2", "砂"};
        b.Layers[2] = {"", "3.5", "粘性土"};
        b.NValues[1] = {"", "1", "12"};
        b.NValues[2] = {"", "2", "30"};
        // Both are set so the form shows 10 whichever of them it reads, rather than the "4" of the
        // inputs.
        model().DatumLevel = 10;
        model().DatumLevelCopy = 10;
    }

    // The form, loaded (and shown) by its first touch.
    柱状図作成画面& form()
    {
        // The form is shown only on its first touch; later calls return the loaded form as it is.
        // Tests that check what showing does call forms::show themselves.
        if (!forms::isLoaded<柱状図作成画面>())
            return forms::show<柱状図作成画面>();
        return forms::get<柱状図作成画面>();
    }
    static std::string text(const QLineEdit* e) { return e->text().toStdString(); }
};

TEST_F(BoreholeForm, ItShowsTheInputsTheGridsAndTheProgramsScalesAndDatum)
{
    柱状図作成画面& f = form();
    EXPECT_EQ(text(f.柱状図入力[0]), "1.5");
    EXPECT_EQ(text(f.柱状図入力[3]), "B-1");
    EXPECT_EQ(text(f.DL), "10") << "the program's datum level replaces the one read";
    EXPECT_EQ(text(f.svv), "100");
    EXPECT_EQ(text(f.shh), "500");
    for (forms::FlexGrid* g : {f.層グリッド, f.N値グリッド}) {
        // One header row and fifteen data rows, the last labelled "層15".
        EXPECT_EQ(g->Rows(), 16);
        EXPECT_EQ(g->Cols(), 3);
        EXPECT_EQ(g->FixedCols(), 0);
    }
    EXPECT_EQ(f.層グリッド->TextMatrix(0, 0), " 　層");
    EXPECT_EQ(f.層グリッド->TextMatrix(0, 1), "　深度");
    EXPECT_EQ(f.層グリッド->TextMatrix(0, 2), "　地質");
    EXPECT_EQ(f.層グリッド->TextMatrix(15, 0), "層15");
    EXPECT_EQ(f.層グリッド->TextMatrix(2, 2), "粘性土");
    EXPECT_EQ(f.N値グリッド->TextMatrix(0, 0), "点番号");
    EXPECT_EQ(f.N値グリッド->TextMatrix(0, 2), "　Ｎ値");
    EXPECT_EQ(f.N値グリッド->TextMatrix(7, 0), "7");
    EXPECT_EQ(f.N値グリッド->TextMatrix(2, 1), "2");
}

TEST_F(BoreholeForm, ActivationResetsDatumAndScalesButKeepsTheInputs)
{
    柱状図作成画面& f = form();
    f.DL->setText("3");
    f.svv->setText("200");
    f.柱状図入力[2]->setText("13");
    f.N値グリッド->setTextMatrix(3, 2, "44");
    // Showing the loaded form again resets the datum and scales but leaves typed inputs and grid
    // cells alone.
    forms::show(f);
    EXPECT_EQ(text(f.DL), "10");
    EXPECT_EQ(text(f.svv), "100");
    EXPECT_EQ(text(f.柱状図入力[2]), "13");
    EXPECT_EQ(f.N値グリッド->TextMatrix(3, 2), "44");
}

TEST_F(BoreholeForm, TheEditorOpensOnTheFirstEmptyCellOfTheRow)
{
    柱状図作成画面& f = form();
    // Row 4 has no depth, so the editor moves to column 1, the row's first empty cell, instead of
    // the clicked one.
    f.層グリッド->click(4, 2);  // 地質 of a row without 深度
    EXPECT_EQ(f.層グリッド->Col(), 1);
    EXPECT_TRUE(f.Text1->isVisible());
    f.Text1->setText("5");
    // What is typed in the editor goes straight into the cell it covers.
    EXPECT_EQ(f.層グリッド->TextMatrix(4, 1), "5");
    // The other grid's editor closes; column 0 is an ordinary cell.
    f.N値グリッド->setTextMatrix(2, 0, "");
    f.N値グリッド->click(2, 2);
    EXPECT_FALSE(f.Text1->isVisible());
    EXPECT_TRUE(f.Text2->isVisible());
    // Emptying column 0 made it the first empty cell of row 2; with no fixed columns it is edited
    // like the rest.
    EXPECT_EQ(f.N値グリッド->Col(), 0);
    // The header row is not edited.
    f.N値グリッド->click(0, 1);
    // A click on the header row leaves the current row at 1 and the header text unchanged.
    EXPECT_EQ(f.N値グリッド->Row(), 1);
    EXPECT_EQ(f.N値グリッド->TextMatrix(0, 1), "　深度");
}

struct ScaleCase {
    const char* name;
    const char* sv;
    const char* sh;
    friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
};

// Each case refuses one or both scales; the tests preset other model scales so a partial write
// would show.
class BoreholeScales : public BoreholeForm, public testing::WithParamInterface<ScaleCase> {};

TEST_P(BoreholeScales, ARefusedScaleIsToldOnceAndNeitherScaleIsKept)
{
    openBook();
    model().ScaleV = 250;
    model().ScaleH = 1000;
    柱状図作成画面& f = form();
    f.svv->setText(GetParam().sv);
    f.shh->setText(GetParam().sh);
    // The click checks both scales before keeping either, so a bad second scale must not let the
    // first through.
    f.Command1->click();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{profiledraw::ScaleMessage});
    EXPECT_EQ(model().ScaleV, 250);
    EXPECT_EQ(model().ScaleH, 1000);
    // No pick is armed after a refusal.
    EXPECT_FALSE(f.PickActive);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoreholeScales,
                         testing::Values(ScaleCase{"HorizontalZero", "100", "0"}, ScaleCase{"VerticalZero", "0", "500"},
                                         ScaleCase{"Empty", "", "500"}, ScaleCase{"NoNumber", "100", "abc"},
                                         ScaleCase{"Negative", "-100", "500"}),
                         [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

TEST_F(BoreholeForm, ValidScalesAreKeptBeforeThePickIsArmed)
{
    // openBook is needed, since without a workbook the click stops earlier with its own message.
    openBook();
    柱状図作成画面& f = form();
    f.svv->setText("200");
    f.shh->setText("1000");
    f.Command1->click();
    // The scales are kept even though arming fails afterwards.
    EXPECT_EQ(model().ScaleV, 200);
    EXPECT_EQ(model().ScaleH, 1000);
    // Without an AutoCAD control nothing is armed.
    EXPECT_EQ(ui.texts(), std::vector<std::string>{kvt::NoAcadMessage});
    EXPECT_FALSE(f.PickActive);
}

TEST_F(BoreholeForm, WithoutAWorkbookThePickIsNotArmed)
{
    // No openBook here, so the click must stop at the workbook check.
    form().Command1->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("ブックが開かれていない"), std::string::npos);
}

TEST_F(BoreholeForm, APickedPointSavesTheInputsAndDrawsTheColumnThere)
{
    auto book = openBook();
    柱状図作成画面& f = form();
    f.柱状図入力[3]->setText("B-2");
    f.層グリッド->setTextMatrix(3, 1, "6");
    // The pick delivers only X; Y comes from the ground level, datum and scales.
    f.InsertionPointPicked(2000.25);
    // EndPick is called directly because no control was armed in this fixture.
    f.EndPick();
    EXPECT_TRUE(ui.messages.empty()) << ui.texts()[0];
    EXPECT_FALSE(f.PickActive);

    // Saved: the model and the sheet hold what the form shows.
    EXPECT_EQ(model().Borehole.Inputs[3], "B-2");
    route::Model got;
    route::ReadBoreholeInputs(got, *book);
    EXPECT_EQ(got.Borehole.Inputs[3], "B-2");
    EXPECT_EQ(got.Borehole.Layers[3][1], "6");
    EXPECT_EQ(got.Borehole.DatumLevel, "10");

    // Drawn: the top at the ground level 12.5 above the datum 10, 500 / 100.
    EXPECT_EQ(f.BoreholeInsertX, 2000.25f);
    // Ground level 12.5 minus datum 10 is 2500 mm, times 500 / 100, gives 12500.
    EXPECT_EQ(f.BoreholeInsertY, 12500);
    acadcheck::Checker c = received();
    EXPECT_TRUE(c.faults().empty()) << c.report();
    EXPECT_TRUE(c.atCommandPrompt()) << c.report();
    const std::vector<Entity> lines = c.entities(Kind::Line);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_DOUBLE_EQ(lines[0].points[0].x, 2000.25);
    EXPECT_DOUBLE_EQ(lines[0].points[0].y, 12500);
    // The column is 5000 wide at these scales, so it ends at 2000.25 + 5000.
    EXPECT_DOUBLE_EQ(lines[0].points[1].x, 7000.25);
    // Each metre of depth is 1000 mm x 500 / 100 = 5000, so 6 m lies 30000 below the top.
    EXPECT_DOUBLE_EQ(lines[3].points[0].y, 12500 - 30000) << "the third layer, 6 m down";
    const std::vector<Entity> texts = c.entities(Kind::Text);
    ASSERT_FALSE(texts.empty());
    // The ground level appears in the title as typed, "12.5", not reformatted.
    EXPECT_EQ(texts.back().text, "B-2  G.L= 12.5m");
}

TEST_F(BoreholeForm, AFailedDrawingIsToldAndThePickEndsAllTheSame)
{
    openBook();
    柱状図作成画面& f = form();
    // A character AutoCAD's code page lacks: nothing is sent, the user is told.
    f.柱状図入力[3]->setText("B-\xF0\x9F\x98\x80");
    // The pick is marked active by hand so the test can check that the failure path still clears
    // it.
    f.PickActive = true;
    EXPECT_NO_THROW(f.InsertionPointPicked(0));
    f.EndPick();
    EXPECT_EQ(ui.messages.size(), 1u);
    // No transaction reaches AutoCAD, so the drawing is refused before anything is sent.
    EXPECT_TRUE(recorder.transactions().empty());
    EXPECT_FALSE(f.PickActive);
}

TEST_F(BoreholeForm, AScaleSetToZeroWhileThePickWaitsDrawsNothing)
{
    openBook();
    柱状図作成画面& f = form();
    // The scale is changed after the click would have checked it, so the picked point must check
    // it again.
    model().ScaleV = 0;
    f.InsertionPointPicked(0);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{profiledraw::ScaleMessage});
    EXPECT_TRUE(recorder.transactions().empty());
}

TEST_F(BoreholeForm, WithoutAWorkbookThePickedPointDrawsNothing)
{
    柱状図作成画面& f = form();
    f.InsertionPointPicked(0);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(recorder.transactions().empty());
    // The typed inputs are not saved into the model when there is no workbook.
    EXPECT_EQ(model().Borehole.Inputs[3], "B-1");
}

// A workbook of the older layout whose borehole cells' new place holds
// something refuses the save: the model keeps its inputs, nothing is drawn.
TEST_F(BoreholeForm, AWorkbookThatRefusesTheInputsLeavesTheModelAsItWas)
{
    auto book = wb::Workbook::New();
    route::CreateRouteSheets(*book);  // no layout of its own yet
    // A text placed where the borehole inputs would be saved, which makes the save refuse.
    book->sheet(route::OuterPipeSheetName).setText(route::BoreholeFirstRow, route::BoreholeColumn, "memo");
    model().ExcelBook = model().ExcelSheets = book;
    const route::BoreholeInputs before = model().Borehole;
    柱状図作成画面& f = form();
    f.柱状図入力[0]->setText("2.5");
    f.InsertionPointPicked(0);
    ASSERT_EQ(ui.messages.size(), 1u);
    // The model's inputs compare equal to the copy taken before the pick, so a refused save leaves
    // none of them changed.
    EXPECT_TRUE(model().Borehole == before);
    EXPECT_EQ(book->sheet(route::OuterPipeSheetName).text(route::BoreholeFirstRow, route::BoreholeColumn), "memo");
    EXPECT_TRUE(recorder.transactions().empty());
    EXPECT_EQ(text(f.柱状図入力[0]), "2.5") << "the form keeps what was typed";
}

TEST_F(BoreholeForm, TheDrawingScreensMenuShowsTheFormWithItsScales)
{
    作図画面& screen = forms::show<作図画面>();
    screen.SV->setText("200");
    screen.SH->setText("1000");
    // The drawing screen's DL goes into DatumLevelCopy, not into the form's field.
    screen.DL->setText("7");
    screen.柱状図->trigger();
    柱状図作成画面* f = forms::ifLoaded<柱状図作成画面>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(text(f->svv), "200");
    EXPECT_EQ(text(f->shh), "1000");
    EXPECT_EQ(model().DatumLevelCopy, 7);
}

TEST_F(BoreholeForm, BackHidesTheFormAndKeepsWhatItShows)
{
    柱状図作成画面& f = form();
    f.柱状図入力[0]->setText("2");
    // The back button hides the form without unloading it, so a later show finds the same typed
    // text.
    f.戻るボタン->click();
    EXPECT_TRUE(f.isHidden());
    forms::show(f);
    EXPECT_EQ(text(f.柱状図入力[0]), "2");
}

// ------------------------------------------- picking through the control

class BoreholePick : public BoreholeForm {
protected:
    void SetUp() override
    {
        BoreholeForm::SetUp();
        // useFakeAcad supplies the control that Command1 arms for the pick.
        useFakeAcad();
    }
    FakeAcadControl& x2()
    {
        // The form is touched first so that its control exists when acad.get looks it up by name.
        form();
        return *acad.get("柱状図作成画面.PlotvaneX2");
    }
};

TEST_F(BoreholePick, ThePickedPointDrawsTheColumnBeforeTheControlIsDisarmed)
{
    openBook();
    form().Command1->click();
    EXPECT_TRUE(form().PickActive);
    EXPECT_TRUE(x2().enabled);
    EXPECT_TRUE(recorder.transactions().empty()) << "nothing drawn at arming";
    // One picked point is queued for the control to return when the wait is raised.
    x2().points = {std::make_pair(2000.25, 999.0)};
    std::size_t sentWhenCancelled = 0;
    // The count of transactions is recorded when the control receives its command, to show the
    // drawing was sent before the pick ended.
    x2().onCommand = [&](const std::string&) { sentWhenCancelled = recorder.transactions().size(); };
    x2().raiseAcadCmdWait();
    EXPECT_GT(sentWhenCancelled, 0u) << "drawn before the pick ends";
    EXPECT_EQ(sentWhenCancelled, recorder.transactions().size());
    EXPECT_TRUE(ui.messages.empty()) << ui.texts()[0];
    EXPECT_EQ(form().BoreholeInsertX, 2000.25f);
    EXPECT_EQ(form().BoreholeInsertY, 12500);
    // Exactly one command is sent to the control at the end of the pick.
    EXPECT_EQ(x2().commands, std::vector<std::string>{"\x03\x03"});
    EXPECT_FALSE(x2().enabled || x2().visible || x2().cmdIdle);
    EXPECT_FALSE(form().PickActive);
    acadcheck::Checker c = received();
    EXPECT_TRUE(c.faults().empty()) << c.report();
    EXPECT_FALSE(c.entities(Kind::Line).empty());
}

TEST_F(BoreholePick, ACancelledPickDrawsNothingAndEnds)
{
    openBook();
    form().Command1->click();
    // A missing point is a cancelled pick: nothing is drawn, but the control still gets its one
    // command and is disabled.
    x2().points = {std::nullopt};
    x2().raiseAcadCmdWait();
    EXPECT_TRUE(recorder.transactions().empty());
    EXPECT_EQ(x2().commands.size(), 1u);
    EXPECT_FALSE(x2().enabled);
    EXPECT_FALSE(form().PickActive);
}

TEST_F(BoreholePick, AFailedDrawingIsToldAndTheControlIsDisarmedAllTheSame)
{
    openBook();
    form().柱状図入力[3]->setText("B-\xF0\x9F\x98\x80");
    form().Command1->click();
    x2().points = {std::make_pair(0.0, 0.0)};
    x2().raiseAcadCmdWait();
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(recorder.transactions().empty());
    EXPECT_EQ(x2().commands.size(), 1u);
    // After a failed drawing the control is left disabled, hidden, not idle and not locked, the
    // same as after a successful one.
    EXPECT_FALSE(x2().enabled || x2().visible || x2().cmdIdle || x2().acadLocked);
    EXPECT_FALSE(form().PickActive);
}

}  // namespace
