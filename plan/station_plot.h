#pragma once
// The station plot: one station, typed in metres, marked on the plan view
// already drawn: a station circle at its place on the route and a label
// beside it with the station, turned across the route as the plan's point
// labels are. It draws with the circle size and the texts of the last plan
// drawing (PlanViewSizes).

#include <string>
#include <string_view>

namespace route {
struct Model;
}
namespace acadcmd {
class PieceList;
}

namespace plan {

// What the user is told when there is no alignment to plot on, and when no
// plan drawing has given the circle and the text a size yet.
extern const char* const NoAlignmentToPlotMessage;
extern const char* const NoPlanSizesMessage;

// The row of the located points the station plot works in. It is inside
// every table the plot touches; the plan drawing places its rows again each
// time, so nothing of its own is lost.
constexpr int StationPlotRow = 1;

// True when an alignment computation has worked out the legs of the current
// alignment points: at least two points, every leg longer than 0.
bool HasAlignment(const route::Model& m);

// Appends the plot of the station Val(stationText) metres: "CIRCLE", centre
// and radius PlanCircleRadius; the text command started and made to wait for
// a start point; the label (the station in metres); the text command closed.
// A circle of no size or a text of no height is left out (AutoCAD would
// refuse it). The station is placed in row StationPlotRow (PlanStationMm,
// LocatedX, LocatedY; LocateRow). Without an alignment, or with neither a
// circle size nor a text height, nothing is appended or changed and the
// refusal is returned; an empty text otherwise.
std::string DrawStationPlot(route::Model& m, std::string_view stationText, acadcmd::PieceList& out);

}  // namespace plan
