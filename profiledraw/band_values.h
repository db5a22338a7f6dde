#pragma once
// The band texts of the profile: station, span, ground height, inverts, cover
// and gradient of every profile row, with fixed decimals and leading blanks so
// that the numbers line up on their decimal point when they are written turned
// by 90 degrees in the band table (and in the JWW file).

#include <string>
#include <string_view>

#include "route/model.h"

namespace profiledraw {

// The band text of one cell of profile column `column` (4 station, 5 span,
// 6 ground height, 9/10 inverts, 11/12 covers, 13 gradient). The cell is read
// with the leading-number rule and held as a Single; an empty cell gives 0.
std::string BandValueText(int column, std::string_view cell);

// A table of band texts, addressed (row, column) like BandText.
using BandTextTable = decltype(route::Model::BandText);

// Fills BandText(i, j) for rows 1..ProfileRowCount and the columns 4, 5, 6,
// 9, 10, 11, 12 and 13 from ProfileText. Other columns, and rows beyond the
// count, keep what they held.
void FormatBandValues(route::Model& m);

// The same texts written into `table` instead of the model's BandText.
void FormatBandValues(const route::Model& m, BandTextTable& table);

}  // namespace profiledraw
