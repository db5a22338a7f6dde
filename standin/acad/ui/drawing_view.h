#pragma once
// The drawing area of the AutoCAD stand-in's window: the drawing on
// AutoCAD's dark background, through the view's one transform. The wheel
// zooms about the cursor, the middle button drags the drawing along, and a
// double click of the middle button zooms to the drawing's extents. The
// first drawing is fitted to the area once it has arrived; later drawings
// keep the view the user has. While a point is asked for, the cursor is a
// cross-hair and a left click hands the point under it to the window.
//
// The painted drawing is kept as an image until the drawing or the view
// changes, so that a moving cursor costs no repainting of the drawing.

#include <QImage>
#include <QWidget>

#include <functional>

#include "acad/ui/drawing_scene.h"
#include "acad/ui/view_transform.h"

namespace acadui {

class DrawingView : public QWidget {
public:
    explicit DrawingView(QWidget* parent = nullptr);

    // Entities added to the drawing, as they arrive together (the drawing
    // the window opens on, a run of commands): they go into the scene's
    // index at once and show at the next paint.
    void add(std::deque<acad::Entity>::const_iterator first, std::deque<acad::Entity>::const_iterator last);
    const DrawingScene& scene() const { return scene_; }
    const ViewTransform& view() const { return view_; }

    // Shows the whole drawing.
    void zoomExtents();
    // Whether a point is being asked for (the cross-hair, clicks pick).
    void setPicking(bool picking);
    bool picking() const { return picking_; }

    // The drawing point under a position of the area, and its text as the
    // area shows it (the decimals that tell one pixel from the next).
    acad::Point pointAt(QPointF position) const;
    std::string pointText(const acad::Point& p) const;

    // Told of a left click while picking, and of the coordinates under the
    // cursor as it moves (empty when it leaves the area).
    std::function<void(const acad::Point&)> onPick;
    std::function<void(const QString&)> onCoordinates;

    // The margin zooming to the extents leaves around the drawing (pixels).
    static constexpr double Margin = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The view changed: the image is painted again.
    void viewChanged();
    void userChangedView();
    void fitNow();

    DrawingScene scene_;
    ViewTransform view_;
    QImage image_;
    bool imageValid_ = false;
    // The first drawing is fitted once it has arrived (when the event loop
    // runs again) and the area has its size; after that the view changes
    // only when the user changes it.
    bool fitPending_ = false;
    bool firstDrawingSeen_ = false;
    bool picking_ = false;
    bool panning_ = false;
    QPointF panFrom_;
};

}  // namespace acadui
