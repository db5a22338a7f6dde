#pragma once
// What every writer of the JWW profile shares while one file is written: the
// model, the screen's values, the coordinates of the rows, the scales and the
// record writer. Internal to the export.

#include <string>
#include <vector>

#include "jww/export.h"
#include "jww/writer.h"
#include "profiledraw/coords.h"
#include "route/model.h"

namespace jww::detail {

struct Context {
    const route::Model& m;
    const ExportInputs& in;
    JwwWriter& w;
    profiledraw::ProfilePoints P;
    int n = 0;        // profile rows, never more than the table holds
    float S = 0;      // ScaleH: one paper millimetre in drawing units
    float k = 0;      // ScaleH / ScaleV
    float datumLevel = 0;   // DatumLevel as the export set it
    std::vector<std::string>& notes;

    float X(int i) const { return P.x(i); }
    float G(int i) const { return P.ground(i); }
    float U(int i) const { return P.invertUp(i); }
    float W(int i) const { return P.invertDown(i); }
    // The y of a height in metres, double precision.
    double H(double h) const { return profiledraw::DrawY(in.screen, h); }
    // p paper millimetres in drawing units, single precision.
    float ps(float p) const { return p * S; }

    void pen(int group) const { WriteJwwPen(w, in.pens, group); }
    // The numeric value of a profile text (leading-number rule).
    double val(int row, int field) const;
    bool isChangePoint(int row) const;
    // The route marker radius text of the band writer (empty until made).
    std::string radiusText;
};

// The radius of the route marker and label circles: BandCircleDia / 2 paper
// millimetres, as its general text.
std::string CircleRadiusText(const Context& c);

// The profile elements, before the band table.
void WriteGroundAndStations(Context& c);
void WriteLeaders(Context& c);
void WriteBaseLine(Context& c);
void WriteSectionTicks(Context& c);
void WritePipes(Context& c);
void WritePipeWalls(Context& c);
void WriteFoundation(Context& c);
void WriteRouteNameBaseLine(Context& c);
void WriteOuterPipes(Context& c);
void WriteJunctionPipes(Context& c);
void WriteDatumLine(Context& c);
void WriteJwwElevationScale(Context& c);
void WriteTitleLines(Context& c);
void WriteBuried(Context& c);

// The band table and every text of the drawing.
void ExportBandJww(Context& c);

}  // namespace jww::detail
