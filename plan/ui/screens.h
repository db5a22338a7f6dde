#pragma once
// The plan forms, registered with the forms layer by name so that the drawing
// screen, the main window and the output-target dialog open them without
// including them.

namespace plan::ui {

// Registers AutoCad設定画面, 作図選択画面, IP入力画面, 公共桝条件設定画面,
// 取付桝寸法設定画面 and 柱状図作成画面. Registering again changes nothing.
void RegisterScreens();

}  // namespace plan::ui
