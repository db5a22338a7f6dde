// The road to AutoCAD LT with its window, as a person walks it: the program
// launched as kvt107 launches it, every AutoCAD LT with its window, the
// points of a pick clicked in that window while the real control of
// Drafli16 waits for them. The IP form's 自動入力 takes three clicks and
// ends with Esc, the inlet form's 自動読込 two; the borehole form's insertion point is clicked and the
// column appears in the window (Esc instead draws nothing); SCRIPT and
// DXFOUT typed in the window show their file dialogs, one answered and one
// cancelled, and the profile is drawn whole after them; closing the window
// asks about the changed drawing, keeps AutoCAD LT running on no, and ends
// it on yes, a dialog open or not, which the choice form's control notices
// as any end; 　作 図　 then says the way to start AutoCAD LT again, and that
// way starts a new one.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "acad/commands.h"
#include "acad/ui/acad_window.h"
#include "acad/ui/drawing_view.h"
#include "acad_road_fixture.h"
#include "profiledraw/acad_output.h"
#include "program/drawing_gate.h"
#include "plan/ui/公共桝条件設定画面.h"
#include "plan/ui/柱状図作成画面.h"
#include "profiledraw/ui/作図画面.h"
#include "runtime/numtext.h"

namespace {

class AcadWindowRoad : public AcadRoadPick {
protected:
    // AutoCAD LT98 launched through the forms, in its window, with the
    // sample's profile drawn into it by 　作 図　.
    void SetUp() override
    {
        AcadRoadPick::SetUp();
        if (HasFatalFailure())
            return;
        attach(acadui::OpenWindow);
        autocad = launchThroughTheForms();
        ASSERT_TRUE(autocad);
        window = acadui::WindowOf(*autocad);
        ASSERT_NE(window, nullptr) << "AutoCAD LT has its window";
        作図画面& screen = forms::get<作図画面>();
        screen.作図開始ボタン->click();
        ASSERT_TRUE(ui.messages.empty()) << ui.messages.front().text;
        QApplication::processEvents();
    }

    acadui::DrawingView& view() const { return window->drawing(); }
    bool asksForAPoint() const
    {
        return autocad->running() && acad::TakesPoint(autocad->commandLine().promptName()) && view().picking();
    }
    void click(QPointF at)
    {
        for (const auto& [type, button, held] :
             {std::tuple{QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons()},
              std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
              std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons()}}) {
            QMouseEvent event(type, at, view().mapToGlobal(at), button, held, Qt::NoModifier);
            QApplication::sendEvent(&view(), &event);
        }
    }
    void escape()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window, &press);
    }
    // The person types a command into AutoCAD LT's window and presses Enter.
    void typeIn(const QString& command)
    {
        for (const QChar c : command) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
            QApplication::sendEvent(window, &press);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
    }
    QFileDialog* fileDialog() const { return qobject_cast<QFileDialog*>(window->dialogShown()); }
    // The person types a file's path into a file dialog's name box, and
    // presses its OK (its Open or Save; whatever Qt makes of the button).
    static void Choose(QFileDialog* dialog, const std::filesystem::path& file)
    {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(file.string()));
    }
    static void Ok(QFileDialog* dialog) { static_cast<QDialog*>(dialog)->accept(); }

    // The person at AutoCAD LT's window: each time a point is asked for, the
    // next of `clicks` (the screen positions), and Esc after the last; the
    // program's event loop runs, as kvt107's does, until `done` holds.
    // False when it did not within 30 s.
    bool userClicks(std::vector<QPointF> clicks, const std::function<bool()>& done)
    {
        QEventLoop loop;
        std::size_t next = 0;
        QTimer user;
        user.setInterval(20);
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (done()) {
                loop.exit(0);
                return;
            }
            if (!asksForAPoint())
                return;
            if (next < clicks.size()) {
                picked.push_back(view().pointAt(clicks[next]));
                click(clicks[next++]);
            } else {
                escape();
            }
        });
        user.start();
        QTimer::singleShot(30000, &loop, [&] { loop.exit(1); });
        return loop.exec() == 0;
    }

    std::shared_ptr<acad::Instance> autocad;
    acadui::AcadWindow* window = nullptr;
    std::vector<acad::Point> picked;  // the points under the clicks
};

}  // namespace

TEST_F(AcadWindowRoad, TheWindowShowsWhatWasDrawnWhereTheChoiceFormPutIt)
{
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->frameGeometry(), QRect(0, 0, 640, 480)) << "as AutoCad設定画面 sizes AutoCAD's window";
    EXPECT_EQ(view().scene().size(), autocad->commandLine().drawing().entities().size());
    EXPECT_GT(view().scene().size(), 100u);
}

