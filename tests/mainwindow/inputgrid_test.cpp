// The input grid through the main window: layout, the edit box, the commit
// rules and the row editing of the toolbar and menus.
#include "mainwindow_fixture.h"

#include "mainwindow/workbook_actions.h"
#include "mainwindow/グラフ.h"
#include "route/session.h"

#include <QKeyEvent>
#include <QMdiArea>

#include <functional>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

// The user's keys into a widget: each character typed, or one key.
void typeKeys(QWidget& w, const QString& text)
{
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(&w, &press);
    }
}
void pressKey(QWidget& w, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
}

class InputGrid : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        press("新規");
    }
};

TEST_F(InputGrid, NewWorkbookShowsFiftyEmptyRowsWithHeadersInsideTheMainWindow)
{
    入出力画面& form = forms::get<入出力画面>();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), "当　初");
    ASSERT_EQ(main().mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(main().mdiArea()->subWindowList()[0]->widget(), &form);
    EXPECT_EQ(grid().Rows(), 51);
    EXPECT_EQ(grid().Cols(), 13);
    const char* headers[] = {" ﾏﾝﾎｰﾙNo", " 管呼径", " 落 　差", " 測　点", " 単距離", " 地 盤 高", "基準高上流",
                             "基準高下流", "管底高上流", "管底高下流", "土被り上流", "土被り下流", " 勾  配 (‰)"};
    for (int c = 0; c < 13; ++c)
        EXPECT_EQ(grid().TextMatrix(0, c), headers[c]) << c;
    EXPECT_EQ(grid().columnWidth(0), 82);   // 1230 twips
    EXPECT_EQ(grid().columnWidth(1), 56);   // 840
    EXPECT_EQ(grid().columnWidth(3), 64);   // 970
    EXPECT_EQ(grid().columnWidth(5), 73);   // 1100
    EXPECT_EQ(grid().rowHeight(1), 26);     // 400
    EXPECT_EQ(form.control<QLabel>("Label2")->text(), "◎　管呼径はｍｍ、他はすべてｍ単位です。");
    for (int c : {6, 8, 10})
        EXPECT_EQ(grid().TextMatrix(1, c), "-");
    for (int c : {7, 9, 11, 12})
        EXPECT_EQ(grid().TextMatrix(50, c), "-");
    EXPECT_EQ(grid().TextMatrix(25, 7), "");
    EXPECT_EQ(model().RowCountFromFile, 0);
}

// The grid's window lies whole inside the main window, its close button
// included, also when the main window is narrower than the grid.
TEST_F(InputGrid, TheGridsWindowLiesWholeInsideTheMainWindow)
{
    for (int width : {1100, 700}) {
        forms::hide<入出力画面>();
        main().resize(width, 600);
        forms::DoEvents();
        forms::show<入出力画面>();
        QMdiArea& area = *main().mdiArea();
        ASSERT_EQ(area.subWindowList().size(), 1);
        const QRect window = area.subWindowList()[0]->geometry();
        EXPECT_TRUE(area.viewport()->rect().contains(window))
            << width << ": " << window.x() << "," << window.y() << " " << window.width() << "x" << window.height();
    }
}

TEST_F(InputGrid, OneRowShowsADashInEveryHeightColumn)
{
    fillRoute(1);
    for (int c = 6; c <= 12; ++c)
        EXPECT_EQ(grid().TextMatrix(1, c), "-") << c;
}

TEST_F(InputGrid, AnUnknownPipeDiameterBlanksTheCoversOfEveryRow)
{
    fillRoute(4);
    model().PipeSizeError = 1;
    mainwindow::RefreshInputGrid();
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(grid().TextMatrix(r, 10), r == 1 ? "-" : "") << r;
        EXPECT_EQ(grid().TextMatrix(r, 11), r == 4 ? "-" : "") << r;
    }
}

struct Redirect {
    int row, col, editCol;
};

void PrintTo(const Redirect& c, std::ostream* os) { *os << "row " << c.row << " col " << c.col << " -> col " << c.editCol; }

class EditBoxRedirect : public InputGrid, public ::testing::WithParamInterface<Redirect> {};

