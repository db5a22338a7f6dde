#pragma once
// The input grid: the profile table as the user sees and edits it, one cell
// at a time through a floating edit box laid over the cell. The form lives in
// the main window's area.
//
// A click on a cell moves the edit to the cell that may be edited there (a row
// is filled from left to right; the computed columns are never edited), typing
// shows in the cell at once, and leaving the box (or Enter) commits the text to
// the route: two consistency rules, the recount of the rows once the last
// reference height is typed, the recomputation of the profile and a refill of
// the grid. The box opens with the cell's text selected.

#include "forms/form.h"

class QLabel;
class QLineEdit;
class QMdiSubWindow;

namespace forms {
class FlexGrid;
}

class 入出力画面 : public forms::Form {
public:
    入出力画面();

    forms::FlexGrid* グリッド;
    QLineEdit* Text1;
    QLabel* Label2;

    void グリッド_Click();
    void グリッド_Scroll();
    void Text1_Change();
    void Text1_LostFocus();

    // Lays the edit box exactly over the grid's current cell, with its text.
    void placeEditBox();

    void Unload() override;
    // The form is shown and hidden with the window that holds it in the
    // main window's area.
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMdiSubWindow* frame_ = nullptr;
    bool editOpen_ = false;
    friend void commitPendingEditOf(入出力画面&);
};

namespace mainwindow {

// Fills the grid from the route's profile table.
void RefreshInputGrid();
// Inserts an empty row at the grid's current row (the toolbar's 行挿入).
void InsertProfileRow();
// Adds an empty row at the end (the menu item 行追加).
void AppendProfileRow();
// Deletes the grid's current row (the toolbar's 行削除).
void DeleteProfileRows();
// Sets the row count from the named rows, unless it came from a file.
void RecountProfileRows();
// Commits the text of the edit box when an edit is open (the box opened by a
// click, entered again or typed into), so that no action, and no end of the
// program, goes by a value the user has typed.
void CommitPendingEdit();

// The message of the 50-row limit.
inline constexpr const char* RowLimitMessage = "ﾏﾝﾎｰﾙの数は５０が限界です。";

}  // namespace mainwindow
