#include "acadhost/pick.h"

#include <exception>

namespace acadhost {

namespace {

// Marks the form's pick as running for as long as it lives.
class Running {
public:
    explicit Running(std::shared_ptr<PickState> state) : state_(std::move(state)) { state_->running = true; }
    ~Running() { state_->running = false; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    std::shared_ptr<PickState> state_;
};

bool alive(const PickHooks& hooks) { return !hooks.formAlive || hooks.formAlive(); }

void letEventsRun(const PickHooks& hooks)
{
    if (hooks.letEventsRun)
        hooks.letEventsRun();
}

// Runs the picking, then the ending on every path; the first error is
// thrown after the ending.
template <class Picking>
void pickThenEnd(Control& control, PickState& state, Picking&& picking)
{
    std::exception_ptr error;
    try {
        picking();
    } catch (...) {
        error = std::current_exception();
    }
    try {
        EndPick(control, state);
    } catch (...) {
        if (!error)
            error = std::current_exception();
    }
    if (error)
        std::rethrow_exception(error);
}

// Lets the form's events run, then asks AutoCAD for one point. False when
// the pick ends here: the form went away, the pick was ended meanwhile, or
// AutoCAD gave no point (which ends the pick). An AutoCAD that gave no
// point because it has stopped answering ends the pick too, and throws
// AcadNotAnswering.
bool pickPoint(Control& control, PickState& state, const PickHooks& hooks, double& x, double& y)
{
    letEventsRun(hooks);
    if (!alive(hooks) || !state.active)
        return false;
    double z = 0;
    const bool picked = control.GetPoint(false, x, y, z);
    if (!alive(hooks))
        return false;
    if (!picked) {
        state.active = false;
        if (AcadStoppedAnswering(control))
            throw AcadNotAnswering();
        return false;
    }
    return true;
}

// Runs a pick unless one runs already: the control and the state live
// through it whatever the form does meanwhile, the pick is marked as running,
// and it is ended on every path. False when a pick was running.
template <class Picking>
bool runPick(const std::shared_ptr<Control>& control, const std::shared_ptr<PickState>& state, Picking&& picking)
{
    if (state->running)
        return false;
    std::shared_ptr<Control> c = control;
    std::shared_ptr<PickState> s = state;
    Running running(s);
    pickThenEnd(*c, *s, [&] {
        s->count = 0;
        picking(*c, *s);
    });
    return true;
}

}  // namespace

void ArmPick(Control& control, PickState& state)
{
    state.count = 0;
    control.setEnabled(true);
    state.active = true;
    control.setVisible(true);
    control.setCmdIdle(true);
    control.setInterval(200);
    control.setAcadLocked(false);
}

void EndPick(Control& control, PickState& state)
{
    std::exception_ptr error;
    auto step = [&](auto&& f) {
        try {
            f();
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
    };
    // Line mode first goes off: in it the control sends only text up to a
    // CR, and the two Ctrl+C would never reach AutoCAD, which would stay at
    // the point prompt the pick left it in.
    step([&] { control.setCmdIdle(false); });
    step([&] { control.Command(CancelCommand); });
    step([&] { control.setEnabled(false); });
    state.active = false;
    step([&] { control.setVisible(false); });
    step([&] { control.setAcadLocked(false); });
    if (error)
        std::rethrow_exception(error);
}

bool RunSeriesPick(const std::shared_ptr<Control>& control, const std::shared_ptr<PickState>& state, int most,
                   const PickHooks& hooks, const std::function<void(int k, double x, double y)>& point)
{
    return runPick(control, state, [&](Control& c, PickState& s) {
        while (s.active && s.count < most) {
            double x = 0, y = 0;
            if (!pickPoint(c, s, hooks, x, y))
                return;
            // Arming again meanwhile started the series again.
            const int k = ++s.count;
            point(k, x, y);
        }
    });
}

bool RunSinglePick(const std::shared_ptr<Control>& control, const std::shared_ptr<PickState>& state,
                   const PickHooks& hooks, const std::function<void(double x, double y)>& point)
{
    return runPick(control, state, [&](Control& c, PickState& s) {
        double x = 0, y = 0;
        if (s.active && pickPoint(c, s, hooks, x, y))
            point(x, y);
    });
}

}  // namespace acadhost
