// The stand-in's drawing as its window paints it: a frame drawn through the
// index paints the very pixels that painting every entity paints, at any
// zoom and pan (entities crossing the view's edge, long lines crossing it
// with both ends outside, texts turned into it from outside, entities added
// after a frame); what is smaller than a pixel is one dot of the colour on
// top, a text that small nothing; and a frame zoomed in hands the painter
// only what meets the view.

#include <gtest/gtest.h>

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "acad/extents.h"
#include "acad/ui/drawing_scene.h"
#include "acad/ui/palette.h"
#include "acad/ui/view_transform.h"
#include "support/case_names.h"

using acadui::DrawingScene;
using acadui::ViewTransform;

namespace {

// ------------------------------------------------- every entity, painted

// Every entity of a drawing painted as the window painted it before it had
// an index: by colour number, each colour's lines in one call, its circles,
// ellipses and donut outlines as one path, its fills (wide segments, donut
// rings) as one path, then its texts large enough to read; nothing left out
// for lying outside the view.
class EveryEntity {
public:
    EveryEntity()
    {
        QFont font(QStringLiteral("IPAGothic"));
        font.setPixelSize(static_cast<int>(DrawingScene::LayoutEm));
        font_ = QRawFont::fromFont(font);
    }

    void add(const acad::Entity& e)
    {
        if (e.points.empty())
            return;
        Colour& c = colour(e.colourNumber);
        const acad::Point& p = e.points[0];
        switch (e.kind) {
        case acad::Kind::Line:
            addLines(c, e.points, e.closed);
            break;
        case acad::Kind::Rectangle:
            if (e.points.size() >= 2) {
                const acad::Point& q = e.points[1];
                addLines(c, {p, {q.x, p.y, p.z}, q, {p.x, q.y, p.z}}, true);
            }
            break;
        case acad::Kind::Polyline: {
            const std::size_t n = e.points.size();
            for (std::size_t k = 0; k < (e.closed ? n : n - 1); ++k) {
                const acad::Width w = k < e.widths.size() ? e.widths[k] : acad::Width{};
                if (w.start != 0 || w.end != 0)
                    addWideSegment(c.fills, at(e.points[k]), at(e.points[(k + 1) % n]), std::abs(w.start),
                                   std::abs(w.end));
            }
            addLines(c, e.points, e.closed);
            break;
        }
        case acad::Kind::Circle:
            c.curves.addEllipse(at(p), e.radius, e.radius);
            break;
        case acad::Kind::Ellipse:
            if (e.points.size() >= 2 && e.radius > 0) {
                QPainterPath ellipse;
                ellipse.addEllipse(QPointF(0, 0), e.radius, e.radius2);
                const double degrees = std::atan2(e.points[1].y - p.y, e.points[1].x - p.x) * 180 / M_PI;
                c.curves.addPath(QTransform().translate(p.x, p.y).rotate(degrees).map(ellipse));
            }
            break;
        case acad::Kind::Donut: {
            const double outer = std::max(e.radius, e.radius2), inner = std::min(e.radius, e.radius2);
            QPainterPath ring;
            ring.addEllipse(at(p), outer, outer);
            if (inner > 0) {
                QPainterPath hole;
                hole.addEllipse(at(p), inner, inner);
                ring.addPath(hole.toReversed());
            }
            c.fills.addPath(ring);
            c.curves.addEllipse(at(p), outer, outer);
            break;
        }
        case acad::Kind::Text:
            c.texts.push_back(e);
            break;
        }
    }

