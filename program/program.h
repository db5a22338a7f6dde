#pragma once
// The program-wide state of kvt107, in one place: the route model, the main
// window's actions, what makes the forms' AutoCAD controls, what ends the
// program, and the way to the forms layer's one instance per form, its
// message-box and file-dialog services, and the DDE servers of the process.
// Everything that lives for the whole run and that the screens share is
// reached from the one Program object; engines never reach it, they take
// what they need as arguments.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "program/acad_control.h"
#include "program/actions.h"
#include "route/model.h"

namespace dde {
class Server;
}
namespace forms {
class UiService;
}

namespace kvt {

class Program {
public:
    Program();

    // The route model.
    route::Model& model() { return model_; }

    // The actions of the main window, with their enabled states.
    ActionTable& actions() { return actions_; }

    // The AutoCAD control a form embeds (program/acad_control.h): made by
    // the factory in use, nullptr when there is none or it has none to give.
    // The program knows every control it made for as long as it lives.
    std::shared_ptr<acadhost::Control> createAcadControl(const acadhost::ControlDesign& design);
    void setAcadControlFactory(AcadControlFactory factory) { acadFactory_ = std::move(factory); }
    bool hasAcadControlFactory() const { return static_cast<bool>(acadFactory_); }
    // What the user is told of why the last control could not be made
    // (UTF-8, AcadUnavailableMessage), empty when it could.
    const std::string& acadControlFailure() const { return acadFailure_; }
    void setAcadControlFailure(std::string message) { acadFailure_ = std::move(message); }
    // What the user is told about the machine the program runs on beside
    // the news that an AutoCAD is not installed (its damaged registry),
    // asked when it is told; empty when there is nothing to tell.
    std::string acadMachineNotice() const { return machineNotice_ ? machineNotice_() : std::string(); }
    void setAcadMachineNotice(std::function<std::string()> notice) { machineNotice_ = std::move(notice); }

    // Ends the program at once (ExitProgram's last step); tests replace what
    // it does. First every AutoCAD control the program made is asked to
    // stop a wait it runs (a point awaited from a user who may never pick
    // one), so that the code under it can return and the program end.
    void exit();
    void setExitHandler(std::function<void()> handler);
    // The program is ending: exit() has been called. What still runs while
    // it ends (a pick's end) brings no form back.
    bool ending() const { return ending_; }

    // The forms layer's message boxes and file dialogs (forms/services.h);
    // nullptr puts the real dialogs back.
    forms::UiService& ui() const;
    void setUi(forms::UiService* service);

    // The DDE server of a service, or nullptr (dde/server.h).
    dde::Server* ddeServer(std::string_view service) const;

    // The folder the program has AutoCAD LT keep its drawings in ("KVT図面"
    // in the user's documents); AutoCAD LT's answer on where a drawing is
    // must name a folder of its own inside it. Empty until set.
    const std::filesystem::path& drawingsFolder() const { return drawingsFolder_; }
    void setDrawingsFolder(std::filesystem::path folder) { drawingsFolder_ = std::move(folder); }

    // Back to the state before the program starts, for tests: every form
    // unloaded, the model empty, the actions at their start states, no AutoCAD
    // control factory and no notice of the machine, no DDE server, the real
    // dialogs, an end of the program that does nothing, and no drawings
    // folder. Forms registered by name stay registered.
    void reset();

private:
    route::Model model_;
    ActionTable actions_;
    AcadControlFactory acadFactory_;
    std::string acadFailure_;
    std::function<std::string()> machineNotice_;
    std::vector<std::weak_ptr<acadhost::Control>> acadControls_;
    std::function<void()> exit_;
    bool ending_ = false;
    std::filesystem::path drawingsFolder_;
};

// The program's one instance.
Program& program();

}  // namespace kvt
