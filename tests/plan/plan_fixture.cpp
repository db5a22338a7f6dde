/*
 * Builds route models for the plan tests. Alignment turns metre points into the model's millimetre
 * IP arrays, and SetPlanRows fills the plan table's name, station and added-distance columns.
 * Planned runs plan::ComputeAlignment against a new route workbook and returns the model it
 * changed, failing the test when the outcome is not done. PlanColumn reads one column back for
 * comparison.
 */
#include "plan/plan_fixture.h"

#include <gtest/gtest.h>

#include "plan/alignment.h"
#include "route/sheetlayout.h"

namespace plantest {

route::Model Alignment(const std::vector<PointM>& points)
{
    route::Model m;
    route::ApplyStartValues(m);
    // The first and last points are the route's start and end, so only the points between them
    // count as IPs: four points give an IpCount of 2.
    m.IpCount = static_cast<route::Integer>(points.size()) - 2;
    for (std::size_t j = 0; j < points.size(); ++j) {
        // One index serves the start, the IPs and the end alike, so IpX[0] is the start; 100 m
        // becomes 100000 mm.
        m.IpX[j] = static_cast<float>(points[j].x * 1000);
        m.IpY[j] = static_cast<float>(points[j].y * 1000);
        m.IpRadius[j] = static_cast<float>(points[j].radius * 1000);
    }
    return m;
}

route::Model TwoIpRoute() { return Alignment({{0, 0}, {100, 0, 20}, {100, 100}, {0, 100}}); }

route::Model OneCurveRoute() { return Alignment({{0, 0}, {100, 0, 20}, {100, 100}}); }

void SetPlanRows(route::Model& m, const std::vector<std::pair<std::string, std::string>>& rows)
{
    m.PlanRowCount = static_cast<route::Integer>(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Plan rows start at 1; column 1 holds the name, column 4 the station text and column 5
        // the added distance.
        m.PlanText[i + 1][1] = rows[i].first;
        m.PlanText[i + 1][4] = rows[i].second;
        m.PlanText[i + 1][5] = i == 0 ? "0" : "";
    }
}

std::vector<std::string> PlanColumn(const route::Model& m, int column)
{
    std::vector<std::string> out;
    for (int i = 1; i <= m.PlanRowCount; ++i)
        out.push_back(m.PlanText[i][column]);
    return out;
}

std::shared_ptr<wb::Workbook> RouteBook()
{
    auto book = wb::Workbook::New();
    route::CreateRouteSheets(*book);
    return book;
}

route::Model Planned(route::Model m, const std::vector<std::pair<std::string, std::string>>& rows)
{
    SetPlanRows(m, rows);
    auto book = RouteBook();
    // The model was taken by value, so the computation writes into this copy and that copy is
    // returned.
    const plan::Outcome r = plan::ComputeAlignment(m, *book);
    EXPECT_TRUE(r.done) << r.message;
    return m;
}

}  // namespace plantest
