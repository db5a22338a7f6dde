// The AutoCAD stand-in's window, headless: its view's one transform; the
// window a launched instance gets, following the main frame; the sample
// profile drawn where the transform puts it; the person at the window as
// the instance's user (a click answers a point prompt, keys go into the
// command line, Esc cancels, closing it is AutoCAD LT's QUIT, Enter at its
// question keeps the drawing); the instance's dialogs shown beside it and
// answered there (a command's file dialog kept to the machine's folders);
// and the extents the window zooms to, the same as the DXF file's, holding
// every text whole as the font lays it out.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTransform>
#include <QWheelEvent>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "acad/commands.h"
#include "acad/dxf_writer.h"
#include "acad/extents.h"
#include "acad/install.h"
#include "acad/instance.h"
#include "acad/ui/acad_dialog.h"
#include "acad/ui/acad_window.h"
#include "acad/ui/drawing_view.h"
#include "acad/ui/palette.h"
#include "acad/ui/view_transform.h"
#include "forms/services.h"
#include "profiledraw/colours.h"
#include "runtime/cp932.h"
#include "sample_run.h"
#include "support/real_dialogs.h"
#include "win/process.h"
#include "win/sim.h"
#include "win/window.h"

using acadui::ScreenPoint;
using acadui::ViewTransform;
namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------ the transform

TEST(ViewTransform, MapsADrawingPointToTheScreenAndBack)
{
    ViewTransform view;
    // Fits extents 390000 by 200000 into 1366 by 600 pixels with an 8-pixel margin, then zooms and
    // pans. The round trips below therefore run through a transform with every part set.
    view.fit({{-40000, -70000, 0}, {350000, 130000, 0}, false}, 1366, 600, 8);
    view.zoomAbout({300, 200}, 3.7);
    view.pan(-25, 13);
    // The second point lies far outside the fitted extents; the round trip must hold there too.
    for (const acad::Point p : {acad::Point{0, 0, 0}, {12345.678, -250000, 0}, {349999.5, 129999.25, 0}}) {
        const acad::Point back = view.toDrawing(view.toScreen(p));
        EXPECT_NEAR(back.x, p.x, 1e-6);
        EXPECT_NEAR(back.y, p.y, 1e-6);
    }
    // y goes up in the drawing and down on the screen.
    EXPECT_LT(view.toScreen({0, 10, 0}).y, view.toScreen({0, 0, 0}).y);
    EXPECT_GT(view.toScreen({10, 0, 0}).x, view.toScreen({0, 0, 0}).x);
}

TEST(ViewTransform, ZoomingKeepsThePointUnderTheCursorAndFittingShowsTheWholeExtentsCentred)
{
    ViewTransform view;
    const acad::Extents x{{-1000, 200, 0}, {3000, 1200, 0}, false};
    // The extents are 4000 by 1000 and the room is 780 by 380 pixels. The x scale 780/4000 = 0.195
    // is smaller than 380/1000 = 0.38, so it is used. That spans x from 10 to 790 and leaves the
    // 195-pixel height centred on 200.
    view.fit(x, 800, 400, 10);
    const ScreenPoint low = view.toScreen(x.min), high = view.toScreen(x.max);
    EXPECT_NEAR(low.x, 10, 1e-9) << "the wider side fills the room between the margins";
    EXPECT_NEAR(high.x, 790, 1e-9);
    EXPECT_NEAR((low.y + high.y) / 2, 200, 1e-9) << "centred";

    const ScreenPoint cursor{123, 321};
    const acad::Point under = view.toDrawing(cursor);
    // Zooming by 2.5 about the cursor must bring the drawing point that was under it back to the
    // same pixel.
    view.zoomAbout(cursor, 2.5);
    const ScreenPoint after = view.toScreen(under);
    EXPECT_NEAR(after.x, cursor.x, 1e-9);
    EXPECT_NEAR(after.y, cursor.y, 1e-9);
}

TEST(ViewTransform, ShownCoordinatesHaveTheDecimalsThatTellOnePixelFromTheNext)
{
    struct Case {
        double pixelSize;
        int decimals;
    };
    for (const Case c : {Case{250, 0}, {1, 0}, {0.5, 1}, {0.1, 1}, {0.03, 2}, {0.001, 3}}) {
        ViewTransform view;
        // Zooming a fresh view by 1/pixelSize sets how many drawing units one pixel spans for each
        // case.
        view.zoomAbout({0, 0}, 1 / c.pixelSize);
        EXPECT_EQ(view.decimals(), c.decimals) << c.pixelSize;
        // Half a unit in the last shown decimal must be no more than half a pixel. For a 0.03
        // pixel, 2 decimals give 0.005, which is at most 0.015.
        EXPECT_LE(0.5 * std::pow(10.0, -view.decimals()), view.pixelSize() / 2 + 1e-12) << c.pixelSize;
    }
}

