#pragma once
// The sheet window: the workbook's own window, where the user looks at the
// route's sheets and types into them. One tab per sheet, a grid of cells per
// tab; what is typed goes straight into the open workbook, so that 読込 reads
// it back into the route. It works on the workbook of the program's route model.

#include <memory>

#include "forms/form.h"

class QTabWidget;

namespace wb {
class Workbook;
}

class SheetWindow : public forms::Form {
public:
    SheetWindow();

    // Shows the sheets of this workbook (nullptr: none).
    void setWorkbook(std::shared_ptr<wb::Workbook> book);
    const std::shared_ptr<wb::Workbook>& workbook() const { return book_; }
    // Reads every cell again (after the program has written the sheets).
    void refresh();

    QTabWidget* tabs() const { return tabs_; }

protected:
    // Closing the window through its frame only hides it: the workbook stays.
    void closeEvent(QCloseEvent* e) override;

private:
    std::shared_ptr<wb::Workbook> book_;
    QTabWidget* tabs_;
};

namespace mainwindow {

// Shows the sheet window on the open workbook, behind the program's windows
// when `behind` is set (as the workbook actions show it), else in front.
void ShowSheetWindow(bool behind = false);
// Hides the sheet window; it keeps its state.
void HideSheetWindow();
// Shows the cells again after the program has written them, when it is open.
void RefreshSheetWindow();
// Closes the sheet window for good (the workbook is being let go).
void CloseSheetWindow();

}  // namespace mainwindow