    void paint(QPainter& painter, const ViewTransform& view, QSizeF size) const
    {
        painter.save();
        painter.resetTransform();
        painter.fillRect(QRectF(QPointF(0, 0), size), acadui::Background());
        painter.setRenderHint(QPainter::Antialiasing, false);
        const double s = view.scale();
        const QTransform toScreen(s, 0, 0, -s, -view.left() * s, view.top() * s);
        for (const auto& [number, c] : colours_) {
            painter.setTransform(toScreen);
            QPen pen(c.colour, 0);
            pen.setCosmetic(true);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            if (!c.lines.empty())
                painter.drawLines(c.lines.data(), static_cast<int>(c.lines.size()));
            if (!c.curves.isEmpty())
                painter.drawPath(c.curves);
            if (!c.fills.isEmpty()) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(c.colour);
                painter.drawPath(c.fills);
                painter.setBrush(Qt::NoBrush);
            }
            painter.setPen(c.colour);
            for (const acad::Entity& t : c.texts) {
                const double em = acad::TextEm(t) * s;
                if (em * acad::FontMetrics::CapHeight < DrawingScene::SmallestText)
                    continue;
                const acadui::ScreenPoint start = view.toScreen(t.points[0]);
                painter.setTransform(QTransform()
                                         .translate(start.x, start.y)
                                         .rotate(-t.angle)
                                         .scale(em / DrawingScene::LayoutEm, em / DrawingScene::LayoutEm));
                painter.drawGlyphRun(QPointF(0, 0), glyphs(t.text));
            }
        }
        painter.restore();
    }

private:
    struct Colour {
        QColor colour;
        std::vector<QLineF> lines;
        QPainterPath curves;
        QPainterPath fills;
        std::vector<acad::Entity> texts;
    };

    static QPointF at(const acad::Point& p) { return {p.x, p.y}; }

    Colour& colour(int number)
    {
        const int key = number >= 1 && number <= 255 ? number : 7;
        auto [it, made] = colours_.try_emplace(key);
        if (made) {
            it->second.colour = acadui::ColourOf(key);
            it->second.fills.setFillRule(Qt::WindingFill);
        }
        return it->second;
    }
    static void addLines(Colour& c, const std::vector<acad::Point>& points, bool closed)
    {
        for (std::size_t k = 1; k < points.size(); ++k)
            c.lines.emplace_back(at(points[k - 1]), at(points[k]));
        if (closed && points.size() > 2)
            c.lines.emplace_back(at(points.back()), at(points.front()));
    }
    static void addWideSegment(QPainterPath& path, QPointF a, QPointF b, double wa, double wb)
    {
        const QPointF d = b - a;
        const double length = std::hypot(d.x(), d.y());
        if (!(length > 0))
            return;
        const QPointF n(-d.y() / length, d.x() / length);
        path.addPolygon(QPolygonF({a + n * (wa / 2), b + n * (wb / 2), b - n * (wb / 2), a - n * (wa / 2)}));
        path.closeSubpath();
    }
    QGlyphRun glyphs(const std::string& utf8) const
    {
        const QList<quint32> indexes = font_.glyphIndexesForString(QString::fromStdString(utf8));
        QList<QPointF> positions;
        double x = 0;
        for (const QPointF& a : font_.advancesForGlyphIndexes(indexes)) {
            positions.append(QPointF(x, 0));
            x += a.x();
        }
        QGlyphRun run;
        run.setRawFont(font_);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        return run;
    }

    std::map<int, Colour> colours_;
    QRawFont font_;
};

// ------------------------------------------------------------- a drawing

acad::Entity Line(std::vector<acad::Point> points, int colour, bool closed = false)
{
    acad::Entity e;
    e.kind = acad::Kind::Line;
    e.points = std::move(points);
    e.colourNumber = colour;
    e.closed = closed;
    return e;
}

acad::Entity Round(acad::Kind kind, acad::Point centre, double radius, double radius2, int colour)
{
    acad::Entity e;
    e.kind = kind;
    e.points = {centre};
    e.radius = radius;
    e.radius2 = radius2;
    e.colourNumber = colour;
    return e;
}

acad::Entity Text(acad::Point at, double height, double angle, std::string text, int colour)
{
    acad::Entity e;
    e.kind = acad::Kind::Text;
    e.points = {at};
    e.height = height;
    e.angle = angle;
    e.text = std::move(text);
    e.colourNumber = colour;
    return e;
}