TEST(Palette, AutoCadsColoursOnItsDarkBackground)
{
    EXPECT_EQ(acadui::ColourOf(1), QColor(255, 0, 0));
    EXPECT_EQ(acadui::ColourOf(2), QColor(255, 255, 0));
    EXPECT_EQ(acadui::ColourOf(5), QColor(0, 0, 255));
    EXPECT_EQ(acadui::ColourOf(7), QColor(255, 255, 255));
    // Colour by layer and by block both show as white on the dark background.
    EXPECT_EQ(acadui::ColourOf(acad::ByLayer), QColor(255, 255, 255)) << "layer 0 is white";
    EXPECT_EQ(acadui::ColourOf(acad::ByBlock), QColor(255, 255, 255));
    EXPECT_EQ(acadui::ColourOf(30), QColor(255, 127, 0));
    EXPECT_EQ(acadui::ColourOf(11), QColor(255, 127, 127));
    EXPECT_EQ(acadui::ColourOf(250), QColor(51, 51, 51));
    EXPECT_LT(acadui::Background().lightness(), 60);
}

// ---------------------------------------------------------- the window

fs::path Canonical(const QString& path) { return fs::weakly_canonical(fs::path(path.toStdString())); }

// The person types a file's path into a file dialog's name box, and presses
// its OK (its Open or Save; whatever Qt makes of the button).
void Choose(QFileDialog* dialog, const fs::path& file)
{
    // Finds the name box of Qt's own widget-based file dialog by its object name. The ASSERT only
    // returns from this helper, so callers continue after a failure.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(file.string()));
}
// accept is virtual, so the file dialog's own accept runs even through the QDialog pointer.
void Ok(QFileDialog* dialog) { static_cast<QDialog*>(dialog)->accept(); }

// The sample route's profile drawing as AutoCAD LT receives it (recorded
// once, before any AutoCAD LT serves its DDE service).
const samplerun::Run& Sample()
{
    // Recorded on the first call and kept for the whole test program.
    static const std::unique_ptr<samplerun::Run> run = samplerun::Record();
    return *run;
}

// AutoCAD LT 98 (Japanese) installed on a fresh machine, each instance
// launched from it given its window as the program gives it.
class AcadWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Forces the recording before this test's instance is launched.
        Sample();
        acad::InstallOptions options;
        options.language = acad::Language::Japanese;
        installed = acad::Installation::Install(acad::Release::LT98, options);
        // Every instance this installation starts is handed to OpenWindow, which gives it its
        // window.
        installed->screen = acadui::OpenWindow;
        win::ProcessInformation info;
        ASSERT_TRUE(win::CreateProcess("\"" + installed->exePath() + "\"", 0, "", win::StartupInfo{}, &info));
        // Runs the new process until its windows exist, so WindowOf can find the window below.
        win::sim::RunPrograms();
        win::CloseHandle(info.process);
        win::CloseHandle(info.thread);
        instance = installed->lastInstance();
        ASSERT_TRUE(instance);
        frame = instance->windows().mainFrame;
        window = acadui::WindowOf(*instance);
        ASSERT_NE(window, nullptr) << "the instance got its window as it started";
        // Delivers the Qt events the launch queued before any test looks at the window.
        QApplication::processEvents();
    }

    acadui::DrawingView& view() const { return window->drawing(); }
    QFileDialog* fileDialog() const { return qobject_cast<QFileDialog*>(window->dialogShown()); }
    std::filesystem::path drive() const { return machine.root() / "C"; }
    std::string lastHistoryLine() const
    {
        const auto lines = instance->commandLine().history();
        // An empty history gives an empty string instead of calling back on an empty vector.
        return lines.empty() ? std::string() : lines.back();
    }

    // The person at the window.
    void key(int key, const QString& text = {})
    {
        // Only a key press is sent, without a release.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(window, &press);
    }
    void typeKeys(const QString& text)
    {
        // Spaces go as Key_Space and every other character as Key_A. The window must therefore
        // take the character from the event's text, not from its key code.
        for (const QChar c : text)
            key(c == ' ' ? Qt::Key_Space : Qt::Key_A, QString(c));
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        // The global position is mapped from the view, so that both positions an event carries
        // agree.
        QMouseEvent event(type, at, view().mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&view(), &event);
    }
    void click(QPointF at)
    {
        // Moves before pressing, so the view has seen the cursor where the click lands.
        mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    void wheel(QPointF at, int notches)
    {
        // 120 units of angle delta make one wheel notch; negative notches turn the wheel the other
        // way.
        QWheelEvent event(at, view().mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view(), &event);
    }
    // The sample route's profile drawing, received as over DDE.
    void drawSample()
    {
        for (const std::string& t : Sample().transactions)
            instance->type(t);
        // The streamed message is evaluated only when the assertion fails, so front is never
        // called on an empty list.
        ASSERT_TRUE(instance->commandLine().faults().empty()) << instance->commandLine().faults().front().message;
        QApplication::processEvents();
    }
    QImage shown() const { return view().grab().toImage(); }

    // Declared first, so it is destroyed after the instance and the installation that live on it.
    win::sim::TemporaryMachine machine;
    // Collects the message boxes and beeps the window raises, and supplies the scripted answers to
    // them.
    forms::ScopedScriptedUi scripted;
    std::shared_ptr<acad::Installation> installed;
    std::shared_ptr<acad::Instance> instance;
    win::Hwnd frame = 0;
    acadui::AcadWindow* window = nullptr;
};

