// Every drawing into AutoCAD LT, started from its own button with the sample
// route open and the AutoCAD LT stand-in answering on the drawing screen's
// link; the pick forms' AutoCAD controls are doubles. After each drawing the
// status line names what was drawn and the file AutoCAD LT saved it in,
// replacing what an earlier drawing left there. While a pick form waits for
// a point (armed, or inside its GetPoint), and while the shared control reads
// AutoCAD LT's command line elsewhere than at its idle prompt, every drawing
// is refused before anything is sent, naming the form that waits, and the
// status line is emptied; so it is by a drawing refused for any other reason
// and by one with nothing to draw.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "acad/dxf_writer.h"
#include "acad/install.h"
#include "acad/instance.h"
#include "app/screens.h"
#include "forms/services.h"
#include "mainwindow/startup.h"
#include "mainwindow/当初変更画面.h"
#include "mainwindow/親画面.h"
#include "plan/station_plot.h"
#include "plan/ui/AutoCad設定画面.h"
#include "plan/ui/IP入力画面.h"
#include "plan/ui/作図選択画面.h"
#include "plan/ui/公共桝条件設定画面.h"
#include "plan/ui/柱状図作成画面.h"
#include "profiledraw/acad_output.h"
#include "profiledraw/ui/作図画面.h"
#include "program/drawing_gate.h"
#include "sample_route.h"
#include "support/case_names.h"
#include "support/fake_acad.h"
#include "support/program_fixture.h"
#include "support/temp_files.h"
#include "win/process.h"
#include "win/sim.h"
#include "workbook/workbook.h"

#include "into_acad_fixture.h"

namespace {

namespace fs = std::filesystem;
namespace drawn = profiledraw::drawn;
using testcases::PrintTo;

using Step = std::function<void(IntoAutoCadLt&)>;

// A drawing: what its buttons need pressed first, and its own button.
struct Drawing {
    const char* name;
    std::string_view what;  // as the status line names it
    Step prepare;
    Step draw;
};

const Drawing kDrawings[] = {
    {"Profile", drawn::Profile, [](IntoAutoCadLt&) {}, [](IntoAutoCadLt& t) { t.drawProfile(); }},
    {"Plan", drawn::Plan, [](IntoAutoCadLt& t) { t.openIpForm(); }, [](IntoAutoCadLt& t) { t.drawPlan(); }},
    {"View3D", drawn::View3D, [](IntoAutoCadLt& t) { t.openIpForm(); }, [](IntoAutoCadLt& t) { t.draw3D(); }},
    // The station is plotted on the plan drawn before, with its sizes.
    {"StationPlot", drawn::StationPlot,
     [](IntoAutoCadLt& t) {
         t.openIpForm();
         t.drawPlan();
     },
     [](IntoAutoCadLt& t) { t.plotStation(); }},
    {"InletsInPlan", drawn::InletsInPlan, [](IntoAutoCadLt& t) { t.openInletForm(); },
     [](IntoAutoCadLt& t) { t.drawInletsInPlan(); }},
    {"InletsIn3D", drawn::InletsIn3D, [](IntoAutoCadLt& t) { t.openInletForm(); },
     [](IntoAutoCadLt& t) { t.drawInletsIn3D(); }},
    {"Borehole", drawn::Borehole, [](IntoAutoCadLt&) {}, [](IntoAutoCadLt& t) { t.drawBorehole(); }},
};

// An earlier drawing of another kind, leaving its status.
void DrawSomethingElse(IntoAutoCadLt& t, std::string_view what)
{
    if (what == drawn::Profile) {
        t.openInletForm();
        t.drawInletsInPlan();
    } else {
        t.drawProfile();
    }
}

class EachDrawing : public IntoAutoCadLt, public ::testing::WithParamInterface<Drawing> {};

std::string DrawingName(const ::testing::TestParamInfo<Drawing>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Drawings, EachDrawing, ::testing::ValuesIn(kDrawings), DrawingName);

}  // namespace

