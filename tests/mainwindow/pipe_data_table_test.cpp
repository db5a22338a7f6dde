// The pipe data table read from a route sheet, through its controls.

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "forms/grid.h"
#include "forms/services.h"
#include "mainwindow/form_driver.h"
#include "mainwindow/管データ設定画面.h"
#include "mainwindow/設定画面.h"
#include "route/model.h"
#include "workbook/workbook.h"
#include "program/program.h"
#include "support/program_fixture.h"
#include "support/route_builder.h"

namespace {

using F = route::ProfileRow;
using testdrive::find;

// The program's model is shared by every form under test; each test's SetUp replaces it with the
// three-row route below.
route::Model& M() { return kvt::program().model(); }

class PipeDataTable : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // Row 1 has only a downstream reference height (12), row 3 only an upstream one (11.8),
        // and the middle 変化点 row names just four of the six fields.
        M() = routetest::RouteBuilder()
                  .rows({F::ManholeNo, F::PipeDia, F::Station, F::GroundHeight, F::RefHeightUp, F::RefHeightDown},
                        {{"No.1", "200", "0", "14", "", "12"},
                         {"変化点", "200", "20", "14"},
                         {"No.2", "200", "40", "14", "11.8"}})
                  .model();
    }

    // A workbook whose route sheet holds fields 15..19 of both cases: the
    // 当初 block in columns 15..19, the 変更 block 20 columns further.
    void openFixtureBook()
    {
        auto book = wb::Workbook::New();
        book->at(1).rename("縦断ｼｰﾄ");
        wb::Sheet& s = book->sheet("縦断ｼｰﾄ");
        // Sheet rows 5 to 7 feed route rows 1 to 3; the mm values become metres, so "250" in
        // column 16 reads as an InnerHeight of 0.25, and the 変更 block's "300" in column 36 as 0.3.
        for (int base : {0, 20}) {
            const std::string tag = base == 0 ? "当初" : "変更";
            s.setText(5, base + 15, "ﾋｭｰﾑ管" + tag);
            s.setText(5, base + 16, base == 0 ? "250" : "300");
            s.setText(5, base + 17, "75");
            s.setText(5, base + 18, "30");
            s.setText(5, base + 19, "100");
            // A text without a number, shown as it is in the grid but read as 0 for BottomThick.
            s.setText(6, base + 17, "abc");
            s.setText(7, base + 16, "220.5");
        }
        M().ExcelBook = book;
        // Both the book and the sheet set point at the same workbook.
        M().ExcelSheets = book;
    }

    管データ設定画面& table() { return forms::get<管データ設定画面>(); }

};

TEST_F(PipeDataTable, LoadsWithHeadersAndManholeNames)
{
    forms::show<管データ設定画面>();
    auto* g = find<forms::FlexGrid>(table(), "グリッド");
    // One header row plus the three route rows; the pipe type cell stays empty until the sheet is
    // read.
    ASSERT_EQ(g->Rows(), 4);
    ASSERT_EQ(g->Cols(), 6);
    EXPECT_EQ(g->TextMatrix(0, 5), "基礎厚(mm)");
    EXPECT_EQ(g->TextMatrix(2, 0), "変化点");
    EXPECT_EQ(g->TextMatrix(1, 1), "");
    EXPECT_EQ(find<QLabel>(table(), "Label1")->text(),
              "現在のバージョンでは、この表へ直接データーを入力することはできません。");
}

struct CaseColumns {
    route::Integer dataSet;
    const char* name;
    float innerHeight;
};

void PrintTo(const CaseColumns& c, std::ostream* os) { *os << c.name; }

class PipeDataCases : public PipeDataTable, public ::testing::WithParamInterface<CaseColumns> {};

