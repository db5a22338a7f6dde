#pragma once
// The JWW export of the longitudinal profile: the profile of the current case
// and its band table written as a JWW coordinate text file.
//
// WriteProfileJww writes every record to a stream, in the order of the
// drawing: ground line, station lines, leaders, base lines, pipes, side pipes,
// datum line, elevation scale, title lines, buried utilities, then the band
// table with every text of the drawing. JwwFileOutput is the drawing run's
// output into a file: it writes the file through a temporary file in the same
// folder and puts it in place of the old one only when it is complete.
// ExportProfileJww is the whole run into a file. None shows a message: the
// result says what happened and what the user is told.

#include <string>
#include <vector>

#include "jww/messages.h"
#include "jww/pen.h"
#include "profiledraw/drawing_run.h"

namespace route {
struct Model;
}

namespace jww {

// What the export takes from the drawing screen and the colour dialog: the
// inputs of every drawing run.
using ExportInputs = profiledraw::RunInputs;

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
    std::vector<profiledraw::Notice> told;  // what the user is told, in order
};

// The drawing run's output into the file JwwPath. It refuses a profile
// larger than the table and an empty file name; it adds ".txt" to JwwPath
// where needed and writes the file in place of the old one. The screen's
// datum level and scales and the band texts go into the model only once the
// file is in place. Its result is kept for the caller.
class JwwFileOutput : public profiledraw::ProfileOutput {
public:
    std::string refusal(const route::Model& m) const override;
    void produce(route::Model& m, const ExportInputs& in, profiledraw::RunResult& run) override;
    bool takesRunValuesWhenDone() const override { return true; }
    std::string failure(const std::string& what) const override;

    ExportResult result;
};

// The whole run into the file JwwPath (profiledraw::RunProfileDrawing with a
// JwwFileOutput): the refusal or the error, or the notes followed by
// "JWW座標書き出しが完了しました。", come back in `told`.
ExportResult ExportProfileJww(route::Model& m, const ExportInputs& in);

}  // namespace jww
