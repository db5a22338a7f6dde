#include "mainwindow/入出力画面.h"

#include <QAction>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "forms/grid.h"
#include "forms/services.h"
#include "mainwindow/mainframe.h"
#include "program/program.h"
#include "route/model.h"
#include "route/recalc.h"
#include "route/rows.h"
#include "route/unheld.h"
#include "runtime/numtext.h"

namespace {

constexpr int kColumns = 13;

// Column widths and the row height of the layout, in twips, and the twips of
// one pixel on a 96 dpi screen.
constexpr int kTwipsPerPixel = 15;
constexpr int kColumnTwips[kColumns] = {1230, 840, 840, 970, 970, 1100, 1230, 1230, 1230, 1230, 1230, 1230, 1230};
constexpr int kRowTwips = 400;

constexpr const char* kHeaders[kColumns] = {
    " ﾏﾝﾎｰﾙNo", " 管呼径", " 落 　差", " 測　点", " 単距離", " 地 盤 高", "基準高上流",
    "基準高下流", "管底高上流", "管底高下流", "土被り上流", "土被り下流", " 勾  配 (‰)",
};

route::Model& M() { return kvt::program().model(); }

// The grid's layout for a table of `rows` rows: the header row and the rows,
// the column widths, the row heights and the headers.
void layOut(forms::FlexGrid& g, int rows)
{
    g.setRows(rows + 1);
    g.setCols(kColumns);
    g.setFixedCols(0);
    for (int c = 0; c < kColumns; ++c)
        g.setColWidth(c, kColumnTwips[c] / kTwipsPerPixel);
    for (int r = 0; r <= rows; ++r)
        g.setRowHeight(r, kRowTwips / kTwipsPerPixel);
    for (int c = 0; c < kColumns; ++c)
        g.setTextMatrix(0, c, kHeaders[c]);
}

std::string& profileText(int row, int field)
{
    return M().Rows[static_cast<std::size_t>(row)].ProfileText[static_cast<std::size_t>(field)];
}

}  // namespace

入出力画面::入出力画面() : forms::Form(QStringLiteral("入出力画面"))
{
    setWindowTitle(QStringLiteral("入力画面"));

    グリッド = new forms::FlexGrid(QStringLiteral("グリッド"), this);
    グリッド->setFixedRows(1);
    グリッド->setFixedCols(0);
    グリッド->onClick = [this](int, int) { グリッド_Click(); };
    グリッド->onScroll = [this] { グリッド_Scroll(); };
    // The headers show from the start, also while the table has no rows.
    layOut(*グリッド, 0);

    Label2 = new QLabel(QStringLiteral("◎　管呼径はｍｍ、他はすべてｍ単位です。"), this);
    Label2->setObjectName(QStringLiteral("Label2"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(グリッド, 1);
    layout->addWidget(Label2);

    // The edit box floats over the grid, outside the layout.
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(10);
    Text1->setFont(font);
    Text1->setFrame(false);
    Text1->hide();
    Text1->installEventFilter(this);
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString&) { Text1_Change(); });
    // Typing in the box is an edit, however the box got the focus.
    connect(Text1, &QLineEdit::textEdited, this, [this](const QString&) { editOpen_ = true; });
    // Enter leaves the box for the grid, and leaving commits.
    connect(Text1, &QLineEdit::returnPressed, this, [this] { グリッド->setFocus(Qt::OtherFocusReason); });

    // The form is a window inside the main window.
    frame_ = mainwindow::mainFrame().documentArea()->addSubWindow(this);
    frame_->setObjectName(QStringLiteral("入出力画面Frame"));
    frame_->setWindowTitle(windowTitle());
    int width = 0;
    for (int twips : kColumnTwips)
        width += twips / kTwipsPerPixel;
    frame_->resize(width + 40, 560);
}

void 入出力画面::setVisible(bool visible)
{
    forms::Form::setVisible(visible);
    if (frame_) {
        frame_->setWindowTitle(windowTitle());
        // The window lies whole inside the main window's area, its frame and
        // close button included; the grid scrolls where it is wider.
        QMdiArea* area = frame_->mdiArea();
        if (visible && area && area->isVisible()) {
            const QRect room = area->viewport()->rect();
            frame_->resize(frame_->size().boundedTo(room.size()));
            frame_->move(std::clamp(frame_->x(), 0, room.width() - frame_->width()),
                         std::clamp(frame_->y(), 0, room.height() - frame_->height()));
        }
        frame_->setVisible(visible);
    }
}

