#pragma once
// Reading a whole route from its workbook, as opening a workbook does.

#include <string>
#include <vector>

namespace wb {
class Workbook;
}

namespace route {

struct Model;

// Reads the current case of 縦断ｼｰﾄ and 区間外管, the alignment points, the
// borehole inputs and the public inlets into m, computes the profile and then
// the inlets' connection pipes. Returns what the user must be told, in order.
// Throws (wb::Error, RouteSheetError) when the workbook cannot give a route;
// m is then partly filled, so callers read into a model of their own.
std::vector<std::string> ReadWholeWorkbook(Model& m, wb::Workbook& book);

// Reads the current case of 縦断ｼｰﾄ and 区間外管 again and computes the
// profile. Returns what the user must be told; throws as above.
std::vector<std::string> ReadCurrentCase(Model& m, wb::Workbook& book);

}  // namespace route