TEST_P(EachDrawing, TheStatusLineNamesTheDrawingAndTheFileItIsSavedIn)
{
    const Drawing& d = GetParam();
    d.prepare(*this);
    DrawSomethingElse(*this, d.what);
    ASSERT_NE(status(), "");
    const std::string earlier = status();
    const std::size_t before = entities();
    ui.messages.clear();

    d.draw(*this);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    EXPECT_GT(entities(), before) << "AutoCAD LT drew it";
    EXPECT_TRUE(autocad->commandLine().idle()) << autocad->commandLine().promptName();
    const fs::path dxf = autocad->savedFolder() / "Drawing1.dxf";
    const fs::path script = autocad->savedFolder() / "Drawing1.scr";
    // The 3D view says first that it added the curve points to the profile.
    EXPECT_TRUE(status().ends_with(profiledraw::SavedDrawingStatus(d.what, dxf.string(), script.string())))
        << status();
    // What was drawn, that it is complete, and the drawing's file on the
    // last line, as the user reads them.
    EXPECT_NE(status().find("【" + std::string(d.what) + "】作図が完了しました。"), std::string::npos) << status();
    EXPECT_TRUE(status().ends_with("\n" + dxf.string())) << status();
    EXPECT_EQ(status().find(earlier), std::string::npos) << "the earlier drawing's status is gone";
    // The file named holds the whole drawing, this one included.
    std::ostringstream whole;
    acad::DxfWriter(whole).write(autocad->commandLine().drawing());
    EXPECT_EQ(testfiles::Slurp(dxf), whole.str());
}

namespace {

// A pick form that waits, and how it came to: its button armed its control
// (the pick waits for AutoCAD's idle prompt), or the pick asks AutoCAD for
// its point (the drawing is started from inside GetPoint, as the control
// lets the program's events run while it waits).
struct Waiting {
    const char* name;
    std::string form;     // as the message names it: its caption
    std::string control;  // "<form>.<name>" of its control
    Step arm;
    bool picking;
};

const Waiting kWaiting[] = {
    {"IpArmed", "ＩＰ入力画面", "IP入力画面.PlotvaneX1", [](IntoAutoCadLt& t) { t.armIpPick(); }, false},
    {"InletPicking", "公共桝条件設定", "公共桝条件設定画面.PlotvaneX1", [](IntoAutoCadLt& t) { t.armInletPick(); },
     true},
    {"BoreholeArmed", "柱状図作成", "柱状図作成画面.PlotvaneX2", [](IntoAutoCadLt& t) { t.armBoreholePick(); },
     false},
    {"IpPicking", "ＩＰ入力画面", "IP入力画面.PlotvaneX1", [](IntoAutoCadLt& t) { t.armIpPick(); }, true},
    {"BoreholePicking", "柱状図作成", "柱状図作成画面.PlotvaneX2", [](IntoAutoCadLt& t) { t.armBoreholePick(); },
     true},
    {"InletArmed", "公共桝条件設定", "公共桝条件設定画面.PlotvaneX1", [](IntoAutoCadLt& t) { t.armInletPick(); },
     false},
};

struct WhileAPickWaits {
    std::string name;
    Drawing drawing;
    Waiting waiting;
};

// Every drawing, each while another form waits (the borehole column is
// drawn by its own pick, so another form waits then).
std::vector<WhileAPickWaits> PickCases()
{
    std::vector<WhileAPickWaits> cases;
    std::size_t next = 0;
    for (const Drawing& d : kDrawings) {
        const Waiting* w = &kWaiting[next++ % std::size(kWaiting)];
        if (d.what == drawn::Borehole && w->form == "柱状図作成")
            w = &kWaiting[next++ % std::size(kWaiting)];
        cases.push_back({std::string(d.name) + "While" + w->name, d, *w});
    }
    return cases;
}

class DrawingWhileAPickWaits : public IntoAutoCadLt, public ::testing::WithParamInterface<WhileAPickWaits> {};

std::string PickCaseName(const ::testing::TestParamInfo<WhileAPickWaits>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Drawings, DrawingWhileAPickWaits, ::testing::ValuesIn(PickCases()), PickCaseName);

}  // namespace

TEST_P(DrawingWhileAPickWaits, IsRefusedNamingTheFormAndSendsNothing)
{
    const WhileAPickWaits& c = GetParam();
    c.drawing.prepare(*this);
    DrawSomethingElse(*this, c.drawing.what);
    ASSERT_NE(status(), "");
    ui.messages.clear();
    const int sent = autocad->ddeTransactions();
    const std::size_t before = entities();

    c.waiting.arm(*this);
    FakeAcadControl* control = acad.get(c.waiting.control);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->enabled) << "armed";
    bool drawnWhilePicking = false;
    if (c.waiting.picking) {
        // The user clicks the drawing's button while AutoCAD asks for the
        // point, then cancels the pick.
        control->points.clear();
        control->duringGetPoint = [&](int call) {
            if (call != 1)
                return;
            c.drawing.draw(*this);
            drawnWhilePicking = true;
        };
        control->raiseAcadCmdWait();
        EXPECT_TRUE(drawnWhilePicking);
        EXPECT_FALSE(control->enabled) << "the pick ended";
    } else {
        c.drawing.draw(*this);
    }

    EXPECT_EQ(ui.texts(), std::vector<std::string>{kvt::PickWaitsMessage({c.waiting.form}, c.drawing.what)});
    EXPECT_EQ(autocad->ddeTransactions(), sent) << "nothing reached AutoCAD LT";
    EXPECT_EQ(entities(), before);
    EXPECT_EQ(status(), "") << "no earlier drawing is named as this one";
}

