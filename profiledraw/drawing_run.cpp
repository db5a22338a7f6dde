#include "profiledraw/drawing_run.h"

#include <exception>

#include "profiledraw/band_values.h"
#include "profiledraw/elevation_scale.h"
#include "profiledraw/rules.h"
#include "route/model.h"
#include "route/unheld.h"
#include "runtime/numtext.h"

namespace profiledraw {

std::string ProfileOutput::refusal(const route::Model&) const { return {}; }

std::string CheckProfileRun(const route::Model& m, const RunInputs& in)
{
    if (!ProfileDrawable(m.ProfileRowCount))
        return EmptyProfileMessage;
    if (!ScalesUsable(in.screen.sh(), in.screen.sv()))
        return ScaleMessage;
    // The datum level is kept as a Single; one it cannot hold is refused.
    if (!rt::FitsSingle(in.screen.dl()))
        return route::UnheldNumberMessage("基準高（DL）", in.screen.dlText);
    // The elevation scale counts whole metres; values beyond its range are
    // refused before anything is drawn or written.
    if (m.DrawRuler == 1)
        return CheckElevationScaleRange(m, in.maxGroundHeight, rt::ToSingle(in.screen.dl()));
    return {};
}

void CommitScreenScales(route::Model& m, const ScreenValues& screen)
{
    m.DatumLevelCopy = rt::ToSingle(screen.dl());
    m.ScaleV = screen.sv();
    m.ScaleH = screen.sh();
}

void CommitScreenValues(route::Model& m, const ScreenValues& screen)
{
    CommitScreenScales(m, screen);
    m.DatumLevel = rt::ToSingle(screen.dl());
}

void TakeRunValues(route::Model& m, const RunInputs& in)
{
    CommitScreenValues(m, in.screen);
    // The band texts of this run, kept in the route model as well.
    FormatBandValues(m);
}

RunResult RunProfileDrawing(route::Model& m, const RunInputs& in, ProfileOutput& output)
{
    RunResult r;
    try {
        const std::string refusal = CheckProfileRun(m, in);
        if (!refusal.empty()) {
            r.refused = true;
            r.told.push_back({Notice::Kind::Warning, refusal});
            return r;
        }
        const std::string refused = output.refusal(m);
        if (!refused.empty()) {
            r.refused = true;
            r.told.push_back({Notice::Kind::Error, refused});
            return r;
        }
        r.points = ComputeProfileCoords(m, in.screen);
        if (!output.takesRunValuesWhenDone())
            TakeRunValues(m, in);
        output.produce(m, in, r);
    } catch (const std::exception& e) {
        r.done = false;
        r.told.push_back({Notice::Kind::Error, output.failure(e.what())});
    }
    return r;
}

}  // namespace profiledraw
