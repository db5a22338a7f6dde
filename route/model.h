#pragma once
// The route model: every program-wide value of the route planner, with the
// names, types, bounds and start values the program is built around.
//
// One instance lives for the whole run (route::model()); forms and procedures
// read and write it directly. Computations take it by reference so that tests
// can build a model of their own. Counts and switches are 16-bit integers,
// "Single" values are float, texts are UTF-8. Every table has lower bound 0;
// profile rows are numbered from 1, and row 0 and column 0 are never used.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace wb {
class Workbook;
}

namespace route {

using Integer = std::int16_t;
using Single = float;

// A table with indices 0..N (N is the upper bound, as the tables are declared).
template <class T, int N>
using Table = std::array<T, N + 1>;
template <class T, int R, int C>
using Table2 = std::array<std::array<T, C + 1>, R + 1>;

constexpr int MaxProfileRows = 50;

// The fields of one profile row. Fields 1..13 are the columns of ProfileText,
// ProfileValue, the input grid (column k - 1) and the sheet (column base + k);
// 14 and 16..19 live in per-row tables of the model, 15 only in the raw copy
// of the sheet.
struct ProfileRow {
    enum Field : int {
        ManholeNo = 1,   // manhole name; "変化点" marks a change point
        PipeDia = 2,     // nominal diameter of the pipe leaving the row, mm
        Drop = 3,        // drop at the manhole, m
        Station = 4,     // cumulative distance along the route, m
        Span = 5,        // distance from the previous row, m
        GroundHeight = 6,
        RefHeightUp = 7,     // reference (planned) invert, upstream side
        RefHeightDown = 8,   // reference invert, downstream side
        InvertUp = 9,        // computed invert of the incoming pipe
        InvertDown = 10,     // computed invert of the outgoing pipe
        CoverUp = 11,
        CoverDown = 12,
        Gradient = 13,       // per mille, of the outgoing pipe
        ManholeType = 14,
        PipeName = 15,
        InnerHeight = 16,    // mm on the sheet
        BottomThick = 17,
        TopThick = 18,
        FoundationThick = 19,
    };
    static constexpr int FieldCount = 19;
};

// The text that marks a gradient change point in the manhole field.
inline constexpr const char* ChangePointName = "変化点";

// Nominal pipe diameters the program knows, with their outer diameter.
struct PipeSize {
    int nominal;     // mm
    float outer;     // m
    Integer code;    // outer diameter in mm
};
inline constexpr std::array<PipeSize, 5> PipeSizeTable{{
    {150, 0.165f, 165},
    {200, 0.216f, 216},
    {250, 0.267f, 267},
    {300, 0.318f, 318},
    {350, 0.37f, 370},
}};

// The entry for a (rounded) nominal diameter, or nullptr when the table has none.
const PipeSize* FindPipeSize(double nominalDia);

// The borehole inputs kept on 区間外管, as the borehole form shows them.
struct BoreholeInputs {
    std::array<std::string, 4> Inputs{};   // the texts of 柱状図入力(0..3)
    std::string DatumLevel;                // the text of DL
    Table2<std::string, 15, 2> Layers{};   // 層グリッド rows 1..15, columns 1 and 2
    Table2<std::string, 15, 2> NValues{};  // N値グリッド rows 1..15, columns 1 and 2
};

struct Model {
    // --- Excel connection -------------------------------------------------
    std::shared_ptr<wb::Workbook> ExcelBook;    // the open workbook
    std::shared_ptr<wb::Workbook> ExcelSheets;  // its sheet collection (the same workbook here)
    Integer OwnsExcel = 0;         // -1 once OpenWorkbook has opened a workbook
    Integer BookState = 0;         // 0 none, 1 made new, 2 opened from a file
    Integer RowCountFromFile = 0;  // 1 after OpenWorkbook: RecountProfileRows leaves the count alone

    // --- Profile table ----------------------------------------------------
    Integer ProfileRowCount = 0;
    Table2<std::string, 50, 14> ProfileText{};
    Table2<Single, 50, 14> ProfileValue{};
    Integer StationRowCount = 0;
    Integer RefPointCount = 0;
    Table<Single, 50> RefStation{};
    Table<Single, 50> RefPointUp{};
    Table<Single, 50> RefPointDown{};
    Table<Single, 100> SectionSlope{};
    Integer SectionPointCount = 0;
    Table<Single, 50> SectionPipeDia{};
    Table<std::string, 50> SectionRoute{};
    Table<Single, 50> SectionGrade{};
    Integer HeightDecimals = 0;  // Main sets 3
    Integer DropPriority = 0;
    Table2<std::string, 50, 2> DigDepthText{};
    Table<std::string, 50> ManholeType{};
    Integer PipeSizeError = 0;

    // --- Pipe and manhole section per row -----------------------------------
    Integer PipeDimMode = 0;
    Single PipeOuterDia = 0;
    Table<Integer, 50> PipeOuterCode{};
    Table<Single, 50> PipeOuterHeight{};
    Table<Single, 50> PipeWallThick{};
    Table<Single, 50> InnerHeight{};
    Table<Single, 50> BottomThick{};
    Table<Single, 50> TopThick{};
    Table<Single, 50> FoundationThick{};
    Single SandBedThick = 0;  // mm
    Table<Single, 50> RowSandBedThick{};  // mm
    Table<Single, 50> RowFoundation{};    // m

