// The output-target dialog driven through its controls, headless.
#include "forms/services.h"
#include "jww/messages.h"
#include "jww/ui/screens.h"
#include "jww/ui/出力先選択画面.h"
#include "mainwindow/入出力画面.h"
#include "mainwindow/親画面.h"
#include "plan/ui/AutoCad設定画面.h"
#include "plan/ui/screens.h"
#include "profiledraw/ui/作図画面.h"
#include "program/acad_control.h"
#include "route/model.h"
#include "support/fake_acad.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The fixture's ui records messages, file requests and queued answers. Each test also gets its own
// temporary folder for the files the dialog writes or asks about.
class OutputTargetDialog : public ProgramTest {
protected:
    fs::path dir;

    void SetUp() override
    {
        ProgramTest::SetUp();
        // Both sets of screens are registered, so the dialog and the AutoCAD choice form it may
        // open can be shown.
        jww::ui::RegisterScreens();
        plan::ui::RegisterScreens();
        // The model starts from the route's start values, so OutputTarget and JwwPath are known
        // unless a test sets them.
        route::ApplyStartValues(kvt::program().model());
        std::string tmpl = (fs::temp_directory_path() / "jwwdlgXXXXXX").string();
        // mkdtemp replaces the XXXXXX in place and creates the folder, which is why it is given a
        // writable copy of the template.
        dir = ::mkdtemp(tmpl.data());
    }
    void TearDown() override
    {
        // The error_code keeps a failed removal from throwing during teardown.
        ProgramTest::TearDown();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Each helper reaches the dialog through forms::show and then finds a control by its object
    // name.
    出力先選択画面& dialog() { return forms::show<出力先選択画面>(); }
    void click(const char* name) { dialog().control<QPushButton>(QString::fromUtf8(name))->click(); }
    // Option 0 is the AutoCAD target and option 1 the JWW target, as their labels in the first
    // test show.
    void choose(int option) { dialog().control<QRadioButton>(QStringLiteral("出力先オプション(%1)").arg(option))->setChecked(true); }
    QLineEdit* box() { return dialog().control<QLineEdit>(QStringLiteral("jwwtext1")); }
    // JWW枠 is the file panel. It is shown only after confirming with option 1.
    bool panelShown() { return dialog().control<QGroupBox>(QStringLiteral("JWW枠"))->isVisible(); }
};

TEST_F(OutputTargetDialog, OpensNarrowWithNoChoiceAndAnEmptyName)
{
    出力先選択画面& d = dialog();
    EXPECT_EQ(d.windowTitle(), "出力先選択画面");
    EXPECT_EQ(d.width(), d.narrowWidth());
    EXPECT_GE(d.width(), 出力先選択画面::NarrowWidth);
    EXPECT_FALSE(d.出力先オプション[0]->isChecked());
    EXPECT_FALSE(d.出力先オプション[1]->isChecked());
    EXPECT_EQ(d.出力先オプション[0]->text(), "AutoCad　LT");
    EXPECT_EQ(d.出力先オプション[1]->text(), "JWW　座標データ");
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(box()->text().isEmpty());
}

TEST_F(OutputTargetDialog, ConfirmingWithoutAChoiceAsksForOneAndChangesNothing)
{
    // OutputTarget is preset to 0, so any change made by Command1 would show.
    kvt::program().model().OutputTarget = 0;
    click("Command1");
    EXPECT_EQ(ui.texts(), std::vector<std::string>{jww::ChooseTargetMessage});
    EXPECT_EQ(kvt::program().model().OutputTarget, 0);
    EXPECT_FALSE(panelShown());
}

TEST_F(OutputTargetDialog, BackingOutOfTheFilePanelKeepsTheOutputTarget)
{
    kvt::program().model().OutputTarget = 0;
    choose(1);
    click("Command1");
    EXPECT_TRUE(panelShown());
    // Opening the panel widens the dialog, and going back narrows it again.
    EXPECT_EQ(dialog().width(), dialog().wideWidth());
    EXPECT_GT(dialog().wideWidth(), dialog().narrowWidth());
    EXPECT_EQ(kvt::program().model().OutputTarget, 0);
    click("jww戻るボタン");
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(dialog().width(), dialog().narrowWidth());
    // Command2 closes and unloads the dialog without touching the target.
    click("Command2");
    EXPECT_FALSE(forms::isLoaded<出力先選択画面>());
    EXPECT_EQ(kvt::program().model().OutputTarget, 0);
}

TEST_F(OutputTargetDialog, ATypedNameIsTakenWithItsEndingInAnyCase)
{
    choose(1);
    click("Command1");
    // The upper-case .TXT is kept as typed; no .txt is added.
    const std::string typed = (dir / "route.TXT").string();
    box()->setText(QString::fromStdString(typed));
    click("jww実行ボタン");
    EXPECT_TRUE(ui.texts().empty());
    EXPECT_EQ(kvt::program().model().JwwPath, typed);
    EXPECT_EQ(kvt::program().model().OutputTarget, 1);
    // Running the export hides the dialog but leaves it loaded, and shows the drawing screen.
    EXPECT_TRUE(forms::get<作図画面>().isVisible());
    ASSERT_TRUE(forms::isLoaded<出力先選択画面>());
    EXPECT_FALSE(forms::get<出力先選択画面>().isVisible());
}

TEST_F(OutputTargetDialog, AnEmptyNameIsRefused)
{
    kvt::program().model().JwwPath = "earlier.txt";
    choose(1);
    click("Command1");
    // A blank name and a spaces-only name are both refused. The messages are cleared on each turn,
    // so each turn sees exactly one message.
    for (const char* name : {"", "   "}) {
        ui.messages.clear();
        box()->setText(QString::fromUtf8(name));
        click("jww実行ボタン");
        EXPECT_EQ(ui.texts(), std::vector<std::string>{jww::EmptyNameMessage});
        EXPECT_EQ(kvt::program().model().JwwPath, "earlier.txt");
        EXPECT_EQ(kvt::program().model().OutputTarget, 0);
        EXPECT_TRUE(panelShown());
    }
}

TEST_F(OutputTargetDialog, TheFileDialogSavesAndAsksBeforeReplacingTheFinalName)
{
    std::ofstream(dir / "old.txt") << "keep";
    choose(1);
    click("Command1");
    // Cancelled: nothing changes.
    click("Command3");
    // No file is queued in ui.files, so the file dialog counts as cancelled. The request is still
    // recorded, as a save dialog.
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].kind, forms::FileDialogRequest::Kind::Save);
    EXPECT_TRUE(box()->text().isEmpty());
    // "old" becomes "old.txt", which exists: the user is asked, and says no.
    ui.files.push_back((dir / "old").string());
    ui.answers.push_back(forms::Answer::No);
    click("Command3");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].buttons, forms::Buttons::YesNo);
    EXPECT_NE(ui.messages[0].text.find((dir / "old.txt").string()), std::string::npos);
    EXPECT_TRUE(box()->text().isEmpty());
    // Yes: the box shows the final name, and 実行 does not ask again.
    ui.files.push_back((dir / "old").string());
    ui.answers.push_back(forms::Answer::Yes);
    click("Command3");
    EXPECT_EQ(box()->text().toStdString(), (dir / "old.txt").string());
    click("jww実行ボタン");
    // The count stays at 2: the No and the Yes each produced one question, and 実行 added none.
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(kvt::program().model().JwwPath, (dir / "old.txt").string());
    EXPECT_EQ(kvt::program().model().OutputTarget, 1);
}

