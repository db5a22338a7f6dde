/*
 * Moves profile rows whole: TakeProfileRow lifts a row out and PutProfileRow sets it at its new
 * number, after which ProfileRowCount is adjusted. The row left free by a delete is emptied
 * through ClearRow. A row made by an insert or an append is emptied and then takes the route's
 * SandBedThick.
 */
#include "route/rows.h"

#include <algorithm>

#include "route/model.h"
#include "route/profilerows.h"

namespace route {

void ClearRow(Model& m, int r)
{
    if (r >= 1 && r <= MaxProfileRows)
        PutProfileRow(m, r, ProfileRowData{});
}

namespace {

// A new row of the route: empty, on the route's sand bed.
void newRow(Model& m, int r)
{
    ClearRow(m, r);
    m.Rows[static_cast<std::size_t>(r)].RowSandBedThick = m.SandBedThick;
}

}  // namespace

void InsertRowAt(Model& m, int r)
{
    const int count = m.ProfileRowCount;
    if (count >= MaxProfileRows)
        return;
    r = std::clamp(r, 1, count + 1);
    // Runs from the last row upward so that each row is moved before the one above it lands on its
    // place; with count 3 and r 2, row 3 goes to 4, then row 2 goes to 3.
    for (int i = count; i >= r; --i)
        PutProfileRow(m, i + 1, TakeProfileRow(m, i));
    newRow(m, r);
    m.ProfileRowCount = static_cast<Integer>(count + 1);
}

void AppendRow(Model& m)
{
    const int count = std::max<int>(m.ProfileRowCount, 0);
    if (count >= MaxProfileRows)
        return;
    newRow(m, count + 1);
    m.ProfileRowCount = static_cast<Integer>(count + 1);
}

void DeleteRowAt(Model& m, int r)
{
    const int count = m.ProfileRowCount;
    if (count < 1)
        return;
    r = std::clamp(r, 1, count);
    // Runs downward, so each row is taken before it is overwritten. The last row is then a
    // duplicate of the one above it and is emptied.
    for (int i = r; i < count; ++i)
        PutProfileRow(m, i, TakeProfileRow(m, i + 1));
    ClearRow(m, count);
    m.ProfileRowCount = static_cast<Integer>(count - 1);
}

int CountNamedRows(const Model& m)
{
    int n = 0;
    // Stops at 50, so Rows is read at 1..50 only.
    while (n < MaxProfileRows && !m.Rows[static_cast<std::size_t>(n + 1)].ProfileText[ProfileRow::ManholeNo].empty())
        ++n;
    return n;
}

}  // namespace route
