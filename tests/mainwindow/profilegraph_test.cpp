/*
 * Checks the profile graph, from its pure helpers up to the グラフ window. FillProfileGraph reads a
 * route model into a ProfileGraphState holding the full extent and the grid steps.
 * ComputeProfileView turns that state into axis limits, ProfileGraphLines lists the lines to draw,
 * and ApplyDrag decides what a mouse drag does to the view. The window tests run the same global
 * state through ShowProfileGraph, real mouse events on the GraphPicture and the tick dialog
 * 目盛設定画面, which switches the grid on.
 */
#include "mainwindow/graphpicture.h"
#include "mainwindow/profilegraph.h"
#include "mainwindow/グラフ.h"
#include "mainwindow/目盛設定画面.h"
#include "forms/services.h"
#include "route/model.h"
#include "program/program.h"
#include "support/program_fixture.h"
#include "support/route_builder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace {

using F = route::ProfileRow;
using namespace mainwindow;

// Stations 0, 20, 40 (the middle one a change point); ground 15, 16, 14;
// inverts falling from 12 to 11.7.
void smallRoute(route::Model& m)
{
    const char* names[] = {"No.1", "変化点", "No.2"};
    const float station[] = {0, 20, 40}, ground[] = {15, 16, 14};
    const float up[] = {12, 11.85f, 11.7f}, down[] = {12, 11.8f, 11.7f};
    // Values go straight into ProfileValue, so the graph reads them without any recalculation of
    // texts.
    m = routetest::RouteBuilder(std::move(m))
            .count(0)
            .rows(3,
                  [&](int i, route::ProfileRowRecord& r) {
                      r.ProfileText[F::ManholeNo] = names[i - 1];
                      r.ProfileValue[F::Station] = station[i - 1];
                      r.ProfileValue[F::GroundHeight] = ground[i - 1];
                      r.ProfileValue[F::InvertUp] = up[i - 1];
                      r.ProfileValue[F::InvertDown] = down[i - 1];
                  })
            .model();
    m.StationRowCount = 3;
}

struct StepCase {
    float range, step;
};

// Gives each parameter a readable name in the test output.
void PrintTo(const StepCase& c, std::ostream* os) { *os << "range " << c.range << " step " << c.step; }
class PowerOfTen : public testing::TestWithParam<StepCase> {};
TEST_P(PowerOfTen, StepIsATenthOfThePowerAboveATenthOfTheRange)
{
    // A tenth of the range, taken up to a power of ten, and a tenth of that. For 250: 25 → 100 →
    // 10. For 25: 2.5 → 10 → 1. For 2.5: 0.25 → 1 → 0.1. A range of 0 yields 0.00001.
    EXPECT_FLOAT_EQ(PowerOfTenStep(GetParam().range), GetParam().step);
}
INSTANTIATE_TEST_SUITE_P(Ranges, PowerOfTen,
                         testing::Values(StepCase{250, 10}, StepCase{25, 1}, StepCase{10, 0.1f},
                                         StepCase{2.5f, 0.1f}, StepCase{0, 0.00001f}));

TEST(ProfileGraph, AxisLimitsLieTwoStepsBeyondTheValue)
{
    // 123.4 / 10 is 12.34; its whole 12 plus two steps gives 140. For 3.2, the whole 0 minus two
    // steps gives −20.
    EXPECT_FLOAT_EQ(UpperAxisLimit(123.4f, 10), 140);
    EXPECT_FLOAT_EQ(LowerAxisLimit(3.2f, 10), -20);
}

TEST(ProfileGraph, ExtentRunsFromTheLowestInvertToTheHighestGround)
{
    route::Model m;
    smallRoute(m);
    ProfileGraphState g;
    FillProfileGraph(g, m);
    EXPECT_FLOAT_EQ(g.FullXMin, 0);
    EXPECT_FLOAT_EQ(g.FullXMax, 40);
    EXPECT_FLOAT_EQ(g.FullYMin, 11.7f);
    EXPECT_FLOAT_EQ(g.FullYMax, 16);
    // X range 40 → 4 → 10 → step 1. Y range 16 − 11.7 = 4.3 → 0.43 → 1 → step 0.1.
    EXPECT_FLOAT_EQ(g.GridXStep, 1);      // range 40
    EXPECT_FLOAT_EQ(g.GridYStep, 0.1f);   // range 4.3
    // The grid frame lies two steps beyond the extent on each side: 0 → −2 and 40 → 42.
    EXPECT_FLOAT_EQ(g.GridXMin, -2);
    EXPECT_FLOAT_EQ(g.GridXMax, 42);
    ComputeProfileView(g);
    // The Y axis limits are likewise two steps of 0.1 beyond the extent: 16 → 16.2 and 11.7 →
    // 11.5.
    EXPECT_FLOAT_EQ(g.AxisYMax, 16.2f);
    EXPECT_FLOAT_EQ(g.AxisYMin, 11.5f);
}

