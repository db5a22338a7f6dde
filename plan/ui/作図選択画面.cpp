/*
 * Builds the plan drawing form: a grid of stations, added distances and manhole names, two check
 * boxes and the draw button. Load computes the alignment, then fills the grid from
 * plan::PlanStationRows, and the list is shown even if the computation stopped. 作図 asks the
 * drawing screen to begin, writes the grid's rows into the plan table, recomputes the alignment
 * and builds the plan view from the screen's 径 text and the check boxes. It then delivers the
 * pieces through the screen, and any exception goes to 作図画面::drawingFailed.
 */
#include "plan/ui/作図選択画面.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <string>
#include <vector>

#include "acadcmd/commands.h"
#include "forms/grid.h"
#include "forms/services.h"
#include "mainwindow/celleditor.h"
#include "mainwindow/twips.h"
#include "plan/alignment.h"
#include "plan/planview.h"
#include "plan/station_table.h"
#include "profiledraw/acad_output.h"
#include "profiledraw/ui/作図画面.h"
#include "program/program.h"
#include "route/model.h"

namespace {

route::Model& M() { return kvt::program().model(); }

using kvt::px;

// The grid: station, added distance (both fixed columns) and manhole name.
constexpr int kColumns = 3;
// Column widths in twips, converted with px. The same values also size the form.
constexpr int kColumnTwips[kColumns] = {1000, 1100, 1600};
constexpr int kRowTwips = 450;
const char* const kHeaders[kColumns] = {" 測　点", "追加距離", "ﾏﾝﾎｰﾙ名"};

// Computes the alignment; a stop is told to the user once. True when it ran
// to its end.
bool computeAlignment()
{
    const plan::Outcome r = plan::ComputeAlignmentInOpenBook(M());
    // The message is shown here, so callers only need the returned flag.
    if (!r.done)
        forms::MsgBox(r.message, forms::Buttons::Ok, forms::Icon::Exclamation);
    return r.done;
}

}  // namespace

作図選択画面::作図選択画面() : forms::Form(QStringLiteral("作図選択画面"))
{
    setWindowTitle(QStringLiteral("平面図作図"));
    auto* layout = new QHBoxLayout(this);

    グリッド = new forms::FlexGrid(QStringLiteral("グリッド"), this);
    layout->addWidget(グリッド, 1);
    Text1 = new mainwindow::CellEditor(QStringLiteral("Text1"), グリッド, true);
    // The edited cell is kept in the model's EditRow/EditCol, not in the form.
    Text1->onOpen = [](int row, int col) {
        M().EditRow = static_cast<route::Integer>(row);
        M().EditCol = static_cast<route::Integer>(col);
    };

    auto* side = new QVBoxLayout;
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* checks = new QVBoxLayout(Frame1);
    // Index 1 is null and skipped, so the loop's indices match 作図ボタン(0) and 作図ボタン(2).
    const char* captions[] = {"センター", nullptr, "測点文字"};
    for (int i : {0, 2}) {
        auto* box = new QCheckBox(QString::fromUtf8(captions[i]), Frame1);
        box->setObjectName(QStringLiteral("作図ボタン(%1)").arg(i));
        checks->addWidget(box);
        作図ボタン[static_cast<std::size_t>(i)] = box;
    }
    side->addWidget(Frame1);
    side->addStretch(1);
    作図 = new QPushButton(QStringLiteral("作図"), this);
    作図->setObjectName(QStringLiteral("作図"));
    作図->setMinimumHeight(32);
    戻るボタン = new QPushButton(QStringLiteral("戻る"), this);
    戻るボタン->setObjectName(QStringLiteral("戻るボタン"));
    戻るボタン->setMinimumHeight(32);
    side->addWidget(作図);
    side->addWidget(戻るボタン);
    layout->addLayout(side);

    connect(作図, &QPushButton::clicked, this, [this] { 作図_Click(); });
    connect(戻るボタン, &QPushButton::clicked, this, [this] { 戻るボタン_Click(); });

    // The form's width is the sum of the grid's columns plus 200 for the side column.
    int width = 0;
    for (int t : kColumnTwips)
        width += px(t);
    resize(width + 200, 420);
}

void 作図選択画面::Load()
{
    // The alignment of the plan table as the last plan drawing left it; the
    // list below does not depend on it, so a stop is told and the list shown.
    computeAlignment();
    fillGrid();
}

void 作図選択画面::fillGrid()
{
    const std::vector<plan::PlanStationRow> rows = plan::PlanStationRows(M());
    // The plan table counts the manholes of the list until 作図 writes it.
    M().PlanRowCount = static_cast<route::Integer>(rows.size());
    // One extra row for the header. With no manholes the grid holds only the header.
    グリッド->setRows(static_cast<int>(rows.size()) + 1);
    グリッド->setCols(kColumns);
    グリッド->setFixedRows(1);
    // Station and added distance are fixed columns, so only the name column takes edits.
    グリッド->setFixedCols(2);
    for (int c = 0; c < kColumns; ++c)
        グリッド->setColWidth(c, px(kColumnTwips[c]));
    for (int r = 0; r < グリッド->Rows(); ++r)
        グリッド->setRowHeight(r, px(kRowTwips));
    for (int c = 0; c < kColumns; ++c)
        グリッド->setTextMatrix(0, c, kHeaders[c]);
    for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
        const plan::PlanStationRow& row = rows[static_cast<std::size_t>(r - 1)];
        グリッド->setTextMatrix(r, 0, row.station);
        グリッド->setTextMatrix(r, 1, row.added);
        グリッド->setTextMatrix(r, 2, row.name);
        if (QTableWidgetItem* name = グリッド->item(r, 2))
            name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void 作図選択画面::作図_Click()
{
    try {
        作図画面& screen = forms::get<作図画面>();
        // When the drawing screen refuses to begin, nothing is written or drawn.
        if (!screen.beginDrawing(profiledraw::drawn::Plan))
            return;
        route::Model& m = M();
        // The grid's own rows, however many the plan table has now.
        std::vector<plan::PlanStationRow> rows;
        for (int r = 1; r < グリッド->Rows(); ++r)
            rows.push_back({グリッド->TextMatrix(r, 0), グリッド->TextMatrix(r, 1), グリッド->TextMatrix(r, 2)});
        plan::WritePlanStations(m, rows);
        // Runs after the stations are written, so the plan view uses the alignment of the rows
        // just stored.
        if (!computeAlignment())
            return;
        const plan::PlanViewChoice choice{screen.径->text().toStdString(), 作図ボタン[0]->isChecked(),
                                          作図ボタン[2]->isChecked()};
        acadcmd::PieceList pieces;
        const std::string leftOut = plan::DrawPlanView(m, choice, pieces);
        // What the plan view left out is told only when the pieces were delivered.
        if (screen.deliver(pieces, profiledraw::drawn::Plan) && !leftOut.empty())
            forms::MsgBox(leftOut, forms::Buttons::Ok, forms::Icon::Exclamation);
    } catch (const std::exception& e) {
        作図画面::drawingFailed(e);
    }
}

void 作図選択画面::戻るボタン_Click() { forms::unload<作図選択画面>(); }
