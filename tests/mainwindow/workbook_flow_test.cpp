// The file actions through the main window, headless: open through the case
// dialog, save, new over an opened workbook, read again, write to the sheets,
// the sheet window, and every cancel and failure path.
#include "mainwindow_fixture.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

#include <filesystem>
#include <fstream>
#include <functional>

#include "mainwindow/sheetwindow.h"
#include "mainwindow/workbook_actions.h"
#include "mainwindow/グラフ.h"
#include "mainwindow/当初変更画面.h"
#include "mainwindow/待表示.h"
#include "route/openroute.h"
#include "route/sheetio.h"
#include "route/sheetlayout.h"
#include "route/session.h"
#include "sample_route.h"
#include "workbook/workbook.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder holding a 12-row sample workbook. A file is given to the
// next file dialog by pushing its path onto ui.files before the action that asks.
class WorkbookFlow : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The process id and test name keep parallel runs and separate tests out of each other's
        // folder; remove_all first clears anything left by a run that stopped before TearDown.
        dir = fs::temp_directory_path() /
              ("kvt_flow_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        sample = dir / "sample.xlsx";
        samples::MakeSampleWorkbook(12)->saveAs(sample);
    }
    void TearDown() override
    {
        // The base fixture is torn down before the folder goes, so nothing the program still holds
        // points into a folder already removed.
        MainWindowTest::TearDown();
        fs::remove_all(dir);
    }

    // The route of one case as the workbook's own reader finds it.
    static std::unique_ptr<route::Model> readIndependently(const fs::path& file, int dataSet)
    {
        // A separate model, not the program's, is filled, so it serves as the reference the
        // program's state is compared against.
        auto m = std::make_unique<route::Model>();
        route::ApplyStartValues(*m);
        // DataSet is set after the start values, so the case read is the one asked for, whatever
        // the start values hold.
        m->DataSet = static_cast<route::Integer>(dataSet);
        auto book = wb::Workbook::Open(file);
        route::ReadWholeWorkbook(*m, *book);
        return m;
    }

    // The toolbar's file key, the case dialog's choice and 実行.
    void throughCaseDialog(const char* key, int dataSet)
    {
        press(key);
        // The radio button's index is the data set, 0 or 1 here; if no path is queued, the file
        // dialog that 実行 leads to is answered as cancelled.
        forms::get<当初変更画面>().control<QRadioButton>(QStringLiteral("当初変更オプ(%1)").arg(dataSet))
            ->setChecked(true);
        forms::get<当初変更画面>().control<QPushButton>(QStringLiteral("実行"))->click();
    }
    void openThroughCaseDialog(const fs::path& file, int dataSet)
    {
        // The path is queued before the key, so the file dialog opened after 実行 takes it.
        ui.files.push_back(file.string());
        throughCaseDialog("開く", dataSet);
    }
    void saveThroughCaseDialog(const fs::path& file)
    {
        ui.files.push_back(file.string());
        // Saving keeps whichever case is loaded.
        throughCaseDialog("保存", model().DataSet);
    }
    void openFromMenu(const fs::path& file)
    {
        ui.files.push_back(file.string());
        // The menu's f1(1) item opens the file directly, without the case dialog, and the case
        // stays 0.
        choose("f1(1)");
    }

    fs::path dir;
    fs::path sample;
};

