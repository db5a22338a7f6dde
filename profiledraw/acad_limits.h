#pragma once
// What a drawing of the profile into AutoCAD LT must hold before anything of
// it is built or sent, and the words that name where a value came from.
//
// AutoCAD refuses a number beyond its range (acadcmd::LargestNumber), a text
// of no height and a circle of no size; it then asks again and takes every
// piece after it as the answer to the wrong prompt, so that texts of the
// route would reach its command prompt and run as commands. A run whose
// values would make such a number is refused whole, naming the row, the
// cell or the setting.

#include <string>

namespace route {
struct Model;
}

namespace profiledraw {

class DrawingCoords;

// The refusal of a run into AutoCAD LT, or empty: a text size of the
// settings that is not above 0 (for the texts drawn), a circle diameter that
// is not above 0 (when circles are drawn), a number of the side tables that
// a Single cannot hold (for the pipes drawn), a row whose drawing
// coordinates cannot be computed.
std::string CheckAcadRun(const route::Model& m, const DrawingCoords& coords);

// Where the values of a side pipe come from, in the user's words:
// "流入管（シート「区間外管」のセル B2〜B5）",
// "3 行目の取付管1（シート「区間外管」のセル D8〜D11）",
// "埋設管（矩形）2「名前」（シート「区間外管」のセル C29〜C33）".
std::string OuterPipeSource(const route::Model& m, bool inflow);
std::string JunctionSource(const route::Model& m, int row, int pipe);
std::string BuriedSource(const route::Model& m, bool box, int k);

}  // namespace profiledraw
