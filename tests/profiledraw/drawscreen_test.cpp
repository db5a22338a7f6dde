// The drawing screen, driven by its controls: its start state, its pages, the
// link to AutoCAD LT and the drawing run as AutoCAD LT would receive it.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>

#include "dde/server.h"
#include "forms/services.h"
#include "forms/grid.h"
#include "mainwindow/mainframe.h"
#include "mainwindow/入出力画面.h"
#include "mainwindow/色設定画面.h"
#include "mainwindow/親画面.h"
#include "mainwindow/設定画面.h"
#include "acadcmd/commands.h"
#include "profiledraw/acad_output.h"
#include "profiledraw/rules.h"
#include "profiledraw/ui/作図画面.h"
#include "route_fixture.h"
#include "program/program.h"
#include "support/program_fixture.h"
#include "support/real_dialogs.h"

using acadcheck::Kind;

namespace {

// Fixture for screen tests: a program holding a four-row route, and a recorder that takes DDE
// transactions on topic "System". Tests on this fixture itself start with no AutoCAD LT serving
// and register the recorder only when they need it.
class DrawScreen : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The route must be in the model before the screen is first shown, because the defaults it
        // displays, such as the datum level of 0, come from this route.
        kvt::program().model() = fixture::Route(4);
    }

    作図画面& screen() { return forms::show<作図画面>(); }
    static QString text(QLineEdit* e) { return e->text(); }

    // Each call builds a fresh Checker from every text recorded so far, so calling it after a run
    // checks the whole run as AutoCAD LT would have received it.
    acadcheck::Checker received() const { return acadcheck::Check(recorder.texts()); }

    dde::Recorder recorder{"System"};
};

class WithAutoCad : public DrawScreen {
protected:
    // Registers the recorder under the service the screen links to before any test shows the
    // screen, so the first display already finds a server.
    void SetUp() override
    {
        DrawScreen::SetUp();
        serve("AutoCAD LT.DDE", recorder);
    }
};

}  // namespace

TEST_F(WithAutoCad, FirstDisplayOpensTheLinkAndShowsTheDefaults)
{
    作図画面& s = screen();
    EXPECT_TRUE(s.channel().isOpen());
    // The link topic is the service and the topic joined by '|'.
    EXPECT_EQ(s.channel().link().linkTopic(), "AutoCAD LT.DDE|System");
    EXPECT_EQ(kvt::program().model().DdeLinked, 1);
    EXPECT_EQ(text(s.DL), "0");  // lowest downstream invert 11.8 - 2 -> 0
    EXPECT_EQ(text(s.SV), "100");
    EXPECT_EQ(text(s.SH), "500");
    EXPECT_EQ(text(s.縮尺), "500");
    EXPECT_EQ(text(s.桝径), "0.5");
    EXPECT_EQ(s.windowTitle(), "作図");
    EXPECT_EQ(s.タブ図面->count(), 3);
    EXPECT_EQ(s.タブ図面->tabText(1), "平面図");
    EXPECT_FALSE(s.作図平面->isEnabled());
    EXPECT_FALSE(s.桝3D作図ボタン->isEnabled());
    EXPECT_TRUE(s.acadtext->isHidden());
    EXPECT_TRUE(recorder.transactions().empty()) << "opening the link sends nothing";
}

TEST_F(WithAutoCad, TheDrawButtonSendsTheWholeProfileAndLeavesTheCommandPromptInStep)
{
    作図画面& s = screen();
    s.DL->setText("10");
    s.作図開始ボタン->click();
    acadcheck::Checker c = received();
    EXPECT_TRUE(c.faults().empty()) << c.report();
    EXPECT_TRUE(c.atCommandPrompt()) << c.report();
    EXPECT_FALSE(c.entities(Kind::Line).empty());
    EXPECT_TRUE(ui.messages.empty());
    // The typed datum level goes into both the model's level and its copy.
    EXPECT_EQ(kvt::program().model().DatumLevel, 10.0f);
    EXPECT_EQ(kvt::program().model().DatumLevelCopy, 10.0f);
    EXPECT_EQ(s.ProfilePoints.x(4), 60000.0f);
}

TEST_F(WithAutoCad, EntitiesTakeTheMarkedColoursOfTheColourDialog)
{
    auto& colours = forms::get<色設定画面>();
    // OC holds seven colour buttons per group, so index group * 7 + colour; here group 1 takes
    // colour 6 and group 3 takes colour 1.
    colours.OC[1 * 7 + 6]->setChecked(true);  // 地盤: 黒
    colours.OC[3 * 7 + 1]->setChecked(true);  // 縦線: 赤
    screen().作図開始ボタン->click();
    acadcheck::Checker c = received();
    auto lines = c.entities(Kind::Line);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0].colour, "White") << "黒 is sent as White";
    EXPECT_EQ(lines[1].colour, "Red");
    for (const auto& e : c.entities()) {
        // Pieces after the seventh that are lines and not in the marked red are expected to carry
        // Bylayer, since their groups have no mark.
        if (e.piece > 7 && e.kind == Kind::Line && e.colour != "Red") {
            EXPECT_EQ(e.colour, "Bylayer") << "no mark gives Bylayer";
        }
    }
    EXPECT_EQ(kvt::program().model().LastColorName, c.colour());
}

