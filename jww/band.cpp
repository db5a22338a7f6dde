// The band table of the JWW file and every text of the drawing: frame,
// station ticks, route marker circles, row titles, band values, the texts of
// the route-name row, spans, manhole names with drop notes, side pipes,
// buried utilities, scale notes, datum level, elevation labels and title.
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "jww/context.h"
#include "profiledraw/band_layout.h"
#include "profiledraw/elevation_scale.h"
#include "profiledraw/rules.h"
#include "route/format.h"
#include "runtime/numtext.h"

namespace jww::detail {

namespace {

using F = route::ProfileRow;

// The geometry of the band table in drawing units, worked out in single
// precision as the JWW file's rule says (profiledraw/band_layout.h).
struct Band {
    // Row tops of the band. Y reads indices 0 to 6, so the layout holds at least seven tops for
    // the six rows drawn here.
    profiledraw::BandLayout rows;
    // Column edges of the value area and the title cell, spanning from the first station's x to
    // the last one's.
    profiledraw::BandColumns columns;

    // Y(m), the top of row m; Y(m + 1) is its bottom.
    float Y(int m) const { return rows.BandRowTop[static_cast<std::size_t>(m)]; }
    // The frame's top and bottom line of row m.
    double yt(int m) const { return rows.upper(m); }
    double yb(int m) const { return rows.lower(m); }
};

// Both layouts are computed in Single precision from the model and c.sh(), so frame lines and text
// baselines round the same way.
Band bandGeometry(const Context& c)
{
    using profiledraw::BandPrecision;
    return {profiledraw::ComputeBandLayout(c.m, c.sh(), BandPrecision::Single),
            profiledraw::ComputeBandColumns(c.m, c.sh(), c.x(1), c.x(c.rows()), BandPrecision::Single)};
}

// x of the value of a row that stands for its upstream side, and of the one
// for its downstream side; in 変更 both move one text height outwards.
float xUp(const Context& c, int i)
{
    // With DataSet 0 the value sits on the station line. Otherwise it moves left by
    // NumberTextSize·sh, e.g. 2.5 × 100 = 250 units. The subtraction runs in float.
    return c.m.DataSet == 0 ? c.x(i) : c.x(i) - static_cast<float>(c.m.NumberTextSize) * c.sh();
}

double xDown(const Context& c, int i)
{
    // Computed in double. With N = 2.5 and S = 100 the text starts 375 units right of the station,
    // or 625 when DataSet is not 0.
    const double N = c.m.NumberTextSize, S = c.sh();
    const double x = c.x(i) + 1.5 * N * S;
    return c.m.DataSet == 0 ? x : x + N * S;
}

// A value text through FormatFixed2/3, which take only number texts. A text
// that is not a number is left out and named for the user.
std::optional<std::string> fixedText(Context& c, const std::string& text, int decimals, const std::string& what)
{
    // Each rejected text adds one note to c.notes, so a row with several bad fields gives several
    // notes. The caller gets nullopt and writes nothing for that field.
    const std::optional<double> v = rt::StrictVal(text);
    if (!v) {
        c.notes.push_back(what + "「" + text + "」は数値でないため書き出しませんでした。");
        return std::nullopt;
    }
    // Any decimals value other than 2 gets three decimals.
    return decimals == 2 ? route::FormatFixed2(*v) : route::FormatFixed3(*v);
}

std::string rowName(int i) { return "行" + std::to_string(i); }

// Makes three passes over the six rows: the value area's top, bottom and left lines, then the
// title cell's top and bottom, then its left and right sides, all in pen group 5.
void writeFrame(Context& c, const Band& b)
{
    c.pen(5);
    for (int m = 0; m < 6; ++m) {
        c.w.line(b.columns.valueLeft, b.yt(m), b.columns.valueRight, b.yt(m));
        c.w.line(b.columns.valueLeft, b.yb(m), b.columns.valueRight, b.yb(m));
        c.w.line(b.columns.valueLeft, b.yt(m), b.columns.valueLeft, b.yb(m));
    }
    for (int m = 0; m < 6; ++m) {
        // The JWW title cell's top lies 1·S below the row top, where the
        // AutoCAD frame uses the half-gap line (the same at the default gap).
        c.w.line(b.columns.titleLeft, b.Y(m) - c.sh(), b.columns.titleRight, b.Y(m) - c.sh());
        c.w.line(b.columns.titleLeft, b.yb(m), b.columns.titleRight, b.yb(m));
    }
    for (int m = 0; m < 6; ++m) {
        c.w.line(b.columns.titleLeft, b.yt(m), b.columns.titleLeft, b.yb(m));
        c.w.line(b.columns.titleRight, b.yt(m), b.columns.titleRight, b.yb(m));
    }
}

// The middle of gradient section j along the route.
double sectionMiddle(const Context& c, int j)
{
    // fabs drops any sign on the reference stations before they are averaged. The first row's
    // station is subtracted and ×1000 gives x, the same scale as the section ticks. E.g. stations
    // 0.10 and 0.20 with a first station of 0.00 give 150.
    const double a = std::fabs(c.m.RefStation[static_cast<std::size_t>(j + 1)]);
    const double b = std::fabs(c.m.RefStation[static_cast<std::size_t>(j)]);
    return ((a + b) * 0.5 - c.val(1, F::Station)) * 1000;
}

// One less than the reference points after clamping to [0, MaxProfileRows]. With 0 or 1 points the
// result is −1 or 0, and the section loops do not run.
int sections(const Context& c) { return std::clamp<int>(c.m.RefPointCount, 0, route::MaxProfileRows) - 1; }

void writeBandValues(Context& c, const Band& b)
{
    const route::Model& m = c.m;
    auto band = [&](int i, int col) -> const std::string& {
        return m.BandText[static_cast<std::size_t>(i)][static_cast<std::size_t>(col)];
    };
    // The text baseline is 3 paper units above the top of row r. The station row uses Y(6), the
    // bottom of the last frame row.
    auto y = [&](int r) { return b.Y(r) + c.paper(3); };
    auto put = [&](double x, float yv, const std::optional<std::string>& t) {
        if (t) c.w.text(x, yv, Tail::Up, *t);
    };
    // x_up is a Single, x_down a Double: keep each in its own precision.
    auto putUp = [&](int i, float yv, const std::optional<std::string>& t) {
        if (t) c.w.text(xUp(c, i), yv, Tail::Up, *t);
    };
    auto putDown = [&](int i, float yv, const std::optional<std::string>& t) {
        // Upstream values start at row 2, so row 1's downstream value takes the upstream x, where
        // no other text stands.
        if (i == 1) putUp(1, yv, t);
        else put(xDown(c, i), yv, t);
    };

    // Station and span rows are filled only when DrawStation is 1, and ground heights only with
    // DrawGroundLine. Depth, invert and cover values are always written.
    if (m.DrawStation == 1) {
        for (int i = 1; i <= c.rows(); ++i) putUp(i, y(6), fixedText(c, band(i, F::Station), 2, "測点（" + rowName(i) + "）"));
        for (int i = 1; i <= c.rows(); ++i) putUp(i, y(5), fixedText(c, band(i, F::Span), 2, "単距（" + rowName(i) + "）"));
    }
    if (m.DrawGroundLine == 1)
        for (int i = 1; i <= c.rows(); ++i)
            putUp(i, y(1), fixedText(c, band(i, F::GroundHeight), 3, "地盤高（" + rowName(i) + "）"));

    auto dig = [&](int i) -> const auto& { return m.Rows[static_cast<std::size_t>(i)].DigDepthText; };
    for (int i = 2; i <= c.rows(); ++i)
        putUp(i, y(4), fixedText(c, dig(i)[1], 2, "掘削深（" + rowName(i) + " 上流側）"));
    for (int i = 1; i <= c.rows() - 1; ++i) {
        const auto& d = dig(i);
        // The downstream depth is written only when its text differs from the upstream one. The
        // comparison is on text, so 1.5 and 1.50 are both written.
        if (d[1] != d[2]) putDown(i, y(4), fixedText(c, d[2], 2, "掘削深（" + rowName(i) + " 下流側）"));
    }

    for (int i = 2; i <= c.rows(); ++i)
        putUp(i, y(3), fixedText(c, band(i, F::InvertUp), 3, "管底高（" + rowName(i) + " 上流側）"));
    for (int i = 1; i <= c.rows() - 1; ++i)
        if (band(i, F::InvertUp) != band(i, F::InvertDown))
            putDown(i, y(3), fixedText(c, band(i, F::InvertDown), 3, "管底高（" + rowName(i) + " 下流側）"));

    // Cover texts bypass fixedText: they are written as given, never checked as numbers, and never
    // add a note.
    for (int i = 2; i <= c.rows(); ++i) putUp(i, y(2), band(i, F::CoverUp));
    for (int i = 1; i <= c.rows() - 1; ++i)
        if (band(i, F::CoverUp) != band(i, F::CoverDown)) putDown(i, y(2), band(i, F::CoverDown));
}

// The texts of the route-name row.
void writeRouteRow(Context& c, double rv)
{
    const route::Model& m = c.m;
    // NS is one number-text height in drawing units. Text widths below are estimated as a fraction
    // of NS per rt::Len unit of the string.
    const double NS = static_cast<double>(m.NumberTextSize) * c.sh();
    const int count = sections(c);
    auto idx = [](int j) { return static_cast<std::size_t>(j); };
    // Route names and diameters are written only with DataSet 0. Gradients and section lengths are
    // written in every mode.
    if (m.DataSet == 0) {
        const float y = -(m.BandNumberPos - 5) * c.sh();
        for (int j = 1; j <= count; ++j) {
            const std::string& name = m.SectionRoute[idx(j)];
            if (name.empty()) continue;
            // The name is shifted left by 2.3·rv, which lands it on the marker circle that
            // ExportBandJww draws at the same x. It is then shifted a further 0.3·NS per rt::Len
            // unit of the name.
            c.w.text(sectionMiddle(c, j) - 2.3 * rv - 0.3 * NS * rt::Len(name), y, Tail::Horizontal, name);
        }
        const float yd = -(m.BandNumberPos - 10) * c.sh();
        for (int j = 1; j <= count; ++j) {
            // A section diameter of 0 writes no diameter text.
            if (m.SectionPipeDia[idx(j)] == 0) continue;
            c.w.text(sectionMiddle(c, j) - 0.5 * NS * rt::Len(m.SectionRoute[idx(j)]), yd, Tail::Horizontal,
                     "◎" + rt::PaddedText(m.SectionPipeDia[idx(j)]));
        }
    }
    // Gradients use the same baseline as the route names do with DataSet 0, and each is centred as
    // if four NS wide, whatever the text's length.
    const float yg = -(m.BandNumberPos - 5) * c.sh();
    for (int j = 1; j <= count; ++j)
        c.w.text(sectionMiddle(c, j) - 0.5 * NS * 4, yg, Tail::Horizontal, rt::GeneralText(m.SectionGrade[idx(j)]) + " ‰");
    const float yl = -m.BandNumberPos * c.sh();
    // Each length is the difference of the two reference stations, narrowed to float before
    // StrText formats it.
    for (int j = 1; j <= count; ++j)
        c.w.text(sectionMiddle(c, j) - 0.5 * NS * 4, yl, Tail::Horizontal,
                 rt::StrText(static_cast<float>(m.RefStation[idx(j + 1)] - m.RefStation[idx(j)])));
}

void writeSpans(Context& c)
{
    const route::Model& m = c.m;
    const double NS = static_cast<double>(m.NumberTextSize) * c.sh();
    // With a DataSet other than 0, the spans rise by one NS above the section line.
    const double y = m.DataSet == 0 ? -static_cast<double>(m.BandSectionPos) * c.sh()
                                    : NS - static_cast<double>(m.BandSectionPos) * c.sh();
    for (int i = 1; i <= c.rows() - 1; ++i) {
        // The span of the section between rows i and i+1 is stored on row i+1. The two station x
        // values are summed in float before widening.
        const std::string& span = m.BandText[static_cast<std::size_t>(i + 1)][F::Span];
        const double x = static_cast<double>(c.x(i + 1) + c.x(i)) * 0.5 - 0.5 * NS * rt::Len(span);
        c.w.text(x, y, Tail::Horizontal, span);
    }
}

void writeManholeNames(Context& c)
{
    const route::Model& m = c.m;
    // T is the y of the highest ground, in float. Every name and drop note is placed against it,
    // not against the row's own ground.
    const float T = static_cast<float>(c.y(c.in.maxGroundHeight));
    const double outflow = rt::Val(m.OutflowPipe[0]);
    const double NS = static_cast<double>(m.NumberTextSize) * c.sh();
    for (int i = 1; i <= c.rows(); ++i) {
        if (c.isChangePoint(i)) continue;
        // Before the last row the depth uses the row's downstream invert. On the last row it uses
        // the outflow invert, or the row's own upstream invert when the outflow value is 0. E.g.
        // ground 12.50 and bottom 10.20 give 深 2.30 m.
        const double bottom = i < c.rows() ? c.val(i, F::InvertDown) : (outflow != 0 ? outflow : c.val(i, F::InvertUp));
        const std::string name = m.text(i, F::ManholeNo) + " " + m.Rows[static_cast<std::size_t>(i)].ManholeType + " 深 " +
                                 route::FormatFixed2(c.val(i, F::GroundHeight) - bottom) + " m";
        const float x = c.x(i) + c.paper(3);
        // With a DataSet other than 0 the name rises by a further 1.2·NS.
        if (m.DataSet == 0)
            c.w.text(x, T + c.paper(23), Tail::Leader, name);
        else
            c.w.text(x, static_cast<double>(T + c.paper(23)) + 1.2 * NS, Tail::Leader, name);

        // Row 1 gets no drop note. The last row gets one only against a non-zero outflow invert.
        if (i == 1) continue;
        double D = 0;
        if (i < c.rows()) D = c.val(i, F::InvertDown);
        else if (outflow != 0) D = outflow;
        else continue;
        // The drop is taken in single precision and judged by DropNeedsLeader, the same rule
        // hasDropPipe uses, so the note and its offset leader appear together.
        const float drop = rt::ToSingle(std::fabs(c.val(i, F::InvertUp) - D));
        if (!profiledraw::DropNeedsLeader(drop)) continue;
        c.w.text(c.x(i) + c.paper(20), T + c.paper(23), Tail::Leader,
                 "副管取付　H= " + rt::GeneralText(profiledraw::RoundedDrop(drop)) + " m");
    }
}

// The four texts of a side pipe beside its label circle: route name,
// diameter, gradient and invert.
struct PipeTexts {
    // nameX and nameY place the route name centred on the label circle. x and y place the other
    // three texts.
    double nameX = 0, nameY = 0;
    float x = 0;          // of the other three
    double y = 0;         // b, the y of the invert
    float a = 0;          // how far below the invert the gradient stands
    std::string name, dia, grade;
    std::optional<std::string> invert;
};

void writePipeTexts(Context& c, const PipeTexts& p)
{
    c.w.text(p.nameX, p.nameY, Tail::Horizontal, p.name);
    // Positions are measured down from the invert y. If a is 300 and paper(5) is 50, the diameter
    // sits 250 below, the gradient 300 and the invert 350.
    c.w.text(p.x, p.y - (p.a - c.paper(5)), Tail::Horizontal, p.dia);
    c.w.text(p.x, p.y - p.a, Tail::Horizontal, p.grade);
    // An invert left as nullopt drops only that text; the other three are still written.
    if (p.invert) c.w.text(p.x, p.y - (p.a + c.paper(5)), Tail::Horizontal, *p.invert);
}

void writeOuterPipeTexts(Context& c, double rv)
{
    const route::Model& m = c.m;
    const double NS = static_cast<double>(m.NumberTextSize) * c.sh();
    auto texts = [&](const route::Table<std::string, 4>& items, bool inflow) {
        // No texts are written when PipePresent rejects the invert field.
        if (!profiledraw::PipePresent(items[0])) return;
        PipeTexts p;
        p.y = c.y(rt::Val(items[0]));
        p.a = c.paper(30);
        const int L = rt::Len(rt::Trim(items[3]));
        // circleX is the left edge of the label circle drawn by WriteOuterPipes, and adding rv
        // gives its centre. The name is centred on that point by half an NS per rt::Len unit.
        const double circleX = inflow ? static_cast<double>(c.x(1) - c.paper(50)) : static_cast<double>(c.x(c.rows()) + c.paper(5));
        p.nameX = circleX + rv - 0.5 * NS * L;
        // a equals the 30-paper drop of the leader, so nameY is the y of the circle's centre.
        p.nameY = p.y - p.a + rv;
        p.x = inflow ? c.x(1) - c.paper(30) : c.x(c.rows()) + c.paper(30);
        // Only the outflow name gets a leading space.
        p.name = inflow ? items[3] : " " + items[3];
        p.dia = "◎" + items[2];
        p.grade = route::FormatFixed2(rt::Val(items[1])) + " %";
        // The invert is written as its raw text, not reformatted.
        p.invert = items[0];
        writePipeTexts(c, p);
    };
    texts(m.InflowPipe, true);
    texts(m.OutflowPipe, false);
}

void writeJunctionTexts(Context& c, double rv)
{
    const route::Model& m = c.m;
    const double NS = static_cast<double>(m.NumberTextSize) * c.sh();
    // items[first..first+3] hold invert, gradient, diameter and name. Each row carries two
    // junction pipes, at 1 and 5, placed 60 and 40 paper units below their inverts.
    auto pipe = [&](int i, int first, float a) {
        const auto& items = m.Rows[static_cast<std::size_t>(i)].JunctionPipe;
        auto item = [&](int k) -> const std::string& { return items[static_cast<std::size_t>(first + k)]; };
        if (!profiledraw::PipePresent(item(0))) return;
        // On the last row the circle and texts go left of the station, mirroring
        // WriteJunctionPipes.
        const bool last = i == c.rows();
        PipeTexts p;
        p.y = c.y(rt::Val(item(0)));
        p.a = a;
        const int L = rt::Len(rt::Trim(item(3)));
        const double circleX = last ? static_cast<double>(c.x(c.rows()) - c.paper(50)) : static_cast<double>(c.x(i) + c.paper(5));
        p.nameX = circleX + rv - 0.5 * NS * L;
        p.nameY = p.y - a + rv;
        p.x = last ? c.x(c.rows()) - c.paper(30) : c.x(i) + c.paper(30);
        p.name = " " + item(3);
        p.dia = "◎" + item(2);
        p.grade = route::FormatFixed2(rt::Val(item(1))) + " %";
        // A 管底高 that is not a number loses its text; the export names it
        // once for the whole pipe, as the AutoCAD drawing does (LeftOutSections).
        if (const std::optional<double> invert = rt::StrictVal(item(0)))
            p.invert = route::FormatFixed3(*invert);
        writePipeTexts(c, p);
    };
    auto row = [&](int i) {
        pipe(i, 1, c.paper(60));
        pipe(i, 5, c.paper(40));
    };
    for (int i = 1; i <= c.rows() - 1; ++i) row(i);
    row(c.rows());
}

void writeBuriedTexts(Context& c)
{
    const route::Model& m = c.m;
    // Every buried-utility text is placed against the first row's ground height.
    const double g = c.y(c.val(1, F::GroundHeight));
    auto texts = [&](float distance, float invert, const std::string& name) {
        // A distance of 0 marks an unused entry and writes nothing.
        if (distance == 0) return;
        // x is the distance ×1000 plus 2 paper units, in float. The name goes 6 paper units above
        // the ground and the invert 0.5 below.
        const float x = distance * 1000 + c.paper(2);
        c.w.text(x, g + c.paper(6), Tail::Leader, name);
        c.w.text(x, g - c.paper(0.5f), Tail::Leader, route::FormatFixed3(invert));
    };
    // Counts are clamped to 0..10, and entries are read from index 1.
    const int pipes = std::clamp<int>(m.BuriedPipeCount, 0, 10);
    for (int k = 1; k <= pipes; ++k)
        texts(m.BuriedPipe[static_cast<std::size_t>(k)][1], m.BuriedPipe[static_cast<std::size_t>(k)][2],
              m.BuriedPipeName[static_cast<std::size_t>(k)]);
    const int boxes = std::clamp<int>(m.BuriedBoxCount, 0, 10);
    for (int k = 1; k <= boxes; ++k)
        texts(m.BuriedBox[static_cast<std::size_t>(k)][1], m.BuriedBox[static_cast<std::size_t>(k)][2],
              m.BuriedBoxName[static_cast<std::size_t>(k)]);
}

void WriteJwwElevationLabels(Context& c)
{
    const std::optional<profiledraw::ElevationSteps> steps =
        profiledraw::ComputeElevationSteps(c.in.maxGroundHeight, c.datumLevel());
    // When no step range exists, this throws std::range_error with ElevationRangeMessage out of
    // ExportBandJww.
    if (!steps) throw std::range_error(profiledraw::ElevationRangeMessage);
    const int d = steps->r, last = steps->end;
    const float x = -c.m.BandTitlePos * c.sh();
    int f = 0;
    // f counts levels from 1. Only levels divisible by 5 get a label, at f·1000·heightFactor,
    // reading datum + f. E.g. with r = 7, level 10 has f = 3 and is labelled datum + 3.00.
    for (int level = d + 1; level <= last; ++level) {
        ++f;
        if (level % 5 != 0) continue;
        c.w.text(x, c.heightFactor() * static_cast<float>(f * 1000), Tail::Horizontal,
                 "    " + route::FormatFixed2(static_cast<double>(c.datumLevel()) + f));
    }
}

// Writes the title, centred over the profile, 125 paper millimetres above
// its highest ground point.
void writeTitle(Context& c)
{
    // TitleBaseY from PlaceProfileTitle serves as the highest ground y. WriteTitleLines places its
    // rules at 120 and 122 paper units from the same base.
    const float maxGroundY = profiledraw::PlaceProfileTitle(c.m, c.points(), c.in.titleText).TitleBaseY;
    const float y = c.paper(125) + maxGroundY;
    // x is the midpoint of the first and last stations minus half the estimated text width, at
    // TitleTextSize·0.5·sh per rt::Len unit.
    const double x = static_cast<double>(c.x(c.rows()) + c.x(1)) * 0.5 -
                     c.m.TitleTextSize * 0.5 * static_cast<double>(c.sh()) * rt::Len(c.in.titleText);
    c.w.text(x, y, Tail::Horizontal, c.in.titleText);
}

}  // namespace

// Each pen call selects the group for the records that follow, so moving a write across a pen call
// changes its pen group.
void ExportBandJww(Context& c)
{
    const route::Model& m = c.m;
    const Band b = bandGeometry(c);

    // The frame and the row titles are drawn only with DataSet 0 and DrawStationFrame 1.
    if (m.DataSet == 0 && m.DrawStationFrame == 1) writeFrame(c, b);

    if (m.DrawStation == 1) {
        c.pen(0);
        // Station ticks go on the five inner row boundaries, Y(1) to Y(5), each reaching one sh
        // above and below.
        for (int j = 1; j <= 5; ++j)
            for (int i = 1; i <= c.rows(); ++i) c.w.line(c.x(i), b.Y(j) + c.sh(), c.x(i), b.Y(j) - c.sh());
    }

    c.pen(5);
    // rv stays 0 unless DataSet is 0 and DrawRouteName is 1. The route-row, outer-pipe and
    // junction texts then add no radius offset.
    double rv = 0;
    if (m.DataSet == 0 && m.DrawRouteName == 1) {
        // The radius is kept on the context as text, and rv is that text parsed back, so circle
        // and text offsets use the same rounded value.
        c.radiusText = CircleRadiusText(c);
        rv = rt::Val(c.radiusText);
        // Circle centres sit one radius above the route-name base line at −BandNumberPos·sh.
        const double y = rv - static_cast<double>(m.BandNumberPos) * c.sh();
        for (int k = 1; k <= sections(c); ++k) c.w.circle(sectionMiddle(c, k) - 2.3 * rv, y, rv);
    }

    c.pen(6);
    // Row titles start (8 − BandTitlePos)·sh right of the first station, 4 paper units above each
    // row's bottom, in pen group 6.
    if (m.DataSet == 0 && m.DrawStationFrame == 1)
        for (int r = 0; r < 6; ++r)
            c.w.text(c.x(1) + (8 - m.BandTitlePos) * c.sh(), b.Y(r + 1) + c.paper(4), Tail::RowTitle,
                     profiledraw::BandRowTitles[static_cast<std::size_t>(r)]);

    // Band values are written in pen group 6, which was set before the row titles.
    writeBandValues(c, b);

    if (m.DrawRouteName == 1) writeRouteRow(c, rv);
    writeSpans(c);
    if (m.DrawManholeName == 1) writeManholeNames(c);
    if (m.DrawOuterPipe == 1) writeOuterPipeTexts(c, rv);
    if (m.DrawJunction == 1) writeJunctionTexts(c, rv);
    if (m.DrawBuried == 1) writeBuriedTexts(c);
    if (m.DrawScaleNote == 1) {
        c.w.text(-c.paper(80), c.paper(5), Tail::Horizontal, "S=1:" + c.in.screen.shText);
        c.w.text(-c.paper(60), c.paper(15), Tail::Up, "S=1:" + c.in.screen.svText);
    }
    if (m.DrawDatumLine == 1)
        c.w.text(-m.BandTitlePos * c.sh(), 0, Tail::Horizontal, "D.L=" + route::FormatFixed2(c.in.screen.dl()));

    // Throws std::range_error when the elevation steps cannot be computed; every record before
    // this point is already written.
    if (m.DrawRuler == 1) WriteJwwElevationLabels(c);
    if (m.DrawTitle == 1) writeTitle(c);
}

}  // namespace jww::detail