TEST_F(AcadWindow, FollowsTheMainFrameShownMinimisedHiddenCaptionPositionSizeAndInFront)
{
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "AutoCAD LT 98 - [Drawing1.dwg]");
    // As the choice form sizes it through the control: the whole window,
    // its frame included.
    ASSERT_TRUE(win::MoveWindow(frame, 30, 20, 640, 480, true));
    EXPECT_EQ(window->frameGeometry(), QRect(30, 20, 640, 480));
    ASSERT_TRUE(win::SetWindowText(frame, rt::ToCp932("AutoCAD LT - [図面.dwg]")));
    EXPECT_EQ(window->windowTitle().toStdString(), "AutoCAD LT - [図面.dwg]");
    // Dragged elsewhere by the user, it stays there until the frame moves.
    window->move(200, 150);
    ASSERT_TRUE(win::SetWindowText(frame, "AutoCAD LT"));
    instance->showDialog({"#32770", "x", ""});
    EXPECT_EQ(window->pos(), QPoint(200, 150));
    win::SendMessage(instance->dialog(), win::WM_CLOSE, 0, 0);
    // A real move of the frame (one pixel taller) places the window again, and the next line puts
    // the size back.
    ASSERT_TRUE(win::MoveWindow(frame, 30, 20, 640, 481, true));
    EXPECT_EQ(window->frameGeometry(), QRect(30, 20, 640, 481));
    ASSERT_TRUE(win::MoveWindow(frame, 30, 20, 640, 480, true));

    win::ShowWindow(frame, win::SW_MINIMIZE);
    EXPECT_TRUE(window->isMinimized());
    win::ShowWindow(frame, win::SW_RESTORE);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    // Restoring from minimised brings back the geometry the frame had.
    EXPECT_EQ(window->frameGeometry(), QRect(30, 20, 640, 480));
    win::ShowWindow(frame, win::SW_HIDE);
    EXPECT_FALSE(window->isVisible());
    win::ShowWindow(frame, win::SW_SHOWMAXIMIZED);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMaximized());

    // Another window in front; the AutoCAD control asks for a point.
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &other);
    // Cancels whatever is running and asks for a point with _iD. The window must then become the
    // active one.
    instance->type("\x03\x03_iD\r");
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), window) << "AutoCAD LT comes to the front";
}

TEST_F(AcadWindow, ShowsTheCommandLineAndTheLastLinesOfTheHistoryAsTheControlReadsThem)
{
    // Leaves the command line at the _cecolor prompt, with LINE's lines in the history.
    instance->type("LINE 0,0 10,10 \r_cecolor\r");
    QApplication::processEvents();
    const std::string shown = window->commandLineShown().toStdString();
    // The window shows the command line text whose code page 932 bytes are the bytes the instance
    // answers.
    EXPECT_EQ(rt::ToCp932(shown), instance->commandLineBytes()) << "what \"Headlands\" answers";
    // The shown history has one line per history line, separated by newlines. Its last line is the
    // history's last, and joined without separators it matches the instance's history bytes.
    const QStringList lines = window->historyShown().split('\n');
    EXPECT_EQ(lines.back().toStdString(), lastHistoryLine());
    std::string joined;
    for (const QString& l : lines)
        joined += l.toStdString();
    EXPECT_EQ(rt::ToCp932(joined), instance->historyBytes()) << "what \"MountTam\" answers, line by line";
}

