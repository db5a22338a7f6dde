#pragma once
// The public inlets drawn into AutoCAD LT: in plan a circle at each inlet box
// and a line to the point where its connection pipe meets the main pipe; in
// 3D a circle at the inlet box at ground height and the connection pipe's six
// points down to the main pipe's invert. Drawing units are millimetres: plan
// coordinates are metres x 1000, heights (height - datum level) x 1000.

#include <string>
#include <string_view>

#include "plan/plan_colours.h"
#include "route/types.h"

namespace route {
struct Model;
}
namespace acadcmd {
class PieceList;
}

namespace plan {

// The radius of an inlet circle: the plan scale's denominator times the
// circle size on paper (PlanScaleText x InletCircleText, each read by Val).
route::Single InletCircleRadius(const route::Model& m);

// What the user is told when the inlet circles have no size (an empty or 0
// 桝径, or a scale of 0): AutoCAD refuses a circle of no size and would take
// what follows as its radius, so the circles are left out; the lines are
// drawn.
std::string InletCirclesLeftOutMessage(const route::Model& m);

// The plan drawing of inlets 1..InletCount: every circle first, then every
// line. No colour command. Returns what the user is told of what was left
// out (the circles of no size), empty when nothing was. Throws
// acadcmd::NumberRefused, naming the inlet, for a number AutoCAD would not
// take.
std::string DrawInletsInPlan(const route::Model& m, acadcmd::PieceList& out);

// The 3D drawing of inlets 1..InletCount from their connection pipes as the
// last ComputeInletGeometry left them, with `dlText` the datum level as typed:
// the colour of plan group 2 (公共桝), every circle, the colour again, then
// one six-point line per inlet. An inlet whose pipe could not be laid out
// (InletPipeSkipped) keeps its circle, at its ground height, and has no line.
// Returns and throws as DrawInletsInPlan.
std::string DrawInletsIn3D(const route::Model& m, std::string_view dlText, const PlanColours& colours,
                           acadcmd::PieceList& out);

}  // namespace plan
