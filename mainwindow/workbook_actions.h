#pragma once
// The workbook actions of the main window: a new route workbook, opening one,
// saving it under a chosen name, reading the current case again, writing the
// route into the sheets, and emptying the route when a new workbook replaces
// an opened one. They own the workbook of the route model and drive the wait
// display and the enabled state of the main window's buttons and menus.
//
// Nothing is lost without asking: before the route is replaced or the
// program ends, unsaved edits are named and the user decides. A workbook is
// read into a model of its own and taken over only when it was read whole.

#include <filesystem>
#include <string>

namespace mainwindow {

// The messages of the workbook actions.
inline constexpr const char* CancelMessage = "キャンセルボタンが押されましたので戻ります。";
inline constexpr const char* DiscardQuestion =
    "保存されていない変更があります。\n変更を破棄してよろしいですか？";

// Starts an empty route in a new workbook (or the one made new before).
void NewWorkbook();
// Asks for a workbook file and opens it: reads the route of the current case,
// the alignment points, the borehole inputs and the inlets, computes the
// profile and shows the input grid. True when a workbook was opened.
bool OpenWorkbook();
// Writes the route into the sheets and saves the workbook under a name the
// user chooses. True when the file was written.
bool SaveWorkbook();
// Reads the current case from the open workbook again. True when it was read.
bool ReloadDataSet();
// Writes the route into the sheets of the open workbook (no file is written).
// True when it was written; false without a workbook.
bool TransferToSheets();
// Empties the route (start values, IpCount = -2) and lets go of the forms
// that show its side tables, so that they are built again when next opened.
void ClearProjectData();

// The file a save writes for the name chosen in the save dialog: the name
// itself when it ends in ".xlsx" (in any case), else the name with ".xlsx"
// added; never a name cut short.
std::filesystem::path WorkbookSaveName(const std::string& chosen);

// True when nothing unsaved would be lost, or the user agrees to lose it.
bool ConfirmDiscardEdits();
// Lets go of the open workbook: its window closes and the model drops it.
void ReleaseWorkbook();

}  // namespace mainwindow
