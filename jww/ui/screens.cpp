/*
 * Registers the output-target dialog under a name other screens use.
 */
#include "jww/ui/screens.h"

#include "forms/form.h"
#include "jww/ui/出力先選択画面.h"
#include "mainwindow/actions.h"

namespace jww::ui {

void RegisterScreens()
{
    forms::registerForm<出力先選択画面>(QString::fromUtf8(mainwindow::OutputTargetFormName));
}

}  // namespace jww::ui