void 入出力画面::Unload()
{
    // The window frame in the main window's area goes with the form.
    if (frame_) {
        frame_->hide();
        frame_->deleteLater();
        frame_ = nullptr;
    }
}

bool 入出力画面::eventFilter(QObject* watched, QEvent* event)
{
    // Coming back into the box, after a commit or into the box laid over the
    // new last row by a delete, opens an edit again: what the box then shows
    // is committed when it is left or before the next action.
    if (watched == Text1 && event->type() == QEvent::FocusIn && Text1->isVisibleTo(this))
        editOpen_ = true;
    if (watched == Text1 && event->type() == QEvent::FocusOut) {
        // Switching to another program or opening a menu is not leaving the box.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Text1_LostFocus();
    }
    return forms::Form::eventFilter(watched, event);
}

void 入出力画面::グリッド_Click()
{
    route::Model& m = M();
    const int count = m.ProfileRowCount;
    const int row = グリッド->Row();
    // The header row is never edited, nor rows the table does not have.
    if (row < 1 || count < 1 || row > グリッド->Rows() - 1)
        return;
    m.EditRow = static_cast<route::Integer>(row);
    m.EditCol = static_cast<route::Integer>(std::clamp(グリッド->Col(), 0, kColumns - 1));

    if (m.EditRow == 1) {
        if (m.EditCol >= 6)
            m.EditCol = 7;  // the first row has only a downstream reference height
    } else if (m.EditRow == count) {
        if (m.EditCol >= 7)
            m.EditCol = 6;  // the last row has only an upstream reference height
    } else {
        // A row is filled from left to right: edit its first empty cell.
        for (int c = 0; c <= m.EditCol; ++c)
            if (rt::Trim(グリッド->TextMatrix(m.EditRow, c)).empty()) {
                m.EditCol = static_cast<route::Integer>(c);
                break;
            }
        if (m.EditCol > 7)
            m.EditCol = 7;
    }

    グリッド->setRowCol(m.EditRow, m.EditCol);
    placeEditBox();
    グリッド->setTextMatrix(1, 6, "-");
    グリッド->setTextMatrix(count, 7, "-");
    editOpen_ = true;
    Text1->setFocus(Qt::MouseFocusReason);
    // Typing replaces the cell's text, as in any spreadsheet.
    Text1->selectAll();
}

void 入出力画面::placeEditBox()
{
    Text1->setText(QString::fromStdString(グリッド->TextMatrix(グリッド->Row(), グリッド->Col())));
    Text1->setGeometry(グリッド->cellRect(グリッド->Row(), グリッド->Col()));
    Text1->show();
    Text1->raise();
}

void 入出力画面::グリッド_Scroll() { Text1->hide(); }

void 入出力画面::Text1_Change()
{
    if (グリッド->Row() >= 1)
        グリッド->setTextMatrix(グリッド->Row(), グリッド->Col(), Text1->text().toStdString());
}

void 入出力画面::Text1_LostFocus()
{
    route::Model& m = M();
    editOpen_ = false;
    if (m.EditRow > m.ProfileRowCount)
        m.EditRow = m.ProfileRowCount;
    // No edit has been started, or the table has no rows: nothing to commit.
    if (m.EditRow < 1 || m.EditCol < 0 || m.EditCol >= kColumns)
        return;
    const int r = m.EditRow;
    // A number the table cannot hold is refused where it is typed; the cell
    // shows again what it held.
    const std::string typed = グリッド->TextMatrix(r, m.EditCol);
    if (m.EditCol >= 1 && !rt::FitsSingle(rt::Val(typed))) {
        const std::string& held = profileText(r, m.EditCol + 1);
        グリッド->setTextMatrix(r, m.EditCol, held);
        {
            const QSignalBlocker quiet(Text1);
            Text1->setText(QString::fromStdString(held));
        }
        const std::string where = std::to_string(r) + " 行目の「" + rt::Trim(kHeaders[m.EditCol]) + "」";
        forms::MsgBox(route::UnheldNumberMessage(where, typed), forms::Buttons::Ok, forms::Icon::Exclamation);
        return;
    }
    profileText(r, m.EditCol + 1) = typed;
    // No downstream reference height without an upstream one, but in row 1.
    if (profileText(r, route::ProfileRow::RefHeightUp).empty() && r != 1)
        profileText(r, route::ProfileRow::RefHeightDown).clear();
    // A change point has no drop.
    if (profileText(r, route::ProfileRow::ManholeNo) == route::ChangePointName)
        profileText(r, route::ProfileRow::Drop) = "0";

    int withDiameter = 0;
    while (withDiameter < m.ProfileRowCount && !グリッド->TextMatrix(withDiameter + 1, 1).empty())
        ++withDiameter;
    if (m.EditCol >= 6 && withDiameter == m.EditRow) {
        mainwindow::RecountProfileRows();
        kvt::program().actions().setEnabled("行追加", true);
    }
    const int unheld = route::RecalcProfile(m);
    mainwindow::RefreshInputGrid();
    if (unheld > 0)
        forms::MsgBox(route::UnheldResultMessage, forms::Buttons::Ok, forms::Icon::Exclamation);
}

