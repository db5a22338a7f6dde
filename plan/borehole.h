#pragma once
// The borehole column diagram: the soil column with its layer boundaries and
// soil names, the N-value graph with its grid and scale labels to its right,
// the groundwater mark and a slanted leader carrying the borehole's name and
// ground level. It is drawn in the coordinate system of the longitudinal
// profile, so that it lines up with a profile drawn at the same datum level
// and scales: depths are exaggerated by ScaleH / ScaleV, paper sizes are
// multiplied by ScaleH.

#include "route/records.h"
#include "route/types.h"

namespace acadcmd {
class PieceList;
}

namespace plan {

using route::Single;

// What one column is drawn from.
struct BoreholeColumnInputs {
    Single X0 = 0;  // left edge of the column, drawing mm (the picked X)
    Single Y0 = 0;  // top of the column, at the ground level, drawing mm
    Single S = 0;   // ScaleH, the horizontal scale's denominator
    Single V = 0;   // ScaleV, the vertical scale's denominator (never 0 here)
    Single T = 0;   // LabelTextSize, the base text height on paper, mm
    // The texts of the borehole form: Inputs 0 groundwater level (m below
    // ground), 2 ground level (m), 3 name; the layers (depth of the lower
    // boundary in m, soil name) and the N values (depth in m, N value).
    route::BoreholeInputs texts;
};

// The height of the column's top in drawing units: the ground level typed in
// `glText` above the datum level, exaggerated as the profile's heights are:
// (Val(glText) - datumLevel) x 1000 x scaleH / scaleV.
Single BoreholeInsertHeight(std::string_view glText, Single datumLevel, Single scaleH, Single scaleV);

// The layers (and the N points) drawn: the rows before the first whose depth
// text is empty, at most 15.
int BoreholeLayerCount(const route::BoreholeInputs& texts);
int BoreholeNPointCount(const route::BoreholeInputs& texts);

// Appends the column's lines, then its texts in one DTEXT command. N values
// above 50 are plotted at 50 and labelled as typed; texts that are not
// numbers count as 0. A soil name or an N value with no text is left out
// (an empty text would end AutoCAD's text command early). The last text (the
// name and ground level) ends the text command and starts it once more with
// an empty answer.
void DrawBoreholeColumn(const BoreholeColumnInputs& in, acadcmd::PieceList& out);

}  // namespace plan