// Case 1 is opened and compared row by row with the reference read: grid column 0 holds
// ProfileText[1] and column 3 holds ProfileText[4].
TEST_F(WorkbookFlow, OpeningTheChangedCaseThroughTheCaseDialogFillsTheGridAndEnablesTheMenus)
{
    openThroughCaseDialog(sample, 1);
    auto expected = readIndependently(sample, 1);
    ASSERT_GT(expected->ProfileRowCount, 1);
    const route::Model& m = model();
    EXPECT_EQ(m.DataSet, 1);
    EXPECT_EQ(m.ProfileRowCount, expected->ProfileRowCount);
    // One grid row per profile row, plus header row 0.
    EXPECT_EQ(grid().Rows(), expected->ProfileRowCount + 1);
    for (int i = 1; i <= m.ProfileRowCount; ++i) {
        EXPECT_EQ(grid().TextMatrix(i, 0), expected->Rows[i].ProfileText[1]) << i;
        EXPECT_EQ(grid().TextMatrix(i, 3), expected->Rows[i].ProfileText[4]) << i;
    }
    EXPECT_EQ(forms::get<入出力画面>().windowTitle(), "変　更");
    EXPECT_TRUE(forms::get<入出力画面>().isVisible());
    EXPECT_EQ(m.OwnsExcel, -1);
    EXPECT_EQ(m.BookState, 2);
    EXPECT_EQ(m.RowCountFromFile, 1);
    EXPECT_EQ(m.WorkbookPath, sample.string());
    EXPECT_FALSE(route::HasUnsavedEdits(m));
    for (const char* item : {"f1(3)", "各種設定", "簡単設定", "lt", "co", "行追加"})
        EXPECT_TRUE(main().menuItem(item)->isEnabled()) << item;
    for (const char* key : {"保存", "行挿入", "行削除", "縦断図", "読込", "転送", "表示"})
        EXPECT_TRUE(main().button(key)->isEnabled()) << key;
    // 非表示 stays disabled, since no sheet window has been shown yet.
    EXPECT_FALSE(main().button("非表示")->isEnabled());
    EXPECT_FALSE(forms::get<待表示>().isVisible());

    // Exactly one file dialog was asked for: an open dialog starting in the home folder, as no
    // folder has been used yet.
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    const forms::FileDialogRequest& request = ui.fileRequests[0];
    EXPECT_EQ(request.kind, forms::FileDialogRequest::Kind::Open);
    EXPECT_NE(request.filter.find("*.xlsx"), std::string::npos);
    // The closing parenthesis tells the .xls entry apart from the *.xlsx text, which also begins
    // with *.xls.
    EXPECT_NE(request.filter.find("*.xls)"), std::string::npos);
    EXPECT_EQ(request.startDir, QDir::homePath().toStdString());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(WorkbookFlow, TheOpenDialogStartsInTheFolderLastUsed)
{
    openFromMenu(sample);
    openFromMenu(sample);
    ASSERT_EQ(ui.fileRequests.size(), 2u);
    // The second open dialog starts in the folder of the file opened first.
    EXPECT_EQ(fs::path(ui.fileRequests[1].startDir), dir);
}

TEST_F(WorkbookFlow, CancellingTheOpenDialogLeavesTheRouteTheCaseAndTheWorkbook)
{
    openFromMenu(sample);
    const auto book = model().ExcelBook;
    const std::string first = model().Rows[1].ProfileText[1];
    // With no path queued the open is cancelled: the case stays 0 from the menu open, and
    // DrawTitle, workbook, first row and OwnsExcel are unchanged.
    throughCaseDialog("開く", 1);  // no file answered: the dialog is cancelled
    EXPECT_EQ(ui.texts(), std::vector<std::string>{mainwindow::CancelMessage});
    EXPECT_EQ(model().DataSet, 0);
    EXPECT_EQ(model().DrawTitle, 1);
    EXPECT_EQ(model().ExcelBook, book);
    EXPECT_EQ(model().Rows[1].ProfileText[1], first);
    EXPECT_EQ(model().OwnsExcel, -1);
}

TEST_F(WorkbookFlow, AFailedOpenSaysSoAndKeepsTheOldRouteWhole)
{
    openFromMenu(sample);
    const auto book = model().ExcelBook;
    // A full copy is kept, so SameRoute can show that neither failure touched the route.
    const route::Model before = model();
    const fs::path broken = dir / "broken.xlsx";
    // One file is plain text and cannot be read as a workbook; the other is a valid workbook with
    // no route sheets.
    std::ofstream(broken) << "not a workbook";
    auto noSheets = wb::Workbook::New();
    const fs::path foreign = dir / "foreign.xlsx";
    noSheets->saveAs(foreign);

    for (const fs::path& file : {broken, foreign}) {
        ui.messages.clear();
        openFromMenu(file);
        ASSERT_EQ(ui.messages.size(), 1u) << file;
        // rfind from position 0 returning 0 means the message begins with this text.
        EXPECT_EQ(ui.messages[0].text.rfind("ファイルを開けませんでした。", 0), 0u) << ui.messages[0].text;
        EXPECT_EQ(model().ExcelBook, book);
        EXPECT_TRUE(route::SameRoute(model(), before));
        EXPECT_EQ(model().WorkbookPath, sample.string());
        EXPECT_FALSE(forms::get<待表示>().isVisible());
    }
    // One request for the first open plus one per failed file makes 3, so a failure does not
    // reopen the dialog.
    EXPECT_EQ(ui.fileRequests.size(), 3u);  // never asked again by itself
}

TEST_F(WorkbookFlow, SaveWritesAFileThatReopensEqual)
{
    openThroughCaseDialog(sample, 0);
    // Typing into the grid is what makes HasUnsavedEdits true.
    typeInto(2, 0, "M-edited");
    EXPECT_TRUE(route::HasUnsavedEdits(model()));
    const fs::path out = dir / "saved.xlsx";
    saveThroughCaseDialog(out);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_FALSE(route::HasUnsavedEdits(model()));
    EXPECT_EQ(model().WorkbookPath, out.string());
    待表示& wait = forms::get<待表示>();
    EXPECT_TRUE(wait.isVisible());
    EXPECT_EQ(wait.windowTitle(), "保存が完了したよ ﾁｭｰﾁｭｰ・・");
    EXPECT_TRUE(wait.終了ボタン->isVisibleTo(&wait));
    EXPECT_TRUE(wait.継続ボタン->isVisibleTo(&wait));
    const forms::FileDialogRequest& request = ui.fileRequests.back();
    EXPECT_EQ(request.kind, forms::FileDialogRequest::Kind::Save);
    EXPECT_NE(request.filter.find("*.xlsx"), std::string::npos);
    // The save dialog offers .xlsx and, unlike the open dialog, no .xls entry.
    EXPECT_EQ(request.filter.find("*.xls)"), std::string::npos);

    const route::Model saved = model();
    auto reread = readIndependently(out, 0);
    // The file read back on its own must hold the route exactly as it stood when saved.
    EXPECT_TRUE(route::SameRoute(*reread, saved)) << "the file holds the route as it was saved";
    EXPECT_EQ(reread->SectionGrade, saved.SectionGrade);  // computed again alike
    EXPECT_EQ(reread->Rows[2].ProfileText[1], "M-edited");
    // And through the program.
    wait.継続ボタン->click();
    openFromMenu(out);
    EXPECT_TRUE(route::SameRoute(model(), saved));
}

TEST_F(WorkbookFlow, NewOverAnOpenedWorkbookThenSaveHoldsNothingOfTheOldWorkbook)
{
    openThroughCaseDialog(sample, 0);
    // 新規 over an opened workbook gives BookState 1, no row count from a file, IpCount -2 and 50
    // blank profile rows.
    press("新規");
    EXPECT_EQ(model().BookState, 1);
    EXPECT_EQ(model().RowCountFromFile, 0);
    EXPECT_EQ(model().IpCount, -2);
    EXPECT_EQ(model().ProfileRowCount, 50);
    typeInto(1, 0, "N1");
    const fs::path out = dir / "new.xlsx";
    saveThroughCaseDialog(out);
    ASSERT_TRUE(fs::exists(out));

    auto book = wb::Workbook::Open(out);
    wb::Sheet& profile = book->sheet(route::ProfileSheetName);
    // Profile row 1 sits at sheet row 5, so N1 is at row 5, column 1, and the rows below it must
    // be empty.
    EXPECT_EQ(profile.text(5, 1), "N1");
    for (int r = 6; r <= 55; ++r)
        EXPECT_EQ(profile.text(r, 1), "") << r;
    // Columns 21 to 39 of the profile rows must be empty, so nothing of the old workbook's other
    // case survives.
    for (int r = 5; r <= 55; ++r)
        for (int c = 21; c <= 39; ++c)
            EXPECT_EQ(profile.text(r, c), "") << "the other case, row " << r << " column " << c;
    EXPECT_EQ(profile.text(5, 15), "");  // no pipe name of the old workbook
    // No main-pipe sheet is carried into the new file.
    EXPECT_EQ(book->find(route::MainPipeSheetName), nullptr);
    auto reread = readIndependently(out, 0);
    EXPECT_EQ(reread->IpCount, -2);
    // The reread counts, pipe names and borehole datum must all be empty, so none of the old
    // workbook's values leak through the save.
    EXPECT_EQ(reread->InletCount, 0);
    EXPECT_EQ(reread->InflowPipe[0], "");
    EXPECT_EQ(reread->BuriedPipeCount, 0);
    EXPECT_EQ(reread->SectionPointCount, 1);
    EXPECT_EQ(reread->Borehole.DatumLevel, "");
}

TEST_F(WorkbookFlow, CancellingTheSaveDialogSaysSoAndKeepsTheEditsUnsaved)
{
    openFromMenu(sample);
    typeInto(1, 0, "X");
    // No path queued, so the save is cancelled.
    throughCaseDialog("保存", 0);  // no file answered
    EXPECT_EQ(ui.texts(), std::vector<std::string>{mainwindow::CancelMessage});
    EXPECT_FALSE(forms::get<待表示>().isVisible());
    EXPECT_TRUE(route::HasUnsavedEdits(model()));
}

TEST_F(WorkbookFlow, AFailedSaveIsReportedAndTheRouteStaysUnsaved)
{
    openFromMenu(sample);
    typeInto(1, 0, "X");
    // A path inside a folder that does not exist makes the write fail; f1(3) saves from the menu
    // without the case dialog.
    ui.files.push_back((dir / "no such folder" / "out.xlsx").string());
    choose("f1(3)");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("保存できませんでした。", 0), 0u) << ui.messages[0].text;
    EXPECT_TRUE(route::HasUnsavedEdits(model()));
    EXPECT_EQ(model().WorkbookPath, sample.string());
    EXPECT_FALSE(forms::get<待表示>().isVisible());
}