TEST_F(WithAutoCad, TheChangedCaseMarksItsElementsRedAtLoad)
{
    // DataSet 1 is the changed case; loading the screen marks groups 0, 1, 2, 3 and 6 red, while
    // group 4 keeps -1, no mark.
    kvt::program().model().DataSet = 1;
    screen();
    auto& colours = forms::get<色設定画面>();
    for (int g : {0, 1, 2, 3, 6})
        EXPECT_EQ(colours.markedProfileColour(g), 1) << g;
    EXPECT_EQ(colours.markedProfileColour(4), -1);
}

TEST_F(WithAutoCad, ATypedDatumLevelHoldsUntilTheScreenIsActivatedAgain)
{
    作図画面& s = screen();
    s.DL->setText("5");
    EXPECT_EQ(text(s.DL), "5");
    // Showing the screen again counts as activating it, which puts the default datum level back.
    forms::show(s);
    EXPECT_EQ(text(s.DL), "0");
}

// The screen's own messages are no return to the screen: the datum level the
// user typed stays for the retry and the next run.
TEST_F(WithAutoCad, ClosingTheScreensOwnMessagesKeepsATypedDatumLevel)
{
    作図画面& s = screen();
    // The screen is made the active window before anything is typed, so the activations below
    // follow only the screen's own message boxes.
    forms::DoEvents();
    s.activateWindow();
    forms::DoEvents();
    s.DL->setText("3");
    {
        // While this block runs, messages appear as real dialogs. The refused scale gives the one
        // message counted at the end, and the retry with SH 500 gives none.
        RealDialogs dialogs;
        s.SH->setText("0");
        s.作図開始ボタン->click();  // refused: the scale
        s.activateWindow();      // the window system gives the focus back
        forms::DoEvents();
        EXPECT_EQ(text(s.DL), "3");
        s.SH->setText("500");
        s.作図開始ボタン->click();
        s.activateWindow();
        forms::DoEvents();
        EXPECT_EQ(dialogs.messages().size(), 1u);
    }
    EXPECT_EQ(text(s.DL), "3");
    EXPECT_EQ(kvt::program().model().DatumLevel, 3.0f);
    // Coming back from another window is a return: the default again.
    QWidget other;
    other.show();
    other.activateWindow();
    forms::DoEvents();
    s.activateWindow();
    forms::DoEvents();
    EXPECT_EQ(text(s.DL), "0");
}

// Scales typed on the screen are the run's: they go into the model and the
// drawing is made with them (heights by SH / SV, paper sizes by SH).
TEST_F(WithAutoCad, TheRunTakesTheScalesTypedOnTheScreen)
{
    作図画面& s = screen();
    s.DL->setText("10");
    s.SV->setText("250");
    s.SH->setText("1000");
    s.作図開始ボタン->click();
    const route::Model& m = kvt::program().model();
    EXPECT_EQ(m.ScaleH, 1000.0f);
    EXPECT_EQ(m.ScaleV, 250.0f);
    EXPECT_EQ(m.DatumLevel, 10.0f);
    EXPECT_EQ(m.DatumLevelCopy, 10.0f);
    // Row 1's station vertical: from 6 paper mm below the datum line up to its
    // ground of 15.2 m, heights four times as tall as lengths.
    bool found = false;
    // Worked example with datum 10, SH 1000 and SV 250: the foot is 6 paper mm × 1000 = -6000, and
    // the ground of 15.2 m gives (15.2 - 10) × 1000 × (1000 / 250) = 20800.
    for (const acad::Entity& e : received().entities(Kind::Line))
        if (e.points.size() == 2 && e.points[0].x == 0 && e.points[1].x == 0 && e.points[0].y == -6000 &&
            e.points[1].y == 20800)
            found = true;
    EXPECT_TRUE(found);
}

TEST_F(WithAutoCad, ScalesOfZeroAreRefusedBeforeAnythingIsSent)
{
    作図画面& s = screen();
    // Each pass resets both scales and then spoils only one of them: SH gets "0" on the first
    // pass, SV gets "abc" on the second. Each refusal must come with ScaleMessage and must send
    // nothing.
    for (const char* field : {"SH", "SV"}) {
        s.SH->setText("500");
        s.SV->setText("100");
        s.findChild<QLineEdit*>(field)->setText(field[1] == 'H' ? "0" : "abc");
        s.作図開始ボタン->click();
    }
    EXPECT_TRUE(recorder.transactions().empty());
    EXPECT_EQ(ui.texts(), (std::vector<std::string>(2, profiledraw::ScaleMessage)));
}

