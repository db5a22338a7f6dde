#pragma once
// One drawing run of the longitudinal profile, whatever it is drawn into:
// the checks every run makes, the screen's datum level and scales taken into
// the model, the band texts formatted, and then the output builds and
// delivers the drawing (AutoCAD LT, profiledraw/acad_output.h) or writes it
// (the JWW file, jww/export.h). Nothing here shows a message: what the user
// is told comes back, in order.

#include <optional>
#include <string>
#include <vector>

#include "profiledraw/colours.h"
#include "profiledraw/coords.h"
#include "profiledraw/notice.h"

namespace route {
struct Model;
}

namespace profiledraw {

// What a run takes from the drawing screen and the colour dialog.
struct RunInputs {
    ScreenValues screen;        // the texts of DL, SV and SH
    float maxGroundHeight = 0;  // the screen's highest ground height, m
    std::string titleText = DefaultTitleText;
    ProfileColours colours = NoColoursMarked;
};

struct RunResult {
    bool refused = false;  // a check refused the run before anything changed
    bool done = false;     // the output has the whole drawing
    std::optional<ProfilePoints> points;  // the coordinates of the rows, once the checks passed
    float maxGroundY = 0;  // the drawing y of the highest ground, when the leaders were drawn
    std::vector<Notice> told;  // what the user is told, in order
    std::string status;        // what the screen's status line says after the run (where the drawing is kept)
};

// Where a run goes: AutoCAD LT or a JWW file.
class ProfileOutput {
public:
    virtual ~ProfileOutput() = default;
    // The output's own refusal, checked after the checks of every run and
    // before anything changes; empty when the run can go on.
    virtual std::string refusal(const route::Model& m) const;
    // Builds the drawing from the model, which holds the screen's values and
    // the band texts by now (unless the output takes them itself, below), and
    // delivers or writes it.
    virtual void produce(route::Model& m, const RunInputs& in, RunResult& result) = 0;
    // True when the output takes the screen's values and the band texts into
    // the model itself (TakeRunValues), once what it makes is complete: a file
    // that cannot be written then changes nothing of the model.
    virtual bool takesRunValuesWhenDone() const { return false; }
    // What the user is told when the run fails on an error `what`.
    virtual std::string failure(const std::string& what) const = 0;
};

// The refusal of the checks every run makes, or empty: a profile without
// rows, scales that are not above 0 (or beyond what a Single holds), a datum
// level a Single cannot hold, an elevation scale out of its range while it is
// drawn.
std::string CheckProfileRun(const route::Model& m, const RunInputs& in);

// Takes the screen's datum level and scales into the model (DatumLevelCopy,
// ScaleV, ScaleH), as every drawing does before it is built ...
void CommitScreenScales(route::Model& m, const ScreenValues& screen);
// ... and, for the profile, its datum level DatumLevel as well.
void CommitScreenValues(route::Model& m, const ScreenValues& screen);

// What a run of the profile takes into the model: the screen's values
// (CommitScreenValues) and the band texts of the rows (BandText).
void TakeRunValues(route::Model& m, const RunInputs& in);

// The whole run: the checks (refusals are warnings), the output's own
// refusal (an error), the screen's values into the model, the band texts,
// then the output. An error on the way ends the run with the output's
// failure text.
RunResult RunProfileDrawing(route::Model& m, const RunInputs& in, ProfileOutput& output);

}  // namespace profiledraw