TEST_F(WorkbookFlow, SavingOverAnotherFileAsksFirst)
{
    openFromMenu(sample);
    const fs::path other = dir / "other.xlsx";
    std::ofstream(other) << "keep me";
    ui.files.push_back(other.string());
    // Answering No to the overwrite question gives that question, then the cancel message, and
    // leaves the file's content as it was.
    ui.answers = {forms::Answer::No};
    choose("f1(3)");
    EXPECT_EQ(ui.messages.size(), 2u);  // the question, then the cancel
    EXPECT_EQ(ui.messages[0].buttons, forms::Buttons::YesNo);
    std::ifstream in(other);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "keep me");

    // Nor is the workbook's own file replaced without a question.
    ui.messages.clear();
    // The file's write time shows whether it was rewritten.
    const auto before = fs::last_write_time(sample);
    ui.files.push_back(sample.string());
    ui.answers = {forms::Answer::No};
    choose("f1(3)");
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].buttons, forms::Buttons::YesNo);
    EXPECT_EQ(fs::last_write_time(sample), before);
    ui.messages.clear();
    ui.files.push_back(sample.string());
    ui.answers = {forms::Answer::Yes};
    choose("f1(3)");
    // With Yes, the question is the only message, and the file's write time changes.
    EXPECT_EQ(ui.texts(), std::vector<std::string>{ui.messages.at(0).text});  // the question alone
    EXPECT_NE(fs::last_write_time(sample), before);
}