// A drawing of every kind of entity, about 1000 × 700 units, in several
// colours drawn over each other; and what is added to it later.
std::vector<acad::Entity> SmallDrawing()
{
    std::vector<acad::Entity> d;
    for (int k = 0; k < 12; ++k)
        d.push_back(Line({{k * 80.0, 0, 0}, {k * 80.0 + 40, 650, 0}, {k * 80.0 + 75, 600, 0}}, 1 + k % 7));
    d.push_back(Line({{-50, 300, 0}, {1050, 340, 0}}, acad::ByLayer));
    d.push_back(Line({{0, 0, 0}, {1000, 700, 0}}, 2));
    // Long lines, far beyond the drawing both ways.
    d.push_back(Line({{-200000, -150000, 0}, {200000, 150100, 0}}, 4));
    d.push_back(Line({{-300000, 333, 0}, {300000, 341, 0}}, 6));
    acad::Entity rectangle;
    rectangle.kind = acad::Kind::Rectangle;
    rectangle.points = {{100, 100, 0}, {900, 620, 0}};
    rectangle.colourNumber = 30;
    d.push_back(rectangle);
    acad::Entity pline;
    pline.kind = acad::Kind::Polyline;
    pline.points = {{50, 500, 0}, {300, 520, 0}, {420, 380, 0}, {700, 640, 0}};
    pline.widths = {{0, 0}, {8, 20}, {12, 12}};
    pline.colourNumber = 3;
    d.push_back(pline);
    acad::Entity closed = pline;
    closed.points = {{600, 100, 0}, {800, 150, 0}, {700, 260, 0}};
    closed.widths = {{5, 5}, {0, 0}, {3, 9}};
    closed.closed = true;
    closed.colourNumber = 5;
    d.push_back(closed);
    d.push_back(Round(acad::Kind::Circle, {500, 350, 0}, 240, 0, 1));
    d.push_back(Round(acad::Kind::Circle, {520, 340, 0}, 40, 0, 7));
    d.push_back(Round(acad::Kind::Circle, {150, 200, 0}, 12.5, 0, 140));
    d.push_back(Round(acad::Kind::Donut, {300, 250, 0}, 15, 30, 2));
    d.push_back(Round(acad::Kind::Donut, {320, 260, 0}, 0, 18, 6));
    acad::Entity ellipse = Round(acad::Kind::Ellipse, {750, 450, 0}, 120, 45, 4);
    ellipse.points.push_back({750 + 120 * std::cos(0.5), 450 + 120 * std::sin(0.5), 0});
    d.push_back(ellipse);
    d.push_back(Text({120, 420, 0}, 20, 0, "No.12 地盤高 12.345", acad::ByLayer));
    d.push_back(Text({400, 150, 0}, 14, 30, "管径 φ250 ｺﾏﾝﾄﾞ", 2));
    d.push_back(Text({860, 100, 0}, 24, 90, "縦断図ABC", 1));
    d.push_back(Text({200, 660, 0}, 9, 200, "turned over", 3));
    d.push_back(Text({120, 420, 0}, 20, 0, "No.12 地盤高 12.345", 5));
    return d;
}

std::vector<acad::Entity> Later()
{
    return {Line({{-1000, 80, 0}, {2000, 95, 0}}, 2), Round(acad::Kind::Circle, {480, 330, 0}, 60, 0, 6),
            Text({470, 300, 0}, 16, 15, "後から", 4)};
}

// ------------------------------------------------ through the index or not

const QSize Area(400, 300);

