// Writes the plan view of a route workbook as the AutoCAD stand-in receives
// and saves it, as the plan form draws it with both boxes checked and the
// default plan settings, and a station plotted on it:
//   write_plan_dxf ROUTE.xlsx OUT.dxf [STATION]
// (the script goes beside the drawing).

#include <iostream>

#include "acad/commandline.h"
#include "acad/save.h"
#include "acadcmd/commands.h"
#include "plan/alignment.h"
#include "plan/planview.h"
#include "plan/station_plot.h"
#include "plan/station_table.h"
#include "route/model.h"
#include "route/openroute.h"
#include "workbook/workbook.h"

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: write_plan_dxf ROUTE.xlsx OUT.dxf [STATION]\n";
        return 2;
    }
    try {
        route::Model m;
        route::ApplyStartValues(m);
        std::shared_ptr<wb::Workbook> book = wb::Workbook::Open(argv[1]);
        for (const std::string& told : route::ReadWholeWorkbook(m, *book))
            std::cerr << told << "\n";
        plan::WritePlanStations(m, plan::PlanStationRows(m));
        const plan::Outcome done = plan::ComputeAlignment(m, *book);
        if (!done.done) {
            std::cerr << done.message << "\n";
            return 1;
        }
        acadcmd::PieceList pieces;
        plan::DrawPlanView(m, {m.PlanCircleText, true, true}, pieces);
        if (argc == 4) {
            const std::string refused = plan::DrawStationPlot(m, argv[3], pieces);
            if (!refused.empty())
                std::cerr << refused << "\n";
        }
        acad::CommandLine line;
        line.receiveAll(pieces.pieces());
        for (const auto& f : line.faults())
            std::cerr << "fault at transaction " << f.piece << ", " << f.prompt << ": \"" << f.answer << "\": "
                      << f.message << "\n";
        const std::string error = acad::SaveDrawing(line, argv[2]);
        if (!error.empty()) {
            std::cerr << error << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
