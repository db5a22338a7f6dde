#include "program/acad_control.h"

#include <QCoreApplication>
#include <QTimer>

#include "acadhost/com_control.h"
#include "forms/form.h"
#include "program/desktop_pump.h"
#include "program/program.h"

namespace kvt {

acadhost::Control* SharedAcadControl()
{
    const QString name = QString::fromUtf8(AcadChoiceFormName);
    auto* holder = dynamic_cast<AcadControlHolder*>(forms::getNamed(name));
    if (!holder)
        return nullptr;
    acadhost::Control* control = holder->sharedAcadControl();
    if (!control)
        forms::unloadNamed(name);
    return control;
}

std::string AcadUnavailableMessage()
{
    const std::string& why = program().acadControlFailure();
    return why.empty() ? std::string(NoAcadMessage) : std::string(NoAcadMessage) + "\n" + why;
}

std::string AcadFailureMessage(const acadhost::ControlError& error)
{
    if (error.notImplemented())
        return NoAcadMessage;
    return std::string("AutoCADの制御部品がエラーを返しました。\n") + error.what();
}

void UseComAcadControls(const std::filesystem::path& library)
{
    StartDesktopPump();
    acadhost::SetReleaseScheduler([] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QTimer::singleShot(0, app, [] { acadhost::ReleaseParkedControls(); });
    });
    program().setAcadControlFactory([library](const acadhost::ControlDesign& design) {
        acadhost::Creation made = acadhost::CreateComControl(design, {library});
        program().setAcadControlFailure(made.control ? std::string() : made.message);
        return made.control;
    });
}

}  // namespace kvt
