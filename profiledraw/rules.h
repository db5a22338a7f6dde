#pragma once
// Rules that the AutoCAD drawing and the JWW export share, so that both
// outputs decide the same way: when a drop gets its leader and note, when a
// side pipe counts as present, and which scales and profiles can be drawn at
// all. (How a text is made safe is acadcmd::CleanTextPiece.)

#include <string>
#include <string_view>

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

// The scales can be drawn with only when both are above 0.
bool ScalesUsable(float scaleH, float scaleV);
inline constexpr const char* ScaleMessage = "縮尺の設定をしてください。";

// A profile without rows has nothing to draw.
bool ProfileDrawable(int profileRowCount);
inline constexpr const char* EmptyProfileMessage = "縦断データがありません。作図できません。";

}  // namespace profiledraw
