// The drawing commands: LINE, CIRCLE, ELLIPSE, RECTANG, DTEXT, PLINE and
// DONUT, with the prompts AutoCAD asks them through and what each answer does.

#include <cmath>
#include <tuple>
#include <utility>

#include "commands.h"

namespace acad {

namespace {

const Said DistanceRequired{"Requires numeric distance or second point.", "距離の数値または 2 点目が必要です。"};
const Said NumberRequired{"Requires numeric value.", "数値が必要です。"};
const Said PositiveRequired{"Value must be positive and nonzero.", "値は正の数で 0 以外でなければなりません。"};
const Said NotNegativeRequired{"Value must be positive or zero.", "値は正の数または 0 でなければなりません。"};
const Said NoLineToContinue{"No line or arc to continue.", "継続する線分または円弧がありません。"};
const Said Invalid{"Invalid", "無効です。"};

// Measures in all three coordinates, so points at different heights are farther apart than their
// plan positions show: (0,0,0) to (3,4,12) gives 13.
double Distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// The sine and cosine of an angle in degrees, exact at the right angles.
std::pair<double, double> SinCos(double degrees)
{
    // std::fmod keeps the sign of its first argument, so -450 gives -90 and 450 gives 90, which is
    // why the table lists the negative right angles too. Only exact multiples of 90 match; any
    // other angle falls through to std::sin and std::cos.
    const double turn = std::fmod(degrees, 360.0);
    for (const auto& [at, sin, cos] : {std::tuple{0.0, 0.0, 1.0}, {90.0, 1.0, 0.0}, {180.0, 0.0, -1.0},
                                       {270.0, -1.0, 0.0}, {-90.0, -1.0, 0.0}, {-180.0, 0.0, -1.0}, {-270.0, 1.0, 0.0}})
        if (turn == at)
            return {sin, cos};
    // The table exists because std::sin(M_PI) is about 1.2e-16 rather than 0, which would put text
    // stacked at 180 degrees a hair off its column.
    const double rad = degrees * M_PI / 180;
    return {std::sin(rad), std::cos(rad)};
}

// Gives the Distance-form default a prompt shows, or an empty Shown when `shown` is false, as
// CIRCLE's radius is before any circle has been made.
Shown CurrentIf(double v, bool shown) { return shown ? Shown{Shown::Form::Distance, v} : Shown{}; }

// ---- LINE ----

extern const PromptRow LineFirst, LineNext;

// A LINE ended after a single point makes nothing and leaves lastPoint as it was. After Close the
// last point is the first one again, so a later LINE continued with an empty answer starts from
// there.
Step FinishLine(Session& s)
{
    if (s.pending.points.size() >= 2) {
        s.lastPoint = s.pending.points.back();
        s.havePoint = true;
        s.make(std::move(s.pending));
    }
    return End();
}

// Resets the pending entity on every answer, including after an Undo that has come back here, so
// the line starts over.
Step TakeLineFirst(Session& s, const Answer& a)
{
    s.pending = Entity{};
    s.pending.kind = Kind::Line;
    std::optional<Point> p;
    if (a.empty()) {
        // An empty answer continues from where the last line ended.
        if (!s.havePoint)
            return Refuse(NoLineToContinue, "no previous point to continue from");
        p = s.lastPoint;
    } else {
        p = s.point(a);
        if (!p)
            return Refuse(PointRequired, "not a point");
    }
    s.pending.points.reserve(2);  // most lines have two points: room for both at once
    s.pending.points.push_back(*p);
    return Next(LineNext);
}

Step TakeLineNext(Session& s, const Answer& a)
{
    auto& points = s.pending.points;
    if (a.empty())
        return FinishLine(s);
    // With fewer than three points, Close is not taken as the option: the answer goes on to be
    // read as a point.
    if (a.is("Close") && points.size() >= 3) {
        points.push_back(points.front());
        return FinishLine(s);
    }
    // Undo with only the first point left goes back to the first-point prompt instead of emptying
    // the list.
    if (a.is("Undo")) {
        if (points.size() > 1) {
            points.pop_back();
            return Next(LineNext);
        }
        return Next(LineFirst);
    }
    const auto p = s.point(a);
    if (!p)
        return Refuse(PointRequired, "not a point");
    points.push_back(*p);
    return Next(LineNext);
}

const PromptRow LineFirst{"LINE first point", "Specify first point: ", "1 点目を指定: ", false, OnCancel::Discard,
                          TakeLineFirst, nullptr};
const PromptRow LineNext{"LINE next point", "Specify next point or [Close/Undo]: ",
                         "次の点を指定 または [閉じる(C)/元に戻す(U)]: ", false, OnCancel::Keep, TakeLineNext, nullptr};

// ---- CIRCLE ----

extern const PromptRow CircleCentre, CircleRadius, CircleDiameter;

// circleRadius outlives the command: the next CIRCLE's empty answer reuses it, and the radius and
// diameter prompts show it as their default.
Step MakeCircle(Session& s, double r)
{
    s.pending.radius = r;
    s.circleRadius = r;
    s.make(std::move(s.pending));
    s.circleJustMade = true;
    return End();
}

Step TakeCircleCentre(Session& s, const Answer& a)
{
    // An empty centre answer ends the command. pending is reset only once a centre point is
    // accepted.
    if (a.empty())
        return EndWithFault("no centre: the command ends without a circle");
    const auto p = s.point(a);
    if (!p)
        return Refuse(PointRequired, "not a point");
    s.pending = Entity{};
    s.pending.kind = Kind::Circle;
    s.pending.points = {*p};
    return Next(CircleRadius);
}

// A radius (or diameter) answer: a number, or a point at that distance from
// the centre; an empty answer takes the last circle's.
Step TakeCircleSize(Session& s, const Answer& a, double factor)
{
    // The factor is applied to typed numbers and to picked points but not to the remembered
    // radius. At the diameter prompt, 10 gives r = 5, a point (3,4) from a centre at (0,0) gives r
    // = 2.5, and an empty answer keeps the last radius unchanged.
    double r = 0;
    if (a.empty()) {
        if (!(s.circleRadius > 0))
            return Refuse(DistanceRequired, "no radius");
        r = s.circleRadius;
    } else if (const auto v = a.number()) {
        // The check is written as !(v > 0) so that zero, negatives and NaN are all refused.
        if (!(*v > 0))
            return Refuse(PositiveRequired, "not a radius");
        r = *v * factor;
    } else if (const auto p = s.point(a)) {
        // A point on the centre gives r = 0 and is refused like a zero number.
        r = Distance(s.pending.points[0], *p) * factor;
        if (!(r > 0))
            return Refuse(PositiveRequired, "not a radius");
    } else {
        return Refuse(DistanceRequired, "not a radius");
    }
    return MakeCircle(s, r);
}

Step TakeCircleRadius(Session& s, const Answer& a)
{
    // The Diameter option is tested before the answer is read as a number or a point.
    if (a.is("Diameter"))
        return Next(CircleDiameter);
    return TakeCircleSize(s, a, 1);
}

Step TakeCircleDiameter(Session& s, const Answer& a) { return TakeCircleSize(s, a, 0.5); }

Shown CurrentRadius(const Session& s) { return CurrentIf(s.circleRadius, s.circleRadius > 0); }
// Shows twice the stored radius, so a last radius of 2.5 appears as 5 at the diameter prompt.
Shown CurrentDiameter(const Session& s) { return CurrentIf(2 * s.circleRadius, s.circleRadius > 0); }

const PromptRow CircleCentre{"CIRCLE centre", "Specify center point for circle: ", "円の中心点を指定: ", false,
                             OnCancel::Discard, TakeCircleCentre, nullptr};
const PromptRow CircleRadius{"CIRCLE radius", "Specify radius of circle or [Diameter]{}: ",
                             "円の半径を指定 または [直径(D)]{}: ", false, OnCancel::Discard, TakeCircleRadius,
                             CurrentRadius};
const PromptRow CircleDiameter{"CIRCLE diameter", "Specify diameter of circle{}: ", "円の直径を指定{}: ", false,
                               OnCancel::Discard, TakeCircleDiameter, CurrentDiameter};

// ---- ELLIPSE ----

extern const PromptRow EllipseFirst, EllipseOtherEnd, EllipseCentre, EllipseAxisEnd, EllipseDistance;

Step TakeEllipseFirst(Session& s, const Answer& a)
{
    // pending is reset before the empty check, so the Center route reaches TakeEllipseCentre with
    // no points yet.
    s.pending = Entity{};
    s.pending.kind = Kind::Ellipse;
    if (a.empty())
        return EndWithFault("no axis end: the command ends without an ellipse");
    if (a.is("Center"))
        return Next(EllipseCentre);
    const auto p = s.point(a);
    if (!p)
        return Refuse(PointRequired, "not a point or the centre option");
    s.pending.points = {*p};
    return Next(EllipseOtherEnd);
}

// An axis end that must lie away from the point before it.
std::optional<Point> AxisPoint(Session& s, const Answer& a, Step& refused)
{
    // When the answer yields no point, an empty answer ends the command and any other answer is
    // refused. A point equal to points[0] (the first axis end, or the centre in the centre form)
    // is refused because the axis would have no length.
    const auto p = s.point(a);
    if (!p) {
        refused = a.empty() ? EndWithFault("no axis end: the command ends without an ellipse")
                            : Refuse(PointRequired, "not a point");
        return std::nullopt;
    }
    if (Distance(s.pending.points[0], *p) == 0) {
        refused = Refuse(Invalid, "the axis has no length");
        return std::nullopt;
    }
    return p;
}

Step TakeEllipseOtherEnd(Session& s, const Answer& a)
{
    Step refused;
    const auto p = AxisPoint(s, a, refused);
    if (!p)
        return refused;
    // Keep the centre first, as the centre form does.
    const Point first = s.pending.points[0];
    // The midpoint of the two axis ends becomes the centre. Ends at (0,0) and (10,0) give points
    // {(5,0),(10,0)}, the same shape the centre form builds.
    const Point centre{(first.x + p->x) / 2, (first.y + p->y) / 2, (first.z + p->z) / 2};
    s.pending.points = {centre, *p};
    return Next(EllipseDistance);
}

Step TakeEllipseCentre(Session& s, const Answer& a)
{
    if (a.empty())
        return EndWithFault("no centre: the command ends without an ellipse");
    const auto p = s.point(a);
    if (!p)
        return Refuse(PointRequired, "not a point");
    s.pending.points = {*p};
    return Next(EllipseAxisEnd);
}

Step TakeEllipseAxisEnd(Session& s, const Answer& a)
{
    Step refused;
    const auto p = AxisPoint(s, a, refused);
    if (!p)
        return refused;
    // In the centre form points[0] is already the centre, so appending the axis end gives {centre,
    // axis end}.
    s.pending.points.push_back(*p);
    return Next(EllipseDistance);
}

Step TakeEllipseDistance(Session& s, const Answer& a)
{
    if (a.empty())
        return EndWithFault("no distance: the command ends without an ellipse");
    double d = 0;
    // The answer is either a number or a point whose distance from the centre (points[0]) is
    // taken.
    if (const auto v = a.number())
        d = *v;
    else if (const auto p = s.point(a))
        d = Distance(s.pending.points[0], *p);
    else
        return Refuse(DistanceRequired, "not a distance to the other axis");
    if (!(d > 0))
        return Refuse(PositiveRequired, "not a distance to the other axis");
    // With centre (5,0), axis end (10,0) and a distance of 3, radius is 5 and radius2 is 3.
    s.pending.radius = Distance(s.pending.points[0], s.pending.points[1]);
    s.pending.radius2 = d;
    s.make(std::move(s.pending));
    return End();
}

const PromptRow EllipseFirst{"ELLIPSE axis end or centre", "Specify axis endpoint of ellipse or [Center]: ",
                             "楕円の軸の端点を指定 または [中心(C)]: ", false, OnCancel::Discard, TakeEllipseFirst,
                             nullptr};
const PromptRow EllipseOtherEnd{"ELLIPSE other end of axis", "Specify other endpoint of axis: ",
                                "軸のもう一方の端点を指定: ", false, OnCancel::Discard, TakeEllipseOtherEnd, nullptr};
const PromptRow EllipseCentre{"ELLIPSE centre", "Specify center of ellipse: ", "楕円の中心を指定: ", false,
                              OnCancel::Discard, TakeEllipseCentre, nullptr};
const PromptRow EllipseAxisEnd{"ELLIPSE axis end", "Specify endpoint of axis: ", "軸の端点を指定: ", false,
                               OnCancel::Discard, TakeEllipseAxisEnd, nullptr};
const PromptRow EllipseDistance{"ELLIPSE other axis", "Specify distance to other axis: ",
                                "もう一方の軸の距離を指定: ", false, OnCancel::Discard, TakeEllipseDistance, nullptr};

// ---- RECTANG ----

extern const PromptRow RectFirst, RectOther;

Step TakeRectFirst(Session& s, const Answer& a)
{
    if (a.empty())
        return EndWithFault("no corner: the command ends without a rectangle");
    const auto p = s.point(a);
    if (!p)
        return Refuse(PointRequired, "not a corner point");
    s.pending = Entity{};
    s.pending.kind = Kind::Rectangle;
    s.pending.points = {*p};
    return Next(RectOther);
}

Step TakeRectOther(Session& s, const Answer& a)
{
    if (a.empty())
        return EndWithFault("no corner: the command ends without a rectangle");
    auto p = s.point(a);
    if (!p)
        return Refuse(PointRequired, "not a corner point");
    const Point& first = s.pending.points[0];
    // Only x and y are compared: a second corner that differs from the first only in z is still
    // refused.
    if (p->x == first.x && p->y == first.y)
        return Refuse(Invalid, "the corners coincide");
    p->z = first.z;  // the rectangle lies at the height of its first corner
    s.pending.points.push_back(*p);
    s.make(std::move(s.pending));
    return End();
}

const PromptRow RectFirst{"RECTANG first corner", "Specify first corner point: ", "一方のｺｰﾅｰを指定: ", false,
                          OnCancel::Discard, TakeRectFirst, nullptr};
const PromptRow RectOther{"RECTANG other corner", "Specify other corner point: ", "もう一方のｺｰﾅｰを指定: ", false,
                          OnCancel::Discard, TakeRectOther, nullptr};

// ---- DTEXT ----

extern const PromptRow TextStart, TextHeight, TextAngle, TextLine;

Step TakeTextStart(Session& s, const Answer& a)
{
    s.pending = Entity{};
    s.pending.kind = Kind::Text;
    // An empty start continues with textNext and the stored height and rotation, skipping both
    // prompts. textNext is set by TakeTextLine.
    if (a.empty()) {
        // Continue below the last text, with its height and rotation.
        s.pending.continued = true;
        s.pending.points = {s.textNext};
        s.pending.height = s.textHeight;
        s.pending.angle = s.textAngle;
        return Next(TextLine);
    }
    const auto p = s.point(a);
    if (!p)
        return Refuse(PointRequired, "not a start point");
    s.pending.points = {*p};
    return Next(TextHeight);
}

Step TakeTextHeight(Session& s, const Answer& a)
{
    // An empty answer keeps the current textHeight. A typed height must be positive, and it stays
    // the default for later DTEXT commands.
    if (!a.empty()) {
        const auto v = a.number();
        if (!v)
            return Refuse(DistanceRequired, "not a text height");
        if (!(*v > 0))
            return Refuse(PositiveRequired, "not a text height");
        s.textHeight = *v;
    }
    s.pending.height = s.textHeight;
    return Next(TextAngle);
}

Step TakeTextAngle(Session& s, const Answer& a)
{
    // Any number is taken as the rotation, with no range check. An empty answer keeps textAngle.
    if (!a.empty()) {
        const auto v = a.number();
        if (!v)
            return Refuse(NumberRequired, "not an angle");
        s.textAngle = *v;
    }
    s.pending.angle = s.textAngle;
    return Next(TextLine);
}

// Each non-empty line becomes its own Text entity, and the prompt repeats until an empty answer.
// The entity is copied field by field so that pending stays behind as the template for the next
// line.
Step TakeTextLine(Session& s, const Answer& a)
{
    if (a.empty())
        return End();
    Entity e;
    e.kind = Kind::Text;
    e.points = s.pending.points;
    e.height = s.pending.height;
    e.angle = s.pending.angle;
    e.continued = s.pending.continued;
    e.text = std::string(a.text);
    // A further line goes one and a half heights below this one.
    const auto [sin, cos] = SinCos(e.angle);
    const Point& at = e.points[0];
    s.textNext = {at.x + sin * 1.5 * e.height, at.y - cos * 1.5 * e.height, at.z};
    s.make(std::move(e));
    // Every line after the first is marked as continued, whether or not the first one was.
    s.pending.points[0] = s.textNext;
    s.pending.continued = true;
    return Next(TextLine);
}

Shown CurrentHeight(const Session& s) { return CurrentIf(s.textHeight, true); }
Shown CurrentAngle(const Session& s) { return {Shown::Form::Angle, s.textAngle}; }

const PromptRow TextStart{"DTEXT start point", "Specify start point of text: ", "文字列の始点を指定: ", false,
                          OnCancel::Discard, TakeTextStart, nullptr};
// A height answered stays the default after a cancel at the height or the
// rotation: the script ends the command with empty answers, which draw
// nothing.
const PromptRow TextHeight{"DTEXT height", "Specify height{}: ", "高さを指定{}: ", false, OnCancel::Keep,
                           TakeTextHeight, CurrentHeight};
const PromptRow TextAngle{"DTEXT rotation", "Specify rotation angle of text{}: ", "文字列の角度を指定{}: ", false,
                          OnCancel::Keep, TakeTextAngle, CurrentAngle};
const PromptRow TextLine{"DTEXT text", "Enter text: ", "文字列を入力: ", true, OnCancel::Keep, TakeTextLine, nullptr};

// ---- PLINE ----

extern const PromptRow PlineStart, PlineNext, PlineStartWidth, PlineEndWidth;

// Each accepted vertex after the first pushes one width beforehand, and this final push adds one
// for the last vertex. Three vertices therefore end with three widths, one per vertex. A polyline
// of a single vertex is not made.
Step FinishPolyline(Session& s)
{
    Entity& e = s.pending;
    if (e.points.size() >= 2) {
        e.widths.push_back(s.segment);  // the widths at the last vertex (the closing segment's when closed)
        s.make(std::move(e));
    }
    return End();
}

Step TakePlineStart(Session& s, const Answer& a)
{
    if (a.empty())
        return EndWithFault("no start point: the command ends without a polyline");
    const auto p = s.point(a);
    if (!p)
        return Refuse(PointRequired, "not a point");
    s.pending = Entity{};
    s.pending.kind = Kind::Polyline;
    s.pending.points = {*p};
    // Both ends of the first segment start at polylineWidth, which carries over from the ending
    // width of the previous PLINE.
    s.segment = {s.polylineWidth, s.polylineWidth};
    s.say({"Current line-width is " + ShownNumber(s.polylineWidth),
           "現在の線幅は " + ShownNumber(s.polylineWidth)});
    return Next(PlineNext);
}

Step TakePlineNext(Session& s, const Answer& a)
{
    Entity& e = s.pending;
    if (a.empty())
        return FinishPolyline(s);
    if (a.is("Width"))
        return Next(PlineStartWidth);
    // With fewer than three vertices, Close is read as a point instead, as in LINE.
    if (a.is("Close") && e.points.size() >= 3) {
        e.closed = true;
        return FinishPolyline(s);
    }
    // While drawing, widths holds one entry fewer than points, so Undo removes a vertex together
    // with its segment's widths. With only the start vertex left it does nothing and asks again.
    if (a.is("Undo")) {
        if (e.points.size() > 1) {
            e.points.pop_back();
            e.widths.pop_back();
        }
        return Next(PlineNext);
    }
    const auto p = s.point(a);
    if (!p)
        return Refuse(PointRequired, "not a point");
    e.widths.push_back(s.segment);  // the segment that ends here
    e.points.push_back(*p);
    // The next segment starts as wide as this one ends.
    s.segment.start = s.segment.end;
    return Next(PlineNext);
}

Step TakePlineStartWidth(Session& s, const Answer& a)
{
    // Zero is accepted (a negative width is not). An empty answer keeps the current start width.
    if (!a.empty()) {
        const auto v = a.number();
        if (!v)
            return Refuse(DistanceRequired, "not a width");
        if (*v < 0)
            return Refuse(NotNegativeRequired, "not a width");
        s.segment.start = *v;
    }
    return Next(PlineEndWidth);
}

Step TakePlineEndWidth(Session& s, const Answer& a)
{
    // The ending width defaults to the start width just set: start 1 with an empty end answer
    // gives a 1 to 1 segment.
    double end = s.segment.start;
    if (!a.empty()) {
        const auto v = a.number();
        if (!v)
            return Refuse(DistanceRequired, "not a width");
        if (*v < 0)
            return Refuse(NotNegativeRequired, "not a width");
        end = *v;
    }
    s.segment.end = end;
    s.polylineWidth = end;  // the next polyline starts with it
    return Next(PlineNext);
}

// Both width prompts show segment.start, which at the ending prompt is the start just answered and
// matches the default taken at 645.
Shown CurrentStartWidth(const Session& s) { return CurrentIf(s.segment.start, true); }

const PromptRow PlineStart{"PLINE start point", "Specify start point: ", "始点を指定: ", false, OnCancel::Discard,
                           TakePlineStart, nullptr};
const PromptRow PlineNext{"PLINE next point", "Specify next point or [Close/Undo/Width]: ",
                          "次の点を指定 または [閉じる(C)/元に戻す(U)/幅(W)]: ", false, OnCancel::Keep, TakePlineNext,
                          nullptr};
const PromptRow PlineStartWidth{"PLINE starting width", "Specify starting width{}: ", "始点での幅を指定{}: ", false,
                                OnCancel::Keep, TakePlineStartWidth, CurrentStartWidth};
const PromptRow PlineEndWidth{"PLINE ending width", "Specify ending width{}: ", "終点での幅を指定{}: ", false,
                              OnCancel::Keep, TakePlineEndWidth, CurrentStartWidth};

// ---- DONUT ----

extern const PromptRow DonutInside, DonutOutside, DonutCentre;

// Writes into the Session field, so an answered diameter stays the default for later DONUT
// commands. An empty answer keeps it. Nothing checks that the inside diameter is smaller than the
// outside one.
Step TakeDonutDiameter(const Answer& a, double& into, const PromptRow& next)
{
    if (!a.empty()) {
        const auto v = a.number();
        if (!v)
            return Refuse(DistanceRequired, "not a diameter");
        if (*v < 0)
            return Refuse(NotNegativeRequired, "not a diameter");
        into = *v;
    }
    return Next(next);
}

Step TakeDonutInside(Session& s, const Answer& a) { return TakeDonutDiameter(a, s.donutInside, DonutOutside); }
Step TakeDonutOutside(Session& s, const Answer& a) { return TakeDonutDiameter(a, s.donutOutside, DonutCentre); }

// Each centre makes one donut, and the prompt repeats until an empty answer. Diameters 0.5 and 1
// give radius 0.25 and radius2 0.5.
Step TakeDonutCentre(Session& s, const Answer& a)
{
    if (a.empty())
        return End();
    const auto p = s.point(a);
    if (!p)
        return Refuse(PointRequired, "not a centre point");
    Entity e;
    e.kind = Kind::Donut;
    e.points = {*p};
    e.radius = s.donutInside / 2;
    e.radius2 = s.donutOutside / 2;
    s.make(std::move(e));
    return Next(DonutCentre);
}

Shown CurrentInside(const Session& s) { return CurrentIf(s.donutInside, true); }
Shown CurrentOutside(const Session& s) { return CurrentIf(s.donutOutside, true); }

const PromptRow DonutInside{"DONUT inside diameter", "Specify inside diameter of donut{}: ", "ﾄﾞｰﾅﾂの内径を指定{}: ",
                            false, OnCancel::Discard, TakeDonutInside, CurrentInside};
// The same for the inside diameter answered before a cancel.
const PromptRow DonutOutside{"DONUT outside diameter", "Specify outside diameter of donut{}: ",
                             "ﾄﾞｰﾅﾂの外径を指定{}: ", false, OnCancel::Keep, TakeDonutOutside, CurrentOutside};
const PromptRow DonutCentre{"DONUT centre", "Specify center of donut or <exit>: ",
                            "ﾄﾞｰﾅﾂの中心を指定 または <終了>: ", false, OnCancel::Keep, TakeDonutCentre, nullptr};

// ---- the table ----

constexpr const char* LineAliases[] = {"L"};
constexpr const char* CircleAliases[] = {"C"};
constexpr const char* EllipseAliases[] = {"EL"};
constexpr const char* RectangAliases[] = {"REC", "RECTANGLE"};
constexpr const char* TextAliases[] = {"DT", "TEXT"};
constexpr const char* PlineAliases[] = {"PL"};
constexpr const char* DonutAliases[] = {"DO", "DOUGHNUT"};

// Each row gives a command's name, its aliases and the prompt it starts at.
const CommandRow Commands[] = {
    {"LINE", LineAliases, &LineFirst},
    {"CIRCLE", CircleAliases, &CircleCentre},
    {"ELLIPSE", EllipseAliases, &EllipseFirst},
    {"RECTANG", RectangAliases, &RectFirst},
    {"DTEXT", TextAliases, &TextStart},
    {"PLINE", PlineAliases, &PlineStart},
    {"DONUT", DonutAliases, &DonutInside},
};

}  // namespace

// The span views a namespace-scope array and stays valid for the whole run.
std::span<const CommandRow> DrawCommands() { return Commands; }

}  // namespace acad
