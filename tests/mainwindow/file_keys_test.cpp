// The file keys of the main window over an opened workbook: through the case
// dialog the case and its drawing switches change only with an action that
// happened, the last file key pressed is the one that runs, and the grid's
// edit box is committed before it runs; a new route leaves no form showing
// the old one.
#include "mainwindow_fixture.h"

#include <QPushButton>
#include <QRadioButton>

#include <filesystem>

#include "mainwindow/workbook_actions.h"
#include "mainwindow/当初変更画面.h"
#include "mainwindow/管データ設定画面.h"
#include "route/session.h"
#include "route/openroute.h"
#include "route/sheetio.h"
#include "route/sheetlayout.h"
#include "sample_route.h"
#include "workbook/workbook.h"

namespace {

namespace fs = std::filesystem;
using F = route::ProfileRow;

class FileKeys : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        dir = fs::temp_directory_path() /
              ("kvt_case_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        sample = dir / "sample.xlsx";
        samples::MakeSampleWorkbook(12)->saveAs(sample);
        ui.files.push_back(sample.string());
        choose("f1(1)");
        ASSERT_EQ(model().DataSet, 0);
        ASSERT_GT(model().ProfileRowCount, 2);
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        fs::remove_all(dir);
    }

    // The case dialog's choice and 実行, after a toolbar key has opened it.
    static void run(int dataSet)
    {
        forms::get<当初変更画面>().control<QRadioButton>(QStringLiteral("当初変更オプ(%1)").arg(dataSet))
            ->setChecked(true);
        forms::get<当初変更画面>().control<QPushButton>(QStringLiteral("実行"))->click();
    }

    // The rows of one case of a workbook, as its reader finds them.
    static route::Model caseOf(wb::Workbook& book, int dataSet)
    {
        route::Model m;
        route::ApplyStartValues(m);
        m.DataSet = static_cast<route::Integer>(dataSet);
        route::ReadCurrentCase(m, book);
        return m;
    }
    // Each row's name and pipe diameter (the cases differ in the diameters).
    static std::vector<std::string> names(const route::Model& m)
    {
        std::vector<std::string> out;
        for (int i = 1; i <= m.ProfileRowCount; ++i)
            out.push_back(m.Rows[static_cast<std::size_t>(i)].ProfileText[F::ManholeNo] + " " +
                          m.Rows[static_cast<std::size_t>(i)].ProfileText[F::PipeDia]);
        return out;
    }

    fs::path dir;
    fs::path sample;
};

// 保存 → 変　更 → 実行 → cancel: nothing was saved, so the tables (still the
// 当初 route) stay the 当初 case, with its switches, and the workbook's 変更
// block keeps the 変更 rows; the next save writes every block where it belongs.
TEST_F(FileKeys, ACancelledSaveInTheOtherCaseKeepsTheCaseItsSwitchesAndTheBlocks)
{
    const route::DrawingSwitches before = model().switches();
    auto original = wb::Workbook::Open(sample);
    const std::vector<std::string> changed = names(caseOf(*original, 1));
    ASSERT_NE(changed, names(caseOf(*original, 0)));

    press("保存");
    run(1);  // no file chosen: the save dialog is cancelled
    EXPECT_EQ(ui.texts(), std::vector<std::string>{mainwindow::CancelMessage});
    EXPECT_EQ(model().DataSet, 0);
    EXPECT_EQ(model().switches(), before);
    EXPECT_EQ(names(caseOf(*model().ExcelBook, 1)), changed);

    const fs::path out = dir / "saved.xlsx";
    ui.files.push_back(out.string());
    press("保存");
    run(0);
    ASSERT_TRUE(fs::exists(out));
    auto saved = wb::Workbook::Open(out);
    EXPECT_EQ(names(caseOf(*saved, 1)), changed);
    EXPECT_EQ(names(caseOf(*saved, 0)), names(caseOf(*original, 0)));
}

// A failed write to the sheets puts the case back as well.
TEST_F(FileKeys, AFailedTransferKeepsTheCase)
{
    model().ExcelBook->sheet(route::ProfileSheetName).rename("名前を変えた");
    press("転送");
    run(1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, forms::Icon::Critical);
    EXPECT_EQ(model().DataSet, 0);
    EXPECT_EQ(model().DrawTitle, 1);
}

