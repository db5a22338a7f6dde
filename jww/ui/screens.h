#pragma once
// The screens of the JWW export, registered with the forms layer by name so
// that screens of other libraries open them without including them (the main
// window's menu item 作図 opens the output-target dialog).

namespace jww::ui {

// Registers 出力先選択画面. Registering again changes nothing.
void RegisterScreens();

}  // namespace jww::ui
