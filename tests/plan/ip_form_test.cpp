// The IP form, driven through its controls: the grid filled from the model
// (by the drawing screen's ＩＰ入力 too) and kept once the user has changed
// it, typed points, 読込, 転送 and 完了 with the sheet read back, 挿入 and
// 削除 with the radii, the refusals, the pick buttons, and what the form
// does with the points a pick hands it.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

#include <optional>
#include <string>
#include <vector>

#include "forms/grid.h"
#include "mainwindow/celleditor.h"
#include "mainwindow/sheetwindow.h"
#include "plan/ip_input.h"
#include "plan/ui/IP入力画面.h"
#include "plan_screens_fixture.h"
#include "profiledraw/ui/作図画面.h"
#include "program/acad_control.h"
#include "route/model.h"
#include "support/fake_acad.h"
#include "route/sheetio.h"
#include "route/sheetlayout.h"
#include "workbook/workbook.h"

namespace {

// A point for the points helper, in metres, with no radius unless given.
struct P {
    float x, y;         // metres
    float radius = 0;   // metres
};

// Drives IP入力画面 on top of PlanScreens, which supplies model(), openBook() and the ui message log
// used below.
class IpForm : public PlanScreens {
protected:
    // The form, loaded (and shown) by its first touch.
    IP入力画面& form()
    {
        // The first touch loads the form by showing it; later touches take the loaded form without
        // showing it again, so a hidden form stays hidden.
        if (!forms::isLoaded<IP入力画面>())
            return forms::show<IP入力画面>();
        return forms::get<IP入力画面>();
    }
    forms::FlexGrid& grid() { return *form().グリッド; }
    std::string cell(int r, int c) { return grid().TextMatrix(r, c); }
    // Triggers the toolbar action whose object name is the key, such as 読込 or 完了.
    void key(const char* k) { form().button(QString::fromUtf8(k))->trigger(); }

    // Types a text into a cell through the floating editor, which then loses
    // the focus.
    void type(int r, int c, const std::string& text)
    {
        // The click opens the floating editor Text1 on that cell, and the focus-out is what makes
        // the form take the text into the grid and the model.
        grid().click(r, c);
        form().Text1->setText(QString::fromStdString(text));
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(form().Text1, &out);
    }
    void typeRows(const std::vector<std::pair<std::string, std::string>>& rows)
    {
        // Pair i goes to row i + 1, X in column 0 and Y in column 1, so the first pair lands under
        // the header.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            type(static_cast<int>(i) + 1, 0, rows[i].first);
            type(static_cast<int>(i) + 1, 1, rows[i].second);
        }
    }

    // The model's alignment points, in metres.
    void points(const std::vector<P>& ps)
    {
        route::Model& m = model();
        // The count leaves out the two end points, so three points give IpCount 1; the points are
        // indexed from 0.
        m.IpCount = static_cast<route::Integer>(ps.size()) - 2;
        for (std::size_t j = 0; j < ps.size(); ++j) {
            // The model holds thousandths of a metre, so 12.5 m becomes 12500.
            m.IpX[j] = ps[j].x * 1000;
            m.IpY[j] = ps[j].y * 1000;
            m.IpRadius[j] = ps[j].radius * 1000;
        }
    }
    // n points (r, 10 r), r = 1..n.
    void manyPoints(int n)
    {
        // Point r - 1 is (r, 10 r); 51 points give IpCount 49 and one point more than the grid's
        // 50 rows.
        std::vector<P> ps;
        for (int r = 1; r <= n; ++r)
            ps.push_back({static_cast<float>(r), static_cast<float>(10 * r)});
        points(ps);
    }
    // A route workbook whose ＩＰ座標入力 holds three points and the radius
    // of the middle one, with a computed cell beside them.
    std::shared_ptr<wb::Workbook> bookWithPoints()
    {
        // Sheet rows 5 to 7 hold the three points in metres, X in column 2 and Y in column 3: (0,
        // 0), (100, 0), (100, 100).
        auto book = openBook();
        wb::Sheet& ip = book->sheet(route::IpSheetName);
        const float xs[] = {0, 100, 100};
        const float ys[] = {0, 0, 100};
        for (int j = 0; j < 3; ++j) {
            ip.setNumber(5 + j, 2, xs[j]);
            ip.setNumber(5 + j, 3, ys[j]);
        }
        // A 20 m radius in column 5 of row 6, the middle point, and 80 in column 8 as the computed
        // cell.
        ip.setNumber(6, 5, 20);
        ip.setNumber(6, 8, 80);
        return book;
    }
    wb::Sheet& sheet(const std::shared_ptr<wb::Workbook>& book) { return book->sheet(route::IpSheetName); }
    // The sheet's points as the program reads them.
    route::Model readBack(const std::shared_ptr<wb::Workbook>& book)
    {
        // Read into a fresh model, so the result holds only what the sheet holds.
        route::Model got;
        route::ReadIpSheet(got, *book);
        return got;
    }
};

