/*
 * Registers the drawing screen with the forms layer under its name.
 */
#include "profiledraw/ui/screens.h"

#include "forms/form.h"
#include "profiledraw/ui/作図画面.h"

namespace profiledraw::ui {

void RegisterScreens() { forms::registerForm<作図画面>(QStringLiteral("作図画面")); }

}  // namespace profiledraw::ui
