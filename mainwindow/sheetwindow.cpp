/*
 * Shows the program's workbook in a window with one tab per sheet. Each tab is a QTableView over a
 * SheetModel that reads and writes the sheet directly and shares ownership of the workbook.
 * setWorkbook builds the tabs for a new book; refresh keeps them and reloads, or rebuilds them
 * when the sheet names changed. After each reload, spanLongTexts lets texts run over empty cells.
 * The functions at the end create, show, refresh and unload the window through the forms layer,
 * and they only act while the route model holds a workbook.
 */
#include "mainwindow/sheetwindow.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "forms/services.h"
#include "mainwindow/guard.h"
#include "mainwindow/mainframe.h"
#include "route/model.h"
#include "workbook/workbook.h"
#include "program/program.h"

namespace {

// The default colour palette of the spreadsheet program, by colour index 1..56.
constexpr unsigned kPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// Rows and columns shown beyond the last filled ones, so there is room to type.
constexpr int kSpareRows = 20;
constexpr int kSpareCols = 5;
constexpr int kMinRows = 60;
constexpr int kMinCols = 26;
// Cells beyond this column are neither shown nor counted in the sheet's extent.
constexpr int kMaxProbeCols = 256;

// Column letters with no zero digit: 1 is A, 26 is Z. For 28, (27 % 26) = 1 gives B, then 27 / 26
// = 1 gives A, so the name is AB. Zero gives an empty name.
QString columnName(int col)
{
    QString name;
    while (col > 0) {
        const int rest = (col - 1) % 26;
        name.prepend(QChar('A' + rest));
        col = (col - 1) / 26;
    }
    return name;
}

// One sheet as a table: cells shown and typed as the sheet's texts.
class SheetModel : public QAbstractTableModel {
public:
    SheetModel(std::shared_ptr<wb::Workbook> book, wb::Sheet& sheet, QObject* parent)
        : QAbstractTableModel(parent), book_(std::move(book)), sheet_(sheet)
    {
        measure();
    }

    // The extent is the last filled row and column plus spare room, at least 60 by 26. A last cell
    // at row 100, column 3 gives 120 rows and max(26, 8) = 26 columns.
    void measure()
    {
        filled_.clear();
        int lastRow = 0, lastCol = 0;
        for (const wb::CellPosition& cell : sheet_.filledCells())
            if (cell.col <= kMaxProbeCols) {
                filled_.push_back(cell);
                lastRow = std::max(lastRow, cell.row);
                lastCol = std::max(lastCol, cell.col);
            }
        rows_ = std::max(kMinRows, lastRow + kSpareRows);
        cols_ = std::max(kMinCols, lastCol + kSpareCols);
    }

    // The cells shown that hold something, row by row.
    const std::vector<wb::CellPosition>& filled() const { return filled_; }