// Both forms wait: the message names both, in the order they were opened.
TEST_F(IntoAutoCadLt, TwoFormsWaitingAreBothNamed)
{
    armBoreholePick();
    armIpPick();
    const int sent = autocad->ddeTransactions();
    drawProfile();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{kvt::PickWaitsMessage({"柱状図作成", "ＩＰ入力画面"}, drawn::Profile)});
    EXPECT_EQ(autocad->ddeTransactions(), sent);
}

// A pick that has ended, cancelled or with its point, keeps nothing back;
// nor does a form unloaded with its pick armed.
TEST_F(IntoAutoCadLt, APickThatEndedOrWentWithItsFormKeepsNothingBack)
{
    armIpPick();
    acad.get("IP入力画面.PlotvaneX1")->raiseAcadCmdWait();  // no point: a cancel
    ASSERT_FALSE(forms::get<IP入力画面>().PickActive);
    armInletPick();
    forms::unload<公共桝条件設定画面>();
    ui.messages.clear();
    drawProfile();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    EXPECT_TRUE(status().starts_with(profiledraw::DrawnStatus(drawn::Profile))) << status();
}

// The drawing's start asks the shared control for AutoCAD LT's command
// line, and the control lets the program's events run while it reads it:
// the user may arm a pick meanwhile. The delivery asks again just before it
// sends, so the drawing is refused then, naming the form, and nothing is sent.
TEST_F(IntoAutoCadLt, APickArmedAfterTheDrawingBeganRefusesItsDelivery)
{
    forms::get<AutoCad設定画面>();
    FakeAcadControl* shared = acad.get("AutoCad設定画面.PlotvaneX1");
    ASSERT_NE(shared, nullptr);
    shared->cmdLine = "ｺﾏﾝﾄﾞ: ";
    openInletForm();
    bool armed = false;
    shared->duringIsCmdWait = [&] {
        if (!armed) {
            armed = true;
            armIpPick();
        }
    };
    ui.messages.clear();
    const int sent = autocad->ddeTransactions();
    const std::size_t before = entities();
    drawInletsInPlan();
    ASSERT_TRUE(armed);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{kvt::PickWaitsMessage({"ＩＰ入力画面"}, drawn::InletsInPlan)});
    EXPECT_EQ(autocad->ddeTransactions(), sent) << "nothing reached AutoCAD LT";
    EXPECT_EQ(entities(), before);
    EXPECT_EQ(status(), "");
}

// The JWW file goes to no AutoCAD LT: a pick waiting there keeps it back.
TEST_F(IntoAutoCadLt, TheJwwFileIsWrittenWhileAPickWaits)
{
    const fs::path jwwFile = machine.root() / "profile.txt";
    armIpPick();
    ASSERT_FALSE(kvt::WaitingPickForms().empty());
    model().OutputTarget = 1;
    model().JwwPath = jwwFile.string();
    ui.messages.clear();
    const int sent = autocad->ddeTransactions();
    drawProfile();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"JWW座標書き出しが完了しました。"});
    EXPECT_TRUE(fs::is_regular_file(jwwFile));
    EXPECT_GT(fs::file_size(jwwFile), 0u);
    EXPECT_EQ(autocad->ddeTransactions(), sent);
}

namespace {

// What the shared control reads on AutoCAD LT's command line.
struct CommandLine {
    const char* name;
    std::string line;
    bool unreadable;  // the control fails to read it
    bool refused;
};

const CommandLine kCommandLines[] = {
    {"AtTheIdlePrompt", "ｺﾏﾝﾄﾞ: ", false, false},
    {"AtTheEnglishIdlePrompt", "Command: ", false, false},
    {"ACommandBeingTyped", "ｺﾏﾝﾄﾞ: LI", false, true},
    {"InsideACommand", "円の中心点を指定 または [3P/2P/接線、接線、半径(T)]: ", false, true},
    {"NoAutoCadAttached", "", false, false},
    {"Unreadable", "ｺﾏﾝﾄﾞ: LI", true, false},
};

class SharedControlReads : public IntoAutoCadLt, public ::testing::WithParamInterface<CommandLine> {};

std::string CommandLineName(const ::testing::TestParamInfo<CommandLine>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Lines, SharedControlReads, ::testing::ValuesIn(kCommandLines), CommandLineName);

}  // namespace