TEST_F(IpForm, TheFormHasItsCaptionKeysGridAndButtons)
{
    EXPECT_EQ(form().windowTitle(), "ＩＰ入力画面");
    std::vector<QString> keys;
    for (QAction* a : form().Toolbar1->actions())
        keys.push_back(a->objectName() + "=" + a->text());
    EXPECT_EQ(keys, (std::vector<QString>{"読込=読込", "挿入=挿入", "削除=削除", "転送=転送", "完了=完了"}));
    // A header row and 50 point rows, X in column 0 and Y in column 1.
    EXPECT_EQ(grid().Rows(), 51);
    EXPECT_EQ(grid().Cols(), 2);
    EXPECT_EQ(grid().FixedRows(), 1);
    EXPECT_EQ(grid().FixedCols(), 0);
    EXPECT_EQ(cell(0, 0), " ｘ座標");
    EXPECT_EQ(cell(0, 1), " Ｙ座標");
    EXPECT_EQ(grid().columnWidth(1), 1400 / 15);
    EXPECT_EQ(grid().rowHeight(50), 450 / 15);
    EXPECT_EQ(form().自動入力->text(), "自動入力");
    EXPECT_EQ(form().修正ボタン->text(), "修正");
    EXPECT_EQ(form().キャンセルボタン->text(), "ｷｬﾝｾﾙ");
}

