#pragma once
// What a profile drawing read back from its DXF must hold, checked the same
// way wherever a drawing run reaches the AutoCAD stand-in: the ground line
// through every row, and the band's row titles and the drawing's title among
// the texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "profiledraw/band_layout.h"
#include "profiledraw/coords.h"
#include "standin/dxf_reader.h"

namespace profiledxf {

inline bool Near(double a, double b) { return std::abs(a - b) < 0.01; }

// True when one of the texts of the file is `text`.
inline bool HasText(const dxfread::File& file, const std::string& text)
{
    const auto texts = file.of("TEXT");
    return std::any_of(texts.begin(), texts.end(), [&](const dxfread::Entity& t) { return t.text == text; });
}

// The ground line of rows 1 to `rows` as lines between the drawn points, and
// the band titles and "縦　断　図" as texts.
inline void ExpectGroundLineAndTitles(const dxfread::File& file, const profiledraw::ProfilePoints& p, int rows)
{
    const auto lines = file.of("LINE");
    for (int i = 1; i < rows; ++i) {
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const dxfread::Entity& e) {
            return Near(e.numbers[0], p.x(i)) && Near(e.numbers[1], p.ground(i)) && Near(e.numbers[3], p.x(i + 1)) &&
                   Near(e.numbers[4], p.ground(i + 1));
        });
        EXPECT_TRUE(found) << "ground from row " << i << " to " << i + 1;
    }
    for (const char* title : profiledraw::BandRowTitles)
        EXPECT_TRUE(HasText(file, title)) << title;
    EXPECT_TRUE(HasText(file, "縦　断　図"));
}

}  // namespace profiledxf
