#pragma once
// One profile row with everything the model keeps about it: its texts and
// numbers and the per-row tables beside the profile table (manhole type, pipe
// section, thicknesses, sand bed, excavation depths, junction pipes, outer
// code). Procedures that reorder, insert or remove rows take a row out whole
// and put it back whole, so that no per-row value stays behind on an old row
// number and ends up belonging to another manhole.

#include <array>
#include <string>

#include "route/model.h"

namespace route {

struct ProfileRowData {
    std::array<std::string, 15> text{};   // ProfileText(i, 0..14)
    std::array<Single, 15> value{};       // ProfileValue(i, 0..14)
    std::string manholeType;
    Integer pipeOuterCode = 0;
    Single pipeOuterHeight = 0;
    Single pipeWallThick = 0;
    Single innerHeight = 0;
    Single bottomThick = 0;
    Single topThick = 0;
    Single foundationThick = 0;
    Single sandBedThick = 0;     // mm
    Single foundation = 0;       // m
    std::array<std::string, 3> digDepth{};   // DigDepthText(i, 0..2)
    std::array<std::string, 9> junction{};   // JunctionPipe(i, 0..8)
    std::array<std::string, 3> curveRow{};   // CurveRowText(i, 0..2)
    std::string pipeName;                     // RawSheetText(DataSet, i, 15)
};

// Row `row` (1..50) of the model, whole.
ProfileRowData TakeProfileRow(const Model& m, int row);

// Writes a whole row into row `row` (1..50) of the model.
void PutProfileRow(Model& m, int row, const ProfileRowData& data);

}  // namespace route
