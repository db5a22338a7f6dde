#pragma once
// The pipe section sizes kept per profile row on the route sheet (fields 15
// to 19: pipe name, inner height, bottom, top and foundation thickness in
// millimetres), taken into the model in metres.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "route/model.h"

namespace route {

// The texts of fields 15..19 of one profile row, as they stand on the sheet.
using PipeDataCells = std::array<std::string, 5>;

// Reads fields 15..19 of profile rows 1..ProfileRowCount of the current case
// through `cell` (sheet row, sheet column, both from 1): profile row i lies on
// sheet row i + 4, field k in column SetColumnBase(DataSet) + k.
std::vector<PipeDataCells> ReadPipeDataRows(const Model& m, const std::function<std::string(int, int)>& cell);

// Stores the sizes of the rows read (row i - 1 is profile row i) into
// InnerHeight, BottomThick, TopThick and FoundationThick, millimetres to
// metres; a cell that does not begin with a number gives 0.
void ApplyPipeData(Model& m, const std::vector<PipeDataCells>& rows);

}  // namespace route
