#pragma once
// What every writer of the JWW profile shares while one file is written: the
// model, the run's inputs, its drawing coordinates (the same as the AutoCAD
// drawing's, profiledraw::DrawingCoords) and the record writer. Internal to
// the export.

#include <string>
#include <vector>

#include "jww/export.h"
#include "jww/writer.h"
#include "profiledraw/coords.h"
#include "route/model.h"

namespace jww::detail {

struct Context : profiledraw::DrawingCoords {
    Context(const route::Model& model, const ExportInputs& inputs, JwwWriter& writer, std::vector<std::string>& told)
        : DrawingCoords(model, inputs.screen), m(model), in(inputs), w(writer), notes(told)
    {
    }

    const route::Model& m;
    const ExportInputs& in;
    JwwWriter& w;
    std::vector<std::string>& notes;

    void pen(int group) const { WriteJwwPen(w, in.colours, group); }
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
