#pragma once
// A picture box with a user coordinate system and a persistent picture: what
// is drawn stays in an image until it is cleared, as the graph expects of it.
// Coordinates are set by the left, top, right and bottom edges, so a top above
// the bottom makes y grow upwards. Lines are drawn in user coordinates; the
// last point drawn is the current drawing position.

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>

class GraphPicture : public QWidget {
public:
    explicit GraphPicture(const QString& name, QWidget* parent = nullptr);

    void setScale(double left, double top, double right, double bottom);
    void cls();
    void line(double x1, double y1, double x2, double y2, const QColor& colour);
    void box(double x1, double y1, double x2, double y2, const QColor& colour);
    void pset(double x, double y, const QColor& colour);

    double currentX() const { return currentX_; }
    double currentY() const { return currentY_; }
    QColor foreColor() const { return Qt::black; }

    // Pixel position of a user point, and the user point at a pixel.
    QPointF toPixel(double x, double y) const;
    QPointF toUser(const QPointF& pixel) const;

    const QImage& image() const { return image_; }

    // Mouse events with the point in user coordinates.
    std::function<void(double, double)> onMouseDown, onMouseMove, onMouseUp;
    // Called after the picture was resized and cleared: redraw it.
    std::function<void()> onResized;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    double left_ = 0, top_ = 0, right_ = 1, bottom_ = 1;
    double currentX_ = 0, currentY_ = 0;
    QImage image_;
};
