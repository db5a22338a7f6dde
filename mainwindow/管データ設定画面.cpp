/*
 * Shows pipe data read from the workbook sheet 縦断ｼｰﾄ, one grid row per manhole. Load sizes the
 * grid to the route's rows plus a header and fills the manhole names. Both the 読む menu item and
 * the 読込 button run inside guarded, which turns an exception into an error message. 読む only loads
 * the table. 読込 also recomputes the profile and refills the input grid.
 */
#include "mainwindow/管データ設定画面.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "forms/grid.h"
#include "forms/services.h"
#include "mainwindow/twips.h"
#include "mainwindow/入出力画面.h"
#include "route/model.h"
#include "route/pipedata.h"
#include "route/recalc.h"
#include "workbook/workbook.h"
#include "program/program.h"

namespace {

constexpr const char* kSheetName = "縦断ｼｰﾄ";

route::Model& M() { return kvt::program().model(); }

using kvt::px;

// Runs a handler; an error is told to the user.
template <class F>
void guarded(F&& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        // The message starts with a fixed line and ends with the exception's own text.
        forms::MsgBox(std::string("管データを読み込めませんでした。\n") + e.what(), forms::Buttons::Ok,
                      forms::Icon::Critical);
    }
}

}  // namespace

管データ設定画面::管データ設定画面() : forms::Form(QStringLiteral("管データ設定画面"))
{
    setWindowTitle(QStringLiteral("管データ設定画面"));
    auto* layout = new QVBoxLayout(this);

    auto* menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MenuBar"));
    auto* read = new QAction(QStringLiteral("読む"), this);
    read->setObjectName(QStringLiteral("読む"));
    menu->addAction(read);
    layout->setMenuBar(menu);
    connect(read, &QAction::triggered, this, [this] { guarded([this] { LoadPipeDataTable(); }); });

    auto* note = new QLabel(QStringLiteral("現在のバージョンでは、この表へ直接データーを入力することはできません。"), this);
    note->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(note);

    グリッド = new forms::FlexGrid(QStringLiteral("グリッド"), this);
    layout->addWidget(グリッド, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* load = new QPushButton(QStringLiteral("読込"), this);
    load->setObjectName(QStringLiteral("読込"));
    auto* back = new QPushButton(QStringLiteral("戻る"), this);
    back->setObjectName(QStringLiteral("戻る"));
    buttons->addWidget(load);
    buttons->addWidget(back);
    layout->addLayout(buttons);
    connect(load, &QPushButton::clicked, this, [this] { guarded([this] { 読込_Click(); }); });
    // 戻る only hides the form, so the grid keeps its contents until the next Load.
    connect(back, &QPushButton::clicked, this, [] { forms::hide<管データ設定画面>(); });
    resize(700, 480);
}

void 管データ設定画面::Load()
{
    // The clamp keeps the grid, and the Rows lookups below, within 0 to MaxProfileRows, even when
    // the count is negative or too large.
    const int rows = std::clamp<int>(M().ProfileRowCount, 0, route::MaxProfileRows);
    グリッド->setFixedRows(1);
    グリッド->setFixedCols(1);
    グリッド->setRows(rows + 1);
    グリッド->setCols(6);
    for (int c = 0; c < 6; ++c)
        グリッド->setColWidth(c, px(1200));
    // All six columns first get 1200; the name columns 0 and 1 and column 5 are then widened to
    // 1500.
    for (int c : {0, 1, 5})
        グリッド->setColWidth(c, px(1500));
    for (int r = 0; r <= rows; ++r)
        グリッド->setRowHeight(r, px(500));
    const char* headers[] = {"ﾏﾝﾎｰﾙNo", "名　　称", "内高(mm)", "底厚(mm)", "天厚(mm)", "基礎厚(mm)"};
    for (int c = 0; c < 6; ++c)
        グリッド->setTextMatrix(0, c, headers[c]);
    for (int i = 1; i <= rows; ++i)
        グリッド->setTextMatrix(i, 0, M().Rows[i].ProfileText[route::ProfileRow::ManholeNo]);
}

bool 管データ設定画面::LoadPipeDataTable()
{
    // ExcelSheets is used when it is set, otherwise ExcelBook. With neither, the user is told and
    // nothing changes.
    wb::Workbook* book = M().ExcelSheets ? M().ExcelSheets.get() : M().ExcelBook.get();
    if (!book) {
        forms::MsgBox("ブックが開かれていないため、管データを読み込めません。", forms::Buttons::Ok,
                      forms::Icon::Exclamation);
        return false;
    }
    const wb::Sheet* sheet = book->find(kSheetName);
    if (!sheet) {
        forms::MsgBox(std::string("ブックに「") + kSheetName + "」がないため、管データを読み込めません。",
                      forms::Buttons::Ok, forms::Icon::Exclamation);
        return false;
    }
    // Everything is read before the grid or the model changes.
    const auto rows = route::ReadPipeDataRows(M(), [sheet](int r, int c) { return sheet->text(r, c); });

    // Rows added to the route since the table was loaded get grid rows too.
    const int count = static_cast<int>(rows.size());
    // Rows() includes the header, so count data rows need count + 1 rows. For example, with 10
    // grid rows and 12 rows read, the grid grows to 13, and rows 10 to 12 get their height and
    // manhole name.
    if (count + 1 > グリッド->Rows()) {
        const int old = グリッド->Rows();
        グリッド->setRows(count + 1);
        for (int i = old; i <= count; ++i) {
            グリッド->setRowHeight(i, px(500));
            グリッド->setTextMatrix(i, 0, M().Rows[i].ProfileText[route::ProfileRow::ManholeNo]);
        }
    }
    // Each read row holds five texts for columns 1 to 5; grid row i shows rows[i - 1].
    for (int i = 1; i <= count; ++i)
        for (int k = 0; k < 5; ++k)
            グリッド->setTextMatrix(i, k + 1, rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(k)]);
    // The model takes the data last, so a failure earlier leaves it as it was.
    route::ApplyPipeData(M(), rows);
    return true;
}

void 管データ設定画面::読込_Click()
{
    // When loading fails, the profile is neither recomputed nor redrawn.
    if (!LoadPipeDataTable())
        return;
    route::RecalcProfile(M());
    mainwindow::RefreshInputGrid();
}
