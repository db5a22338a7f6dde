// The public inlet form, driven through its controls: the grid and its
// editor, the store and save of 設定完了, the added distances, the pick
// buttons, and what the form does with the points a pick hands it.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <string>
#include <vector>

#include "forms/grid.h"
#include "plan/inlet_input.h"
#include "plan/ui/公共桝条件設定画面.h"
#include "plan/ui/取付桝寸法設定画面.h"
#include "plan_screens_fixture.h"
#include "profiledraw/ui/作図画面.h"
#include "program/acad_control.h"
#include "route/model.h"
#include "route/sheetio.h"
#include "route/sheetlayout.h"
#include "route/unheld.h"
#include "support/fake_acad.h"
#include "workbook/workbook.h"

namespace {

using C = plan::InletColumn;

// Each test starts from the PlanScreens model; tests set up the model before the first touch of
// the form, since showing the form is what fills the grid from the model.
class InletForm : public PlanScreens {
protected:
    // The form, loaded (and shown) by its first touch.
    公共桝条件設定画面& form()
    {
        // Only the first call shows the form; later calls fetch it as it is, so the grid is not
        // refilled.
        if (!forms::isLoaded<公共桝条件設定画面>())
            return forms::show<公共桝条件設定画面>();
        return forms::get<公共桝条件設定画面>();
    }
    forms::FlexGrid& grid() { return *form().桝グリッド; }
    std::string cell(int r, int c) { return grid().TextMatrix(r, c); }

    // Types a text into a cell through the floating editor.
    void type(int r, int c, const std::string& text)
    {
        // The click opens the floating editor Text1 on the cell, and setText writes through to
        // that cell at once.
        grid().click(r, c);
        form().Text1->setText(QString::fromStdString(text));
    }

    // Two stored inlets.
    void twoInlets()
    {
        // Rows 1 and 2; with X = 10.5 × i, row 2 reads X 21, Y 20, connection point (21, 15).
        route::Model& m = model();
        m.InletCount = 2;
        for (int i = 1; i <= 2; ++i) {
            m.InletDepth[i] = 1.2f;
            // Element 0 is not used: element 1 is X and element 2 is Y, in metres.
            m.InletPos[i] = {0, 10.5f * static_cast<float>(i), 20};
            m.InletJoinPos[i] = {0, 10.5f * static_cast<float>(i), 15};
            m.InletGround[i] = 12.5f;
            m.InletSection[i] = 1;
            m.InletStation[i] = 3.25f;
        }
    }
    // A plan table of two rows, at 0 and 100 m, the second alignment point
    // 10 m east of the first.
    void twoPlanRows()
    {
        route::Model& m = model();
        // Column 4 of a plan row holds its station text, and IpX is in millimetres, so 10000 puts
        // the second alignment point 10 m east.
        m.PlanRowCount = 2;
        m.PlanText[1][4] = "0";
        m.PlanText[2][4] = "100";
        m.IpX[1] = 10000;
        m.IpY[1] = 0;
    }
};

TEST_F(InletForm, TheGridShowsItsHeadersNumbersAndTheStoredInlets)
{
    twoInlets();
    forms::FlexGrid& g = grid();
    // 50 data rows under one header row, and the number column fixed on the left of the eight data
    // columns.
    EXPECT_EQ(g.Rows(), 51);
    EXPECT_EQ(g.Cols(), 9);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.FixedCols(), 1);
    const char* headers[9] = {"整理番号",    "  公共桝深",  "  桝Ｘ座標", "  桝Ｙ座標", " 取付Ｘ座標",
                              " 取付Ｙ座標", " 桝地盤高", " ＩＰ区間",  " 追加距離"};
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(cell(0, c), headers[c]);
    EXPECT_EQ(cell(1, 0), "1");
    EXPECT_EQ(cell(50, 0), "50");
    const char* row2[9] = {"2", "1.2", "21", "20", "21", "15", "12.5", "1", "3.25"};
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(cell(2, c), row2[c]) << c;
    EXPECT_EQ(cell(3, C::X), "");
}

