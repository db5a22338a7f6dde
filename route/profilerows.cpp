/*
 * Moves one whole profile row in and out of the model, with its pipe name from raw-copy case 1
 * when DataSet is 1, else case 0.
 */
#include "route/profilerows.h"

namespace route {

namespace {

std::string& pipeName(Table2<std::string, 50, 19>& names, int row) { return names[row][ProfileRow::PipeName]; }

}  // namespace

ProfileRowData TakeProfileRow(const Model& m, int row)
{
    return {m.Rows[row], m.RawSheetText[m.DataSet == 1 ? 1 : 0][row][ProfileRow::PipeName]};
}

void PutProfileRow(Model& m, int row, const ProfileRowData& d)
{
    m.Rows[row] = d;
    pipeName(m.RawSheetText[m.DataSet == 1 ? 1 : 0], row) = d.PipeName;
}

}  // namespace route
