// kvt107: the sewer-route planner.
#include <QApplication>

#include "mainwindow/startup.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    mainwindow::Main();
    return app.exec();
}
