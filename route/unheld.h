#pragma once
// Numbers the route model cannot hold. The model keeps its values as Singles;
// a value beyond the Single range (a station "1e39" typed into the grid, a
// ground height of 1E+300 in a workbook) is refused where it enters, with a
// message that says where it was, so that no infinity reaches a text, a
// drawing, a file or a saved cell.

#include <string>
#include <string_view>

namespace route {

// "…の値「1e39」は大きすぎて扱えません。…": `where` names the cell or the box
// the value came from, `text` is the value as it was typed or read.
std::string UnheldNumberMessage(std::string_view where, std::string_view text);

// The same for a value in metres that the model keeps in millimetres (the
// coordinates and radii of ＩＰ座標入力): one a Single holds may still be too
// large once multiplied by 1000, and the message says so, with the largest
// value in metres that can be held.
std::string UnheldMillimetresMessage(std::string_view where, std::string_view text);

// Told when the profile computation met values it could not hold (kept as 0).
inline constexpr const char* UnheldResultMessage =
    "計算した値のうち大きすぎて扱えないものを 0 としました。入力した値を確かめてください。";

// A cell of a sheet as the user finds it: "シート「縦断ｼｰﾄ」のセル X5".
std::string SheetCellName(std::string_view sheet, int row, int col);

// The column letters of a sheet column: 1 -> "A", 53 -> "BA".
std::string ColumnLetters(int col);

}  // namespace route
