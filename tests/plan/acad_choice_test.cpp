// The AutoCAD choice form, driven through its controls with its control
// played by a double: the load with and without a running AutoCAD, the
// product list and its selection, the refusals on the status line, the
// launch in single-document mode with the start-up dialog closed and the
// window sized, the drawing screen only after a launch that started, the
// end of AutoCAD, and 戻る.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <string>
#include <vector>

#include "mainwindow/入出力画面.h"
#include "mainwindow/親画面.h"
#include "plan/ui/AutoCad設定画面.h"
#include "plan_screens_fixture.h"
#include "profiledraw/ui/作図画面.h"
#include "program/acad_control.h"
#include "route/model.h"
#include "support/case_names.h"

namespace {

using plan::ui::AcadEndedMessage;
using plan::ui::LaunchFailedMessage;
using plan::ui::NoProductMessage;
using plan::ui::NotInstalledMessage;
using testcases::PrintTo;

// Fixture for the AutoCAD choice form: every test gets the fake control with three products and
// only LT 98 installed, and a test may change the fake through its own setUp member.
class AcadChoice : public PlanScreens {
protected:
    void SetUp() override
    {
        PlanScreens::SetUp();
        useFakeAcad();
        // The defaults are filled in first and the test's setUp runs last, so anything a test sets
        // overrides them.
        acad.setUp = [this](FakeAcadControl& c) {
            c.acadType = acadhost::atACLT98;  // as the form's state says
            c.products = {{acadhost::atACLT95, "AutoCAD LT 95"},
                          {acadhost::atACLT98, "AutoCAD LT 98"},
                          {acadhost::atACAD2000, "AutoCAD 2000"}};
            // Only LT 98 is installed, so choosing AutoCAD 2000, which is listed, gives the
            // not-installed refusal.
            c.installed = {acadhost::atACLT98};
            if (setUp)
                setUp(c);
        };
    }
    // Loads the form as the output-target dialog does: through its control.
    AutoCad設定画面& form()
    {
        kvt::SharedAcadControl();
        return forms::get<AutoCad設定画面>();
    }
    // The fake is found by the form's control name; acad.held and acad.refuse below use the same
    // key.
    FakeAcadControl& control() { return *acad.get("AutoCad設定画面.PlotvaneX1"); }
    // Collects the list texts in row order so a test can compare them with the expected product
    // names.
    std::vector<std::string> list()
    {
        std::vector<std::string> items;
        for (int i = 0; i < form().ListBox1->count(); ++i)
            items.push_back(form().ListBox1->item(i)->text().toStdString());
        return items;
    }
    std::string status() { return form().msgbar->text().toStdString(); }
    // Selects the one entry whose text matches exactly.
    void choose(const std::string& name)
    {
        const auto found = form().ListBox1->findItems(QString::fromStdString(name), Qt::MatchExactly);
        // A missing or duplicated name fails the test here, but a fatal assertion in a helper
        // returns only from the helper, so the calling test goes on.
        ASSERT_EQ(found.size(), 1);
        form().ListBox1->setCurrentItem(found.front());
    }

