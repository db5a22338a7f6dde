#pragma once
// Point picking through an AutoCAD control, as the IP, inlet and borehole
// forms share it. A button arms a control; the control's OnAcadCmdWait,
// once AutoCAD waits for a command, runs the pick: GetPoint lets the user
// pick points in AutoCAD, each point goes to the form, and the pick ends by
// cancelling AutoCAD's command and disarming the control, also when nothing
// was picked and when the control fails.
//
// One pick runs at a time on a form: an OnAcadCmdWait that comes while the
// form's pick runs (the pick lets the program's events run before each
// point, and the control keeps them flowing while it waits) does nothing.
// Arming again while a pick runs starts its count again: the next point
// picked is the series' first.
//
// The form may go while its pick runs (a pick lets the user close it): the
// pick then ends without handing it anything more, the control still
// cancelled and disarmed.
//
// A pick that ends because AutoCAD has stopped answering (no point came,
// and AutoCAD counts as hung) ends as on a cancel, and then says so by
// throwing AcadNotAnswering, so that the form can tell the user.

#include <functional>
#include <memory>
#include <stdexcept>

#include "acadhost/control.h"

namespace acadhost {

// The pick state of a form, shared by its pick controls.
struct PickState {
    bool active = false;   // PickActive: armed, or picking
    int count = 0;         // the points picked in the current series
    bool running = false;  // a pick runs now
};

struct PickHooks {
    // Lets the program's other pending events run; before each GetPoint.
    std::function<void()> letEventsRun;
    // False once the form has gone; empty: the form stays.
    std::function<bool()> formAlive;
};

// The series a pick holds at most.
inline constexpr int MaxPickedPoints = 50;

// Thrown by a pick, after it has ended, when it ended because AutoCAD has
// stopped answering (AcadStoppedAnswering) instead of giving a point.
class AcadNotAnswering : public std::runtime_error {
public:
    AcadNotAnswering() : std::runtime_error("AutoCAD does not answer") {}
};

// Arms a control: count 0, Enabled, PickActive, Visible, CmdIdle,
// Interval 200 (its polling restarts and it reports AutoCAD's next idle
// prompt), AcadLocked False (it follows the AutoCAD in front).
void ArmPick(Control& control, PickState& state);

// Ends a pick: CmdIdle False (the whole text goes at once, so that the
// Ctrl+C without a CR reaches AutoCAD), two Ctrl+C to AutoCAD, Enabled
// False, PickActive False, Visible False, AcadLocked False. Every step is
// tried; the first error of the control is thrown after the last step.
void EndPick(Control& control, PickState& state);

// The multi-point pick, from the control's OnAcadCmdWait: while PickActive
// and fewer than `most` points: let events run, GetPoint; a cancel clears
// PickActive; point k of the series (1, 2, ...) goes to `point`. Then
// EndPick. False, and nothing done, when a pick of the form runs already.
// An error (of the control or of `point`), or AcadNotAnswering, is thrown
// after EndPick.
bool RunSeriesPick(const std::shared_ptr<Control>& control, const std::shared_ptr<PickState>& state, int most,
                   const PickHooks& hooks, const std::function<void(int k, double x, double y)>& point);

// The single-point pick: when PickActive, let events run and GetPoint once;
// the point goes to `point`, a cancel clears PickActive. Then EndPick, as
// RunSeriesPick.
bool RunSinglePick(const std::shared_ptr<Control>& control, const std::shared_ptr<PickState>& state,
                   const PickHooks& hooks, const std::function<void(double x, double y)>& point);

// The text of two Ctrl+C.
inline constexpr const char* CancelCommand = "\x03\x03";

}  // namespace acadhost
