/*
 * Builds the IP grid form and moves the alignment points between its grid, the route model, the
 * sheet and AutoCAD picks. Load makes the two pick controls, sizes the grid, fills it from the
 * model and locks the shared control. Activate repeats the sizing but refills only while
 * rowsPending_ is false. Typing, picks, 挿入 and 削除 set that flag, and 読込 clears it. Toolbar keys
 * dispatch by caption to read, transfer, insertRow, deleteRow and finish. A pick runs from a
 * control's OnAcadCmdWait, which hands each point to SeriesPointPicked or SinglePointPicked
 * through a guard that drops points once the form has gone, and then calls EndPick.
 */
#include "plan/ui/IP入力画面.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <string>

#include "forms/grid.h"
#include "forms/services.h"
#include "mainwindow/celleditor.h"
#include "mainwindow/sheetwindow.h"
#include "mainwindow/twips.h"
#include "plan/picked_point.h"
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

// Every handler reads and writes the one program-wide route model through this.
route::Model& M() { return kvt::program().model(); }

// Row 0 is the header, so grid row r holds point r-1 of IpX/IpY. Text1_LostFocus relies on that
// offset.
constexpr int GridRows = plan::IpGridRows + 1;  // the header and points 0..49
constexpr int GridCols = 2;

using kvt::px;

// Each key is both an action's caption and its object name. button() looks it up by name, and
// Toolbar1_ButtonClick compares against the same strings, so the three must stay alike.
const char* const Keys[] = {"読込", "挿入", "削除", "転送", "完了"};

QPushButton* pushButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setMinimumHeight(32);
    return b;
}

// Empty text shows nothing, so a result whose message is empty (a finish that needs no word)
// passes silently.
void tell(const std::string& text)
{
    if (!text.empty())
        forms::MsgBox(text, forms::Buttons::Ok, forms::Icon::Exclamation);
}

}  // namespace

IP入力画面::IP入力画面() : forms::Form(QStringLiteral("IP入力画面"))
{
    setWindowTitle(QStringLiteral("ＩＰ入力画面"));

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const char* key : Keys) {
        const QString name = QString::fromUtf8(key);
        auto* action = new QAction(name, this);
        action->setObjectName(name);
        // The key is captured by value, so each action hands its own caption to the dispatcher.
        connect(action, &QAction::triggered, this, [this, name] { Toolbar1_ButtonClick(name); });
        Toolbar1->addAction(action);
    }

    グリッド = new forms::FlexGrid(QStringLiteral("グリッド"), this);
    Text1 = new mainwindow::CellEditor(QStringLiteral("Text1"), グリッド, false);
    // Remembers the cell the editor last opened on. Text1_LostFocus writes that row, and 修正ボタン
    // refuses while editRow_ is still 0.
    Text1->onOpen = [this](int row, int col) {
        editRow_ = row;
        editCol_ = col;
    };
    Text1->installEventFilter(this);
    // Marking the rows pending here stops Activate from refilling the grid over what the user
    // typed.
    connect(Text1, &QLineEdit::textChanged, this, [this] {
        if (Text1->row() >= 0)  // typed into a cell, not the editor opening
            rowsPending_ = true;
    });

    自動入力 = pushButton(this, "自動入力", "自動入力");
    修正ボタン = pushButton(this, "修正ボタン", "修正");
    キャンセルボタン = pushButton(this, "キャンセルボタン", "ｷｬﾝｾﾙ");
    connect(自動入力, &QPushButton::clicked, this, [this] { 自動入力_Click(); });
    connect(修正ボタン, &QPushButton::clicked, this, [this] { 修正ボタン_Click(); });
    connect(キャンセルボタン, &QPushButton::clicked, this, [this] { キャンセルボタン_Click(); });

    auto* side = new QVBoxLayout;
    side->addWidget(自動入力);
    side->addWidget(修正ボタン);
    side->addStretch(1);
    side->addWidget(キャンセルボタン);

    auto* body = new QHBoxLayout;
    body->addWidget(グリッド, 1);
    body->addLayout(side);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Toolbar1);
    layout->addLayout(body, 1);

    // The grid gets its rows and column widths before the fixed width below, so the form's
    // sizeHint already includes the grid at its final width.
    setUpGrid();
    // Just wide enough for both columns and the scroll bar.
    グリッド->setFixedWidth(GridCols * px(1400) + 2 * グリッド->frameWidth() +
                           グリッド->verticalScrollBar()->sizeHint().width());
    resize(sizeHint().width(), 560);
}

