#pragma once
// The plan view of the route in AutoCAD LT, drawn at real size in
// millimetres: at every plan point (the start point, the plan rows and the
// route end) a station circle with a filled centre, the section circles and
// every text along the route (plan/labels.h), and the route itself as
// polylines (plan/route_polylines.h). No colour command is sent: the plan
// takes AutoCAD's current colour and layer.

#include <string>

namespace route {
struct Model;
}
namespace acadcmd {
class PieceList;
}

namespace plan {

// What the plan form hands over: the circle size as typed on the drawing
// screen (its box 径, not PlanCircleText) and the two check boxes.
struct PlanViewChoice {
    std::string circleText;  // station circle radius on paper, mm
    bool centres = false;    // センター: circles with filled centres
    bool texts = false;      // 測点文字: section circles, labels and notes
};

// Works out the plan sizes (PlanViewSizes) from the plan settings: each size
// on paper times the scale Val(PlanScaleText).
void SetPlanViewSizes(route::Model& m, const std::string& circleText);

// Appends the plan view to `out`, from the plan table as the last alignment
// computation located it (plan/alignment.h). Sets LocateRowCount to
// PlanRowCount and the plan sizes; LocatedX/LocatedY row 0 becomes the start
// point when the centres are drawn. The circle of the route end (the row
// after the last) is drawn when the last row lies on the last straight, so
// that the locating placed the route end there. Afterwards the located rows
// hold the route's marks (DrawPlanRoute). What AutoCAD would refuse and
// answer with the pieces after it is left out: circles of no size, donuts of
// a negative size, texts of no height (the section circles keep their own
// size). Returns what the user is told of what was left out, empty when
// nothing was. Throws acadcmd::NumberRefused (named with PlanViewSource) for
// a number AutoCAD would not take.
std::string DrawPlanView(route::Model& m, const PlanViewChoice& choice, acadcmd::PieceList& out);

// The values the plan view is drawn from, in the user's words.
std::string PlanViewSource(const route::Model& m, const PlanViewChoice& choice);

}  // namespace plan
