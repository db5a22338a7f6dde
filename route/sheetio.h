#pragma once
// Moving the route between its workbook and the route model: the profile of
// both data sets on 縦断ｼｰﾄ, the side tables on 区間外管, the alignment points
// on ＩＰ座標入力, the public inlets and the borehole inputs.
//
// Every function fetches the sheets it needs first, so a missing sheet
// (wb::SheetNotFound) leaves the model and the workbook as they were. None
// shows a message: what the user must be told comes back to the caller.

#include <array>
#include <string>
#include <vector>

#include "route/sheetlayout.h"

namespace wb {
class Workbook;
}

namespace route {

struct Model;

// Shown when the 変更 data set is read from a workbook that has none.
extern const char* const NoChangeDataMessage;

struct ReadResult {
    bool noChangeData = false;  // DataSet is 1 and the 変更 block is empty: show NoChangeDataMessage
};

// Reads the current data set from 縦断ｼｰﾄ (fields 1..8 and 14, 16..19) and
// its block of 区間外管, and keeps the raw copy of both data sets. A block
// reaches down to its last row with anything in it (zeros count as empty),
// looking at sheet rows 5 to 55 only; more than 50 such rows in either block
// throw RouteSheetError before the model changes, as does a number a Single
// cannot hold (the message names its cell). Side tables are read from column
// B up to the first empty cell; what is not read is emptied. The computed
// fields are left to RecalcProfile, which the caller runs next.
ReadResult ReadWorkbook(Model& m, wb::Workbook& book);

// Rewrites 縦断ｼｰﾄ (its data rows 5 to 55 of both data sets cleared, laid
// out again, the current data set from the model with the pipe names it had,
// the other from the raw copy), then 区間外管 through WriteOuterPipeSheet.
// Makes 縦断ｼｰﾄ the active sheet. Cells outside the two data sets' rows and
// columns keep what they hold. Throws RouteSheetError before anything
// changes when a value cannot be written as a number, or when the older
// layout of 区間外管 cannot be moved (CheckSideTableLayout).
void WriteProfileSheet(const Model& m, wb::Workbook& book);

// Writes the current block of 区間外管 and the manhole types on 縦断ｼｰﾄ;
// empties every stale junction pipe, utility and gradient section, never the
// row labels.
void WriteOuterPipeSheet(const Model& m, wb::Workbook& book);

// Reads the alignment points of ＩＰ座標入力 (start point, IPs, end point) in
// millimetres, up to the first row whose X or Y cell is empty (a cell of
// blanks is not empty); makes that sheet the active one. The sheet holds up
// to 51 points, in rows 5 to 55. A number a Single cannot hold throws
// RouteSheetError, naming its cell, before the model changes.
void ReadIpSheet(Model& m, wb::Workbook& book);

// Writes alignment points 0..count-1 of the model into ＩＰ座標入力 from row
// 5, in metres: X in column 2 and Y in column 3. Columns 2 and 3 of the rows
// below, down to row 55, are emptied, so that no point of an earlier route is
// read back with these. The radii (column 5), which the user keeps on the
// sheet, and the computed columns stay as they are. Throws RouteSheetError,
// naming the cell, before anything is written when a value cannot be written
// as a number.
void WriteIpPoints(const Model& m, int count, wb::Workbook& book);

// Empties X and Y of every point row of ＩＰ座標入力 (columns 2 and 3 of rows
// 5 to 55); the radii and the computed columns stay.
void ClearIpPoints(wb::Workbook& book);

// Reads the borehole inputs of 区間外管 into m.Borehole.
void ReadBoreholeInputs(Model& m, wb::Workbook& book);

// Writes m.Borehole onto 区間外管, every text as typed and every one of the
// fifteen grid rows (an empty one as an empty cell), into the cells that
// ReadBoreholeInputs reads. Throws RouteSheetError before anything changes
// when the older layout of 区間外管 cannot be moved (CheckSideTableLayout).
void WriteBoreholeInputs(const Model& m, wb::Workbook& book);

// Reads the public inlets of 区間外管, up to the first row whose X cell is
// empty (a cell of blanks is not empty). Computes no geometry: the caller
// runs RecalcProfile and then ComputeInletGeometry. Throws RouteSheetError
// as ReadIpSheet.
void ReadInlets(Model& m, wb::Workbook& book);

// One public inlet as the sheet holds it: depth, X, Y, join X, join Y, ground
// height and IP section, each the text of its cell.
using InletRowTexts = std::array<std::string, 7>;

// Writes these inlets (at most 50) onto 区間外管, each text as it is (a plain
// number text becomes that number, as typed into a cell), and empties the
// rows after them. Throws RouteSheetError before anything changes as
// WriteProfileSheet, and, naming the cell, for a text ReadInlets would refuse:
// a number no Single holds, an IP section beyond 16 bits.
void WriteInletRows(wb::Workbook& book, const std::vector<InletRowTexts>& rows);

// Writes the model's public inlets onto 区間外管 as WriteInletRows does, each
// number in its general text.
void WriteInlets(const Model& m, wb::Workbook& book);

}  // namespace route