TEST_F(OutputTargetDialog, ATypedNameOfAnExistingFileIsAskedAbout)
{
    std::ofstream(dir / "b.txt") << "keep";
    choose(1);
    click("Command1");
    // The typed "b" becomes b.txt, which exists, so 実行 asks. The answer No leaves both the target
    // and the path untouched.
    box()->setText(QString::fromStdString((dir / "b").string()));
    ui.answers.push_back(forms::Answer::No);
    click("jww実行ボタン");
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(kvt::program().model().OutputTarget, 0);
    EXPECT_TRUE(kvt::program().model().JwwPath.empty());
}

TEST_F(OutputTargetDialog, WithoutTheAutoCadControlTheAutoCadChoiceChangesNothing)
{
    kvt::program().model().OutputTarget = 1;
    choose(0);
    click("Command1");
    // No control factory is set, so the AutoCAD choice cannot reach a control.
    EXPECT_EQ(ui.texts(), std::vector<std::string>{kvt::NoAcadMessage});
    EXPECT_EQ(kvt::program().model().OutputTarget, 1);
    EXPECT_TRUE(forms::isLoaded<出力先選択画面>());
    EXPECT_FALSE(forms::isLoaded<AutoCad設定画面>()) << "a later choice tries the control again";
}

TEST_F(OutputTargetDialog, AControlThatCannotAnswerIsToldAndChangesNothing)
{
    FakeAcadControls acad;
    // The fake control lacks GetExecutMax, so the answer the dialog needs cannot be had.
    acad.setUp = [](FakeAcadControl& c) { c.missing.insert("GetExecutMax"); };
    kvt::program().setAcadControlFactory(acad.factory());
    kvt::program().model().OutputTarget = 1;
    choose(0);
    click("Command1");
    EXPECT_EQ(ui.texts(), std::vector<std::string>{kvt::NoAcadMessage});
    EXPECT_EQ(kvt::program().model().OutputTarget, 1);
    EXPECT_TRUE(forms::isLoaded<出力先選択画面>());
    EXPECT_FALSE(forms::isLoaded<作図画面>());
}

