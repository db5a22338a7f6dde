/*
 * Holds the one Program instance and the parts of its state that need code: ending the run after
 * each AutoCAD control it made is told to cancel its wait, tracking those controls without owning
 * them, and putting everything back for tests.
 */
#include "program/program.h"

#include <QApplication>
#include <QWidget>

#include "dde/server.h"
#include "forms/form.h"
#include "forms/services.h"

namespace kvt {

namespace {

// The end of the program as the user sees it: every window gone, the event
// loop left.
void quitApplication()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    QCoreApplication::exit(0);
}

}  // namespace

Program& program()
{
    static Program theProgram;
    return theProgram;
}

// The real end hides every top-level window and leaves the event loop; setExitHandler and reset
// replace it.
Program::Program() : exit_(quitApplication) {}

void Program::exit()
{
    // Set before the cancels, so code that returns from a cancelled wait already sees ending() as
    // true and brings no form back.
    ending_ = true;
    for (const std::weak_ptr<acadhost::Control>& made : acadControls_) {
        if (std::shared_ptr<acadhost::Control> control = made.lock()) {
            try {
                control->InterCancel();
            } catch (const acadhost::ControlError&) {
                // A control that cannot be asked has no wait to stop.
            }
        }
    }
    exit_();
}

void Program::setExitHandler(std::function<void()> handler) { exit_ = std::move(handler); }

std::shared_ptr<acadhost::Control> Program::createAcadControl(const acadhost::ControlDesign& design)
{
    std::shared_ptr<acadhost::Control> control = acadFactory_ ? acadFactory_(design) : nullptr;
    if (control) {
        // Dead entries are dropped on each creation, so the list holds the controls still alive
        // rather than every control ever made.
        std::erase_if(acadControls_, [](const std::weak_ptr<acadhost::Control>& c) { return c.expired(); });
        acadControls_.push_back(control);
    }
    return control;
}

forms::UiService& Program::ui() const { return forms::uiService(); }

void Program::setUi(forms::UiService* service) { forms::setUiService(service); }

dde::Server* Program::ddeServer(std::string_view service) const { return dde::findServer(service); }

void Program::reset()
{
    forms::unloadAll();
    model_ = route::Model{};
    actions_.resetEnabled();
    acadFactory_ = nullptr;
    acadFailure_.clear();
    machineNotice_ = nullptr;
    acadControls_.clear();
    ending_ = false;
    dde::unregisterAllServers();
    forms::setUiService(nullptr);
    exit_ = [] {};
    drawingsFolder_.clear();
}

}  // namespace kvt