void commitPendingEditOf(入出力画面& form)
{
    if (form.editOpen_ && form.Text1->isVisibleTo(&form))
        form.Text1_LostFocus();
}

namespace mainwindow {

void RefreshInputGrid()
{
    const route::Model& m = M();
    const int count = m.ProfileRowCount;
    if (count < 1) {
        // No rows: nothing of an earlier table may stay on show; the headers
        // do.
        if (入出力画面* form = forms::ifLoaded<入出力画面>())
            layOut(*form->グリッド, 0);
        return;
    }
    forms::FlexGrid& g = *forms::get<入出力画面>().グリッド;
    g.setUpdatesEnabled(false);
    layOut(g, count);
    for (int i = 1; i <= count; ++i) {
        for (int k = 1; k <= kColumns; ++k)
            g.setTextMatrix(i, k - 1, m.Rows[static_cast<std::size_t>(i)].ProfileText[static_cast<std::size_t>(k)]);
        if (m.PipeSizeError == 1) {
            g.setTextMatrix(i, 10, "");
            g.setTextMatrix(i, 11, "");
        }
    }
    // Values a row cannot have.
    for (int c : {6, 8, 10})
        g.setTextMatrix(1, c, "-");
    for (int c : {7, 9, 11, 12})
        g.setTextMatrix(count, c, "-");
    // Names read from the left, numbers from the right.
    for (int r = 0; r <= count; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (QTableWidgetItem* it = g.item(r, c))
                it->setTextAlignment(r == 0 ? Qt::AlignCenter
                                     : c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                              : Qt::AlignRight | Qt::AlignVCenter);
    g.setUpdatesEnabled(true);
}

void InsertProfileRow()
{
    route::Model& m = M();
    if (m.ProfileRowCount >= route::MaxProfileRows) {
        forms::MsgBox(RowLimitMessage);
        return;
    }
    入出力画面& form = forms::get<入出力画面>();
    const int r = form.グリッド->Row();
    route::InsertRowAt(m, r);
    form.グリッド->setTextMatrix(form.グリッド->Row(), form.グリッド->Col(), "");
    form.Text1->setText(QString());
    // Every value of the moved rows follows its row; the derived values are
    // computed again before anything reads them.
    route::RecalcProfile(m);
    RefreshInputGrid();
}

void AppendProfileRow()
{
    route::Model& m = M();
    if (m.ProfileRowCount >= route::MaxProfileRows) {
        forms::MsgBox(RowLimitMessage);
        return;
    }
    // The new row starts empty, whatever an earlier route left there.
    route::AppendRow(m);
    route::RecalcProfile(m);
    RefreshInputGrid();
}

void DeleteProfileRows()
{
    route::Model& m = M();
    if (m.ProfileRowCount < 1) {
        m.ProfileRowCount = 1;
        return;
    }
    入出力画面& form = forms::get<入出力画面>();
    forms::FlexGrid& g = *form.グリッド;
    const int r = g.Row();
    const int c = g.Col();
    g.setTextMatrix(r, c, "");
    form.Text1->setText(QString::fromStdString(g.TextMatrix(r, c)));
    route::DeleteRowAt(m, r);
    route::RecalcProfile(m);
    RefreshInputGrid();
    if (m.ProfileRowCount < r && m.ProfileRowCount >= 1) {
        // The deleted row was the last: the edit moves to the new last row,
        // and what the box shows there belongs to that cell.
        g.setRowCol(m.ProfileRowCount, c);
        m.EditRow = m.ProfileRowCount;
        m.EditCol = static_cast<route::Integer>(c);
        form.placeEditBox();
    }
}

void RecountProfileRows()
{
    route::Model& m = M();
    if (m.RowCountFromFile != 0)
        return;
    m.ProfileRowCount = static_cast<route::Integer>(route::CountNamedRows(m));
}

void CommitPendingEdit()
{
    if (入出力画面* form = forms::ifLoaded<入出力画面>())
        commitPendingEditOf(*form);
}

}  // namespace mainwindow
