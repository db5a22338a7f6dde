/*
 * Builds the sample profile drawing end to end and records what the AutoCAD channel sends for it.
 * The model is filled, recalculated, given its datum and formatted band values, then turned into a
 * draw context and drawing pieces in that order. The pieces are encoded and delivered over DDE to
 * a recorder registered under the channel's service. The recorder's texts become the run's
 * transactions, kept together with the model, screen values and points they came from.
 */
#include "sample_run.h"

#include "dde/server.h"
#include "profiledraw/band_values.h"
#include "acadcmd/channel.h"
#include "profiledraw/coords.h"
#include "profiledraw/run.h"
#include "route/recalc.h"
#include "sample_route.h"

namespace samplerun {

std::unique_ptr<Run> Record()
{
    auto run = std::make_unique<Run>();
    route::Model& m = run->model;
    route::ApplyStartValues(m);
    samples::FillSampleCase(m, 0, 10);
    route::RecalcProfile(m);
    const profiledraw::DatumDefault datum = profiledraw::DefaultDatumLevel(m);
    run->screen = {datum.dlText, "100", "500"};
    profiledraw::FormatBandValues(m);
    const profiledraw::DrawContext ctx =
        profiledraw::MakeDrawContext(m, run->screen, Colours, datum.MaxGroundHeight);
    // The points are copied out before the context goes out of scope, so tests can compare drawn
    // coordinates against them.
    run->points = ctx.points();
    const profiledraw::ProfileDrawing drawing = profiledraw::BuildProfileDrawing(ctx);

    // The recorder is registered before the channel opens its link and stays registered until the
    // function returns, through delivery.
    dde::Recorder recorder(acadcmd::AcadDdeChannel::Topic);
    dde::ScopedRegistration serving(acadcmd::AcadDdeChannel::Service, recorder);
    acadcmd::AcadDdeChannel channel;
    channel.OpenDdeLink();
    channel.deliver(acadcmd::EncodePieces(drawing.pieces));
    run->transactions = recorder.texts();
    return run;
}

}  // namespace samplerun
