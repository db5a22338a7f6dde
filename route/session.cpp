#include "route/session.h"

#include <memory>

#include "route/model.h"

namespace route {

void CopySessionAndSettings(const Model& from, Model& to)
{
    // The workbook connection.
    to.ExcelBook = from.ExcelBook;
    to.ExcelSheets = from.ExcelSheets;
    to.OwnsExcel = from.OwnsExcel;
    to.BookState = from.BookState;
    to.RowCountFromFile = from.RowCountFromFile;
    to.WorkbookPath = from.WorkbookPath;
    to.Modified = from.Modified;
    to.SavedRoute = from.SavedRoute;

    // The case, the pending action and the settings of the computation.
    to.DataSet = from.DataSet;
    to.SetColumnBase = from.SetColumnBase;
    to.DataSetCaption = from.DataSetCaption;
    to.PendingAction = from.PendingAction;
    to.HeightDecimals = from.HeightDecimals;
    to.DropPriority = from.DropPriority;
    to.ManholeTypeNames = from.ManholeTypeNames;
    to.EditRow = from.EditRow;
    to.EditCol = from.EditCol;

    // Drawing settings and the state of the drawing channel.
    to.ScaleH = from.ScaleH;
    to.ScaleV = from.ScaleV;
    to.DatumLevel = from.DatumLevel;
    to.DatumLevelCopy = from.DatumLevelCopy;
    to.BandRowHeight = from.BandRowHeight;
    to.BandPos = from.BandPos;
    to.BandCircleDia = from.BandCircleDia;
    to.BandSectionPos = from.BandSectionPos;
    to.BandNumberPos = from.BandNumberPos;
    to.BandTitlePos = from.BandTitlePos;
    to.BandTitleWidth = from.BandTitleWidth;
    to.BandRowGap = from.BandRowGap;
    to.TitleTextSize = from.TitleTextSize;
    to.LabelTextSize = from.LabelTextSize;
    to.NumberTextSize = from.NumberTextSize;
    to.PlanScaleText = from.PlanScaleText;
    to.PlanTextSizeText = from.PlanTextSizeText;
    to.PlanTextPosText = from.PlanTextPosText;
    to.PlanCircleText = from.PlanCircleText;
    to.InletCircleText = from.InletCircleText;
    to.SettingsStartTab = from.SettingsStartTab;
    to.ColorStartTab = from.ColorStartTab;
    to.OutputTarget = from.OutputTarget;
    to.JwwPath = from.JwwPath;
    to.DdeLinked = from.DdeLinked;
    to.LastColorName = from.LastColorName;
    to.ElementColorName = from.ElementColorName;
    to.BandText = from.BandText;
    to.InletJoinLength = from.InletJoinLength;
    to.TransferMode = from.TransferMode;
    to.TransferErase = from.TransferErase;
    to.TransferStartRow = from.TransferStartRow;
    to.TransferEndRow = from.TransferEndRow;
    to.TransferInsertRow = from.TransferInsertRow;

    to.DrawStation = from.DrawStation;
    to.DrawGroundLine = from.DrawGroundLine;
    to.DrawPlanLine = from.DrawPlanLine;
    to.DrawManholeName = from.DrawManholeName;
    to.DrawPipeWall = from.DrawPipeWall;
    to.DrawFoundation = from.DrawFoundation;
    to.DrawOuterPipe = from.DrawOuterPipe;
    to.DrawRouteName = from.DrawRouteName;
    to.DrawJunction = from.DrawJunction;
    to.DrawDatumLine = from.DrawDatumLine;
    to.DrawRuler = from.DrawRuler;
    to.DrawScaleNote = from.DrawScaleNote;
    to.DrawTitle = from.DrawTitle;
    to.DrawBuried = from.DrawBuried;
    to.DrawStationFrame = from.DrawStationFrame;
}

void ClearRouteData(Model& m)
{
    auto fresh = std::make_unique<Model>();
    ApplyStartValues(*fresh);
    CopySessionAndSettings(m, *fresh);
    fresh->IpCount = -2;
    m = std::move(*fresh);
}

namespace {

// The raw copy of the other case is written back as it is; of the current
// case only the pipe names are, the rest being the tables' own values. The
// case may just have been switched: a set current in either model counts as
// current.
bool sameRawCopy(const Model& a, const Model& b)
{
    if (a.RawRowCount != b.RawRowCount)
        return false;
    for (int d = 0; d <= 1; ++d) {
        const auto& ta = a.RawSheetText[static_cast<std::size_t>(d)];
        const auto& tb = b.RawSheetText[static_cast<std::size_t>(d)];
        if (d != a.DataSet && d != b.DataSet) {
            if (ta != tb)
                return false;
            continue;
        }
        for (std::size_t i = 0; i <= MaxProfileRows; ++i)
            if (ta[i][ProfileRow::PipeName] != tb[i][ProfileRow::PipeName])
                return false;
    }
    return true;
}

}  // namespace

bool SameRouteInputs(const Model& a, const Model& b)
{
    return a.ProfileRowCount == b.ProfileRowCount && a.ProfileText == b.ProfileText &&
           a.ManholeType == b.ManholeType && a.PipeDimMode == b.PipeDimMode && a.InnerHeight == b.InnerHeight &&
           a.BottomThick == b.BottomThick && a.TopThick == b.TopThick && a.FoundationThick == b.FoundationThick &&
           a.SandBedThick == b.SandBedThick && a.RowSandBedThick == b.RowSandBedThick &&
           a.SectionPointCount == b.SectionPointCount && a.SectionPipeDia == b.SectionPipeDia &&
           a.SectionRoute == b.SectionRoute && a.SectionGrade == b.SectionGrade && a.InflowPipe == b.InflowPipe &&
           a.OutflowPipe == b.OutflowPipe && a.JunctionPipe == b.JunctionPipe && a.BuriedPipe == b.BuriedPipe &&
           a.BuriedPipeName == b.BuriedPipeName && a.BuriedPipeCount == b.BuriedPipeCount &&
           a.BuriedBox == b.BuriedBox && a.BuriedBoxName == b.BuriedBoxName && a.BuriedBoxCount == b.BuriedBoxCount &&
           a.IpCount == b.IpCount && a.IpX == b.IpX && a.IpY == b.IpY && a.IpRadius == b.IpRadius &&
           a.InletCount == b.InletCount && a.InletPos == b.InletPos && a.InletJoinPos == b.InletJoinPos &&
           a.InletDepth == b.InletDepth && a.InletGround == b.InletGround && a.InletSection == b.InletSection &&
           sameRawCopy(a, b) &&
           a.Borehole.Inputs == b.Borehole.Inputs && a.Borehole.DatumLevel == b.Borehole.DatumLevel &&
           a.Borehole.Layers == b.Borehole.Layers && a.Borehole.NValues == b.Borehole.NValues;
}

void MarkRouteSaved(Model& m)
{
    m.Modified = false;
    m.SavedRoute.reset();
    auto copy = std::make_shared<Model>(m);
    // The copy holds the route only; it must not keep the workbook alive.
    copy->ExcelBook.reset();
    copy->ExcelSheets.reset();
    m.SavedRoute = std::move(copy);
}

bool HasUnsavedEdits(const Model& m)
{
    if (m.Modified)
        return true;
    return m.SavedRoute && !SameRouteInputs(*m.SavedRoute, m);
}

}  // namespace route
