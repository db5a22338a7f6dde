/*
 * Turns the IP form's grid of metre texts into the model's points in millimetres and back, and
 * moves grid rows for 挿入 and 削除. FillIpGrid fills the grid from IpX and IpY. SaveIpPoints checks
 * the complete rows and then the workbook, stores the points and writes them to the sheet; if the
 * write throws, it puts the old points back. FinishIpInput sets IpCount from the complete rows,
 * saves through SaveIpPoints and then computes the alignment, restoring IpCount when the save is
 * refused. Messages come back in the results for the caller to show.
 */
#include "plan/ip_input.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "route/model.h"
#include "route/sheetio.h"
#include "route/sheetlayout.h"
#include "runtime/numtext.h"
#include "workbook/workbook.h"

namespace plan {

const char* const NoWorkbookForIpSaveMessage =
    "ブックが開かれていないため、ＩＰ座標を保存できません。ブックを開くか新規作成してから、もう一度行ってください。";
const char* const NoWorkbookForIpReadMessage =
    "ブックが開かれていないため、ＩＰ座標を読み込めません。ブックを開いてから、もう一度行ってください。";
const char* const NoWorkbookForIpPickMessage =
    "ブックが開かれていないため、ＩＰ座標を自動入力できません。ブックを開くか新規作成してから、もう一度行ってください。";
const char* const IpGridCapMessage =
    "ＩＰ座標が51点ありますが、この画面で扱えるのは50点までです。始点から50点を表示します。"
    "転送または完了をすると、51点目はＩＰ座標入力から消えます。";
const char* const IpGridFullMessage =
    "50行目まで座標が入っているため、行を挿入できません。不要な行を削除してから挿入してください。";

const char* const IpNoRowToPickMessage = "修正する点の行をクリックしてから、修正を押してください。";

namespace {

route::Single single(double value) { return rt::ToSingle(value); }

// A cell's coordinate in millimetres, when the whole text is a number whose
// millimetres a Single holds.
std::optional<route::Single> millimetres(const std::string& text)
{
    // The whole text must parse. The value times 1000 is refused when infinite or beyond the
    // largest Single, so the narrowing never overflows; for example, "12.5" gives 12500.
    const std::optional<double> metres = rt::StrictVal(text);
    if (!metres)
        return std::nullopt;
    const double mm = *metres * 1000;
    if (!std::isfinite(mm) || std::fabs(mm) > std::numeric_limits<route::Single>::max())
        return std::nullopt;
    return single(mm);
}

bool complete(const IpGridRow& row) { return !row.x.empty() && !row.y.empty(); }

// The last row with an X or a Y, 0 when there is none.
int lastFilledRow(const IpGrid& grid)
{
    // Scans upward from row 50, so empty rows above the last filled one do not end the search.
    for (int r = IpGridRows; r >= 1; --r)
        if (!grid[r].x.empty() || !grid[r].y.empty())
            return r;
    return 0;
}

// The points of rows 1..n into IpX and IpY; the rows are checked.
void storePoints(route::Model& m, const IpGrid& grid, int n)
{
    // Dereferences without checking, so callers must first pass CheckIpRows for rows 1..n; grid
    // row k goes to index k-1.
    for (int k = 1; k <= n; ++k) {
        const std::size_t j = static_cast<std::size_t>(k - 1);
        m.IpX[j] = *millimetres(grid[k].x);
        m.IpY[j] = *millimetres(grid[k].y);
    }
}

}  // namespace

std::string IpCoordinateText(route::Single millimetres) { return rt::GeneralText(single(millimetres / 1000)); }

IpGridFill FillIpGrid(const route::Model& m, IpGrid& grid)
{
    IpGridFill fill;
    // Counts the start, the IpCount intersection points and the end: IpCount 49 gives 51 points,
    // 50 rows and capped set, and a negative count clamps to 0 rows.
    const int points = m.IpCount + 2;
    fill.rows = std::clamp(points, 0, IpGridRows);
    fill.capped = points > IpGridRows;
    for (int r = 1; r <= fill.rows; ++r) {
        const std::size_t j = static_cast<std::size_t>(r - 1);
        grid[r] = {IpCoordinateText(m.IpX[j]), IpCoordinateText(m.IpY[j])};
    }
    return fill;
}

int CountCompleteIpRows(const IpGrid& grid)
{
    // Counts complete rows anywhere in the grid; CheckIpRows then requires all of rows 1..n to be
    // complete, so complete rows 1, 2 and 4 give n = 3 and a refusal naming row 3.
    int n = 0;
    for (int r = 1; r <= IpGridRows; ++r)
        if (complete(grid[r]))
            ++n;
    return n;
}

std::string IpRowMissingMessage(int row)
{
    return std::to_string(row) + "行目の座標が入力されていません。Ｘ座標とＹ座標を入力するか、削除で行を詰めてください。";
}

std::string IpRowNotNumberMessage(int row, bool yColumn)
{
    return std::to_string(row) + "行目の" + (yColumn ? "Ｙ座標" : "Ｘ座標") + "が正しい数値ではありません。";
}

std::string CheckIpRows(const IpGrid& grid, int n)
{
    for (int r = 1; r <= std::min(n, IpGridRows); ++r) {
        if (!complete(grid[r]))
            return IpRowMissingMessage(r);
        if (!millimetres(grid[r].x))
            return IpRowNotNumberMessage(r, false);
        if (!millimetres(grid[r].y))
            return IpRowNotNumberMessage(r, true);
    }
    return {};
}

IpRowMove InsertIpRow(IpGrid& grid, int r)
{
    const int last = lastFilledRow(grid);
    if (r < 1 || last < r)
        return IpRowMove::Nothing;
    // Tested before anything moves, so a full grid is refused with every row unchanged.
    if (last == IpGridRows)
        return IpRowMove::Full;
    // Copies from the bottom up, so each row is moved before it is overwritten.
    for (int k = last; k >= r; --k)
        grid[k + 1] = grid[k];
    grid[r] = {};
    return IpRowMove::Moved;
}

IpRowMove DeleteIpRow(IpGrid& grid, int r)
{
    const int last = lastFilledRow(grid);
    if (r < 1 || last < r)
        return IpRowMove::Nothing;
    for (int k = r; k < last; ++k)
        grid[k] = grid[k + 1];
    grid[last] = {};
    return IpRowMove::Moved;
}

std::string IpSheetRefusal(wb::Workbook* book, const char* noWorkbookMessage)
{
    if (!book)
        return noWorkbookMessage;
    if (!book->find(route::IpSheetName))
        return wb::SheetNotFound(route::IpSheetName).what();
    return {};
}

IpSaveResult SaveIpPoints(route::Model& m, const IpGrid& grid, wb::Workbook* book)
{
    IpSaveResult r;
    const int n = CountCompleteIpRows(grid);
    r.message = CheckIpRows(grid, n);
    if (r.message.empty())
        r.message = IpSheetRefusal(book, NoWorkbookForIpSaveMessage);
    if (!r.message.empty())
        return r;
    // Copies are kept so that a throwing write can restore the model's points.
    const auto xs = m.IpX;
    const auto ys = m.IpY;
    storePoints(m, grid, n);
    try {
        route::WriteIpPoints(m, n, *book);
    } catch (const route::RouteSheetError& e) {
        // A value no cell can hold: nothing was written, and the model keeps
        // its points.
        m.IpX = xs;
        m.IpY = ys;
        r.message = e.what();
        return r;
    }
    r.saved = true;
    return r;
}

IpFinishResult FinishIpInput(route::Model& m, const IpGrid& grid, wb::Workbook* book)
{
    IpFinishResult r;
    const int n = CountCompleteIpRows(grid);
    if (n < 2) {
        r.outcome.message = NoAlignmentMessage;
        return r;
    }
    // IpCount is set before the save and restored if the save is refused; five complete rows give
    // IpCount 3.
    const route::Integer before = m.IpCount;
    m.IpCount = static_cast<route::Integer>(n - 2);
    const IpSaveResult saved = SaveIpPoints(m, grid, book);
    if (!saved.saved) {
        m.IpCount = before;
        r.outcome.message = saved.message;
        return r;
    }
    r.saved = true;
    // Reached only after a successful save, which needed a workbook, so book is not null here.
    r.outcome = ComputeAlignment(m, *book);
    return r;
}

}  // namespace plan
