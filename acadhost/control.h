#pragma once
// One AutoCAD control as a form of the program holds it: the members the
// forms call, typed, and the events the forms handle. The program's forms
// embed the control library's PlotvaneX through our COM layer
// (com_control.h); tests give the forms a double that plays the events.
//
// Texts are UTF-8 on this side. A member the control fails raises
// ControlError with the control's own message; the control reports the
// ordinary failures (no AutoCAD, a cancelled point) by its results, as the
// member's result says.
//
// Events are delivered synchronously, inside the member call or the
// control's polling that causes them, to the handler the form has set; an
// event without a handler is dropped (its by-reference values keep what
// the control gave them).

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "control/enumerations.h"

namespace acadhost {

// The product types of the control, as its type library declares them.
// The declarations are the control library's own header, used alone: the
// host does not link the control library.
using AcadType = control::TxAcadType;
using enum control::TxAcadType;
// The values of TxAcadType run from 0 to this (6 to 9 are reserved).
inline constexpr std::int32_t LastAcadType = static_cast<std::int32_t>(control::kTxAcadType.constants.size()) - 1;

// A member of the control that failed: the COM result and the control's
// message (UTF-8, may be empty).
class ControlError : public std::runtime_error {
public:
    ControlError(std::string member, std::int32_t code, const std::string& message);
    const std::string& member() const { return member_; }
    std::int32_t code() const { return code_; }
    // The control answered that it does not have the member (yet).
    bool notImplemented() const;

private:
    std::string member_;
    std::int32_t code_;
};

// The handlers of the events the forms use.
struct ControlEvents {
    // Another AutoCAD instance came to the front; ReLoad says whether the
    // control attaches to it.
    std::function<void(std::int32_t lostWnd, std::int32_t activeWnd, bool& reLoad)> OnActiveChange;
    // The attached AutoCAD has gone.
    std::function<void()> OnAcadClose;
    // AutoCAD's command line shows its idle prompt after a change.
    std::function<void()> OnAcadCmdWait;
    // A new dialog of AutoCAD; set DialogClose to have the control close it.
    std::function<void(std::int32_t dialogWnd, const std::string& caption, const std::string& controlText,
                       bool& dialogClose)>
        OnAcadDialog;
    // The control has attached to an AutoCAD instance.
    std::function<void()> OnAcadLoaded;
};

class Control {
public:
    virtual ~Control();

    // The form's handlers; set them before the events can come.
    ControlEvents& events() { return events_; }

    // --- Properties ---------------------------------------------------------
    // Enabled starts or stops the control's polling; setting Interval
    // restarts it (period Interval / 2 ms) and resets what the control
    // remembers of AutoCAD's command line.
    virtual bool Enabled() = 0;
    virtual void setEnabled(bool value) = 0;
    // Whether the control shows on its form.
    virtual bool Visible() = 0;
    virtual void setVisible(bool value) = 0;
    virtual bool CmdIdle() = 0;
    virtual void setCmdIdle(bool value) = 0;
    virtual std::int32_t Interval() = 0;
    virtual void setInterval(std::int32_t value) = 0;
    // True: the control stays with its AutoCAD instance when another one
    // comes to the front.
    virtual bool AcadLocked() = 0;
    virtual void setAcadLocked(bool value) = 0;
    // The product the product members act on (AcadType values).
    virtual std::int32_t AcadType() = 0;
    virtual void setAcadType(std::int32_t value) = 0;

    // --- Products -----------------------------------------------------------
    // The display name of the product AcadType selects; empty when there is
    // none.
    virtual std::string GetAutoCADName() = 0;
    // The product type of a display name; atNOACAD for an unknown name.
    virtual std::int32_t GetACADNameType(const std::string& name) = 0;
    virtual bool IsInstall() = 0;
    // The path of the product's executable (Windows spelling) as the
    // control found it in the registry; empty when it found none.
    virtual std::string GetExeFile() = 0;
    virtual bool IsSDIMode() = 0;
    virtual bool SetSDIMode(bool sdi) = 0;

    // --- Instances ----------------------------------------------------------
    // How many AutoCAD instances run (the control may attach to another one
    // on the way).
    virtual std::int32_t GetExecutMax() = 0;
    // Launches the product AcadType selects and attaches to it; true when it
    // started.
    virtual bool Shell() = 0;
    // The attached AutoCAD's main window exists.
    virtual bool IsExecut() = 0;
    // Saves the drawing (into a temporary drawing when the name is empty) and
    // quits the attached AutoCAD; true when it has gone.
    virtual bool Close(const std::string& saveFile) = 0;
    // Moves and sizes AutoCAD's main window (pixels).
    virtual bool AcReSize(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) = 0;

    // --- Commands -----------------------------------------------------------
    // Lets the user pick a point in AutoCAD: true with the point, false when
    // the user cancelled (or AutoCAD went away); X, Y and Z are by reference.
    virtual bool GetPoint(bool correct, double& x, double& y, double& z) = 0;
    // Types a command text into AutoCAD's command line (byte 3 is Ctrl+C).
    virtual bool Command(const std::string& text) = 0;
    // Stops the wait of a GetPoint that runs (it returns false, as on a
    // cancel) at its next round; nothing when none runs.
    virtual void InterCancel() = 0;
    // AutoCAD's command line as the control reads it from the attached
    // AutoCAD: its text (empty when no AutoCAD is attached), and whether it
    // shows the idle prompt with nothing typed after it.
    virtual std::string GetCmdLine() = 0;
    virtual bool IsCmdWait() = 0;
    // The main window of the attached AutoCAD; 0 when none is attached.
    virtual std::int32_t Handle() = 0;

    // --- Raising the events (the implementations and test doubles) ----------
    // Each calls the form's handler when one is set; a handler replaced or
    // cleared while it runs finishes first.
    void raiseActiveChange(std::int32_t lostWnd, std::int32_t activeWnd, bool& reLoad);
    void raiseAcadClose();
    void raiseAcadCmdWait();
    void raiseAcadDialog(std::int32_t dialogWnd, const std::string& caption, const std::string& controlText,
                         bool& dialogClose);
    void raiseAcadLoaded();

private:
    ControlEvents events_;
};

// Whether the AutoCAD the control is attached to has stopped answering: the
// program of its main window (Handle) counts as hung, as the system judges
// it. False when no AutoCAD is attached, and when the control cannot say.
bool AcadStoppedAnswering(Control& control);

}  // namespace acadhost
