#include "route/profilerows.h"

namespace route {

ProfileRowData TakeProfileRow(const Model& m, int row)
{
    ProfileRowData d;
    for (int k = 0; k < 15; ++k) {
        d.text[k] = m.ProfileText[row][k];
        d.value[k] = m.ProfileValue[row][k];
    }
    d.manholeType = m.ManholeType[row];
    d.pipeOuterCode = m.PipeOuterCode[row];
    d.pipeOuterHeight = m.PipeOuterHeight[row];
    d.pipeWallThick = m.PipeWallThick[row];
    d.innerHeight = m.InnerHeight[row];
    d.bottomThick = m.BottomThick[row];
    d.topThick = m.TopThick[row];
    d.foundationThick = m.FoundationThick[row];
    d.sandBedThick = m.RowSandBedThick[row];
    d.foundation = m.RowFoundation[row];
    for (int k = 0; k < 3; ++k) {
        d.digDepth[k] = m.DigDepthText[row][k];
        d.curveRow[k] = m.CurveRowText[row][k];
    }
    for (int k = 0; k < 9; ++k)
        d.junction[k] = m.JunctionPipe[row][k];
    d.pipeName = m.RawSheetText[m.DataSet == 1 ? 1 : 0][row][ProfileRow::PipeName];
    return d;
}

void PutProfileRow(Model& m, int row, const ProfileRowData& d)
{
    for (int k = 0; k < 15; ++k) {
        m.ProfileText[row][k] = d.text[k];
        m.ProfileValue[row][k] = d.value[k];
    }
    m.ManholeType[row] = d.manholeType;
    m.PipeOuterCode[row] = d.pipeOuterCode;
    m.PipeOuterHeight[row] = d.pipeOuterHeight;
    m.PipeWallThick[row] = d.pipeWallThick;
    m.InnerHeight[row] = d.innerHeight;
    m.BottomThick[row] = d.bottomThick;
    m.TopThick[row] = d.topThick;
    m.FoundationThick[row] = d.foundationThick;
    m.RowSandBedThick[row] = d.sandBedThick;
    m.RowFoundation[row] = d.foundation;
    for (int k = 0; k < 3; ++k) {
        m.DigDepthText[row][k] = d.digDepth[k];
        m.CurveRowText[row][k] = d.curveRow[k];
    }
    for (int k = 0; k < 9; ++k)
        m.JunctionPipe[row][k] = d.junction[k];
    m.RawSheetText[m.DataSet == 1 ? 1 : 0][row][ProfileRow::PipeName] = d.pipeName;
}

}  // namespace route