TEST_F(WithAutoCad, AnEmptyProfileIsRefused)
{
    // A route with zero rows.
    kvt::program().model().ProfileRowCount = 0;
    screen().作図開始ボタン->click();
    EXPECT_TRUE(recorder.transactions().empty());
    EXPECT_EQ(ui.texts(), std::vector<std::string>{profiledraw::EmptyProfileMessage});
}

TEST_F(WithAutoCad, ATextCp932CannotHoldStopsDeliveryBeforeAnythingIsSent)
{
    acadcmd::PieceList pieces;
    pieces.line({"0,0", "1,1"});
    // The emoji has no code page 932 form. deliver refuses the whole piece list before any
    // transaction, and the message names the character.
    pieces.text("0,0", "1500", "0", "😀");
    EXPECT_FALSE(screen().deliver(pieces, profiledraw::drawn::Plan));
    EXPECT_TRUE(recorder.transactions().empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("😀"), std::string::npos);
}

TEST_F(WithAutoCad, ATransactionThatFailsPartWayIsReported)
{
    // From the third transaction on, the recorder fails. The run stops there with three
    // transactions recorded and a single SendFailedMessage.
    recorder.failFrom(3);
    screen().作図開始ボタン->click();
    EXPECT_EQ(recorder.transactions().size(), 3u);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{acadcmd::AcadDdeChannel::SendFailedMessage});
}

TEST_F(DrawScreen, WithNoAutoCadTheRunTellsTheUserAndDrawsOnceItRuns)
{
    作図画面& s = screen();
    EXPECT_FALSE(s.channel().isOpen());
    // With no server the run only reports LinkFailedMessage and leaves DdeLinked at 0.
    s.作図開始ボタン->click();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{acadcmd::AcadDdeChannel::LinkFailedMessage});
    EXPECT_EQ(kvt::program().model().DdeLinked, 0);

    // The registration lasts to the end of the test. The second click opens the link by itself,
    // and the message count staying at 1 shows the retry added no message.
    dde::ScopedRegistration serving("AutoCAD LT.DDE", recorder);
    s.作図開始ボタン->click();
    EXPECT_TRUE(s.channel().isOpen());
    EXPECT_FALSE(recorder.transactions().empty());
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(DrawScreen, AFirstLoadForJwwOpensNoLinkButALaterAutoCadRunOpensIt)
{
    // The link the screen did not open for the JWW file is opened by the
    // first run into AutoCAD LT.
    dde::ScopedRegistration serving("AutoCAD LT.DDE", recorder);
    // OutputTarget 1 is the JWW target, so the first load opens no link. The target is switched
    // back to AutoCAD LT before the click.
    kvt::program().model().OutputTarget = 1;
    作図画面& s = screen();
    EXPECT_FALSE(s.channel().isOpen());
    kvt::program().model().OutputTarget = 0;
    s.作図開始ボタン->click();
    EXPECT_TRUE(s.channel().isOpen());
    EXPECT_TRUE(received().atCommandPrompt());
    EXPECT_FALSE(recorder.transactions().empty());
}

TEST_F(DrawScreen, TheJwwTargetWritesTheFileAndSendsNothingToAutoCad)
{
    dde::ScopedRegistration serving("AutoCAD LT.DDE", recorder);
    const std::string path = ::testing::TempDir() + "drawscreen_profile";
    // The earlier output is removed so the existence check shows this run wrote it. JwwPath has no
    // extension, and the file is expected at the path plus ".txt".
    std::remove((path + ".txt").c_str());
    kvt::program().model().OutputTarget = 1;
    kvt::program().model().JwwPath = path;
    screen().作図開始ボタン->click();
    EXPECT_TRUE(recorder.transactions().empty());
    EXPECT_TRUE(std::ifstream(path + ".txt").good());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "JWW座標書き出しが完了しました。");
}

