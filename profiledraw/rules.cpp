#include "profiledraw/rules.h"

#include "runtime/numtext.h"

namespace profiledraw {

float RoundedDrop(float drop) { return rt::ToSingle(rt::Int(static_cast<double>(drop) * 100 + 0.5) / 100); }

bool DropNeedsLeader(float drop) { return RoundedDrop(drop) >= 0.6f; }

bool PipePresent(std::string_view invertText) { return !rt::IsBlank(invertText); }

bool ScalesUsable(float scaleH, float scaleV) { return scaleH > 0 && scaleV > 0; }

bool ProfileDrawable(int profileRowCount) { return profileRowCount >= 1; }

}  // namespace profiledraw
