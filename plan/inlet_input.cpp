/*
 * Carries the inlet grid, a table of texts, into the workbook and the model: the rows up to the
 * first empty X are counted, every ＩＰ区間 text must fit a 16-bit integer, and only then does
 * anything change. SaveInletGrid checks the workbook, the sheet and the grid, writes the texts to
 * the sheet, then stores the values in the model and computes the inlet geometry; a refusal at any
 * step leaves the model as it was. RefreshInletAddedDistance updates only join points and sections
 * and recomputes stations for the inlets already in the model.
 */
#include "plan/inlet_input.h"

#include <algorithm>
#include <optional>

#include "route/inlets.h"
#include "route/model.h"
#include "route/sheetio.h"
#include "route/sheetlayout.h"
#include "runtime/numtext.h"
#include "workbook/workbook.h"

namespace plan {

const char* const NoWorkbookForInletsMessage =
    "ブックが開かれていないため、公共桝を保存できません。ブックを開くか新規作成してから、もう一度設定してください。";

namespace {

constexpr int GridInlets = 50;

route::Single val(const std::string& text) { return rt::ToSingle(rt::Val(text)); }

// The ＩＰ区間 of a grid text, or nothing when it does not fit 16 bits.
std::optional<route::Integer> section(const std::string& text)
{
    try {
        return rt::ToInteger(rt::Val(text));
    } catch (const rt::OverflowError&) {
        return std::nullopt;
    }
}

}  // namespace

int CountGridInlets(const InletGridTexts& grid)
{
    // Counting stops at the first empty X, so with X typed in rows 1, 2 and 4 only two inlets
    // count.
    int n = 0;
    while (n < GridInlets && !grid[n + 1][InletColumn::X].empty())
        ++n;
    return n;
}

std::string SectionOutOfRangeMessage(int row)
{
    return "整理番号 " + std::to_string(row) +
           " のＩＰ区間が大きすぎます。平面図の測点の番号（整数）を入力してください。";
}

std::string CheckInletGrid(const InletGridTexts& grid)
{
    const int n = CountGridInlets(grid);
    for (int i = 1; i <= n; ++i)
        if (!section(grid[i][InletColumn::Section]))
            return SectionOutOfRangeMessage(i);
    return {};
}

std::string StoreInletGrid(route::Model& m, const InletGridTexts& grid)
{
    // The check comes first, so a refused grid leaves the model as it was.
    if (std::string refusal = CheckInletGrid(grid); !refusal.empty())
        return refusal;
    const int n = CountGridInlets(grid);
    m.InletCount = static_cast<route::Integer>(n);
    for (int i = 1; i <= n; ++i) {
        m.InletDepth[i] = val(grid[i][InletColumn::Depth]);
        m.InletPos[i][1] = val(grid[i][InletColumn::X]);
        m.InletPos[i][2] = val(grid[i][InletColumn::Y]);
        m.InletJoinPos[i][1] = val(grid[i][InletColumn::JoinX]);
        m.InletJoinPos[i][2] = val(grid[i][InletColumn::JoinY]);
        m.InletGround[i] = val(grid[i][InletColumn::Ground]);
        // The dereference relies on CheckInletGrid having passed for rows 1..n; rows past n keep
        // their old values.
        m.InletSection[i] = *section(grid[i][InletColumn::Section]);
    }
    return {};
}

std::vector<int> RefreshInletAddedDistance(route::Model& m, const InletGridTexts& grid)
{
    std::vector<int> computed;
    // The count comes from the model, not from the grid.
    const int n = std::clamp<int>(m.InletCount, 0, GridInlets);
    for (int i = 1; i <= n; ++i) {
        m.InletJoinPos[i][1] = val(grid[i][InletColumn::JoinX]);
        m.InletJoinPos[i][2] = val(grid[i][InletColumn::JoinY]);
        const std::optional<route::Integer> s = section(grid[i][InletColumn::Section]);
        // A section that does not fit is skipped with its old value kept, though the join point
        // above is already updated.
        if (!s)
            continue;
        m.InletSection[i] = *s;
        if (route::ComputeInletStation(m, i))
            computed.push_back(i);
    }
    return computed;
}

InletSaveResult SaveInletGrid(route::Model& m, const InletGridTexts& grid, wb::Workbook* book)
{
    InletSaveResult r;
    if (!book) {
        r.messages.emplace_back(NoWorkbookForInletsMessage);
        return r;
    }
    if (!book->find(route::OuterPipeSheetName)) {
        r.messages.emplace_back(wb::SheetNotFound(route::OuterPipeSheetName).what());
        return r;
    }
    if (std::string refusal = CheckInletGrid(grid); !refusal.empty()) {
        r.messages.push_back(std::move(refusal));
        return r;
    }
    // The sheet gets the texts as typed (columns 1 to 7); a workbook of the
    // older layout whose new place holds something, or a number no Single
    // holds, is refused with what the user must know, and nothing is written.
    std::vector<route::InletRowTexts> rows;
    for (int i = 1; i <= CountGridInlets(grid); ++i) {
        route::InletRowTexts texts;
        for (int c = InletColumn::Depth; c <= InletColumn::Section; ++c)
            texts[static_cast<std::size_t>(c - 1)] = grid[i][c];
        rows.push_back(std::move(texts));
    }
    try {
        route::WriteInletRows(*book, rows);
    } catch (const route::RouteSheetError& e) {
        r.messages.emplace_back(e.what());
        return r;
    }
    // The model takes the inlets once the sheet holds them.
    StoreInletGrid(m, grid);
    r.saved = true;
    for (std::string& text : route::ComputeInletGeometry(m).messages)
        r.messages.push_back(std::move(text));
    return r;
}

}  // namespace plan
