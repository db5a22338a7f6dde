// The profile elements of the JWW file: ground and station lines, leaders,
// base lines, section ticks, pipes with walls and foundation, side pipes,
// junction pipes, buried utilities, datum line, elevation scale, title lines.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "jww/context.h"
#include "profiledraw/elevation_scale.h"
#include "profiledraw/rules.h"
#include "runtime/numtext.h"

namespace jww::detail {

using F = route::ProfileRow;

// Reads a row's text through rt::Val. Unlike fixedText, this never rejects a field or adds a note.
double Context::val(int row, int field) const { return rt::Val(m.text(row, field)); }

// Matches the text exactly against ChangePointName. Change points get no leader, no name and no
// depth.
bool Context::isChangePoint(int row) const { return m.text(row, F::ManholeNo) == route::ChangePointName; }

std::string CircleRadiusText(const Context& c)
{
    // Half of BandCircleDia times sh, turned into text. Callers parse it back with rt::Val, so
    // every circle radius is the rounded text value.
    return rt::GeneralText(static_cast<double>(c.m.BandCircleDia) * 0.5 * static_cast<double>(c.sh()));
}

void WriteGroundAndStations(Context& c)
{
    c.pen(1);
    // Ground is drawn as one segment for each consecutive pair of stations, in pen group 1.
    for (int i = 1; i <= c.rows() - 1; ++i) c.w.line(c.x(i), c.ground(i), c.x(i + 1), c.ground(i + 1));
    c.pen(3);
    // Station lines run from the section line at −BandSectionPos·sh up to each row's ground.
    const double bottom = -static_cast<double>(c.m.BandSectionPos) * static_cast<double>(c.sh());
    for (int i = 1; i <= c.rows(); ++i) c.w.line(c.x(i), bottom, c.x(i), c.ground(i));
}

namespace {

// The drop at a manhole, taken in single precision, gets a drop-pipe leader
// and note by the rule both outputs share: its own inverts for a row before
// the last; against the outflow pipe's invert for the last
// row, and none when there is no outflow invert.
bool hasDropPipe(const Context& c, int i)
{
    if (i == 1) return false;
    const double up = c.val(i, F::InvertUp);
    // Rows before the last compare their own two inverts in single precision. E.g. 10.200 up and
    // 10.450 down give a drop of 0.25 for DropNeedsLeader to judge.
    if (i < c.rows()) return profiledraw::DropNeedsLeader(rt::ToSingle(std::fabs(c.val(i, F::InvertDown) - up)));
    const double outflow = rt::Val(c.m.OutflowPipe[0]);
    // An outflow value of 0 counts as no outflow invert, so the last row then gets no drop pipe.
    if (outflow == 0) return false;
    return profiledraw::DropNeedsLeader(rt::ToSingle(std::fabs(up - outflow)));
}

}  // namespace

void WriteLeaders(Context& c)
{
    c.pen(4);
    const float T = static_cast<float>(c.y(c.in.maxGroundHeight));
    // Leaders rise from 3 paper units above each row's ground to paper(20) above the highest
    // ground. They then slant 75 paper units right, up to paper(50).
    const float top = T + c.paper(20), slantTop = T + c.paper(50);
    for (int i = 1; i <= c.rows(); ++i) {
        if (c.isChangePoint(i)) continue;
        c.w.line(c.x(i), c.ground(i) + c.paper(3), c.x(i), top);
    }
    for (int i = 1; i <= c.rows(); ++i) {
        if (c.isChangePoint(i)) continue;
        c.w.line(c.x(i), top, c.x(i) + c.paper(75), slantTop);
        // A manhole with a drop pipe gets a second slanted leader, starting paper(15) to the right
        // and joined back to the station by a short horizontal line. writeManholeNames puts the
        // drop note at x + paper(20).
        if (!hasDropPipe(c, i)) continue;
        c.w.line(c.x(i), c.ground(i) + c.paper(3), c.x(i), top);
        c.w.line(c.x(i) + c.paper(15), top, c.x(i), top);
        c.w.line(c.x(i) + c.paper(15), top, c.x(i) + c.paper(90), slantTop);
    }
}

void WriteBaseLine(Context& c)
{
    // Sets no pen, so the line takes the group left by the previous writer. It runs from x = 0 to
    // the last station.
    const float y = -c.m.BandSectionPos * c.sh();
    c.w.line(0, y, c.x(c.rows()), y);
}

void WriteSectionTicks(Context& c)
{
    c.pen(3);
    const double first = c.val(1, F::Station);
    const float y1 = -c.m.BandNumberPos * c.sh(), y2 = -c.m.BandSectionPos * c.sh();
    // A tick goes at every reference point from 1 to the clamped count, reaching from the
    // route-name line down to the section line. x is (station − first row's station)·1000.
    const int count = std::clamp<int>(c.m.RefPointCount, 0, route::MaxProfileRows);
    for (int k = 1; k <= count; ++k) {
        const double x = (static_cast<double>(c.m.RefStation[static_cast<std::size_t>(k)]) - first) * 1000;
        c.w.line(x, y1, x, y2);
    }
}

void WritePipes(Context& c)
{
    c.pen(0);
    // The invert line of each section runs from row i's downstream invert to row i+1's upstream
    // invert.
    for (int i = 1; i <= c.rows() - 1; ++i) c.w.line(c.x(i), c.invertDown(i), c.x(i + 1), c.invertUp(i + 1));
    for (int i = 1; i <= c.rows() - 1; ++i) {
        // The crown rises heightFactor × row i's PipeDia above the invert, e.g. 300 units for a
        // value of 300 with factor 1.
        const double rise = static_cast<double>(c.heightFactor()) * c.val(i, F::PipeDia);
        c.w.line(c.x(i), c.invertDown(i) + rise, c.x(i + 1), c.invertUp(i + 1) + rise);
    }
}

void WritePipeWalls(Context& c)
{
    c.pen(0);
    for (int i = 1; i <= c.rows() - 1; ++i) {
        // Wall thicknesses are multiplied by 1000 before heightFactor, bringing them to PipeDia's
        // scale. The bottom wall line lies below the invert and the top one above the crown.
        const float t = c.m.Rows[static_cast<std::size_t>(i)].BottomThick * 1000 * c.heightFactor();
        c.w.line(c.x(i), c.invertDown(i) - t, c.x(i + 1), c.invertUp(i + 1) - t);
    }
    for (int i = 1; i <= c.rows() - 1; ++i) {
        const double t =
            (static_cast<double>(c.m.Rows[static_cast<std::size_t>(i)].TopThick * 1000) + c.val(i, F::PipeDia)) * c.heightFactor();
        c.w.line(c.x(i), c.invertDown(i) + t, c.x(i + 1), c.invertUp(i + 1) + t);
    }
}

void WriteFoundation(Context& c)
{
    c.pen(0);
    for (int i = 1; i <= c.rows() - 1; ++i) {
        const auto r = static_cast<std::size_t>(i);
        // The foundation line lies below the invert by row i's bottom wall plus its foundation
        // thickness, e.g. 0.05 + 0.10 gives 150·heightFactor.
        const float f = (c.m.Rows[r].BottomThick + c.m.Rows[r].RowFoundation) * 1000 * c.heightFactor();
        c.w.line(c.x(i), c.invertDown(i) - f, c.x(i + 1), c.invertUp(i + 1) - f);
    }
}

void WriteRouteNameBaseLine(Context& c)
{
    c.pen(4);
    const float y = -c.m.BandNumberPos * c.sh();
    c.w.line(c.x(1), y, c.x(c.rows()), y);
}

namespace {

// A side pipe of the route's ends: invert, gradient and diameter as numbers.
struct EndPipe {
    bool present = false;
    double invert = 0, grade = 0, dia = 0;
};

// Items 0 to 2 hold invert, gradient and diameter. The values are read even when the pipe is
// absent, and callers act only on present pipes.
EndPipe endPipe(const route::Table<std::string, 4>& items)
{
    EndPipe p;
    p.present = profiledraw::PipePresent(items[0]);
    p.invert = rt::Val(items[0]);
    p.grade = rt::Val(items[1]);
    p.dia = rt::Val(items[2]);
    return p;
}

}  // namespace

void WriteOuterPipes(Context& c)
{
    const EndPipe in = endPipe(c.m.InflowPipe), out = endPipe(c.m.OutflowPipe);
    const float X1 = c.x(1), Xn = c.x(c.rows());
    c.pen(2);
    if (in.present) {
        // Inflow lines run 10000 units left, with the invert rising by grade·10/1000; a grade of
        // 2.0 adds 0.02. Outflow mirrors this, falling to the right.
        const float a1 = static_cast<float>(in.invert + in.grade * 10 / 1000);
        // Crown lines add the diameter /1000 to the invert.
        const float a2 = static_cast<float>(in.invert + in.grade * 10 / 1000 + in.dia / 1000);
        c.w.line(X1, c.y(in.invert), X1 - 10000, c.y(a1));
        c.w.line(X1, c.y(in.dia / 1000 + in.invert), X1 - 10000, c.y(a2));
    }
    if (out.present) {
        const float b1 = static_cast<float>(out.invert - out.grade * 10 / 1000);
        const float b2 = static_cast<float>(out.invert - out.grade * 10 / 1000 + out.dia / 1000);
        c.w.line(Xn, c.y(out.invert), Xn + 10000, c.y(b1));
        c.w.line(Xn, c.y(out.dia / 1000 + out.invert), Xn + 10000, c.y(b2));
    }

    c.pen(4);
    const double ya = c.y(in.invert), yb = c.y(out.invert);
    // Leaders drop paper(30), then run level out to paper(50) from the end station.
    // writeOuterPipeTexts uses the same 30 for its text offset.
    const double drop = c.paper(30);
    if (in.present) {
        c.w.line(X1, ya, X1 - c.paper(6), ya - drop);
        c.w.line(X1 - c.paper(6), ya - drop, X1 - c.paper(50), ya - drop);
    }
    if (out.present) {
        c.w.line(Xn, yb, Xn + c.paper(6), yb - drop);
        c.w.line(Xn + c.paper(6), yb - drop, Xn + c.paper(50), yb - drop);
    }
    // Circles rest one radius above the leader. The inflow circle's left edge is at the leader's
    // far end, and the outflow circle's left edge is paper(5) past the last station.
    const double r = rt::Val(CircleRadiusText(c));
    if (in.present) c.w.circle(static_cast<double>(X1 - c.paper(50)) + r, ya - drop + r, r);
    if (out.present) c.w.circle(static_cast<double>(Xn + c.paper(5)) + r, yb - drop + r, r);
}

void WriteJunctionPipes(Context& c)
{
    c.pen(2);
    const double r = rt::Val(CircleRadiusText(c));
    // drop is 60 paper units for the pipe at item 1 and 40 for the one at item 5. s flips the
    // leaders and circles to the left of the last row's station.
    auto pipe = [&](int i, int first, float drop) {
        const auto& items = c.m.Rows[static_cast<std::size_t>(i)].JunctionPipe;
        const std::string& invertText = items[static_cast<std::size_t>(first)];
        const std::string& diaText = items[static_cast<std::size_t>(first + 2)];
        if (!profiledraw::PipePresent(invertText)) return;
        const bool last = i == c.rows();
        const float s = last ? -1.0f : 1.0f;
        const double yj = c.y(rt::Val(invertText));
        const float Xi = c.x(i);
        c.w.line(Xi, yj, Xi + s * c.paper(6), yj - drop);
        c.w.line(Xi + s * c.paper(6), yj - drop, Xi + s * c.paper(50), yj - drop);
        // A section that cannot be drawn is left out alone; the export tells
        // the user as the AutoCAD drawing does (LeftOutSections).
        if (profiledraw::JunctionSectionDrawable(invertText, diaText)) {
            // The ellipse is centred at elevation invert + dj·0.5/1000, e.g. at 10.15 for invert
            // 10.0 and dj 300.
            const double j = *rt::StrictVal(invertText), dj = *rt::StrictVal(diaText);
            c.w.ellipse(Xi, c.y(j + dj * 0.5 / 1000), dj * 0.5, c.heightFactor());
        }
        // The circle's centre matches writeJunctionTexts' circleX plus the radius, so the name
        // text is centred on it.
        const double cx = last ? static_cast<double>(c.x(c.rows()) - c.paper(50)) + r : static_cast<double>(Xi + c.paper(5)) + r;
        c.w.circle(cx, yj - drop + r, r);
    };
    auto row = [&](int i) {
        pipe(i, 1, c.paper(60));
        pipe(i, 5, c.paper(40));
    };
    for (int i = 1; i <= c.rows() - 1; ++i) row(i);
    row(c.rows());
}

void WriteDatumLine(Context& c)
{
    c.pen(4);
    // The datum line lies at y 0, from BandTitlePos·sh left of the first station to paper(5) past
    // the last.
    c.w.line(c.x(1) - c.m.BandTitlePos * c.sh(), 0, c.x(c.rows()) + c.paper(5), 0);
}

void WriteJwwElevationScale(Context& c)
{
    const std::optional<profiledraw::ElevationSteps> steps =
        profiledraw::ComputeElevationSteps(c.in.maxGroundHeight, c.datumLevel());
    // Uses the same range check as WriteJwwElevationLabels; with no range, both throw
    // std::range_error.
    if (!steps) throw std::range_error(profiledraw::ElevationRangeMessage);
    const int first = steps->r + 1, last = steps->end;
    const float X1 = c.x(1);
    int tick = 0;
    // Draws one tick per level from r + 1 to end, 1000·heightFactor apart. Levels divisible by 5
    // get the long tick reaching the title position, the same levels that get labels.
    for (int i = first; i <= last; ++i) {
        ++tick;
        const float y = static_cast<float>(tick * 1000) * c.heightFactor();
        if (i % 5 == 0)
            c.w.line(X1 - c.m.BandTitlePos * c.sh(), y, X1 - c.paper(49), y);
        else
            c.w.line(X1 - c.paper(55), y, X1 - c.paper(49), y);
    }
    const float bottom = -c.m.BandNumberPos * c.sh();
    // The two uprights, paper(50) and paper(49) left of the first station, run from the route-name
    // line up to end·1000·heightFactor.
    const double height = static_cast<double>(last) * 1000 * c.heightFactor();
    c.w.line(X1 - c.paper(50), bottom, X1 - c.paper(50), height);
    c.w.line(X1 - c.paper(49), bottom, X1 - c.paper(49), height);
    // The mark beside the scale: a closed triangle left of it, drawn as three
    // line records so that every line of the file is a record of its own.
    c.w.line(-c.paper(65), c.paper(10), -c.paper(65), c.paper(40));
    c.w.line(-c.paper(65), c.paper(40), -c.paper(80), c.paper(10));
    c.w.line(-c.paper(80), c.paper(10), -c.paper(65), c.paper(10));
}

void WriteTitleLines(Context& c)
{
    const profiledraw::TitlePlacement title = profiledraw::PlaceProfileTitle(c.m, c.points(), c.in.titleText);
    const float maxGroundY = title.TitleBaseY;
    const double mid = static_cast<double>(c.x(1) + c.x(c.rows())) * 0.5;
    const double hw = c.m.TitleTextSize * 0.5 * static_cast<double>(c.sh());
    const int L = rt::Len(c.in.titleText);
    // The rules span from half the title's estimated width left of the midpoint to that half width
    // plus four more hw right. E.g. L = 10 gives mid − 10·hw to mid + 14·hw.
    const double xa = mid - hw * L, xb = hw * (L + 4) + mid;
    // The lower rule is at 120·sh, computed in double, and the upper at paper(122), in float, both
    // above the base from PlaceProfileTitle. The title text sits at paper(125).
    const double y1 = 120.0 * static_cast<double>(c.sh()) + maxGroundY;
    c.w.line(xa, y1, xb, y1);
    const float y2 = c.paper(122) + maxGroundY;
    c.w.line(xa, y2, xb, y2);
}

// Sets no pen, so pipes and boxes use the group the previous writer left.
void WriteBuried(Context& c)
{
    const double L = c.y(c.val(1, F::GroundHeight));
    // Leaders run up from paper(5) to paper(17) above the first row's ground, slanting paper(30)
    // to the right.
    const double leaderFoot = L + c.paper(5), leaderHead = L + c.paper(17);
    const int pipes = std::clamp<int>(c.m.BuriedPipeCount, 0, 10);
    for (int m = 1; m <= pipes; ++m) {
        const auto& u = c.m.BuriedPipe[static_cast<std::size_t>(m)];
        // Reads entries 1 to the clamped count: index 1 is the distance, 2 the invert and 3 the
        // diameter. The leader starts at the crown, invert + dia/1000.
        const float e = u[1], v = u[2], dia = u[3];
        const float x = e * 1000;
        c.w.line(x, c.y(static_cast<double>(v) + dia / 1000.0), x, leaderFoot);
        c.w.line(x, leaderFoot, x + c.paper(30), leaderHead);
        // The section is drawn only when BuriedSectionDrawable accepts the diameter; the leader is
        // drawn either way.
        if (profiledraw::BuriedSectionDrawable(dia))
            c.w.ellipse(x, c.y(static_cast<double>(v) + dia * 0.5 / 1000), dia * 0.5, c.heightFactor());
    }
    const int boxes = std::clamp<int>(c.m.BuriedBoxCount, 0, 10);
    for (int m = 1; m <= boxes; ++m) {
        const auto& b = c.m.BuriedBox[static_cast<std::size_t>(m)];
        // Boxes read distance, invert, width and height. Each is drawn as four paddedLine records,
        // from bottom-left back round to the start, with edges at distance ± half width, ×1000.
        const float e = b[1], v = b[2], w = b[3], h = b[4];
        const float x = e * 1000;
        c.w.line(x, c.y(static_cast<double>(v) + h), x, leaderFoot);
        c.w.line(x, leaderFoot, x + c.paper(30), leaderHead);
        const float xL = static_cast<float>((e - w * 0.5) * 1000), xR = static_cast<float>((e + w * 0.5) * 1000);
        const float yB = static_cast<float>(c.y(v)), yT = static_cast<float>(c.y(static_cast<double>(v) + h));
        c.w.paddedLine(xL, yB, xR, yB);
        c.w.paddedLine(xR, yB, xR, yT);
        c.w.paddedLine(xR, yT, xL, yT);
        c.w.paddedLine(xL, yT, xL, yB);
    }
}

}  // namespace jww::detail
