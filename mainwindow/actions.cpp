/*
 * Defines the main window's actions in a kvt::ActionTable: toolbar buttons, the ファイル and 設定
 * submenus with their items, and the menu-bar commands, each keyed by a name. Several entries
 * start disabled, and other handlers enable them by name through the enable closures. The file
 * actions only record a pending action code and open the case dialog, which carries them out on
 * its 実行. 作図 opens the output-target dialog through its registered form name.
 */
#include "mainwindow/actions.h"

#include <QLineEdit>
#include <QString>

#include "forms/form.h"
#include "forms/services.h"
#include "mainwindow/sheetwindow.h"
#include "mainwindow/startup.h"
#include "mainwindow/workbook_actions.h"
#include "mainwindow/グラフ.h"
#include "mainwindow/データコンバート画面.h"
#include "mainwindow/バージョン表示画面.h"
#include "mainwindow/入出力画面.h"
#include "mainwindow/当初変更画面.h"
#include "mainwindow/待表示.h"
#include "mainwindow/管底高設定画面.h"
#include "mainwindow/設定画面.h"
#include "program/actions.h"
#include "route/model.h"
#include "route/recalc.h"
#include "program/program.h"

namespace mainwindow {

namespace {

using Place = kvt::Action::Place;

// Shows the case dialog for a file action: the action waits for its 実行.
void askCase(route::Integer action)
{
    // The codes used by the buttons are 0 for 開く, 1 for 読込, 2 for 転送 and 3 for 保存.
    kvt::program().model().PendingAction = action;
    forms::show<当初変更画面>();
}

// The main window's 終了, also taken by the frame's close.
void exitProgram() { ExitProgram(); }

void showHelp(const kvt::ActionTable& table)
{
    // The help lists what each toolbar button does.
    std::string text = "KVT の使い方\n\n";
    // Only Place::Toolbar entries are listed, one line each: the caption and its tooltip.
    for (const kvt::Action& a : table.actions())
        if (a.place == Place::Toolbar)
            text += a.caption + "：" + a.tooltip + "\n";
    text += "\n表の枠をクリックすると入力枠が開きます。管呼径はｍｍ、他はすべてｍ単位です。";
    forms::MsgBox(text, forms::Buttons::Ok, forms::Icon::Information, "ZEVAVOZ");
}

}  // namespace

void DefineMainWindowActions(kvt::ActionTable& table)
{
    auto button = [&](const char* caption, const char* key, const char* tooltip, std::function<void()> handler) {
        // The fields follow the order name, place, menu, caption, tooltip, enabled, handler. A
        // toolbar button's key is its name.
        table.define({key, Place::Toolbar, "", caption, tooltip, true, std::move(handler)});
    };
    auto item = [&](const char* menu, const char* caption, const char* name, bool enabled,
                    std::function<void()> handler) {
        table.define({name, Place::Menu, menu, caption, "", enabled, std::move(handler)});
    };
    auto separator = [&](const char* menu, const char* name) {
        table.define({name, Place::Separator, menu, "", "", true, {}});
    };
    auto command = [&](const char* caption, const char* name, bool enabled, std::function<void()> handler) {
        table.define({name, Place::MenuBar, "", caption, "", enabled, std::move(handler)});
    };
    auto submenu = [&](const char* caption, const char* name) {
        table.define({name, Place::Submenu, "", caption, "", true, {}});
    };
    // The closure keeps a reference to the table, so the table must outlive every handler that
    // enables an entry.
    auto enable = [&table](const char* name) { return [&table, name] { table.setEnabled(name, true); }; };

    button("新規", "新規", "新規に縦断計算をする。", NewWorkbook);
    button("開く", "開く", "すでに登録してあるファイルを読み込む。", [] { askCase(0); });
    button("保存", "保存", "名前を付けて保存する。", [] { askCase(3); });
    button("行挿入", "行挿入", "選択したところに行を挿入する。", InsertProfileRow);
    button("行削除", "行削除", "選択したところの行を削除する。", DeleteProfileRows);
    // Rows are recounted before the recalculation, so the graph is drawn from the current rows.
    // 行追加 is enabled only after that.
    button("縦断図", "縦断図", "縦断図を表示する。", [enableRows = enable("行追加")] {
        RecountProfileRows();
        route::RecalcProfile(kvt::program().model());
        ShowProfileGraph();
        enableRows();
    });
    button("Ｅ画面", "ｴｸｾﾙ画面入力", "ﾃﾞｰﾀｰの入力をエクセルシートにします。", [enableRead = enable("読込")] {
        ShowSheetWindow();
        forms::unload<待表示>();
        enableRead();
    });
    button("読込", "読込", "エクセルのワークシートを読み込む。", [enableRows = enable("行追加")] {
        askCase(1);
        // ifLoaded touches the grid's Text1 only when the grid is already loaded, without loading
        // it.
        if (入出力画面* grid = forms::ifLoaded<入出力画面>())
            grid->Text1->hide();
        enableRows();
    });
    button("転送", "転送", "エクセルのワークシートにデーターを転送する。", [enableRead = enable("読込")] {
        askCase(2);
        enableRead();
    });
    button("表示", "表示", "エクセルのワークシートを表示する。", [enableHide = enable("非表示")] {
        ShowSheetWindow();
        enableHide();
    });
    button("非表示", "非表示", "エクセルのワークシートを非表示にする。", HideSheetWindow);
    button("終了", "終了", "ノルディカを終了します。", exitProgram);

    submenu("ファイル", "f");
    item("f", "新規作成", "f1(0)", true, NewWorkbook);
    item("f", "開く", "f1(1)", true, [] { OpenWorkbook(); });
    // Separators take names in the same f1(n) sequence as the items, so the indices run 0 to 5.
    separator("f", "f1(2)");
    item("f", "名前を付けて保存", "f1(3)", false, [] { SaveWorkbook(); });
    separator("f", "f1(4)");
    item("f", "終了", "f1(5)", true, exitProgram);

    submenu("設定", "i");
    item("i", "各種設定", "各種設定", false, [] {
        kvt::program().model().SettingsStartTab = 0;
        forms::show<設定画面>();
    });
    item("i", "簡単管底高設定", "簡単設定", false, [] { forms::show<管底高設定画面>(); });
    item("i", "行追加", "行追加", false, AppendProfileRow);

    // Disabled at start and opened by name, so this file needs no include of the JWW dialog.
    command("作図", "lt", false, [] { forms::showNamed(QString::fromUtf8(OutputTargetFormName)); });
    command("ﾊﾞｰｼﾞｮﾝ情報", "V", true, [] { forms::show<バージョン表示画面>(); });
    command("ヘルプ", "felp", true, [&table] { showHelp(table); });
    command("ｺﾝﾊﾞｰﾄ", "co", false, [] { forms::show<データコンバート画面>(); });
}

}  // namespace mainwindow
