/*
 * Moves the pipe section sizes from the sheet into the model in two steps. ReadPipeDataRows
 * collects five texts per profile row through a cell reader, and ApplyPipeData converts four of
 * them from millimetres to metres in each row record.
 */
#include "route/pipedata.h"

#include <algorithm>

#include "runtime/numtext.h"

namespace route {

std::vector<PipeDataCells> ReadPipeDataRows(const Model& m, const std::function<std::string(int, int)>& cell)
{
    // DataSet is clamped to 0..2 before it indexes SetColumnBase.
    const int base = m.SetColumnBase[static_cast<std::size_t>(std::clamp<int>(m.DataSet, 0, 2))];
    const int count = std::clamp<int>(m.ProfileRowCount, 0, MaxProfileRows);
    std::vector<PipeDataCells> rows(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i)
        for (int k = 0; k < 5; ++k)
            rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(k)] =
                cell(i + 4, base + ProfileRow::PipeName + k);
    return rows;
}

void ApplyPipeData(Model& m, const std::vector<PipeDataCells>& rows)
{
    const int count = std::min<int>(static_cast<int>(rows.size()), MaxProfileRows);
    auto metres = [](const std::string& mm) { return rt::ToSingle(rt::Val(mm) / 1000); };
    for (int i = 1; i <= count; ++i) {
        const PipeDataCells& r = rows[static_cast<std::size_t>(i - 1)];
        // r[0], the pipe name, is not stored here; only the four sizes are.
        m.Rows[i].InnerHeight = metres(r[1]);
        m.Rows[i].BottomThick = metres(r[2]);
        m.Rows[i].TopThick = metres(r[3]);
        m.Rows[i].FoundationThick = metres(r[4]);
    }
}

}  // namespace route
