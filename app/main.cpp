// kvt107: the sewer-route planner.
#include <QApplication>

#include "app/screens.h"
#include "forms/services.h"
#include "mainwindow/startup.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    forms::InstallJapaneseTranslations();
    app::RegisterScreens();
    mainwindow::Main();
    return app.exec();
}