TEST_P(EditBoxRedirect, AClickEditsTheCellThatMayBeEditedThere)
{
    fillRoute(5);
    // Row 2 is a full reference point; row 3 has no pipe diameter yet.
    model().Rows[2].ProfileText[7] = "9.5";
    model().Rows[2].ProfileText[8] = "9.4";
    model().Rows[3].ProfileText[2].clear();
    route::RecalcProfile(model());
    mainwindow::RefreshInputGrid();
    ASSERT_FALSE(grid().TextMatrix(2, 9).empty());
    const Redirect p = GetParam();
    grid().click(p.row, p.col);
    EXPECT_EQ(model().EditRow, p.row);
    EXPECT_EQ(model().EditCol, p.editCol);
    EXPECT_EQ(grid().Row(), p.row);
    EXPECT_EQ(grid().Col(), p.editCol);
    EXPECT_TRUE(editBox().isVisibleTo(&forms::get<入出力画面>()));
    EXPECT_EQ(editBox().geometry(), grid().cellRect(p.row, p.editCol));
    EXPECT_EQ(editBox().text().toStdString(), grid().TextMatrix(p.row, p.editCol));
}

INSTANTIATE_TEST_SUITE_P(Cells, EditBoxRedirect,
                         ::testing::Values(Redirect{2, 10, 7},  // a computed column of a full middle row
                                           Redirect{4, 10, 6},  // a middle row without reference heights
                                           Redirect{3, 3, 1},   // left of it an empty diameter
                                           Redirect{1, 9, 7},   // first row: downstream reference only
                                           Redirect{1, 6, 7},
                                           Redirect{5, 8, 6},   // last row: upstream reference only
                                           Redirect{5, 12, 6},
                                           Redirect{2, 4, 4},   // a filled cell of a middle row
                                           Redirect{1, 0, 0}));

TEST_F(InputGrid, TheHeaderRowIsNeverEdited)
{
    fillRoute(3);
    grid().click(0, 2);
    EXPECT_FALSE(editBox().isVisibleTo(&forms::get<入出力画面>()));
    EXPECT_EQ(model().EditRow, 0);
}

TEST_F(InputGrid, TypingShowsInTheCellAndLeavingCommitsAndRecomputes)
{
    fillRoute(3);
    grid().click(2, 3);
    editBox().setText("12.5");
    EXPECT_EQ(grid().TextMatrix(2, 3), "12.5");
    EXPECT_EQ(model().Rows[2].ProfileText[4], "10");  // not yet committed
    leaveEditBox();
    EXPECT_FLOAT_EQ(model().Rows[2].ProfileValue[4], 12.5f);
    EXPECT_FLOAT_EQ(model().Rows[2].ProfileValue[5], 12.5f);   // span recomputed
    EXPECT_EQ(grid().TextMatrix(2, 4), model().Rows[2].ProfileText[5]);
}

TEST_F(InputGrid, ClearingAnUpstreamReferenceClearsTheDownstreamOneButInRowOne)
{
    fillRoute(5);
    model().Rows[3].ProfileText[7] = "9";
    model().Rows[3].ProfileText[8] = "8.9";
    mainwindow::RefreshInputGrid();
    typeInto(3, 6, "");
    EXPECT_EQ(model().Rows[3].ProfileText[8], "");

    typeInto(1, 7, "8.7");  // row 1 has no upstream reference and keeps its downstream one
    EXPECT_EQ(model().Rows[1].ProfileText[7], "");
    EXPECT_FLOAT_EQ(model().Rows[1].ProfileValue[8], 8.7f);
}

TEST_F(InputGrid, AChangePointHasNoDrop)
{
    fillRoute(4);
    model().Rows[2].ProfileText[3] = "0.05";
    mainwindow::RefreshInputGrid();
    typeInto(2, 0, "変化点");
    EXPECT_EQ(model().Rows[2].ProfileText[1], "変化点");
    EXPECT_FLOAT_EQ(model().Rows[2].ProfileValue[3], 0.0f);
}

TEST_F(InputGrid, TheLastReferenceHeightOfANewRouteRecountsTheRows)
{
    // Rows typed into the 50 empty rows of a new workbook: names and
    // diameters of three rows, then the reference height of the third.
    for (int r = 1; r <= 3; ++r) {
        typeInto(r, 0, QStringLiteral("M%1").arg(r));
        typeInto(r, 1, "200");
    }
    EXPECT_EQ(model().ProfileRowCount, 50);
    EXPECT_FALSE(main().menuItem("行追加")->isEnabled());
    grid().click(3, 6);
    ASSERT_EQ(model().EditCol, 2);  // the drop is still empty: filled from left to right
    for (int c : {2, 3, 4, 5})
        typeInto(3, c, "1");
    typeInto(3, 6, "8");
    EXPECT_EQ(model().ProfileRowCount, 3);
    EXPECT_TRUE(main().menuItem("行追加")->isEnabled());
    EXPECT_EQ(grid().Rows(), 4);
}

