// Brings the program to the plan form and the plan page of the drawing
// screen with a route workbook open, for a look at them under a real X
// server: plan_screens_demo WORKBOOK; with `ip` after the workbook, to the
// IP form opened from the plan page instead of the plan form.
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
#include "plan/ui/IP入力画面.h"
#include "plan/ui/作図選択画面.h"
#include "profiledraw/ui/作図画面.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const std::string file = argv[1];
    const bool ipForm = argc > 2 && std::string(argv[2]) == "ip";
    app::RegisterScreens();
    mainwindow::Main();
    QTimer::singleShot(300, [&] {
        auto* scripted = new forms::ScriptedUi;
        forms::setUiService(scripted);
        scripted->files.push_back(file);
        親画面& main = forms::get<親画面>();
        main.button(QStringLiteral("開く"))->trigger();
        forms::get<当初変更画面>().実行->click();
        forms::setUiService(nullptr);
        作図画面& screen = forms::show<作図画面>();
        screen.move(20, 20);
        screen.タブ図面->setCurrentIndex(1);
        screen.IP入力ボタン->click();
        IP入力画面& ip = forms::get<IP入力画面>();
        if (ipForm) {
            ip.move(screen.frameGeometry().right() + 20, 20);
            ip.グリッド->click(3, 1);
            return;
        }
        forms::hide<IP入力画面>();
        screen.測点プロットボタン->click();
        screen.作図平面->click();
        作図選択画面& plan = forms::get<作図選択画面>();
        plan.move(screen.frameGeometry().right() + 20, 20);
        plan.グリッド->click(2, 2);
    });
    return app.exec();
}