TEST_F(AcadWindowRoad, ThreeClicksOnTheIpFormsAutomaticInputFillTheGridAndEscEndsTheSeries)
{
    IP入力画面& form = ipForm();
    ASSERT_TRUE(form.PlotvaneX1) << kvt::AcadUnavailableMessage();
    const std::size_t from = autocad->received().size();
    form.自動入力->click();
    ASSERT_TRUE(form.PickActive);
    ASSERT_TRUE(userClicks({{120, 90}, {260, 170}, {410, 130}}, [&] { return !form.PickActive; }))
        << "the pick ends";
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    ASSERT_EQ(picked.size(), 3u);
    const double pixel = view().view().pixelSize();
    for (int row = 1; row <= 3; ++row) {
        const acad::Point& p = picked[static_cast<std::size_t>(row - 1)];
        // The grid shows metres, at most seven significant digits.
        const double x = rt::Val(cell(row, 0)) * 1000, y = rt::Val(cell(row, 1)) * 1000;
        EXPECT_NEAR(x, p.x, pixel + std::abs(p.x) * 1e-6) << "row " << row;
        EXPECT_NEAR(y, p.y, pixel + std::abs(p.y) * 1e-6) << "row " << row;
    }
    EXPECT_EQ(cell(4, 0), "") << "the series replaced the points";
    expectEndedAtTheIdlePrompt(*autocad, from);
    EXPECT_FALSE(form.PlotvaneX1->Enabled()) << "the control is disarmed";
    EXPECT_FALSE(view().picking());
}

TEST_F(AcadWindowRoad, TwoClicksOnTheInletFormsAutomaticReadingFillTheConnectionColumns)
{
    作図画面& screen = forms::get<作図画面>();
    screen.桝IP入力ボタン->click();  // 条件入力 on the 公共桝 tab
    公共桝条件設定画面* form = forms::ifLoaded<公共桝条件設定画面>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->PlotvaneX1) << kvt::AcadUnavailableMessage();
    form->種類[1]->click();  // 取付管位置: columns 4 and 5
    form->入力ボタン->click();
    ASSERT_TRUE(form->PickActive);
    ASSERT_TRUE(userClicks({{150, 200}, {330, 100}}, [&] { return !form->PickActive; })) << "the pick ends";
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    ASSERT_EQ(picked.size(), 2u);
    const double pixel = view().view().pixelSize();
    for (int row = 1; row <= 2; ++row) {
        const acad::Point& p = picked[static_cast<std::size_t>(row - 1)];
        const double x = rt::Val(form->桝グリッド->TextMatrix(row, 4)) * 1000;
        const double y = rt::Val(form->桝グリッド->TextMatrix(row, 5)) * 1000;
        EXPECT_NEAR(x, p.x, pixel + std::abs(p.x) * 1e-6) << "row " << row;
        EXPECT_NEAR(y, p.y, pixel + std::abs(p.y) * 1e-6) << "row " << row;
    }
    EXPECT_EQ(form->桝グリッド->TextMatrix(3, 4), "");
    EXPECT_TRUE(autocad->commandLine().idle());
}

TEST_F(AcadWindowRoad, TheBoreholeColumnIsDrawnWhereTheInsertionPointIsClicked)
{
    作図画面& screen = forms::get<作図画面>();
    screen.柱状図->trigger();  // ﾒﾆｭｰ → 柱状図
    柱状図作成画面* form = forms::ifLoaded<柱状図作成画面>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    ASSERT_TRUE(form->PlotvaneX2) << kvt::AcadUnavailableMessage();

    // Esc at the insertion point: nothing is drawn.
    const std::size_t before = autocad->commandLine().drawing().entities().size();
    form->Command1->click();
    ASSERT_TRUE(form->PickActive);
    ASSERT_TRUE(userClicks({}, [&] { return !form->PickActive; })) << "the pick ends";
    EXPECT_EQ(autocad->commandLine().drawing().entities().size(), before);

    // A click: the column, its left edge at the clicked X.
    form->Command1->click();
    ASSERT_TRUE(userClicks({{300, 120}}, [&] { return !form->PickActive; })) << "the pick ends";
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    const auto& entities = autocad->commandLine().drawing().entities();
    ASSERT_GT(entities.size(), before + 16) << "the column's lines and texts";
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_NEAR(form->BoreholeInsertX, picked[0].x, view().view().pixelSize() + std::abs(picked[0].x) * 1e-6);
    const acad::Entity& ground = entities[before];  // its first line: the ground line at the column's top
    EXPECT_EQ(ground.kind, acad::Kind::Line);
    EXPECT_NEAR(ground.points[0].x, form->BoreholeInsertX, 1e-6);
    EXPECT_EQ(view().scene().size(), entities.size()) << "the column appears in the window at once";
    EXPECT_TRUE(autocad->commandLine().idle());
}

TEST_F(AcadWindowRoad, ClosingTheWindowAsksAndNoKeepsAutoCadRunningYesEndsItAsAnyEnd)
{
    AutoCad設定画面& choice = forms::get<AutoCad設定画面>();
    ui.answers = {forms::Answer::No};
    window->close();
    ASSERT_EQ(ui.messages.size(), 1u) << "a changed drawing is not given up without asking";
    EXPECT_EQ(ui.messages[0].text, "図面への変更をすべて破棄しますか?");
    desktoptest::PumpUntil([&] { return !autocad->running(); }, 500);
    EXPECT_TRUE(autocad->running());
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(choice.msgbar->text().toStdString(), "作図が終了しました。");

    ui.answers = {forms::Answer::Yes};
    window->close();
    ASSERT_TRUE(desktoptest::PumpUntil([&] { return choice.msgbar->text().toStdString() == "作図が終了しました。"; }))
        << "the control noticed the end (OnAcadClose)";
    EXPECT_FALSE(autocad->running());
    EXPECT_EQ(acadui::WindowOf(*autocad), nullptr) << "the window went with AutoCAD LT";
}

