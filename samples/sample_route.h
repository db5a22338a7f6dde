#pragma once
// A realistic sample route in both data sets, built through the program's own
// workbook writers: the sample workbook, the round-trip tests and the
// benchmark start from it.

#include <memory>

namespace wb {
class Workbook;
}

namespace route {
struct Model;
}

namespace samples {

// Puts the inputs of one data set of the sample route into the model (the
// profile fields 1..8 and 14..19 as typed, the side tables and the inlets)
// and makes it the current data set. rows: 2..50 manholes.
void FillSampleCase(route::Model& m, int set, int rows = 10);

// A route workbook holding both data sets of the sample route (当初 written
// last, so its computed fields are on the sheet), the inlets, borehole
// inputs, IP points, and the empty quantity sheets 本管データ and 人孔データ.
std::shared_ptr<wb::Workbook> MakeSampleWorkbook(int rows = 10);

}  // namespace samples
