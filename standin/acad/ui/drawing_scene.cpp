#include "acad/ui/drawing_scene.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "acad/ui/palette.h"
#include "acad/ui/view_transform.h"

namespace acadui {

namespace {

QPointF At(const acad::Point& p) { return {p.x, p.y}; }

QRectF BoundsOf(const acad::Extents& x) { return QRectF(QPointF(x.min.x, x.min.y), QPointF(x.max.x, x.max.y)); }

// The quadrilateral of one wide polyline segment: from `a` with width `wa`
// to `b` with width `wb`.
void AddWideSegment(QPainterPath& path, QPointF a, QPointF b, double wa, double wb)
{
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    if (!(length > 0))
        return;
    const QPointF n(-d.y() / length, d.x() / length);
    path.addPolygon(QPolygonF({a + n * (wa / 2), b + n * (wb / 2), b - n * (wb / 2), a - n * (wa / 2)}));
    path.closeSubpath();
}

}  // namespace

DrawingScene::DrawingScene()
{
    // The style's font, IPA Gothic, as the DXF file names it (the setup
    // installs it); without it, the nearest font there is.
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(static_cast<int>(LayoutEm));
    font_ = QRawFont::fromFont(font);
}

DrawingScene::Colour& DrawingScene::colour(int number)
{
    const int key = number >= 1 && number <= 255 ? number : 7;
    auto [it, made] = colours_.try_emplace(key);
    if (made) {
        it->second.colour = ColourOf(key);
        it->second.fills.setFillRule(Qt::WindingFill);
    }
    return it->second;
}

void DrawingScene::addLines(Colour& c, const std::vector<acad::Point>& points, bool closed)
{
    for (std::size_t k = 1; k < points.size(); ++k)
        c.lines.emplace_back(At(points[k - 1]), At(points[k]));
    if (closed && points.size() > 2)
        c.lines.emplace_back(At(points.back()), At(points.front()));
}

void DrawingScene::addWidePolyline(Colour& c, const acad::Entity& e)
{
    const std::size_t n = e.points.size();
    const std::size_t segments = e.closed ? n : n - 1;
    for (std::size_t k = 0; k < segments; ++k) {
        const acad::Width w = k < e.widths.size() ? e.widths[k] : acad::Width{};
        if (w.start != 0 || w.end != 0)
            AddWideSegment(c.fills, At(e.points[k]), At(e.points[(k + 1) % n]), std::abs(w.start), std::abs(w.end));
    }
    // Its middle line shows however narrow it is on the screen.
    addLines(c, e.points, e.closed);
}

void DrawingScene::addText(Colour& c, const acad::Entity& e)
{
    Text t;
    t.at = At(e.points[0]);
    t.angle = e.angle;
    t.em = acad::TextEm(e);
    acad::Extents box;
    for (const acad::Point& p : acad::TextCorners(e))
        box.add(p);
    t.bounds = BoundsOf(box);
    const QString text = QString::fromUtf8(e.text.data(), static_cast<qsizetype>(e.text.size()));
    const QList<quint32> glyphs = font_.glyphIndexesForString(text);
    const QList<QPointF> advances = font_.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    double x = 0;
    for (const QPointF& a : advances) {
        positions.append(QPointF(x, 0));
        x += a.x();
    }
    t.glyphs.setRawFont(font_);
    t.glyphs.setGlyphIndexes(glyphs);
    t.glyphs.setPositions(positions);
    c.texts.push_back(std::move(t));
}

void DrawingScene::add(const acad::Entity& e)
{
    ++entities_;
    if (e.points.empty())
        return;
    extents_.add(acad::ExtentsOf(e));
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
    case acad::Kind::Polyline:
        addWidePolyline(c, e);
        break;
    case acad::Kind::Circle:
        c.curves.addEllipse(At(p), e.radius, e.radius);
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
        // The ring between the two diameters (a disc when the inside one is 0).
        const double outer = std::max(e.radius, e.radius2), inner = std::min(e.radius, e.radius2);
        QPainterPath ring;
        ring.addEllipse(At(p), outer, outer);
        if (inner > 0) {
            QPainterPath hole;
            hole.addEllipse(At(p), inner, inner);
            ring.addPath(hole.toReversed());
        }
        c.fills.addPath(ring);
        c.curves.addEllipse(At(p), outer, outer);
        break;
    }
    case acad::Kind::Text:
        addText(c, e);
        break;
    }
}

void DrawingScene::paint(QPainter& painter, const ViewTransform& view, QSizeF size) const
{
    painter.save();
    painter.resetTransform();
    painter.fillRect(QRectF(QPointF(0, 0), size), Background());
    painter.setRenderHint(QPainter::Antialiasing, false);
    const double s = view.scale();
    const QTransform toScreen(s, 0, 0, -s, -view.left() * s, view.top() * s);
    const acad::Point corner1 = view.toDrawing({0, 0}), corner2 = view.toDrawing({size.width(), size.height()});
    const QRectF visible = QRectF(QPointF(corner1.x, corner1.y), QPointF(corner2.x, corner2.y)).normalized();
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
        for (const Text& t : c.texts) {
            const double em = t.em * s;
            if (em * acad::FontMetrics::CapHeight < SmallestText || !visible.intersects(t.bounds))
                continue;
            const ScreenPoint at = view.toScreen({t.at.x(), t.at.y(), 0});
            painter.setTransform(QTransform().translate(at.x, at.y).rotate(-t.angle).scale(em / LayoutEm, em / LayoutEm));
            painter.drawGlyphRun(QPointF(0, 0), t.glyphs);
        }
    }
    painter.restore();
}

}  // namespace acadui
