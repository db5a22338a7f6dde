#pragma once
// Alignments, plan tables and the sheet ＩＰ座標入力 for the tests of the
// plan engine. Points and radii are given in metres, as the sheet holds them;
// the model gets millimetres.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "route/model.h"
#include "workbook/workbook.h"

namespace plantest {

struct PointM {
    double x = 0;
    double y = 0;
    double radius = 0;  // of the curve at an intersection point, 0 = none
};

// A model with the start values and the alignment points start, IPs, end.
route::Model Alignment(const std::vector<PointM>& points);

// Start (0, 0), IP1 (100, 0) with a 20 m curve, IP2 (100, 100) without one,
// end (0, 100): three legs of 100 m, two right-angled turns to the left.
route::Model TwoIpRoute();

// Start (0, 0), IP (100, 0) with a 20 m curve, end (100, 100).
route::Model OneCurveRoute();

// Plan rows as name and station (m) texts; the added distance of each row is
// left empty apart from the first ("0").
void SetPlanRows(route::Model& m, const std::vector<std::pair<std::string, std::string>>& rows);

// The alignment computed with the plan rows given (as SetPlanRows); the
// test fails where the computation is refused.
route::Model Planned(route::Model m, const std::vector<std::pair<std::string, std::string>>& rows);

// A plan table column, rows 1..PlanRowCount.
std::vector<std::string> PlanColumn(const route::Model& m, int column);

// A new workbook with the three route sheets.
std::shared_ptr<wb::Workbook> RouteBook();

}  // namespace plantest