TEST_F(AcadWindow, TheSampleProfilesGroundLineStandsWhereTheViewsTransformPutsIt)
{
    drawSample();
    const auto& entities = instance->commandLine().drawing().entities();
    EXPECT_EQ(view().scene().size(), entities.size());
    const QImage image = shown();
    // The ground (group 1) in the colour the sample marks for it.
    const QColor ground = acadui::ColourOf(acad::ColourNumber(profiledraw::ColourName(samplerun::Colours[1])));
    const ViewTransform& t = view().view();
    // The first drawing is fitted to the window.
    const acad::Extents& x = view().scene().extents();
    // The first drawing is fitted, so both corners of the scene's extents must land inside the
    // view.
    for (const acad::Point& corner : {x.min, x.max}) {
        const ScreenPoint s = t.toScreen(corner);
        EXPECT_TRUE(s.x >= 0 && s.x <= view().width() && s.y >= 0 && s.y <= view().height());
    }
    // Tests a 3 by 3 pixel block around the mapped point, which allows for rounding and
    // anti-aliasing.
    auto groundNear = [&](const acad::Point& p) {
        const ScreenPoint s = t.toScreen(p);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (image.pixelColor(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy) == ground)
                    return true;
        return false;
    };
    const int rows = Sample().model.ProfileRowCount;
    ASSERT_GT(rows, 2);
    // Rows count from 1. Each vertex and each midpoint to the next row's vertex must show the
    // ground colour.
    for (int i = 1; i <= rows; ++i) {
        const acad::Point vertex{Sample().points.x(i), Sample().points.ground(i), 0};
        EXPECT_TRUE(groundNear(vertex)) << "the ground line's vertex of row " << i;
        if (i < rows) {
            const acad::Point next{Sample().points.x(i + 1), Sample().points.ground(i + 1), 0};
            const acad::Point middle{(vertex.x + next.x) / 2, (vertex.y + next.y) / 2, 0};
            EXPECT_TRUE(groundNear(middle)) << "the ground line from row " << i;
        }
    }
    // Nothing of the ground's colour off the line: a point well below it.
    const ScreenPoint below = t.toScreen({Sample().points.x(1), Sample().points.ground(1), 0});
    // Twelve pixels below and one to the right of the first vertex must not be the ground colour.
    EXPECT_NE(image.pixelColor(static_cast<int>(below.x) + 1, static_cast<int>(below.y) + 12), ground);
}

TEST_F(AcadWindow, WhatIsDrawnWhileItIsOpenAppearsAtOnce)
{
    instance->type("LINE 0,0 100,100 \r");
    // Entities appear in the scene as soon as they are typed, with no event processing in between.
    EXPECT_EQ(view().scene().size(), 1u);
    instance->type("CIRCLE 50,50 10\r");
    EXPECT_EQ(view().scene().size(), 2u);
}

TEST_F(AcadWindow, AClickAtAPointPromptAnswersThePointUnderTheCursor)
{
    drawSample();
    EXPECT_FALSE(view().picking());
    const std::size_t before = instance->commandLine().history().size();
    // Without a point prompt, a click adds nothing to the history.
    click({200, 150});
    EXPECT_EQ(instance->commandLine().history().size(), before) << "no point is asked for: a click does nothing";

    // The AutoCAD control asks for a point.
    instance->type("\x03\x03_iD\r");
    EXPECT_TRUE(view().picking());
    EXPECT_EQ(view().cursor().shape(), Qt::CrossCursor);
    // Includes fractional positions, so rounding between pixel and drawing coordinates is
    // exercised.
    for (const QPointF at : {QPointF(200, 150), QPointF(613.5, 41.25), QPointF(3, 400)}) {
        mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        // The coordinates shown after the move must be what the click types as its answer.
        const std::string coordinates = window->coordinatesShown().toStdString();
        click(at);
        const acad::Point expected = view().pointAt(at);
        const acad::Point& got = instance->commandLine().control().lastPoint;
        // The answered point may differ from the exact drawing point by no more than one pixel's
        // size.
        EXPECT_LE(std::abs(got.x - expected.x), view().view().pixelSize()) << at.x();
        EXPECT_LE(std::abs(got.y - expected.y), view().view().pixelSize()) << at.y();
        const auto lines = instance->commandLine().history();
        ASSERT_GE(lines.size(), 2u);
        // The second-to-last line is the point prompt followed by the typed coordinates.
        EXPECT_EQ(lines[lines.size() - 2], "点を指定: " + coordinates) << "typed as the window shows it";
        EXPECT_TRUE(instance->commandLine().idle());
        // Asks again for the next position.
        instance->type("_iD\r");
    }
}

TEST_F(AcadWindow, EscCancelsThePointPromptAsCtrlCDoes)
{
    instance->type("_iD\r");
    // promptName names the prompt the command line waits at.
    ASSERT_EQ(instance->commandLine().promptName(), "ID point");
    key(Qt::Key_Escape);
    EXPECT_TRUE(instance->commandLine().idle());
    EXPECT_EQ(lastHistoryLine(), "点を指定: *ｷｬﾝｾﾙ*");
    EXPECT_FALSE(view().picking());
}

