#pragma once
// Where the route lies in its workbook: the sheet names, the report layout of
// 縦断ｼｰﾄ, the row labels of 区間外管 and the cells of the public inlets and
// borehole inputs.
//
// 区間外管 holds one 40-row block of side tables per data set (sheet row =
// 40 x data set + block row). The public inlets and the borehole inputs sit
// to the right of both blocks, from column BA, so that writing a block never
// touches them nor they a block. Workbooks of the older layout kept them in
// columns K to Q, on cells of the blocks; UpgradeSideTableLayout moves them
// before anything is written, and the readers still read them there until
// then.

namespace wb {
class Workbook;
class Sheet;
}

namespace route {

struct Model;

inline constexpr const char* ProfileSheetName = "縦断ｼｰﾄ";
inline constexpr const char* OuterPipeSheetName = "区間外管";
inline constexpr const char* IpSheetName = "ＩＰ座標入力";
inline constexpr const char* MainPipeSheetName = "本管データ";
inline constexpr const char* ManholeSheetName = "人孔データ";

// 縦断ｼｰﾄ: profile row i of a data set lies in sheet row i + ProfileFirstRow - 1.
inline constexpr int ProfileFirstRow = 5;

// 区間外管, public inlets: inlet i in row InletFirstRow + i - 1, from
// InletColumn: depth, X, Y, join X, join Y, ground, IP section.
inline constexpr int InletFirstRow = 40;
inline constexpr int InletMaxCount = 50;
inline constexpr int InletColumn = 53;     // BA
inline constexpr int OldInletColumn = 11;  // K, the older layout

// 区間外管, borehole inputs, from BoreholeColumn: rows 15..18 the four input
// texts, row 19 the datum level text; rows 15..29 the layer grid (next two
// columns) and the N-value grid (the two after).
inline constexpr int BoreholeFirstRow = 15;
inline constexpr int BoreholeColumn = 53;     // BA
inline constexpr int OldBoreholeColumn = 11;  // K, the older layout

// The texts over the inlet and borehole cells; they also mark a sheet of the
// present layout.
inline constexpr const char* InletCaption = "公共桝";
inline constexpr const char* BoreholeCaption = "柱状図入力";

// Lays out 縦断ｼｰﾄ as the calculation report of both data sets (column
// widths, titles, headers, borders and fills) and writes the row labels of
// both blocks of 区間外管. Throws wb::SheetNotFound when a sheet is missing.
void FormatWorkbook(const Model& m, wb::Workbook& book);

// Adds the three route sheets to a new workbook, each in front of the active
// one, so that they come in the order ＩＰ座標入力, 区間外管, 縦断ｼｰﾄ.
void CreateRouteSheets(wb::Workbook& book);

// True when 区間外管 keeps its inlets and borehole inputs from column BA.
bool HasSideTableLayout(const wb::Sheet& outer);

// Moves the inlets and borehole inputs of an older 区間外管 to their own
// columns and marks the sheet; leaves the cells they shared with the blocks
// alone. Does nothing on a sheet of the present layout.
void UpgradeSideTableLayout(wb::Sheet& outer);

}  // namespace route