TEST(ProfileGraph, FirstRowTakesItsDownstreamInvertOthersTheirUpstream)
{
    route::Model m;
    smallRoute(m);
    m.Rows[1].ProfileValue[F::InvertUp] = 5;   // would lower the extent if it were read
    ProfileGraphState g;
    FillProfileGraph(g, m);
    EXPECT_FLOAT_EQ(g.FullYMin, 11.7f);
}

TEST(ProfileGraph, ChangePointsGetNoVerticalsButJoinTheLines)
{
    route::Model m;
    smallRoute(m);
    ProfileGraphState g;
    FillProfileGraph(g, m);
    ComputeProfileView(g);
    // Counts each kind of line. The change point at 20 m adds no station or invert vertical, so
    // there are two of each. The ground and pipe lines still have one segment to it and one from
    // it.
    int stationLines = 0, invertLines = 0, ground = 0, pipe = 0, grid = 0;
    for (const GraphLine& l : ProfileGraphLines(g, m)) {
        stationLines += l.kind == GraphLine::Kind::StationLine;
        invertLines += l.kind == GraphLine::Kind::InvertLine;
        ground += l.kind == GraphLine::Kind::Ground;
        pipe += l.kind == GraphLine::Kind::Pipe;
        grid += l.kind == GraphLine::Kind::GridX || l.kind == GraphLine::Kind::GridY;
        // The first pipe span runs from No.1's downstream invert 12 to the change point's upstream
        // invert 11.85.
        if (l.kind == GraphLine::Kind::Pipe && l.x1 == 0) {
            EXPECT_FLOAT_EQ(l.y1, 12);
            EXPECT_FLOAT_EQ(l.y2, 11.85f);
            EXPECT_EQ(l.colour, PipeColour);
        }
    }
    EXPECT_EQ(stationLines, 2);
    EXPECT_EQ(invertLines, 2);
    EXPECT_EQ(ground, 2);
    EXPECT_EQ(pipe, 2);
    EXPECT_EQ(grid, 0);   // no grid until the tick dialog has been opened
}

TEST(ProfileGraph, InletLineJoinsTheInletsThatHaveAConnectionPipe)
{
    route::Model m;
    smallRoute(m);
    // Three inlets at 10, 20 and 30 m, each with a join height of 13, give two connecting lines.
    m.InletCount = 3;
    for (int i = 1; i <= 3; ++i) {
        m.InletStation[i] = static_cast<float>(i * 10);
        m.InletJoinZ[i] = 13;
    }
    ProfileGraphState g;
    FillProfileGraph(g, m);
    // Recomputes the lines on each call, so the later change to InletPipeSkipped is seen.
    auto inletLines = [&] {
        int n = 0;
        for (const GraphLine& l : ProfileGraphLines(g, m))
            n += l.kind == GraphLine::Kind::Inlet && l.colour == InletColour;
        return n;
    };
    EXPECT_EQ(inletLines(), 2);
    m.InletPipeSkipped[2] = 1;   // no join height: no line to or from it
    EXPECT_EQ(inletLines(), 0);
}