TEST_F(AcadWindow, TypedKeysGoIntoTheCommandLineAndEnterEndsThem)
{
    // "LINX", one Backspace and "E" leave "LINE" on the command line.
    typeKeys("LINX");
    key(Qt::Key_Backspace);
    typeKeys("E");
    QApplication::processEvents();
    EXPECT_EQ(window->commandLineShown().toStdString(), "ｺﾏﾝﾄﾞ: LINE");
    key(Qt::Key_Return);
    // The space between the two points acts as Enter. The first Return ends the second point, and
    // the second Return ends LINE, leaving one entity whose last y is -100.
    typeKeys("0,0 250,-100");
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    ASSERT_EQ(instance->commandLine().drawing().entities().size(), 1u);
    EXPECT_EQ(instance->commandLine().drawing().entities()[0].points.back().y, -100);
    EXPECT_EQ(view().scene().size(), 1u);
    EXPECT_TRUE(instance->commandLine().idle());

    // While a dialog of AutoCAD's is open its main frame takes nothing.
    instance->showDialog({"#32770", "ｽﾀｰﾄｱｯﾌﾟ", ""});
    typeKeys("LINE ");
    EXPECT_TRUE(instance->commandLine().idle());
}

TEST_F(AcadWindow, TheWheelZoomsAboutTheCursorTheMiddleButtonPansAndHomeShowsItAll)
{
    drawSample();
    const QPointF cursor(400, 200);
    const acad::Point under = view().pointAt(cursor);
    const double scale = view().view().scale();
    // Two notches multiply the scale by 1.25 twice, which is 1.5625, about the cursor, so the
    // point under it stays put.
    wheel(cursor, 2);
    EXPECT_NEAR(view().view().scale(), scale * 1.25 * 1.25, scale * 1e-9);
    const ScreenPoint after = view().view().toScreen(under);
    EXPECT_NEAR(after.x, cursor.x(), 1e-6);
    EXPECT_NEAR(after.y, cursor.y(), 1e-6);

    // A middle-button drag from (100,100) to (160,80) moves the view by +60 and -20 pixels.
    mouse(QEvent::MouseButtonPress, {100, 100}, Qt::MiddleButton, Qt::MiddleButton);
    mouse(QEvent::MouseMove, {160, 80}, Qt::NoButton, Qt::MiddleButton);
    mouse(QEvent::MouseButtonRelease, {160, 80}, Qt::MiddleButton, Qt::NoButton);
    const ScreenPoint panned = view().view().toScreen(under);
    EXPECT_NEAR(panned.x, cursor.x() + 60, 1e-6);
    EXPECT_NEAR(panned.y, cursor.y() - 20, 1e-6);

    // A later drawing keeps the user's view.
    instance->type("CIRCLE 0,0 100000\r");
    QApplication::processEvents();
    EXPECT_NEAR(view().view().toScreen(under).x, panned.x, 1e-6);

    // Home fits the extents back into the view.
    key(Qt::Key_Home);
    const acad::Extents& x = view().scene().extents();
    for (const acad::Point& corner : {x.min, x.max}) {
        const ScreenPoint s = view().view().toScreen(corner);
        EXPECT_TRUE(s.x >= 0 && s.x <= view().width() && s.y >= 0 && s.y <= view().height());
    }
    const double fitted = view().view().scale();
    wheel(cursor, -3);
    // After zooming out three notches, a middle double-click returns exactly to the fitted scale.
    mouse(QEvent::MouseButtonDblClick, cursor, Qt::MiddleButton, Qt::MiddleButton);
    EXPECT_DOUBLE_EQ(view().view().scale(), fitted) << "a double click of the middle button zooms to the extents";
}

// ----------------------------------------------- closing is AutoCAD's QUIT

TEST_F(AcadWindow, ClosingItWithAChangedDrawingAsksAndNoKeepsAutoCadRunning)
{
    // The line makes the drawing changed, so closing must ask.
    instance->type("LINE 0,0 10,10 \r");
    // The scripted No is the answer to the question the close raises.
    scripted.ui.answers = {forms::Answer::No};
    window->close();
    ASSERT_EQ(scripted.ui.messages.size(), 1u) << "the question";
    EXPECT_EQ(scripted.ui.messages[0].text, "図面への変更をすべて破棄しますか?");
    EXPECT_EQ(scripted.ui.messages[0].buttons, forms::Buttons::YesNo);
    // The second button, No, is the default.
    EXPECT_EQ(scripted.ui.messages[0].defaultButton, forms::DefaultButton::Second) << "いいえ, as <N>";
    win::sim::RunPrograms();
    // Answering No keeps the instance, its window and an idle command line.
    EXPECT_TRUE(instance->running());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(acadui::WindowOf(*instance), window);
    EXPECT_TRUE(instance->commandLine().idle());

    // Answering Yes quits, which destroys the frame and the window.
    scripted.ui.answers = {forms::Answer::Yes};
    window->close();
    win::sim::RunPrograms();
    EXPECT_FALSE(instance->running());
    EXPECT_FALSE(win::IsWindow(frame));
    EXPECT_EQ(acadui::WindowOf(*instance), nullptr) << "the window went with it";
}

