/*
 * Builds the inlet conditions form: a grid of 50 inlets with eight value columns, a choice of what
 * picked points are, pick buttons, and save and back buttons. Load makes the pick controls, sizes
 * the grid and fills it from the model's inlets, after recomputing each inlet's added distance. A
 * click on the grid refreshes the added distances from the typed texts and lays the line editor
 * over the cell. Each keystroke in the editor goes straight into that cell. Picks fill the column
 * pair chosen by kind_ and set picksPending_, which stops Activate from refilling. 設定完了 or 戻る
 * clears that flag and hides the form.
 */
#include "plan/ui/公共桝条件設定画面.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "forms/grid.h"
#include "forms/services.h"
#include "mainwindow/sheetwindow.h"
#include "mainwindow/twips.h"
#include "plan/picked_point.h"
#include "plan/ui/取付桝寸法設定画面.h"
#include "program/acad_control.h"
#include "program/pick_controls.h"
#include "program/program.h"
#include "route/inlets.h"
#include "route/model.h"
#include "runtime/numtext.h"

namespace {

using C = plan::InletColumn;

// Row r of the grid is inlet r. Column 0 holds the inlet number and is never edited.
constexpr int GridRows = 51;  // the header and inlets 1..50
constexpr int GridCols = 9;

using kvt::px;

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setMinimumHeight(32);
    return b;
}

// The text every value cell shows, from rt::GeneralText.
std::string text(route::Single v) { return rt::GeneralText(v); }

}  // namespace

公共桝条件設定画面::公共桝条件設定画面() : forms::Form(QStringLiteral("公共桝条件設定画面"))
{
    setWindowTitle(QStringLiteral("公共桝条件設定"));

    // What picked points are: inlet boxes or connection points.
    auto* kinds = new QGroupBox(this);
    auto* k = new QVBoxLayout(kinds);
    const char* captions[2] = {"公共桝", "取付管位置"};
    for (int i = 0; i < 2; ++i) {
        // Choosing a button sets kind_, which picks the column pair writePoint fills: 0 the box's
        // X and Y, 1 the connection's X and Y.
        種類[i] = new QRadioButton(QString::fromUtf8(captions[i]), kinds);
        種類[i]->setObjectName(QStringLiteral("種類(%1)").arg(i));
        k->addWidget(種類[i]);
    }

    auto* picking = new QGroupBox(QStringLiteral("座標値入力"), this);
    auto* p = new QHBoxLayout(picking);
    入力ボタン = button(picking, "入力ボタン", "自動読込");
    修正ボタン = button(picking, "修正ボタン", "修　正");
    p->addWidget(入力ボタン);
    p->addWidget(修正ボタン);

    Command2 = button(this, "Command2", "設定完了");
    図 = button(this, "図", "形状変更");
    戻る = button(this, "戻る", "戻　る");

    Frame16 = new QGroupBox(this);
    Frame16->setObjectName(QStringLiteral("Frame16"));
    auto* f = new QVBoxLayout(Frame16);
    桝グリッド = new forms::FlexGrid(QStringLiteral("桝グリッド"), Frame16);
    f->addWidget(桝グリッド);
    Text1 = new QLineEdit(Frame16);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(kinds);
    top->addWidget(picking);
    top->addStretch(1);
    top->addWidget(Command2);
    top->addWidget(図);
    top->addWidget(戻る);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Frame16, 1);
    layout->addWidget(new QLabel(QStringLiteral("追加距離は自動計算します。"), this));
    layout->addWidget(
        new QLabel(QStringLiteral("平面図の作成では、公共桝深、桝地盤高、IP区間の入力は必要ありません。"), this));

    // Only the button being switched on reports, so one choice gives one 種類_Click.
    for (int i = 0; i < 2; ++i)
        connect(種類[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                種類_Click(i);
        });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(戻る, &QPushButton::clicked, this, [this] { 戻る_Click(); });
    connect(図, &QPushButton::clicked, this, [this] { 図_Click(); });
    connect(入力ボタン, &QPushButton::clicked, this, [this] { 入力ボタン_Click(); });
    connect(修正ボタン, &QPushButton::clicked, this, [this] { 修正ボタン_Click(); });
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    桝グリッド->onClick = [this](int, int) { 桝グリッド_Click(); };
    桝グリッド->onScroll = [this] { 桝グリッド_Scroll(); };

    resize(1010, 620);
}

