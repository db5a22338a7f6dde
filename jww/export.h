#pragma once
// The JWW export of the longitudinal profile: the profile of the current case
// and its band table written as a JWW coordinate text file.
//
// WriteProfileJww writes every record to a stream, in the order of the
// drawing: ground line, station lines, leaders, base lines, pipes, side pipes,
// datum line, elevation scale, title lines, buried utilities, then the band
// table with every text of the drawing. ExportProfileJww checks the inputs,
// writes the file through a temporary file in the same folder and puts it in
// place of the old one only when it is complete. None shows a message: the
// result says what happened, and RunJwwExport says what the user is told.

#include <string>
#include <vector>

#include "jww/messages.h"
#include "jww/pen.h"
#include "profiledraw/coords.h"
#include "profiledraw/notice.h"

namespace route {
struct Model;
}

namespace jww {

// What the export takes from the drawing screen and the colour dialog.
struct ExportInputs {
    profiledraw::ScreenValues screen;   // the texts of DL, SV and SH
    float maxGroundHeight = 0;          // the screen's highest ground height, m
    std::string titleText = profiledraw::DefaultTitleText;
    PenColours pens = NoColoursMarked;
};

// What was left out or changed while writing; each entry is one line for the
// user.
struct ExportNotes {
    std::vector<std::string> lines;
};

// Writes the whole file to `out`. BandText must hold the band values of the
// current rows (FormatBandValues). Throws JwwWriteError when the stream fails.
ExportNotes WriteProfileJww(const route::Model& m, const ExportInputs& in, std::ostream& out);

struct ExportResult {
    bool completed = false;
    std::string path;                 // the file written (or meant to be)
    std::string error;                // why nothing was written, for the user
    std::vector<std::string> notes;   // what was left out or changed
    std::vector<profiledraw::Notice> told;  // what the user is told, in order (RunJwwExport)
};

// The whole export: refuses scales that are not above 0, an empty profile, an
// elevation scale out of range and an empty file name before anything is
// opened; then takes the datum level and scales into the model, adds ".txt" to
// JwwPath where needed, and writes the file in place of the old one.
ExportResult ExportProfileJww(route::Model& m, const ExportInputs& in);

// ExportProfileJww with the messages for the user in `told`: the error, or
// the notes followed by "JWW座標書き出しが完了しました。".
ExportResult RunJwwExport(route::Model& m, const ExportInputs& in);

}  // namespace jww
