/*
 * Small predicates that decide from the model's cells whether a pipe, section, scale or profile
 * can be drawn, plus LeftOutSections, which turns each undrawable junction pipe or round buried
 * utility into one line for the user. LeftOutSections calls PipePresent and
 * JunctionSectionDrawable itself, so its lines name exactly the pipes the drawing skips.
 */
#include "profiledraw/rules.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "route/model.h"
#include "runtime/numtext.h"

namespace profiledraw {

// Example: a drop of 0.625 gives 62.5 + 0.5 = 63, Int keeps 63, and 63 / 100 gives 0.63.
float RoundedDrop(float drop) { return rt::ToSingle(rt::Int(static_cast<double>(drop) * 100 + 0.5) / 100); }

// The rounded value is compared, not the raw drop, so the leader appears exactly when the note's
// printed H reaches 0.60.
bool DropNeedsLeader(float drop) { return RoundedDrop(drop) >= 0.6f; }

bool PipePresent(std::string_view invertText) { return !rt::IsBlank(invertText); }

bool JunctionSectionDrawable(std::string_view invertText, std::string_view diaText)
{
    // StrictVal yields no value for a text that is not a number; the invert only has to parse,
    // while the diameter must also differ from 0.
    const std::optional<double> dia = rt::StrictVal(diaText);
    return rt::StrictVal(invertText) && dia && *dia != 0;
}

bool BuriedSectionDrawable(float dia) { return dia != 0; }

std::vector<std::string> LeftOutSections(const route::Model& m)
{
    std::vector<std::string> lines;
    if (m.DrawJunction == 1) {
        // Rows are counted from 1, so the count is clamped to the table size; a negative count
        // yields no lines.
        const int n = std::clamp<int>(m.ProfileRowCount, 0, route::MaxProfileRows);
        for (int row = 1; row <= n; ++row)
            for (int pipe = 1; pipe <= 2; ++pipe) {
                const auto& items = m.Rows[static_cast<std::size_t>(row)].JunctionPipe;
                // Slots 1 and 3 hold pipe 1's invert and diameter texts, slots 5 and 7 pipe 2's.
                const std::string& invert = items[static_cast<std::size_t>(pipe == 1 ? 1 : 5)];
                const std::string& dia = items[static_cast<std::size_t>(pipe == 1 ? 3 : 7)];
                // Only pipes that are present but cannot be drawn get a line.
                if (!PipePresent(invert) || JunctionSectionDrawable(invert, dia))
                    continue;
                std::string reason;
                // The reasons are tried in this order, so a non-numeric invert is reported even
                // when the diameter is also bad.
                if (!rt::StrictVal(invert))
                    reason = "管底高が数値でないため、断面と管底高の文字";
                else if (rt::IsBlank(dia))
                    reason = "管径が空のため、断面";
                else if (!rt::StrictVal(dia))
                    reason = "管径が数値でないため、断面";
                else
                    reason = "管径が 0 のため、断面";
                lines.push_back("行" + std::to_string(row) + " の取付管" + std::to_string(pipe) + "（管底高「" + invert +
                                "」、管径「" + dia + "」）は、" + reason + "を省きました。");
            }
    }
    if (m.DrawBuried == 1) {
        // Slot 0 is unused and k runs from 1, so the count is capped at size - 1; column 3 holds
        // the diameter.
        const int count = std::clamp<int>(m.BuriedPipeCount, 0, static_cast<int>(m.BuriedPipe.size()) - 1);
        for (int k = 1; k <= count; ++k)
            if (!BuriedSectionDrawable(m.BuriedPipe[static_cast<std::size_t>(k)][3]))
                lines.push_back("埋設管（円形）" + std::to_string(k) + "「" +
                                m.BuriedPipeName[static_cast<std::size_t>(k)] +
                                "」は、管径が 0 か空のため、断面を省きました。");
    }
    return lines;
}

bool ScalesUsable(float scaleH, float scaleV)
{
    // A NaN already fails the comparisons; isfinite also rules out infinity.
    return scaleH > 0 && scaleV > 0 && std::isfinite(scaleH) && std::isfinite(scaleV);
}

bool ProfileDrawable(int profileRowCount) { return profileRowCount >= 1; }

}  // namespace profiledraw