TEST_F(AcadWindow, ClosingItWithNothingToLoseEndsAutoCadAtOnceEvenInsideACommand)
{
    instance->type("_iD\r");
    // With nothing drawn, closing inside the ID command asks nothing and quits.
    window->close();
    EXPECT_TRUE(scripted.ui.messages.empty());
    win::sim::RunPrograms();
    EXPECT_FALSE(instance->running());
    EXPECT_EQ(acadui::WindowOf(*instance), nullptr);
}

TEST_F(AcadWindow, EnterAtTheCloseQuestionKeepsTheDrawingAsTheQuestionsOwnDefaultDoes)
{
    instance->type("LINE 0,0 10,10 \r");
    {
        // Closes the question with Enter in a real message box; the scope ends before the programs
        // run.
        RealDialogs real(RealDialogs::MessageClosed::ByEnter);
        window->close();
        ASSERT_EQ(real.messages().size(), 1u);
        EXPECT_EQ(real.messages()[0].toStdString(), "図面への変更をすべて破棄しますか?");
    }
    win::sim::RunPrograms();
    EXPECT_TRUE(instance->running());
    EXPECT_EQ(instance->commandLine().drawing().entities().size(), 1u);
    EXPECT_TRUE(instance->commandLine().idle());
    // Enter takes the default No, and the history records the question with "_N" as its answer.
    EXPECT_EQ(lastHistoryLine(), "図面への変更をすべて破棄しますか? <N>: _N");
}

TEST_F(AcadWindow, ClosingItWhileADialogIsOpenCancelsTheDialogFirstThenEndsAutoCadAsEver)
{
    instance->type("LINE 0,0 10,10 \r");
    // Opens DXFOUT's file dialog.
    typeKeys("DXFOUT");
    key(Qt::Key_Return);
    ASSERT_NE(window->dialogShown(), nullptr);
    scripted.ui.answers = {forms::Answer::No};
    // Closing cancels the open dialog and its command first, then asks about the drawing.
    window->close();
    EXPECT_EQ(window->dialogShown(), nullptr);
    EXPECT_EQ(instance->dialog(), 0u) << "the dialog was cancelled";
    EXPECT_TRUE(instance->commandLine().control().exports.empty()) << "and its command with it";
    ASSERT_EQ(scripted.ui.messages.size(), 1u) << "then the drawing's question";
    EXPECT_EQ(scripted.ui.messages[0].text, "図面への変更をすべて破棄しますか?");
    win::sim::RunPrograms();
    EXPECT_TRUE(instance->running());
    EXPECT_TRUE(instance->commandLine().idle());

    // Any dialog: the start-up dialog.
    instance->showDialog({"#32770", "ｽﾀｰﾄｱｯﾌﾟ", ""});
    ASSERT_NE(window->dialogShown(), nullptr);
    scripted.ui.answers = {forms::Answer::Yes};
    window->close();
    win::sim::RunPrograms();
    EXPECT_FALSE(instance->running());
    EXPECT_EQ(acadui::WindowOf(*instance), nullptr);
}

// ----------------------------------------------------------- dialogs

TEST_F(AcadWindow, ACommandsFileDialogShowsBesideTheWindowAndItsOkAnswersTheCommandWithTheFile)
{
    instance->type("LINE 0,0 10,10 \r");
    typeKeys("DXFOUT");
    key(Qt::Key_Return);
    QPointer<QFileDialog> dialog = fileDialog();
    ASSERT_TRUE(dialog) << "typed with FILEDIA 1, the command opens its dialog";
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle().toStdString(), "DXF ファイルを作成");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->parentWidget(), window);
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal) << "the window stays usable: it can be closed";
    // The dialog opens in the machine's C drive folder, with Drawing1.dxf already named.
    EXPECT_EQ(Canonical(dialog->directory().absolutePath()), fs::weakly_canonical(drive()));
    ASSERT_FALSE(dialog->selectedFiles().isEmpty());
    EXPECT_TRUE(dialog->selectedFiles().constFirst().endsWith(QStringLiteral("Drawing1.dxf")));
    typeKeys("LINE ");
    // While the file dialog is open, the command line waits on it and typed keys are lost.
    EXPECT_EQ(instance->commandLine().promptName(), "dialog") << "keys typed in the window go nowhere meanwhile";
    QApplication::processEvents();
    EXPECT_EQ(window->commandLineShown().toStdString(), "ダイアログの入力待ち: ");

    // A subfolder with a Japanese name checks that non-ASCII paths reach the command.
    const fs::path out = drive() / "図面" / "out.dxf";
    fs::create_directories(out.parent_path());
    Choose(dialog, out);
    Ok(dialog);
    EXPECT_EQ(window->dialogShown(), nullptr);
    EXPECT_TRUE(!dialog || !dialog->isVisible());
    EXPECT_EQ(instance->dialog(), 0u);
    EXPECT_TRUE(scripted.ui.messages.empty());
    // OK answers the file, and DXFOUT then asks for its accuracy; Enter takes the default.
    EXPECT_EQ(instance->commandLine().promptName(), "DXFOUT accuracy");
    key(Qt::Key_Return);
    EXPECT_TRUE(instance->commandLine().idle());
    std::ifstream written(out, std::ios::binary);
    const std::string dxf((std::istreambuf_iterator<char>(written)), {});
    EXPECT_NE(dxf.find("LINE"), std::string::npos) << "the file chosen holds the drawing";
}

