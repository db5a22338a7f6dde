#include "mainwindow/workbook_actions.h"

// A first cut without the workbook store: a new route is an empty table of 50
// rows; opening, saving and reading sheets come with the workbook store.

#include <QAction>

#include "forms/services.h"
#include "mainwindow/入出力画面.h"
#include "mainwindow/待表示.h"
#include "mainwindow/親画面.h"
#include "route/model.h"
#include "route/rows.h"
#include "route/session.h"

namespace mainwindow {

namespace {

route::Model& M() { return route::model(); }

void enableButtons(std::initializer_list<const char*> keys)
{
    親画面& main = forms::get<親画面>();
    for (const char* key : keys)
        main.button(QString::fromUtf8(key))->setEnabled(true);
}

void enableMenus(std::initializer_list<const char*> names)
{
    親画面& main = forms::get<親画面>();
    for (const char* name : names)
        main.menuItem(QString::fromUtf8(name))->setEnabled(true);
}

void notYet()
{
    forms::MsgBox("ブックの読み書きはまだ使えません。", forms::Buttons::Ok, forms::Icon::Exclamation);
}

}  // namespace

bool ConfirmDiscardEdits()
{
    if (!route::HasUnsavedEdits(M()))
        return true;
    return forms::MsgBox(DiscardQuestion, forms::Buttons::YesNo, forms::Icon::Exclamation) == forms::Answer::Yes;
}

void ReleaseWorkbook()
{
    M().ExcelBook.reset();
    M().ExcelSheets.reset();
}

void ClearProjectData()
{
    route::ClearRouteData(M());
    for (const char* name : {"設定画面", "公共桝条件設定画面", "IP入力画面", "柱状図作成画面"})
        forms::unloadNamed(QString::fromUtf8(name));
}

void NewWorkbook()
{
    if (!ConfirmDiscardEdits())
        return;
    route::Model& m = M();
    m.RowCountFromFile = 0;
    enableMenus({"各種設定", "簡単設定", "lt"});
    enableButtons({"保存", "行挿入", "行削除", "縦断図", "読込", "転送", "ｴｸｾﾙ画面入力"});
    m.BookState = 1;
    m.ProfileRowCount = route::MaxProfileRows;
    for (int i = 1; i <= route::MaxProfileRows; ++i)
        route::ClearRow(m, i);
    RefreshInputGrid();
    入出力画面& form = forms::get<入出力画面>();
    form.setWindowTitle(QString::fromStdString(m.DataSetCaption[static_cast<std::size_t>(m.DataSet == 1)]));
    forms::show(form);
    route::MarkRouteSaved(m);
}

bool OpenWorkbook()
{
    notYet();
    return false;
}

bool SaveWorkbook()
{
    notYet();
    return false;
}

bool ReloadDataSet()
{
    notYet();
    return false;
}

void TransferToSheets() { notYet(); }

}  // namespace mainwindow