    void reload()
    {
        // A reset, because the row and column counts can change and every view must re-read them.
        beginResetModel();
        measure();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The model is 0-based and the sheet 1-based.
        const int r = index.row() + 1;
        const int c = index.column() + 1;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return QString::fromStdString(sheet_.text(r, c));
        case Qt::BackgroundRole: {
            const int fill = sheet_.fill(r, c);
            // Only indexes 1..56 into the palette give a background; any other value leaves the
            // default.
            if (fill >= 1 && fill <= 56)
                return QColor::fromRgb(kPalette[fill - 1]);
            return {};
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(sheet_.isNumber(r, c) ? Qt::AlignRight | Qt::AlignVCenter
                                                             : Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::FontRole:
            if (sheet_.fontSize(r, c) > 14) {
                QFont font = QApplication::font();
                font.setBold(true);
                font.setPointSizeF(font.pointSizeF() * 1.4);
                return font;
            }
            return {};
        default:
            return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        const std::string text = value.toString().toStdString();
        // An unchanged text returns false, so merely leaving the editor does not mark the route
        // modified.
        if (text == sheet_.text(index.row() + 1, index.column() + 1))
            return false;
        // A failing write is reported by RunGuarded and returns false, so the view keeps showing
        // the sheet's old text.
        const bool ok = mainwindow::RunGuarded([&] {
            // An emptied cell is cleared rather than given an empty text.
            if (text.empty())
                sheet_.clear(index.row() + 1, index.column() + 1);
            else
                sheet_.setText(index.row() + 1, index.column() + 1, text);
        });
        if (!ok)
            return false;
        // The workbook now holds what no file holds.
        kvt::program().model().Modified = true;
        emit dataChanged(index, index);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return orientation == Qt::Horizontal ? columnName(section + 1) : QString::number(section + 1);
    }

    double columnWidth(int col) const { return sheet_.columnWidth(col); }

private:
    std::shared_ptr<wb::Workbook> book_;  // keeps the sheet alive
    wb::Sheet& sheet_;
    std::vector<wb::CellPosition> filled_;
    int rows_ = kMinRows;
    int cols_ = kMinCols;
};

// A text wider than its cell runs on over the empty cells to its right, as
// in a spreadsheet: those cells are joined to it. Only the filled cells are
// visited, so the cost follows them and not the sheet's extent.
void spanLongTexts(QTableView& view)
{
    view.clearSpans();
    QAbstractItemModel& model = *view.model();
    const int cols = model.columnCount();
    // The cast requires the view's model to be a SheetModel, as every view built by setWorkbook
    // has.
    for (const wb::CellPosition& cell : static_cast<SheetModel&>(model).filled()) {
        const int r = cell.row - 1;
        const int c = cell.col - 1;
        const QModelIndex index = model.index(r, c);
        const QString text = index.data().toString();
        // Right-aligned cells, which are the numbers, never run over.
        if (text.isEmpty() || index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight)
            continue;
        const QVariant font = index.data(Qt::FontRole);
        const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view.font());
        int width = view.columnWidth(c);
        int span = 1;
        const int needed = metrics.horizontalAdvance(text) + 8;
        // The span grows until the text fits, a filled cell follows or the last column is reached.
        // Needing 150 px over 64 px columns gives 64, then 128, then 192, so the span is 3.
        while (width < needed && c + span < cols && model.index(r, c + span).data().toString().isEmpty())
            width += view.columnWidth(c + span++);
        if (span > 1)
            view.setSpan(r, c, 1, span);
    }
}

}  // namespace

SheetWindow::SheetWindow() : forms::Form(QStringLiteral("SheetWindow"))
{
    setWindowTitle(QStringLiteral("ワークシート"));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SheetTabs"));
    tabs_->setTabPosition(QTabWidget::South);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
    resize(900, 600);
}

void SheetWindow::setWorkbook(std::shared_ptr<wb::Workbook> book)
{
    // The same book keeps its tabs and only refreshes.
    if (book == book_) {
        refresh();
        return;
    }
    book_ = std::move(book);
    // Each page owns its model, so deleting it also frees the model and the model's share of the
    // book.
    while (tabs_->count() > 0) {
        QWidget* page = tabs_->widget(0);
        tabs_->removeTab(0);
        delete page;
    }
    // A null book leaves the window with no tabs.
    if (!book_)
        return;
    const QString file = QFileInfo(QString::fromStdString(book_->path().string())).fileName();
    setWindowTitle(file.isEmpty() ? QStringLiteral("ワークシート - 新しいブック")
                                  : QStringLiteral("ワークシート - %1").arg(file));
    for (int i = 1; i <= book_->count(); ++i) {
        wb::Sheet& sheet = book_->at(i);
        auto* view = new QTableView(tabs_);
        const QString name = QString::fromStdString(sheet.name());
        view->setObjectName(name);
        auto* model = new SheetModel(book_, sheet, view);
        view->setModel(model);
        view->verticalHeader()->setDefaultSectionSize(20);
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->horizontalHeader()->setDefaultSectionSize(64);
        for (int c = 0; c < model->columnCount(); ++c) {
            // Widths are in characters at 7 px each plus 5; 8.43 gives 64, the default. A width of
            // zero or less keeps the default.
            const double chars = model->columnWidth(c + 1);
            if (chars > 0)
                view->setColumnWidth(c, static_cast<int>(chars * 7 + 5));
        }
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        spanLongTexts(*view);
        tabs_->addTab(view, name);
    }
    // Open on the sheet the program worked on last.
    const QString active = QString::fromStdString(book_->active().name());
    // When no tab has the active sheet's name, the first tab stays current.
    for (int i = 0; i < tabs_->count(); ++i)
        if (tabs_->tabText(i) == active)
            tabs_->setCurrentIndex(i);
}

void SheetWindow::closeEvent(QCloseEvent* e) { e->accept(); }

void SheetWindow::refresh()
{
    if (!book_)
        return;
    // Sheets may have been added or renamed: rebuild when the tabs differ.
    bool same = tabs_->count() == book_->count();
    for (int i = 0; same && i < tabs_->count(); ++i)
        same = tabs_->tabText(i).toStdString() == book_->at(i + 1).name();
    if (!same) {
        // book_ is cleared first, or setWorkbook would see the same book and call refresh again
        // without end.
        auto book = book_;
        book_.reset();
        setWorkbook(book);
        return;
    }
    for (int i = 0; i < tabs_->count(); ++i)
        if (auto* view = qobject_cast<QTableView*>(tabs_->widget(i))) {
            static_cast<SheetModel*>(view->model())->reload();
            // spanLongTexts clears the old spans, since the texts may have changed.
            spanLongTexts(*view);
        }
}

namespace mainwindow {

void ShowSheetWindow(bool behind)
{
    // Without a workbook, nothing is loaded or shown.
    const auto& book = kvt::program().model().ExcelBook;
    if (!book)
        return;
    const bool fresh = !forms::isLoaded<SheetWindow>();
    SheetWindow& window = forms::get<SheetWindow>();
    window.setWorkbook(book);
    // It is placed only when first loaded, so a position the user chose later is kept.
    if (fresh)
        if (MainFrame* main = loadedMainFrame())
            window.move(main->position() + QPoint(120, 90));  // beside the input grid, not over the toolbar
    if (behind) {
        // The attribute is set only for this show, so later shows activate the window. The main
        // window is then raised over it.
        window.setAttribute(Qt::WA_ShowWithoutActivating, true);
        window.show();
        window.setAttribute(Qt::WA_ShowWithoutActivating, false);
        if (MainFrame* main = loadedMainFrame())
            main->bringToFront();
    } else {
        forms::show(window);
    }
}

void HideSheetWindow() { forms::hide<SheetWindow>(); }

void RefreshSheetWindow()
{
    // Does nothing when the window is not loaded. A replaced book rebuilds the tabs; the same book
    // refreshes them.
    if (SheetWindow* window = forms::ifLoaded<SheetWindow>())
        window->setWorkbook(kvt::program().model().ExcelBook);
}

void CloseSheetWindow()
{
    // Drops the tabs and the window's share of the book before the window is unloaded.
    if (SheetWindow* window = forms::ifLoaded<SheetWindow>())
        window->setWorkbook(nullptr);
    forms::unload<SheetWindow>();
}

}  // namespace mainwindow
