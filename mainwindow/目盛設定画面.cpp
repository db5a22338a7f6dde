/*
 * Edits the profile graph's grid settings. Load copies the two grid steps into the edit boxes and
 * checks 表示 for both axes. A radio button writes its choice into ShowXGrid or ShowYGrid as soon as
 * it is checked. The typed steps only take effect when 設定終了 is pressed, which stores them, redraws
 * the graph and hides the form.
 */
#include "mainwindow/目盛設定画面.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "mainwindow/profilegraph.h"
#include "mainwindow/グラフ.h"
#include "runtime/numtext.h"

目盛設定画面::目盛設定画面() : forms::Form(QStringLiteral("目盛設定画面"))
{
    setWindowTitle(QStringLiteral("目盛設定画面"));

    auto* steps = new QGroupBox(QStringLiteral("目盛間隔　（ｍ）"), this);
    auto* stepLayout = new QFormLayout(steps);
    xStep_ = new QLineEdit(steps);
    xStep_->setObjectName(QStringLiteral("x間隔"));
    yStep_ = new QLineEdit(steps);
    yStep_->setObjectName(QStringLiteral("Y間隔"));
    stepLayout->addRow(QStringLiteral("X"), xStep_);
    stepLayout->addRow(QStringLiteral("Y"), yStep_);

    auto* shows = new QGroupBox(QStringLiteral("表示選択"), this);
    auto* showLayout = new QFormLayout(shows);
    // Each pair gets its own QButtonGroup. Without it, all four buttons share one parent and would
    // be exclusive together, so choosing Y would clear X.
    auto options = [shows](const QString& array, QRadioButton** out) {
        auto* row = new QHBoxLayout;
        auto* group = new QButtonGroup(shows);
        const char* captions[2] = {"表示", "非表示"};
        for (int i = 0; i < 2; ++i) {
            out[i] = new QRadioButton(QString::fromUtf8(captions[i]), shows);
            out[i]->setObjectName(QStringLiteral("%1(%2)").arg(array).arg(i));
            group->addButton(out[i]);
            row->addWidget(out[i]);
        }
        return row;
    };
    showLayout->addRow(QStringLiteral("X"), options(QStringLiteral("x表示"), xShow_));
    showLayout->addRow(QStringLiteral("Y"), options(QStringLiteral("Y表示"), yShow_));

    auto* done = new QPushButton(QStringLiteral("設定終了"), this);
    done->setObjectName(QStringLiteral("設定ボタン"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(steps);
    layout->addWidget(shows);
    layout->addWidget(done);

    for (int i = 0; i < 2; ++i) {
        // Only the button that turns on acts, so each choice calls the handler once, with that
        // button's index.
        connect(xShow_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                x表示_Click(i);
        });
        connect(yShow_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Y表示_Click(i);
        });
    }
    connect(done, &QPushButton::clicked, this, [this] { 設定ボタン_Click(); });
}

void 目盛設定画面::Load()
{
    const mainwindow::ProfileGraphState& g = mainwindow::profileGraph();
    xStep_->setText(QString::fromStdString(rt::StrText(g.GridXStep)));
    yStep_->setText(QString::fromStdString(rt::StrText(g.GridYStep)));
    // When 表示 was not already checked, this fires toggled and sets the shown state to "v". When it
    // was already checked, the stored state stays as it is.
    xShow_[0]->setChecked(true);
    yShow_[0]->setChecked(true);
}

// Index 0 (表示) stores "v" and index 1 (非表示) stores "s". Y表示_Click below works the same way.
void 目盛設定画面::x表示_Click(int index) { mainwindow::profileGraph().ShowXGrid = index == 0 ? "v" : "s"; }

void 目盛設定画面::Y表示_Click(int index) { mainwindow::profileGraph().ShowYGrid = index == 0 ? "v" : "s"; }

void 目盛設定画面::設定ボタン_Click()
{
    mainwindow::ProfileGraphState& g = mainwindow::profileGraph();
    // The texts go through Val and then ToSingle, so the steps change here and not while the user
    // types.
    g.GridXStep = rt::ToSingle(rt::Val(xStep_->text().toStdString()));
    g.GridYStep = rt::ToSingle(rt::Val(yStep_->text().toStdString()));
    // The graph is redrawn with the new steps before the dialog goes away.
    mainwindow::DrawProfileGraph();
    forms::hide<目盛設定画面>();
}
