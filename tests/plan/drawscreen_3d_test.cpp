// The drawing screen's 3D view and inlet buttons, driven through the screen:
// what AutoCAD LT receives, and what the user is told.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "forms/grid.h"
#include "mainwindow/入出力画面.h"
#include "mainwindow/色設定画面.h"
#include "plan/alignment.h"
#include "plan/inlet_drawing.h"
#include "plan/ui/公共桝条件設定画面.h"
#include "plan_screens_fixture.h"
#include "profiledraw/ui/作図画面.h"
#include "route/inlets.h"
#include "route/model.h"
#include "route/session.h"
#include "support/route_builder.h"

namespace {

using acadcheck::Entity;
using acadcheck::Kind;
using F = route::ProfileRow;

class DrawScreen3D : public PlanScreens {
protected:
    void SetUp() override
    {
        PlanScreens::SetUp();
        // Three manholes on a straight alignment of 100 m eastwards from (0, 0).
        model() = routetest::RouteBuilder()
                      .rows({F::ManholeNo, F::PipeDia, F::Station, F::GroundHeight, F::RefHeightUp, F::RefHeightDown},
                            {{"No.1", "200", "0", "12.5", "", "11"},
                             {"No.2", "200", "40", "12.3", "", ""},
                             {"No.3", "200", "100", "12", "10.5", ""}})
                      .computed();
        model().IpCount = 0;
        model().IpX[1] = 100000;
    }

    作図画面& screen()
    {
        const bool first = !forms::isLoaded<作図画面>();
        作図画面& s = forms::get<作図画面>();
        if (first) {
            forms::show(s);
            s.D3ボタン->setEnabled(true);  // as the IP input button leaves it
        }
        return s;
    }
};

TEST_F(DrawScreen3D, The3DButtonDrawsTheRouteInThePlanColours)
{
    forms::get<色設定画面>().OC1[0 * 7 + 1]->setChecked(true);  // 下水管: 赤
    forms::get<色設定画面>().OC1[3 * 7 + 5]->setChecked(true);  // 補助線: 青
    作図画面& s = screen();
    s.DL->setText("10");
    s.D3ボタン->click();
    EXPECT_TRUE(ui.messages.empty());
    const acadcheck::Checker c = received();
    EXPECT_TRUE(c.faults().empty()) << c.report();
    EXPECT_TRUE(c.atCommandPrompt());
    const std::vector<Entity> lines = c.entities(Kind::Line);
    ASSERT_EQ(lines.size(), 2u + 1 + 3 + 3 + 2);
    EXPECT_EQ(c.coloursSet(), (std::vector<std::string>{"Red", "Red", "Blue", "Blue", "Bylayer"}));
    EXPECT_DOUBLE_EQ(lines[0].points[1].x, 40000);
    EXPECT_DOUBLE_EQ(lines[5].points[1].z, 2000) << "No.3's ground, 12 m, 2 m above the datum";
    EXPECT_EQ(model().LastColorName, "Bylayer");
}

TEST_F(DrawScreen3D, WhenTheAlignmentStopsTheUserIsToldOnceAndNothingIsSent)
{
    model().IpX[1] = 0;  // the end on the start
    screen().D3ボタン->click();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{plan::SamePointsMessage(0, 1, 0)});
    EXPECT_TRUE(recorder.transactions().empty());
}

TEST_F(DrawScreen3D, TheInletConditionsButtonShowsTheFormAndEnablesTheInletDrawings)
{
    作図画面& s = screen();
    EXPECT_FALSE(s.桝作図ボタン->isEnabled());
    s.桝IP入力ボタン->click();
    EXPECT_TRUE(forms::get<公共桝条件設定画面>().isVisible());
    EXPECT_TRUE(s.桝作図ボタン->isEnabled());
    EXPECT_TRUE(s.桝3D作図ボタン->isEnabled());
}

// The 3D view puts the curve points into the profile table: the input grid
// shows them at once, the route has unsaved edits, and the status line says
// how many rows were added.
TEST_F(DrawScreen3D, CurveRowsAddedBy3DShowInTheInputGridAndTheStatusLine)
{
    route::Model& m = model();
    // A 20 m curve at (100, 0), the route turning north to (100, 100).
    m.IpCount = 1;
    m.IpX[1] = 100000;
    m.IpRadius[1] = 20000;
    m.IpX[2] = 100000;
    m.IpY[2] = 100000;
    route::MarkRouteSaved(m);
    作図画面& s = screen();
    mainwindow::RefreshInputGrid();
    forms::FlexGrid& grid = *forms::get<入出力画面>().グリッド;
    ASSERT_EQ(grid.Rows(), 3 + 1);
    s.DL->setText("10");
    s.D3ボタン->click();
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().front();
    const int added = m.ProfileRowCount - 3;
    ASSERT_GT(added, 0);
    EXPECT_EQ(grid.Rows(), m.ProfileRowCount + 1);
    for (int i = 1; i <= m.ProfileRowCount; ++i)
        EXPECT_EQ(grid.TextMatrix(i, 3), m.Rows[static_cast<std::size_t>(i)].ProfileText[F::Station]) << i;
    EXPECT_TRUE(route::HasUnsavedEdits(m));
    EXPECT_EQ(s.msgbar->text().toStdString().rfind(CurveRowsAddedText(added), 0), 0u) << s.msgbar->text().toStdString();
    EXPECT_EQ(CurveRowsAddedText(4), "縦断表に曲線の点の行を4行追加しました（入力画面に表示しています）。");

    // Drawn again, the rows are there already: nothing more is said of them.
    s.D3ボタン->click();
    EXPECT_EQ(m.ProfileRowCount, 3 + added);
    EXPECT_EQ(s.msgbar->text().toStdString().find("曲線の点"), std::string::npos);
}

