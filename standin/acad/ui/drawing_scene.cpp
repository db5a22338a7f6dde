#include "acad/ui/drawing_scene.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <bit>
#include <cmath>

#include "acad/ui/palette.h"
#include "acad/ui/view_transform.h"

namespace acadui {

namespace {

QPointF At(const acad::Point& p) { return {p.x, p.y}; }

acad::Box BoxOf(const acad::Extents& x) { return {x.min.x, x.min.y, x.max.x, x.max.y}; }

// Curves stroked in one path at most.
constexpr int CurvesPerPath = 48;

// The quadrilateral of one wide polyline segment: from `a` with width `wa`
// to `b` with width `wb`; none for a segment of no length.
std::optional<std::array<QPointF, 4>> WideSegment(QPointF a, QPointF b, double wa, double wb)
{
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    if (!(length > 0))
        return std::nullopt;
    const QPointF n(-d.y() / length, d.x() / length);
    return std::array<QPointF, 4>{a + n * (wa / 2), b + n * (wb / 2), b - n * (wb / 2), a - n * (wa / 2)};
}

// The box a text may reach, for finding it: along its baseline every
// character as wide as an em (the style's font makes the half-width ones
// half that, another font, should the style's be missing, may not), from
// below its descenders to above its ascenders, with a quarter of an em
// around, turned as it stands.
acad::Box TextReach(const acad::Entity& e)
{
    const double em = acad::TextEm(e), margin = em / 4;
    const auto characters = std::count_if(e.text.begin(), e.text.end(), [](char b) { return (b & 0xc0) != 0x80; });
    const double length = static_cast<double>(characters) * em;
    const double below = -acad::FontMetrics::Descent * em - margin, above = acad::FontMetrics::Ascent * em + margin;
    const double radians = e.angle * M_PI / 180, cos = std::cos(radians), sin = std::sin(radians);
    const acad::Point& at = e.points[0];
    acad::Extents x;
    for (const double along : {-margin, length + margin})
        for (const double up : {below, above})
            x.add(acad::Point{at.x + along * cos - up * sin, at.y + along * sin + up * cos, 0});
    return BoxOf(x);
}

}  // namespace

// What one frame paints: the entities the index finds in the view, marked
// and then taken in the order they were added, gathered by colour; and the
// dots of what is smaller than a pixel, one to a pixel. Painted by colour
// number, each colour's dots, lines, curves, fills and texts in that order,
// as the whole drawing always was.
class DrawingScene::Frame {
public:
    struct Colour {
        int number = 7;
        std::vector<std::uint32_t> dots;  // pixels (y * width + x)
        std::vector<QLineF> lines;
        std::vector<std::uint32_t> curves;  // items
        QPainterPath fills;
        std::vector<std::uint32_t> texts;
    };

    Frame(int width, int height, std::size_t items)
        : width_(width), height_(height), marked_((items + 63) / 64, 0)
    {
        slot_.fill(-1);
    }

    void mark(std::uint32_t item) { marked_[item / 64] |= std::uint64_t{1} << (item % 64); }
    // Calls take(item) for every item marked, in the order they were added.
    template <class Take>
    void forEachMarked(Take&& take) const
    {
        for (std::size_t w = 0; w < marked_.size(); ++w)
            for (std::uint64_t bits = marked_[w]; bits != 0; bits &= bits - 1)
                take(static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
    }

    Colour& colour(int number)
    {
        int& k = slot_[static_cast<std::size_t>(number)];
        if (k < 0) {
            k = static_cast<int>(colours_.size());
            colours_.emplace_back();
            colours_.back().number = number;
            colours_.back().fills.setFillRule(Qt::WindingFill);
        }
        return colours_[static_cast<std::size_t>(k)];
    }

    // Something smaller than a pixel at that point of the screen: a dot of
    // its colour on that pixel.
    void dot(ScreenPoint at, int number)
    {
        if (at.x >= 0 && at.y >= 0 && at.x < width_ && at.y < height_)
            colour(number).dots.push_back(static_cast<std::uint32_t>(static_cast<std::size_t>(at.y) * static_cast<std::size_t>(width_) +
                                                                     static_cast<std::size_t>(at.x)));
    }

    // The colours in the order they paint (once all is gathered); of the
    // dots that land on one pixel, only the one of the highest colour
    // number is kept (which painting by colour would have shown on top).
    std::vector<Colour>& colours()
    {
        std::sort(colours_.begin(), colours_.end(), [](const Colour& a, const Colour& b) { return a.number < b.number; });
        std::vector<std::uint64_t> taken;
        for (auto c = colours_.rbegin(); c != colours_.rend(); ++c) {
            if (c->dots.empty())
                continue;
            if (taken.empty())
                taken.assign((static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) + 63) / 64, 0);
            std::size_t kept = 0;
            for (const std::uint32_t pixel : c->dots) {
                std::uint64_t& word = taken[pixel / 64];
                const std::uint64_t bit = std::uint64_t{1} << (pixel % 64);
                if (!(word & bit)) {
                    word |= bit;
                    c->dots[kept++] = pixel;
                }
            }
            c->dots.resize(kept);
        }
        return colours_;
    }

