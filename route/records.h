#pragma once
// The records the route model is made of. Each is a plain struct with the
// members named as the program's model names them, compared and copied whole:
// the session copy, the unsaved-edits check and the row moves take records,
// never lists of fields.
//
//   Session          the workbook connection, the case, the pending action, the
//                    settings of the computation, the workbook file and its
//                    unsaved state
//   DrawingSettings  scales, datum level, band layout, texts, the output
//                    target, and the fifteen DrawingSwitches
//   ProfileRowRecord one profile row with every per-row table of that row
//   RouteData        the route: the profile table (rows 1..50), the side
//                    tables, the alignment points, the inlets and the
//                    borehole inputs
//   RawSheetCopy     the cell texts of both cases of 縦断ｼｰﾄ as last read
//   PlanTable        the plan table the plan drawing works on (never saved)
//   AlignmentValues  the alignment as last computed and the located rows
//                    (never saved)
//   PlanViewSizes    the sizes of the last plan drawing (never saved)

#include <memory>
#include <string>

#include "route/types.h"

namespace wb {
class Workbook;
}

namespace route {

struct RouteSnapshot;

// --- Session --------------------------------------------------------------

struct Session {
    // The Excel connection.
    std::shared_ptr<wb::Workbook> ExcelBook;    // the open workbook
    std::shared_ptr<wb::Workbook> ExcelSheets;  // its sheet collection (the same workbook here)
    Integer OwnsExcel = 0;         // -1 once OpenWorkbook has opened a workbook
    Integer BookState = 0;         // 0 none, 1 made new, 2 opened from a file
    Integer RowCountFromFile = 0;  // 1 after OpenWorkbook: RecountProfileRows leaves the count alone

    // Data sets, pending action and captions.
    Integer DataSet = 0;  // 0 当初, 1 変更
    Table<Integer, 2> SetColumnBase{};
    Table<std::string, 2> DataSetCaption{};
    Integer PendingAction = 0;  // 0 open, 1 reload, 2 write back, 3 save

    // Settings of the computation.
    Integer HeightDecimals = 0;  // Main sets 3
    Integer DropPriority = 0;
    Table<std::string, 3> ManholeTypeNames{};
    Table<Single, 2> InletJoinLength{};  // the two runs of an inlet's connection pipe, m

    // Shared scratch: the grid cell under edit.
    Integer EditRow = 0;
    Integer EditCol = 0;

    // Transfer to the quantity sheets. Index 0 concerns 本管データ, index 1 人孔データ.
    Integer TransferMode = 0;  // 0 本管データ only, 1 人孔データ only, 2 both
    Table<Integer, 2> TransferErase{};      // 1: empty the records after the written ones
    Table<Integer, 2> TransferStartRow{};   // first profile row transferred
    Table<Integer, 2> TransferEndRow{};     // last profile row transferred
    Table<Integer, 2> TransferInsertRow{};  // record number of the first record written

    // The workbook file and unsaved edits.
    std::string WorkbookPath;  // the path chosen in the last open or save dialog
    // Set by edits the route tables do not show (cells typed in the sheet
    // window); cleared when the route is read from or saved to a file.
    bool Modified = false;
    // The route as it was last read from or saved to a file (route/session.h).
    std::shared_ptr<const RouteSnapshot> SavedRoute;

    bool operator==(const Session&) const = default;
};

// --- Drawing settings -------------------------------------------------------

// The fifteen drawing switches, mirrors of the check boxes of 設定画面.
struct DrawingSwitches {
    Integer DrawStation = 0;
    Integer DrawGroundLine = 0;
    Integer DrawPlanLine = 0;
    Integer DrawManholeName = 0;
    Integer DrawPipeWall = 0;
    Integer DrawFoundation = 0;
    Integer DrawOuterPipe = 0;
    Integer DrawRouteName = 0;
    Integer DrawJunction = 0;
    Integer DrawDatumLine = 0;
    Integer DrawRuler = 0;
    Integer DrawScaleNote = 0;
    Integer DrawTitle = 0;
    Integer DrawBuried = 0;
    Integer DrawStationFrame = 0;