class RowEditing : public InputGrid, public ::testing::WithParamInterface<int> {
protected:
    // Five rows, each with values beside the table that name the row.
    void fillTagged()
    {
        fillRoute(5);
        for (int i = 1; i <= 5; ++i) {
            model().Rows[static_cast<std::size_t>(i)].ManholeType = "T" + std::to_string(i);
            model().Rows[static_cast<std::size_t>(i)].InnerHeight = static_cast<float>(i);
            model().Rows[static_cast<std::size_t>(i)].JunctionPipe[4] = "J" + std::to_string(i);
        }
        const char* stations[] = {"", "0", "10", "25", "45", "70"};
        for (int i = 1; i <= 5; ++i)
            model().Rows[static_cast<std::size_t>(i)].ProfileText[4] = stations[i];
        route::RecalcProfile(model());
        mainwindow::RefreshInputGrid();
    }
    static std::string name(int row) { return model().Rows[static_cast<std::size_t>(row)].ProfileText[1]; }
    static std::string type(int row) { return model().Rows[static_cast<std::size_t>(row)].ManholeType; }
    static std::string junction(int row) { return model().Rows[static_cast<std::size_t>(row)].JunctionPipe[4]; }
};

TEST_P(RowEditing, InsertMovesTheRowsWithAllTheirValuesAndShowsAnEmptyRow)
{
    fillTagged();
    const int r = GetParam();
    grid().click(r, 0);
    press("行挿入");
    EXPECT_EQ(model().ProfileRowCount, 6);
    EXPECT_EQ(grid().Rows(), 7);
    EXPECT_EQ(name(r), "");
    EXPECT_EQ(type(r), "");
    EXPECT_EQ(grid().TextMatrix(r, 0), "");
    for (int i = r; i <= 5; ++i) {
        EXPECT_EQ(name(i + 1), "M" + std::to_string(i));
        EXPECT_EQ(type(i + 1), "T" + std::to_string(i));
        EXPECT_EQ(junction(i + 1), "J" + std::to_string(i));
        EXPECT_FLOAT_EQ(model().Rows[static_cast<std::size_t>(i + 1)].InnerHeight, static_cast<float>(i));
    }
}

TEST_P(RowEditing, DeleteMovesTheRowsWithAllTheirValuesAndRecomputes)
{
    fillTagged();
    const int r = GetParam();
    grid().click(r, 0);
    press("行削除");
    EXPECT_EQ(model().ProfileRowCount, 4);
    EXPECT_EQ(grid().Rows(), 5);
    for (int i = r; i <= 4; ++i) {
        EXPECT_EQ(name(i), "M" + std::to_string(i + 1));
        EXPECT_EQ(type(i), "T" + std::to_string(i + 1));
        EXPECT_EQ(junction(i), "J" + std::to_string(i + 1));
    }
    EXPECT_EQ(type(5), "");
    EXPECT_EQ(junction(5), "");
    // Spans follow the stations that are now neighbours.
    for (int i = 2; i <= 4; ++i)
        EXPECT_FLOAT_EQ(model().Rows[static_cast<std::size_t>(i)].ProfileValue[5],
                        model().Rows[static_cast<std::size_t>(i)].ProfileValue[4] -
                            model().Rows[static_cast<std::size_t>(i - 1)].ProfileValue[4])
            << i;
}

INSTANTIATE_TEST_SUITE_P(FirstMiddleLast, RowEditing, ::testing::Values(1, 3, 5));

TEST_F(RowEditing, DeletingTheLastRowMovesTheEditBoxToTheNewLastRow)
{
    fillTagged();
    grid().click(5, 6);
    press("行削除");
    EXPECT_EQ(grid().Row(), 4);
    EXPECT_EQ(grid().Col(), 6);
    EXPECT_EQ(editBox().geometry(), grid().cellRect(4, 6));
}

TEST_F(RowEditing, AppendedRowsStartEmptyAndTheLimitIsFifty)
{
    fillTagged();
    // Text an earlier, longer route left beyond the last row.
    model().Rows[6].ProfileText[1] = "OLD";
    model().Rows[6].ManholeType = "OLDTYPE";
    main().menuItem("行追加")->setEnabled(true);
    choose("行追加");
    EXPECT_EQ(model().ProfileRowCount, 6);
    EXPECT_EQ(name(6), "");
    EXPECT_EQ(type(6), "");
    EXPECT_EQ(grid().TextMatrix(6, 0), "");

    model().ProfileRowCount = 49;
    choose("行追加");
    EXPECT_EQ(model().ProfileRowCount, 50);
    EXPECT_TRUE(ui.messages.empty());
    choose("行追加");
    press("行挿入");
    EXPECT_EQ(model().ProfileRowCount, 50);
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"ﾏﾝﾎｰﾙの数は５０が限界です。", "ﾏﾝﾎｰﾙの数は５０が限界です。"}));
}