TEST_F(AcadWindowRoad, ScriptAndDxfoutTypedInTheWindowShowTheirDialogsAndTheProfileIsDrawnWholeAfter)
{
    作図画面& screen = forms::get<作図画面>();
    const std::size_t profile = autocad->commandLine().drawing().entities().size();
    ASSERT_EQ(autocad->commandLine().control().filedia, 1) << "AutoCAD LT's file commands open their dialogs";

    // SCRIPT: its dialog answered with a script on AutoCAD LT's drive C.
    const std::filesystem::path script = machine.root() / "C" / "KVT" / "circle.scr";
    std::filesystem::create_directories(script.parent_path());
    std::ofstream(script, std::ios::binary) << "CIRCLE 0,0 5000\r\n";
    typeIn(QStringLiteral("SCRIPT"));
    QPointer<QFileDialog> dialog = fileDialog();
    ASSERT_TRUE(dialog) << "its dialog shows";
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle().toStdString(), "スクリプト ファイルを選択");
    Choose(dialog, script);
    Ok(dialog);
    EXPECT_EQ(window->dialogShown(), nullptr);
    EXPECT_EQ(autocad->commandLine().drawing().entities().size(), profile + 1) << "the script ran";
    EXPECT_TRUE(autocad->commandLine().idle());

    // DXFOUT: its dialog cancelled.
    typeIn(QStringLiteral("DXFOUT"));
    dialog = fileDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "DXF ファイルを作成");
    dialog->reject();
    EXPECT_EQ(window->dialogShown(), nullptr);
    EXPECT_TRUE(autocad->commandLine().idle());
    EXPECT_TRUE(autocad->commandLine().control().exports.empty());

    // A drawing while a dialog waits is refused, nothing sent; Esc in the
    // window cancels the dialog, as the message says.
    typeIn(QStringLiteral("DXFOUT"));
    ASSERT_TRUE(fileDialog());
    const std::size_t received = autocad->received().size();
    const int transactions = autocad->ddeTransactions();
    screen.作図開始ボタン->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kvt::CommandLineBusyMessage("ダイアログの入力待ち: ", profiledraw::drawn::Profile));
    EXPECT_EQ(autocad->received().size(), received);
    EXPECT_EQ(autocad->ddeTransactions(), transactions) << "nothing sent";
    escape();
    EXPECT_EQ(window->dialogShown(), nullptr);
    EXPECT_TRUE(autocad->commandLine().idle());
    ui.messages.clear();

    // The profile again, whole.
    screen.作図開始ボタン->click();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    EXPECT_TRUE(autocad->commandLine().faults().empty());
    EXPECT_TRUE(autocad->commandLine().idle());
    EXPECT_EQ(autocad->commandLine().drawing().entities().size(), 2 * profile + 1) << "the profile once more, whole";
    const std::string status = screen.msgbar->text().toStdString();
    EXPECT_TRUE(status.starts_with("【縦断図】作図が完了しました。")) << status;
}

TEST_F(AcadWindowRoad, ClosingTheWindowWhileADialogIsOpenEndsAutoCadAndTheWayBackIsSaidAndWorks)
{
    AutoCad設定画面& choice = forms::get<AutoCad設定画面>();
    作図画面& screen = forms::get<作図画面>();
    typeIn(QStringLiteral("SAVEAS"));
    ASSERT_NE(window->dialogShown(), nullptr);
    ui.answers = {forms::Answer::Yes};
    window->close();
    ASSERT_EQ(ui.messages.size(), 1u) << "the dialog cancelled, then the drawing's question";
    EXPECT_EQ(ui.messages[0].text, "図面への変更をすべて破棄しますか?");
    ASSERT_TRUE(desktoptest::PumpUntil([&] { return choice.msgbar->text().toStdString() == "作図が終了しました。"; }))
        << "AutoCAD LT ended";
    EXPECT_FALSE(autocad->running());

    // 　作 図　 says how to start AutoCAD LT again ...
    ui.messages.clear();
    screen.作図開始ボタン->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "AutoCAD LT に接続できません。"
              "メニューの 作図 → AutoCad　LT → 実　行 → 選択完了 で AutoCAD LT を起動してから、もう一度作図してください。");

    // ... and that way starts a new one, which draws.
    ui.messages.clear();
    const auto again = launchThroughTheForms();
    ASSERT_TRUE(again);
    EXPECT_NE(again, autocad);
    EXPECT_TRUE(again->running());
    screen.作図開始ボタン->click();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    EXPECT_GT(again->commandLine().drawing().entities().size(), 100u);
}