QAction* IP入力画面::button(const QString& key) const { return findChild<QAction*>(key); }

// The controls are made first because lockSharedControl and the picks expect them. setUpGrid must
// precede fillFromModel, which reads and writes the grid's cells.
void IP入力画面::Load()
{
    makeControls();
    setUpGrid();
    fillFromModel();
    lockSharedControl();
}

// The layout and headers are put back on every showing. The model's points come back only while
// the user has changed nothing since the last fill.
void IP入力画面::Activate()
{
    setUpGrid();
    if (!rowsPending_)
        fillFromModel();
    lockSharedControl();
}

// Both controls share pick_, so a running pick on either is stopped before its control is
// released.
void IP入力画面::Unload()
{
    // A pick that runs keeps its control until it has ended; its wait for
    // a point is stopped, so that it ends now, as on a cancel.
    kvt::ReleasePickControl(PlotvaneX1, pick_->running);
    kvt::ReleasePickControl(PlotvaneX2, pick_->running);
}

void IP入力画面::makeControls()
{
    // Either control may be null, which is why each use below checks or lets the kvt helpers
    // handle a null pointer.
    PlotvaneX1 = kvt::MakePickControl("IP入力画面", "PlotvaneX1");
    PlotvaneX2 = kvt::MakePickControl("IP入力画面", "PlotvaneX2");
    // The control's events can arrive after the form is destroyed. The QPointer turns them into
    // no-ops then.
    QPointer<IP入力画面> self(this);
    if (PlotvaneX1) {
        PlotvaneX1->events().OnAcadCmdWait = [self] {
            if (self)
                self->PlotvaneX1_OnAcadCmdWait();
        };
        PlotvaneX1->events().OnActiveChange = [self](std::int32_t, std::int32_t, bool&) {
            if (self)
                self->PlotvaneX1_OnActiveChange();
        };
    }
    // Only PlotvaneX1 re-locks itself on OnActiveChange. PlotvaneX2 gets just its command-wait
    // handler.
    kvt::HandCmdWait(PlotvaneX2, this, &IP入力画面::PlotvaneX2_OnAcadCmdWait);
}

// A missing shared control, or one that refuses the lock, leaves the form as it is without telling
// the user.
void IP入力画面::lockSharedControl()
{
    // Reaching the shared control loads its form when it is not loaded.
    acadhost::Control* shared = kvt::SharedAcadControl();
    if (!shared)
        return;
    try {
        shared->setAcadLocked(true);
    } catch (const acadhost::ControlError&) {
        // The control tells its failures where it is used to pick or launch.
    }
}

// Fixes the grid at GridRows by two with one fixed header row. Rows beyond that are never shown.
void IP入力画面::setUpGrid()
{
    forms::FlexGrid& g = *グリッド;
    g.setRows(GridRows);
    g.setCols(GridCols);
    g.setFixedRows(1);
    g.setFixedCols(0);
    for (int c = 0; c < GridCols; ++c)
        g.setColWidth(c, px(1400));
    for (int r = 0; r < GridRows; ++r)
        g.setRowHeight(r, px(450));
    g.setTextMatrix(0, 0, " ｘ座標");
    g.setTextMatrix(0, 1, " Ｙ座標");
}

// Element 0 stays default-empty. Elements 1..GridRows-1 are copies of the grid rows, so the
// indices match grid rows.
plan::IpGrid IP入力画面::rows() const
{
    plan::IpGrid grid{};
    for (int r = 1; r < GridRows; ++r)
        grid[r] = {グリッド->TextMatrix(r, 0), グリッド->TextMatrix(r, 1)};
    return grid;
}

