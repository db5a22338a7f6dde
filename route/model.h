#pragma once
// The route model: every program-wide value of the route planner, with the
// names, types, bounds and start values the program is built around, kept in
// records (route/records.h): the session, the drawing settings, the route, the
// raw copy of the sheet, and the plan table and alignment values the plan
// drawings work on. A member is reached through the model as it is
// named (m.DataSet, m.ScaleH, m.InletCount); a per-row table through its row
// (m.Rows[i].ProfileText[k]).
//
// One instance lives for the whole run, in the program's state
// (program/program.h); forms and procedures read and write it there.
// Computations take a model by reference so that tests can build a model of
// their own. Counts and switches are 16-bit integers, "Single" values are
// float, texts are UTF-8. Every table has lower bound 0; profile rows are
// numbered from 1, and row 0 and column 0 are never used.

#include <string>

#include "route/records.h"
#include "route/types.h"

namespace route {

struct Model : Session, DrawingSettings, RouteData, RawSheetCopy, PlanTable, AlignmentValues, PlanViewSizes {
    Session& session() { return *this; }
    const Session& session() const { return *this; }
    DrawingSettings& drawing() { return *this; }
    const DrawingSettings& drawing() const { return *this; }
    DrawingSwitches& switches() { return *this; }
    const DrawingSwitches& switches() const { return *this; }
    RouteData& route() { return *this; }
    const RouteData& route() const { return *this; }
    RawSheetCopy& raw() { return *this; }
    const RawSheetCopy& raw() const { return *this; }
    PlanTable& plan() { return *this; }
    const PlanTable& plan() const { return *this; }
    AlignmentValues& alignmentValues() { return *this; }
    const AlignmentValues& alignmentValues() const { return *this; }
    PlanViewSizes& planViewSizes() { return *this; }
    const PlanViewSizes& planViewSizes() const { return *this; }

    // The profile field k of row i as a number / as text (fields 1..13).
    Single value(int row, int field) const { return Rows[row].ProfileValue[field]; }
    const std::string& text(int row, int field) const { return Rows[row].ProfileText[field]; }

    bool operator==(const Model&) const = default;
};

// The drawing defaults: scales, text sizes, band layout and plan texts.
void InitDrawingDefaults(Model& m);

// The start values Main sets before it shows the main window, apart from the
// toolbar: decimals, drawing defaults, book state, inlet join lengths, every
// drawing switch on, the case column bases and captions.
void ApplyStartValues(Model& m);

// Sets all fifteen drawing switches to the same value.
void SetAllDrawingSwitches(Model& m, Integer value);

}  // namespace route
