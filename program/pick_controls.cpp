/*
 * Gives the pick forms one way to make, arm, stop and let go of their AutoCAD controls and to run
 * a pick, each failure of a control ending as a message box for the user rather than an error that
 * leaves the form.
 */
#include "program/pick_controls.h"

#include <exception>

#include "forms/services.h"
#include "program/acad_control.h"
#include "program/program.h"

namespace kvt {

namespace {

void tell(const std::string& text) { forms::MsgBox(text, forms::Buttons::Ok, forms::Icon::Exclamation); }

}  // namespace

std::shared_ptr<acadhost::Control> MakePickControl(const std::string& form, const std::string& name)
{
    std::shared_ptr<acadhost::Control> control = program().createAcadControl(acadhost::PickControl(form, name));
    if (control) {
        try {
            // A failure here is left for ArmPickControl to report when the user arms the pick.
            control->setEnabled(false);
        } catch (const acadhost::ControlError&) {
            // Told when the user arms it.
        }
    }
    return control;
}

bool ArmPickControl(const std::shared_ptr<acadhost::Control>& control, acadhost::PickState& state)
{
    if (!control) {
        tell(AcadUnavailableMessage());
        return false;
    }
    try {
        acadhost::ArmPick(*control, state);
    } catch (const acadhost::ControlError& error) {
        // Clears the state's active flag and disables the control, so nothing is left armed after
        // the failure.
        state.active = false;
        try {
            control->setEnabled(false);
        } catch (const acadhost::ControlError&) {
            // The failure above is the one told.
        }
        tell(AcadFailureMessage(error));
        return false;
    }
    return true;
}

void InterruptPick(const std::shared_ptr<acadhost::Control>& control)
{
    if (!control)
        return;
    try {
        control->InterCancel();
    } catch (const acadhost::ControlError&) {
        // Nothing to stop, or nothing to tell it with.
    }
}

void ReleasePickControl(std::shared_ptr<acadhost::Control>& control, bool running)
{
    if (control) {
        if (running)
            InterruptPick(control);
        // Emptying the events before the reset means a callback the control raises from here on
        // finds no handler pointing at the departing form.
        control->events() = {};
    }
    control.reset();
}

bool RunPickTelling(const std::function<bool()>& pick)
{
    try {
        return pick();
    } catch (const acadhost::AcadNotAnswering&) {
        // A pick the program's end stopped has no one left to tell.
        if (!program().ending())
            tell(PickUnansweredMessage);
    } catch (const acadhost::ControlError& error) {
        tell(AcadFailureMessage(error));
    } catch (const std::exception& error) {
        tell(error.what());
    }
    // Reached only after a caught failure: true, since the pick was not one that was already
    // running.
    return true;
}

}  // namespace kvt
