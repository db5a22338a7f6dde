#pragma once
// A profile row taken out of the model whole: its record, with every per-row
// table of the row, and its pipe name, which the model keeps only in the raw
// copy of the current case. Procedures that reorder, insert or remove rows take
// a row out whole and put it back whole, so that no per-row value stays behind
// on an old row number and ends up belonging to another manhole.

#include <string>

#include "route/model.h"

namespace route {

struct ProfileRowData : ProfileRowRecord {
    std::string PipeName;  // RawSheetText(DataSet, i, 15)
};

// Row `row` (1..50) of the model, whole.
ProfileRowData TakeProfileRow(const Model& m, int row);

// Writes a whole row into row `row` (1..50) of the model.
void PutProfileRow(Model& m, int row, const ProfileRowData& data);

}  // namespace route
