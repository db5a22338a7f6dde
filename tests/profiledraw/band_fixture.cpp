/*
 * Builds a band model on top of fixture::Route, draws its band table and reads the drawn pieces
 * back through the command checker, and recomputes band positions on its own so that tests can
 * check the drawing against plain arithmetic. Route fills every band value (stations, spans,
 * covers, depths, gradients, reference points and sections), Build turns a model and screen into a
 * Band holding the pieces, the skipped texts and the checker, and BandTop and BandMiddle use only
 * the model's BandPos, BandRowHeight and BandRowGap.
 */
#include "band_fixture.h"

#include "route/format.h"
#include "runtime/numtext.h"

namespace bandfixture {

using route::ProfileRow;

route::Model Route(int rows)
{
    route::Model m = fixture::Route(rows);
    for (int i = 1; i <= rows; ++i) {
        const auto r = static_cast<std::size_t>(i);
        const bool even = i % 2 == 0;
        // Row i stands 20.5 m after the one before it (100, 120.5, 141, ...), so row 3 lands on
        // RefStation[2] = 141 and splits the route into two gradient sections.
        fixture::SetText(m, i, ProfileRow::Station, rt::GeneralText(100 + 20.5 * (i - 1)));
        // Row 1 has no span, because a span belongs to the row that ends it.
        fixture::SetText(m, i, ProfileRow::Span, i == 1 ? "" : "20.5");
        fixture::SetText(m, i, ProfileRow::CoverUp, "1.25");
        fixture::SetText(m, i, ProfileRow::CoverDown, even ? "1.3" : "1.25");
        fixture::SetText(m, i, ProfileRow::Gradient, "2.5");
        m.Rows[r].DigDepthText[1] = even ? "3.05" : "3.10";
        m.Rows[r].DigDepthText[2] = "3.10";
        m.Rows[r].ManholeType = "1号";
    }
    m.RefPointCount = 3;
    m.RefStation[1] = 100;
    m.RefStation[2] = 141;
    // The last reference point falls on the last row's station, for example 182 with five rows, so
    // the second section always ends at the route's end.
    m.RefStation[3] = static_cast<float>(100 + 20.5 * (rows - 1));
    m.SectionRoute[1] = "1";
    m.SectionRoute[2] = "2";
    m.SectionPipeDia[1] = 200;
    m.SectionPipeDia[2] = 250;
    m.SectionGrade[1] = 2.5f;
    m.SectionGrade[2] = 3;
    return m;
}

std::vector<acadcheck::Entity> Band::texts(double angle) const
{
    std::vector<acadcheck::Entity> out;
    for (const auto& t : texts())
        if (t.angle == angle)
            out.push_back(t);
    return out;
}

Band Build(const route::Model& m, const profiledraw::ScreenValues& screen)
{
    Band b;
    const profiledraw::DrawContext ctx = fixture::Context(m, screen);
    // The pieces are filled in place, and the texts that could not be drawn come back as the
    // return value.
    b.skipped = profiledraw::DrawBandTable(ctx, b.pieces);
    b.checker = fixture::Read(b.pieces);
    return b;
}

double BandTop(const route::Model& m, double sh, int k)
{
    // With BandPos 29 and SH 500 the table's top is at −14500, and a 2 cm band with gap 2 puts the
    // next top at −14500 − 10000 − 2 = −24502, because the gap is not scaled.
    double top = -static_cast<double>(m.BandPos) * sh;
    for (int j = 0; j < k; ++j)
        top -= m.BandRowHeight[static_cast<std::size_t>(j)] * 10.0 * sh + m.BandRowGap;
    return top;
}

double BandMiddle(const route::Model& m, double sh, int k) { return (BandTop(m, sh, k) + BandTop(m, sh, k + 1)) / 2; }

}  // namespace bandfixture
