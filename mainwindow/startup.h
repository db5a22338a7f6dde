#pragma once
// Start and end of the program.

#include <functional>

namespace mainwindow {

// The entry point: start values of the route model, the toolbar's start
// state, the drawing defaults; then shows the main window without waiting.
void Main();

// The start enabled state of the main window's toolbar buttons: only 新規,
// 開く and 終了 are enabled. Touching the toolbar loads the main window.
void InitToolbarButtons();

// Ends the program: asks first when the route holds edits no file holds
// (and stays when the user says no), releases the workbook when the program
// opened it, then ends at once, discarding open forms without their unload
// handlers (kvt::Program::exit). True when the program ends.
bool ExitProgram();

}  // namespace mainwindow
