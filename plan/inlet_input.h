#pragma once
// The public inlets as the inlet form's grid holds them, and what the form
// does with them: storing the grid into the route model and the workbook,
// and the added distance (追加距離) of each inlet computed from the
// alignment. The grid's texts come in as a table; nothing here shows a
// message: what the user must be told comes back.

#include <string>
#include <vector>

#include "route/types.h"

namespace route {
struct Model;
}
namespace wb {
class Workbook;
}

namespace plan {

// The columns of the inlet grid, row i being inlet i (rows 1..50).
struct InletColumn {
    enum : int {
        Depth = 1,    // 公共桝深
        X = 2,        // 桝Ｘ座標
        Y = 3,        // 桝Ｙ座標
        JoinX = 4,    // 取付Ｘ座標
        JoinY = 5,    // 取付Ｙ座標
        Ground = 6,   // 桝地盤高
        Section = 7,  // ＩＰ区間
        Station = 8,  // 追加距離
    };
};

// The texts of grid rows 1..50, columns 1..8: [row][column].
using InletGridTexts = route::Table2<std::string, 50, 8>;

// The inlets the grid holds: the rows before the first whose 桝Ｘ座標 text is
// empty, 50 when none is.
int CountGridInlets(const InletGridTexts& grid);

// An ＩＰ区間 that is no 16-bit number, in grid row `row`.
std::string SectionOutOfRangeMessage(int row);
// Saving without an open workbook.
extern const char* const NoWorkbookForInletsMessage;

// The refusal of the grid's inlets, or an empty text: the first ＩＰ区間 that
// does not fit a 16-bit integer (SectionOutOfRangeMessage).
std::string CheckInletGrid(const InletGridTexts& grid);

// Stores the grid's inlets into the model: InletCount, and per inlet the
// depth, box and connection positions and ground height by Val, the ＩＰ区間
// rounded to a whole number (halves to even). The grid is checked first
// (CheckInletGrid); a refused grid stores nothing. Returns the refusal, or an
// empty text.
std::string StoreInletGrid(route::Model& m, const InletGridTexts& grid);

// The added distance of inlets 1..InletCount (the count stored last, not the
// grid's): each takes its connection point and ＩＰ区間 from the grid, and
// its station is computed when the ＩＰ区間 is a row of the plan table.
// Returns the inlets whose station was computed; an ＩＰ区間 that does not
// fit a 16-bit integer leaves that inlet's section and station as they were.
std::vector<int> RefreshInletAddedDistance(route::Model& m, const InletGridTexts& grid);

struct InletSaveResult {
    bool saved = false;                 // stored into the model and written to the workbook
    std::vector<std::string> messages;  // for the user, in order
};

// The store and save of the inlet form: the workbook (`book`, nullptr when
// none is open), its sheet 区間外管 and the grid are checked first; then the
// grid's texts of columns 1 to 7 are written to the sheet as typed, with the
// rows after the last inlet emptied (route::WriteInletRows), the inlets are
// stored into the model (StoreInletGrid) and the connection pipes laid out
// again. A refusal, of the checks or of the write, leaves the model and the
// workbook as they were.
InletSaveResult SaveInletGrid(route::Model& m, const InletGridTexts& grid, wb::Workbook* book);

}  // namespace plan
