/*
 * Lets the user type a gradient at each reference point and one starting invert height, then
 * computes the planned inverts along the route. Load recounts the named rows, writes that count
 * back into the model and fills the fixed columns from it. A grid click opens the floating Text1
 * box over the gradient cell of that row, and every keystroke in the box is copied into the grid
 * cell. 高さ設定 reads the grid and the start box, walks the route in the chosen direction, shows the
 * heights, writes them to the model, recomputes the profile and refreshes the input grid. Both the
 * click handler and 高さ設定 share the model's EditRow and EditCol and direction_.
 */
#include "mainwindow/管底高設定画面.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "forms/grid.h"
#include "forms/services.h"
#include "mainwindow/routetools.h"
#include "mainwindow/twips.h"
#include "route/model.h"
#include "route/recalc.h"
#include "route/rows.h"
#include "runtime/numtext.h"
#include "program/program.h"

namespace {

using F = route::ProfileRow;

// Shown when the clicked row has no reference height. The editor is then hidden and emptied, so no
// stale text stays in the box.
const char* const kNotAReferencePoint =
    "勾配の変化点ではありません。ここに入力するためには、入力画面の基準高に任意の高さを設定してください。";
// Shown by Load after the grid is filled. With fewer than two rows, grid clicks and 高さ設定 return
// without doing anything.
const char* const kTooFewRows =
    "マンホールが2か所以上入力されていないため、管底高を設定できません。入力画面でマンホールNoを入力してください。";

using kvt::px;

}  // namespace

