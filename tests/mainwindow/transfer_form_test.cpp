/*
 * Drives the conversion form over a three-row route and a workbook holding only the main-pipe and
 * manhole sheets. Each checkbox and line edit is found by a name followed by a sheet index in
 * parentheses, 0 for the main-pipe sheet and 1 for the manhole sheet, and 実行 runs the transfer.
 * The checks cover the completion message, the mode and erase flags kept in the model and the
 * cells written. They also cover an end row beyond the profile, an insert row out of 16-bit range
 * and a missing sheet, each giving one message and writing no cell.
 */
#include "mainwindow/データコンバート画面.h"
#include "forms/services.h"
#include "route/model.h"
#include "route/transfer.h"
#include "workbook/workbook.h"
#include "program/program.h"
#include "support/program_fixture.h"
#include "support/route_builder.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using F = route::ProfileRow;

class TransferForm : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        route::Model& m = model();
        // The builder's model replaces the whole model, so the workbook is attached only after it;
        // in the other order ExcelBook would be lost.
        m = routetest::RouteBuilder()
                .rows({F::ManholeNo, F::Station}, {{"No.1", "20"}, {"No.2", "40"}, {"No.3", "60"}})
                .model();
        book = wb::Workbook::New();
        book->add().rename(route::MainPipeSheet);
        book->add().rename(route::ManholeSheet);
        m.ExcelBook = book;
    }
    データコンバート画面& form() { return forms::show<データコンバート画面>(); }
    void type(const char* name, int k, const char* text)
    {
        // For name 開始行 and k = 0 this looks up the control named 開始行(0).
        form().control<QLineEdit>(QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(k))->setText(text);
    }
    void tick(const char* name, int k)
    {
        form().control<QCheckBox>(QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(k))->setChecked(true);
    }
    void fillBoth(const char* end)
    {
        // Both sheets' boxes are filled alike, with start row 1, the given end row and insert row
        // 1, whether or not that sheet is ticked.
        for (int k = 0; k < 2; ++k) {
            type("開始行", k, "1");
            type("終了行", k, end);
            type("挿入行番号", k, "1");
        }
    }
    void run() { form().control<QPushButton>("実行")->click(); }

    std::shared_ptr<wb::Workbook> book;
};

TEST_F(TransferForm, TransfersBothSheetsReportsAndHides)
{
    tick("転送チェック", 0);
    tick("転送チェック", 1);
    tick("消すチェック", 1);
    fillBoth("3");
    run();
    ASSERT_EQ(ui.texts(), std::vector<std::string>{"データのコンバートが完了しました。"});
    // Both sheets ticked give mode 2; only the manhole sheet's erase box was ticked, so only
    // TransferErase[1] is 1.
    EXPECT_EQ(kvt::program().model().TransferMode, 2);
    EXPECT_EQ(kvt::program().model().TransferErase[1], 1);
    EXPECT_EQ(kvt::program().model().TransferErase[0], 0);
    EXPECT_EQ(book->sheet(route::MainPipeSheet).text(22, 5), "No.1");
    EXPECT_EQ(book->sheet(route::ManholeSheet).text(10, 4), "No.3");
    EXPECT_FALSE(forms::get<データコンバート画面>().isVisible());
}

TEST_F(TransferForm, AnEndRowBeyondTheProfileStopsWhateverIsTicked)
{
    tick("転送チェック", 0);
    fillBoth("3");
    // The end row 4 exceeds the route's three profile rows.
    type("終了行", 1, "4");   // the unticked sheet's box is checked too
    run();
    ASSERT_EQ(ui.texts(),
              std::vector<std::string>{"コンバートをするデーター数が違います。終了行の確認をしてください。"});
    EXPECT_TRUE(form().isVisible());
    EXPECT_TRUE(book->sheet(route::MainPipeSheet).isEmpty(22, 5));
}

TEST_F(TransferForm, RowsOutsideSixteenBitsAreRefusedAndNotStored)
{
    tick("転送チェック", 0);
    fillBoth("3");
    // 40000 is above 32767, the largest 16-bit signed value, so the message names that limit and
    // TransferInsertRow[0] stays 0.
    type("挿入行番号", 0, "40000");
    run();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.texts()[0].find("32767"), std::string::npos);
    EXPECT_EQ(kvt::program().model().TransferInsertRow[0], 0);
    EXPECT_TRUE(book->sheet(route::MainPipeSheet).isEmpty(22, 5));
}

TEST_F(TransferForm, MissingSheetIsToldAndTheFormStays)
{
    // An empty workbook replaces the fixture's, so the manhole sheet ticked below is absent.
    kvt::program().model().ExcelBook = wb::Workbook::New();
    tick("転送チェック", 1);
    fillBoth("3");
    run();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.texts()[0].find("人孔データ"), std::string::npos);
    EXPECT_TRUE(form().isVisible());
}

TEST_F(TransferForm, NeitherTickedKeepsTheLastMode)
{
    fillBoth("3");
    run();
    EXPECT_EQ(kvt::program().model().TransferMode, 0);   // 本管データ only, at the first transfer
    EXPECT_EQ(book->sheet(route::MainPipeSheet).text(22, 5), "No.1");
    // Only the main-pipe sheet is written in the last mode, so the manhole sheet stays empty.
    EXPECT_TRUE(book->sheet(route::ManholeSheet).isEmpty(6, 4));
}

}  // namespace