TEST_F(InletForm, TypedInletsAreStoredSavedAndTheFormHides)
{
    // The book is kept to read back what 設定完了 wrote.
    auto book = openBook();
    type(1, C::Depth, "1.1");
    type(1, C::X, "12.5");
    type(1, C::Y, "30");
    type(1, C::JoinX, "10");
    type(1, C::JoinY, "28");
    type(1, C::Ground, "13");
    type(1, C::Section, "1");
    EXPECT_EQ(cell(1, C::X), "12.5") << "the editor writes through on every change";
    // Command2 is 設定完了: it stores the grid into the model, writes the sheet and hides the form.
    form().Command2->click();
    EXPECT_TRUE(form().isHidden());
    EXPECT_EQ(model().InletCount, 1);
    route::Model got;
    route::ReadInlets(got, *book);
    ASSERT_EQ(got.InletCount, 1);
    EXPECT_EQ(got.InletPos[1][1], 12.5f);
    EXPECT_EQ(got.InletJoinPos[1][2], 28);
    EXPECT_EQ(got.InletGround[1], 13);
}

TEST_F(InletForm, DeletedInletsDoNotComeBackFromTheSheet)
{
    auto book = openBook();
    // The first save writes 25 inlets; emptying row 23's X then leaves 22 read back, so rows 23 to
    // 25 of the first save are not read back.
    for (int r = 1; r <= 25; ++r) {
        type(r, C::X, std::to_string(r));
        type(r, C::Y, "5");
    }
    form().Command2->click();
    forms::show(form());
    type(23, C::X, "");
    form().Command2->click();
    route::Model got;
    route::ReadInlets(got, *book);
    EXPECT_EQ(got.InletCount, 22);
}

TEST_F(InletForm, BackStoresNothingAndTheNextActivationShowsTheStoredInlets)
{
    twoInlets();
    type(1, C::X, "99");
    // 戻る hides the form without storing, so the model keeps X 10.5 for inlet 1.
    form().戻る->click();
    EXPECT_TRUE(form().isHidden());
    EXPECT_EQ(model().InletPos[1][1], 10.5f);
    forms::show(form());
    EXPECT_EQ(cell(1, C::X), "10.5");
}

TEST_F(InletForm, AGridClickComputesTheAddedDistancesAndOpensTheEditorOnADataCell)
{
    twoInlets();
    twoPlanRows();
    route::Model& m = model();
    // Inlet 2 in section 2, joined at (13, 4): 5 m from the alignment point at (10, 0), since √(3²
    // + 4²) = 5, giving 100 + 5 = 105.
    type(2, C::Section, "2");
    type(2, C::JoinX, "13");
    type(2, C::JoinY, "4");
    // A click even on the header cell recomputes the distances, and the editor is moved to the
    // first data cell.
    grid().click(0, 0);
    EXPECT_EQ(cell(2, C::Station), "105");  // 100 + 5 m from alignment point 1
    EXPECT_EQ(m.InletStation[2], 105);
    // The header row and the numbers' column are not edited.
    EXPECT_EQ(grid().Row(), 1);
    EXPECT_EQ(grid().Col(), 1);
    EXPECT_TRUE(form().Text1->isVisible());
    EXPECT_EQ(cell(0, 0), "整理番号");
    EXPECT_EQ(cell(1, 0), "1");
}

TEST_F(InletForm, AnIpSectionBeyondSixteenBitsIsRefusedOnSave)
{
    openBook();
    twoInlets();
    // 40000 is outside sixteen bits; the click does not check it, only the save does.
    type(2, C::Section, "40000");
    grid().click(1, 1);  // no fault on a click
    EXPECT_TRUE(ui.messages.empty());
    form().Command2->click();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{plan::SectionOutOfRangeMessage(2)});
    EXPECT_FALSE(form().isHidden()) << "the form stays for the user to mend the cell";
    // The refused save leaves the model's section as twoInlets set it.
    EXPECT_EQ(model().InletSection[2], 1);
}

