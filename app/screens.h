#pragma once
// Every screen of kvt107, registered with the forms layer by name, so that a
// screen opens another by its name without including it.

namespace app {

// Registers the screens of every screen library. Registering again changes
// nothing.
void RegisterScreens();

}  // namespace app
