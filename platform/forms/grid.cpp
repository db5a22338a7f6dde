/*
 * Gives the program's forms a grid addressed by (row, column) from 0, headers included, on top of
 * QTableWidget. Qt's own headers are hidden, so the fixed rows and columns are ordinary cells that
 * shadeFixed paints with the button colour; setRows, setCols, setFixedRows and setFixedCols each
 * repaint them. Clicks go through click, which records the current cell before onClick runs. The
 * grid does no editing itself: forms place their own edit box with cellRect.
 */
#include "forms/grid.h"

#include <QHeaderView>
#include <QScrollBar>

namespace forms {

FlexGrid::FlexGrid(const QString& name, QWidget* parent) : QTableWidget(parent)
{
    setObjectName(name);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Columns are as wide as the form lays them out, however narrow: a
    // divider column of a few pixels stays a few pixels.
    horizontalHeader()->setMinimumSectionSize(0);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(22);
    // A real click takes the same path as click(), so Row() and Col() already name the cell when
    // onClick runs.
    connect(this, &QTableWidget::cellClicked, this, [this](int r, int c) { click(r, c); });
    auto scrolled = [this](int) {
        if (onScroll)
            onScroll();
    };
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
}

void FlexGrid::setRows(int rows)
{
    setRowCount(rows);
    shadeFixed();
}

void FlexGrid::setCols(int cols)
{
    setColumnCount(cols);
    shadeFixed();
}

void FlexGrid::setFixedRows(int n)
{
    fixedRows_ = n;
    shadeFixed();
}

void FlexGrid::setFixedCols(int n)
{
    fixedCols_ = n;
    shadeFixed();
}

std::string FlexGrid::TextMatrix(int row, int col) const
{
    // A cell that was never written has no item and reads as the empty string.
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text().toStdString() : std::string();
}

void FlexGrid::setTextMatrix(int row, int col, const std::string& text)
{
    // Writes outside the grid are dropped silently; a cell in the fixed area gets its shading when
    // its item is first made here.
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return;
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        if (row < fixedRows_ || col < fixedCols_)
            it->setBackground(palette().button());
        setItem(row, col, it);
    }
    it->setText(QString::fromStdString(text));
}

void FlexGrid::setRowCol(int row, int col)
{
    row_ = row;
    col_ = col;
    // row_ and col_ keep the values even when they lie outside the grid; only Qt's current cell is
    // left alone then.
    if (row >= 0 && row < rowCount() && col >= 0 && col < columnCount())
        setCurrentCell(row, col);
}

QRect FlexGrid::cellRect(int row, int col) const
{
    // visualRect is in viewport coordinates: a cell at (0, 22) in a viewport at (1, 1) of a grid
    // at (10, 20) comes out at (11, 43) in the parent.
    QRect r = visualRect(model()->index(row, col));
    r.translate(viewport()->pos() + pos());
    return r;
}

void FlexGrid::clearData()
{
    // Items stay and only their text goes, so fixed cells and shading are untouched.
    for (int r = fixedRows_; r < rowCount(); ++r)
        for (int c = fixedCols_; c < columnCount(); ++c)
            if (QTableWidgetItem* it = item(r, c))
                it->setText(QString());
}

void FlexGrid::click(int row, int col)
{
    setRowCol(row, col);
    if (onClick)
        onClick(row, col);
}

// Every fixed cell gets an item, so the shading shows on cells not yet written.
void FlexGrid::shadeFixed()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (r < fixedRows_ || c < fixedCols_) {
                QTableWidgetItem* it = item(r, c);
                if (!it) {
                    it = new QTableWidgetItem;
                    setItem(r, c, it);
                }
                it->setBackground(palette().button());
            }
}

}  // namespace forms