class InletDrawings : public DrawScreen3D {
protected:
    void SetUp() override
    {
        DrawScreen3D::SetUp();
        route::Model& m = model();
        // One inlet 5 m north of its connection point at 30 m on the first plan row.
        m.PlanRowCount = 1;
        m.PlanText[1][4] = "0";
        m.InletCount = 1;
        m.InletSection[1] = 1;
        m.InletPos[1] = {0, 30, 5};
        m.InletJoinPos[1] = {0, 30, 0};
        m.InletGround[1] = 14;
        m.InletDepth[1] = 1;
        作図画面& s = screen();
        s.桝IP入力ボタン->click();
        forms::hide<公共桝条件設定画面>();
    }
};

TEST_F(InletDrawings, ThePlanButtonKeepsTheCircleSizeTypedAndDrawsWithIt)
{
    作図画面& s = screen();
    s.桝径->setText("1");
    s.桝作図ボタン->click();
    EXPECT_EQ(model().InletCircleText, "1");
    const acadcheck::Checker c = received();
    EXPECT_TRUE(c.faults().empty()) << c.report();
    const std::vector<Entity> circles = c.entities(Kind::Circle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_DOUBLE_EQ(circles[0].radius, 500);
    EXPECT_DOUBLE_EQ(circles[0].points[0].y, 5000);
    const std::vector<Entity> lines = c.entities(Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].points[1].x, 30000);
    EXPECT_DOUBLE_EQ(lines[0].points[1].y, 0);
}

TEST_F(InletDrawings, The3DButtonLaysThePipeAgainAndDrawsWithTheStoredCircleSize)
{
    作図画面& s = screen();
    s.DL->setText("10");
    s.桝径->setText("1");  // not read by the 3D drawing
    s.桝3D作図ボタン->click();
    EXPECT_TRUE(ui.messages.empty()) << ui.texts()[0];
    EXPECT_EQ(model().InletStation[1], 30);
    const acadcheck::Checker c = received();
    EXPECT_TRUE(c.faults().empty()) << c.report();
    EXPECT_TRUE(c.atCommandPrompt());
    const std::vector<Entity> circles = c.entities(Kind::Circle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_DOUBLE_EQ(circles[0].radius, 250);
    EXPECT_DOUBLE_EQ(circles[0].points[0].z, 4000);
    const std::vector<Entity> lines = c.entities(Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].points.size(), 6u);
    EXPECT_DOUBLE_EQ(lines[0].points[5].x, 30000);
    // Down to the main pipe's invert at 30 m.
    EXPECT_NEAR(lines[0].points[5].z, (static_cast<double>(model().InletMainInvert[1]) - 10) * 1000, 1e-6);
    EXPECT_LT(lines[0].points[5].z, lines[0].points[4].z);
}

// An empty 桝径 gives circles of no size, which AutoCAD would refuse: they
// are left out, the line is drawn, and the user reads what was left out.
TEST_F(InletDrawings, AnEmptyCircleSizeLeavesOutTheCirclesAndSaysSo)
{
    作図画面& s = screen();
    s.桝径->setText("");
    s.桝作図ボタン->click();
    ASSERT_EQ(ui.texts(), std::vector<std::string>{plan::InletCirclesLeftOutMessage(model())});
    EXPECT_EQ(ui.messages[0].icon, forms::Icon::Exclamation);
    const acadcheck::Checker c = received();
    EXPECT_TRUE(c.faults().empty()) << c.report();
    EXPECT_TRUE(c.atCommandPrompt());
    EXPECT_TRUE(c.entities(Kind::Circle).empty());
    EXPECT_EQ(c.entities(Kind::Line).size(), 1u);
}

// An inlet whose position gives a number AutoCAD refuses refuses the drawing:
// nothing is sent, and the user reads which inlet.
TEST_F(InletDrawings, AnInletBeyondTheDrawingIsRefusedAndNothingIsSent)
{
    model().InletPos[1][1] = 3e38f;
    screen().桝作図ボタン->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("公共桝 1（桝グリッドの 1 行目）から求めた値が大きすぎて、計算できません。", 0), 0u)
        << ui.texts()[0];
    EXPECT_EQ(ui.messages[0].icon, forms::Icon::Exclamation);
    EXPECT_TRUE(received().entities().empty());
}

TEST_F(InletDrawings, AnInletOnItsConnectionPointIsToldAndDrawnWithoutItsPipe)
{
    model().InletPos[1] = model().InletJoinPos[1];
    screen().桝3D作図ボタン->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("公共桝 1"), std::string::npos);
    const acadcheck::Checker c = received();
    EXPECT_EQ(c.entities(Kind::Circle).size(), 1u);
    EXPECT_TRUE(c.entities(Kind::Line).empty());
}

}  // namespace