管底高設定画面::管底高設定画面() : forms::Form(QStringLiteral("管底高設定画面"))
{
    setWindowTitle(QStringLiteral("管底高設定画面"));
    resize(820, 560);

    grid_ = new forms::FlexGrid(QStringLiteral("グリッド"), this);
    text1_ = new QLineEdit(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    // Text1 stays hidden until グリッド_Click places it over a gradient cell.
    text1_->hide();

    auto* frame2 = new QGroupBox(QStringLiteral("計算方向"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto* f2 = new QVBoxLayout(frame2);
    const char* captions[2] = {"上流から", "下流から"};
    for (int i = 0; i < 2; ++i) {
        option_[i] = new QRadioButton(QString::fromUtf8(captions[i]), frame2);
        option_[i]->setObjectName(QStringLiteral("上下(%1)").arg(i));
        f2->addWidget(option_[i]);
    }

    auto* frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f1 = new QHBoxLayout(frame1);
    label1_ = new QLabel(QStringLiteral("最上位管底高"), frame1);
    label1_->setObjectName(QStringLiteral("Label1"));
    startHeight_ = new QLineEdit(frame1);
    startHeight_->setObjectName(QStringLiteral("上位高"));
    auto* label2 = new QLabel(QStringLiteral("ｍ"), frame1);
    label2->setObjectName(QStringLiteral("Label2"));
    f1->addWidget(label1_);
    f1->addWidget(startHeight_);
    f1->addWidget(label2);

    // Each button gets its control name as its object name, kept apart from the caption that is
    // shown.
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        return b;
    };
    QPushButton* set = button("高さ設定", "設　定");
    QPushButton* clear = button("クリヤ", "クリヤ");
    QPushButton* back = button("戻る", "戻　る");
    auto* label4 = new QLabel(
        QStringLiteral("勾配の入力は、入力画面の基準高に任意の値が入力してなければできません。"), this);
    label4->setObjectName(QStringLiteral("Label4"));
    auto* label3 = new QLabel(QStringLiteral("任意の測点での勾配値は、次の測点までの勾配値です。"), this);
    label3->setObjectName(QStringLiteral("Label3"));

    auto* side = new QVBoxLayout;
    side->addWidget(frame2);
    side->addWidget(frame1);
    side->addWidget(set);
    side->addWidget(clear);
    side->addWidget(back);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(grid_, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(label4);
    layout->addWidget(label3);

    grid_->onClick = [this](int, int) { グリッド_Click(); };
    grid_->onScroll = [this] { グリッド_Scroll(); };
    // Each change of the box is copied into the grid's current cell, so the grid always holds what
    // inputs() will read.
    connect(text1_, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    for (int i = 0; i < 2; ++i)
        connect(option_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                上下_Click(i);
        });
    connect(set, &QPushButton::clicked, this, [this] { 高さ設定_Click(); });
    connect(clear, &QPushButton::clicked, this, [this] { クリヤ_Click(); });
    connect(back, &QPushButton::clicked, this, [this] { 戻る_Click(); });
    // This is done after the connections, so the handler runs and direction_ and label1_ start out
    // matching 上流から.
    option_[0]->setChecked(true);
}

void 管底高設定画面::Load()
{
    route::Model& m = kvt::program().model();
    // The rows are recounted by their names, whatever the file said.
    const int n = route::CountNamedRows(m);
    m.ProfileRowCount = static_cast<route::Integer>(n);

    // Row 0 holds the headers, and rows 1..n match m.Rows[1..n] one to one. Only the first four
    // columns get a width, so columns 4 and 5 keep the grid's default.
    grid_->setRows(n + 1);
    grid_->setCols(6);
    grid_->setFixedRows(1);
    grid_->setFixedCols(3);
    const char* headers[6] = {" ﾏﾝﾎｰﾙNo", " 落 差", " 測　点", "勾配(‰)", "計画高上", "計画高下"};
    for (int c = 0; c < 6; ++c)
        grid_->setTextMatrix(0, c, headers[c]);
    const int widths[4] = {1365, 940, 940, 1000};
    for (int c = 0; c < 4; ++c)
        grid_->setColWidth(c, px(widths[c]));
    for (int r = 0; r <= n; ++r)
        grid_->setRowHeight(r, px(500));
    for (int r = 1; r <= n; ++r) {
        grid_->setTextMatrix(r, 0, m.Rows[r].ProfileText[F::ManholeNo]);
        grid_->setTextMatrix(r, 1, m.Rows[r].ProfileText[F::Drop]);
        grid_->setTextMatrix(r, 2, m.Rows[r].ProfileText[F::Station]);
        if (QTableWidgetItem* it = grid_->item(r, 0))
            it->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The n >= 1 guard keeps the header of row 0 from being overwritten when there are no rows.
    if (n >= 1)
        grid_->setTextMatrix(n, 3, "-");   // no gradient after the last row
    if (n < 2)
        forms::MsgBox(kTooFewRows, forms::Buttons::Ok, forms::Icon::Exclamation);
}

void 管底高設定画面::グリッド_Click()
{
    route::Model& m = kvt::program().model();
    const int n = m.ProfileRowCount;
    // With fewer than two rows there is no span to give a gradient; the
    // header row is never edited.
    if (n < 2 || grid_->Row() < 1)
        return;
    // The clicked cell is stored in the model first and then replaced by the gradient cell.
    m.EditRow = static_cast<route::Integer>(grid_->Row());
    m.EditCol = static_cast<route::Integer>(grid_->Col());
    // Row 1 is tested on its down-side reference height and every other row on its up-side one. An
    // empty field means the row takes no gradient.
    const int refField = m.EditRow == 1 ? F::RefHeightDown : F::RefHeightUp;
    if (m.Rows[m.EditRow].ProfileText[refField].empty()) {
        text1_->hide();
        text1_->blockSignals(true);   // emptying the box is no edit of the cell
        text1_->clear();
        text1_->blockSignals(false);
        forms::MsgBox(kNotAReferencePoint, forms::Buttons::Ok, forms::Icon::Exclamation);
        return;
    }
    // The last row has no gradient, so a click on it edits the row before it. For example, with n
    // = 5 a click on row 5 opens row 4. The column is forced to 3 whichever column was clicked.
    if (m.EditRow == n)
        m.EditRow = static_cast<route::Integer>(n - 1);
    m.EditCol = 3;
    // The grid's current cell must move before setText. Text1_Change writes into grid_->Row() and
    // grid_->Col(), so the text lands in (EditRow, 3).
    grid_->setRowCol(m.EditRow, m.EditCol);
    text1_->setText(QString::fromStdString(grid_->TextMatrix(m.EditRow, m.EditCol)));
    // Covers the cell exactly, so the box looks like an edit inside the grid.
    text1_->setGeometry(grid_->cellRect(m.EditRow, m.EditCol));
    text1_->show();
    text1_->raise();
    text1_->setFocus();
}

void 管底高設定画面::Text1_Change()
{
    // Writes to the current cell, which グリッド_Click has already moved to the gradient column.
    grid_->setTextMatrix(grid_->Row(), grid_->Col(), text1_->text().toStdString());
}

// After a scroll the box would sit over another cell, so it is hidden. Its text is already in the
// grid.
void 管底高設定画面::グリッド_Scroll() { text1_->hide(); }

void 管底高設定画面::上下_Click(int index)
{
    direction_ = index;
    // The label names the end of the route whose height startHeight_ gives.
    label1_->setText(index == 0 ? QStringLiteral("最上位管底高") : QStringLiteral("最下位管底高"));
}

route::PlannedInvertInputs 管底高設定画面::inputs() const
{
    route::PlannedInvertInputs in;
    in.direction = direction_;
    in.startHeight = startHeight_->text().toStdString();
    const int n = kvt::program().model().ProfileRowCount;
    // Both vectors are sized n + 1, so index r is grid row r; index 0 stays empty. Drops come from
    // column 1 and gradients from column 3, as raw text for route to interpret.
    in.drop.assign(static_cast<size_t>(n) + 1, std::string());
    in.gradient.assign(static_cast<size_t>(n) + 1, std::string());
    for (int r = 1; r <= n; ++r) {
        in.drop[static_cast<size_t>(r)] = grid_->TextMatrix(r, 1);
        in.gradient[static_cast<size_t>(r)] = grid_->TextMatrix(r, 3);
    }
    return in;
}

void 管底高設定画面::showWalk(const route::PlannedInverts& w)
{
    const int n = w.rows;
    for (int r = 1; r <= n; ++r) {
        // Column 4 shows the height at the upper end of each row and column 5 the height at the
        // lower end.
        grid_->setTextMatrix(r, 4, rt::GeneralText(w.up[static_cast<size_t>(r)]));
        grid_->setTextMatrix(r, 5, rt::GeneralText(w.down[static_cast<size_t>(r)]));
    }
    // Nothing flows into the top of the route or out of its bottom.
    grid_->setTextMatrix(1, 4, "-");
    // For example, with n = 5 the computed values in cells (1,4) and (5,5) are replaced by "-".
    grid_->setTextMatrix(n, 5, "-");
}

void 管底高設定画面::高さ設定_Click()
{
    route::Model& m = kvt::program().model();
    if (m.ProfileRowCount < 2)
        return;
    const route::PlannedInvertInputs in = inputs();
    // The walk is computed once and used both for display and for writing, so the grid and the
    // model agree. RecalcProfile then recomputes from the written heights before the input grid is
    // redrawn.
    const route::PlannedInverts walk = route::WalkPlannedInverts(m, in);
    showWalk(walk);
    route::WritePlannedInverts(m, in, walk);
    route::RecalcProfile(m);
    mainwindow::RefreshInputGrid();
}

void 管底高設定画面::クリヤ_Click()
{
    const int n = kvt::program().model().ProfileRowCount;
    for (int r = 1; r <= n; ++r)
        for (int c = 0; c <= 5; ++c)
            grid_->setTextMatrix(r, c, "");
    startHeight_->clear();
    // The form unloads itself after this message, so the next call builds and loads it anew from
    // the model.
    forms::MsgBox("いったん初期画面に戻り再び呼び出してください。");
    forms::unload<管底高設定画面>();
}

// The form is hidden, not unloaded, so the typed gradients and the start height are still there on
// the next show.
void 管底高設定画面::戻る_Click() { forms::hide<管底高設定画面>(); }
