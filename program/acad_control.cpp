/*
 * Reaches the program's shared AutoCAD control through the form that holds it, builds the messages
 * the user sees when AutoCAD cannot be used or the machine's registry is damaged or busy, and
 * installs the COM-backed way of making controls. UseComAcadControls starts the desktop pump and
 * installs three things: a notice of registry damage, a scheduler that releases parked controls
 * from the event loop, and a factory that records why each attempt failed. AcadUnavailableMessage
 * later reads that recorded reason back.
 */
#include "program/acad_control.h"

#include <QCoreApplication>
#include <QTimer>

#include "acadhost/com_control.h"
#include "com/base.h"
#include "fileio/read.h"
#include "forms/form.h"
#include "program/desktop_pump.h"
#include "program/program.h"
#include "win/sim.h"

namespace kvt {

acadhost::Control* SharedAcadControl()
{
    const QString name = QString::fromUtf8(AcadChoiceFormName);
    // Getting the form by name loads it; a form that is not an AcadControlHolder yields nullptr.
    auto* holder = dynamic_cast<AcadControlHolder*>(forms::getNamed(name));
    if (!holder)
        return nullptr;
    acadhost::Control* control = holder->sharedAcadControl();
    // Unloading a form without a control means the next call loads it afresh and tries again.
    if (!control)
        forms::unloadNamed(name);
    return control;
}

std::string AcadUnavailableMessage()
{
    const std::string& why = program().acadControlFailure();
    return why.empty() ? std::string(NoAcadMessage) : why;
}

std::string AcadFailureMessage(const acadhost::ControlError& error)
{
    if (error.notImplemented())
        return NoAcadMessage;
    return std::string("AutoCADの制御部品がエラーを返しました。\n") + error.what();
}

std::string RegistryDamageMessage()
{
    if (win::sim::RegistryLoadError().empty())
        return {};
    // A registry path naming no regular file is told before any damaged copy is looked for.
    if (const std::string kind = win::sim::RegistryNotRegularFile(); !kind.empty())
        return "マシンのレジストリ " + fileio::NotRegularFileMessage(win::sim::RegistryFile(), kind) +
               "\n読まずに、空のレジストリで続けています（設定の変更は保存されません）。\n"
               "これを取り除いてから、kvt107-setup を実行して、マシンを設定し直してください。";
    const std::filesystem::path copy = win::sim::RegistryDamagedCopy();
    // An empty copy path means the damaged file could not be moved aside.
    if (copy.empty())
        return "マシンのレジストリが壊れていて、別の名前に移すこともできません。\n" + win::sim::RegistryFile().string() +
               "\nこのファイルを移すか消してから、kvt107-setup を実行して、マシンを設定し直してください。";
    return "マシンのレジストリが壊れていたため、空のレジストリで続けています。\n壊れたレジストリは次のファイルに残してあります。\n" +
           copy.string() +
           "\nkvt107-setup を実行して、マシンを設定し直してください（kvt107 は開いたままで構いません）。";
}

std::string RegistryBusyMessage()
{
    return "AutoCADを使用できません。ほかのプログラムがマシンのレジストリを使用中のため、AutoCADの制御部品を登録できませんでした（" +
           win::sim::RegistryLockWaitText() + "秒待ちました）。\nレジストリのロック：\n" + win::sim::RegistryLockFile().string() +
           "\nレジストリを使用中のプログラム（kvt107-setup など）が終わってから、もう一度操作してください。";
}

void UseComAcadControls(const std::filesystem::path& library)
{
    // Each damage is told once.
    program().setAcadMachineNotice([told = std::string()]() mutable {
        // The lambda keeps the last message it returned: a repeat returns empty, and a different
        // message replaces it and is returned.
        std::string message = RegistryDamageMessage();
        if (message == told)
            return std::string();
        told = message;
        return message;
    });
    StartDesktopPump();
    acadhost::SetReleaseScheduler([] {
        // Release is deferred to a zero-delay timer, so parked controls are freed from the event
        // loop; without an application instance nothing is scheduled.
        if (QCoreApplication* app = QCoreApplication::instance())
            QTimer::singleShot(0, app, [] { acadhost::ReleaseParkedControls(); });
    });
    program().setAcadControlFactory([library](const acadhost::ControlDesign& design) {
        acadhost::Creation made = acadhost::CreateComControl(design, {library});
        if (made.control)
            program().setAcadControlFailure({});
        else if (made.code == com::E_REGISTRY_BUSY)
            program().setAcadControlFailure(RegistryBusyMessage());
        else
            program().setAcadControlFailure(std::string(NoAcadMessage) + "\n" + made.message);
        return made.control;
    });
}

}  // namespace kvt
