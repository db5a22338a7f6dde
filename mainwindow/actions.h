#pragma once
// The main window's actions: its toolbar buttons and menu items, each with
// what it does, as rows of the program's action table.

namespace kvt {
class ActionTable;
}

namespace mainwindow {

// Defines every action of the main window in `table`, in the order the main
// window shows them. Defining them again changes nothing.
void DefineMainWindowActions(kvt::ActionTable& table);

// The name under which the output-target dialog is registered with the
// forms layer; the menu item 作図 opens it by that name.
inline constexpr const char* OutputTargetFormName = "出力先選択画面";

}  // namespace mainwindow