void IP入力画面::showRows(const plan::IpGrid& grid)
{
    for (int r = 1; r < GridRows; ++r) {
        グリッド->setTextMatrix(r, 0, grid[r].x);
        グリッド->setTextMatrix(r, 1, grid[r].y);
    }
}

// Starts from the grid's current rows, lets plan::FillIpGrid write the model's points into that
// copy, then shows it. capTold_ limits the cap message to one showing until read clears it.
void IP入力画面::fillFromModel()
{
    plan::IpGrid grid = rows();
    const plan::IpGridFill fill = plan::FillIpGrid(M(), grid);
    showRows(grid);
    if (fill.capped && !capTold_) {
        capTold_ = true;
        tell(plan::IpGridCapMessage);
    }
}

// When the editor sits on the changed cell it takes the cell's new text. When it sits on any other
// cell it is detached, so its old text cannot land on a row that has moved.
void IP入力画面::syncEditor(int row, int col)
{
    if (Text1->row() == row && Text1->col() == col)
        Text1->setText(QString::fromStdString(グリッド->TextMatrix(row, col)));
    else if (Text1->row() >= 0)
        Text1->detach();
}

// Only Text1 losing focus is caught here. Every event still goes on to the base filter.
bool IP入力画面::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1 && event->type() == QEvent::FocusOut)
        Text1_LostFocus();
    return forms::Form::eventFilter(watched, event);
}

// Stores both coordinates of the last edited row into the model, in millimetres. For example, row
// 3 reading "12.345" and "6.5" gives IpX[2] = 12345 and IpY[2] = 6500. Rows outside 1..GridRows-1,
// including the 0 left before any edit, are ignored.
void IP入力画面::Text1_LostFocus()
{
    const int r = editRow_;
    if (r < 1 || r >= GridRows)
        return;
    route::Model& m = M();
    const std::size_t j = static_cast<std::size_t>(r - 1);
    m.IpX[j] = rt::ToSingle(rt::Val(グリッド->TextMatrix(r, 0)) * 1000);
    m.IpY[j] = rt::ToSingle(rt::Val(グリッド->TextMatrix(r, 1)) * 1000);
}

// An unknown key does nothing. Any std::exception from a handler ends as one critical message box,
// and the grid stays as the handler left it.
void IP入力画面::Toolbar1_ButtonClick(const QString& key)
{
    try {
        if (key == QStringLiteral("読込"))
            read();
        else if (key == QStringLiteral("転送"))
            transfer();
        else if (key == QStringLiteral("挿入"))
            insertRow();
        else if (key == QStringLiteral("削除"))
            deleteRow();
        else if (key == QStringLiteral("完了"))
            finish();
    } catch (const std::exception& e) {
        forms::MsgBox(std::string("ＩＰ座標を処理できませんでした。\n") + e.what(), forms::Buttons::Ok,
                      forms::Icon::Critical);
    }
}

// The sheet is checked first, so a missing workbook or sheet leaves grid and model untouched.
void IP入力画面::read()
{
    route::Model& m = M();
    wb::Workbook* book = m.ExcelSheets.get();
    if (std::string refusal = plan::IpSheetRefusal(book, plan::NoWorkbookForIpReadMessage); !refusal.empty()) {
        tell(refusal);
        return;
    }
    Text1->detach();  // the rows it was open on are replaced
    const plan::IpGrid before = rows();
    // Empties the rows so the fill after reading starts clean and no old row beyond the sheet's
    // points survives. The saved copy lets a failed read put them back.
    showRows(plan::IpGrid{});
    try {
        route::ReadIpSheet(m, *book);
    } catch (const route::RouteSheetError& e) {
        // A number no Single holds, named by its cell: nothing was read.
        showRows(before);
        tell(e.what());
        return;
    }
    // A successful read makes the model the grid's source again, and the cap message may be shown
    // anew.
    rowsPending_ = false;
    capTold_ = false;
    fillFromModel();
    forms::show(*this);
}