    bool operator==(const DrawingSwitches&) const = default;
};

struct DrawingSettings : DrawingSwitches {
    Single ScaleH = 0;
    Single ScaleV = 0;
    Single DatumLevel = 0;
    Single DatumLevelCopy = 0;
    Table<Single, 12> BandRowHeight{};
    Single BandPos = 0;
    Single BandCircleDia = 0;
    Single BandSectionPos = 0;
    Single BandNumberPos = 0;
    Single BandTitlePos = 0;
    Single BandTitleWidth = 0;
    Single BandRowGap = 0;
    Integer TitleTextSize = 0;
    Single LabelTextSize = 0;
    Integer NumberTextSize = 0;
    std::string PlanScaleText;
    std::string PlanTextSizeText;
    std::string PlanTextPosText;
    std::string PlanCircleText;
    std::string InletCircleText;
    Integer SettingsStartTab = 0;
    Integer ColorStartTab = 0;
    Integer OutputTarget = 0;  // 0 AutoCAD LT over DDE, 1 JWW file
    std::string JwwPath;
    Integer DdeLinked = 0;
    std::string LastColorName;
    Table<std::string, 9> ElementColorName{};
    Table2<std::string, 100, 13> BandText{};

    bool operator==(const DrawingSettings&) const = default;
};

// --- The route ----------------------------------------------------------------

// One profile row with every per-row table of the model: ProfileText(i, k) is
// Rows[i].ProfileText[k], ManholeType(i) is Rows[i].ManholeType, and so on.
struct ProfileRowRecord {
    Table<std::string, 14> ProfileText{};
    Table<Single, 14> ProfileValue{};
    Table<std::string, 2> DigDepthText{};  // (1) upstream, (2) downstream side
    std::string ManholeType;
    // The pipe and manhole section.
    Integer PipeOuterCode = 0;
    Single PipeOuterHeight = 0;
    Single PipeWallThick = 0;
    Single InnerHeight = 0;
    Single BottomThick = 0;
    Single TopThick = 0;
    Single FoundationThick = 0;
    Single RowSandBedThick = 0;  // mm
    Single RowFoundation = 0;    // m
    // The junction pipes at this row: (1..4) the first pipe, (5..8) the second.
    Table<std::string, 8> JunctionPipe{};
    // For a row that InsertProfileCurvePoints added: (1) the diameter text and
    // (2) the ground height text it gave the row, so that a later run knows the
    // row as its own and replaces it. Empty for every other row.
    Table<std::string, 2> CurveRowText{};

    bool operator==(const ProfileRowRecord&) const = default;
};

struct ProfileTable {
    Integer ProfileRowCount = 0;
    Table<ProfileRowRecord, 50> Rows{};  // rows 1..50; row 0 is never used
    Integer StationRowCount = 0;
    Integer RefPointCount = 0;
    Table<Single, 50> RefStation{};
    Table<Single, 50> RefPointUp{};
    Table<Single, 50> RefPointDown{};
    Table<Single, 100> SectionSlope{};
    Integer PipeSizeError = 0;
    Integer PipeDimMode = 0;
    Single PipeOuterDia = 0;
    Single SandBedThick = 0;  // mm

    bool operator==(const ProfileTable&) const = default;
};

// The side tables of 区間外管: inflow and outflow pipes, gradient sections and
// buried utilities. (The junction pipes are per row: ProfileRowRecord.)
struct SideTables {
    Table<std::string, 4> InflowPipe{};   // (0) invert, (1) gradient, (2) diameter, (3) route name
    Table<std::string, 4> OutflowPipe{};
    Integer SectionPointCount = 0;
    Table<Single, 50> SectionPipeDia{};
    Table<std::string, 50> SectionRoute{};
    Table<Single, 50> SectionGrade{};
    Table2<Single, 10, 3> BuriedPipe{};   // (k, 1) distance, (k, 2) invert, (k, 3) diameter
    Table<std::string, 10> BuriedPipeName{};
    Integer BuriedPipeCount = 0;
    Table2<Single, 10, 4> BuriedBox{};    // (k, 1) distance, (k, 2) invert, (k, 3) width, (k, 4) height
    Table<std::string, 10> BuriedBoxName{};
    Integer BuriedBoxCount = 0;

    bool operator==(const SideTables&) const = default;
};

// The points of the horizontal alignment, in millimetres: point 0 the start,
// points 1..IpCount the intersection points, IpCount + 1 the end.
struct Alignment {
    Integer IpCount = 0;
    Table<Single, 50> IpX{};
    Table<Single, 50> IpY{};
    Table<Single, 50> IpRadius{};  // radius of the curve at point j, 0 = no curve

    bool operator==(const Alignment&) const = default;
};

// The public inlets, in metres.
struct Inlets {
    Integer InletCount = 0;
    Table2<Single, 50, 2> InletPos{};
    Table2<Single, 50, 2> InletJoinPos{};
    Table<Single, 50> InletDepth{};
    Table<Single, 50> InletGround{};
    Table<Integer, 50> InletSection{};
    Table<Single, 50> InletStation{};
    Table<Single, 50> InletMainInvert{};
    Table2<Single, 50, 6> InletPipeX{};
    Table2<Single, 50, 6> InletPipeY{};
    Table2<Single, 50, 6> InletPipeZ{};
    Table<Single, 50> InletJoinZ{};
    // 1 where inlet i's connection pipe could not be laid out (its inlet lies
    // on or too near its connection point); its pipe points are then left
    // alone and the pipe is not drawn.
    Table<Integer, 50> InletPipeSkipped{};