// The name chosen is the name written: ".xlsx" is added to a name without it,
// and nothing of the name is taken for an ending to replace.
TEST_F(WorkbookFlow, SavingKeepsTheWholeNameChosen)
{
    // The opened file's name holds a dot, and the name chosen is 路線1.2, so a name cut at its last
    // dot would land on the open file.
    const fs::path open = dir / "路線1.xlsx";
    fs::copy_file(sample, open);
    openFromMenu(open);
    const auto openTime = fs::last_write_time(open);
    ui.files.push_back((dir / "路線1.2").string());
    choose("f1(3)");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(fs::exists(dir / "路線1.2.xlsx"));
    EXPECT_EQ(fs::last_write_time(open), openTime);
    EXPECT_EQ(model().WorkbookPath, (dir / "路線1.2.xlsx").string());
}

// The ending is added unless the name already ends in .xlsx, in any letter case; an .xls name gets
// .xlsx appended and is never cut.
TEST(WorkbookSaveName, AddsTheEndingAndNeverCutsTheName)
{
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"/d/路線1.2", "/d/路線1.2.xlsx"}, {"/d/R6.03.15", "/d/R6.03.15.xlsx"}, {"/d/route", "/d/route.xlsx"},
        {"/d/route.xlsx", "/d/route.xlsx"}, {"/d/ROUTE.XLSX", "/d/ROUTE.XLSX"},  {"/d/route.xls", "/d/route.xls.xlsx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mainwindow::WorkbookSaveName(c.chosen), fs::path(c.written)) << c.chosen;
}