// Saves what the grid shows, not the model, and refreshes the sheet window only on success. A
// refusal is told and nothing else changes.
void IP入力画面::transfer()
{
    const plan::IpSaveResult r = plan::SaveIpPoints(M(), rows(), M().ExcelSheets.get());
    if (!r.saved) {
        tell(r.message);
        return;
    }
    mainwindow::RefreshSheetWindow();
    mainwindow::ShowSheetWindow();
}

// The header row counts as row 1, so inserting with the header selected works on the first point.
void IP入力画面::insertRow()
{
    const int r = std::max(グリッド->Row(), 1);
    plan::IpGrid grid = rows();
    // Full is the only outcome told to the user. Nothing means there was nothing to move and
    // leaves the grid and flags alone.
    switch (plan::InsertIpRow(grid, r)) {
    case plan::IpRowMove::Full:
        tell(plan::IpGridFullMessage);
        return;
    case plan::IpRowMove::Nothing:
        return;
    case plan::IpRowMove::Moved:
        break;
    }
    showRows(grid);
    rowsPending_ = true;
    // The rows below r have moved, so the editor must take the new text of its cell or be closed.
    syncEditor(r, グリッド->Col());
}

// Row selection works as in insertRow. Any outcome other than Moved, Full included, changes
// nothing and says nothing.
void IP入力画面::deleteRow()
{
    const int r = std::max(グリッド->Row(), 1);
    plan::IpGrid grid = rows();
    if (plan::DeleteIpRow(grid, r) != plan::IpRowMove::Moved)
        return;
    showRows(grid);
    rowsPending_ = true;
    syncEditor(r, グリッド->Col());
}

// The sheet window is refreshed whenever the points were saved, even when finishing then stops.
// The form unloads before the drawing screen is shown, so only a done outcome leaves it.
void IP入力画面::finish()
{
    route::Model& m = M();
    const plan::IpFinishResult r = plan::FinishIpInput(m, rows(), m.ExcelSheets.get());
    if (r.saved)
        mainwindow::RefreshSheetWindow();
    tell(r.outcome.message);
    if (!r.outcome.done)
        return;  // the form stays, for the user to mend the points
    forms::unload<IP入力画面>();
    forms::show<作図画面>();
}

// Hiding keeps the grid, the pending flag and the controls. The next Activate decides whether the
// rows are refilled.
void IP入力画面::キャンセルボタン_Click() { forms::hide<IP入力画面>(); }

// The close is ignored so the frame cannot destroy the form. It is hidden instead.
void IP入力画面::closeEvent(QCloseEvent* e)
{
    e->ignore();
    キャンセルボタン_Click();
}

// A missing workbook or sheet is refused before any control is armed.
void IP入力画面::自動入力_Click()
{
    // The points stay as they are until the first picked point arrives.
    const std::string refusal = plan::IpSheetRefusal(M().ExcelSheets.get(), plan::NoWorkbookForIpPickMessage);
    if (!refusal.empty()) {
        tell(refusal);
        return;
    }
    ArmMultiPick();
}

// editRow_ below 1 means no cell has been opened yet, so there is no row for the point.
void IP入力画面::修正ボタン_Click()
{
    // The row keeps its point until the picked one arrives.
    if (editRow_ < 1) {
        tell(plan::IpNoRowToPickMessage);
        return;
    }
    ArmSinglePick();
}

// Both controls share the one pick_ state, so only one pick is tracked at a time whichever control
// runs it.
bool IP入力画面::ArmAcadControl(Pick pick)
{
    return kvt::ArmPickControl(pick == Pick::Series ? PlotvaneX1 : PlotvaneX2, *pick_);
}

bool IP入力画面::ArmMultiPick() { return ArmAcadControl(Pick::Series); }

bool IP入力画面::ArmSinglePick() { return ArmAcadControl(Pick::Single); }