// The dialog waits without blocking the main window: a second file key
// replaces the pending action, and 実行 runs the last one only.
TEST_F(FileKeys, ASecondFileKeyWhileTheDialogIsOpenIsTheOneThatRuns)
{
    press("開く");
    ASSERT_TRUE(forms::get<当初変更画面>().isVisible());
    const fs::path out = dir / "saved.xlsx";
    ui.files.push_back(out.string());
    press("保存");
    EXPECT_EQ(model().PendingAction, 3);
    run(0);
    ASSERT_EQ(ui.fileRequests.size(), 2u);  // the open of SetUp, then this save
    EXPECT_EQ(ui.fileRequests[1].kind, forms::FileDialogRequest::Kind::Save);
    EXPECT_TRUE(fs::exists(out));
    EXPECT_FALSE(forms::isLoaded<当初変更画面>());
}

// A value typed into the grid while the dialog waits is what its action
// writes.
TEST_F(FileKeys, TheEditBoxIsCommittedBeforeTheActionRuns)
{
    press("転送");
    grid().click(2, 0);
    editBox().setText(QStringLiteral("typed"));
    run(0);
    EXPECT_EQ(model().Rows[2].ProfileText[F::ManholeNo], "typed");
    EXPECT_EQ(model().ExcelBook->sheet(route::ProfileSheetName).text(6, 1), "typed");
}

// The pipe data table shows the rows of the route it was loaded for; a new
// route, made or opened, never shows beside the old one's names.
TEST_F(FileKeys, ANewOrOpenedRouteLetsThePipeDataTableOfTheOldOneGo)
{
    auto shownNames = [] {
        forms::show<管データ設定画面>();
        forms::FlexGrid& g = *forms::get<管データ設定画面>().control<forms::FlexGrid>(QStringLiteral("グリッド"));
        std::vector<std::string> out;
        for (int r = 1; r < g.Rows(); ++r)
            out.push_back(g.TextMatrix(r, 0));
        return out;
    };
    ASSERT_EQ(shownNames().front(), model().Rows[1].ProfileText[F::ManholeNo]);

    press("新規");
    EXPECT_FALSE(forms::isLoaded<管データ設定画面>());
    EXPECT_EQ(shownNames(), std::vector<std::string>(50, ""));

    forms::unload<管データ設定画面>();  // closed by the user
    typeInto(1, 0, "N1");
    route::MarkRouteSaved(model());
    ASSERT_EQ(shownNames().front(), "N1");
    press("新規");  // a new route over a new route
    EXPECT_FALSE(forms::isLoaded<管データ設定画面>());

    shownNames();
    ui.files.push_back(sample.string());
    choose("f1(1)");
    EXPECT_FALSE(forms::isLoaded<管データ設定画面>());
    EXPECT_EQ(shownNames().front(), model().Rows[1].ProfileText[F::ManholeNo]);
}

// Opening the 変更 case of a workbook that has none (but has inlets): the one
// message that says so, and a grid that shows its headers and no rows.
TEST_F(FileKeys, OpeningAChangedCaseThatIsNotThereShowsTheHeadersAndOneMessage)
{
    auto book = wb::Workbook::New();
    route::CreateRouteSheets(*book);
    route::Model initial;
    route::ApplyStartValues(initial);
    samples::FillSampleCase(initial, 0, 5);
    route::RecalcProfile(initial);
    route::WriteProfileSheet(initial, *book);
    route::WriteInlets(initial, *book);
    const fs::path file = dir / "initial_only.xlsx";
    book->saveAs(file);

    forms::unload<入出力画面>();  // as at the start of a run
    forms::flushDeleted();
    ui.files.push_back(file.string());
    press("開く");
    run(1);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{route::NoChangeDataMessage});
    EXPECT_EQ(model().ProfileRowCount, 0);
    ASSERT_EQ(grid().Rows(), 1);
    EXPECT_EQ(grid().TextMatrix(0, 0), " ﾏﾝﾎｰﾙNo");
    EXPECT_EQ(grid().TextMatrix(0, 12), " 勾  配 (‰)");
}

}  // namespace
