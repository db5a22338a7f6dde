// kvt107: the sewer-route planner.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <filesystem>

#include "acad/ui/acad_window.h"
#include "app/machine.h"
#include "app/screens.h"
#include "forms/services.h"
#include "mainwindow/startup.h"
#include "program/acad_control.h"
#include "program/program.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    forms::InstallJapaneseTranslations();
    // The AutoCAD releases installed on the machine can be launched from
    // here on, each in a window of its own; AutoCAD LT saves what it draws
    // in the user's documents.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    const std::filesystem::path drawings = app::DrawingsFolderIn(documents.toStdString());
    const auto installedAcad = app::AttachInstalledAcad(drawings, acadui::OpenWindow);
    kvt::program().setDrawingsFolder(drawings);
    app::RegisterScreens();
    // The forms embed the AutoCAD control of the library built with the
    // program, registered on first use when it is not.
    kvt::UseComAcadControls(KVT_DRAFLI16);
    mainwindow::Main();
    return app.exec();
}