TEST_F(WorkbookFlow, OpeningOverUnsavedEditsAsksAndStaysOnNo)
{
    openFromMenu(sample);
    typeInto(1, 0, "X");
    // No is queued before the open, so the unsaved-edits question ends it before any file dialog
    // and the edit stays.
    ui.answers = {forms::Answer::No};
    openThroughCaseDialog(sample, 1);
    EXPECT_EQ(ui.fileRequests.size(), 1u);  // no file dialog after No
    EXPECT_EQ(model().Rows[1].ProfileText[1], "X");
    EXPECT_EQ(model().DataSet, 0);
}

TEST_F(WorkbookFlow, RowsInsertedAndDeletedKeepTheirPipeNamesThroughASave)
{
    openFromMenu(sample);
    const int n = model().ProfileRowCount;
    auto before = readIndependently(sample, 0);
    // Pipe names are set straight into case 0's raw sheet text for rows 2 and 3, which the insert
    // and delete that follow must carry to the saved sheet.
    model().RawSheetText[0][2][route::ProfileRow::PipeName] = "管2";
    model().RawSheetText[0][3][route::ProfileRow::PipeName] = "管3";
    grid().click(2, 0);
    press("行挿入");
    grid().click(5, 0);
    press("行削除");
    const fs::path out = dir / "rows.xlsx";
    ui.files.push_back(out.string());
    choose("f1(3)");
    auto book = wb::Workbook::Open(out);
    wb::Sheet& profile = book->sheet(route::ProfileSheetName);
    EXPECT_EQ(profile.text(5 + 2, 1), before->Rows[2].ProfileText[1]);
    EXPECT_EQ(profile.text(5 + 2, 15), "管2");
    EXPECT_EQ(profile.text(5 + 3, 15), "管3");
    // The sheet row 6 left blank, in both the first column and the pipe-name column, is taken for
    // the inserted row.
    EXPECT_EQ(profile.text(5 + 1, 1), "");  // the inserted row
    EXPECT_EQ(profile.text(5 + 1, 15), "");
    auto reread = readIndependently(out, 0);
    // One insert and one delete leave the row count at n.
    EXPECT_EQ(reread->ProfileRowCount, n);
    EXPECT_EQ(reread->Rows[3].ManholeType, before->Rows[2].ManholeType);
    EXPECT_EQ(reread->Rows[3].JunctionPipe[1], before->Rows[2].JunctionPipe[1]);
}