QImage Painted(const std::function<void(QPainter&)>& paint)
{
    QImage image(Area, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    paint(painter);
    return image;
}

// The pixels two images differ in, and the first of them.
std::string Differences(const QImage& a, const QImage& b)
{
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ," + first;
}

int Painted(const QImage& image)
{
    int n = 0;
    const QRgb background = acadui::Background().rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != background;
    return n;
}

// A view of the drawing: zoomed to the drawing without its long lines, then
// by `zoom` about a drawing point brought to the middle of the area.
struct View {
    const char* name;
    double zoom;
    acad::Point about;
};
using testcases::PrintTo;

ViewTransform ViewOf(const View& v)
{
    ViewTransform view;
    view.fit({{-60, -10, 0}, {1060, 710, 0}, false}, Area.width(), Area.height(), 8);
    if (v.zoom != 1) {
        const acadui::ScreenPoint at = view.toScreen(v.about);
        view.pan(Area.width() / 2.0 - at.x, Area.height() / 2.0 - at.y);
        view.zoomAbout({Area.width() / 2.0, Area.height() / 2.0}, v.zoom);
    }
    return view;
}

const View Views[] = {
    {"the whole", 1, {}},
    {"x2 about the middle", 2, {500, 350, 0}},
    {"x4 across the wide polyline", 4, {300, 520, 0}},
    // Texts turned into the view from a start point outside it.
    {"x5 on the upright text's end, its start below", 5, {848, 230, 0}},
    {"x8 on a text's end, its start to the left", 8, {330, 425, 0}},
    // Inside the big circle's box, outside its curve.
    {"x16 in a corner of the big circle's box", 16, {275, 125, 0}},
    // Only the long lines and the big circle's box cross it, both ends far off.
    {"x40 where the long lines cross", 40, {384.6, 337, 0}},
    {"x256 on the ellipse's curve", 256, {750 + 120 * 0.8775825619, 450 + 120 * 0.4794255386, 0}},
    {"x64 on the donuts", 64, {310, 255, 0}},
    {"x3 off the drawing", 3, {3000, -2000, 0}},
};

class ThroughTheIndex : public ::testing::TestWithParam<View> {};

TEST_P(ThroughTheIndex, PaintsThePixelsThatPaintingEveryEntityPaints)
{
    // The drawing arrives together (as when the window opens on it), what
    // is added later one by one.
    DrawingScene scene;
    EveryEntity every;
    const std::vector<acad::Entity> small = SmallDrawing();
    const std::deque<acad::Entity> drawing(small.begin(), small.end());
    scene.add(drawing.begin(), drawing.end());
    for (const acad::Entity& e : drawing)
        every.add(e);
    const ViewTransform view = ViewOf(GetParam());
    const QImage expected = Painted([&](QPainter& p) { every.paint(p, view, Area); });
    const QImage got = Painted([&](QPainter& p) { scene.paint(p, view, Area); });
    EXPECT_EQ(Differences(got, expected), "");
    if (std::string(GetParam().name) != "x3 off the drawing") {
        EXPECT_GT(Painted(expected), 100) << "the view shows something of the drawing";
    }

    // Entities added after a frame show in the next.
    for (const acad::Entity& e : Later()) {
        scene.add(e);
        every.add(e);
    }
    EXPECT_EQ(Differences(Painted([&](QPainter& p) { scene.paint(p, view, Area); }),
                          Painted([&](QPainter& p) { every.paint(p, view, Area); })),
              "")
        << "after more were added";
}

INSTANTIATE_TEST_SUITE_P(Views, ThroughTheIndex, ::testing::ValuesIn(Views));

// ----------------------------------------------- smaller than a pixel

// One drawing unit a pixel, the drawing's (0, 100) at the area's top left.
ViewTransform UnitView()
{
    ViewTransform view;
    view.fit({{0, 0, 0}, {400, 300, 0}, false}, Area.width(), Area.height(), 0);
    return view;
}

TEST(SmallerThanAPixel, AnEntityIsOneDotOfItsColourAtItsPlaceAndATextNothing)
{
    const ViewTransform view = UnitView();
    ASSERT_DOUBLE_EQ(view.scale(), 1);
    DrawingScene scene;
    scene.add(Round(acad::Kind::Circle, {50.5, 250.5, 0}, 0.2, 0, 1));
    scene.add(Line({{120.1, 200.3, 0}, {120.6, 200.9, 0}}, 3));
    scene.add(Text({300.2, 100.2, 0}, 0.3, 0, "小さい", 5));
    const QImage image = Painted([&](QPainter& p) { scene.paint(p, view, Area); });
    EXPECT_EQ(Painted(image), 2) << "a dot each, the text nothing";
    const acadui::ScreenPoint circle = view.toScreen({50.5, 250.5, 0}), line = view.toScreen({120.35, 200.6, 0});
    EXPECT_EQ(image.pixelColor(static_cast<int>(circle.x), static_cast<int>(circle.y)), acadui::ColourOf(1));
    EXPECT_EQ(image.pixelColor(static_cast<int>(line.x), static_cast<int>(line.y)), acadui::ColourOf(3));

    // Zoomed in, the circle is a curve again.
    ViewTransform closer = view;
    closer.zoomAbout(circle, 50);
    EXPECT_GT(Painted(Painted([&](QPainter& p) { scene.paint(p, closer, Area); })), 20);
}

// A circle whose radius is under a pixel lies within a pixel of its centre:
// the dots of its four ends show it; from a pixel up, it is the curve
// painted as always.
TEST(SmallerThanAPixel, ACurveWithinAPixelOfItsCentreIsTheDotsOfItsFourEnds)
{
    const ViewTransform view = UnitView();
    DrawingScene scene;
    scene.add(Round(acad::Kind::Circle, {100.5, 150.5, 0}, 0.8, 0, 3));
    acad::Entity ellipse = Round(acad::Kind::Ellipse, {200.5, 150.5, 0}, 0.9, 0.6, 5);
    ellipse.points.push_back({201.4, 150.5, 0});
    scene.add(ellipse);
    const QImage image = Painted([&](QPainter& p) { scene.paint(p, view, Area); });
    std::set<std::pair<int, int>> painted;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != acadui::Background().rgb()) {
                painted.insert({x, y});
                EXPECT_EQ(image.pixelColor(x, y), acadui::ColourOf(x < 150 ? 3 : 5)) << x << ", " << y;
            }
    // Its ends on the screen: (101.3, 149.5), (99.7, 149.5), (100.5, 148.7)
    // and (100.5, 150.3); the ellipse's (201.4, 149.5), (199.6, 149.5),
    // (200.5, 148.9) and (200.5, 150.1).
    EXPECT_EQ(painted, (std::set<std::pair<int, int>>{
                           {101, 149}, {99, 149}, {100, 148}, {100, 150}, {201, 149}, {199, 149}, {200, 148}, {200, 150}}));

    for (const double radius : {1.0, 1.3, 2.6}) {
        DrawingScene larger;
        EveryEntity every;
        for (const acad::Entity& e : {Round(acad::Kind::Circle, {100.37, 150.81, 0}, radius, 0, 3),
                                      Round(acad::Kind::Donut, {180.6, 120.2, 0}, 0.5, radius, 4)}) {
            larger.add(e);
            every.add(e);
        }
        EXPECT_EQ(Differences(Painted([&](QPainter& p) { larger.paint(p, view, Area); }),
                              Painted([&](QPainter& p) { every.paint(p, view, Area); })),
                  "")
            << "radius " << radius;
    }
}

