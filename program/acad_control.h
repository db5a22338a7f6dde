#pragma once
// The AutoCAD controls the program's forms embed. Each form that carries one
// asks the program for it when the form loads (Program::createAcadControl,
// with the form's design of it) and lets it go when it unloads. The program
// makes them through our COM layer by the control's ProgID once
// UseComAcadControls has been called (kvt107 does so at start); tests give
// the forms doubles instead. Without either, or when the control cannot be
// had, the forms tell the user that AutoCAD cannot be used.
//
// One control is the program's shared one: PlotvaneX1 of the AutoCAD choice
// form AutoCad設定画面. The output-target dialog asks it whether an AutoCAD
// runs, and the IP form locks it to its instance; reaching it loads that
// form (by name), as touching a control of a form does.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "acadhost/control.h"
#include "acadhost/design.h"

namespace kvt {

// Makes a form's control, or nullptr when none can be had.
using AcadControlFactory = std::function<std::shared_ptr<acadhost::Control>(const acadhost::ControlDesign&)>;

inline constexpr const char* AcadChoiceFormName = "AutoCad設定画面";

// A form holding the shared control.
class AcadControlHolder {
public:
    // The shared control, or nullptr when the form could not have it.
    virtual acadhost::Control* sharedAcadControl() = 0;

protected:
    ~AcadControlHolder() = default;
};

// The shared control; nullptr when the AutoCAD choice form is not
// registered or has no control (the form is then unloaded again, so that a
// later touch tries anew).
acadhost::Control* SharedAcadControl();

inline constexpr const char* NoAcadMessage =
    "AutoCADを使用できません。このプログラムにはAutoCADの制御部品が組み込まれていません。";

// What the user is told when a form has no control: NoAcadMessage, and why
// the last attempt to make one failed when it is known; RegistryBusyMessage
// when the control could not be registered because another program held
// the machine's registry.
std::string AcadUnavailableMessage();
// What the user is told when a member of the control fails: NoAcadMessage
// when the control does not have the member, else the control's message.
std::string AcadFailureMessage(const acadhost::ControlError& error);

// What the user is told when the registry of the machine the program runs
// on was found damaged: that it was, where the damaged file was kept, and
// how to set the machine up again; or that its path names no regular file.
// Empty when neither was found.
std::string RegistryDamageMessage();

// What the user is told when the control library could not be registered
// because another program held the machine's registry all the time the
// program waited for it: that the registry is busy, its lock's file, and
// to try again once that program is done.
std::string RegistryBusyMessage();

// From now on the forms' controls are the control library's PlotvaneX,
// created by its ProgID; the library at `library` is registered when the
// ProgID is not (or names a library that cannot be loaded). The simulated
// desktop they live on runs from the program's event loop (desktop_pump.h),
// as do the program's events while a registration waits for the machine's
// registry, and objects let go while their code runs are released from it. The
// machine's registry found damaged is told, once, beside the news that an
// AutoCAD is not installed (RegistryDamageMessage).
void UseComAcadControls(const std::filesystem::path& library);

}  // namespace kvt
