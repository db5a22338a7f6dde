#pragma once
// The stand-in's drawing prepared for the screen: its entities turned once,
// as they arrive, into geometry in drawing units grouped by colour (thin
// lines as one array, circles and ellipses as one path, wide polylines and
// donuts as one filled path, texts laid out as glyph runs of the style's
// font), so that painting the whole drawing is a handful of calls per
// colour through the view's transform, however many entities it holds.

#include <QColor>
#include <QGlyphRun>
#include <QLineF>
#include <QPainterPath>
#include <QRawFont>
#include <QRectF>

#include <map>
#include <vector>

#include "acad/drawing.h"
#include "acad/extents.h"

class QPainter;

namespace acadui {

class ViewTransform;

class DrawingScene {
public:
    DrawingScene();

    // Prepares an entity and takes in its extents.
    void add(const acad::Entity& e);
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
    struct Text {
        QPointF at;        // the start point (drawing units)
        double angle = 0;  // degrees, counter-clockwise
        double em = 1;     // drawing units
        QGlyphRun glyphs;  // laid out at LayoutEm pixels
        QRectF bounds;     // the box the text covers (drawing units)
    };
    struct Colour {
        QColor colour;
        std::vector<QLineF> lines;
        QPainterPath curves;
        QPainterPath fills;
        std::vector<Text> texts;
    };

    Colour& colour(int number);
    void addLines(Colour& c, const std::vector<acad::Point>& points, bool closed);
    void addWidePolyline(Colour& c, const acad::Entity& e);
    void addText(Colour& c, const acad::Entity& e);

    std::map<int, Colour> colours_;
    acad::Extents extents_;
    std::size_t entities_ = 0;
    QRawFont font_;
};

}  // namespace acadui