// 戻　る, and the frame's close that does the same: the screen is hidden and
// kept, the main window is shown normal again and the grid shows the route.
TEST_F(DrawScreen, ReturnAndTheFramesCloseRestoreTheMainWindowAndRefreshTheGrid)
{
    // The two ways of leaving; each pass reuses the screen kept loaded by the pass before.
    const struct {
        const char* name;
        void (*leave)(作図画面&);
    } ways[] = {
        {"戻　る", [](作図画面& s) { s.取り消し->click(); }},
        {"the frame's close", [](作図画面& s) { s.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        作図画面& s = screen();
        forms::get<親画面>().show();
        // The main window is minimised and row 1's text is changed to the way's name, so the grid
        // check shows the grid was refreshed on leaving.
        mainwindow::mainFrame().minimise();
        ASSERT_TRUE(forms::get<親画面>().isMinimized());
        kvt::program().model().Rows[1].ProfileText[1] = way.name;
        way.leave(s);
        // Deferred deletions are run first, so isLoaded shows the screen was hidden, not deleted.
        forms::flushDeleted();
        ASSERT_TRUE(forms::isLoaded<作図画面>());
        EXPECT_FALSE(s.isVisible());
        EXPECT_FALSE(forms::get<親画面>().isMinimized());
        EXPECT_EQ(forms::get<入出力画面>().グリッド->TextMatrix(1, 0), way.name);
    }
}

// Closed by its frame and shown again, the screen is the one the user left:
// its link works and the colours chosen over the 変更 preset stay.
TEST_F(DrawScreen, ClosedByItsFrameTheScreenKeepsItsLinkAndTheChosenColours)
{
    dde::ScopedRegistration serving("AutoCAD LT.DDE", recorder);
    kvt::program().model().DataSet = 1;
    screen();
    色設定画面& colours = forms::get<色設定画面>();
    // DataSet 1 presets group 0 to red. Marking colour 5 must survive the close and reshow, so the
    // reload does not apply the preset again.
    colours.OC[5]->setChecked(true);  // 下水管 in 青 instead of the preset 赤
    screen().close();
    forms::flushDeleted();
    作図画面& again = screen();
    EXPECT_EQ(colours.markedProfileColour(0), 5);
    EXPECT_TRUE(again.channel().isOpen());
    again.作図開始ボタン->click();
    EXPECT_FALSE(recorder.transactions().empty());
}

TEST_F(DrawScreen, JwwTargetRefusesThePlanPagesAndKeepsTheProfilePageInFront)
{
    kvt::program().model().OutputTarget = 1;
    作図画面& s = screen();
    // With the JWW target, choosing tab 1 shows the refusal. The tab bar stays on 1 while page 0
    // stays the visible one.
    s.タブ図面->setCurrentIndex(1);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"現在のﾊﾞｰｼﾞｮﾝではJWWへの出力は縦断図のみです。"});
    EXPECT_EQ(s.タブ図面->currentIndex(), 1) << "the tab bar keeps the chosen tab";
    EXPECT_TRUE(s.絵[0]->isVisible());
    EXPECT_FALSE(s.絵[1]->isVisible());
    s.柱状図->trigger();
    EXPECT_EQ(ui.texts().back(), "現在のﾊﾞｰｼﾞｮﾝではJWWへの柱状図の出力は出来ません。");
}

TEST_F(DrawScreen, AutoCadTargetShowsEveryPage)
{
    作図画面& s = screen();
    s.タブ図面->setCurrentIndex(2);
    EXPECT_TRUE(s.絵[2]->isVisible());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DrawScreen, TheColourMenuOpensThePageOfTheSelectedTab)
{
    作図画面& s = screen();
    s.タブ図面->setCurrentIndex(2);
    s.色設定->trigger();
    // Tab index 2 opens the colour dialog on its page 1, and tab 0 on page 0.
    EXPECT_EQ(kvt::program().model().ColorStartTab, 1);
    EXPECT_TRUE(forms::get<色設定画面>().isVisible());
    s.タブ図面->setCurrentIndex(0);
    s.色設定->trigger();
    EXPECT_EQ(kvt::program().model().ColorStartTab, 0);
}

TEST_F(DrawScreen, SettingsOpenOnTheirDrawingOrNamePage)
{
    作図画面& s = screen();
    s.設定ボタン->click();
    // The settings button starts on page 3, the route-name menu on page 2.
    EXPECT_EQ(kvt::program().model().SettingsStartTab, 3);
    EXPECT_TRUE(forms::get<設定画面>().isVisible());
    s.路線名->trigger();
    EXPECT_EQ(kvt::program().model().SettingsStartTab, 2);
}

TEST_F(DrawScreen, TheBoreholeMenuTakesTheScreensValues)
{
    作図画面& s = screen();
    s.DL->setText("7.5");
    s.SV->setText("200");
    s.SH->setText("1000");
    s.柱状図->trigger();
    // The borehole menu copies the typed values into the model; the datum level goes into
    // DatumLevelCopy.
    EXPECT_EQ(kvt::program().model().DatumLevelCopy, 7.5f);
    EXPECT_EQ(kvt::program().model().ScaleV, 200.0f);
    EXPECT_EQ(kvt::program().model().ScaleH, 1000.0f);
}

TEST_F(DrawScreen, ReturnHidesTheScreenAndKeepsIt)
{
    作図画面& s = screen();
    s.DL->setText("3");
    s.取り消し->click();
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(forms::isLoaded<作図画面>());
}