TEST_F(AcadWindow, AFileDialogKeepsToTheMachinesFoldersRefusesAFileOutsideAndItsCancelCancelsTheCommand)
{
    typeKeys("SCRIPT");
    key(Qt::Key_Return);
    QPointer<QFileDialog> dialog = fileDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "スクリプト ファイルを選択");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);

    // Up from the drive, out of the machine: it stays where it was.
    const QString root = QString::fromStdString(machine.root().string());
    // The test navigates the dialog up to the machine's root, as the user's navigation would. The
    // window sends it back to the drive and beeps once.
    dialog->setDirectory(root);
    emit dialog->directoryEntered(root);
    EXPECT_EQ(Canonical(dialog->directory().absolutePath()), fs::weakly_canonical(drive()));
    EXPECT_EQ(scripted.ui.beeps, 1);
    // A folder outside named in the box: it does not go there either; one
    // inside it opens.
    Choose(dialog, machine.root());
    Ok(dialog);
    EXPECT_EQ(Canonical(dialog->directory().absolutePath()), fs::weakly_canonical(drive()));
    EXPECT_EQ(scripted.ui.beeps, 2);
    fs::create_directories(drive() / "KVT");
    Choose(dialog, drive() / "KVT");
    Ok(dialog);
    EXPECT_EQ(Canonical(dialog->directory().absolutePath()), fs::weakly_canonical(drive() / "KVT"));
    EXPECT_TRUE(scripted.ui.messages.empty());

    // A file outside, named in the box: refused, and the dialog waits on.
    const fs::path outside = machine.root() / "outside.scr";
    std::ofstream(outside) << "CIRCLE 0,0 5\r\n";
    Choose(dialog, outside);
    Ok(dialog);
    ASSERT_EQ(scripted.ui.messages.size(), 1u);
    EXPECT_EQ(scripted.ui.messages[0].text,
              acadui::RefusedFileMessage(outside.string(), false, instance->dialogShown()->folders));
    EXPECT_NE(scripted.ui.messages[0].text.find(drive().string()), std::string::npos) << "it names the drive's folder";
    EXPECT_EQ(scripted.ui.messages[0].title, "スクリプト ファイルを選択");
    EXPECT_EQ(window->dialogShown(), dialog.data());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(instance->commandLine().promptName(), "dialog");
    EXPECT_TRUE(instance->commandLine().drawing().entities().empty());

    // Rejecting cancels the command, and the window takes keys again.
    dialog->reject();  // its Cancel, Esc, its close box
    EXPECT_EQ(window->dialogShown(), nullptr);
    EXPECT_EQ(instance->dialog(), 0u);
    EXPECT_TRUE(instance->commandLine().idle());
    EXPECT_EQ(lastHistoryLine(), "ダイアログの入力待ち: *ｷｬﾝｾﾙ*") << "the command was cancelled";
    typeKeys("LINE 0,0 1,1 ");
    key(Qt::Key_Return);
    EXPECT_EQ(instance->commandLine().drawing().entities().size(), 1u) << "the window takes keys again";
}

TEST_F(AcadWindow, AnyOtherDialogShowsWithItsCaptionAndTextAndGoesByItsOkOrWhenClosedElsewhere)
{
    instance->showDialog({"#32770", "ｽﾀｰﾄｱｯﾌﾟ", "図面を開く"});
    QPointer<QDialog> dialog = window->dialogShown();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(qobject_cast<QFileDialog*>(dialog.data()), nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle().toStdString(), "ｽﾀｰﾄｱｯﾌﾟ");
    // A plain dialog shows its text in a single label.
    const auto labels = dialog->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text().toStdString(), "図面を開く");

    // The AutoCAD control closes it, as the choice form has it do.
    win::SendMessage(instance->dialog(), win::WM_CLOSE, 0, 0);
    EXPECT_EQ(window->dialogShown(), nullptr);
    EXPECT_TRUE(!dialog || !dialog->isVisible());

    // The person presses its OK.
    instance->showDialog({"#32770", "ｽﾀｰﾄｱｯﾌﾟ", ""});
    dialog = window->dialogShown();
    ASSERT_TRUE(dialog);
    // The OK button closes the dialog and re-enables the frame.
    auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ASSERT_NE(ok, nullptr);
    ok->click();
    EXPECT_EQ(instance->dialog(), 0u);
    EXPECT_EQ(window->dialogShown(), nullptr);
    EXPECT_TRUE(win::IsWindowEnabled(frame));
}

