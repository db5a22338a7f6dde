#pragma once
// The screens of the profile drawing, registered with the forms layer by name
// so that screens of other libraries open them without including them.

namespace profiledraw::ui {

// Registers 作図画面. Registering again changes nothing.
void RegisterScreens();

}  // namespace profiledraw::ui
