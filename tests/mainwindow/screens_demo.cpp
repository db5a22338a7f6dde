// Brings the program into one of its screens, for a look at it under a real
// X server: screens_demo WORKBOOK grid|case|sheet|wait
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <cstring>

#include "forms/services.h"
#include "mainwindow/sheetwindow.h"
#include "mainwindow/startup.h"
#include "mainwindow/当初変更画面.h"
#include "mainwindow/親画面.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const std::string file = argv[1];
    const std::string scene = argv[2];
    mainwindow::Main();
    QTimer::singleShot(300, [&] {
        forms::ScriptedUi* scripted = new forms::ScriptedUi;
        forms::setUiService(scripted);
        scripted->files.push_back(file);
        親画面& main = forms::get<親画面>();
        main.button(QStringLiteral("開く"))->trigger();
        if (scene == "case")
            return;
        forms::get<当初変更画面>().実行->click();
        if (scene == "sheet") {
            main.button(QStringLiteral("表示"))->trigger();
            QTabWidget* tabs = forms::get<SheetWindow>().tabs();
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i) == QStringLiteral("縦断ｼｰﾄ"))
                    tabs->setCurrentIndex(i);
        }
        if (scene == "wait") {
            scripted->files.push_back("/tmp/kvt_demo_saved.xlsx");
            main.menuItem(QStringLiteral("f1(3)"))->trigger();
        }
        forms::setUiService(nullptr);
    });
    return app.exec();
}