// RunPickTelling runs the series pick and tells the user of a failure. EndPick follows only when
// the pick ran and the form is still loaded. Each point callback checks loading again, because the
// form may unload while points arrive.
void IP入力画面::PlotvaneX1_OnAcadCmdWait()
{
    QPointer<IP入力画面> self(this);
    const bool ran = kvt::RunPickTelling([&] {
        return acadhost::RunSeriesPick(PlotvaneX1, pick_, acadhost::MaxPickedPoints, kvt::PickHooksOf(this),
                                       [self](int k, double x, double y) {
                                           if (IP入力画面* form = kvt::StillLoaded(self))
                                               form->SeriesPointPicked(k, x, y);
                                       });
    });
    if (IP入力画面* form = kvt::StillLoaded(self); ran && form)
        form->EndPick();
}

// Works like the series handler but with one point, which goes to SinglePointPicked.
void IP入力画面::PlotvaneX2_OnAcadCmdWait()
{
    QPointer<IP入力画面> self(this);
    const bool ran = kvt::RunPickTelling([&] {
        return acadhost::RunSinglePick(PlotvaneX2, pick_, kvt::PickHooksOf(this), [self](double x, double y) {
            if (IP入力画面* form = kvt::StillLoaded(self))
                form->SinglePointPicked(x, y);
        });
    });
    if (IP入力画面* form = kvt::StillLoaded(self); ran && form)
        form->EndPick();
}

// Re-locks PlotvaneX1 whenever AutoCAD's active state changes. A failure is told, not thrown.
void IP入力画面::PlotvaneX1_OnActiveChange()
{
    if (!PlotvaneX1)
        return;
    try {
        PlotvaneX1->setAcadLocked(true);
    } catch (const acadhost::ControlError& error) {
        tell(kvt::AcadFailureMessage(error));
    }
}

// Formats with plan::IpCoordinateText and marks the rows pending, so showing the form again keeps
// the picked point.
void IP入力画面::writePoint(int row, route::Single x, route::Single y)
{
    グリッド->setTextMatrix(row, 0, plan::IpCoordinateText(x));
    グリッド->setTextMatrix(row, 1, plan::IpCoordinateText(y));
    rowsPending_ = true;
}

// Points outside 1..GridRows-1 are dropped. The first point empties every grid row and, when the
// workbook has the IP sheet, that sheet's points, before it is written. pickCount keeps the
// highest k seen.
void IP入力画面::SeriesPointPicked(int k, double x, double y)
{
    if (k < 1 || k >= GridRows)
        return;
    if (k == 1) {
        // The series replaces the points; the radii stay on the sheet.
        Text1->detach();
        for (int r = 1; r < GridRows; ++r) {
            グリッド->setTextMatrix(r, 0, "");
            グリッド->setTextMatrix(r, 1, "");
        }
        wb::Workbook* book = M().ExcelSheets.get();
        if (book && book->find(route::IpSheetName)) {
            route::ClearIpPoints(*book);
            mainwindow::RefreshSheetWindow();
        }
    }
    PickedPoints[k][1] = plan::PickedCoordinate(x);
    PickedPoints[k][2] = plan::PickedCoordinate(y);
    pickCount = std::max(pickCount, k);
    writePoint(k, PickedPoints[k][1], PickedPoints[k][2]);
}

// Uses the row the editor last opened, not the grid's current row. When the editor sits on that
// row it takes the new text, so it does not show the old value.
void IP入力画面::SinglePointPicked(double x, double y)
{
    const int r = editRow_;
    if (r < 1 || r >= GridRows)
        return;
    PickedPoints[r][1] = plan::PickedCoordinate(x);
    PickedPoints[r][2] = plan::PickedCoordinate(y);
    writePoint(r, PickedPoints[r][1], PickedPoints[r][2]);
    if (Text1->row() == r)
        syncEditor(r, Text1->col());
}

// Clears the active flag before showing the form. During the program's end the form stays hidden.
void IP入力画面::EndPick()
{
    PickActive = false;
    // The program's end stops a pick; the form then stays hidden.
    if (!kvt::program().ending())
        forms::show(*this);
}