TEST_F(InletForm, SavingWithoutAWorkbookSaysSoAndStoresNothing)
{
    // No workbook is opened here.
    type(1, C::X, "5");
    form().Command2->click();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{plan::NoWorkbookForInletsMessage});
    EXPECT_EQ(model().InletCount, 0);
    EXPECT_FALSE(form().isHidden());
}

TEST_F(InletForm, WithoutTheAutoCadControlThePickButtonsSaySoAndChangeNothing)
{
    twoInlets();
    // With no fake control installed, each of the two pick buttons tells NoAcadMessage once.
    form().入力ボタン->click();
    grid().click(2, 3);
    form().修正ボタン->click();
    EXPECT_EQ(ui.texts(), (std::vector<std::string>(2, kvt::NoAcadMessage)));
    EXPECT_FALSE(form().PickActive);
    EXPECT_EQ(cell(1, C::X), "10.5");
    EXPECT_EQ(cell(2, C::Y), "20");
}

TEST_F(InletForm, ASeriesEmptiesItsColumnsOnlyWhenTheFirstPointArrives)
{
    twoInlets();
    for (int r = 3; r <= 5; ++r)
        type(r, C::X, "7");
    form().Text1->hide();
    // A cancelled series hands no point over: everything stays.
    form().EndPick();
    EXPECT_EQ(cell(5, C::X), "7");

    // Points arrive in millimetres and show in metres: 12345.678 shows as "12.34568", 250000 as
    // "250", -8000 as "-8".
    form().SeriesPointPicked(1, 12345.678, 250000);
    form().SeriesPointPicked(2, 5000, 6000);
    form().SeriesPointPicked(3, 7000.5, -8000);
    form().EndPick();
    EXPECT_EQ(cell(1, C::X), "12.34568");
    EXPECT_EQ(cell(1, C::Y), "250");
    EXPECT_EQ(cell(2, C::X), "5");
    EXPECT_EQ(cell(3, C::X), "7.0005");
    EXPECT_EQ(cell(3, C::Y), "-8");
    // The first point emptied X and Y in every row, so rows 4 and 5 lose the 7 they held and rows
    // past the third point stay empty.
    for (int r = 4; r <= 50; ++r) {
        EXPECT_EQ(cell(r, C::X), "") << r;
        EXPECT_EQ(cell(r, C::Y), "") << r;
    }
    // The other columns keep what they hold.
    EXPECT_EQ(cell(2, C::JoinX), "21");
    EXPECT_EQ(cell(1, C::Depth), "1.2");
    // PickedPoints keeps the millimetre value as it came.
    EXPECT_EQ(form().PickedPoints[1][1], 12345.678f);
    EXPECT_EQ(form().pickCount, 3);
    EXPECT_FALSE(form().PickActive);
    EXPECT_FALSE(form().isHidden());
}

TEST_F(InletForm, PickedRowsAreNotOverwrittenWhenTheFormIsShownAgain)
{
    twoInlets();
    // After a series the picks are pending, and a new activation leaves the picked grid as it is.
    form().SeriesPointPicked(1, 1000, 2000);
    form().EndPick();
    EXPECT_EQ(cell(1, C::X), "1");
    forms::show(form());  // activated again, as when the user comes back from AutoCAD
    EXPECT_EQ(cell(1, C::X), "1");
    EXPECT_EQ(cell(2, C::X), "") << "the series emptied it";
    EXPECT_TRUE(form().picksPending());
    // Back: nothing stored, and the next activation shows the stored inlets.
    form().戻る->click();
    forms::show(form());
    EXPECT_EQ(cell(1, C::X), "10.5");
    EXPECT_EQ(cell(2, C::X), "21");
}

TEST_F(InletForm, PickedRowsAreSavedWith設定完了)
{
    auto book = openBook();
    // Picked rows saved: 4000 mm is stored as Y 4 m for inlet 2.
    form().SeriesPointPicked(1, 1000, 2000);
    form().SeriesPointPicked(2, 3000, 4000);
    form().EndPick();
    form().Command2->click();
    EXPECT_FALSE(form().picksPending());
    route::Model got;
    route::ReadInlets(got, *book);
    ASSERT_EQ(got.InletCount, 2);
    EXPECT_EQ(got.InletPos[2][2], 4);
}

