// Writes the 3D view, the public inlets (in plan and in 3D) and the borehole
// column of a route workbook as the AutoCAD stand-in receives and saves them:
//   write_3d_dxf WORKBOOK OUT-FOLDER
// gives view3d.dxf, inlets_plan.dxf, inlets_3d.dxf and borehole.dxf there.

#include <filesystem>
#include <iostream>
#include <string>

#include "acad/commandline.h"
#include "acad/save.h"
#include "acadcmd/commands.h"
#include "plan/alignment.h"
#include "plan/borehole.h"
#include "plan/inlet_drawing.h"
#include "plan/view3d.h"
#include "profiledraw/coords.h"
#include "route/inlets.h"
#include "route/model.h"
#include "route/openroute.h"
#include "workbook/workbook.h"

namespace {

// Feeds every piece to a fresh command line, prints each fault under the file's name, then saves
// whatever the line holds. It returns true only when the save reported no error, no piece faulted
// and the line is idle, so a drawing that saves but leaves a command waiting still counts as a
// failure.
bool save(const acadcmd::PieceList& pieces, const std::filesystem::path& path)
{
    acad::CommandLine line;
    line.receiveAll(pieces.pieces());
    for (const auto& f : line.faults())
        std::cerr << path.filename().string() << ": fault at transaction " << f.piece << ", " << f.prompt << ": \""
                  << f.answer << "\": " << f.message << "\n";
    const std::string error = acad::SaveDrawing(line, path.string());
    if (!error.empty())
        std::cerr << error << "\n";
    return error.empty() && line.faults().empty() && line.idle();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: write_3d_dxf WORKBOOK OUT-FOLDER\n";
        return 2;
    }
    const std::filesystem::path out = argv[2];
    std::filesystem::create_directories(out);
    auto book = wb::Workbook::Open(argv[1]);
    route::Model m;
    route::ApplyStartValues(m);
    for (const std::string& message : route::ReadWholeWorkbook(m, *book))
        std::cerr << message << "\n";
    // The datum level text is taken once and shared by both 3D drawings and the borehole's insert
    // height, so all three use the same level.
    const std::string dl = profiledraw::DefaultDatumLevel(m).dlText;
    bool ok = true;

    acadcmd::PieceList view;
    const plan::Outcome located = plan::Draw3DView(m, dl, {1, 3, 4, 5}, view);
    // A failed 3D view is only reported: whatever pieces were drawn are still saved below.
    if (!located.done)
        std::cerr << located.message << "\n";
    // The save is written before `&& ok` so that it always runs; `ok && save(...)` would skip
    // every later drawing after the first failure.
    ok = save(view, out / "view3d.dxf") && ok;

    // The plan table of the alignment, so that the inlets find their sections.
    if (const plan::Outcome r = plan::ComputeAlignment(m, *book); !r.done)
        std::cerr << r.message << "\n";
    // Inlet geometry messages are only reported; the inlet drawings are made and saved either way.
    for (const std::string& message : route::ComputeInletGeometry(m).messages)
        std::cerr << message << "\n";
    acadcmd::PieceList plan;
    plan::DrawInletsInPlan(m, plan);
    ok = save(plan, out / "inlets_plan.dxf") && ok;
    acadcmd::PieceList inlets;
    plan::DrawInletsIn3D(m, dl, {1, 3, 4, 5}, inlets);
    ok = save(inlets, out / "inlets_3d.dxf") && ok;

    plan::BoreholeColumnInputs column;
    column.S = m.ScaleH;
    column.V = m.ScaleV;
    column.T = m.LabelTextSize;
    column.texts = m.Borehole;
    // The datum level is turned from text into a number with rt::Val and narrowed to float to suit
    // this call.
    column.Y0 = plan::BoreholeInsertHeight(m.Borehole.Inputs[2], static_cast<float>(rt::Val(dl)), m.ScaleH, m.ScaleV);
    acadcmd::PieceList borehole;
    plan::DrawBoreholeColumn(column, borehole);
    ok = save(borehole, out / "borehole.dxf") && ok;
    // Exits with 0 only when all four saves succeeded, 1 when any failed, and 2 (above) for wrong
    // arguments.
    return ok ? 0 : 1;
}