TEST_P(PipeDataCases, ReadReadsFieldsFifteenToNineteenOfTheCurrentCase)
{
    // DataSet alone chooses which of the two blocks is read: 0 reads columns 15 to 19, 1 reads
    // columns 35 to 39.
    M().DataSet = GetParam().dataSet;
    openFixtureBook();
    forms::show<管データ設定画面>();
    find<QAction>(table(), "読む")->trigger();
    EXPECT_TRUE(ui.messages.empty());
    auto* g = find<forms::FlexGrid>(table(), "グリッド");
    EXPECT_EQ(g->TextMatrix(1, 1), GetParam().name);
    EXPECT_EQ(g->TextMatrix(2, 3), "abc");
    EXPECT_FLOAT_EQ(M().Rows[1].InnerHeight, GetParam().innerHeight);
    EXPECT_FLOAT_EQ(M().Rows[1].BottomThick, 0.075f);
    EXPECT_FLOAT_EQ(M().Rows[1].TopThick, 0.03f);
    EXPECT_FLOAT_EQ(M().Rows[1].FoundationThick, 0.1f);
    EXPECT_FLOAT_EQ(M().Rows[2].BottomThick, 0);  // text without a number
    EXPECT_FLOAT_EQ(M().Rows[3].InnerHeight, 0.2205f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PipeDataCases,
                         ::testing::Values(CaseColumns{0, "ﾋｭｰﾑ管当初", 0.25f}, CaseColumns{1, "ﾋｭｰﾑ管変更", 0.3f}));

TEST_F(PipeDataTable, ReadRecomputesTheProfileWithTheSheetSizes)
{
    M().PipeDimMode = 1;
    openFixtureBook();
    forms::show<管データ設定画面>();
    find<QAction>(table(), "読む")->trigger();
    // The 読む menu action only reads the sizes; only the 読込 button also recomputes the profile,
    // which fills InvertDown.
    EXPECT_EQ(M().Rows[1].ProfileText[F::InvertDown], "");  // the menu reads only
    find<QPushButton>(table(), "読込")->click();
    EXPECT_EQ(M().Rows[1].ProfileText[F::InvertDown], "12");
    // In the sheet mode the computation keeps the sizes read.
    EXPECT_FLOAT_EQ(M().Rows[1].BottomThick, 0.075f);
    EXPECT_FLOAT_EQ(M().Rows[1].InnerHeight, 0.25f);
}

TEST_F(PipeDataTable, RefusesCleanlyWithoutAWorkbookOrWithoutTheSheet)
{
    // A size set beforehand, so the test can see that neither refusal overwrites it.
    M().Rows[1].InnerHeight = 0.5f;
    forms::show<管データ設定画面>();
    auto* g = find<forms::FlexGrid>(table(), "グリッド");
    find<QPushButton>(table(), "読込")->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("ブックが開かれていない"), std::string::npos);

    auto book = wb::Workbook::New();
    M().ExcelBook = M().ExcelSheets = book;
    // A workbook without the 縦断ｼｰﾄ sheet is refused with a second message that names the sheet,
    // and the grid, the sizes and the profile stay unchanged.
    find<QAction>(table(), "読む")->trigger();
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_NE(ui.messages[1].text.find("縦断ｼｰﾄ"), std::string::npos);
    EXPECT_FLOAT_EQ(M().Rows[1].InnerHeight, 0.5f);
    EXPECT_EQ(g->TextMatrix(1, 2), "");
    EXPECT_EQ(M().Rows[1].ProfileText[F::InvertDown], "");
}

TEST_F(PipeDataTable, RowsAddedSinceLoadingGetGridRows)
{
    openFixtureBook();
    forms::show<管データ設定画面>();
    M().Rows[4].ProfileText[F::ManholeNo] = "No.3";
    // The count grows after the table was shown; 読込 rebuilds the grid to the new count, a header
    // plus four rows.
    M().ProfileRowCount = 4;
    find<QPushButton>(table(), "読込")->click();
    auto* g = find<forms::FlexGrid>(table(), "グリッド");
    ASSERT_EQ(g->Rows(), 5);
    EXPECT_EQ(g->TextMatrix(4, 0), "No.3");
}

TEST_F(PipeDataTable, OpensFromTheSettingsButtonAndBackOnlyHides)
{
    openFixtureBook();
    forms::show<設定画面>();
    find<QRadioButton>(forms::get<設定画面>(), "管種データ(1)")->setChecked(true);
    find<QPushButton>(forms::get<設定画面>(), "管種設定")->click();
    ASSERT_TRUE(forms::isLoaded<管データ設定画面>());
    EXPECT_TRUE(table().isVisible());
    find<QPushButton>(table(), "読込")->click();
    find<QPushButton>(table(), "戻る")->click();
    // 戻る only hides the table: it stays loaded and keeps the values it read.
    EXPECT_FALSE(table().isVisible());
    ASSERT_TRUE(forms::isLoaded<管データ設定画面>());
    EXPECT_EQ(find<forms::FlexGrid>(table(), "グリッド")->TextMatrix(1, 1), "ﾋｭｰﾑ管当初");
}

}  // namespace
