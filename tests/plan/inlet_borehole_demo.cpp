// Brings the program into one of the plan forms, for a look at it under a
// real X server: inlet_borehole_demo WORKBOOK inlets|lengths|borehole|drawing
#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <string>

#include "app/screens.h"
#include "forms/grid.h"
#include "forms/services.h"
#include "mainwindow/startup.h"
#include "mainwindow/当初変更画面.h"
#include "mainwindow/親画面.h"
#include "plan/ui/公共桝条件設定画面.h"
#include "plan/ui/柱状図作成画面.h"
#include "profiledraw/ui/作図画面.h"

// Needs the workbook path and a scene name of drawing, inlets, lengths or borehole; any other
// scene only opens the workbook and shows the drawing screen.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Without both arguments the program exits with code 2 before any window is made.
    if (argc < 3)
        return 2;
    const std::string file = argv[1];
    const std::string scene = argv[2];
    app::RegisterScreens();
    mainwindow::Main();
    // The scripted steps run once, 300 ms after the event loop starts, so the main window made by
    // Main is up when the open button is triggered.
    QTimer::singleShot(300, [&] {
        // The scripted service answers the open button's file prompt with the workbook path; it is
        // unset again before any form is shown, so later prompts go to the user.
        auto* scripted = new forms::ScriptedUi;
        forms::setUiService(scripted);
        scripted->files.push_back(file);
        forms::get<親画面>().button(QStringLiteral("開く"))->trigger();
        forms::get<当初変更画面>().実行->click();
        forms::setUiService(nullptr);
        作図画面& screen = forms::show<作図画面>();
        screen.move(0, 0);
        // The drawing scene only turns to the tab at index 2.
        if (scene == "drawing") {
            screen.タブ図面->setCurrentIndex(2);
            return;
        }
        if (scene == "inlets" || scene == "lengths") {
            screen.桝IP入力ボタン->click();
            公共桝条件設定画面& form = forms::get<公共桝条件設定画面>();
            form.move(0, 0);
            // Clicking a data cell opens the floating editor on it.
            form.桝グリッド->click(2, 4);
            if (scene == "lengths")
                form.図->click();
            return;
        }
        if (scene == "borehole") {
            screen.柱状図->trigger();
            柱状図作成画面& form = forms::get<柱状図作成画面>();
            form.move(0, 0);
            form.層グリッド->click(2, 2);
        }
    });
    return app.exec();
}