TEST_F(InletForm, TheSecondKindPicksTheConnectionPoints)
{
    twoInlets();
    // Kind 1 sends the points into the connection point columns: only JoinX and JoinY are emptied
    // and filled, X and Y keep their values.
    form().種類[1]->setChecked(true);
    EXPECT_EQ(form().kind(), 1);
    form().SeriesPointPicked(1, 1500, 2500);
    EXPECT_EQ(cell(1, C::JoinX), "1.5");
    EXPECT_EQ(cell(1, C::JoinY), "2.5");
    EXPECT_EQ(cell(1, C::X), "10.5");
    EXPECT_EQ(cell(2, C::JoinX), "");
    EXPECT_EQ(cell(2, C::X), "21");
}

TEST_F(InletForm, OnePointGoesIntoTheRowThatWasCurrentAndNotIntoTheEditor)
{
    twoInlets();
    // The editor holds "edited" for row 4; the picked point must not land in it.
    type(4, C::Y, "edited");
    const QString before = form().Text1->text();
    form().pickRow = 4;
    // The single point overwrites X and Y of pickRow, 3000 and 4000 mm giving 3 and 4, and hides
    // the editor with its text left as it was.
    form().SinglePointPicked(3000, 4000);
    EXPECT_EQ(cell(4, C::X), "3");
    EXPECT_EQ(cell(4, C::Y), "4");
    EXPECT_FALSE(form().Text1->isVisible());
    EXPECT_EQ(form().Text1->text(), before);
    EXPECT_EQ(cell(1, C::X), "10.5");
    EXPECT_EQ(form().PickedPoints[4][2], 4000);
    // A row below 1 is row 1.
    form().pickRow = 0;
    form().SinglePointPicked(5000, 6000);
    EXPECT_EQ(cell(1, C::X), "5");
}

TEST_F(InletForm, TheShapeButtonOpensTheConnectionLengths)
{
    // 図 opens the connection lengths with 1 and 0.3 in its first two boxes.
    form().図->click();
    取付桝寸法設定画面& lengths = forms::get<取付桝寸法設定画面>();
    EXPECT_TRUE(lengths.isVisible());
    EXPECT_EQ(lengths.L[0]->text(), "1");
    EXPECT_EQ(lengths.L[1]->text(), "0.3");
    lengths.L[0]->setText("1.5m");
    // The leading number of a text is taken: "1.5m" stores 1.5 and "abc" stores 0.
    lengths.L[1]->setText("abc");
    lengths.設定完了->click();
    EXPECT_EQ(model().InletJoinLength[1], 1.5f);
    EXPECT_EQ(model().InletJoinLength[2], 0);
    EXPECT_TRUE(lengths.isHidden());
    // 戻る stores nothing; the boxes keep what was typed until the form is loaded again.
    forms::show(lengths);
    lengths.L[0]->setText("2");
    lengths.戻る->click();
    EXPECT_EQ(model().InletJoinLength[1], 1.5f);
    forms::show(lengths);
    EXPECT_EQ(lengths.L[0]->text(), "2");
}

// The sheet gets what the user typed, digit for digit; the model its values.
TEST_F(InletForm, SettingDoneWritesTheTextsAsTyped)
{
    auto book = openBook();
    // In column order Depth, X, Y, JoinX, JoinY, Ground, Section; column c goes to sheet column
    // InletColumn + c - 1.
    const char* typed[] = {"1.05", "-12345.678", "30.125", "-12340.5", "28", "12.3456789", "2.5"};
    for (int c = C::Depth; c <= C::Section; ++c)
        type(1, c, typed[c - 1]);
    form().Command2->click();
    ASSERT_TRUE(form().isHidden()) << ui.texts().front();
    const wb::Sheet& outer = book->sheet(route::OuterPipeSheetName);
    for (int c = C::Depth; c <= C::Section; ++c)
        EXPECT_EQ(outer.text(route::InletFirstRow, route::InletColumn + c - 1), typed[c - 1]) << c;
    EXPECT_EQ(model().InletPos[1][1], -12345.678f);
    EXPECT_EQ(model().InletSection[1], 2) << "2.5 rounds half to even";
    route::Model got;
    route::ReadInlets(got, *book);
    EXPECT_EQ(got.InletSection[1], 2);
    // The sheet's "12.3456789" reads back as the nearest Single.
    EXPECT_EQ(got.InletGround[1], 12.3456789f);
}

