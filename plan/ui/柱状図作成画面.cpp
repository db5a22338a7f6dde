/*
 * Runs the borehole-column form: four borehole inputs, a datum level, two drawing scales, and two
 * grids of layers and N-values edited through floating line edits. Load makes the AutoCAD point
 * control and fills the inputs from the model's Borehole; Activate re-applies the grids' layout
 * and reloads DL and the scales. Command1 checks and stores the scales, then arms a single pick;
 * when AutoCAD waits, PlotvaneX2_OnAcadCmdWait takes one point, InsertionPointPicked derives the
 * insertion point, DrawBoreholeColumn saves the inputs to the workbook and draws, and EndPick
 * resets the pick state that pick_ shares with the pick helpers.
 */
#include "plan/ui/柱状図作成画面.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "acadcmd/commands.h"
#include "forms/grid.h"
#include "forms/services.h"
#include "mainwindow/sheetwindow.h"
#include "mainwindow/twips.h"
#include "plan/borehole.h"
#include "plan/picked_point.h"
#include "profiledraw/acad_output.h"
#include "profiledraw/rules.h"
#include "profiledraw/ui/作図画面.h"
#include "program/acad_control.h"
#include "program/pick_controls.h"
#include "program/program.h"
#include "route/model.h"
#include "route/sheetio.h"
#include "route/sheetlayout.h"
#include "runtime/numtext.h"
#include "workbook/workbook.h"

namespace {

// Row 0 is the header; data lives in rows 1..15 and columns 1..2, column 0 holding the row labels.
constexpr int GridRows = 16;  // the header and rows 1..15
constexpr int GridCols = 3;

// Shown both when Command1 finds no workbook and when saving the inputs finds none.
const char* const kNoWorkbookMessage =
    "ブックが開かれていないため、柱状図の入力を保存できません。ブックを開くか新規作成してから、もう一度作図してください。";

using kvt::px;

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QLineEdit* e) { return e->text().toStdString(); }

QLineEdit* box(QWidget* parent, const QString& name, int width = 90)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFixedWidth(width);
    return e;
}

// Writes only row 0 and column 0 texts, leaving the data cells to showInputs; each column is
// px(1020) wide and each row px(500) high.
void setUpGrid(forms::FlexGrid& g, const char* const headers[GridCols], bool layers)
{
    g.setRows(GridRows);
    g.setCols(GridCols);
    g.setFixedRows(1);
    g.setFixedCols(0);
    for (int c = 0; c < GridCols; ++c)
        g.setColWidth(c, px(1020));
    for (int r = 0; r < GridRows; ++r)
        g.setRowHeight(r, px(500));
    for (int c = 0; c < GridCols; ++c)
        g.setTextMatrix(0, c, headers[c]);
    // Row labels read 層1..層15 in the layer grid and plain 1..15 in the N-value grid.
    for (int r = 1; r < GridRows; ++r)
        g.setTextMatrix(r, 0, (layers ? "層" : "") + std::to_string(r));
}

}  // namespace

