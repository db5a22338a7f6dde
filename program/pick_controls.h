#pragma once
// What the pick forms (the IP, inlet and borehole forms) share around their
// AutoCAD controls (acadhost/pick.h): making a control, arming it, the
// hooks of a pick, and running a pick with its failures told to the user.

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

#include "acadhost/pick.h"
#include "forms/form.h"

namespace kvt {

// A form that picks points in AutoCAD. The drawings ask every loaded one
// whether its pick waits (program/drawing_gate.h), and name it to the user
// by its caption.
class PickForm {
public:
    // True while the form's pick is armed or waits for a point (PickActive).
    virtual bool pickWaits() const = 0;

protected:
    ~PickForm() = default;
};

// A pick form's control `name` of the form `form`, with its designed
// state; it waits disabled (not polling AutoCAD) until a pick arms it.
// nullptr when the program has no control to give.
std::shared_ptr<acadhost::Control> MakePickControl(const std::string& form, const std::string& name);

// Arms the control for a pick; without a control, or when it fails, the
// user is told, nothing is left armed, and the result is false.
bool ArmPickControl(const std::shared_ptr<acadhost::Control>& control, acadhost::PickState& state);

// Runs a pick (RunSeriesPick or RunSinglePick); a failure is told to the
// user, and so is a pick that ended because AutoCAD LT stopped answering
// (PickUnansweredMessage). False when the form's pick was running already
// and nothing was done.
bool RunPickTelling(const std::function<bool()>& pick);

// What the user is told when a pick ended because AutoCAD LT does not answer.
inline constexpr const char* PickUnansweredMessage =
    "AutoCAD LT が応答しないため、点の指定を終了しました。\n"
    "AutoCAD LT が応答するのを待つか、AutoCAD LT を終了して起動し直してから、もう一度指定してください。";

// Stops the wait of a pick that runs on `control`, as the form holding it
// goes: its GetPoint returns as on a cancel, and the pick ends as it ends
// then (AutoCAD's command cancelled, the control disarmed). A failure of
// the control is not told: it is being let go.
void InterruptPick(const std::shared_ptr<acadhost::Control>& control);

// Lets go of a pick form's control as the form goes: a pick that runs on
// it (`running`) has its wait stopped (InterruptPick), the control's events
// no longer reach the form, and the form's hold on it ends.
void ReleasePickControl(std::shared_ptr<acadhost::Control>& control, bool running);

// Hands the control's OnAcadCmdWait to `handler` of `form` while the form
// lives; without a control nothing is handed.
template <class F>
void HandCmdWait(const std::shared_ptr<acadhost::Control>& control, F* form, void (F::*handler)())
{
    if (!control)
        return;
    QPointer<F> self(form);
    control->events().OnAcadCmdWait = [self, handler] {
        if (self)
            (self.data()->*handler)();
    };
}

// The hooks of a pick of `form`: the program's events run before each point;
// the form counts as gone once it has been unloaded.
template <class F>
acadhost::PickHooks PickHooksOf(F* form)
{
    QPointer<F> self(form);
    return {forms::DoEvents, [self] { return self && forms::ifLoaded<F>() == self; }};
}

// The form itself while it is still loaded, else nullptr.
template <class F>
F* StillLoaded(const QPointer<F>& self)
{
    return self && forms::ifLoaded<F>() == self ? self.data() : nullptr;
}

}  // namespace kvt