TEST_P(SharedControlReads, ACommandLineElsewhereThanAtTheIdlePromptRefusesTheDrawing)
{
    const CommandLine& c = GetParam();
    forms::get<AutoCad設定画面>();  // the shared control's form, loaded as the road to AutoCAD LT leaves it
    FakeAcadControl* shared = acad.get("AutoCad設定画面.PlotvaneX1");
    ASSERT_NE(shared, nullptr);
    drawProfile();
    ASSERT_NE(status(), "");
    ui.messages.clear();
    shared->cmdLine = c.line;
    if (c.unreadable)
        shared->failing["IsCmdWait"] = "読めません";
    const int sent = autocad->ddeTransactions();

    openInletForm();
    drawInletsInPlan();
    if (c.refused) {
        EXPECT_EQ(ui.texts(), std::vector<std::string>{kvt::CommandLineBusyMessage(c.line, drawn::InletsInPlan)});
        EXPECT_EQ(autocad->ddeTransactions(), sent);
        EXPECT_EQ(status(), "");
    } else {
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
        EXPECT_GT(autocad->ddeTransactions(), sent);
        EXPECT_TRUE(status().starts_with(profiledraw::DrawnStatus(drawn::InletsInPlan))) << status();
    }
}

namespace {

// A drawing refused, or with nothing to draw, after an earlier one.
struct Refusal {
    const char* name;
    Step refuse;
    std::string told;  // the start of what the user is told
};

const Refusal kRefusals[] = {
    {"ProfileWithATextSizeAutoCadRefuses",
     [](IntoAutoCadLt& t) {
         t.model().NumberTextSize = 0;
         t.drawProfile();
     },
     "設定画面の数字の大きさ「0」では、AutoCAD LT に作図できません"},
    {"PlanAtAScaleAutoCadRefuses",
     [](IntoAutoCadLt& t) {
         t.openIpForm();
         t.screen().縮尺->setText(QStringLiteral("1E+38"));
         t.drawPlan();
     },
     ""},
    {"StationPlotBeforeAnyAlignment",
     [](IntoAutoCadLt& t) {
         t.openIpForm();
         t.plotStation();
     },
     plan::NoAlignmentToPlotMessage},
    {"StationPlotBeforeAnyPlan",
     [](IntoAutoCadLt& t) {
         t.openIpForm();
         forms::get<IP入力画面>().button(QStringLiteral("完了"))->trigger();  // the alignment, and no plan yet
         t.plotStation();
     },
     plan::NoPlanSizesMessage},
    {"InletsInPlanWithNoInlets",
     [](IntoAutoCadLt& t) {
         t.openInletForm();
         t.model().InletCount = 0;
         t.drawInletsInPlan();
     },
     profiledraw::NothingToDrawMessage(drawn::InletsInPlan)},
    {"InletsIn3DWithNoInlets",
     [](IntoAutoCadLt& t) {
         t.openInletForm();
         t.model().InletCount = 0;
         t.drawInletsIn3D();
     },
     profiledraw::NothingToDrawMessage(drawn::InletsIn3D)},
};

class RefusedDrawing : public IntoAutoCadLt, public ::testing::WithParamInterface<Refusal> {};

std::string RefusalName(const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedDrawing, ::testing::ValuesIn(kRefusals), RefusalName);

}  // namespace

TEST_P(RefusedDrawing, EmptiesTheStatusLineAndSaysWhy)
{
    const Refusal& c = GetParam();
    drawProfile();
    ASSERT_NE(status(), "");
    ui.messages.clear();
    const int sent = autocad->ddeTransactions();
    c.refuse(*this);
    ASSERT_EQ(ui.messages.size(), 1u) << "the user is told why";
    EXPECT_EQ(ui.messages[0].text.rfind(c.told, 0), 0u) << ui.messages[0].text;
    EXPECT_EQ(autocad->ddeTransactions(), sent) << "nothing reached AutoCAD LT";
    EXPECT_EQ(status(), "");
}
