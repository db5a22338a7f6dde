// Texts between the profile and the band table, and above the profile: the
// gradient sections (route name, pipe size, gradient, length), the span
// between each two rows, and the manhole labels with their drop-pipe notes.

#include <algorithm>
#include <cmath>

#include "profiledraw/band_parts.h"
#include "profiledraw/elements.h"
#include "profiledraw/rules.h"
#include "route/format.h"
#include "route/model.h"

namespace profiledraw {

namespace {

using F = route::ProfileRow;

int sectionCount(const route::Model& m) { return std::clamp<int>(m.RefPointCount - 1, 0, route::MaxProfileRows - 1); }

// The drawing x of the middle of gradient section k.
double sectionMiddle(const route::Model& m, int k)
{
    const double a = std::fabs(m.RefStation[static_cast<std::size_t>(k + 1)]);
    const double b = std::fabs(m.RefStation[static_cast<std::size_t>(k)]);
    return ((a + b) * 0.5 - rt::Val(m.text(1, F::Station))) * 1000;
}

}  // namespace

void DrawSectionTexts(const BandScope& s)
{
    const route::Model& m = s.model();
    if (m.DrawRouteName != 1)
        return;
    const double S = s.ctx.sh();
    const double h = s.h;
    const int count = sectionCount(m);
    const Coord nameY = Sng(-(static_cast<double>(m.BandNumberPos) - 5) * S);
    if (!s.changed && count >= 1) {
        const double r = RouteCircleRadius(s.ctx).value;
        for (int k = 1; k <= count; ++k) {
            const std::string& route = m.SectionRoute[static_cast<std::size_t>(k)];
            if (route.empty())
                continue;
            const double x = sectionMiddle(m, k) - 2.3 * r - 0.3 * h * rt::Len(route);
            s.sink.text(Dbl(x), nameY, Dbl(0.8 * h), "0", route);
        }
        for (int k = 1; k <= count; ++k) {
            const float dia = m.SectionPipeDia[static_cast<std::size_t>(k)];
            if (dia == 0)
                continue;
            const std::string& route = m.SectionRoute[static_cast<std::size_t>(k)];
            const double x = sectionMiddle(m, k) - 0.5 * h * rt::Len(route);
            s.sink.text(Dbl(x), Sng(-(static_cast<double>(m.BandNumberPos) - 10) * S), Sng(h), "0",
                         "◎" + rt::GeneralText(dia));
        }
    }
    // Gradient and length are centred as texts of four characters.
    for (int k = 1; k <= count; ++k)
        s.sink.text(Dbl(sectionMiddle(m, k) - 2 * h), nameY, Sng(h), "0",
                     " " + rt::GeneralText(m.SectionGrade[static_cast<std::size_t>(k)]) + " ‰");
    for (int k = 1; k <= count; ++k) {
        const float length = rt::ToSingle(static_cast<double>(m.RefStation[static_cast<std::size_t>(k + 1)]) -
                                          m.RefStation[static_cast<std::size_t>(k)]);
        s.sink.text(Dbl(sectionMiddle(m, k) - 2 * h), Sng(-static_cast<double>(m.BandNumberPos) * S), Sng(h), "0",
                     route::FormatFixed2(length));
    }
}

void DrawSpanTexts(const BandScope& s)
{
    const double S = s.ctx.sh();
    const double h = s.h;
    const double base = -static_cast<double>(s.model().BandSectionPos) * S;
    const Coord y = Sng(s.changed ? h + base : base);
    for (int i = 1; i <= s.n - 1; ++i) {
        // Centred between the two station lines by the length of the left
        // row's span text; the text is the span that ends at the right row.
        const std::string& left = s.band[static_cast<std::size_t>(i)][F::Span];
        const double x = (static_cast<double>(s.x(i + 1)) + s.x(i)) * 0.5 - 0.5 * h * rt::Len(left);
        s.sink.text(Dbl(x), y, Sng(h), "0", s.band[static_cast<std::size_t>(i + 1)][F::Span]);
    }
}

void DrawManholeLabels(const BandScope& s)
{
    const route::Model& m = s.model();
    if (m.DrawManholeName != 1)
        return;
    const double S = s.ctx.sh();
    const double h = s.h;
    const int n = s.n;
    const double outflow = rt::Val(m.OutflowPipe[0]);
    for (int i = 1; i <= n; ++i) {
        if (m.text(i, F::ManholeNo) == route::ChangePointName)
            continue;
        const double maxGroundY = MaxGroundY(s.ctx);
        const double x = s.x(i);
        const Coord labelY = s.changed ? Dbl(23 * S + maxGroundY + 1.2 * h) : Sng(23 * S + maxGroundY);

        // The depth from the ground to the invert the pipe leaves at; the last
        // row measures to the outflow pipe when there is one.
        double base = rt::Val(m.text(i, F::InvertDown));
        if (i == n)
            base = outflow != 0 ? outflow : rt::Val(m.text(n, F::InvertUp));
        const std::string label = m.text(i, F::ManholeNo) + " " + m.Rows[static_cast<std::size_t>(i)].ManholeType +
                                  " 深 " + route::FormatFixed2(rt::Val(m.text(i, F::GroundHeight)) - base);
        s.sink.text(Sng(x + 3 * S), labelY, Sng(h), "22", label);

        // The drop-pipe note, under the same rule as the drop-pipe leader.
        if (i == 1 || (i == n && outflow == 0))
            continue;
        const double lower = i < n ? rt::Val(m.text(i, F::InvertDown)) : outflow;
        const float drop = rt::ToSingle(std::fabs(rt::Val(m.text(i, F::InvertUp)) - lower));
        if (!DropNeedsLeader(drop))
            continue;
        s.sink.text(Sng(x + 20 * S), Sng(23 * S + MaxGroundY(s.ctx)), Sng(h), "23",
                     "副管取付　H= " + rt::GeneralText(RoundedDrop(drop)) + " m");
    }
}

}  // namespace profiledraw
