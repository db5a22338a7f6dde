#pragma once
// The control as the program embeds it: the object "Drafli16.PlotvaneX"
// created through our COM layer by its ProgID, its saved state loaded
// through IPersistStreamInit, an event sink connected that hands every
// event to the form's handler at once (DialogClose and ReLoad by reference),
// and every member called by name through IDispatch. Releasing the last
// reference disconnects the sink and lets the object go.
//
// The object is never let go while its own code runs: a form unloaded from
// inside a member call (GetPoint lets the program's events run) or inside
// an event keeps the object parked until the control has returned; the
// program has parked objects released from its event loop
// (SetReleaseScheduler), and the next member call that starts and ends
// outside the control releases them too.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "acadhost/control.h"
#include "acadhost/design.h"

namespace com {
class IDispatch;
}

namespace acadhost {

inline constexpr const char16_t* kPlotvaneProgId = u"Drafli16.PlotvaneX";

// Where the control library is: registered (as regsvr32 would) when its
// ProgID is not registered yet or names a library that cannot be loaded.
// Empty: never registered by the program.
struct ComOptions {
    std::filesystem::path library;
};

struct Creation {
    std::shared_ptr<Control> control;  // null when it could not be had
    std::int32_t code = 0;             // the COM result of the step that failed
    std::string message;               // and its message (UTF-8), for the user
    // What the object answered to the form's saved state (a state the
    // control refuses leaves it with its defaults; the control is usable).
    std::int32_t stateLoaded = 0;
};

// Creates the control by its ProgID for a form (see ComOptions), loads the
// design's state and connects the events.
Creation CreateComControl(const ControlDesign& design, const ComOptions& options);
// The same for an object already created.
Creation AttachComControl(com::IDispatch* object, const ControlDesign& design);

// Objects parked because their code was running when they were let go.
int ParkedControlCount();
// Releases the parked objects (nothing while control code runs).
void ReleaseParkedControls();
// Called each time an object is parked: the program posts
// ReleaseParkedControls to its event loop. Empty: none.
void SetReleaseScheduler(std::function<void()> schedule);

}  // namespace acadhost
