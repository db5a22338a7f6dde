/*
 * Builds the wait dialog: a sleeping face, an awake face, a short label and two buttons, with the
 * awake face and both buttons hidden at first. Load sets the title, shows the label and centres
 * the form in the main frame. showNow shows the form and paints it at once. 継続 hides both buttons
 * and then the form; 終了 runs ExitProgram through RunGuarded.
 */
#include "mainwindow/待表示.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "mainwindow/mainframe.h"

#include "mainwindow/guard.h"
#include "mainwindow/startup.h"

namespace {

// A round face, eyes closed (sleeping) or open (awake).
QPixmap face(bool awake)
{
    QPixmap pix(64, 64);
    // The transparent fill lets the label's background show around the circle.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(awake ? QColor(255, 214, 90) : QColor(170, 190, 230));
    p.setPen(QPen(Qt::darkGray, 2));
    p.drawEllipse(4, 4, 56, 56);
    p.setPen(QPen(Qt::black, 3));
    if (awake) {
        p.drawPoint(22, 26);
        p.drawPoint(42, 26);
        // Qt counts arc angles in sixteenths of a degree, so this arc starts at 200° and spans
        // 140°, running along the lower half of the face as a smile.
        p.drawArc(20, 28, 24, 18, 200 * 16, 140 * 16);
    } else {
        p.drawLine(16, 27, 27, 27);
        p.drawLine(37, 27, 48, 27);
        p.drawLine(27, 44, 37, 44);
        p.setPen(QPen(Qt::darkBlue, 2));
        // The "z" sits in the 24 by 20 box at the top right corner of the 64 pixel picture.
        p.drawText(QRect(40, 0, 24, 20), Qt::AlignCenter, QStringLiteral("z"));
    }
    return pix;
}

}  // namespace

待表示::待表示() : forms::Form(QStringLiteral("待表示"))
{
    setWindowFlag(Qt::Dialog);
    寝る = new QLabel(this);
    寝る->setObjectName(QStringLiteral("寝る"));
    寝る->setPixmap(face(false));
    起きる = new QLabel(this);
    起きる->setObjectName(QStringLiteral("起きる"));
    起きる->setPixmap(face(true));
    // Nothing in this file shows the awake face or the two buttons.
    起きる->hide();
    休み = new QLabel(QStringLiteral("あわてないでね"), this);
    休み->setObjectName(QStringLiteral("休み"));
    継続ボタン = new QPushButton(QStringLiteral("継続"), this);
    継続ボタン->setObjectName(QStringLiteral("継続ボタン"));
    継続ボタン->hide();
    終了ボタン = new QPushButton(QStringLiteral("終了"), this);
    終了ボタン->setObjectName(QStringLiteral("終了ボタン"));
    終了ボタン->hide();
    connect(継続ボタン, &QPushButton::clicked, this, [this] { 継続ボタン_Click(); });
    connect(終了ボタン, &QPushButton::clicked, this, [this] { 終了ボタン_Click(); });

    auto* pictures = new QHBoxLayout;
    pictures->addWidget(寝る);
    pictures->addWidget(起きる);
    pictures->addWidget(休み, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(継続ボタン);
    buttons->addWidget(終了ボタン);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pictures);
    layout->addLayout(buttons);
    resize(320, 120);
}

void 待表示::Load()
{
    setWindowTitle(QStringLiteral("待っててね"));
    休み->show();
    mainwindow::mainFrame().centre(*this);
}

void 待表示::継続ボタン_Click()
{
    継続ボタン->hide();
    終了ボタン->hide();
    forms::hide<待表示>();
}

void 待表示::終了ボタン_Click() { mainwindow::RunGuarded(mainwindow::ExitProgram); }

void 待表示::showNow()
{
    forms::show(*this);
    // repaint paints right away instead of queuing an update, so the form is drawn even while the
    // caller keeps the event loop busy.
    repaint();
}
