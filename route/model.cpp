/*
 * Sets the model's start values and looks up pipe sizes. ApplyStartValues fills decimals, book
 * state, inlet join lengths and case column bases and captions, then relies on InitDrawingDefaults
 * and SetAllDrawingSwitches for the drawing part. FindPipeSize returns the PipeSizeTable entry for
 * a nominal diameter.
 */
#include "route/model.h"

#include "runtime/numtext.h"

namespace route {

const PipeSize* FindPipeSize(double nominalDia)
{
    // Doubles are compared exactly, so only a diameter equal to an entry is found; no match gives
    // nullptr, which RecalcProfile turns into PipeSizeError = 1.
    for (const PipeSize& size : PipeSizeTable)
        if (nominalDia == size.nominal)
            return &size;
    return nullptr;
}

void InitDrawingDefaults(Model& m)
{
    m.ScaleV = 100;
    m.ScaleH = 500;
    m.TitleTextSize = 15;
    m.LabelTextSize = 3.5f;
    m.NumberTextSize = 3;
    const Single heights[] = {2, 1.7f, 2.2f, 1.7f, 1.8f, 1.8f};
    for (int i = 0; i < 6; ++i)
        m.BandRowHeight[i] = heights[i];
    m.PlanScaleText = "500";
    m.PlanTextSizeText = "2";
    m.PlanTextPosText = "20";
    m.PlanCircleText = "1";
    m.InletCircleText = "0.5";
    m.BandSectionPos = 6;
    m.BandNumberPos = 29;
    m.BandPos = 29;
    m.BandTitlePos = 72;
    m.BandTitleWidth = 10;
    m.BandRowGap = 2;
    m.BandCircleDia = 14;
}

void SetAllDrawingSwitches(Model& m, Integer value)
{
    DrawingSwitches& s = m.switches();
    for (Integer* d : {&s.DrawStation, &s.DrawGroundLine, &s.DrawPlanLine, &s.DrawManholeName, &s.DrawPipeWall,
                       &s.DrawFoundation, &s.DrawOuterPipe, &s.DrawRouteName, &s.DrawJunction, &s.DrawDatumLine,
                       &s.DrawRuler, &s.DrawScaleNote, &s.DrawTitle, &s.DrawBuried, &s.DrawStationFrame})
        *d = value;
}

void ApplyStartValues(Model& m)
{
    m.HeightDecimals = 3;
    InitDrawingDefaults(m);
    m.BookState = 0;
    m.SettingsStartTab = 0;
    m.InletJoinLength[1] = 1.0f;
    m.InletJoinLength[2] = 0.3f;
    m.PipeSizeError = 0;
    SetAllDrawingSwitches(m, 1);
    m.SetColumnBase[0] = 0;
    // The second case's fields lie 20 sheet columns right of the first case's.
    m.SetColumnBase[1] = 20;
    m.DataSetCaption[0] = "当　初";
    m.DataSetCaption[1] = "変　更";
}

}  // namespace route