// The controls are made before the grid is filled. Nothing here checks whether they exist.
void 公共桝条件設定画面::Load()
{
    makeControls();
    setUpGrid();
    fillGrid();
}

void 公共桝条件設定画面::Unload()
{
    // A pick that runs keeps its control until it has ended; its wait for
    // a point is stopped, so that it ends now, as on a cancel.
    kvt::ReleasePickControl(PlotvaneX1, pick_->running);
    kvt::ReleasePickControl(PlotvaneX2, pick_->running);
}

void 公共桝条件設定画面::makeControls()
{
    PlotvaneX1 = kvt::MakePickControl("公共桝条件設定画面", "PlotvaneX1");
    PlotvaneX2 = kvt::MakePickControl("公共桝条件設定画面", "PlotvaneX2");
    kvt::HandCmdWait(PlotvaneX1, this, &公共桝条件設定画面::PlotvaneX1_OnAcadCmdWait);
    kvt::HandCmdWait(PlotvaneX2, this, &公共桝条件設定画面::PlotvaneX2_OnAcadCmdWait);
}

// The layout is put back each time the form is shown. The stored inlets come back unless picked
// rows are waiting to be saved.
void 公共桝条件設定画面::Activate()
{
    setUpGrid();
    // Rows picked and not yet stored stay as they are.
    if (!picksPending_)
        fillGrid();
}

