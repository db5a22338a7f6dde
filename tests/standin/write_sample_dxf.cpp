// Writes the sample route's profile drawing as the AutoCAD stand-in receives
// and saves it: write_sample_dxf OUT.dxf (the script goes beside it).

#include <iostream>

#include "acad/commandline.h"
#include "acad/save.h"
#include "sample_run.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: write_sample_dxf OUT.dxf\n";
        return 2;
    }
    const auto run = samplerun::Record();
    acad::CommandLine line;
    line.receiveAll(run->transactions);
    for (const auto& f : line.faults())
        std::cerr << "fault at transaction " << f.piece << ", " << f.prompt << ": \"" << f.answer << "\": " << f.message
                  << "\n";
    const std::string error = acad::SaveDrawing(line, argv[1]);
    if (!error.empty()) {
        std::cerr << error << "\n";
        return 1;
    }
    return 0;
}
