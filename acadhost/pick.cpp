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
    step([&] { control.Command(CancelCommand); });
    step([&] { control.setEnabled(false); });
    state.active = false;
    step([&] { control.setVisible(false); });
    step([&] { control.setCmdIdle(false); });
    step([&] { control.setAcadLocked(false); });
    if (error)
        std::rethrow_exception(error);
}

bool RunSeriesPick(const std::shared_ptr<Control>& control, const std::shared_ptr<PickState>& state, int most,
                   const PickHooks& hooks, const std::function<void(int k, double x, double y)>& point)
{
    if (state->running)
        return false;
    // Both live through the pick, whatever the form does meanwhile.
    std::shared_ptr<Control> c = control;
    std::shared_ptr<PickState> s = state;
    Running running(s);
    pickThenEnd(*c, *s, [&] {
        s->count = 0;
        while (s->active && s->count < most) {
            letEventsRun(hooks);
            if (!alive(hooks) || !s->active)
                return;
            double x = 0, y = 0, z = 0;
            const bool picked = c->GetPoint(false, x, y, z);
            if (!alive(hooks))
                return;
            if (!picked) {
                s->active = false;
                return;
            }
            // Arming again meanwhile started the series again.
            const int k = ++s->count;
            point(k, x, y);
        }
    });
    return true;
}

bool RunSinglePick(const std::shared_ptr<Control>& control, const std::shared_ptr<PickState>& state,
                   const PickHooks& hooks, const std::function<void(double x, double y)>& point)
{
    if (state->running)
        return false;
    std::shared_ptr<Control> c = control;
    std::shared_ptr<PickState> s = state;
    Running running(s);
    pickThenEnd(*c, *s, [&] {
        s->count = 0;
        if (!s->active)
            return;
        letEventsRun(hooks);
        if (!alive(hooks) || !s->active)
            return;
        double x = 0, y = 0, z = 0;
        const bool picked = c->GetPoint(false, x, y, z);
        if (!alive(hooks))
            return;
        if (!picked) {
            s->active = false;
            return;
        }
        point(x, y);
    });
    return true;
}

}  // namespace acadhost