TEST_F(WorkbookFlow, TransferWritesTheSheetsAndTheSheetWindowShowsThem)
{
    openFromMenu(sample);
    typeInto(1, 0, "T1");
    // 転送 writes the route into the opened workbook's sheets, not to a file, so the edits stay
    // unsaved.
    throughCaseDialog("転送", 0);
    wb::Sheet& profile = model().ExcelBook->sheet(route::ProfileSheetName);
    EXPECT_EQ(profile.text(5, 1), "T1");
    EXPECT_TRUE(main().button("表示")->isEnabled());
    EXPECT_TRUE(main().button("読込")->isEnabled());
    EXPECT_TRUE(route::HasUnsavedEdits(model()));  // written to the sheets, not to a file

    press("表示");
    SheetWindow& window = forms::get<SheetWindow>();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(main().button("非表示")->isEnabled());
    QTabWidget* tabs = window.tabs();
    // The sheet window has one tab per sheet of the workbook.
    ASSERT_EQ(tabs->count(), model().ExcelBook->count());
    int profileTab = -1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == route::ProfileSheetName)
            profileTab = i;
    ASSERT_GE(profileTab, 0);
    auto* view = qobject_cast<QTableView*>(tabs->widget(profileTab));
    ASSERT_NE(view, nullptr);
    // The view's row index 4 is sheet row 5, which holds profile row 1.
    EXPECT_EQ(view->model()->index(4, 0).data().toString(), "T1");
    // Column index 38 is headed AM, as in a spreadsheet: A to Z are 0 to 25, and AA is 26, so AM
    // is 26 + 12.
    EXPECT_EQ(view->model()->headerData(38, Qt::Horizontal, Qt::DisplayRole).toString(), "AM");

    press("非表示");
    EXPECT_FALSE(window.isVisible());
    // 非表示 stays enabled after the window is hidden.
    EXPECT_TRUE(main().button("非表示")->isEnabled());
}

TEST_F(WorkbookFlow, CellsTypedInTheSheetWindowAreReadBackByReload)
{
    openFromMenu(sample);
    // ｴｸｾﾙ画面入力 opens the sheet window and enables 読込.
    press("ｴｸｾﾙ画面入力");
    EXPECT_TRUE(main().button("読込")->isEnabled());
    SheetWindow& window = forms::get<SheetWindow>();
    EXPECT_TRUE(window.isVisible());
    auto* view = window.tabs()->findChild<QTableView*>(QString::fromUtf8(route::ProfileSheetName));
    ASSERT_NE(view, nullptr);
    // View row 5 is sheet row 6, which holds profile row 2, so S2 is expected in Rows[2] after the
    // reload.
    ASSERT_TRUE(view->model()->setData(view->model()->index(5, 0), QStringLiteral("S2"), Qt::EditRole));
    EXPECT_TRUE(route::HasUnsavedEdits(model()));

    throughCaseDialog("読込", 0);
    EXPECT_EQ(model().Rows[2].ProfileText[1], "S2");
    EXPECT_EQ(grid().TextMatrix(2, 0), "S2");
    EXPECT_TRUE(route::HasUnsavedEdits(model()));
    // The reload never loads the wait form.
    EXPECT_FALSE(forms::isLoaded<待表示>());
}

TEST_F(WorkbookFlow, ReloadingAChangedCaseThatIsNotThereSaysSoAndShowsAnEmptyGrid)
{
    // A workbook is built with only case 0, five rows long; the block lets the temporary model go
    // before the file is saved.
    auto book = wb::Workbook::New();
    route::CreateRouteSheets(*book);
    {
        route::Model only;
        route::ApplyStartValues(only);
        samples::FillSampleCase(only, 0, 5);
        route::RecalcProfile(only);
        route::FormatWorkbook(only, *book);
        route::WriteProfileSheet(only, *book);
    }
    const fs::path file = dir / "initial_only.xlsx";
    book->saveAs(file);
    openFromMenu(file);
    ASSERT_EQ(model().ProfileRowCount, 5);
    // Reloading case 1, which the file lacks, gives NoChangeDataMessage, case 1 and a grid left
    // with only its header row.
    throughCaseDialog("読込", 1);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{route::NoChangeDataMessage});
    EXPECT_EQ(model().DataSet, 1);
    EXPECT_EQ(model().ProfileRowCount, 0);
    EXPECT_EQ(grid().Rows(), 1);
}

TEST_F(WorkbookFlow, ClosingTheProgramLetsTheSheetWindowGo)
{
    openFromMenu(sample);
    press("表示");
    // Ending while the sheet window shows unloads that window and leaves no workbook held.
    press("終了");
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(forms::isLoaded<SheetWindow>());
    EXPECT_EQ(model().ExcelBook, nullptr);
}

