#pragma once
// A grid with the row/column/text-matrix view the program's forms use.
//
// Every cell, the fixed header rows and columns included, is addressed
// (row, column) from 0, so TextMatrix(0, c) is the header text of column c.
// Fixed rows and columns are shaded and never take a click as a data cell.
// Cells are not edited in place: forms lay a floating edit box over a cell
// (cellRect) and copy its text into the cell.

#include <QTableWidget>

#include <functional>
#include <string>

namespace forms {

class FlexGrid : public QTableWidget {
public:
    explicit FlexGrid(const QString& name, QWidget* parent = nullptr);

    int Rows() const { return rowCount(); }
    void setRows(int rows);
    int Cols() const { return columnCount(); }
    void setCols(int cols);
    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void setFixedCols(int n);

    std::string TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const std::string& text);

    // The current cell (Row, Col), as a click or code sets it.
    int Row() const { return row_; }
    int Col() const { return col_; }
    void setRowCol(int row, int col);

    void setColWidth(int col, int pixels) { setColumnWidth(col, pixels); }

    // The cell's rectangle in the coordinates of the grid's parent widget,
    // for laying an edit box over it.
    QRect cellRect(int row, int col) const;

    // Called with (row, col) when the user clicks a cell.
    std::function<void(int, int)> onClick;
    // Called when the grid scrolls.
    std::function<void()> onScroll;

    // Empties the text of every non-fixed cell.
    void clearData();

    // Simulates the user's click on a cell (tests and keyboard navigation).
    void click(int row, int col);

private:
    void shadeFixed();

    int fixedRows_ = 1;
    int fixedCols_ = 1;
    int row_ = 0;
    int col_ = 0;
};

}  // namespace forms