// ------------------------------------------------------------- extents

// IPA Gothic as Qt lays it out (not through the stand-in): a text's box
// with its height as the font's capital height.
std::array<QPointF, 4> LaidOut(const acad::Entity& text)
{
    QFont font(QStringLiteral("IPAGothic"));
    // Measuring at 1000 pixels keeps precision. em scales the font so that its capital height
    // equals the text height: for a height of 2500 and a measured capital height of 700, em is
    // about 3571.
    font.setPixelSize(1000);
    const QFontMetricsF metrics(font);
    const double em = text.height / (metrics.capHeight() / 1000);
    const double length = metrics.horizontalAdvance(QString::fromStdString(text.text)) / 1000 * em;
    const double above = metrics.ascent() / 1000 * em, below = metrics.descent() / 1000 * em;
    // Moves to the insertion point, then rotates by the text's angle in degrees. This is
    // counterclockwise in the drawing's y-up coordinates. Descent lies below the baseline and
    // ascent above.
    const QTransform place = QTransform().translate(text.points[0].x, text.points[0].y).rotate(text.angle);
    return {place.map(QPointF(0, -below)), place.map(QPointF(length, -below)), place.map(QPointF(length, above)),
            place.map(QPointF(0, above))};
}

// The header's $EXTMIN and $EXTMAX of a DXF file's text.
acad::Extents HeaderExtents(const std::string& dxf)
{
    std::istringstream in(dxf);
    std::string code, value;
    acad::Extents x;
    // Reads the DXF text as pairs of a code line and a value line.
    while (std::getline(in, code) && std::getline(in, value)) {
        if (value.rfind("$EXT", 0) != 0)
            continue;
        // Values starting with $EXTMIN fill the minimum, and any other $EXT value fills the
        // maximum. The three pairs after it are read as x, y and z.
        acad::Point& p = value.rfind("$EXTMIN", 0) == 0 ? x.min : x.max;
        for (double* v : {&p.x, &p.y, &p.z}) {
            std::getline(in, code);
            std::getline(in, value);
            *v = std::stod(value);
        }
        x.empty = false;
    }
    return x;
}

TEST_F(AcadWindow, TheFileAndTheWindowShowEveryTextWholeAsTheFontLaysItOut)
{
    // Skips unless the font actually resolves to IPA Gothic, since the boxes are measured with it.
    if (QFontInfo(QFont(QStringLiteral("IPAGothic"))).family() != QStringLiteral("IPAGothic"))
        GTEST_SKIP() << "IPA Gothic is not installed (scripts/setup.sh installs it)";
    drawSample();
    // Rotated mixed-width texts at both far corners of the sample push the extents, so they must
    // be measured through the font.
    instance->type("DTEXT 360000,140000 2500 30 縦断図ＡＢＣ abc ｺﾏﾝﾄﾞ\r\r");
    instance->type("DTEXT -45000,-80000 1500 200 No.12 地盤高 12.345\r\r");
    QApplication::processEvents();
    std::ostringstream dxf;
    acad::DxfWriter(dxf).write(instance->commandLine().drawing());
    const acad::Extents file = HeaderExtents(dxf.str());
    ASSERT_FALSE(file.empty);
    // Home zooms to the extents before the corners are checked on screen.
    key(Qt::Key_Home);
    const ViewTransform& t = view().view();
    int texts = 0;
    for (const acad::Entity& e : instance->commandLine().drawing().entities()) {
        if (e.kind != acad::Kind::Text)
            continue;
        ++texts;
        for (const QPointF& c : LaidOut(e)) {
            EXPECT_TRUE(c.x() >= file.min.x - 1e-6 && c.x() <= file.max.x + 1e-6 && c.y() >= file.min.y - 1e-6 &&
                        c.y() <= file.max.y + 1e-6)
                << "\"" << e.text << "\" reaches outside the file's extents";
            const ScreenPoint s = t.toScreen({c.x(), c.y(), 0});
            EXPECT_TRUE(s.x >= 0 && s.x <= view().width() && s.y >= 0 && s.y <= view().height())
                << "\"" << e.text << "\" reaches outside the window zoomed to the extents";
        }
    }
    // More than 20 texts are checked, so the sample's texts are covered as well as the two added
    // ones.
    EXPECT_GT(texts, 20);
}

}  // namespace