TEST(SmallerThanAPixel, ManyOnOnePixelAreOneDotOfTheColourPaintedOnTop)
{
    const ViewTransform view = UnitView();
    DrawingScene scene;
    // Lines, circles and texts within one pixel, the highest colour number
    // in the middle of the run.
    for (int k = 0; k < 300; ++k) {
        const double x = 200.2 + (k % 10) * 0.05, y = 150.2 + (k / 30) * 0.05;
        const int colour = k == 150 ? 200 : 1 + k % 9;
        if (k % 3 == 0)
            scene.add(Line({{x, y, 0}, {x + 0.02, y + 0.01, 0}}, colour));
        else if (k % 3 == 1)
            scene.add(Round(acad::Kind::Circle, {x, y, 0}, 0.04, 0, colour));
        else
            scene.add(Text({x, y, 0}, 0.05, 0, "x", 255));
    }
    const QImage image = Painted([&](QPainter& p) { scene.paint(p, view, Area); });
    EXPECT_EQ(Painted(image), 1);
    const acadui::ScreenPoint at = view.toScreen({200.5, 150.5, 0});
    EXPECT_EQ(image.pixelColor(static_cast<int>(at.x), static_cast<int>(at.y)), acadui::ColourOf(200))
        << "the colour painted last, on top";
}

// Two entities smaller than a pixel on one pixel, each handed over alone
// (a line across the area shares their branch): the dot is of the higher
// colour number, whichever came first.
TEST(SmallerThanAPixel, TwoOnOnePixelAreOneDotOfTheHigherColourWhicheverCameFirst)
{
    const ViewTransform view = UnitView();
    for (const bool higherFirst : {false, true}) {
        DrawingScene scene;
        const int colours[2] = {higherFirst ? 200 : 1, higherFirst ? 1 : 200};
        for (const int colour : colours)
            scene.add(Round(acad::Kind::Circle, {60.5, 60.5, 0}, 0.2, 0, colour));
        scene.add(Line({{10, 20, 0}, {390, 20, 0}}, 3));
        const QImage image = Painted([&](QPainter& p) { scene.paint(p, view, Area); });
        const acadui::ScreenPoint at = view.toScreen({60.5, 60.5, 0});
        EXPECT_EQ(image.pixelColor(static_cast<int>(at.x), static_cast<int>(at.y)), acadui::ColourOf(200))
            << (higherFirst ? "the higher first" : "the higher last");
    }
}

