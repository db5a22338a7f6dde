/*
 * Keeps a persistent off-screen image and maps a user coordinate system, set by its four edges,
 * onto the image's pixels. The drawing methods paint into the image with that mapping, move the
 * current position to the last point drawn, and ask for a repaint; paintEvent only copies the
 * image to the screen. A resize replaces the image with a blank one of the new size and calls
 * onResized, so the owner must draw everything again. setScale neither clears nor redraws, so it
 * is followed by cls or a redraw. Mouse events reach their callbacks already turned into user
 * coordinates.
 */
#include "mainwindow/graphpicture.h"

#include <QMouseEvent>
#include <QPainter>

GraphPicture::GraphPicture(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setMinimumSize(200, 150);
    // Until the first resize, the image keeps this fixed size, whatever the widget's size.
    image_ = QImage(400, 300, QImage::Format_RGB32);
    image_.fill(Qt::white);
}

void GraphPicture::setScale(double left, double top, double right, double bottom)
{
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
}

void GraphPicture::cls()
{
    image_.fill(Qt::white);
    currentX_ = left_;
    currentY_ = top_;
    update();
}

QPointF GraphPicture::toPixel(double x, double y) const
{
    const double w = right_ - left_;
    const double h = bottom_ - top_;
    // A proportional map of each edge pair onto the image. Left 0, right 10 and width 400 put x =
    // 5 at pixel 200; top 10, bottom 0 and height 300 put y = 7.5 at (7.5 - 10) / -10 * 300 = 75.
    // An empty range maps everything to pixel 0.
    return QPointF(w != 0 ? (x - left_) / w * image_.width() : 0, h != 0 ? (y - top_) / h * image_.height() : 0);
}

QPointF GraphPicture::toUser(const QPointF& p) const
{
    // The inverse of toPixel; the max(1, …) keeps an empty image from dividing by zero.
    return QPointF(left_ + p.x() / std::max(1, image_.width()) * (right_ - left_),
                   top_ + p.y() / std::max(1, image_.height()) * (bottom_ - top_));
}

void GraphPicture::line(double x1, double y1, double x2, double y2, const QColor& colour)
{
    QPainter p(&image_);
    // Width 0 is Qt's cosmetic pen, one pixel wide at any scale.
    p.setPen(QPen(colour, 0));
    p.drawLine(toPixel(x1, y1), toPixel(x2, y2));
    currentX_ = x2;
    currentY_ = y2;
    update();
}

void GraphPicture::box(double x1, double y1, double x2, double y2, const QColor& colour)
{
    QPainter p(&image_);
    p.setPen(QPen(colour, 0));
    p.setBrush(Qt::NoBrush);
    // normalized() lets the two corners come in any order, as with y growing upwards.
    p.drawRect(QRectF(toPixel(x1, y1), toPixel(x2, y2)).normalized());
    currentX_ = x2;
    currentY_ = y2;
    update();
}

void GraphPicture::pset(double x, double y, const QColor& colour)
{
    const QPointF px = toPixel(x, y);
    // The pixel is truncated, and a point outside the image is skipped, but it still becomes the
    // current position.
    const int ix = static_cast<int>(px.x()), iy = static_cast<int>(px.y());
    if (image_.valid(ix, iy))
        image_.setPixelColor(ix, iy, colour);
    currentX_ = x;
    currentY_ = y;
    update();
}

void GraphPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void GraphPicture::resizeEvent(QResizeEvent*)
{
    // An unchanged size keeps the picture, so no redraw is requested.
    if (image_.size() == size() || width() <= 0 || height() <= 0)
        return;
    image_ = QImage(size(), QImage::Format_RGB32);
    image_.fill(Qt::white);
    if (onResized)
        onResized();
}

void GraphPicture::mousePressEvent(QMouseEvent* e)
{
    const QPointF u = toUser(e->position());
    if (onMouseDown)
        onMouseDown(u.x(), u.y());
}

void GraphPicture::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF u = toUser(e->position());
    if (onMouseMove)
        onMouseMove(u.x(), u.y());
}

void GraphPicture::mouseReleaseEvent(QMouseEvent* e)
{
    const QPointF u = toUser(e->position());
    if (onMouseUp)
        onMouseUp(u.x(), u.y());
}
