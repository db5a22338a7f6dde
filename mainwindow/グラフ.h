#pragma once
// The profile graph window: the ground line, the pipe line, a vertical at each
// station and the inlets' join heights over an optional grid, in the picture
// 図 (user coordinates, y up). Dragging to the lower right zooms to the
// rectangle, to the upper right restores the whole route, to the upper left
// shows the press point's coordinates in the label itixy.

#include "forms/form.h"

class GraphPicture;
class QLabel;
class QLineEdit;

class グラフ : public forms::Form {
public:
    グラフ();

    // Draws the graph of the extent shown (steps of the picture; no show).
    void render();

    void 図_MouseDown(double x, double y);
    void 図_MouseMove(double x, double y);
    void 図_MouseUp(double x, double y);
    void Command1_Click();
    void 設定ボタン_Click();

    GraphPicture* picture() const { return picture_; }

private:
    GraphPicture* picture_;
    QLabel* itixy_;
    QLineEdit* axisText_[4];
    bool dragging_ = false;
    double x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
};

namespace mainwindow {

// Fills the graph from the computed profile, shows the whole route and draws.
void ShowProfileGraph();

// Recomputes the axes of the extent shown, redraws everything and shows グラフ.
void DrawProfileGraph();

}  // namespace mainwindow