void 公共桝条件設定画面::setUpGrid()
{
    forms::FlexGrid& g = *桝グリッド;
    g.setRows(GridRows);
    g.setCols(GridCols);
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setColWidth(0, px(1100));
    for (int c = 1; c < GridCols; ++c)
        g.setColWidth(c, px(1600));
    for (int r = 0; r < GridRows; ++r)
        g.setRowHeight(r, px(500));
    const char* headers[GridCols] = {"整理番号",    "  公共桝深",  "  桝Ｘ座標", "  桝Ｙ座標", " 取付Ｘ座標",
                                     " 取付Ｙ座標", " 桝地盤高", " ＩＰ区間",  " 追加距離"};
    for (int c = 0; c < GridCols; ++c)
        g.setTextMatrix(0, c, headers[c]);
    for (int r = 1; r < GridRows; ++r) {
        g.setTextMatrix(r, 0, std::to_string(r));
        g.setTextMatrix(r, C::JoinX, g.TextMatrix(r, C::JoinX));  // makes the cell, for its alignment
        g.item(r, C::JoinX)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void 公共桝条件設定画面::fillGrid()
{
    route::Model& m = kvt::program().model();
    forms::FlexGrid& g = *桝グリッド;
    // The model's count is kept within the grid. For example, InletCount 60 fills rows 1..50, and
    // a negative count fills nothing. Rows past the count keep whatever they held.
    const int n = std::clamp<int>(m.InletCount, 0, GridRows - 1);
    for (int i = 1; i <= n; ++i) {
        // The added distance as the alignment gives it now, as a click
        // computes it; an ＩＰ区間 that is no row of the plan table keeps it.
        route::ComputeInletStation(m, i);
        g.setTextMatrix(i, C::Depth, text(m.InletDepth[i]));
        g.setTextMatrix(i, C::X, text(m.InletPos[i][1]));
        g.setTextMatrix(i, C::Y, text(m.InletPos[i][2]));
        g.setTextMatrix(i, C::JoinX, text(m.InletJoinPos[i][1]));
        g.setTextMatrix(i, C::JoinY, text(m.InletJoinPos[i][2]));
        g.setTextMatrix(i, C::Ground, text(m.InletGround[i]));
        g.setTextMatrix(i, C::Section, std::to_string(m.InletSection[i]));
        g.setTextMatrix(i, C::Station, text(m.InletStation[i]));
    }
}

// Copies rows 1..50 and columns 1..8. Row 0 and the number column stay empty in the copy.
plan::InletGridTexts 公共桝条件設定画面::gridTexts() const
{
    plan::InletGridTexts t{};
    for (int r = 1; r < GridRows; ++r)
        for (int c = 1; c < GridCols; ++c)
            t[r][c] = 桝グリッド->TextMatrix(r, c);
    return t;
}

void 公共桝条件設定画面::Command2_Click()
{
    route::Model& m = kvt::program().model();
    // Messages are told whether or not the save went through. Only a save clears picksPending_ and
    // hides the form.
    const plan::InletSaveResult r = plan::SaveInletGrid(m, gridTexts(), m.ExcelSheets.get());
    if (r.saved)
        mainwindow::RefreshSheetWindow();
    for (const std::string& message : r.messages)
        forms::MsgBox(message, forms::Buttons::Ok, forms::Icon::Exclamation);
    if (!r.saved)
        return;  // the grid stays as typed, for the user to mend
    picksPending_ = false;
    forms::hide<公共桝条件設定画面>();
}

// Clearing the flag lets the next Activate overwrite any unsaved picks and typing with the stored
// inlets.
void 公共桝条件設定画面::戻る_Click()
{
    // Nothing is stored: the next activation shows the stored inlets again.
    picksPending_ = false;
    forms::hide<公共桝条件設定画面>();
}

// The close is ignored so the form is not destroyed. It goes back as 戻る does.
void 公共桝条件設定画面::closeEvent(QCloseEvent* e)
{
    e->ignore();
    戻る_Click();
}

void 公共桝条件設定画面::図_Click() { forms::show<取付桝寸法設定画面>(); }

void 公共桝条件設定画面::種類_Click(int index) { kind_ = index; }

// The added distance is recomputed from what is typed, and only the rows the plan function returns
// get new text. The cell is then clamped off the header row and number column before the editor is
// placed on it.
void 公共桝条件設定画面::桝グリッド_Click()
{
    route::Model& m = kvt::program().model();
    forms::FlexGrid& g = *桝グリッド;
    const plan::InletGridTexts texts = gridTexts();
    for (int i : plan::RefreshInletAddedDistance(m, texts))
        g.setTextMatrix(i, C::Station, text(m.InletStation[i]));

    // The header row and the numbers' column are never edited.
    const int row = std::max(g.Row(), 1);
    const int col = std::max(g.Col(), 1);
    g.setRowCol(row, col);
    Text1->setText(QString::fromStdString(g.TextMatrix(row, col)));
    Text1->setGeometry(g.cellRect(row, col));
    Text1->show();
    Text1->raise();
    Text1->setFocus();
}

// Every change lands in the grid's current cell at once, so gridTexts sees typing without any
// focus-out.
void 公共桝条件設定画面::Text1_Change()
{
    桝グリッド->setTextMatrix(桝グリッド->Row(), 桝グリッド->Col(), Text1->text().toStdString());
}

// The editor's geometry was fixed to a cell rectangle, so after a scroll it would sit over the
// wrong cell.
void 公共桝条件設定画面::桝グリッド_Scroll() { Text1->hide(); }

// pickRow is set only when arming succeeded, and the header row is taken as row 1.
void 公共桝条件設定画面::修正ボタン_Click()
{
    // The row keeps what it holds until the point arrives.
    if (!ArmSinglePick())
        return;
    pickRow = std::max(桝グリッド->Row(), 1);
}

void 公共桝条件設定画面::入力ボタン_Click()
{
    // The rows keep what they hold until the first point arrives.
    ArmMultiPick();
}

bool 公共桝条件設定画面::ArmAcadControl(Pick pick)
{
    return kvt::ArmPickControl(pick == Pick::Series ? PlotvaneX1 : PlotvaneX2, *pick_);
}

bool 公共桝条件設定画面::ArmSinglePick() { return ArmAcadControl(Pick::Single); }

bool 公共桝条件設定画面::ArmMultiPick() { return ArmAcadControl(Pick::Series); }

void 公共桝条件設定画面::PlotvaneX1_OnAcadCmdWait()
{
    QPointer<公共桝条件設定画面> self(this);
    const bool ran = kvt::RunPickTelling([&] {
        return acadhost::RunSeriesPick(PlotvaneX1, pick_, acadhost::MaxPickedPoints, kvt::PickHooksOf(this),
                                       [self](int k, double x, double y) {
                                           if (公共桝条件設定画面* form = kvt::StillLoaded(self))
                                               form->SeriesPointPicked(k, x, y);
                                       });
    });
    if (公共桝条件設定画面* form = kvt::StillLoaded(self); ran && form)
        form->EndPick();
}

void 公共桝条件設定画面::PlotvaneX2_OnAcadCmdWait()
{
    QPointer<公共桝条件設定画面> self(this);
    const bool ran = kvt::RunPickTelling([&] {
        return acadhost::RunSinglePick(PlotvaneX2, pick_, kvt::PickHooksOf(this), [self](double x, double y) {
            if (公共桝条件設定画面* form = kvt::StillLoaded(self))
                form->SinglePointPicked(x, y);
        });
    });
    if (公共桝条件設定画面* form = kvt::StillLoaded(self); ran && form)
        form->EndPick();
}

// For kind_ 0 this fills columns 2 and 3, and for kind_ 1 columns 4 and 5. A value of 12345 is
// shown as 12.345, since the grid holds thousandths of the picked value.
void 公共桝条件設定画面::writePoint(int row, route::Single x, route::Single y)
{
    const int c = 2 + 2 * kind_;
    桝グリッド->setTextMatrix(row, c, text(x / 1000));
    桝グリッド->setTextMatrix(row, c + 1, text(y / 1000));
    picksPending_ = true;
}

// Points outside 1..50 are dropped. The first point empties only the chosen column pair in every
// row, so depths, ground heights and the other pair stay.
void 公共桝条件設定画面::SeriesPointPicked(int k, double x, double y)
{
    if (k < 1 || k >= GridRows)
        return;
    if (k == 1) {
        // The series replaces the column pair it picks into, from row 1 on.
        const int c = 2 + 2 * kind_;
        for (int r = 1; r < GridRows; ++r) {
            桝グリッド->setTextMatrix(r, c, "");
            桝グリッド->setTextMatrix(r, c + 1, "");
        }
    }
    PickedPoints[k][1] = plan::PickedCoordinate(x);
    PickedPoints[k][2] = plan::PickedCoordinate(y);
    pickCount = std::max(pickCount, k);
    writePoint(k, PickedPoints[k][1], PickedPoints[k][2]);
}

// pickRow is clamped into 1..50 before use. The editor is hidden because it would still show the
// row's old text.
void 公共桝条件設定画面::SinglePointPicked(double x, double y)
{
    const int row = std::clamp(pickRow, 1, GridRows - 1);
    PickedPoints[row][1] = plan::PickedCoordinate(x);
    PickedPoints[row][2] = plan::PickedCoordinate(y);
    Text1->hide();
    writePoint(row, PickedPoints[row][1], PickedPoints[row][2]);
}

// Clears the active flag and, unless the program is ending, shows the form again with the picked
// rows still pending.
void 公共桝条件設定画面::EndPick()
{
    PickActive = false;
    // The program's end stops a pick; the form then stays hidden.
    if (!kvt::program().ending())
        forms::show(*this);
}
