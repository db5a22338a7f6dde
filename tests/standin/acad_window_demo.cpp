// The AutoCAD stand-in's window with the sample route's profile in it, for
// a look at it under a real X server (../shared/tools/xshot, or any X
// display):
//
//   acad_window_demo [pick]
//
// AutoCAD LT 98 (Japanese) runs on a machine of its own in a temporary
// folder, its main frame maximised on a screen the size of the display; the
// profile arrives as over DDE. With "pick" a point is asked for afterwards,
// as the AutoCAD control asks for one: a click answers it. Closing the
// window ends AutoCAD LT (it asks first: the drawing was never saved), and
// the demo with it.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <cstring>

#include "acad/install.h"
#include "acad/instance.h"
#include "acad/ui/acad_window.h"
#include "program/desktop_pump.h"
#include "sample_run.h"
#include "win/process.h"
#include "win/sim.h"
#include "win/window.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const auto sample = samplerun::Record();  // before AutoCAD LT serves its DDE service
    win::sim::TemporaryMachine machine;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    win::sim::SetScreenSize(screen.width(), screen.height());
    acad::InstallOptions options;
    options.language = acad::Language::Japanese;
    auto installed = acad::Installation::Install(acad::Release::LT98, options);
    installed->screen = acadui::OpenWindow;
    win::StartupInfo startup;
    startup.flags = win::STARTF_USESHOWWINDOW;
    startup.showWindow = win::SW_SHOWMAXIMIZED;
    win::ProcessInformation info;
    if (!win::CreateProcess("\"" + installed->exePath() + "\"", 0, "", startup, &info))
        return 1;
    win::sim::RunPrograms();
    auto instance = installed->lastInstance();
    acadui::AcadWindow* window = instance ? acadui::WindowOf(*instance) : nullptr;
    if (!window)
        return 1;
    QObject::connect(window, &QObject::destroyed, &app, &QApplication::quit);
    for (const std::string& t : sample->transactions)
        instance->type(t);
    if (argc > 1 && std::strcmp(argv[1], "pick") == 0)
        instance->type("\x03\x03_iD\r");
    kvt::StartDesktopPump();
    const int code = app.exec();
    kvt::StopDesktopPump();
    return code;
}
