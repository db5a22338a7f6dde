#pragma once
// The alignment points as the IP form's grid holds them, and what the form
// does with them: filling the grid from the route model, moving rows, and
// storing the grid into the model and the sheet ＩＰ座標入力 (転送 and 完了).
// The grid comes in as a table of rows; nothing here shows a message: what
// the user must be told comes back.
//
// Grid row r (1..50) holds alignment point r-1: X and Y in metres as texts.
// The radii of the curves are not edited here: they stay where the user
// keeps them, in column 5 of ＩＰ座標入力, and reach the model when the sheet
// is read.

#include <string>

#include "plan/alignment.h"
#include "route/types.h"

namespace route {
struct Model;
}
namespace wb {
class Workbook;
}

namespace plan {

// The grid's rows of points; the sheet can hold one point more.
inline constexpr int IpGridRows = 50;

struct IpGridRow {
    std::string x;  // metres, as typed or shown
    std::string y;
    bool operator==(const IpGridRow&) const = default;
};
// Rows 1..50; row 0 is not used.
using IpGrid = route::Table<IpGridRow, IpGridRows>;

// A coordinate in millimetres as the grid shows it: metres, the general
// text of a Single.
std::string IpCoordinateText(route::Single millimetres);

struct IpGridFill {
    int rows = 0;         // rows 1..rows were filled
    bool capped = false;  // the model holds more points than the grid: tell IpGridCapMessage
};
// Fills rows 1..IpCount+2 of the grid, at most 50, with the model's points
// (IpX, IpY in metres); the other rows keep what they hold.
IpGridFill FillIpGrid(const route::Model& m, IpGrid& grid);

// The rows whose X and Y texts are both non-empty.
int CountCompleteIpRows(const IpGrid& grid);

// Checks rows 1..n, the rows a save reads: each must hold a number in both
// cells. Returns the refusal, naming the first row that does not, or an
// empty text.
std::string CheckIpRows(const IpGrid& grid, int n);

enum class IpRowMove {
    Moved,    // the rows moved
    Nothing,  // the row lies below the last filled row
    Full,     // 挿入 with row 50 filled: refused, nothing moved (IpGridFullMessage)
};
// 挿入 at row r: rows r..L (L the last row with an X or a Y) move down by
// one and row r is left empty.
IpRowMove InsertIpRow(IpGrid& grid, int r);
// 削除 at row r: rows r+1..L move up by one and row L is left empty.
IpRowMove DeleteIpRow(IpGrid& grid, int r);

// What the user is told.
extern const char* const NoWorkbookForIpSaveMessage;
extern const char* const NoWorkbookForIpReadMessage;
extern const char* const NoWorkbookForIpPickMessage;
extern const char* const IpGridCapMessage;   // the model holds 51 points
extern const char* const IpGridFullMessage;  // 挿入 with row 50 filled
extern const char* const IpNoRowToPickMessage;  // 修正 before a row was clicked
// Row `row` lacks its X or Y, or one of them is no number.
std::string IpRowMissingMessage(int row);
std::string IpRowNotNumberMessage(int row, bool yColumn);

// Why the sheet ＩＰ座標入力 of `book` cannot be used (no workbook: the text
// given; no such sheet: the workbook's own message), or an empty text.
std::string IpSheetRefusal(wb::Workbook* book, const char* noWorkbookMessage);

struct IpSaveResult {
    bool saved = false;   // stored into the model and written to the sheet
    std::string message;  // the refusal when not saved
};
// 転送: the complete rows 1..n are checked, then the workbook; the points
// go into IpX and IpY (0..n-1, millimetres) and onto the sheet
// (route::WriteIpPoints: X and Y of the rows below emptied down to the
// sheet's last point row). IpCount, the radii and the sheet's radius and
// computed columns are left as they are. A refusal changes nothing.
IpSaveResult SaveIpPoints(route::Model& m, const IpGrid& grid, wb::Workbook* book);

struct IpFinishResult {
    bool saved = false;  // the points reached the model and the sheet
    Outcome outcome;     // done: the alignment was computed to its end
};
// 完了: fewer than two complete rows are refused with NoAlignmentMessage;
// then IpCount = n-2 and SaveIpPoints, then the alignment is computed. The
// form closes only when the outcome is done; a message is told once.
IpFinishResult FinishIpInput(route::Model& m, const IpGrid& grid, wb::Workbook* book);

}  // namespace plan