struct GridCase {
    const char* name;
    float step;
    int maxLines;   // of each direction
    int minLines;
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }
class GridSteps : public testing::TestWithParam<GridCase> {};
TEST_P(GridSteps, NumberOfGridLinesIsBounded)
{
    route::Model m;
    smallRoute(m);
    ProfileGraphState g;
    FillProfileGraph(g, m);
    ComputeProfileView(g);
    // Turns both grids on as the tick dialog would, then forces the step under test.
    g.ShowXGrid = g.ShowYGrid = "v";
    g.GridXStep = g.GridYStep = GetParam().step;
    int x = 0;
    for (const GraphLine& l : ProfileGraphLines(g, m))
        x += l.kind == GraphLine::Kind::GridX;
    EXPECT_LE(x, GetParam().maxLines);
    EXPECT_GE(x, GetParam().minLines);
}
// A step of 1 over the −2..42 frame gives 45 lines, with one fewer allowed for float rounding. A
// zero step yields a single line, a tiny step stops at MaxGridLines, and a negative step draws
// none.
INSTANTIATE_TEST_SUITE_P(Steps, GridSteps,
                         testing::Values(GridCase{"WholeMetres", 1, 45, 44}, GridCase{"Zero", 0, 1, 1},
                                         GridCase{"Tiny", 0.00001f, MaxGridLines, MaxGridLines},
                                         GridCase{"Negative", -1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileGraph, DragDirectionsZoomRestoreOrAskForCoordinates)
{
    route::Model m;
    smallRoute(m);
    ProfileGraphState g;
    FillProfileGraph(g, m);
    // The arguments are press x, y and then release x, y. Moving right and down zooms the view to
    // the dragged box.
    EXPECT_EQ(ApplyDrag(g, 10, 50, 40, 30), DragAction::Zoom);
    EXPECT_FLOAT_EQ(g.ViewXMin, 10);
    EXPECT_FLOAT_EQ(g.ViewXMax, 40);
    EXPECT_FLOAT_EQ(g.ViewYMin, 30);
    EXPECT_FLOAT_EQ(g.ViewYMax, 50);
    // Moving right and up restores the full extent.
    EXPECT_EQ(ApplyDrag(g, 10, 10, 20, 20), DragAction::Reset);
    EXPECT_FLOAT_EQ(g.ViewXMin, 0);
    EXPECT_FLOAT_EQ(g.ViewYMax, 16);
    // Moving left and up asks for the press point's coordinates. Moving left and down, or not
    // moving sideways, only redraws and leaves the view as it was.
    EXPECT_EQ(ApplyDrag(g, 20, 10, 10, 20), DragAction::Coordinates);
    EXPECT_EQ(ApplyDrag(g, 20, 20, 10, 10), DragAction::Redraw);
    EXPECT_EQ(ApplyDrag(g, 10, 10, 10, 20), DragAction::Redraw);
    EXPECT_FLOAT_EQ(g.ViewXMax, 40);
}

TEST(ProfileGraph, CoordinateCaptionRoundsThePressPointToTheCentimetre)
{
    // Both values are rounded to hundredths: 30.004 gives 30 and 12.345 gives 12.35.
    EXPECT_EQ(CoordinateCaption(30.004f, 12.345f), "X = 30 Y = 12.35");
    EXPECT_EQ(CoordinateCaption(-1.5f, 0), "X = -1.5 Y = 0");   // Int(-149.49) = -150
}

class GraphWindowTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        route::ApplyStartValues(kvt::program().model());
        // The graph state is global to the program, so each test resets it before loading the
        // route.
        profileGraph() = ProfileGraphState{};
        smallRoute(kvt::program().model());
    }

    グラフ& graph() { return forms::get<グラフ>(); }
    QString axis(const char* name) { return graph().control<QLineEdit>(name)->text(); }

    void mouse(QEvent::Type type, double x, double y)
    {
        GraphPicture* p = graph().picture();
        const QPointF px = p->toPixel(x, y);
        // Builds a real mouse event at the pixel of a user coordinate. A press carries the left
        // button, a move carries no button, and a release has no buttons still held.
        QMouseEvent e(type, px, p->mapToGlobal(px), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(p, &e);
    }

};

TEST_F(GraphWindowTest, ShowsTheWholeRouteWithItsAxisTexts)
{
    // The axis boxes show the grid frame in X (−2, 42) and the axis limits in Y (11.5, 16.2), as
    // worked out for the whole route above.
    ShowProfileGraph();
    EXPECT_TRUE(graph().isVisible());
    EXPECT_EQ(graph().windowTitle(), "縦断曲線図");
    EXPECT_EQ(axis("Text1"), "-2");
    EXPECT_EQ(axis("Text3"), "42");
    EXPECT_EQ(axis("Text2"), "11.5");
    EXPECT_EQ(axis("Text4"), "16.2");
}

TEST_F(GraphWindowTest, DrawsInUserCoordinatesWithYUp)
{
    ShowProfileGraph();
    GraphPicture* p = graph().picture();
    const QPointF groundAt0 = p->toPixel(0, 15);
    const QPointF invertAt0 = p->toPixel(0, 12);
    // Y grows upwards, so the higher ground at 15 lies above the invert at 12 on screen.
    EXPECT_LT(groundAt0.y(), invertAt0.y());
    EXPECT_LT(p->toPixel(0, 12).x(), p->toPixel(40, 12).x());
    // The pipe line is magenta halfway along its first span.
    const QPointF mid = p->toPixel(10, (12 + 11.85) / 2);
    bool found = false;
    // Searches a 5 × 5 pixel square around the point, because line drawing and rounding can place
    // the line a pixel off.
    for (int dx = -2; dx <= 2 && !found; ++dx)
        for (int dy = -2; dy <= 2 && !found; ++dy)
            found = p->image().pixelColor(int(mid.x()) + dx, int(mid.y()) + dy) == QColor(255, 0, 255);
    EXPECT_TRUE(found);
}

TEST_F(GraphWindowTest, DragToTheLowerRightZoomsAndToTheUpperRightRestores)
{
    ShowProfileGraph();
    // Press at (10, 15) and release at (30, 12) is a drag right and down, so the view zooms to
    // that box. The tolerances absorb the pixel rounding of toPixel.
    mouse(QEvent::MouseButtonPress, 10, 15);
    mouse(QEvent::MouseMove, 25, 13);
    mouse(QEvent::MouseButtonRelease, 30, 12);
    const ProfileGraphState& g = profileGraph();
    EXPECT_NEAR(g.ViewXMin, 10, 0.1);
    EXPECT_NEAR(g.ViewXMax, 30, 0.1);
    EXPECT_NEAR(g.ViewYMax, 15, 0.02);
    EXPECT_NEAR(g.ViewYMin, 12, 0.02);
    // Text3 shows the zoomed right limit two whole steps beyond: 30 → 32.
    EXPECT_EQ(axis("Text3"), "32");
    // The grid and the frame stay those of the whole route.
    EXPECT_FLOAT_EQ(g.GridXMax, 42);

    // A drag right and up restores the full 0..40 view and the limit of 42.
    mouse(QEvent::MouseButtonPress, 12, 12.5);
    mouse(QEvent::MouseButtonRelease, 20, 14);
    EXPECT_FLOAT_EQ(g.ViewXMin, 0);
    EXPECT_FLOAT_EQ(g.ViewXMax, 40);
    EXPECT_EQ(axis("Text3"), "42");
}

TEST_F(GraphWindowTest, DragToTheUpperLeftShowsThePressPoint)
{
    ShowProfileGraph();
    // Calls the form's handlers directly with user coordinates. A drag left and up shows the
    // caption of the press point, placed at the release point.
    graph().図_MouseDown(30.004, 12.345);
    graph().図_MouseMove(25, 13);
    graph().図_MouseUp(20, 14);
    QLabel* label = graph().control<QLabel>("itixy");
    EXPECT_TRUE(label->isVisibleTo(&graph()));
    EXPECT_EQ(label->text(), "X = 30 Y = 12.35");
    const QPoint at = graph().picture()->toPixel(20, 14).toPoint();
    EXPECT_EQ(label->pos(), at);
    // A press hides it again.
    graph().図_MouseDown(5, 13);
    EXPECT_FALSE(label->isVisibleTo(&graph()));
}

TEST_F(GraphWindowTest, TickDialogSwitchesTheGridOnAndSetsItsSteps)
{
    ShowProfileGraph();
    // Opening the tick dialog turns both grids on ("v") and shows the steps with a leading blank
    // for the sign.
    graph().control<QPushButton>("設定ボタン")->click();
    目盛設定画面& ticks = forms::get<目盛設定画面>();
    EXPECT_EQ(ticks.control<QLineEdit>("x間隔")->text(), " 1");
    EXPECT_EQ(ticks.control<QLineEdit>("Y間隔")->text(), " .1");
    EXPECT_EQ(profileGraph().ShowXGrid, "v");
    EXPECT_EQ(profileGraph().ShowYGrid, "v");

    // The radio writes "s" into ShowYGrid at once, before any apply.
    ticks.control<QRadioButton>("Y表示(1)")->setChecked(true);
    EXPECT_EQ(profileGraph().ShowYGrid, "s");
    ticks.control<QLineEdit>("x間隔")->setText("10");
    ticks.control<QPushButton>("設定ボタン")->click();
    EXPECT_FLOAT_EQ(profileGraph().GridXStep, 10);
    EXPECT_FALSE(ticks.isVisible());

    // A step of 0 draws and returns.
    forms::show(ticks);
    // An empty step box is read as 0.
    ticks.control<QLineEdit>("x間隔")->setText("");
    ticks.control<QPushButton>("設定ボタン")->click();
    EXPECT_FLOAT_EQ(profileGraph().GridXStep, 0);
}

TEST_F(GraphWindowTest, HideButtonHidesTheGraph)
{
    ShowProfileGraph();
    graph().control<QPushButton>("Command1")->click();
    EXPECT_FALSE(graph().isVisible());
    EXPECT_TRUE(forms::isLoaded<グラフ>());
}

}  // namespace
