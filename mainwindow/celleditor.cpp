#include "mainwindow/celleditor.h"

#include "forms/grid.h"
#include "runtime/numtext.h"

namespace mainwindow {

CellEditor::CellEditor(const QString& name, forms::FlexGrid* grid, bool blankCellRule)
    : QLineEdit(grid->parentWidget()), grid_(grid), blankCellRule_(blankCellRule)
{
    setObjectName(name);
    hide();
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (row_ >= 0 && col_ >= 0)
            grid_->setTextMatrix(row_, col_, text.toStdString());
    });
    // Enter leaves the box for its grid, as a click elsewhere does.
    connect(this, &QLineEdit::returnPressed, this, [this] { grid_->setFocus(Qt::OtherFocusReason); });
    grid_->onScroll = [this] { hide(); };
    grid_->onClick = [this](int r, int c) { cellClicked(r, c); };
}

void CellEditor::cellClicked(int row, int col)
{
    if (row < grid_->FixedRows() || col < grid_->FixedCols() || row >= grid_->Rows() || col >= grid_->Cols())
        return;
    if (blankCellRule_ && row != grid_->FixedRows()) {
        for (int c = 0; c <= col; ++c)
            if (rt::Trim(grid_->TextMatrix(row, c)).empty()) {
                col = c;
                break;
            }
    }
    if (onOpen)
        onOpen(row, col);
    grid_->setRowCol(row, col);
    // Bind to the cell only after the text is in, so that opening writes
    // nothing into the cell.
    row_ = col_ = -1;
    setText(QString::fromStdString(grid_->TextMatrix(row, col)));
    row_ = row;
    col_ = col;
    setGeometry(grid_->cellRect(row, col));
    show();
    raise();
    setFocus();
    // Typing replaces the cell's text, as in any spreadsheet.
    selectAll();
}

void CellEditor::detach()
{
    hide();
    row_ = col_ = -1;
}

}  // namespace mainwindow
