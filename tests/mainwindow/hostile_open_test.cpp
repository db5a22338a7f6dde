// Damaged and hostile workbooks opened through the main window: each is
// refused with a message that says what is wrong, the route that was open
// stays as it was, and nothing crashes or hangs. Far-out but valid files open
// in the time their filled cells take.
#include "mainwindow_fixture.h"

#include <QTabWidget>
#include <QTableView>

#include <filesystem>

#include "mainwindow/sheetwindow.h"
#include "mainwindow/待表示.h"
#include "route/session.h"
#include "support/processor_time.h"
#include "workbook/workbook.h"

namespace {

namespace fs = std::filesystem;

// Every file these tests open comes from the hostile folder of the test data directory.
fs::path hostile(const char* name) { return fs::path(KVT_TEST_DATA_DIR) / "hostile" / name; }

class HostileOpen : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A valid three-row route is opened first, so each refusal can be checked against a route
        // that was open; its messages are cleared below so tests see only their own.
        open(hostile("route.xlsx"));
        // The streamed text is only evaluated when the assertion fails, so messages[0] is read
        // only when there is one.
        ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
        ASSERT_EQ(model().ProfileRowCount, 3);
        ui.messages.clear();
    }
    // Opens through the file menu; gives the seconds of processor time it
    // took (the reader of legacy workbooks' included), which a busy machine
    // does not make longer.
    double open(const fs::path& file)
    {
        // The queued name is what the file dialog of the f1(1) menu item returns.
        ui.files.push_back(file.string());
        const double start = processortime::ProcessorMsWithChildren();
        choose("f1(1)");
        // The clock gives milliseconds, so 2500 of them return 2.5.
        return (processortime::ProcessorMsWithChildren() - start) / 1000;
    }
};

// One refused file and a piece of text its message must contain.
struct Refused {
    const char* file;
    const char* says;  // what the message must name
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.file; }

class RefusedWorkbook : public HostileOpen, public testing::WithParamInterface<Refused> {};

TEST_P(RefusedWorkbook, IsToldAndTheOpenRouteStays)
{
    // The workbook pointer and a full copy of the model are taken first, so the refusal can be
    // shown to change neither.
    const auto book = model().ExcelBook;
    const route::Model before = model();
    const double seconds = open(hostile(GetParam().file));
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string& text = ui.messages[0].text;
    // rfind with position 0 can only match at the start, so this is a starts-with test on the
    // common prefix.
    EXPECT_EQ(text.rfind("ファイルを開けませんでした。", 0), 0u) << text;
    EXPECT_NE(text.find(GetParam().says), std::string::npos) << text;
    EXPECT_EQ(model().ExcelBook, book);
    EXPECT_TRUE(route::SameRoute(model(), before));
    EXPECT_EQ(model().WorkbookPath, hostile("route.xlsx").string());
    // The wait window must not be left showing after the refusal.
    EXPECT_FALSE(forms::get<待表示>().isVisible());
    EXPECT_LT(seconds, 10) << "seconds of processor time";
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedWorkbook,
    testing::Values(Refused{"strings_not_linked.xlsx", "共有文字列の表が結び付けられていません"},
                    Refused{"negative_row.xlsx", "行番号「-5」"},
                    Refused{"column_beyond_sheet.xlsx", "「CRXQ6」"},
                    Refused{"string_index_out_of_range.xlsx", "共有文字列番号「99」"},
                    Refused{"reference_overflow.xlsx", "「D99999999999」"},
                    Refused{"row_number_overflow.xlsx", "行番号「99999999999」"},
                    Refused{"row_beyond_sheet.xlsx", "行番号「1048577」"},
                    Refused{"number_nan.xlsx", "数値「NaN」"},
                    Refused{"number_inf.xlsx", "数値「inf」"},
                    Refused{"number_hex.xlsx", "数値「0x1p3」"},
                    Refused{"rows_out_of_order.xlsx", "行 6 が行 7 の後"},
                    Refused{"cell_in_wrong_row.xlsx", "セル F9 が行 6 の中"},
                    Refused{"unknown_cell_type.xlsx", "種類「x」"},
                    Refused{"control_character_reference.xlsx", "XML で使えない文字"},
                    Refused{"invalid_utf8.xlsx", "UTF-8 の XML ではありません"},
                    Refused{"sheets_share_a_part.xlsx", "別のシートのもの"},
                    Refused{"sheet_named_twice.xlsx", "が二つあります"},
                    Refused{"deep_nesting.xlsx", "入れ子が深すぎます"},
                    Refused{"overlapping_columns.xlsx", "列の範囲"},
                    Refused{"declares_4gb.xlsx", "4294967280 バイト"},
                    Refused{"part_too_large.xlsx", "大きすぎます"},
                    Refused{"part_larger_than_declared.xlsx", "書かれた大きさを超えます"},
                    Refused{"parts_overlap.xlsx", "重なっています"},
                    Refused{"legacy_bit_flipped.xls", "読む途中で止まりました"},
                    Refused{"legacy_sheet_name_control_character.xls", "シート名「ＩＰ座_x0001_"}),
    [](const auto& info) { return fs::path(info.param.file).stem().string(); });

TEST_F(HostileOpen, ABlankOrZeroCellInTheLastRowCountsNoRowsAndOpensAtOnce)
{
    for (const char* file : {"zero_in_last_row.xlsx", "blank_in_last_row.xlsx"}) {
        // Cleared each time round, so the second file is judged on its own messages.
        ui.messages.clear();
        const double seconds = open(hostile(file));
        EXPECT_TRUE(ui.messages.empty()) << file << ": " << ui.messages[0].text;
        EXPECT_EQ(model().WorkbookPath, hostile(file).string());
        // Both files must count the same three rows and open within half the refused files' limit.
        EXPECT_EQ(model().ProfileRowCount, 3) << file;
        EXPECT_LT(seconds, 5) << file << ": seconds of processor time";
    }
}

TEST_F(HostileOpen, TheSheetWindowShowsATextInTheFarCornerAtOnce)
{
    open(hostile("text_in_far_corner.xlsx"));
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    // Only the display is timed here, with ProcessorMs rather than the WithChildren clock the
    // opens use.
    const double start = processortime::ProcessorMs();
    press("表示");
    mainwindow::RefreshSheetWindow();
    const double seconds = (processortime::ProcessorMs() - start) / 1000;
    auto* view = forms::get<SheetWindow>().tabs()->findChild<QTableView*>(QStringLiteral("縦断ｼｰﾄ"));
    ASSERT_NE(view, nullptr);
    // The view holds 1048576 + 20 rows, so row index 1048575, column 255, lies inside it and must
    // carry the far text.
    EXPECT_EQ(view->model()->rowCount(), 1048576 + 20);
    EXPECT_EQ(view->model()->index(1048575, 255).data().toString(), QStringLiteral("遠い隅の長いメモ書き"));
    EXPECT_LT(seconds, 3) << "seconds of processor time";
}

}  // namespace
