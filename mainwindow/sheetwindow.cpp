#include "mainwindow/sheetwindow.h"

// A first cut: the sheet window comes with the workbook store.

namespace mainwindow {

void ShowSheetWindow(bool) {}
void HideSheetWindow() {}
void RefreshSheetWindow() {}
void CloseSheetWindow() {}

}  // namespace mainwindow
