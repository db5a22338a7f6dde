#include "mainwindow/startup.h"

#include "mainwindow/workbook_actions.h"
#include "mainwindow/mainframe.h"
#include "mainwindow/入出力画面.h"
#include "program/program.h"
#include "route/model.h"

namespace mainwindow {

void InitToolbarButtons()
{
    // Touching the toolbar loads the main window.
    mainFrame();
    const struct {
        const char* key;
        bool enabled;
    } states[] = {
        {"新規", true},   {"開く", true},   {"保存", false},   {"行挿入", false},
        {"行削除", false}, {"縦断図", false}, {"読込", false},   {"転送", false},
        {"表示", false},  {"非表示", false}, {"終了", true},   {"ｴｸｾﾙ画面入力", false},
    };
    for (const auto& s : states)
        kvt::program().actions().setEnabled(s.key, s.enabled);
}

void Main()
{
    route::Model& m = kvt::program().model();
    m.HeightDecimals = 3;
    InitToolbarButtons();
    route::ApplyStartValues(m);
    mainFrame().open();
}

bool ExitProgram()
{
    // What the grid's edit box shows is part of the route, however the end
    // was asked for (終了, the wait display, the main window's frame); edits
    // that no file holds are lost only when the user says so.
    CommitPendingEdit();
    if (!ConfirmDiscardEdits())
        return false;
    route::Model& m = kvt::program().model();
    if (m.OwnsExcel == -1)
        ReleaseWorkbook();
    kvt::program().exit();
    return true;
}

}  // namespace mainwindow
