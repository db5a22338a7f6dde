/*
 * Draws the route's profile graph in a picture and lets the user drag over it to zoom, restore the
 * whole route or read off a point's coordinates. The mouse handlers draw a rubber band between the
 * press point and the cursor, and pass the dragged corners to ApplyDrag. ApplyDrag decides what
 * the drag meant, and the graph is then redrawn. render works from the shared profileGraph()
 * state, which ShowProfileGraph fills from the route model. Drawing from outside goes through
 * DrawProfileGraph, which renders and then shows the form.
 */
#include "mainwindow/グラフ.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "mainwindow/graphpicture.h"
#include "mainwindow/入出力画面.h"
#include "mainwindow/profilegraph.h"
#include "mainwindow/目盛設定画面.h"
#include "route/model.h"
#include "runtime/numtext.h"
#include "program/program.h"

namespace {

QColor qcolour(mainwindow::Rgb c) { return QColor(c.r, c.g, c.b); }

}  // namespace

グラフ::グラフ() : forms::Form(QStringLiteral("グラフ"))
{
    setWindowTitle(QStringLiteral("縦断曲線図"));
    resize(900, 600);

    // itixy_ is a child of the picture, so it is placed in the picture's pixels and floats over
    // the drawing; it stays hidden until a coordinates drag shows it.
    picture_ = new GraphPicture(QStringLiteral("図"), this);
    itixy_ = new QLabel(picture_);
    itixy_->setObjectName(QStringLiteral("itixy"));
    itixy_->setStyleSheet(QStringLiteral("background: white; color: black;"));
    itixy_->hide();
    const char* names[4] = {"Text1", "Text2", "Text3", "Text4"};
    for (int i = 0; i < 4; ++i) {
        axisText_[i] = new QLineEdit(this);
        axisText_[i]->setObjectName(QString::fromUtf8(names[i]));
        axisText_[i]->setMaximumWidth(90);
    }
    auto* settings = new QPushButton(QStringLiteral("設定"), this);
    settings->setObjectName(QStringLiteral("設定ボタン"));
    auto* close = new QPushButton(QStringLiteral("グラフ非表示"), this);
    close->setObjectName(QStringLiteral("Command1"));

    // The axis boxes sit at the corners of the picture: Y max top left,
    // Y min and X min bottom left, X max bottom right.
    auto* layout = new QGridLayout(this);
    // Index order of axisText_ is X min, Y min, X max, Y max, which is the order render fills them
    // in.
    layout->addWidget(axisText_[3], 0, 0, Qt::AlignTop);
    layout->addWidget(picture_, 0, 1, 2, 2);
    layout->addWidget(axisText_[1], 1, 0, Qt::AlignBottom);
    layout->addWidget(axisText_[0], 2, 1, Qt::AlignLeft);
    layout->addWidget(axisText_[2], 2, 2, Qt::AlignRight);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(settings);
    buttons->addWidget(close);
    layout->addLayout(buttons, 3, 0, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(0, 1);

    picture_->onMouseDown = [this](double x, double y) { 図_MouseDown(x, y); };
    picture_->onMouseMove = [this](double x, double y) { 図_MouseMove(x, y); };
    picture_->onMouseUp = [this](double x, double y) { 図_MouseUp(x, y); };
    // A resize only renders again; it does not show the form, since the form is already on screen
    // when it resizes.
    picture_->onResized = [this] { render(); };
    connect(settings, &QPushButton::clicked, this, [this] { 設定ボタン_Click(); });
    connect(close, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void グラフ::render()
{
    using namespace mainwindow;
    ProfileGraphState& g = profileGraph();
    // The view must be computed before ProfileGraphWindow reads it, or the scale set below would
    // be that of the previous extent.
    ComputeProfileView(g);
    const GraphWindow w = ProfileGraphWindow(g);
    picture_->setScale(w.left, w.top, w.right, w.bottom);
    // Clearing first is what erases any rubber band or coordinate line left from a drag.
    picture_->cls();
    for (const GraphLine& l : ProfileGraphLines(g, kvt::program().model())) {
        if (l.kind == GraphLine::Kind::Frame)
            picture_->box(l.x1, l.y1, l.x2, l.y2, qcolour(l.colour));
        else
            picture_->line(l.x1, l.y1, l.x2, l.y2, qcolour(l.colour));
    }
    // This order matches the index order of the axis boxes: 0 X min, 1 Y min, 2 X max, 3 Y max.
    const Single axes[4] = {g.AxisXMin, g.AxisYMin, g.AxisXMax, g.AxisYMax};
    for (int i = 0; i < 4; ++i)
        axisText_[i]->setText(QString::fromStdString(rt::GeneralText(axes[i])));
}

void グラフ::図_MouseDown(double x, double y)
{
    itixy_->hide();
    // Redraws the whole graph before the drag starts, so a line or box left from the previous drag
    // is gone.
    mainwindow::DrawProfileGraph();
    dragging_ = true;
    x0_ = x;
    y0_ = y;
    picture_->pset(x, y, picture_->foreColor());
}

void グラフ::図_MouseMove(double x, double y)
{
    if (!dragging_)
        return;
    // Each move first draws over, in white, the shape from the picture's current position to the
    // press point, then draws the new one. With y up, a drag to the upper left (x smaller, y
    // larger) is drawn as a line; every other direction is drawn as a box.
    const double cx = picture_->currentX(), cy = picture_->currentY();
    if (x < x0_ && y > y0_) {
        picture_->line(cx, cy, x0_, y0_, Qt::white);
        picture_->line(x0_, y0_, x, y, picture_->foreColor());
    } else {
        picture_->box(cx, cy, x0_, y0_, Qt::white);
        picture_->box(x0_, y0_, x, y, picture_->foreColor());
    }
}

void グラフ::図_MouseUp(double x, double y)
{
    using namespace mainwindow;
    if (!dragging_)
        return;
    x1_ = x;
    y1_ = y;
    // The final shape uses the same rule as the mouse move: a line to the upper left, else a box.
    if (x1_ < x0_ && y1_ > y0_)
        picture_->line(x0_, y0_, x1_, y1_, picture_->foreColor());
    else
        picture_->box(x0_, y0_, x1_, y1_, picture_->foreColor());
    dragging_ = false;

    // ApplyDrag works in Single, so the corners are narrowed from the picture's doubles here.
    const auto x0 = static_cast<Single>(x0_), y0 = static_cast<Single>(y0_);
    const auto x1 = static_cast<Single>(x1_), y1 = static_cast<Single>(y1_);
    if (ApplyDrag(profileGraph(), x0, y0, x1, y1) == DragAction::Coordinates) {
        itixy_->move(picture_->toPixel(x1_, y1_).toPoint());
        itixy_->setText(QString::fromStdString(CoordinateCaption(x0, y0)));
        itixy_->adjustSize();
        itixy_->show();
        // DrawProfileGraph clears the picture, so the line from the press point has to be drawn
        // again after it to stay visible next to the label.
        DrawProfileGraph();
        picture_->line(x0_, y0_, x1_, y1_, picture_->foreColor());
        return;
    }
    DrawProfileGraph();
}

void グラフ::Command1_Click()
{
    // The floating edit box of the input grid goes with the graph. The grid
    // lives in the main window's area, not as a window of its own.
    if (入出力画面* grid = forms::ifLoaded<入出力画面>())
        grid->Text1->hide();
    forms::hide<グラフ>();
}

void グラフ::設定ボタン_Click() { forms::show<目盛設定画面>(); }

namespace mainwindow {

void ShowProfileGraph()
{
    グラフ& form = forms::get<グラフ>();
    // The label is looked up by its object name, so a new fill never opens with coordinates left
    // over from an earlier drag.
    if (QLabel* label = form.control<QLabel>(QStringLiteral("itixy")))
        label->hide();
    FillProfileGraph(profileGraph(), kvt::program().model());
    DrawProfileGraph();
}

void DrawProfileGraph()
{
    グラフ& form = forms::get<グラフ>();
    form.render();
    forms::show(form);
}

}  // namespace mainwindow
