#pragma once
// The horizontal alignment: from the alignment points (start, intersection
// points, end; IpCount, IpX, IpY, IpRadius, millimetres) the legs, the
// intersection angles, the tangent and curve lengths, the tangent points of
// every curve, the leg directions and the stations of the curve starts and
// ends, kept in the model's AlignmentValues; then the curve points merged
// into a table in station order and every row of it placed on the route.
//
// Neither computation shows a message. When one stops, it returns what the
// user must be told and the caller shows that text once and goes no further:
// it neither closes its form nor draws from the values the computation left.
//
// Checked before anything is computed or written (the model and the sheet as
// they were): fewer than two alignment points, more than the tables hold, two
// consecutive points on the same spot. Checked once the legs and tangents are
// computed (and, for ComputeAlignment, written to the sheet): two legs at an
// intersection point that both change in Y and are parallel, and curves whose
// tangents overlap on a leg or reach past the route's start or end by 4.99 mm
// or more (an overlap that the 10 mm rounding of the stations would not
// hide). A stop at these leaves the stations, the table and the located rows
// as the last complete computation left them.

#include <string>

namespace route {
struct Model;
}
namespace wb {
class Workbook;
}

namespace plan {

// How a computation ended.
struct Outcome {
    bool done = false;    // ran to its end; the caller goes on only then
    std::string message;  // why it stopped, for the user; empty when done
};

// The texts a computation stops with.
extern const char* const ParallelLegsMessage;     // two parallel legs at an intersection point
extern const char* const NoAlignmentMessage;      // fewer than two alignment points
extern const char* const TooManyPointsMessage;    // more points than the tables hold
extern const char* const TooManyPlanRowsMessage;  // the merged plan table would pass 50 rows
// Points a and b (0 the start, IpCount + 1 the end) lie on the same spot.
std::string SamePointsMessage(int a, int b, int ipCount);
// The curves of the points at both ends of leg `leg` do not fit on it.
std::string OverlappingCurvesMessage(int leg, int ipCount);

// Computes the alignment, writes its values into the sheet ＩＰ座標入力 of
// `book` (in metres: leg lengths in column 6, intersection angles in column
// 7, curve start points in columns 8 and 9, curve end points in columns 11
// and 12, the rows below the points emptied), merges the curve points and
// the route ends into the plan table (plan/plantable.h) and places every
// plan row: LocatedX/LocatedY rows 1..PlanRowCount, and the route end in the
// next row when the last row lies on the last straight. Throws
// wb::SheetNotFound, before anything changes, when the sheet is missing.
Outcome ComputeAlignment(route::Model& m, wb::Workbook& book);

// What the user is told when there is no workbook to write the alignment to.
extern const char* const NoWorkbookMessage;

// ComputeAlignment on the model's open workbook (ExcelSheets), for the
// screens: without a workbook, or without the sheet ＩＰ座標入力 in it, it
// stops before anything changes, with what the user is told.
Outcome ComputeAlignmentInOpenBook(route::Model& m);

// The same computation and checks without the sheet, for the profile: merges
// the curve points into the profile table (route::InsertProfileCurvePoints;
// its refusal of more than 50 rows stops the computation with its message),
// recomputes the profile and places every profile row.
Outcome ComputeAlignmentForProfile(route::Model& m);

}  // namespace plan
