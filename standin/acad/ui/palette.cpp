#include "acad/ui/palette.h"

#include <algorithm>
#include <array>
#include <cmath>


namespace acadui {

namespace {

// The colour index as AutoCAD lays it out: 1 to 9 named colours and greys;
// 10 to 249 a wheel of 24 hues 15 degrees apart, each in ten variants (even
// ones the pure hue, odd ones half-way to white) at five brightnesses; 250
// to 255 greys from dark to white.
std::array<QColor, 256> MakePalette()
{
    std::array<QColor, 256> p{};
    const int named[10][3] = {{255, 255, 255}, {255, 0, 0},   {255, 255, 0}, {0, 255, 0},     {0, 255, 255},
                              {0, 0, 255},     {255, 0, 255}, {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
    for (int i = 0; i < 10; ++i)
        p[static_cast<std::size_t>(i)] = QColor(named[i][0], named[i][1], named[i][2]);
    const double brightness[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
    for (int i = 10; i < 250; ++i) {
        const double hue = (i / 10 - 1) * 15.0;
        // The pure hue at full brightness: each channel rises and falls over
        // the wheel in steps of 60 degrees.
        auto channel = [&](double centre) {
            double d = std::fmod(std::abs(hue - centre), 360.0);
            d = std::min(d, 360.0 - d);
            return d <= 60 ? 255.0 : d >= 120 ? 0.0 : std::floor(255.0 * (120 - d) / 60);
        };
        double rgb[3] = {channel(0), channel(120), channel(240)};
        const int variant = i % 10;
        if (variant % 2 == 1)
            for (double& c : rgb)
                c = std::floor(c + (255 - c) / 2);
        const double b = brightness[variant / 2];
        p[static_cast<std::size_t>(i)] =
            QColor(static_cast<int>(std::lround(rgb[0] * b)), static_cast<int>(std::lround(rgb[1] * b)),
                   static_cast<int>(std::lround(rgb[2] * b)));
    }
    const int greys[6] = {51, 80, 105, 130, 190, 255};
    for (int i = 0; i < 6; ++i)
        p[static_cast<std::size_t>(250 + i)] = QColor(greys[i], greys[i], greys[i]);
    return p;
}

}  // namespace

QColor Background() { return QColor(33, 40, 48); }

QColor ColourOf(int colourNumber)
{
    static const std::array<QColor, 256> palette = MakePalette();
    if (colourNumber < 1 || colourNumber > 255)
        colourNumber = 7;  // ByBlock, ByLayer (layer "0" is white), or no colour
    return palette[static_cast<std::size_t>(colourNumber)];
}

}  // namespace acadui
