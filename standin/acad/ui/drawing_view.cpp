/*
 * Turns the widget's events into changes of the scene and the view transform, and keeps the
 * painted scene as an image in device pixels. A change to the drawing or the view clears
 * imageValid_; paintEvent repaints the image only then, or when the device size changes, and
 * otherwise just copies it. The first drawing sets fitPending_, which a zero-delay timer or the
 * next paint turns into a fit; any zoom or pan by the user clears it, so the user's view is never
 * overridden.
 */
#include "acad/ui/drawing_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

#include "acad/commands.h"

namespace acadui {

namespace {

// One notch of the wheel zooms by this much.
constexpr double WheelStep = 1.25;

}  // namespace

DrawingView::DrawingView(QWidget* parent) : QWidget(parent)
{
    // Without tracking, moves with no button held would not reach mouseMoveEvent, and the
    // coordinates would not follow the cursor.
    setMouseTracking(true);
    // The image covers the whole area and the scene paints its own background, so Qt need not
    // clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 120);
}

void DrawingView::add(std::deque<acad::Entity>::const_iterator first, std::deque<acad::Entity>::const_iterator last)
{
    if (first == last)
        return;
    scene_.add(first, last);
    imageValid_ = false;
    if (!firstDrawingSeen_) {
        // The first drawing arrives in one run of commands: it is fitted
        // once the run has ended.
        firstDrawingSeen_ = true;
        fitPending_ = true;
        // Runs after the current run of commands has ended; the area may still have no size or be
        // hidden then, in which case paintEvent fits instead.
        QTimer::singleShot(0, this, [this] {
            if (fitPending_ && width() > 0 && height() > 0 && isVisible()) {
                fitNow();
                update();
            }
        });
    }
    update();
}

void DrawingView::fitNow()
{
    view_.fit(scene_.extents(), width(), height(), Margin);
    fitPending_ = false;
    imageValid_ = false;
}

void DrawingView::zoomExtents()
{
    fitPending_ = false;
    if (width() > 0 && height() > 0)
        view_.fit(scene_.extents(), width(), height(), Margin);
    viewChanged();
}

void DrawingView::setPicking(bool picking)
{
    picking_ = picking;
    setCursor(picking ? Qt::CrossCursor : Qt::ArrowCursor);
}

acad::Point DrawingView::pointAt(QPointF position) const { return view_.toDrawing({position.x(), position.y()}); }

std::string DrawingView::pointText(const acad::Point& p) const
{
    const int decimals = view_.decimals();
    return acad::ShownFixed(p.x, decimals) + "," + acad::ShownFixed(p.y, decimals);
}

void DrawingView::viewChanged()
{
    imageValid_ = false;
    update();
}

void DrawingView::userChangedView()
{
    fitPending_ = false;
    viewChanged();
}

void DrawingView::paintEvent(QPaintEvent*)
{
    // Covers a fit the timer could not do because the area had no size yet.
    if (fitPending_)
        fitNow();
    const qreal ratio = devicePixelRatioF();
    // Rounded up so that the image covers the whole area at fractional ratios, e.g. a width of 101
    // at ratio 1.5 gives 152 pixels.
    const QSize pixels(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
    if (!imageValid_ || image_.size() != pixels) {
        image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image_.setDevicePixelRatio(ratio);
        QPainter painter(&image_);
        // The scene is given the size in logical pixels; the image's device pixel ratio scales the
        // painting up to the device.
        scene_.paint(painter, view_, size());
        imageValid_ = true;
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), image_);
}

void DrawingView::resizeEvent(QResizeEvent* event)
{
    const QSize old = event->oldSize();
    // While a fit is pending the fit sets the view itself; the old size is invalid when the widget
    // is first shown.
    if (!fitPending_ && old.isValid() && old.width() > 0 && old.height() > 0)
        view_.resized(old.width(), old.height(), width(), height());
    viewChanged();
}

void DrawingView::wheelEvent(QWheelEvent* event)
{
    // A notch is 120 eighths of a degree; a touchpad may give fractions, e.g. 60 zooms by
    // 1.25^0.5, about 1.118, and one notch down by 0.8.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0)
        return;
    const QPointF at = event->position();
    view_.zoomAbout({at.x(), at.y()}, std::pow(WheelStep, notches));
    userChangedView();
    event->accept();
}

void DrawingView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        panning_ = true;
        panFrom_ = event->position();
        setCursor(Qt::ClosedHandCursor);
    } else if (event->button() == Qt::LeftButton && picking_ && onPick) {
        onPick(pointAt(event->position()));
    }
    event->accept();
}

void DrawingView::mouseMoveEvent(QMouseEvent* event)
{
    if (panning_) {
        const QPointF d = event->position() - panFrom_;
        // The pan is by the step since the last move, not since the press.
        panFrom_ = event->position();
        view_.pan(d.x(), d.y());
        userChangedView();
    }
    if (onCoordinates)
        onCoordinates(QString::fromStdString(pointText(pointAt(event->position()))));
}

void DrawingView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && panning_) {
        panning_ = false;
        // Restores the cross-hair or arrow that the press replaced with the hand.
        setPicking(picking_);
    }
}

void DrawingView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Any other button is taken as a further press, so a quick second click still picks.
    if (event->button() == Qt::MiddleButton)
        zoomExtents();
    else
        mousePressEvent(event);
}

void DrawingView::leaveEvent(QEvent*)
{
    if (onCoordinates)
        onCoordinates(QString());
}

}  // namespace acadui