// --------------------------------------------- at the edges of the view

// Lines and circles along each edge of the view, just inside it and just
// outside, by less than a pixel and by a little more: as painting every
// entity paints them.
TEST(AtTheEdges, WhatLiesJustInsideOrOutsideTheViewPaintsThePixelsItAlwaysDid)
{
    const ViewTransform view = UnitView();  // the area shows (0, 0) to (400, 300)
    DrawingScene scene;
    EveryEntity every;
    for (const double off : {-0.9, -0.5, -0.2, 0.1, 0.3, 0.5, 0.7, 1.0, 1.4}) {
        const double along = 100 + off * 50;
        for (const acad::Entity& e :
             {Line({{-off, along, 0}, {-off, along + 20, 0}}, 1), Line({{400 + off, along, 0}, {400 + off, along + 20, 0}}, 2),
              Line({{along, -off, 0}, {along + 20, -off, 0}}, 3), Line({{along, 300 + off, 0}, {along + 20, 300 + off, 0}}, 4),
              // Ending just short of the view, toward it.
              Line({{-30, along + 100, 0}, {-off, along + 100, 0}}, 5), Line({{430, along + 100, 0}, {400 + off, along + 100, 0}}, 5),
              Line({{along + 100, -30, 0}, {along + 100, -off, 0}}, 5), Line({{along + 100, 330, 0}, {along + 100, 300 + off, 0}}, 5),
              Round(acad::Kind::Circle, {along + 200, 300 + off + 5, 0}, 5, 0, 6)}) {
            scene.add(e);
            every.add(e);
        }
    }
    const QImage expected = Painted([&](QPainter& p) { every.paint(p, view, Area); });
    EXPECT_GT(Painted(expected), 100) << "those inside show";
    EXPECT_EQ(Differences(Painted([&](QPainter& p) { scene.paint(p, view, Area); }), expected), "");
}

// --------------------------------------------- what the painter is handed

// A paint device that paints nothing and counts what it is handed.
class Counting : public QPaintDevice {
public:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        Type type() const override { return QPaintEngine::User; }
        void drawLines(const QLineF*, int n) override { lines += n; }
        void drawPath(const QPainterPath& path) override { pathElements += path.elementCount(); }
        void drawPoints(const QPointF*, int n) override { points += n; }
        void drawPoints(const QPoint*, int n) override { points += n; }
        void drawTextItem(const QPointF&, const QTextItem&) override { ++texts; }
        void drawRects(const QRectF*, int) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        long lines = 0, pathElements = 0, points = 0, texts = 0;
    };
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable Engine engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return Area.width();
        case PdmHeight: return Area.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 1;
        }
    }
};

TEST(AFrame, HandsThePainterOnlyWhatMeetsTheView)
{
    // 40 × 40 cells of 100 units, each with a line, a circle and a text.
    DrawingScene scene;
    for (int k = 0; k < 1600; ++k) {
        const double x = (k % 40) * 100.0, y = (k / 40) * 100.0;
        scene.add(Line({{x, y, 0}, {x + 60, y + 30, 0}}, 1 + k % 7));
        scene.add(Round(acad::Kind::Circle, {x + 50, y + 50, 0}, 20, 0, 1 + k % 5));
        scene.add(Text({x + 10, y + 70, 0}, 10, 0, "No." + std::to_string(k), 7));
    }
    ViewTransform view;
    view.fit(scene.extents(), Area.width(), Area.height(), 0);
    // Zoomed in on about 5 × 4 cells.
    view.zoomAbout({Area.width() / 2.0, Area.height() / 2.0}, 8);
    Counting device;
    {
        QPainter painter(&device);
        scene.paint(painter, view, Area);
    }
    EXPECT_GE(device.engine.lines, 12);
    EXPECT_LE(device.engine.lines, 60);
    EXPECT_GE(device.engine.texts, 12);
    EXPECT_LE(device.engine.texts, 60);
    EXPECT_LE(device.engine.pathElements, 60 * 13) << "a circle is 13 elements of a path";
    EXPECT_EQ(device.engine.points, 0) << "nothing is smaller than a pixel";
}

}  // namespace