    // --- Data sets, pending action and captions ----------------------------
    Integer DataSet = 0;  // 0 当初, 1 変更
    Table<Integer, 2> SetColumnBase{};
    Table<std::string, 2> DataSetCaption{};
    Integer PendingAction = 0;  // 0 open, 1 reload, 2 write back, 3 save

    // --- Drawing settings -------------------------------------------------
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

    // The fifteen drawing switches, mirrors of the check boxes of 設定画面.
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

    // --- Side tables ----------------------------------------------------
    Table<std::string, 4> InflowPipe{};   // (0) invert, (1) gradient, (2) diameter, (3) route name
    Table<std::string, 4> OutflowPipe{};
    Table2<std::string, 50, 8> JunctionPipe{};  // (m, 1..4) first pipe, (m, 5..8) second
    Table2<Single, 10, 3> BuriedPipe{};   // (k, 1) distance, (k, 2) invert, (k, 3) diameter
    Table<std::string, 10> BuriedPipeName{};
    Integer BuriedPipeCount = 0;
    Table2<Single, 10, 4> BuriedBox{};    // (k, 1) distance, (k, 2) invert, (k, 3) width, (k, 4) height
    Table<std::string, 10> BuriedBoxName{};
    Integer BuriedBoxCount = 0;
    Table<std::string, 3> ManholeTypeNames{};

    // --- Shared scratch -------------------------------------------------
    Integer EditRow = 0;
    Integer EditCol = 0;

    // --- Horizontal alignment (millimetres) --------------------------------
    Integer IpCount = 0;
    Table<Single, 50> IpX{};
    Table<Single, 50> IpY{};
    Table<Single, 50> IpRadius{};
    Table<Single, 50> AlignStation{};
    Table<Single, 50> CurveStartStation{};
    Table<Single, 50> CurveEndStation{};

    // --- Plan table -----------------------------------------------------
    Integer PlanRowCount = 0;
    Table2<std::string, 50, 13> PlanText{};

    // --- Public inlets (metres) ---------------------------------------------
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
    Table<Single, 2> InletJoinLength{};
    // 1 where inlet i's connection pipe could not be laid out (its inlet lies
    // on or too near its connection point); its pipe points are then left
    // alone and the pipe is not drawn.
    Table<Integer, 50> InletPipeSkipped{};

    // --- Curve points added to the profile ------------------------------------
    // For a row that InsertProfileCurvePoints added: (i, 1) the diameter text
    // and (i, 2) the ground height text it gave the row, so that a later run
    // knows the row as its own and replaces it. Empty for every other row.
    Table2<std::string, 50, 2> CurveRowText{};

    // --- Transfer to the quantity sheets --------------------------------------
    // Index 0 concerns 本管データ, index 1 人孔データ.
    Integer TransferMode = 0;  // 0 本管データ only, 1 人孔データ only, 2 both
    Table<Integer, 2> TransferErase{};      // 1: empty the records after the written ones
    Table<Integer, 2> TransferStartRow{};   // first profile row transferred
    Table<Integer, 2> TransferEndRow{};     // last profile row transferred
    Table<Integer, 2> TransferInsertRow{};  // record number of the first record written

    // --- Workbook file and unsaved edits -------------------------------------
    std::string WorkbookPath;  // the path chosen in the last open or save dialog
    // Set by edits the route tables do not show (cells typed in the sheet
    // window); cleared when the route is read from or saved to a file.
    bool Modified = false;
    // The route as it was last read from or saved to a file (route/session.h).
    std::shared_ptr<const Model> SavedRoute;

    // --- Raw copy of 縦断ｼｰﾄ ----------------------------------------------------
    // For data sets 0 and 1: the cell texts of rows 1..RawRowCount(d), fields
    // 1..8 and 14..19, as the last ReadWorkbook found them. The pipe names
    // (field 15) live only here; the other data set is written back from it.
    Table<Table2<std::string, 50, 19>, 2> RawSheetText{};  // [set][row][field]
    Table<Integer, 2> RawRowCount{};

    // --- Borehole inputs read from 区間外管 ------------------------------------
    BoreholeInputs Borehole;

    // The profile field k of row i as a number / as text (fields 1..13).
    Single value(int row, int field) const { return ProfileValue[row][field]; }
    const std::string& text(int row, int field) const { return ProfileText[row][field]; }
};

// The program's one route model.
Model& model();

// The drawing defaults: scales, text sizes, band layout and plan texts.
void InitDrawingDefaults(Model& m);

// The start values Main sets before it shows the main window, apart from the
// toolbar: decimals, drawing defaults, book state, inlet join lengths, every
// drawing switch on, the case column bases and captions.
void ApplyStartValues(Model& m);

// Sets all fifteen drawing switches to the same value.
void SetAllDrawingSwitches(Model& m, Integer value);

}  // namespace route
