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
// then. A workbook of the present layout carries a hidden workbook name,
// which no edit of a cell removes; the captions over the two tables are only
// for the eye.

#include <stdexcept>

namespace wb {
class Workbook;
class Sheet;
}

namespace route {

struct Model;

// A workbook whose route the model cannot hold, or that cannot be written
// without destroying what it holds; what() tells the user why.
class RouteSheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* ProfileSheetName = "縦断ｼｰﾄ";
inline constexpr const char* OuterPipeSheetName = "区間外管";
inline constexpr const char* IpSheetName = "ＩＰ座標入力";
inline constexpr const char* MainPipeSheetName = "本管データ";
inline constexpr const char* ManholeSheetName = "人孔データ";

// 縦断ｼｰﾄ: profile row i of a data set lies in sheet row i + ProfileFirstRow - 1.
// The readers look at rows ProfileFirstRow to ProfileLastRow of a data set's
// columns; whatever the sheet holds elsewhere is the user's and stays.
inline constexpr int ProfileFirstRow = 5;
inline constexpr int ProfileLastRow = 55;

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

// The texts over the inlet and borehole cells. Workbooks written before the
// layout was marked by name are recognised by them.
inline constexpr const char* InletCaption = "公共桝";
inline constexpr const char* BoreholeCaption = "柱状図入力";

// The hidden workbook name that marks the present layout, and the cells it
// names: the inlet and borehole tables with their captions.
inline constexpr const char* SideTableLayoutName = "KVT_SideTableLayout";
inline constexpr const char* SideTableLayoutCells = "'区間外管'!$BA$14:$BG$89";

// Lays out 縦断ｼｰﾄ as the calculation report of both data sets (column
// widths, titles, headers, borders and fills) and writes the row labels of
// both blocks of 区間外管. Throws wb::SheetNotFound when a sheet is missing.
void FormatWorkbook(const Model& m, wb::Workbook& book);

// Adds the three route sheets to a new workbook, each in front of the active
// one, so that they come in the order ＩＰ座標入力, 区間外管, 縦断ｼｰﾄ.
void CreateRouteSheets(wb::Workbook& book);

// True when 区間外管 keeps its inlets and borehole inputs from column BA: the
// workbook carries the layout's name, or (written before the name) one of the
// captions. Throws wb::SheetNotFound when 区間外管 is missing.
bool HasSideTableLayout(const wb::Workbook& book);

// Gives a workbook recognised by its captions the layout's name, so that
// clearing a caption afterwards does not make it look like the older layout.
void MarkSideTableLayout(wb::Workbook& book);

// Throws RouteSheetError, naming the cells, when 区間外管 is of the older
// layout and a cell of the inlets' and borehole inputs' own columns already
// holds something, which moving them there would overwrite. Nothing changes.
void CheckSideTableLayout(const wb::Workbook& book);

// Moves the inlets and borehole inputs of an older 区間外管 to their own
// columns and marks the workbook; leaves the cells they shared with the
// blocks alone. On a workbook of the present layout it only makes sure the
// name is there. Throws as CheckSideTableLayout before anything changes.
void UpgradeSideTableLayout(wb::Workbook& book);

}  // namespace route