    // A pixel's place on the screen.
    QPoint at(std::uint32_t pixel) const
    {
        return {static_cast<int>(pixel % static_cast<std::uint32_t>(width_)), static_cast<int>(pixel / static_cast<std::uint32_t>(width_))};
    }

private:
    int width_;
    int height_;
    std::vector<std::uint64_t> marked_;  // a bit for each item
    std::array<int, 256> slot_;          // each colour number's place in colours_
    std::vector<Colour> colours_;
};

DrawingScene::DrawingScene()
{
    // The style's font, IPA Gothic, as the DXF file names it (the setup
    // installs it); without it, the nearest font there is.
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(static_cast<int>(LayoutEm));
    font_ = QRawFont::fromFont(font);
}

void DrawingScene::addLines(Item& item, const std::vector<acad::Point>& points, bool closed)
{
    item.lines = static_cast<std::uint32_t>(lines_.size());
    for (std::size_t k = 1; k < points.size(); ++k)
        lines_.emplace_back(At(points[k - 1]), At(points[k]));
    if (closed && points.size() > 2)
        lines_.emplace_back(At(points.back()), At(points.front()));
    item.lineCount = static_cast<std::uint32_t>(lines_.size()) - item.lines;
}

void DrawingScene::addWidePolyline(Item& item, const acad::Entity& e)
{
    const std::size_t n = e.points.size();
    const std::size_t segments = e.closed ? n : n - 1;
    item.quads = static_cast<std::uint32_t>(quads_.size());
    for (std::size_t k = 0; k < segments; ++k) {
        const acad::Width w = k < e.widths.size() ? e.widths[k] : acad::Width{};
        if (w.start == 0 && w.end == 0)
            continue;
        if (const auto quad = WideSegment(At(e.points[k]), At(e.points[(k + 1) % n]), std::abs(w.start), std::abs(w.end)))
            quads_.push_back(*quad);
    }
    item.quadCount = static_cast<std::uint32_t>(quads_.size()) - item.quads;
    // Its middle line shows however narrow it is on the screen.
    addLines(item, e.points, e.closed);
}

void DrawingScene::add(const acad::Entity& e)
{
    if (const auto entry = prepare(e))
        index_.insert(entry->box, entry->id, entry->rank, entry->shows);
}

void DrawingScene::add(std::deque<acad::Entity>::const_iterator first, std::deque<acad::Entity>::const_iterator last)
{
    std::vector<acad::SpatialIndex::Entry> entering;
    entering.reserve(static_cast<std::size_t>(last - first));
    for (; first != last; ++first)
        if (const auto entry = prepare(*first))
            entering.push_back(*entry);
    index_.insert(entering);
}

std::optional<acad::SpatialIndex::Entry> DrawingScene::prepare(const acad::Entity& e)
{
    ++entities_;
    if (e.points.empty())
        return std::nullopt;
    const acad::Extents x = acad::ExtentsOf(e);
    extents_.add(x);
    Item item;
    item.kind = e.kind;
    item.colour = static_cast<std::uint8_t>(e.colourNumber >= 1 && e.colourNumber <= 255 ? e.colourNumber : 7);
    acad::Box box = BoxOf(x);
    bool shape = true;  // a curve or a text (else only lines and fills)
    const acad::Point& p = e.points[0];
    switch (e.kind) {
    case acad::Kind::Line:
        addLines(item, e.points, e.closed);
        shape = false;
        break;
    case acad::Kind::Rectangle:
        if (e.points.size() >= 2) {
            const acad::Point& q = e.points[1];
            addLines(item, {p, {q.x, p.y, p.z}, q, {p.x, q.y, p.z}}, true);
        }
        shape = false;
        break;
    case acad::Kind::Polyline:
        addWidePolyline(item, e);
        shape = false;
        break;
    case acad::Kind::Circle:
        item.shape = static_cast<std::uint32_t>(rounds_.size());
        rounds_.push_back({At(p), e.radius, 0, false});
        break;
    case acad::Kind::Ellipse:
        if (e.points.size() >= 2 && e.radius > 0) {
            QPainterPath ellipse;
            ellipse.addEllipse(QPointF(0, 0), e.radius, e.radius2);
            const double radians = std::atan2(e.points[1].y - p.y, e.points[1].x - p.x);
            const QPointF axis(e.radius * std::cos(radians), e.radius * std::sin(radians));
            const QPointF other(-e.radius2 * std::sin(radians), e.radius2 * std::cos(radians));
            item.shape = static_cast<std::uint32_t>(ellipses_.size());
            ellipses_.push_back(
                {QTransform().translate(p.x, p.y).rotate(radians * 180 / M_PI).map(ellipse), At(p), axis, other});
        } else {
            shape = false;
        }
        break;
    case acad::Kind::Donut:
        item.shape = static_cast<std::uint32_t>(rounds_.size());
        rounds_.push_back({At(p), std::max(e.radius, e.radius2), std::min(e.radius, e.radius2), true});
        break;
    case acad::Kind::Text:
        item.shape = static_cast<std::uint32_t>(texts_.size());
        texts_.push_back({At(p), e.angle, acad::TextEm(e), e.text, std::nullopt});
        box = TextReach(e);
        break;
    }
    if (!shape && item.lineCount == 0 && item.quadCount == 0)
        return std::nullopt;  // nothing to draw
    // Painted on top of the others, the highest colour number shows on a
    // pixel shared by things smaller than it; a text shows nothing when
    // smaller, or when its letters are too small to read.
    const auto id = static_cast<acad::SpatialIndex::Id>(items_.size());
    items_.push_back(item);
    if (e.kind == acad::Kind::Text)
        return acad::SpatialIndex::Entry{box, id, 0, acad::TextEm(e) * acad::FontMetrics::CapHeight / SmallestText};
    return acad::SpatialIndex::Entry{box, id, item.colour, -1};
}

const QGlyphRun& DrawingScene::glyphsOf(const Text& t) const
{
    if (!t.glyphs) {
        const QString text = QString::fromUtf8(t.text.data(), static_cast<qsizetype>(t.text.size()));
        const QList<quint32> glyphs = font_.glyphIndexesForString(text);
        const QList<QPointF> advances = font_.advancesForGlyphIndexes(glyphs);
        QList<QPointF> positions;
        positions.reserve(glyphs.size());
        double x = 0;
        for (const QPointF& a : advances) {
            positions.append(QPointF(x, 0));
            x += a.x();
        }
        QGlyphRun run;
        run.setRawFont(font_);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        t.glyphs = std::move(run);
    }
    return *t.glyphs;
}

void DrawingScene::take(Frame& frame, std::uint32_t id, const ViewTransform& view) const
{
    const Item& item = items_[id];
    Frame::Colour& c = frame.colour(item.colour);
    c.lines.insert(c.lines.end(), lines_.begin() + item.lines, lines_.begin() + item.lines + item.lineCount);
    for (std::uint32_t k = item.quads; k < item.quads + item.quadCount; ++k) {
        const auto& q = quads_[k];
        c.fills.addPolygon(QPolygonF({q[0], q[1], q[2], q[3]}));
        c.fills.closeSubpath();
    }
    // A curve whose radius on the screen is under a pixel lies within a
    // pixel of its centre: the dots of its four ends (its top, bottom,
    // left and right) show it.
    const double s = view.scale();
    auto ends = [&](QPointF centre, QPointF axis, QPointF other) {
        const ScreenPoint c = view.toScreen({centre.x(), centre.y(), 0});
        const double ax = axis.x() * s, ay = -axis.y() * s, ox = other.x() * s, oy = -other.y() * s;
        frame.dot({c.x + ax, c.y + ay}, item.colour);
        frame.dot({c.x - ax, c.y - ay}, item.colour);
        frame.dot({c.x + ox, c.y + oy}, item.colour);
        frame.dot({c.x - ox, c.y - oy}, item.colour);
    };
    switch (item.kind) {
    case acad::Kind::Circle:
    case acad::Kind::Donut: {
        const Round& r = rounds_[item.shape];
        if (r.outer * s < 1) {
            ends(r.centre, {r.outer, 0}, {0, r.outer});
            break;
        }
        if (r.filled) {
            // The ring between the two diameters (a disc when the inside
            // one is 0).
            QPainterPath ring;
            ring.addEllipse(r.centre, r.outer, r.outer);
            if (r.inner > 0) {
                QPainterPath hole;
                hole.addEllipse(r.centre, r.inner, r.inner);
                ring.addPath(hole.toReversed());
            }
            c.fills.addPath(ring);
        }
        c.curves.push_back(id);
        break;
    }
    case acad::Kind::Ellipse: {
        const Ellipse& e = ellipses_[item.shape];
        if (std::max(std::hypot(e.axis.x(), e.axis.y()), std::hypot(e.other.x(), e.other.y())) * s < 1)
            ends(e.centre, e.axis, e.other);
        else
            c.curves.push_back(id);
        break;
    }
    case acad::Kind::Text:
        c.texts.push_back(item.shape);
        break;
    default:
        break;
    }
}

void DrawingScene::paintCurves(QPainter& painter, const std::vector<std::uint32_t>& curves) const
{
    // In paths of a few dozen: Qt strokes one long path of thin curves
    // much more slowly than the same curves a few at a time, to the same
    // pixels.
    QPainterPath path;
    int inPath = 0;
    for (const std::uint32_t id : curves) {
        const Item& item = items_[id];
        if (item.kind == acad::Kind::Ellipse) {
            path.addPath(ellipses_[item.shape].path);
        } else {
            const Round& r = rounds_[item.shape];
            path.addEllipse(r.centre, r.outer, r.outer);
        }
        if (++inPath == CurvesPerPath) {
            painter.drawPath(path);
            path.clear();
            inPath = 0;
        }
    }
    if (inPath > 0)
        painter.drawPath(path);
}

void DrawingScene::paint(QPainter& painter, const ViewTransform& view, QSizeF size) const
{
    painter.save();
    painter.resetTransform();
    painter.fillRect(QRectF(QPointF(0, 0), size), Background());
    painter.setRenderHint(QPainter::Antialiasing, false);
    const double s = view.scale();
    const QTransform toScreen(s, 0, 0, -s, -view.left() * s, view.top() * s);

    // What meets the view (the pixels of what lies outside it fall outside
    // it too); what is smaller than a pixel, as dots.
    const acad::Point corner1 = view.toDrawing({0, 0});
    const acad::Point corner2 = view.toDrawing({size.width(), size.height()});
    const acad::Box area{std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y), std::max(corner1.x, corner2.x),
                         std::max(corner1.y, corner2.y)};
    Frame frame(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())), items_.size());
    index_.query(
        area, view.pixelSize(), [&](acad::SpatialIndex::Id id) { frame.mark(id); },
        [&](const acad::Box& b, acad::SpatialIndex::Id, int rank) {
            if (rank > 0)
                frame.dot(view.toScreen({(b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2, 0}), rank);
        });
    frame.forEachMarked([&](std::uint32_t id) { take(frame, id, view); });

    for (const Frame::Colour& c : frame.colours()) {
        const QColor colour = ColourOf(c.number);
        QPen pen(colour, 0);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        if (!c.dots.empty()) {
            std::vector<QPoint> points;
            points.reserve(c.dots.size());
            for (const std::uint32_t pixel : c.dots)
                points.push_back(frame.at(pixel));
            painter.resetTransform();
            painter.drawPoints(points.data(), static_cast<int>(points.size()));
        }
        painter.setTransform(toScreen);
        if (!c.lines.empty())
            painter.drawLines(c.lines.data(), static_cast<int>(c.lines.size()));
        paintCurves(painter, c.curves);
        if (!c.fills.isEmpty()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawPath(c.fills);
            painter.setBrush(Qt::NoBrush);
        }
        painter.setPen(colour);
        for (const std::uint32_t k : c.texts) {
            const Text& t = texts_[k];
            const double em = t.em * s;
            if (em * acad::FontMetrics::CapHeight < SmallestText)
                continue;
            const ScreenPoint at = view.toScreen({t.at.x(), t.at.y(), 0});
            painter.setTransform(QTransform().translate(at.x, at.y).rotate(-t.angle).scale(em / LayoutEm, em / LayoutEm));
            painter.drawGlyphRun(QPointF(0, 0), glyphsOf(t));
        }
    }
    painter.restore();
}

}  // namespace acadui
