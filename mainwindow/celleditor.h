#pragma once
// The floating edit box of a grid: a click on a data cell lays the box over
// that cell with the cell's text, selected, and gives it the focus; every
// change of the box's text is written into the cell at once; Enter gives the
// focus back to the grid; scrolling the grid hides the box (the text already
// written stays in the cell).

#include <QLineEdit>

#include <functional>

namespace forms {
class FlexGrid;
}

namespace mainwindow {

class CellEditor : public QLineEdit {
public:
    // `name` is the box's objectName (Text1 ...). The box lives beside the
    // grid, in the grid's parent, and starts hidden. With `blankCellRule`, a
    // click below the first data row moves to the first empty cell left of
    // (or at) the clicked one.
    CellEditor(const QString& name, forms::FlexGrid* grid, bool blankCellRule);

    // Called with the cell the box is about to open on (after the redirect),
    // before it opens: the form records it (EditRow, EditCol).
    std::function<void(int, int)> onOpen;

    // The click on a grid cell: a fixed cell is ignored; otherwise the
    // redirect, then the box is opened over the cell.
    void cellClicked(int row, int col);

    // The cell the box writes into, or (-1, -1) before the first open.
    int row() const { return row_; }
    int col() const { return col_; }

    // Forgets the cell and hides the box (the grid was refilled).
    void detach();

private:
    forms::FlexGrid* grid_;
    bool blankCellRule_;
    int row_ = -1;
    int col_ = -1;
};

}  // namespace mainwindow
