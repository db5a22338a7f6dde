/*
 * Gathers the registration of the profiledraw, jww and plan screen libraries into the one call
 * that main makes at start.
 */
#include "app/screens.h"

#include "jww/ui/screens.h"
#include "plan/ui/screens.h"
#include "profiledraw/ui/screens.h"

namespace app {

void RegisterScreens()
{
    profiledraw::ui::RegisterScreens();
    jww::ui::RegisterScreens();
    plan::ui::RegisterScreens();
}

}  // namespace app
