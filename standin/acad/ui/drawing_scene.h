#pragma once
// The stand-in's drawing prepared for the screen: its entities turned once,
// as they arrive, into geometry in drawing units (lines, circles, ellipses,
// the filled parts of wide polylines and donuts, texts in the style's font),
// each entered in a spatial index of the boxes they cover. A frame paints
// only what meets the view, found through the index: by colour, thin lines
// as one array, curves a few dozen to a path, fills as one path and texts
// as glyph runs, through the view's transform, so that it costs what the
// view shows, not what the drawing holds. What is smaller than a pixel on
// the screen is a dot of its colour, one to a pixel (the colour painted on
// top); a curve within a pixel of its centre, the dots of its four ends; a
// text too small to read is not drawn.

#include <QColor>
#include <QGlyphRun>
#include <QLineF>
#include <QPainterPath>
#include <QRawFont>
#include <QRectF>

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "acad/drawing.h"
#include "acad/extents.h"
#include "acad/spatial_index.h"

class QPainter;

namespace acadui {

class ViewTransform;

class DrawingScene {
public:
    DrawingScene();

    // Prepares an entity, enters it in the index and takes in its extents.
    void add(const acad::Entity& e);
    // The same for entities that arrive together (the drawing a window
    // opens on): entered in the index at once.
    void add(std::deque<acad::Entity>::const_iterator first, std::deque<acad::Entity>::const_iterator last);
    std::size_t size() const { return entities_; }
    // The extents of everything added (the same as the DXF file's).
    const acad::Extents& extents() const { return extents_; }

    // Paints the drawing through `view` onto a device of that size (the
    // background included).
    void paint(QPainter& painter, const ViewTransform& view, QSizeF size) const;

    // Below this height on the screen (pixels) a text is not drawn: its
    // letters could not be told apart.
    static constexpr double SmallestText = 1.5;
    // The em of the glyph runs as laid out; painting scales them.
    static constexpr double LayoutEm = 64;

private:
    // A circle, or a donut: its outline, and the ring between its two
    // diameters filled.
    struct Round {
        QPointF centre;
        double outer = 0;
        double inner = 0;
        bool filled = false;
    };
    struct Ellipse {
        QPainterPath path;  // drawing units
        QPointF centre;
        QPointF axis;   // from the centre to the end of its first axis
        QPointF other;  // and of the other
    };
    struct Text {
        QPointF at;        // the start point (drawing units)
        double angle = 0;  // degrees, counter-clockwise
        double em = 1;     // drawing units
        std::string text;  // UTF-8
        // Laid out at LayoutEm pixels when first painted.
        mutable std::optional<QGlyphRun> glyphs;
    };
    // One entity as it paints: its lines, the filled segments of a wide
    // polyline, and its curve or text.
    struct Item {
        std::uint32_t lines = 0;  // the first of its lines
        std::uint32_t lineCount = 0;
        std::uint32_t quads = 0;  // the first of its wide segments
        std::uint32_t quadCount = 0;
        std::uint32_t shape = 0;  // its round, ellipse or text
        acad::Kind kind = acad::Kind::Line;
        std::uint8_t colour = 7;  // 1..255
    };
    class Frame;

    // An entity turned into an item, with its entry for the index (none
    // when it draws nothing).
    std::optional<acad::SpatialIndex::Entry> prepare(const acad::Entity& e);
    void addLines(Item& item, const std::vector<acad::Point>& points, bool closed);
    void addWidePolyline(Item& item, const acad::Entity& e);
    const QGlyphRun& glyphsOf(const Text& t) const;
    // An item found in the view, into the frame.
    void take(Frame& frame, std::uint32_t id, const ViewTransform& view) const;
    void paintCurves(QPainter& painter, const std::vector<std::uint32_t>& curves) const;

    std::vector<Item> items_;
    std::vector<QLineF> lines_;
    std::vector<std::array<QPointF, 4>> quads_;
    std::vector<Round> rounds_;
    std::vector<Ellipse> ellipses_;
    std::vector<Text> texts_;
    acad::SpatialIndex index_;
    acad::Extents extents_;
    std::size_t entities_ = 0;
    QRawFont font_;
};

}  // namespace acadui
