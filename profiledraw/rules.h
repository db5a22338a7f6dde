#pragma once
// Rules that the AutoCAD drawing and the JWW export share, so that both
// outputs decide the same way: when a drop gets its leader and note, when a
// side pipe counts as present, and which scales and profiles can be drawn at
// all. (How a text is made safe is acadcmd::CleanTextPiece.)

#include <string>
#include <string_view>
#include <vector>

namespace route {
struct Model;
}

namespace profiledraw {

// The drop rounded to centimetres, Int(d * 100 + 0.5) / 100, held as a Single.
// The drop itself is taken as a Single, as the rows hold it, so that every
// caller rounds the same value.
float RoundedDrop(float drop);

// A drop gets its drop-pipe leader and its note when the rounded drop is at
// least 0.6 m. Used for every row and by both outputs.
bool DropNeedsLeader(float drop);

// A side pipe (inflow, outflow, junction) is present when its 管底高 text holds
// more than blanks.
bool PipePresent(std::string_view invertText);

// The section (an ellipse) of a junction pipe is drawn when its 管底高 and 管径
// are numbers and 管径 is not 0: an ellipse of no size is refused by AutoCAD,
// which then stays in its ellipse command and takes the next commands as
// answers.
bool JunctionSectionDrawable(std::string_view invertText, std::string_view diaText);

// The section of a round buried utility is drawn when its diameter is not 0
// (an empty cell reads as 0).
bool BuriedSectionDrawable(float dia);

// What the drawing leaves out of the junction pipes and the round buried
// utilities, one line per pipe, in the words both outputs tell the user: a
// junction pipe whose 管底高 is not a number loses its section and its invert
// text, one whose 管径 is empty, not a number or 0 its section; a round buried
// utility of diameter 0 its section. Only for elements whose switch is on.
std::vector<std::string> LeftOutSections(const route::Model& m);

// The scales can be drawn with only when both are above 0 (and finite).
bool ScalesUsable(float scaleH, float scaleV);
inline constexpr const char* ScaleMessage = "縮尺の設定をしてください。";

// A profile without rows has nothing to draw.
bool ProfileDrawable(int profileRowCount);
inline constexpr const char* EmptyProfileMessage = "縦断データがありません。作図できません。";

}  // namespace profiledraw