// An opened route looked at in the graph and the program ended: the question
// about unsaved changes comes when, and only when, the user has edited the
// route, whichever the computation keeps at an inner reference point (the
// drop as typed, or the drop from its two heights).
struct GraphThenExitCase {
    const char* name;
    // 0 lets the drop as typed decide, and 1 lets the two heights decide, as the expected drop
    // text in the test shows.
    int dropPriority;
    // What the user does to the opened route before looking at the graph.
    std::function<void()> edit;
    bool asks;
};
// Lets googletest print a case by its name instead of its raw bytes.
void PrintTo(const GraphThenExitCase& c, std::ostream* os) { *os << c.name; }

class GraphThenExit : public WorkbookFlow, public testing::WithParamInterface<GraphThenExitCase> {
protected:
    // The sample as a user may leave it after typing in its sheet: the
    // downstream height of the inner reference point (row 7 of 12) lies 0.05
    // under its upstream height, while its drop still says 0.02. With the
    // heights deciding, the drop is made 0.05 on reading, and the sections'
    // slopes settle only on the next computation.
    fs::path heightsAgainstTheDrop() const
    {
        using F = route::ProfileRow;
        auto book = wb::Workbook::Open(sample);
        wb::Sheet& profile = book->sheet(route::ProfileSheetName);
        // Profile row 7 sits at sheet row 11, as profile row r sits at sheet row r + 4.
        const int row = 7 + 4;
        EXPECT_DOUBLE_EQ(profile.number(row, F::Drop), 0.02);
        // The downstream height is set 0.05 below the upstream one, against a drop of 0.02.
        profile.setNumber(row, F::RefHeightDown, profile.number(row, F::RefHeightUp) - 0.05);
        const fs::path file = dir / "heights_against_the_drop.xlsx";
        book->saveAs(file);
        return file;
    }
};

TEST_P(GraphThenExit, AsksOnlyAfterARealEdit)
{
    const GraphThenExitCase& c = GetParam();
    model().DropPriority = static_cast<route::Integer>(c.dropPriority);
    openFromMenu(heightsAgainstTheDrop());
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    // With the heights deciding, the drop reads 0.05; with the drop deciding it stays 0.02.
    ASSERT_EQ(model().Rows[7].ProfileText[route::ProfileRow::Drop], c.dropPriority == 1 ? "0.05" : "0.02");
    if (c.edit)
        c.edit();
    press("縦断図");
    // The graph's Command1 button is clicked before ending, so the graph's computation has run
    // when the question would come.
    forms::get<グラフ>().control<QPushButton>(QStringLiteral("Command1"))->click();
    // No is queued, so if the discard question comes, the program stays and exits stays 0.
    ui.answers = {forms::Answer::No};
    press("終了");
    if (c.asks) {
        EXPECT_EQ(ui.texts(), std::vector<std::string>{mainwindow::DiscardQuestion});
        EXPECT_EQ(exits, 0);
    } else {
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
        EXPECT_EQ(exits, 1);
    }
}

// The grid's 地盤高 column of row 3, typed over.
void typeGroundOfRow3() { MainWindowTest::typeInto(3, 5, QStringLiteral("11.11")); }

// Four cases: each drop priority, with and without an edit, and each test is named after its case.
INSTANTIATE_TEST_SUITE_P(
    OpenedRoute, GraphThenExit,
    testing::Values(GraphThenExitCase{"DropDecidesNothingEdited", 0, nullptr, false},
                    GraphThenExitCase{"HeightsDecideNothingEdited", 1, nullptr, false},
                    GraphThenExitCase{"DropDecidesGroundTyped", 0, typeGroundOfRow3, true},
                    GraphThenExitCase{"HeightsDecideGroundTyped", 1, typeGroundOfRow3, true}),
    [](const testing::TestParamInfo<GraphThenExitCase>& info) { return std::string(info.param.name); });

}  // namespace
