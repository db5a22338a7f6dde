/*
 * Registers each plan form with the forms layer under its name, so other code opens it by that
 * name. AutoCad設定画面 is registered under kvt::AcadChoiceFormName rather than a literal.
 */
#include "plan/ui/screens.h"

#include "forms/form.h"
#include "plan/ui/AutoCad設定画面.h"
#include "plan/ui/IP入力画面.h"
#include "plan/ui/作図選択画面.h"
#include "plan/ui/公共桝条件設定画面.h"
#include "plan/ui/取付桝寸法設定画面.h"
#include "plan/ui/柱状図作成画面.h"

namespace plan::ui {

void RegisterScreens()
{
    // The choice form's name comes from the shared constant, so registration and lookup elsewhere
    // cannot drift apart.
    forms::registerForm<AutoCad設定画面>(QString::fromUtf8(kvt::AcadChoiceFormName));
    forms::registerForm<作図選択画面>(QStringLiteral("作図選択画面"));
    forms::registerForm<IP入力画面>(QStringLiteral("IP入力画面"));
    forms::registerForm<公共桝条件設定画面>(QStringLiteral("公共桝条件設定画面"));
    forms::registerForm<取付桝寸法設定画面>(QStringLiteral("取付桝寸法設定画面"));
    forms::registerForm<柱状図作成画面>(QStringLiteral("柱状図作成画面"));
}

}  // namespace plan::ui
