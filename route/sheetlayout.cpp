/*
 * Formats the route sheets and moves the side tables of 区間外管 from the older layout to the present
 * one. FormatWorkbook first runs CheckSideTableLayout, so a workbook whose move would overwrite
 * cells throws before any cell is written. It then lays out 縦断ｼｰﾄ, calls UpgradeSideTableLayout
 * and writes the row labels of both 40-row blocks. The upgrade copies the old column-K tables to
 * column BA with moveCells, which empties only the old cells that isBlockCell does not claim for a
 * block. A workbook counts as the present layout when it has the hidden name or either caption,
 * and the upgrade always ends by defining the name.
 */
#include "route/sheetlayout.h"

#include <array>
#include <string>
#include <vector>

#include "route/model.h"
#include "route/unheld.h"
#include "runtime/numtext.h"
#include "workbook/workbook.h"

namespace route {

namespace {

// Indexed by field number. Entry 0 is empty, so Headers[k] is the header of field k, written over
// column base + k for k from 1 to 19.
constexpr std::array<const char*, 20> Headers{
    "",           "ﾏﾝﾎｰﾙNo",    "管　径",     "落　差",     "測　点",       "単　距",     "地盤高",
    "基準高上流", "基準高下流", "管底高上流", "管底高下流", "土被り上流", "土被り下流", "勾  配",
    "マンホール名称", "管名称", "内　高",     "底　厚",     "天　厚",       " 基礎厚",
};

// Indexed by data set: entry 0 is the first set's title and entry 1 the changed set's.
constexpr const char* Titles[2] = {"縦 断 曲 線 計 算 調 書", "縦 断 曲 線 計 算 調 書(変更）"};

// Column widths of one data set, by field: 1: 10, 2..5: 7, 6: 9, 7..12: 11,
// 13: 7, 14: 15; fields 15..19 keep theirs.
constexpr std::array<double, 15> Widths{0, 10, 7, 7, 7, 7, 9, 11, 11, 11, 11, 11, 11, 7, 15};

// The four labels written down column 1 of each group of four block rows; the groups start at
// block rows 2, 8 and 13.
constexpr const char* PipeEndLabels[4] = {"管底高", "勾　配", "管　径", "路線名"};

// A column-1 label of 区間外管, placed by its row within a 40-row block; FormatWorkbook adds 40 for
// each data set.
struct Label {
    int blockRow;
    const char* text;
};
constexpr Label OuterLabels[] = {
    {24, "距　離"}, {25, "管底高"}, {26, "管　径"}, {27, "名　称"}, {29, "距　離"}, {30, "管底高"},
    {31, "　幅"},   {32, "　高"},   {33, "名　称"}, {7, "合流管"},  {18, "勾配変化区間路線名"},
    {19, "管径"},   {20, "路線名"}, {21, "勾配"},   {23, "埋設管（円形）"}, {28, "埋設管（矩形）"},
};

// True for a cell a block of 区間外管 writes or labels, either data set.
bool isBlockCell(int row, int col)
{
    // Rows outside the two blocks (row 0 or less, or above 80) are never block cells, so moveCells
    // empties them.
    if (row < 1 || row > 80)
        return false;
    // Folds both blocks onto block rows 1 to 40, so sheet row 47 gives block row 7, the same as
    // row 7.
    int r = (row - 1) % 40 + 1;
    if (col == 1)
        return true;
    if (r == 1 || (r >= 2 && r <= 5))
        return col <= 3;
    // Example: K15 is block row 15, which lies in 13 to 16, and its column 11 is at most 51, so it
    // stays after a move. K17 is block row 17, which no block claims, so it is emptied.
    if ((r >= 8 && r <= 11) || (r >= 13 && r <= 16) || (r >= 19 && r <= 21))
        return col <= 51;
    if ((r >= 24 && r <= 27) || (r >= 29 && r <= 33))
        return col <= 6;
    return false;
}

// Copies a block of cells of the older layout to the new place; the old cells
// that no block uses are emptied.
void moveCells(wb::Sheet& outer, int top, int bottom, int fromCol, int toCol, int width)
{
    for (int row = top; row <= bottom; ++row)
        for (int k = 0; k < width; ++k) {
            // Only the text is carried over. The source cell is emptied after the copy, and only
            // when no block owns it.
            outer.setText(row, toCol + k, outer.text(row, fromCol + k));
            if (!isBlockCell(row, fromCol + k))
                outer.clear(row, fromCol + k);
        }
}

// The cells of the present layout's inlet and borehole tables, captions
// included: what the tables own, and what moving them there would write.
constexpr wb::Range BoreholeHome{BoreholeFirstRow - 1, BoreholeColumn, BoreholeFirstRow + 14, BoreholeColumn + 4};
// Both ranges start one row above the first data row so that they include the caption. The inlet
// range covers rows 39 to 89 in BA to BG, and the borehole range covers rows 14 to 29 in BA to BE.
constexpr wb::Range InletHome{InletFirstRow - 1, InletColumn, InletFirstRow + InletMaxCount - 1, InletColumn + 6};

bool hasCaptions(const wb::Sheet& outer)
{
    // Either caption alone is enough, so a workbook whose user cleared one caption is still taken
    // as the present layout.
    return outer.text(InletFirstRow - 1, InletColumn) == InletCaption ||
           outer.text(BoreholeFirstRow - 1, BoreholeColumn) == BoreholeCaption;
}

}  // namespace

void FormatWorkbook(const Model& m, wb::Workbook& book)
{
    wb::Sheet& profile = book.sheet(ProfileSheetName);
    wb::Sheet& outer = book.sheet(OuterPipeSheetName);
    // Runs before anything is formatted. When the move would overwrite cells it throws, and the
    // workbook stays as it was.
    CheckSideTableLayout(book);

    for (int d = 0; d <= 1; ++d) {
        // d is 0 or 1, one per data set. Each set's 14 widths, its title and its 19 headers follow
        // that set's column base.
        int b = m.SetColumnBase[d];
        for (int k = 1; k <= 14; ++k)
            profile.setColumnWidth(b + k, Widths[k]);
        profile.setFontSize(2, b + 2, 22);
        profile.setText(2, b + 2, Titles[d]);
        for (int k = 1; k <= 19; ++k)
            profile.setText(4, b + k, Headers[k]);
    }
    // The borders and fills cover fixed ranges: rows 4 to 50 of columns 1–19 and 21–39. Three fill
    // indexes are used: one for the header row, one for the first column of each set and one for
    // the remaining data cells.
    profile.setBorders({4, 1, 50, 39});
    profile.setFill({4, 1, 4, 19}, 40);
    profile.setFill({4, 21, 4, 39}, 40);
    profile.setFill({5, 1, 50, 1}, 35);
    profile.setFill({5, 21, 50, 21}, 35);
    profile.setFill({5, 2, 50, 19}, 36);
    profile.setFill({5, 22, 50, 39}, 36);

    UpgradeSideTableLayout(book);
    // The captions are written on every format, so a caption the user cleared comes back. The
    // layout itself is recognised by the name.
    outer.setText(InletFirstRow - 1, InletColumn, InletCaption);
    outer.setText(BoreholeFirstRow - 1, BoreholeColumn, BoreholeCaption);
    for (int d = 0; d <= 1; ++d) {
        // The block of data set d starts at sheet row 40·d + 1. For d = 1, the group at block row
        // 8 lands in sheet rows 48 to 51.
        int o = 40 * d;
        outer.setText(o + 1, 2, " 流　入");
        outer.setText(o + 1, 3, " 流　出");
        for (int group : {2, 8, 13})
            for (int j = 0; j < 4; ++j)
                outer.setText(o + group + j, 1, PipeEndLabels[j]);
        for (const Label& label : OuterLabels)
            outer.setText(o + label.blockRow, 1, label.text);
    }
}

void CreateRouteSheets(wb::Workbook& book)
{
    // Each new sheet is renamed through position 1, so the last name in this list, ＩＰ座標入力, ends up
    // first.
    for (const char* name : {ProfileSheetName, OuterPipeSheetName, IpSheetName}) {
        book.add();
        book.at(1).rename(name);
    }
}

bool HasSideTableLayout(const wb::Workbook& book)
{
    const wb::Sheet& outer = book.sheet(OuterPipeSheetName);
    // The name is checked first. The captions matter only for workbooks written before the name
    // existed.
    return book.hasName(SideTableLayoutName) || hasCaptions(outer);
}

void MarkSideTableLayout(wb::Workbook& book)
{
    // Defines the name only for a workbook recognised by a caption alone. An older-layout workbook
    // stays unmarked, so UpgradeSideTableLayout still moves its tables.
    if (HasSideTableLayout(book) && !book.hasName(SideTableLayoutName))
        book.defineName(SideTableLayoutName, SideTableLayoutCells, /*hidden=*/true);
}

void CheckSideTableLayout(const wb::Workbook& book)
{
    if (HasSideTableLayout(book))
        return;
    const wb::Sheet& outer = book.sheet(OuterPipeSheetName);
    std::vector<std::string> taken;
    // Collects every filled cell of 区間外管 that lies in either home range and names it by its column
    // letters and row, for example BA20.
    for (const wb::CellPosition& cell : outer.filledCells())
        for (const wb::Range& home : {BoreholeHome, InletHome})
            if (cell.row >= home.top && cell.row <= home.bottom && cell.col >= home.left && cell.col <= home.right)
                taken.push_back(ColumnLetters(cell.col) + std::to_string(cell.row));
    if (taken.empty())
        return;
    // Only the first ten cells are listed. With 13 taken cells, the text ends with the tenth name
    // followed by " ほか 3 セル".
    constexpr std::size_t shown = 10;
    std::string cells;
    for (std::size_t i = 0; i < taken.size() && i < shown; ++i)
        cells += (i ? "、" : "") + taken[i];
    if (taken.size() > shown)
        cells += " ほか " + std::to_string(taken.size() - shown) + " セル";
    // Thrown before any write, so the workbook is unchanged when this fires.
    throw RouteSheetError(std::string(OuterPipeSheetName) +
                          "は古い配置のブックです。公共桝と柱状図入力を列 BA からの場所へ移す必要がありますが、移し先の " +
                          cells + " に既に値があるため、何も書き込みませんでした。これらのセルを空にしてから、もう一度行ってください。");
}

void UpgradeSideTableLayout(wb::Workbook& book)
{
    wb::Sheet& outer = book.sheet(OuterPipeSheetName);
    if (!HasSideTableLayout(book)) {
        // Throws before the first move, so a refused upgrade changes nothing.
        CheckSideTableLayout(book);
        // The borehole inputs: K15:O29.
        moveCells(outer, BoreholeFirstRow, BoreholeFirstRow + 14, OldBoreholeColumn, BoreholeColumn, 5);
        // The inlets: the rows the older reader reads, up to the first without X.
        int last = InletFirstRow - 1;
        // The last row grows while the next row's X column (L, one right of K) holds something, up
        // to row 89. Example: X in rows 40 to 42 and empty in row 43 gives last = 42. An empty L40
        // leaves last at 39, and no inlet row moves.
        while (last < InletFirstRow + InletMaxCount - 1 && !outer.isEmpty(last + 1, OldInletColumn + 1))
            ++last;
        moveCells(outer, InletFirstRow, last, OldInletColumn, InletColumn, 7);
        outer.setText(InletFirstRow - 1, InletColumn, InletCaption);
        outer.setText(BoreholeFirstRow - 1, BoreholeColumn, BoreholeCaption);
    }
    // Reached on both layouts, so after any call the workbook carries the name, and clearing a
    // caption later cannot make it look old.
    if (!book.hasName(SideTableLayoutName))
        book.defineName(SideTableLayoutName, SideTableLayoutCells, /*hidden=*/true);
}

}  // namespace route