TEST_F(IpForm, TheDrawingScreensIpButtonShowsTheFormWithTheModelsPoints)
{
    // 12.345678 shows as "12.34568", seven significant digits, and the rows end after the third
    // point.
    points({{0, 0}, {12.345678f, 250, 20}, {100, -0.5f}});
    作図画面& screen = forms::show<作図画面>();
    screen.IP入力ボタン->click();
    ASSERT_TRUE(forms::isLoaded<IP入力画面>());
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(cell(1, 0), "0");
    EXPECT_EQ(cell(2, 0), "12.34568");
    EXPECT_EQ(cell(2, 1), "250");
    EXPECT_EQ(cell(3, 1), "-0.5");
    EXPECT_EQ(cell(4, 0), "");
    // Not changed by the user: shown again, the form shows the model's points.
    form().キャンセルボタン->click();
    EXPECT_TRUE(form().isHidden());
    // Four new points; the rows show them because the user changed none of the earlier ones.
    points({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    screen.IP入力ボタン->click();
    EXPECT_EQ(cell(1, 0), "1");
    EXPECT_EQ(cell(4, 1), "4");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(IpForm, FiftyOnePointsShowFiftyAreToldOnceAndTheSheetKeepsNoFiftyFirst)
{
    auto book = openBook();
    manyPoints(51);
    作図画面& screen = forms::show<作図画面>();
    screen.IP入力ボタン->click();
    EXPECT_EQ(cell(50, 0), "50");
    EXPECT_EQ(grid().Rows(), 51);
    // Shown once more and the button pressed again, yet the cap message appears only the one time.
    forms::show(form());
    screen.IP入力ボタン->click();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{plan::IpGridCapMessage});
    // Sheet row 55 is the 51st point row, 5 + 50.
    sheet(book).setNumber(55, 2, 51);  // a 51st point on the sheet
    sheet(book).setNumber(55, 3, 510);
    // 転送 writes the grid's 50 points and clears row 55, so the sheet reads back IpCount 48 with
    // the 50th point at 50 m.
    key("転送");
    const route::Model got = readBack(book);
    EXPECT_EQ(got.IpCount, 48);
    EXPECT_EQ(got.IpX[49], 50000);
    EXPECT_TRUE(sheet(book).isEmpty(55, 2));
}

TEST_F(IpForm, ReadingFiftyOnePointsShowsFiftyAndTellsItAgain)
{
    auto book = openBook();
    manyPoints(51);
    form();  // told when the form comes
    // 51 points on sheet rows 5 to 55, X from 1 to 51 and Y 1.
    for (int j = 0; j < 51; ++j) {
        sheet(book).setNumber(5 + j, 2, static_cast<float>(j + 1));
        sheet(book).setNumber(5 + j, 3, 1);
    }
    // 読込 takes all 51 into the model, IpCount 49, shows the first 50 with the sheet's Y of 1, and
    // tells the cap again.
    key("読込");
    EXPECT_EQ(model().IpCount, 49);
    EXPECT_EQ(cell(50, 0), "50");
    EXPECT_EQ(cell(50, 1), "1") << "the sheet's points";
    EXPECT_EQ(ui.texts(), (std::vector<std::string>(2, plan::IpGridCapMessage)));
}

TEST_F(IpForm, ATypedCoordinateReachesItsPointWhenTheEditorLosesTheFocus)
{
    points({{0, 0}, {5, 5}});
    // Row 2 is point 1, so its X becomes 12500 and its Y stays 5000.
    type(2, 0, "12.5");
    EXPECT_EQ(cell(2, 0), "12.5");
    EXPECT_EQ(model().IpX[1], 12500);
    EXPECT_EQ(model().IpY[1], 5000);
    type(3, 1, "7m");  // read by its leading number
    EXPECT_EQ(model().IpY[2], 7000);
    EXPECT_EQ(model().IpX[2], 0);
    EXPECT_EQ(model().IpCount, 0) << "only 完了 sets the count";
    // The form remembers the last cell edited, row 3, column 1.
    EXPECT_EQ(form().editRow(), 3);
    EXPECT_EQ(form().editCol(), 1);
}

TEST_F(IpForm, ReadFillsTheGridFromTheSheetAndEmptiesTheRowsBelow)
{
    auto book = bookWithPoints();
    // Five typed rows leave the editor on row 5, which 読込 will empty.
    typeRows({{"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}});
    // The sheet's three points replace them: IpCount 1, the 20 m radius as 20000, rows 4 and 5
    // emptied and nothing pending.
    key("読込");
    EXPECT_FALSE(form().Text1->isVisible()) << "the editor was open on a row that is replaced";
    EXPECT_EQ(model().IpCount, 1);
    EXPECT_EQ(model().IpRadius[1], 20000);
    EXPECT_EQ(cell(2, 0), "100");
    EXPECT_EQ(cell(3, 1), "100");
    EXPECT_EQ(cell(4, 0), "");
    EXPECT_EQ(cell(5, 1), "");
    EXPECT_FALSE(form().rowsPending());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(IpForm, ReadSaveAndAutoInputWithoutAWorkbookSaySo)
{
    // No openBook here, so 読込, 転送, 完了 and 自動入力 each show a no-workbook message, 完了 the save one,
    // and the rows, the form and the pick state stay.
    typeRows({{"1", "1"}, {"2", "2"}});
    key("読込");
    key("転送");
    key("完了");
    form().自動入力->click();
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{plan::NoWorkbookForIpReadMessage, plan::NoWorkbookForIpSaveMessage,
                                                     plan::NoWorkbookForIpSaveMessage,
                                                     plan::NoWorkbookForIpPickMessage}));
    EXPECT_EQ(cell(2, 0), "2");
    EXPECT_TRUE(form().isVisible());
    EXPECT_FALSE(form().PickActive);
}

TEST_F(IpForm, TransferWritesTheSheetShowsItAndLeavesTheCount)
{
    auto book = bookWithPoints();
    // The model holds three points while five are typed.
    points({{0, 0}, {100, 0, 20}, {100, 100}});
    form();
    typeRows({{"0", "0"}, {"100", "0"}, {"100", "100"}, {"0", "100"}, {"-50", "100"}});
    // 転送 writes all five rows, so the sheet reads back IpCount 3, while the model's count stays 1.
    key("転送");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(model().IpCount, 1);
    const route::Model got = readBack(book);
    EXPECT_EQ(got.IpCount, 3);
    EXPECT_EQ(got.IpX[4], -50000);
    EXPECT_EQ(got.IpRadius[1], 20000) << "the radius stays on the sheet";
    EXPECT_EQ(sheet(book).number(6, 8), 80) << "computed columns are not touched";
    ASSERT_TRUE(forms::isLoaded<SheetWindow>());
    EXPECT_TRUE(forms::get<SheetWindow>().isVisible());
}

TEST_F(IpForm, FinishComputesTheAlignmentClosesAndShowsTheDrawingScreen)
{
    auto book = bookWithPoints();
    // The sheet's three points, then a fourth typed into row 4.
    key("読込");
    type(4, 0, "0");
    type(4, 1, "100");
    type(5, 0, "50");  // a last row with only an X is left out
    // 完了 writes and computes four points, IpCount 2, unloads the form and shows the drawing
    // screen; the middle point's curve starts at station 80000.
    key("完了");
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().front();
    EXPECT_FALSE(forms::isLoaded<IP入力画面>());
    ASSERT_TRUE(forms::isLoaded<作図画面>());
    EXPECT_TRUE(forms::get<作図画面>().isVisible());
    EXPECT_EQ(model().IpCount, 2);
    EXPECT_EQ(model().CurveStartStation[1], 80000);
    EXPECT_EQ(readBack(book).IpCount, 2);
}

TEST_F(IpForm, AStoppedAlignmentIsToldOnceAndTheFormStays)
{
    openBook();
    // Rows 2 and 3 hold the same point (40, 0), so the alignment stops with a single message.
    typeRows({{"0", "0"}, {"40", "0"}, {"40", "0"}, {"40", "50"}});
    key("完了");
    EXPECT_EQ(ui.texts(), std::vector<std::string>{plan::SamePointsMessage(1, 2, 2)});
    ASSERT_TRUE(forms::isLoaded<IP入力画面>());
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(model().IpCount, 2) << "the points are saved, for the user to mend";
}

TEST_F(IpForm, AGapRowOrTextIsRefusedNamingTheRowAndNothingIsSaved)
{
    auto book = bookWithPoints();
    // Row 3 stays empty between rows 2 and 4.
    typeRows({{"0", "0"}, {"10", "0"}});
    type(4, 0, "20");
    type(4, 1, "10");
    // 転送 and 完了 each refuse naming row 3; then row 3 gets a non-number X and 転送 refuses again with
    // the not-a-number message.
    key("転送");
    key("完了");
    type(3, 0, "x");
    type(3, 1, "5");
    key("転送");
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{plan::IpRowMissingMessage(3), plan::IpRowMissingMessage(3),
                                                     plan::IpRowNotNumberMessage(3, false)}));
    EXPECT_TRUE(form().isVisible());
    // The sheet still holds the points of bookWithPoints, 100 in row 6, and reads back as IpCount
    // 1.
    EXPECT_EQ(sheet(book).number(6, 2), 100);
    EXPECT_EQ(readBack(book).IpCount, 1);
}

TEST_F(IpForm, InsertAndDeleteMoveTheRowsAndTheEditor)
{
    typeRows({{"1", "1"}, {"2", "2"}, {"3", "3"}});
    grid().click(2, 1);
    // 挿入 opens an empty row 2 and moves rows 2 and 3 down one; the editor, still on row 2, shows
    // that empty cell.
    key("挿入");
    EXPECT_EQ(cell(2, 0), "");
    EXPECT_EQ(cell(3, 1), "2");
    EXPECT_EQ(cell(4, 0), "3");
    EXPECT_EQ(form().Text1->text(), "");
    EXPECT_TRUE(form().rowsPending());
    // 削除 of row 2 brings the rows back up and empties row 4, and the editor shows row 2's Y again.
    key("削除");
    EXPECT_EQ(cell(2, 1), "2");
    EXPECT_EQ(cell(4, 0), "");
    EXPECT_EQ(form().Text1->text(), "2");
    // Row 5 is past the typed rows; inserting and deleting there leave rows 1 to 3 as they were.
    grid().click(5, 0);
    key("挿入");
    key("削除");
    EXPECT_EQ(cell(3, 0), "3");
    EXPECT_EQ(cell(4, 0), "");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(IpForm, InsertWithTheLastRowFilledIsRefusedAndLosesNoPoint)
{
    // 50 points fill every row, so any insert would push row 50 out.
    manyPoints(50);
    grid().click(10, 0);
    key("挿入");
    EXPECT_EQ(ui.texts(), std::vector<std::string>{plan::IpGridFullMessage});
    EXPECT_EQ(grid().Rows(), 51);
    for (int r = 1; r <= 50; ++r)
        EXPECT_EQ(cell(r, 0), std::to_string(r)) << r;
}

// A radius typed into the sheet window beside a point the model knows
// without a curve: 転送, 挿入 and 完了 write the points and leave every
// radius cell where the user typed it.
TEST_F(IpForm, ARadiusTypedOnTheSheetStaysThroughTransferInsertAndFinish)
{
    auto book = bookWithPoints();
    // Without its radius the middle point has no curve when read.
    sheet(book).clear(6, 5);
    key("読込");  // the points as opening the workbook reads them: no curve
    ASSERT_EQ(model().IpRadius[1], 0);
    mainwindow::ShowSheetWindow();
    // The sheet window's table for the IP sheet; its model index (5, 4) is sheet row 6, column 5,
    // counted from 0.
    auto* view = forms::get<SheetWindow>().tabs()->findChild<QTableView*>(QString::fromUtf8(route::IpSheetName));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->model()->setData(view->model()->index(5, 4), QStringLiteral("20"), Qt::EditRole));
    ASSERT_EQ(sheet(book).number(6, 5), 20);

    forms::show(form());
    key("転送");
    EXPECT_EQ(sheet(book).number(6, 5), 20);
    grid().click(2, 0);
    // A new point (50, -20) becomes row 2, so the sheet's points move down one row while the
    // radius cell stays at row 6.
    key("挿入");
    type(2, 0, "50");
    type(2, 1, "-20");
    key("完了");
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().front();
    EXPECT_EQ(sheet(book).number(6, 5), 20) << "the radius stays in its cell";
    EXPECT_EQ(sheet(book).number(6, 2), 50) << "the inserted point";
    EXPECT_EQ(sheet(book).number(7, 2), 100);
    // The radius neither followed its point down to row 7 nor appeared in any other row.
    for (int row : {5, 7, 8})
        EXPECT_TRUE(sheet(book).isEmpty(row, 5)) << row;
    EXPECT_EQ(model().IpRadius[1], 0) << "the model's radii come from reading the sheet";
    EXPECT_EQ(readBack(book).IpRadius[1], 20000);
}

TEST_F(IpForm, ChangedRowsAreKeptWhenTheFormIsShownAgain)
{
    points({{0, 0}, {5, 5}, {9, 9}});
    // A typed row marks the grid changed, then 削除 on row 2 moves the third point, 9, up.
    typeRows({{"1", "1"}});
    grid().click(2, 0);
    key("削除");
    forms::show(form());  // activated again, as when the user comes back from another window
    EXPECT_EQ(cell(2, 0), "9");
    EXPECT_EQ(cell(3, 0), "");
    // Cancelled and opened again through the drawing screen, the form keeps 9 in row 2 rather than
    // refilling from the model.
    form().キャンセルボタン->click();
    forms::get<作図画面>().IP入力ボタン->click();
    EXPECT_EQ(cell(2, 0), "9");
}

// ---------------------------------------------------------------- picking

TEST_F(IpForm, WithoutTheAutoCadControlThePickButtonsSaySoAndChangeNothing)
{
    // IpForm does not call useFakeAcad, so the form has no control to arm.
    auto book = bookWithPoints();
    key("読込");
    // 自動入力 finds no control; 修正 first has no edited row and then, with row 2 clicked, finds no
    // control; three messages and nothing changes.
    form().自動入力->click();
    form().修正ボタン->click();
    grid().click(2, 1);
    form().修正ボタン->click();
    EXPECT_EQ(ui.texts(),
              (std::vector<std::string>{kvt::NoAcadMessage, plan::IpNoRowToPickMessage, kvt::NoAcadMessage}));
    EXPECT_FALSE(form().PickActive);
    EXPECT_EQ(cell(2, 0), "100");
    EXPECT_EQ(cell(2, 1), "0");
    EXPECT_EQ(sheet(book).number(7, 3), 100);
}

TEST_F(IpForm, ASeriesReplacesThePointsOnlyWhenTheFirstPointArrives)
{
    auto book = bookWithPoints();
    key("読込");
    // A series cancelled at its first point hands no point over.
    form().EndPick();
    EXPECT_EQ(cell(3, 0), "100");
    EXPECT_EQ(sheet(book).number(7, 2), 100);
    EXPECT_FALSE(form().rowsPending());

    // Pick coordinates are in thousandths of a metre, so 12345.678 shows as "12.34568"; this first
    // point also empties the sheet's X column from row 5 to 55.
    form().SeriesPointPicked(1, 12345.678, 250000);
    EXPECT_EQ(cell(3, 0), "") << "the first point empties the grid";
    for (int row = 5; row <= 55; ++row)
        EXPECT_TRUE(sheet(book).isEmpty(row, 2)) << row;
    EXPECT_EQ(sheet(book).number(6, 5), 20) << "the radii stay on the sheet";
    EXPECT_EQ(sheet(book).number(6, 8), 80);
    form().SeriesPointPicked(2, 5000, 6000);
    // 7000.5 shows as "7.0005" and -8000 as "-8", while PickedPoints keeps the values as picked.
    form().SeriesPointPicked(3, 7000.5, -8000);
    form().EndPick();
    EXPECT_FALSE(form().PickActive);
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(cell(1, 0), "12.34568");
    EXPECT_EQ(cell(1, 1), "250");
    EXPECT_EQ(cell(3, 0), "7.0005");
    EXPECT_EQ(cell(3, 1), "-8");
    EXPECT_EQ(form().PickedPoints[1][1], 12345.678f);
    EXPECT_EQ(form().pickCount, 3);

    // Shown again, the form keeps the picked rows; 完了 takes them.
    forms::show(form());
    EXPECT_EQ(cell(1, 0), "12.34568");
    // 完了 takes the three picked rows: IpCount 1 and the third point's X back as 7000.5.
    key("完了");
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().front();
    const route::Model got = readBack(book);
    EXPECT_EQ(got.IpCount, 1);
    EXPECT_EQ(got.IpX[2], 7000.5f);
    EXPECT_EQ(got.IpRadius[1], 20000) << "the radius of the second row";
}

TEST_F(IpForm, FiftyPickedPointsFillEveryRow)
{
    openBook();
    // 51 points offered; the 51st finds no row.
    for (int k = 1; k <= 51; ++k)
        form().SeriesPointPicked(k, 1000.0 * k, 0);
    form().EndPick();
    EXPECT_EQ(cell(50, 0), "50");
    EXPECT_EQ(form().pickCount, 50);
    EXPECT_EQ(grid().Rows(), 51);
}

TEST_F(IpForm, OnePointGoesIntoTheEditedRowAndTheEditor)
{
    points({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    grid().click(4, 1);
    // 3500 and 4000 go into edited row 4 as 3.5 and 4, and the editor, on the Y cell, shows 4; row
    // 3 is left.
    form().SinglePointPicked(3500, 4000);
    EXPECT_EQ(cell(4, 0), "3.5");
    EXPECT_EQ(cell(4, 1), "4");
    EXPECT_EQ(form().Text1->text(), "4");
    EXPECT_EQ(cell(3, 0), "2");
    EXPECT_EQ(form().PickedPoints[4][2], 4000);
    forms::show(form());
    EXPECT_EQ(cell(4, 0), "3.5") << "the picked row is kept";
}

// ------------------------------------------- picking through the control

const std::vector<std::string> kArming = {"Enabled=True", "Visible=True", "CmdIdle=True", "Interval=200",
                                          "AcadLocked=False"};
// Line mode goes off before the two Ctrl+C, so that they reach AutoCAD.
const std::vector<std::string> kEnding = {"CmdIdle=False", "Command(^C^C)", "Enabled=False", "Visible=False",
                                          "AcadLocked=False"};

// IpForm with FakeAcadControl objects behind the pick buttons, whose calls the tests read and
// whose answers they set.
class IpPick : public IpForm {
protected:
    void SetUp() override
    {
        IpForm::SetUp();
        useFakeAcad();
    }
    // The form's controls (the form loaded first).
    FakeAcadControl& x1()
    {
        // Loading the form makes its controls, so each getter loads it first.
        form();
        return *acad.get("IP入力画面.PlotvaneX1");
    }
    FakeAcadControl& x2()
    {
        form();
        return *acad.get("IP入力画面.PlotvaneX2");
    }
    // Presses a pick button; the calls of the control from then on.
    std::size_t press(QPushButton* b, FakeAcadControl& c)
    {
        // The count of calls before the click, for callsSince to give just the calls the click
        // made.
        const std::size_t from = c.calls.size();
        b->click();
        return from;
    }
    static void pointsOf(FakeAcadControl& c, std::initializer_list<std::optional<std::pair<double, double>>> ps)
    {
        // The answers GetPoint gives in order, where std::nullopt is a cancel.
        c.points.assign(ps.begin(), ps.end());
    }
};

TEST_F(IpPick, TheFormsControlsWaitDisabledAndTheSharedOneIsLocked)
{
    form();
    ASSERT_NE(acad.get("IP入力画面.PlotvaneX1"), nullptr);
    // Loading only disables both controls.
    EXPECT_EQ(x1().calls, std::vector<std::string>{"Enabled=False"});
    EXPECT_EQ(x2().calls, std::vector<std::string>{"Enabled=False"});
    EXPECT_EQ(x1().design.acadType, "atACLT2002");
    EXPECT_FALSE(x1().design.visible);
    // The control of AutoCad設定画面 is locked as soon as this form loads.
    FakeAcadControl* shared = acad.get("AutoCad設定画面.PlotvaneX1");
    ASSERT_NE(shared, nullptr) << "locking the shared control loads its form";
    EXPECT_TRUE(shared->acadLocked);
    shared->acadLocked = false;
    forms::show(form());
    EXPECT_TRUE(shared->acadLocked) << "again on every showing";

    x1().acadLocked = false;
    bool reLoad = true;
    // An active-change event on x1 locks it again.
    x1().raiseActiveChange(1, 2, reLoad);
    EXPECT_TRUE(x1().acadLocked) << "it stays with its AutoCAD once another comes to the front";
}

TEST_F(IpPick, ASeriesOfThreeThenACancelFillsRowsOneToThreeAndEndsThePick)
{
    auto book = bookWithPoints();
    key("読込");
    // 自動入力 arms x1 with the kArming calls and starts the pick, changing no row.
    std::size_t from = press(form().自動入力, x1());
    EXPECT_EQ(x1().callsSince(from), kArming);
    EXPECT_TRUE(form().PickActive);
    EXPECT_EQ(cell(2, 0), "100") << "nothing changes at arming";
    form().hide();  // the user turns to AutoCAD

    // Three points then a cancel: four GetPoint calls, the kEnding calls, rows 1 to 3 filled and
    // row 4 empty.
    pointsOf(x1(), {{{12345.678, 250000}}, {{5000, 6000}}, {{7000.5, -8000}}, std::nullopt});
    from = x1().calls.size();
    x1().raiseAcadCmdWait();
    EXPECT_EQ(x1().getPointCalls, 4);
    EXPECT_EQ(x1().callsSince(from), kEnding);
    EXPECT_FALSE(x1().enabled);
    EXPECT_FALSE(x1().visible);
    EXPECT_FALSE(form().PickActive);
    EXPECT_TRUE(form().isVisible()) << "the form comes back to the front";
    EXPECT_EQ(cell(1, 0), "12.34568");
    EXPECT_EQ(cell(1, 1), "250");
    EXPECT_EQ(cell(3, 0), "7.0005");
    EXPECT_EQ(cell(4, 0), "");
    // The first point cleared the sheet's X column, and the radius cell stays.
    for (int row = 5; row <= 55; ++row)
        EXPECT_TRUE(sheet(book).isEmpty(row, 2)) << row;
    EXPECT_EQ(sheet(book).number(6, 5), 20) << "the radii stay";
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(IpPick, ACancelAtTheFirstPointLeavesGridAndSheetAndStillCancelsAutoCad)
{
    auto book = bookWithPoints();
    key("読込");
    press(form().自動入力, x1());
    pointsOf(x1(), {std::nullopt});
    const std::size_t from = x1().calls.size();
    x1().raiseAcadCmdWait();
    EXPECT_EQ(x1().callsSince(from), kEnding);
    // One command, sent even though no point came.
    EXPECT_EQ(x1().commands, std::vector<std::string>{"\x03\x03"});
    EXPECT_EQ(cell(2, 0), "100");
    EXPECT_EQ(cell(3, 1), "100");
    EXPECT_EQ(sheet(book).number(7, 3), 100);
    EXPECT_FALSE(form().rowsPending());
    EXPECT_FALSE(form().PickActive);
}

TEST_F(IpPick, FiftyPointsFillEveryRowWithoutAFurtherPoint)
{
    openBook();
    press(form().自動入力, x1());
    for (int k = 1; k <= 55; ++k)
        x1().points.push_back(std::make_pair(1000.0 * k, 0.0));
    x1().raiseAcadCmdWait();
    // Of 55 answers only 50 are asked for, one per grid row, followed by one ending command.
    EXPECT_EQ(x1().getPointCalls, 50);
    EXPECT_EQ(cell(1, 0), "1");
    EXPECT_EQ(cell(50, 0), "50");
    EXPECT_EQ(grid().Rows(), 51);
    EXPECT_EQ(x1().commands.size(), 1u);
}

TEST_F(IpPick, OnePointGoesIntoTheEditedRowAndTheEditorThroughTheSecondControl)
{
    points({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    grid().click(4, 1);
    // 修正 arms the second control; the row keeps its point until the pick answers.
    std::size_t from = press(form().修正ボタン, x2());
    EXPECT_EQ(x2().callsSince(from), kArming);
    EXPECT_EQ(cell(4, 0), "3") << "the row keeps its point until the new one arrives";
    pointsOf(x2(), {{{3500, 4000}}});
    from = x2().calls.size();
    x2().raiseAcadCmdWait();
    EXPECT_EQ(x2().callsSince(from), kEnding);
    EXPECT_EQ(cell(4, 0), "3.5");
    EXPECT_EQ(cell(4, 1), "4");
    EXPECT_EQ(form().Text1->text(), "4");
    // x1 is never asked for a point.
    EXPECT_EQ(x1().getPointCalls, 0);
    forms::show(form());
    EXPECT_EQ(cell(4, 0), "3.5") << "showing the form again keeps the picked row";
}

TEST_F(IpPick, ArmingAgainDuringAPickRestartsTheSeriesAndStartsNoSecondPick)
{
    auto book = bookWithPoints();
    key("読込");
    press(form().自動入力, x1());
    pointsOf(x1(), {{{1000, 1000}}, {{2000, 2000}}, {{3000, 3000}}, {{4000, 4000}}, std::nullopt});
    // On the third GetPoint the user presses 自動入力 again and both controls report a prompt while
    // the pick loop runs.
    x1().duringGetPoint = [&](int call) {
        if (call != 3)
            return;
        // The user presses 自動入力 again and AutoCAD reports its prompt:
        // the control is armed again, its event comes while the pick runs.
        form().自動入力->click();
        x1().raiseAcadCmdWait();
        x2().raiseAcadCmdWait();
    };
    x1().raiseAcadCmdWait();
    // The running loop carries on: five calls, one ending, and nothing from x2.
    EXPECT_EQ(x1().getPointCalls, 5) << "one pick loop only";
    EXPECT_EQ(x1().commands.size(), 1u) << "one ending";
    EXPECT_EQ(x2().commands.size(), 0u);
    // The series started again at its third point.
    EXPECT_EQ(cell(1, 0), "3");
    EXPECT_EQ(cell(2, 0), "4");
    EXPECT_EQ(cell(3, 0), "");
    EXPECT_FALSE(form().PickActive);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(IpPick, AFormUnloadedDuringAPickGetsNothingMoreAndItsControlStillEnds)
{
    openBook();
    press(form().自動入力, x1());
    pointsOf(x1(), {{{1000, 1000}}, {{2000, 2000}}, {{3000, 3000}}});
    FakeAcadControl* control = &x1();
    control->duringGetPoint = [&](int call) {
        if (call == 2)
            forms::unload<IP入力画面>();  // a new project
    };
    control->raiseAcadCmdWait();
    // Deleted forms are flushed before the checks.
    forms::flushDeleted();
    // The loop stops after the second call, still sends its one ending, disables the control and
    // lets it go; the form is not loaded again.
    EXPECT_EQ(control->getPointCalls, 2);
    EXPECT_EQ(control->commands.size(), 1u);
    EXPECT_FALSE(control->enabled);
    EXPECT_FALSE(forms::isLoaded<IP入力画面>()) << "not shown again";
    EXPECT_FALSE(acad.held("IP入力画面.PlotvaneX1")) << "the control went with the pick";
}

TEST_F(IpPick, AControlThatFailsIsToldAndThePickStillEnds)
{
    auto book = bookWithPoints();
    key("読込");
    press(form().自動入力, x1());
    x1().failing["GetPoint"] = "AutoCAD did not answer";
    const std::size_t from = x1().calls.size();
    x1().raiseAcadCmdWait();
    // The failure still ends the pick with the kEnding calls and shows one message holding its
    // text; row 2 keeps its point.
    EXPECT_EQ(x1().callsSince(from), kEnding);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("AutoCAD did not answer"), std::string::npos);
    EXPECT_EQ(cell(2, 0), "100");
    EXPECT_FALSE(form().PickActive);

    // A control without the members says that AutoCAD cannot be used.
    x1().missing.insert("Visible");
    // Arming now fails on the missing member, shows NoAcadMessage and leaves the control disabled.
    form().自動入力->click();
    EXPECT_EQ(ui.texts().back(), kvt::NoAcadMessage);
    EXPECT_FALSE(form().PickActive);
    EXPECT_FALSE(x1().enabled) << "nothing is left armed";
}

TEST_F(IpPick, UnloadingTheFormLetsItsControlsGo)
{
    form();
    // Both controls are held while the form is loaded.
    EXPECT_TRUE(acad.held("IP入力画面.PlotvaneX1"));
    EXPECT_TRUE(acad.held("IP入力画面.PlotvaneX2"));
    forms::unload<IP入力画面>();
    EXPECT_FALSE(acad.held("IP入力画面.PlotvaneX1"));
    EXPECT_FALSE(acad.held("IP入力画面.PlotvaneX2"));
    // Loading again makes a second x1.
    form();
    EXPECT_EQ(acad.made("IP入力画面.PlotvaneX1"), 2) << "a new loading makes new controls";
}

}  // namespace