// A save the workbook refuses leaves the stored inlets: the model keeps them,
// and after 戻る the drawing screen draws them, not the refused grid.
TEST_F(InletForm, ARefusedSaveLeavesTheModelAndTheWorkbookAsTheyWere)
{
    auto book = openBook();
    twoInlets();
    // The form is loaded from the two inlets before the model is copied, so the copy is what the
    // form started from.
    form();
    const route::Model before = model();
    type(3, C::X, "40");
    type(3, C::Y, "1E+39");  // no Single holds it
    form().Command2->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("書き込めません"), std::string::npos) << ui.messages[0].text;
    EXPECT_FALSE(form().isHidden());
    // Only the inlet part of the model is compared.
    EXPECT_TRUE(static_cast<const route::Inlets&>(model()) == static_cast<const route::Inlets&>(before));
    // The first inlet's X cell is still empty: nothing at all was written.
    EXPECT_TRUE(book->sheet(route::OuterPipeSheetName).isEmpty(route::InletFirstRow, route::InletColumn + 1));

    // The drawing screen opens the inlet form again, which is hidden so that 桝作図 draws from the
    // model: two circles, for the two stored inlets.
    form().戻る->click();
    作図画面& screen = forms::show<作図画面>();
    screen.桝IP入力ボタン->click();
    forms::hide<公共桝条件設定画面>();
    screen.桝作図ボタン->click();
    EXPECT_EQ(received().entities(acadcheck::Kind::Circle).size(), 2u);
}

// Every number column is checked before anything is written: a value no
// Single holds, in any of the six, is refused naming its cell, and the
// sheet keeps what it held.
TEST_F(InletForm, AValueNoSingleHoldsIsRefusedInEachNumberColumn)
{
    auto book = openBook();
    // Each round starts from two stored inlets and a freshly loaded form, and puts a value too
    // large for a Single into one number column of row 3.
    for (const int c : {C::Depth, C::X, C::Y, C::JoinX, C::JoinY, C::Ground}) {
        SCOPED_TRACE(c);
        twoInlets();
        form();
        type(3, C::X, "40");
        type(3, c, "1E+39");
        // Messages from the round before are dropped, so each round sees exactly one.
        ui.messages.clear();
        form().Command2->click();
        // Grid row 3 is the third inlet row of the sheet.
        const int row = route::InletFirstRow + 2;
        ASSERT_EQ(ui.texts(),
                  std::vector<std::string>{route::SheetCellName(route::OuterPipeSheetName, row,
                                                                route::InletColumn + c - 1) +
                                           "へ書き込む値が大きすぎて書き込めません。何も書き込んでいません。"});
        EXPECT_FALSE(form().isHidden());
        for (int k = C::Depth; k <= C::Section; ++k)
            EXPECT_TRUE(book->sheet(route::OuterPipeSheetName).isEmpty(row, route::InletColumn + k - 1)) << k;
        // Unloading makes the next round's form() load the form anew from the model.
        forms::unload<公共桝条件設定画面>();
    }
}

// The added distances of the stored inlets show as soon as the form opens.
TEST_F(InletForm, TheAddedDistancesShowWhenTheFormOpens)
{
    // The stations are zeroed so the values shown come from the form's own computation on opening.
    twoInlets();
    twoPlanRows();
    route::Model& m = model();
    m.InletSection[2] = 2;
    m.InletJoinPos[2] = {0, 13, 4};
    m.InletStation[1] = m.InletStation[2] = 0;
    // Inlet 1 is in section 1, joined at (10.5, 15): √(10.5² + 15²) ≈ 18.31 from the start at
    // station 0.
    EXPECT_EQ(cell(1, C::Station), "18.3") << "18.31 m from the start, cut to the centimetre";
    EXPECT_EQ(cell(2, C::Station), "105");
    EXPECT_EQ(m.InletStation[2], 105);
}

