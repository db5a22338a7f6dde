#pragma once
// The window of a running AutoCAD stand-in: how a person sees AutoCAD LT on
// Linux. It mirrors the instance's main frame (shown, hidden and minimised
// with it, its caption, the position and size the AutoCAD control gives it,
// brought to the front with it and when a point is asked for by ID)
// and shows the drawing, and below it the last lines of the history and the
// command line: the texts the AutoCAD control reads from "MountTam" and
// "Headlands". It learns of every change from the instance
// (acad::InstanceObserver) as it happens.
//
// The person at the window is the instance's user, through the same path
// by which the tests play that user (acad::Instance::type): keys typed go
// into the command line (Enter and the blank end an answer, Backspace takes
// back a character, Esc cancels as Ctrl+C does); while a command asks for a
// point, a left click in the drawing answers with the point under the
// cursor, typed as the coordinates the window shows there. Home zooms to the
// drawing's extents. Closing the window is the user ending AutoCAD LT: its
// QUIT, which asks before a changed drawing is given up (its default, the
// button Enter presses, keeps the drawing, as the question's own default
// does; no keeps AutoCAD LT running).
//
// Each dialog the instance opens shows as a dialog of the window's own
// (acad_dialog.h), answered by the person through the instance
// (acad::Instance::answerDialog, cancelDialog), and goes when the
// instance's dialog goes. While one is open the instance's main frame takes
// no input, and neither does the window, except Esc, which cancels the
// dialog (in AutoCAD the dialog has the keyboard); closing the window closes
// the dialog first (a command's dialog cancels its command) and then ends
// AutoCAD LT as above.

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string_view>

#include "acad/instance.h"
#include "win/types.h"

class QLabel;
class QPlainTextEdit;

namespace acadui {

class DrawingView;

class AcadWindow : public QWidget, public acad::InstanceObserver {
public:
    explicit AcadWindow(std::shared_ptr<acad::Instance> instance);
    ~AcadWindow() override;

    acad::Instance& instance() const { return *instance_; }
    DrawingView& drawing() const { return *view_; }
    // What the window shows below the drawing: the command line and the
    // history's last lines (UTF-8).
    QString commandLineShown() const;
    QString historyShown() const;
    QString coordinatesShown() const;
    // The dialog shown for the instance's open dialog; nullptr when none is.
    QDialog* dialogShown() const { return dialog_; }

    // The history lines kept in view.
    static constexpr int HistoryLines = 3;

    // acad::InstanceObserver
    void frameChanged() override;
    void entitiesAdded(std::size_t first) override;
    void commandLineChanged() override;
    void dialogChanged() override;
    void ended() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Whether the instance's main frame takes input now (no dialog open).
    bool takesInput() const;
    // The user types this (UTF-8) into the instance.
    void type(std::string_view text);
    void refreshTexts();
    // The user asked to end AutoCAD LT.
    void quit();
    // Raised and activated (restored when minimised).
    void comeToFront();
    // The dialog shown goes, unanswered (the instance's has gone).
    void closeDialogShown();

    std::shared_ptr<acad::Instance> instance_;
    DrawingView* view_;
    QPlainTextEdit* history_;
    QLabel* commandLine_;
    QLabel* coordinates_;
    std::size_t historyShownSize_ = 0;  // the history's length when last shown
    bool refreshPosted_ = false;
    // The main frame as last followed: shown how, where, and whether it was
    // the desktop's foreground window.
    enum class FrameShow { Unknown, Normal, Minimised, Maximised, Hidden };
    FrameShow shownAs_ = FrameShow::Unknown;
    win::Rect placedAt_;
    bool inFront_ = false;
    bool identifying_ = false;  // ID waited for its point when last looked at
    int inHandler_ = 0;  // inside one of its own event handlers: it goes later
    QPointer<QDialog> dialog_;  // shown for the instance's dialog ...
    win::Hwnd dialogFor_ = 0;   // ... which is this one
};

// The window a launched instance gets: made and attached as it starts, gone
// when it ends. (acad::Installation::screen takes it.)
void OpenWindow(const std::shared_ptr<acad::Instance>& instance);
// The window of an instance, nullptr when it has none.
AcadWindow* WindowOf(const acad::Instance& instance);

}  // namespace acadui
