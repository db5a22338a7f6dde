/*
 * Builds and runs the connection-pipe length form: a painted section of the pipe above two boxes
 * for L(0) and L(1), with 設定完了 and 戻る. Load copies InletJoinLength entries 1 and 2 of the
 * program's route model into the boxes as text. 設定完了 parses both boxes back into those entries and
 * hides the form, while 戻る and the frame's close only hide it. The route model is the only state
 * the form shares with the rest of the program.
 */
#include "plan/ui/取付桝寸法設定画面.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "program/program.h"
#include "route/model.h"
#include "runtime/numtext.h"

namespace {

// The connection pipe in section: the inlet box, the level run L(0), the
// bend falling at 15 degrees, the last run L(1) falling at 30 degrees, and
// the main pipe it joins.
class JoinPipePicture : public QWidget {
public:
    explicit JoinPipePicture(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("Picture1"));
        setMinimumSize(440, 200);
    }

protected:
    // The picture reads nothing from the model or the boxes, so the lengths drawn are fixed
    // proportions of the widget, not the typed values.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), palette().base());
        const double w = width(), h = height();
        // Every position is a fraction of the widget size, so the drawing scales with the form;
        // the ground line sits at a fifth of the height, e.g. 40 px down in a 200 px tall widget.
        const double ground = h * 0.2;
        // The ground and the inlet box.
        p.setPen(QPen(palette().text().color(), 1, Qt::DashLine));
        p.drawLine(QPointF(0, ground), QPointF(w, ground));
        p.setPen(QPen(palette().text().color(), 2));
        const QRectF box(w * 0.08, ground, w * 0.08, h * 0.3);
        p.drawRect(box);
        // The pipe: level run, 15-degree bend, 30-degree last run.
        const QPointF a(box.right(), box.bottom() - 6);
        const QPointF b(a.x() + w * 0.18, a.y());
        const double run = w * 0.34;
        // M_PI / 12 is 15 degrees, so the bend drops run × tan 15° ≈ 0.268 × run; with w = 440 the
        // run is about 149.6 px and drops about 40 px.
        const QPointF c(b.x() + run, b.y() + run * std::tan(M_PI / 12));
        const double last = w * 0.12;
        // M_PI / 6 is 30 degrees: the last run drops last × tan 30° ≈ 0.577 × last, about 30.5 px
        // for w = 440.
        const QPointF d(c.x() + last, c.y() + last * std::tan(M_PI / 6));
        p.drawPolyline(QList<QPointF>{a, b, c, d});
        // The main pipe.
        const double r = h * 0.08;
        // The centre is set r to the right of the pipe's end, so the circle's leftmost point lies
        // at the end's x, slightly below it.
        p.drawEllipse(QPointF(d.x() + r, d.y() + r * 0.3), r, r);
        // The two lengths.
        p.setPen(QPen(Qt::blue, 1));
        const QFontMetrics fm(font());
        p.drawLine(QPointF(a.x(), a.y() - 12), QPointF(b.x(), b.y() - 12));
        p.drawText(QPointF(a.x() + 2, a.y() - 16), QStringLiteral("L(0)"));
        p.drawLine(QPointF(c.x(), c.y() - 12), QPointF(d.x(), d.y() - 12));
        p.drawText(QPointF(c.x(), c.y() - 16 - fm.descent()), QStringLiteral("L(1)"));
        p.setPen(palette().text().color());
        p.drawText(QPointF(box.left(), ground - 6), QStringLiteral("公共桝"));
        p.drawText(QPointF(d.x() + 2 * r + 4, d.y() + r), QStringLiteral("本管"));
    }
};

}  // namespace

取付桝寸法設定画面::取付桝寸法設定画面() : forms::Form(QStringLiteral("取付桝寸法設定画面"))
{
    setWindowTitle(QStringLiteral("取付管寸法設定"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new JoinPipePicture(this), 1);

    auto* g = new QGridLayout;
    const char* captions[2] = {"公共桝から水平にのびる距離", "曲がりから本管までの距離"};
    for (int i = 0; i < 2; ++i) {
        // Box i is named L(i) to match the picture's labels, and holds the model's
        // InletJoinLength[i + 1].
        L[i] = new QLineEdit(this);
        L[i]->setObjectName(QStringLiteral("L(%1)").arg(i));
        L[i]->setFixedWidth(90);
        L[i]->setAlignment(Qt::AlignRight);
        g->addWidget(new QLabel(QString::fromUtf8(captions[i]), this), i, 0);
        g->addWidget(L[i], i, 1);
        g->addWidget(new QLabel(QStringLiteral("ｍ"), this), i, 2);
    }
    g->setColumnStretch(3, 1);
    layout->addLayout(g);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    設定完了 = new QPushButton(QStringLiteral("設定完了"), this);
    設定完了->setObjectName(QStringLiteral("設定完了"));
    戻る = new QPushButton(QStringLiteral("戻る"), this);
    戻る->setObjectName(QStringLiteral("戻る"));
    buttons->addWidget(設定完了);
    buttons->addWidget(戻る);
    layout->addLayout(buttons);

    connect(設定完了, &QPushButton::clicked, this, [this] { 設定完了_Click(); });
    connect(戻る, &QPushButton::clicked, this, [this] { 戻る_Click(); });
    resize(480, 340);
}

void 取付桝寸法設定画面::Load()
{
    const route::Model& m = kvt::program().model();
    // The model's entries are indexed from 1: box 0 shows InletJoinLength[1], box 1 shows
    // InletJoinLength[2].
    for (int i = 0; i < 2; ++i)
        L[i]->setText(QString::fromStdString(rt::GeneralText(m.InletJoinLength[i + 1])));
}

void 取付桝寸法設定画面::設定完了_Click()
{
    route::Model& m = kvt::program().model();
    // Both entries are overwritten on every click, each from its box's text read by Val and
    // narrowed by ToSingle.
    for (int i = 0; i < 2; ++i)
        m.InletJoinLength[i + 1] = rt::ToSingle(rt::Val(L[i]->text().toStdString()));
    // Hiding rather than unloading leaves the boxes' texts in place for the next time the form is
    // shown.
    forms::hide<取付桝寸法設定画面>();
}

void 取付桝寸法設定画面::戻る_Click() { forms::hide<取付桝寸法設定画面>(); }

void 取付桝寸法設定画面::closeEvent(QCloseEvent* e)
{
    // The close is ignored so Qt does not close the window itself; 戻る then hides it.
    e->ignore();
    戻る_Click();
}
