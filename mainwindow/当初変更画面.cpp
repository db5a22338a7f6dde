#include "mainwindow/当初変更画面.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "mainwindow/mainframe.h"

#include "mainwindow/guard.h"
#include "mainwindow/workbook_actions.h"
#include "mainwindow/入出力画面.h"
#include "route/model.h"
#include "program/program.h"

namespace mainwindow {

void SetDrawingSwitchesForCase(route::Model& m, int dataSet)
{
    const route::Integer initial = dataSet == 1 ? 0 : 1;
    m.DrawGroundLine = 1;
    m.DrawPlanLine = 1;
    m.DrawManholeName = 1;
    m.DrawPipeWall = 0;
    m.DrawFoundation = 0;
    m.DrawOuterPipe = initial;
    m.DrawRouteName = 1;
    m.DrawJunction = initial;
    m.DrawDatumLine = initial;
    m.DrawRuler = initial;
    m.DrawScaleNote = initial;
    m.DrawTitle = initial;
    m.DrawBuried = initial;
    m.DrawStationFrame = initial;
}

}  // namespace mainwindow

当初変更画面::当初変更画面() : forms::Form(QStringLiteral("当初変更画面"))
{
    setWindowTitle(QStringLiteral("当初・変更"));
    setWindowFlag(Qt::Dialog);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* frameLayout = new QHBoxLayout(frame);
    const char* captions[] = {"当　初", "変　更"};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(captions[i]), frame);
        option->setObjectName(QStringLiteral("当初変更オプ(%1)").arg(i));
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                当初変更オプ_Click(i);
        });
        frameLayout->addWidget(option);
        当初変更オプ[static_cast<std::size_t>(i)] = option;
    }

    実行 = new QPushButton(QStringLiteral("実　行"), this);
    実行->setObjectName(QStringLiteral("実行"));
    実行->setDefault(true);
    戻る = new QPushButton(QStringLiteral("戻る"), this);
    戻る->setObjectName(QStringLiteral("戻る"));
    connect(実行, &QPushButton::clicked, this, [this] { 実行_Click(); });
    connect(戻る, &QPushButton::clicked, this, [this] { 戻る_Click(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(実行);
    buttons->addWidget(戻る);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    resize(280, 120);
}

void 当初変更画面::Load()
{
    const int current = kvt::program().model().DataSet == 1 ? 1 : 0;
    chosen_ = current;
    当初変更オプ[static_cast<std::size_t>(current)]->setChecked(true);
    mainwindow::mainFrame().centre(*this);
}

void 当初変更画面::当初変更オプ_Click(int index)
{
    // Only remembered: the case changes when 実行 is pressed, never on 戻る.
    chosen_ = index;
}

void 当初変更画面::実行_Click()
{
    route::Model& m = kvt::program().model();
    const route::Integer oldCase = m.DataSet;
    // The switches as they were, to put back when reading the case fails.
    const route::DrawingSwitches oldSwitches = m.switches();

    m.DataSet = static_cast<route::Integer>(chosen_);
    mainwindow::SetDrawingSwitchesForCase(m, chosen_);

    bool done = true;
    mainwindow::RunGuarded([&] {
        done = false;
        // What the grid's edit box shows belongs to the route first.
        mainwindow::CommitPendingEdit();
        switch (m.PendingAction) {
        case 0: done = mainwindow::OpenWorkbook(); break;
        case 1: done = mainwindow::ReloadDataSet(); break;
        case 2: done = mainwindow::TransferToSheets(); break;
        case 3: done = mainwindow::SaveWorkbook(); break;
        default: done = true; break;
        }
    });
    if (!done) {
        // The action did not happen (cancelled, refused or failed): the tables
        // still hold the old case, so the old case stays current, with its
        // switches.
        m.DataSet = oldCase;
        m.switches() = oldSwitches;
        // A save writes the sheets before its dialog; they are written again
        // for the case that stays, so that no block of the workbook holds the
        // other case's rows.
        if (m.PendingAction == 3 && oldCase != chosen_)
            mainwindow::RunGuarded([] { mainwindow::TransferToSheets(); });
    }
    forms::unload<当初変更画面>();
}

void 当初変更画面::戻る_Click() { forms::unload<当初変更画面>(); }