TEST_F(OutputTargetDialog, WithAnAutoCadRunningTheDrawingScreenOpensAndTheMainWindowIsMinimised)
{
    FakeAcadControls acad;
    // The fake reports a running AutoCAD.
    acad.setUp = [](FakeAcadControl& c) { c.running = 1; };
    kvt::program().setAcadControlFactory(acad.factory());
    kvt::program().model().OutputTarget = 1;
    forms::show<親画面>();
    choose(0);
    click("Command1");
    EXPECT_EQ(kvt::program().model().OutputTarget, 0);
    EXPECT_TRUE(forms::get<作図画面>().isVisible());
    EXPECT_TRUE(forms::get<親画面>().windowState() & Qt::WindowMinimized);
    // The shared control answered, its form loaded without showing itself.
    FakeAcadControl* shared = acad.get("AutoCad設定画面.PlotvaneX1");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(acad.made("AutoCad設定画面.PlotvaneX1"), 1);
    EXPECT_EQ(std::count(shared->calls.begin(), shared->calls.end(), "GetExecutMax"), 2)
        << "the choice form's load asks, then the dialog";
    ASSERT_TRUE(forms::isLoaded<AutoCad設定画面>());
    EXPECT_FALSE(forms::get<AutoCad設定画面>().isVisible());
    EXPECT_FALSE(forms::isLoaded<出力先選択画面>());
}

TEST_F(OutputTargetDialog, WithNoAutoCadRunningTheChoiceFormIsShown)
{
    FakeAcadControls acad;
    // A single product is offered, so the list holds two entries.
    acad.setUp = [](FakeAcadControl& c) { c.products = {{acadhost::atACLT98, "AutoCAD LT 98"}}; };
    kvt::program().setAcadControlFactory(acad.factory());
    kvt::program().model().OutputTarget = 1;
    forms::show<親画面>();
    choose(0);
    click("Command1");
    EXPECT_EQ(kvt::program().model().OutputTarget, 0);
    ASSERT_TRUE(forms::isLoaded<AutoCad設定画面>());
    AutoCad設定画面& choice = forms::get<AutoCad設定画面>();
    EXPECT_TRUE(choice.isVisible());
    EXPECT_EQ(choice.ListBox1->count(), 2) << "NOACAD and the product";
    EXPECT_FALSE(forms::isLoaded<作図画面>());
    EXPECT_FALSE(forms::get<親画面>().windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(forms::isLoaded<出力先選択画面>());
}

}  // namespace

namespace {

TEST_F(OutputTargetDialog, TheMainWindowsDrawMenuOpensTheDialog)
{
    // The "lt" menu item opens the dialog with the JWW option unchecked.
    forms::show<親画面>().Menu_Click(QStringLiteral("lt"));
    ASSERT_TRUE(forms::isLoaded<出力先選択画面>());
    EXPECT_TRUE(forms::get<出力先選択画面>().isVisible());
    EXPECT_FALSE(forms::get<出力先選択画面>().出力先オプション[1]->isChecked());
}

}  // namespace

#include "support/routes.h"
#include "support/jww_parse.h"

#include <sstream>

namespace {

TEST_F(OutputTargetDialog, TheWholeRoadFromTheDialogToTheWrittenFile)
{
    // The small route gives the drawing rows to draw.
    kvt::program().model() = routetest::SmallRoute();
    choose(1);
    click("Command1");
    box()->setText(QString::fromStdString((dir / "profile").string()));
    // The typed name "profile" is written as profile.txt.
    click("jww実行ボタン");
    作図画面& screen = forms::get<作図画面>();
    ASSERT_TRUE(screen.isVisible());
    screen.作図開始ボタン->click();
    EXPECT_EQ(ui.texts().back(), jww::CompletedMessage);
    std::ifstream in(dir / "profile.txt", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The file must parse, and its last record must be the title text.
    const auto records = jwwtest::ParseJww(bytes.str());
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().text, "縦　断　図");
}

}  // namespace
