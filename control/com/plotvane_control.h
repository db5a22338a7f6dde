#pragma once
// PlotvaneControl: the control a TPlotvaneX object wraps. It owns one
// TPlotvane and, when the object initialises it, binds every member of
// IPlotvaneX to the TPlotvane member of the same name (a property's get and
// put to its getter and setter) and every event of the control to the
// host's sink (PlotvaneXEvents), so that the control polls and raises its
// events whether or not a host has connected a sink. Its published
// properties go to and from the saved state through their setters.
//
// The control's one error, a timer that cannot be made, carries no COM code
// of its own: it reaches the host as E_UNEXPECTED with the message "Do not
// Create Timer.", when a member sets Enabled or Interval, when the object is
// created (wiring the events starts the timer) and when a saved state is
// loaded.
//
// An event that fires after the object has begun to go away reaches no
// sink; while an event runs, the object stays alive even when the host
// lets go of it inside its handler, and goes once the event has returned.

#include <memory>

#include "control/com/plotvanex.h"
#include "control/stream/saved_state.h"

namespace control {

class TPlotvane;

class PlotvaneControl final : public PlotvaneXControl {
public:
    // A new TPlotvane (its properties at their values after construction,
    // its timer not yet started).
    PlotvaneControl();
    // Destroys the control: its timer stops, its waits end, and no event
    // of it reaches the object again.
    ~PlotvaneControl() override;
    PlotvaneControl(const PlotvaneControl&) = delete;
    PlotvaneControl& operator=(const PlotvaneControl&) = delete;

    // Binds the members and assigns the thirteen events; assigning
    // OnProcessLoop and OnTimer starts the polling timer.
    void initialize(TPlotvaneX& object, PlotvaneXEvents& events) override;
    PublishedProperties& properties() override;

    TPlotvane& plotvane() const { return *control_; }

private:
    struct Link;
    class Properties;

    void bindMembers(TPlotvaneX& object);
    void bindEvents();

    std::shared_ptr<TPlotvane> control_;
    std::shared_ptr<Link> link_;
    std::unique_ptr<Properties> properties_;
    // The framework control's own property; it changes nothing here.
    bool doubleBuffered_ = false;
};

}  // namespace control
