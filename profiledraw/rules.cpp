#include "profiledraw/rules.h"

#include "runtime/numtext.h"

namespace profiledraw {

float RoundedDrop(float drop) { return rt::ToSingle(rt::Int(static_cast<double>(drop) * 100 + 0.5) / 100); }

bool DropNeedsLeader(float drop) { return RoundedDrop(drop) >= 0.6f; }

bool PipePresent(std::string_view invertText) { return !rt::IsBlank(invertText); }

std::string CleanTextPiece(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            out += ' ';
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out += ' ';  // a C1 control character (U+0080..U+009F)
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool ScalesUsable(float scaleH, float scaleV) { return scaleH > 0 && scaleV > 0; }

bool ProfileDrawable(int profileRowCount) { return profileRowCount >= 1; }

}  // namespace profiledraw