// ------------------------------------------- picking through the control

class InletPick : public InletForm {
protected:
    void SetUp() override
    {
        InletForm::SetUp();
        // The fake control stands where the AutoCAD control is, so the pick buttons arm it instead
        // of telling NoAcadMessage.
        useFakeAcad();
    }
    // x1 takes the series picked through 入力ボタン, x2 the single point of 修正ボタン.
    FakeAcadControl& x1()
    {
        // form() first, so the form and its controls exist before the control is looked up.
        form();
        return *acad.get("公共桝条件設定画面.PlotvaneX1");
    }
    FakeAcadControl& x2()
    {
        form();
        return *acad.get("公共桝条件設定画面.PlotvaneX2");
    }
};

TEST_F(InletPick, ASeriesIntoTheConnectionPointsEndsWithTheCancelAndTheFormInFront)
{
    twoInlets();
    form().種類[1]->setChecked(true);
    form().入力ボタン->click();
    EXPECT_TRUE(form().PickActive);
    EXPECT_TRUE(x1().enabled && x1().visible && x1().cmdIdle);
    EXPECT_EQ(cell(1, C::JoinX), "10.5") << "nothing emptied at arming";
    form().hide();
    // Two points and then a cancel, which ends the series.
    x1().points = {std::make_pair(1500.0, 2500.0), std::make_pair(3000.0, 4000.0), std::nullopt};
    x1().raiseAcadCmdWait();
    // Each answer, the cancel included, costs one point request.
    EXPECT_EQ(x1().getPointCalls, 3);
    EXPECT_EQ(x1().commands, std::vector<std::string>{"\x03\x03"});
    // After the series the control is disabled, hidden, not idle and not locked.
    EXPECT_FALSE(x1().enabled || x1().visible || x1().cmdIdle || x1().acadLocked);
    EXPECT_FALSE(form().PickActive);
    // The hidden form is brought back to the front.
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(cell(1, C::JoinX), "1.5");
    EXPECT_EQ(cell(2, C::JoinY), "4");
    EXPECT_EQ(cell(1, C::X), "10.5") << "the other pair stays";
    EXPECT_TRUE(form().picksPending());
}

TEST_F(InletPick, ACancelAtTheFirstPointLeavesTheGridAndStillEnds)
{
    twoInlets();
    form().入力ボタン->click();
    // A cancel at once: one command is sent, nothing is emptied and no picks are pending.
    x1().points = {std::nullopt};
    x1().raiseAcadCmdWait();
    EXPECT_EQ(x1().commands.size(), 1u);
    EXPECT_EQ(cell(1, C::X), "10.5");
    EXPECT_EQ(cell(2, C::Y), "20");
    EXPECT_FALSE(form().picksPending());
    EXPECT_FALSE(form().PickActive);
}

TEST_F(InletPick, OnePointGoesIntoTheCurrentRowThroughTheSecondControl)
{
    twoInlets();
    grid().click(2, C::Y);
    // 修正ボタン takes the grid's current row, row 2, as the row for the point.
    form().修正ボタン->click();
    EXPECT_EQ(form().pickRow, 2);
    EXPECT_EQ(cell(2, C::Y), "20") << "kept until the point arrives";
    x2().points = {std::make_pair(3000.0, 4000.0)};
    x2().raiseAcadCmdWait();
    EXPECT_EQ(cell(2, C::X), "3");
    EXPECT_EQ(cell(2, C::Y), "4");
    EXPECT_EQ(x2().commands.size(), 1u);
    // The series control is not asked for any point.
    EXPECT_EQ(x1().getPointCalls, 0);
    EXPECT_FALSE(form().PickActive);
}

}  // namespace