柱状図作成画面::柱状図作成画面() : forms::Form(QStringLiteral("柱状図作成画面"))
{
    setWindowTitle(QStringLiteral("柱状図作成"));

    // The four inputs of the borehole.
    auto* inputs = new QGridLayout;
    const char* captions[4] = {"地下水位", "ボーリング深さ", "ＧＬ", "ﾎﾞｰﾘﾝｸﾞ名称"};
    for (int i = 0; i < 4; ++i) {
        // Box 3, the name, is wider, 140 against 90, and is the only one without a metre label.
        柱状図入力[i] = box(this, QStringLiteral("柱状図入力(%1)").arg(i), i == 3 ? 140 : 90);
        inputs->addWidget(new QLabel(QString::fromUtf8(captions[i]), this), i, 0);
        inputs->addWidget(柱状図入力[i], i, 1);
        if (i < 3)
            inputs->addWidget(new QLabel(QStringLiteral("ｍ"), this), i, 2);
    }

    auto* datum = new QGroupBox(QStringLiteral("DL"), this);
    auto* d = new QHBoxLayout(datum);
    DL = box(datum, QStringLiteral("DL"));
    d->addWidget(DL);
    d->addStretch(1);

    auto* scales = new QGridLayout;
    svv = box(this, QStringLiteral("svv"));
    shh = box(this, QStringLiteral("shh"));
    scales->addWidget(new QLabel(QStringLiteral("SV="), this), 0, 0);
    scales->addWidget(svv, 0, 1);
    scales->addWidget(new QLabel(QStringLiteral("SH="), this), 1, 0);
    scales->addWidget(shh, 1, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(inputs);
    left->addWidget(datum);
    left->addLayout(scales);
    left->addStretch(1);

    // Builds one framed grid with its own editor; the editor is a child of the frame and stays
    // hidden until a cell click places it over a cell.
    auto grid = [this](QGroupBox*& frame, const char* title, forms::FlexGrid*& g, const char* name,
                       QLineEdit*& editor, const char* editorName) {
        frame = new QGroupBox(QString::fromUtf8(title), this);
        frame->setObjectName(QString::fromUtf8(title));
        auto* v = new QVBoxLayout(frame);
        g = new forms::FlexGrid(QString::fromUtf8(name), frame);
        // Three columns wide and a scroll bar.
        g->setMinimumWidth(3 * px(1020) + 24);
        v->addWidget(g);
        editor = new QLineEdit(frame);
        editor->setObjectName(QString::fromUtf8(editorName));
        editor->hide();
    };
    grid(地層設定, "地層設定", 層グリッド, "層グリッド", Text1, "Text1");
    grid(N地設定, "Ｎ地設定", N値グリッド, "N値グリッド", Text2, "Text2");

    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(地層設定, 1);
    top->addWidget(N地設定, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Command1 = new QPushButton(QStringLiteral("作図置指定後に作図"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setMinimumHeight(32);
    戻るボタン = new QPushButton(QStringLiteral("戻　る"), this);
    戻るボタン->setObjectName(QStringLiteral("戻るボタン"));
    戻るボタン->setMinimumHeight(32);
    buttons->addWidget(Command1);
    buttons->addWidget(戻るボタン);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // Clicks open the editor over the current cell; scrolling hides it, since it would no longer
    // sit over that cell.
    層グリッド->onClick = [this](int, int) { 層グリッド_Click(); };
    N値グリッド->onClick = [this](int, int) { N値グリッド_Click(); };
    層グリッド->onScroll = [this] { 層グリッド_Scroll(); };
    N値グリッド->onScroll = [this] { N値グリッド_Scroll(); };
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(戻るボタン, &QPushButton::clicked, this, [this] { 戻るボタン_Click(); });

    resize(860, 560);
}

void 柱状図作成画面::Load()
{
    // The control is made on every load; Unload gives it back.
    PlotvaneX2 = kvt::MakePickControl("柱状図作成画面", "PlotvaneX2");
    kvt::HandCmdWait(PlotvaneX2, this, &柱状図作成画面::PlotvaneX2_OnAcadCmdWait);
    // Order matters: showInputs writes the Borehole's DatumLevel into DL, then setUp overwrites DL
    // with the model's DatumLevel and fills the scales.
    showInputs(kvt::program().model().Borehole);
    setUp();
}

void 柱状図作成画面::Unload()
{
    // A pick that runs keeps its control until it has ended; its wait for
    // a point is stopped, so that it ends now, as on a cancel.
    kvt::ReleasePickControl(PlotvaneX2, pick_->running);
}

void 柱状図作成画面::Activate() { setUp(); }

void 柱状図作成画面::setUp()
{
    static const char* const layerHeaders[GridCols] = {" 　層", "　深度", "　地質"};
    static const char* const nHeaders[GridCols] = {"点番号", "　深度", "　Ｎ値"};
    setUpGrid(*層グリッド, layerHeaders, true);
    setUpGrid(*N値グリッド, nHeaders, false);
    const route::Model& m = kvt::program().model();
    DL->setText(q(rt::GeneralText(m.DatumLevel)));
    svv->setText(q(rt::GeneralText(m.ScaleV)));
    shh->setText(q(rt::GeneralText(m.ScaleH)));
}

void 柱状図作成画面::showInputs(const route::BoreholeInputs& in)
{
    // Inputs 0..3 match the boxes: 地下水位, ボーリング深さ, ＧＬ, ﾎﾞｰﾘﾝｸﾞ名称.
    for (int i = 0; i < 4; ++i)
        柱状図入力[i]->setText(q(in.Inputs[static_cast<std::size_t>(i)]));
    DL->setText(q(in.DatumLevel));
    層グリッド->setRows(GridRows);
    層グリッド->setCols(GridCols);
    N値グリッド->setRows(GridRows);
    N値グリッド->setCols(GridCols);
    // Only rows 1..15, columns 1..2 are copied; the header and the row labels come from setUpGrid.
    for (int r = 1; r < GridRows; ++r)
        for (int c = 1; c < GridCols; ++c) {
            層グリッド->setTextMatrix(r, c, in.Layers[r][c]);
            N値グリッド->setTextMatrix(r, c, in.NValues[r][c]);
        }
}

// The reverse of showInputs: gathers the boxes and cells 1..15 × 1..2 as text, with no parsing.
route::BoreholeInputs 柱状図作成画面::inputs() const
{
    route::BoreholeInputs in;
    for (int i = 0; i < 4; ++i)
        in.Inputs[static_cast<std::size_t>(i)] = s(柱状図入力[i]);
    in.DatumLevel = s(DL);
    for (int r = 1; r < GridRows; ++r)
        for (int c = 1; c < GridCols; ++c) {
            in.Layers[r][c] = 層グリッド->TextMatrix(r, c);
            in.NValues[r][c] = N値グリッド->TextMatrix(r, c);
        }
    return in;
}

void 柱状図作成画面::openEditor(forms::FlexGrid* grid, QLineEdit* editor, QLineEdit* other)
{
    // The header row is never edited.
    const int row = std::max(grid->Row(), 1);
    int col = grid->Col();
    // No cell is skipped: the first empty one from the left is edited first.
    for (int c = 0; c <= col; ++c)
        if (rt::Trim(grid->TextMatrix(row, c)).empty()) {
            col = c;
            break;
        }
    grid->setRowCol(row, col);
    // Setting the text fires the editor's change handler, which writes the same text back into the
    // cell just selected.
    editor->setText(q(grid->TextMatrix(row, col)));
    editor->setGeometry(grid->cellRect(row, col));
    editor->show();
    editor->raise();
    // Only one editor is visible at a time.
    other->hide();
    editor->setFocus();
}

void 柱状図作成画面::層グリッド_Click() { openEditor(層グリッド, Text1, Text2); }

void 柱状図作成画面::N値グリッド_Click() { openEditor(N値グリッド, Text2, Text1); }

void 柱状図作成画面::Text1_Change()
{
    // Each keystroke writes the whole editor text into the grid's current cell; this relies on Row
    // and Col still being the cell openEditor chose.
    層グリッド->setTextMatrix(層グリッド->Row(), 層グリッド->Col(), s(Text1));
}

void 柱状図作成画面::Text2_Change()
{
    N値グリッド->setTextMatrix(N値グリッド->Row(), N値グリッド->Col(), s(Text2));
}

void 柱状図作成画面::層グリッド_Scroll() { Text1->hide(); }

void 柱状図作成画面::N値グリッド_Scroll() { Text2->hide(); }

void 柱状図作成画面::Command1_Click()
{
    route::Model& m = kvt::program().model();
    // Both scales are checked before either is kept: a scale of 0 must never
    // reach the program-wide values that the drawings divide by.
    const route::Single v = rt::ToSingle(rt::Val(s(svv)));
    const route::Single h = rt::ToSingle(rt::Val(s(shh)));
    // ScalesUsable takes the horizontal scale first.
    if (!profiledraw::ScalesUsable(h, v)) {
        forms::MsgBox(profiledraw::ScaleMessage, forms::Buttons::Ok, forms::Icon::Exclamation);
        return;
    }
    m.ScaleV = v;
    m.ScaleH = h;
    // The inputs are saved before the column is drawn: without a workbook
    // there is no point in picking.
    if (!m.ExcelSheets) {
        forms::MsgBox(kNoWorkbookMessage, forms::Buttons::Ok, forms::Icon::Exclamation);
        return;
    }
    // Arming only prepares the control; the point, the save and the drawing follow in
    // PlotvaneX2_OnAcadCmdWait when AutoCAD waits for a command.
    ArmSinglePick();
}

void 柱状図作成画面::戻るボタン_Click() { forms::hide<柱状図作成画面>(); }

void 柱状図作成画面::closeEvent(QCloseEvent* e)
{
    e->ignore();
    戻るボタン_Click();
}

// Hands the control and the shared pick state to ArmPickControl, whose result is the armed flag.
bool 柱状図作成画面::ArmAcadControl() { return kvt::ArmPickControl(PlotvaneX2, *pick_); }

bool 柱状図作成画面::ArmSinglePick() { return ArmAcadControl(); }

void 柱状図作成画面::PlotvaneX2_OnAcadCmdWait()
{
    // self guards each later use of the form, since the form may be unloaded while AutoCAD waits
    // for the point or while the column is drawn.
    QPointer<柱状図作成画面> self(this);
    // The column is drawn inside the pick, before the control is disarmed;
    // the disarming follows on every path.
    const bool ran = kvt::RunPickTelling([&] {
        return acadhost::RunSinglePick(PlotvaneX2, pick_, kvt::PickHooksOf(this), [self](double x, double) {
            if (柱状図作成画面* form = kvt::StillLoaded(self))
                form->InsertionPointPicked(x);
        });
    });
    // EndPick runs only when RunPickTelling reports that the pick ran and the form is still
    // loaded.
    if (柱状図作成画面* form = kvt::StillLoaded(self); ran && form)
        form->EndPick();
}

void 柱状図作成画面::InsertionPointPicked(double x)
{
    QPointer<柱状図作成画面> self(this);
    // pointCame_ is true only while this point is handled; it is reset afterwards only if the form
    // is still loaded.
    pointCame_ = true;
    try {
        const route::Model& m = kvt::program().model();
        BoreholeInsertX = plan::PickedCoordinate(x);
        // Y is derived from the ＧＬ box (input 2) with the datum copy and both scales; X comes from
        // the picked point, whose y is not used.
        BoreholeInsertY = plan::BoreholeInsertHeight(s(柱状図入力[2]), m.DatumLevelCopy, m.ScaleH, m.ScaleV);
        DrawBoreholeColumn();
    } catch (const std::exception& e) {
        作図画面::drawingFailed(e);
    } catch (...) {
        forms::MsgBox("作図できませんでした。", forms::Buttons::Ok, forms::Icon::Critical);
    }
    if (柱状図作成画面* form = kvt::StillLoaded(self))
        form->pointCame_ = false;
}

void 柱状図作成画面::EndPick()
{
    PickActive = false;
    pickCount = 0;
}

bool 柱状図作成画面::SaveBoreholeInputs()
{
    route::Model& m = kvt::program().model();
    if (!m.ExcelSheets) {
        forms::MsgBox(kNoWorkbookMessage, forms::Buttons::Ok, forms::Icon::Exclamation);
        return false;
    }
    if (!m.ExcelSheets->find(route::OuterPipeSheetName)) {
        forms::MsgBox(wb::SheetNotFound(route::OuterPipeSheetName).what(), forms::Buttons::Ok,
                      forms::Icon::Exclamation);
        return false;
    }
    // The previous inputs are kept so the model can be restored if writing the sheet fails.
    const route::BoreholeInputs stored = m.Borehole;
    m.Borehole = inputs();
    try {
        route::WriteBoreholeInputs(m, *m.ExcelSheets);
    } catch (const route::RouteSheetError& e) {
        // An older layout that cannot be moved without overwriting cells:
        // nothing was written, and the model keeps what it held.
        m.Borehole = stored;
        forms::MsgBox(e.what(), forms::Buttons::Ok, forms::Icon::Exclamation);
        return false;
    }
    // The sheet window is refreshed only after a successful write.
    mainwindow::RefreshSheetWindow();
    return true;
}

bool 柱状図作成画面::DrawBoreholeColumn()
{
    作図画面& screen = forms::get<作図画面>();
    // The screen must agree to begin a borehole drawing and the inputs must be saved before
    // anything is drawn; either failing returns false with no pieces built.
    if (!screen.beginDrawing(profiledraw::drawn::Borehole) || !SaveBoreholeInputs())
        return false;
    const route::Model& m = kvt::program().model();
    // The scales were checked before the pick; the drawing screen may have
    // set others since.
    if (!profiledraw::ScalesUsable(m.ScaleH, m.ScaleV)) {
        forms::MsgBox(profiledraw::ScaleMessage, forms::Buttons::Ok, forms::Icon::Exclamation);
        return false;
    }
    const plan::BoreholeColumnInputs in{BoreholeInsertX, BoreholeInsertY, m.ScaleH, m.ScaleV, m.LabelTextSize,
                                        m.Borehole};
    // The pieces are built into out and handed to the drawing screen, whose deliver result is
    // returned.
    acadcmd::PieceList out;
    plan::DrawBoreholeColumn(in, out);
    return screen.deliver(out, profiledraw::drawn::Borehole);
}