    // The per-test change to the fake, applied after the defaults; tests that need only the
    // defaults leave it empty.
    std::function<void(FakeAcadControl&)> setUp;
};

// Checks the design-time settings: the control keeps its designed type "atACLT98" and is visible,
// and the status line starts empty.
TEST_F(AcadChoice, TheFormHasItsCaptionListStatusLineAndButtons)
{
    forms::show(form());
    EXPECT_EQ(form().windowTitle(), "AutoCad設定画面");
    EXPECT_EQ(form().Command1->text(), "選択完了");
    EXPECT_EQ(form().Command2->text(), "戻る");
    EXPECT_TRUE(status().empty());
    EXPECT_EQ(control().design.acadType, "atACLT98");
    EXPECT_TRUE(control().design.visible);
}

TEST_F(AcadChoice, WithAnAutoCadRunningLoadingShowsTheInputGridAndListsNothing)
{
    setUp = [](FakeAcadControl& c) { c.running = 1; };
    model().DataSet = 1;
    forms::show<親画面>();
    form();
    EXPECT_EQ(form().ListBox1->count(), 0);
    ASSERT_TRUE(forms::isLoaded<入出力画面>());
    EXPECT_TRUE(forms::get<入出力画面>().isVisible());
    EXPECT_EQ(forms::get<入出力画面>().windowTitle(), "変　更");
    EXPECT_FALSE(form().isVisible());
}

// One list case: the type the control holds while the list is filled, and the row expected to be
// selected, where row 0 is NOACAD.
struct ListCase {
    const char* name;
    std::int32_t acadType;  // the control's as the list is filled
    int selected;
};

class AcadChoiceList : public AcadChoice, public testing::WithParamInterface<ListCase> {};

// The list is NOACAD followed by the products in order, and the control's own type is selected;
// filling the list leaves the control hidden, with an interval of 200.
TEST_P(AcadChoiceList, TheListNamesEveryProductAndSelectsTheControlsOwn)
{
    const std::int32_t own = GetParam().acadType;
    setUp = [own](FakeAcadControl& c) { c.acadType = own; };
    EXPECT_EQ(list(), (std::vector<std::string>{"NOACAD", "AutoCAD LT 95", "AutoCAD LT 98", "AutoCAD 2000"}));
    EXPECT_EQ(form().ListBox1->currentRow(), GetParam().selected);
    EXPECT_EQ(control().acadType, GetParam().acadType) << "put back after the list";
    EXPECT_FALSE(control().visible);
    EXPECT_EQ(control().interval, 200);
    // Every product type was asked, in order.
    std::vector<std::string> types;
    for (const std::string& call : control().calls)
        if (call.rfind("AcadType=", 0) == 0)
            types.push_back(call);
    // Fifteen writes: types 0 through 13 are asked one by one, which makes fourteen, and then the
    // control's own type is written back as the last.
    ASSERT_EQ(types.size(), 15u);
    EXPECT_EQ(types.front(), "AcadType=0");
    EXPECT_EQ(types[13], "AcadType=13");
    EXPECT_EQ(types.back(), "AcadType=" + std::to_string(GetParam().acadType));
}

// Lt98 expects row 2 and Acad2000 row 3, their positions after NOACAD, and type 0 expects NOACAD
// at row 0; the last lambda turns each case name into the test name.
INSTANTIATE_TEST_SUITE_P(Cases, AcadChoiceList,
                         testing::Values(ListCase{"Lt98", acadhost::atACLT98, 2}, ListCase{"NoAcad", 0, 0},
                                         ListCase{"Acad2000", acadhost::atACAD2000, 3},
                                         // No product of its own: the entry before it.
                                         ListCase{"Lt97WithoutAName", acadhost::atACLT97, 1},
                                         ListCase{"Reserved", 7, 2}),
                         [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// One refusal: the entry to choose and the text expected on the status line.
struct RefusalCase {
    const char* name;
    const char* entry;  // empty: nothing selected
    const char* status;
};

class AcadChoiceRefusal : public AcadChoice, public testing::WithParamInterface<RefusalCase> {};

// Every refusal beeps once, writes the status line, shows no message, never calls Shell, opens no
// drawing screen and leaves the form loaded.
TEST_P(AcadChoiceRefusal, IsToldOnTheStatusLineAfterABeepAndLaunchesNothing)
{
    form();
    // An empty entry clears the selection with row -1 instead of choosing.
    if (*GetParam().entry)
        choose(GetParam().entry);
    else
        form().ListBox1->setCurrentRow(-1);
    form().Command1->click();
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(status(), GetParam().status);
    EXPECT_TRUE(ui.messages.empty());
    for (const std::string& call : control().calls)
        EXPECT_NE(call, "Shell");
    EXPECT_FALSE(forms::isLoaded<作図画面>());
    EXPECT_TRUE(forms::isLoaded<AutoCad設定画面>());
}

// NOACAD and an empty selection both give NoProductMessage; AutoCAD 2000 is listed but missing
// from installed, so it gives NotInstalledMessage.
INSTANTIATE_TEST_SUITE_P(Cases, AcadChoiceRefusal,
                         testing::Values(RefusalCase{"NoAcad", "NOACAD", NoProductMessage},
                                         RefusalCase{"NothingSelected", "", NoProductMessage},
                                         RefusalCase{"NotInstalled", "AutoCAD 2000", NotInstalledMessage}),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// What the program has to tell of its machine (a damaged registry) follows
// the news that the AutoCAD is not installed, in a message, and only that
// news.
TEST_F(AcadChoice, TheMachinesNoticeFollowsTheNewsThatTheAutoCadIsNotInstalled)
{
    // The hook returns the notice that the program reports about its machine.
    kvt::program().setAcadMachineNotice([] { return std::string("マシンのレジストリが壊れていました。"); });
    form();
    choose("AutoCAD 2000");
    form().Command1->click();
    EXPECT_EQ(status(), NotInstalledMessage);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"マシンのレジストリが壊れていました。"});
    choose("NOACAD");
    form().Command1->click();
    EXPECT_EQ(status(), NoProductMessage);
    // Still one message: the NOACAD refusal does not show the notice again.
    EXPECT_EQ(ui.texts().size(), 1u);
}

TEST_F(AcadChoice, ALaunchRunsInSingleDocumentModeClosesTheStartupDialogSizesAutoCadAndOpensTheDrawingScreen)
{
    // Records, for each dialog the fake reports, whether the form asked for it to be closed.
    std::vector<bool> closed;
    setUp = [&](FakeAcadControl& c) {
        // Starting with single-document mode off lets the test see the form switch it on and then
        // back.
        c.sdiMode = false;
        c.duringShell = [&c, &closed] {
            // The control attaches to the new AutoCAD inside Shell; its
            // dialogs are reported as they come.
            c.raiseAcadLoaded();
            for (const char* caption : {"ｽﾀｰﾄｱｯﾌﾟ", "ファイルを開く"}) {
                bool close = false;
                // close starts false and the form's handler sets it through the reference.
                c.raiseAcadDialog(0x100, caption, "", close);
                closed.push_back(close);
            }
        };
    };
    forms::show(form());
    choose("AutoCAD LT 98");
    // The length of the call log before the click, so callsSince returns only the calls the launch
    // makes.
    const std::size_t from = control().calls.size();
    form().Command1->click();
    // The order is: look up the type for the chosen name, set it, check the install, read the
    // mode, switch it on, Shell, size the window to 640 by 480 at the origin, enable the control,
    // and restore the mode.
    EXPECT_EQ(control().callsSince(from),
              (std::vector<std::string>{"GetACADNameType(AutoCAD LT 98)", "AcadType=3", "IsInstall", "IsSDIMode",
                                        "SetSDIMode(True)", "Shell", "AcReSize(0,0,640,480)", "Enabled=True",
                                        "SetSDIMode(False)"}));
    EXPECT_EQ(closed, (std::vector<bool>{true, false})) << "only the start-up dialog is closed";
    EXPECT_FALSE(control().sdiMode) << "the switch is put back";
    ASSERT_TRUE(forms::isLoaded<作図画面>());
    EXPECT_TRUE(forms::get<作図画面>().isVisible());
    ASSERT_TRUE(forms::isLoaded<AutoCad設定画面>()) << "it stays loaded, its control lives on";
    EXPECT_FALSE(form().isVisible());
    // The fake is still held because the form stays loaded.
    EXPECT_TRUE(acad.held("AutoCad設定画面.PlotvaneX1"));
    EXPECT_EQ(ui.beeps, 0);

    // The user closes AutoCAD later.
    control().raiseAcadClose();
    EXPECT_EQ(status(), AcadEndedMessage);
    EXPECT_FALSE(control().enabled) << "the control no longer polls";
}

TEST_F(AcadChoice, ALaunchThatFailsSaysSoAndOpensNoDrawingScreen)
{
    struct Case {
        const char* name;
        std::function<void(FakeAcadControl&)> make;
        std::string status;
    };
    // Shell not starting gives LaunchFailedMessage plus a line naming the product; a Shell that
    // fails puts the control's own error text on the status line, and the check only looks for it
    // as a substring.
    const Case cases[] = {
        // The control found no program file for it: the status line says so.
        {"DidNotStart", [](FakeAcadControl& c) { c.shellStarts = false; },
         std::string(LaunchFailedMessage) +
             "\nAutoCAD LT 98 のプログラムのファイルがレジストリに見つかりません（インストールされていません）。"},
        {"ControlFailed", [](FakeAcadControl& c) { c.failing["Shell"] = "no such program"; }, "no such program"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Unloading everything and resetting the beep count lets each case start with a new form
        // and control and count only its own beep.
        forms::unloadAll();
        ui.beeps = 0;
        // k is captured by reference; it lives in the array for the whole loop.
        setUp = [&k](FakeAcadControl& c) {
            // Single-document mode starts on here, so putting it back means the last switch must
            // be True.
            c.sdiMode = true;
            k.make(c);
        };
        forms::show(form());
        choose("AutoCAD LT 98");
        form().Command1->click();
        EXPECT_EQ(ui.beeps, 1);
        EXPECT_NE(status().find(k.status), std::string::npos) << status();
        EXPECT_FALSE(forms::isLoaded<作図画面>());
        EXPECT_TRUE(form().isVisible()) << "for another choice";
        EXPECT_TRUE(control().sdiMode) << "the switch is put back";
        const std::vector<std::string>& calls = control().calls;
        // Searches from the end of the log for the last mode switch.
        const auto lastSwitch = std::find_if(calls.rbegin(), calls.rend(),
                                             [](const std::string& call) { return call.starts_with("SetSDIMode"); });
        ASSERT_NE(lastSwitch, calls.rend());
        EXPECT_EQ(*lastSwitch, "SetSDIMode(True)");
    }
}

TEST_F(AcadChoice, BackClosesTheLaunchedAutoCadAndShowsTheInputGrid)
{
    setUp = [](FakeAcadControl& c) { c.isExecut = true; };
    forms::show<親画面>();
    forms::show(form());
    const std::size_t from = control().calls.size();
    form().Command2->click();
    EXPECT_EQ(control().callsSince(from), (std::vector<std::string>{"IsExecut", "Close()", "Enabled=False"}));
    EXPECT_TRUE(forms::get<入出力画面>().isVisible());
    EXPECT_EQ(forms::get<入出力画面>().windowTitle(), "当　初");
    EXPECT_FALSE(forms::isLoaded<AutoCad設定画面>());
    // Unloading defers the deletion, so the control is released only after the flush.
    forms::flushDeleted();
    EXPECT_FALSE(acad.held("AutoCad設定画面.PlotvaneX1"));

    // Without an AutoCAD of its own nothing is closed.
    setUp = nullptr;
    forms::show(form());
    const std::size_t again = control().calls.size();
    form().Command2->click();
    EXPECT_EQ(control().callsSince(again), (std::vector<std::string>{"IsExecut", "Enabled=False"}));
}

// When the fake refuses to be created, SharedAcadControl returns null and unloads the form; a form
// shown anyway answers 選択完了 with NoAcadMessage and a beep.
TEST_F(AcadChoice, WithoutAControlTheFormSaysAutoCadCannotBeUsed)
{
    acad.refuse.insert("AutoCad設定画面.PlotvaneX1");
    EXPECT_EQ(kvt::SharedAcadControl(), nullptr);
    EXPECT_FALSE(forms::isLoaded<AutoCad設定画面>()) << "unloaded again, for a later try";
    AutoCad設定画面& f = forms::show<AutoCad設定画面>();
    f.Command1->click();
    EXPECT_EQ(f.msgbar->text().toStdString(), kvt::NoAcadMessage);
    EXPECT_EQ(ui.beeps, 1);
}

// A control that lacks GetExecutMax leaves NoAcadMessage on the status line when the form loads,
// and the list stays empty.
TEST_F(AcadChoice, AControlThatCannotAnswerLeavesTheReasonOnTheStatusLine)
{
    setUp = [](FakeAcadControl& c) { c.missing.insert("GetExecutMax"); };
    EXPECT_EQ(status(), kvt::NoAcadMessage);
    EXPECT_EQ(form().ListBox1->count(), 0);
}

}  // namespace