TEST_F(RowEditing, AValueStillInTheEditBoxIsCommittedBeforeAToolbarAction)
{
    fillTagged();
    grid().click(2, 0);
    editBox().setText("M2b");
    press("行挿入");  // the toolbar takes no focus: the box is committed first
    EXPECT_EQ(name(3), "M2b");
}

// Whatever the box shows is the route's before the next action, however the
// box came to show it.
TEST_F(RowEditing, WhatTheEditBoxShowsIsCommittedBeforeTheNextAction)
{
    const struct {
        const char* name;
        std::function<void()> intoTheBox;  // leaves the box open over (row, col)
        int row;
        int col;
    } cases[] = {
        {"entered again after a commit",
         [] {
             typeInto(2, 2, "0.03");
             enterEditBox();
         },
         2, 2},
        {"laid over the new last row by a delete",
         [] {
             grid().click(5, 2);
             press("行削除");
             enterEditBox();
         },
         4, 2},
        {"typed into without a focus change",
         [] {
             typeInto(3, 2, "0.03");
             typeKeys(editBox(), QStringLiteral("5"));
         },
         3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fillTagged();
        c.intoTheBox();
        editBox().setText(QStringLiteral("0.07"));
        press("縦断図");
        EXPECT_EQ(model().Rows[static_cast<std::size_t>(c.row)].ProfileText[c.col + 1], "0.07");
    }
}

TEST_F(RowEditing, ClosingTheMainWindowByItsFrameCommitsTheEditBoxAndAsks)
{
    fillTagged();
    route::MarkRouteSaved(model());
    grid().click(2, 0);
    editBox().setText(QStringLiteral("M2b"));
    ui.answers = {forms::Answer::No};
    main().close();
    EXPECT_EQ(name(2), "M2b");
    EXPECT_EQ(ui.texts(), std::vector<std::string>{mainwindow::DiscardQuestion});
    EXPECT_EQ(exits, 0);
}

TEST_F(RowEditing, TheEditBoxOpensWithTheCellsTextSelectedAndEnterCommits)
{
    fillTagged();
    // The main window is the active window, so that focus changes are told.
    main().activateWindow();
    forms::DoEvents();
    grid().click(2, 0);
    ASSERT_TRUE(editBox().hasFocus());
    EXPECT_EQ(editBox().selectedText(), "M2");
    typeKeys(editBox(), QStringLiteral("N2"));  // typing replaces the old text
    EXPECT_EQ(editBox().text(), "N2");
    pressKey(editBox(), Qt::Key_Return);
    EXPECT_FALSE(editBox().hasFocus());
    EXPECT_EQ(name(2), "N2");
}

TEST_F(InputGrid, ProfileKeyRecountsNamedRowsOfANewRouteAndOffersAppend)
{
    fillRoute(3);
    model().ProfileRowCount = 50;
    press("縦断図");
    EXPECT_EQ(model().ProfileRowCount, 3);
    EXPECT_TRUE(main().menuItem("行追加")->isEnabled());

    model().RowCountFromFile = 1;  // a count read from a file stands
    model().ProfileRowCount = 50;
    press("縦断図");
    EXPECT_EQ(model().ProfileRowCount, 50);
}

// The graph's グラフ非表示 hides the grid's edit box, which lies inside the
// main window.
TEST_F(InputGrid, HidingTheGraphHidesTheEditBox)
{
    fillRoute(4);
    press("縦断図");
    grid().click(2, 0);
    ASSERT_TRUE(editBox().isVisibleTo(&forms::get<入出力画面>()));
    forms::get<グラフ>().control<QPushButton>(QStringLiteral("Command1"))->click();
    EXPECT_FALSE(editBox().isVisibleTo(&forms::get<入出力画面>()));
    EXPECT_FALSE(forms::get<グラフ>().isVisible());
}

// Looking at the graph of a new, empty route edits nothing.
TEST_F(InputGrid, LookingAtTheGraphOfANewRouteLeavesNothingToSave)
{
    press("縦断図");
    forms::get<グラフ>().control<QPushButton>(QStringLiteral("Command1"))->click();
    press("終了");
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    EXPECT_EQ(exits, 1);
}

TEST_F(InputGrid, ScrollingHidesTheEditBox)
{
    fillRoute(5);
    grid().click(2, 2);
    ASSERT_TRUE(editBox().isVisibleTo(&forms::get<入出力画面>()));
    forms::get<入出力画面>().グリッド_Scroll();
    EXPECT_FALSE(editBox().isVisibleTo(&forms::get<入出力画面>()));
}

}  // namespace