    bool operator==(const Inlets&) const = default;
};

// The borehole inputs kept on 区間外管, as the borehole form shows them.
struct BoreholeInputs {
    std::array<std::string, 4> Inputs{};   // the texts of 柱状図入力(0..3)
    std::string DatumLevel;                // the text of DL
    Table2<std::string, 15, 2> Layers{};   // 層グリッド rows 1..15, columns 1 and 2
    Table2<std::string, 15, 2> NValues{};  // N値グリッド rows 1..15, columns 1 and 2

    bool operator==(const BoreholeInputs&) const = default;
};

struct Boreholes {
    BoreholeInputs Borehole;

    bool operator==(const Boreholes&) const = default;
};

// Everything read from a workbook or typed for the route, and everything
// computed from it: a new route starts it afresh, the session stays.
struct RouteData : ProfileTable, SideTables, Alignment, Inlets, Boreholes {
    bool operator==(const RouteData&) const = default;
};

// --- The plan's working tables ------------------------------------------------
//
// Filled again by every plan drawing and alignment computation and never
// saved, so they are no part of the route the unsaved-edits check compares
// (RouteData); a new route starts them afresh all the same.

// The plan table: the manholes 作図選択画面 lists, with the curve points and
// the route ends the alignment computation merges in. PlanText(i, k) is
// PlanText[i][k]: column 1 name, 4 station (m), 5 added distance (m).
struct PlanTable {
    Integer PlanRowCount = 0;
    Table2<std::string, 50, 13> PlanText{};

    bool operator==(const PlanTable&) const = default;
};

// The alignment as the last alignment computation worked it out from the
// points, and the rows the locating placed on it. Millimetres and radians;
// leg i runs from point i - 1 to point i, curve j lies at point j.
struct AlignmentValues {
    Table<Single, 50> LegLength{};        // (i), i = 1..IpCount + 1
    Table<Single, 50> IpAngle{};          // intersection angle at point j
    Table<Single, 50> TangentLength{};
    Table<Single, 50> CurveLength{};      // unrounded
    Table2<Single, 50, 2> CurveStartPoint{};  // (j, 1) X, (j, 2) Y, on leg j
    Table2<Single, 50, 2> CurveEndPoint{};    // on leg j + 1; row 0 the start point
    // (j, 1) the straight from the end of curve j - 1 to the start of curve j,
    // (j, 2) curve j; both rounded to 10 mm.
    Table2<Single, 50, 2> SegmentLength{};
    Single LastStraightLength = 0;
    Table<Single, 50> LegDirection{};     // between -pi/2 and +pi/2
    Table<Single, 50> AlignStation{};     // (j) the end of curve j; (0) 0, (IpCount + 1) the end
    Table<Single, 50> CurveStartStation{};
    Table<Single, 50> CurveEndStation{};

    // The locating: the row to place, the rows of the table being placed,
    // their stations and where they lie.
    Table<Single, 500> PlanStationMm{};
    Integer LocateRowCount = 0;
    Integer LocateRow = 0;
    Single LocateStep = 0;
    Table<Single, 200> LocatedX{};
    Table<Single, 200> LocatedY{};
    Table<Single, 50> SectionPointX{};  // the gradient-section points
    Table<Single, 50> SectionPointY{};

    bool operator==(const AlignmentValues&) const = default;
};

// The sizes the last plan drawing worked out from the plan settings, in
// drawing millimetres (paper millimetres times the plan scale): the station
// plot and the route polylines draw with them. 0 before the first plan
// drawing.
struct PlanViewSizes {
    Single PlanTextHeight = 0;
    Single PlanCircleRadius = 0;
    Single PlanTextOffset = 0;

    bool operator==(const PlanViewSizes&) const = default;
};

// The raw copy of 縦断ｼｰﾄ: for data sets 0 and 1, the cell texts of rows
// 1..RawRowCount(d), fields 1..8 and 14..19, as the last ReadWorkbook found
// them. The pipe names (field 15) live only here; the other data set is
// written back from it.
struct RawSheetCopy {
    Table<Table2<std::string, 50, 19>, 2> RawSheetText{};  // [set][row][field]
    Table<Integer, 2> RawRowCount{};

    bool operator==(const RawSheetCopy&) const = default;
};

// The route as it was last read from or saved to a file, with the case that
// was current then.
struct RouteSnapshot {
    RouteData Route;
    RawSheetCopy Raw;
    Integer DataSet = 0;
};

}  // namespace route
