// A running stand-in's drawings, files and the user at its screen: what
// changes while the instance runs, on the instance's own thread. (Its
// dialogs: instance_dialog.cpp.)

#include <algorithm>
#include <utility>

#include "acad/commands.h"
#include "acad/instance.h"
#include "acad/instance_dde.h"
#include "runtime/cp932.h"
#include "win/files.h"
#include "win/process.h"
#include "win/sim.h"
#include "win/window.h"

namespace acad {

using namespace win;

namespace {

// The most script lines one input types (a script that runs itself again
// would never end).
constexpr int kMaxScriptLines = 100000;

}  // namespace

// The files of the simulated machine, for the commands that name one.
class Instance::Files : public Outside {
public:
    // Path text is converted to CP932 for the simulated files; text that cannot be converted fails
    // as false, like a missing file.
    bool readFile(std::string_view path, std::string* bytes) override
    {
        try {
            return ReadFileBytes(rt::ToCp932(path), bytes);
        } catch (const rt::EncodingError&) {
            return false;
        }
    }
    bool writeFile(std::string_view path, std::string_view bytes) override
    {
        try {
            return WriteFileBytes(rt::ToCp932(path), bytes);
        } catch (const rt::EncodingError&) {
            return false;
        }
    }
};

// maxDxfVersion comes from the release: 0 for INI releases, 4 for the others with several drawings
// per window, otherwise 3. For example, LT2000 gets 4, LT97 gets 3 and R13 gets 0. Only non-INI
// releases prompt for a file format. The command line holds a raw pointer to files_, which the
// instance owns.
Instance::Instance(Release release, Language language, Switches s)
    : switches(std::move(s)), release_(release), commandLine_(language), files_(std::make_unique<Files>())
{
    const ReleaseFacts& facts = FactsOf(release);
    ControlState& control = commandLine_.control();
    control.outside = files_.get();
    control.mdi = facts.mdi;
    control.maxDxfVersion = facts.ini ? 0 : facts.mdi ? 4 : 3;
    control.fileFormatPrompt = !facts.ini;
}

Instance::~Instance() = default;

std::vector<Hwnd> Instance::drawings() const
{
    std::vector<Hwnd> out;
    // Lists the MDI client's children from GW_CHILD onward in window order, so the drawing just
    // raised to the top comes first.
    for (Hwnd h = GetWindow(windows_.mdiClient, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        out.push_back(h);
    return out;
}

Hwnd Instance::openDrawing(const std::string& name)
{
    // Without an MDI client no drawing can open, and 0 is returned.
    if (!IsWindow(windows_.mdiClient))
        return 0;
    sim::ThreadScope scope(thread_);
    WindowParams p;
    p.className = "Afx:400000:b:10011:0:0";
    p.caption = rt::ToCp932Lossy(name);
    p.parent = windows_.mdiClient;
    p.rect = {0, 0, 800, 500};
    Hwnd drawing = CreateWindow(p);
    WindowParams view;
    view.className = "AfxFrameOrView42";
    view.parent = drawing;
    view.rect = {0, 0, 792, 470};
    CreateWindow(view);
    // Raising the new frame to the top makes it the active drawing, the same step activateDrawing
    // takes.
    SetWindowPos(drawing, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return drawing;
}

bool Instance::closeDrawing(Hwnd drawing)
{
    // Accepts only direct children of this instance's MDI client, so other windows are refused.
    if (!IsWindow(drawing) || GetParent(drawing) != windows_.mdiClient)
        return false;
    sim::ThreadScope scope(thread_);
    return DestroyWindow(drawing);
}

bool Instance::activateDrawing(Hwnd drawing)
{
    if (!IsWindow(drawing) || GetParent(drawing) != windows_.mdiClient)
        return false;
    sim::ThreadScope scope(thread_);
    return SetWindowPos(drawing, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void Instance::type(std::string_view text)
{
    // A dialog open has the keyboard.
    if (dialog_ != 0)
        return;
    sim::ThreadScope scope(thread_);
    commandLine_.receive(text);
    afterInput();
}

void Instance::afterInput()
{
    ControlState& control = commandLine_.control();
    // Each queued script line is typed with a carriage return. The loop stops when a line's
    // command opens a dialog, leaving the remaining lines queued, and after kMaxScriptLines lines
    // per input.
    for (int n = 0; n < kMaxScriptLines && !control.scriptLines.empty() && dialog_ == 0; ++n) {
        std::string line = std::move(control.scriptLines.front());
        control.scriptLines.pop_front();
        commandLine_.receive(line + "\r");
    }
    if (control.dialogWanted) {
        DialogWanted wanted = std::move(*control.dialogWanted);
        control.dialogWanted.reset();
        const bool japanese = commandLine_.language() == Language::Japanese;
        // The caption follows the command line's language. commandDialog_ is set only after
        // createDialog, which resets it. If the main frame is gone, the request is dropped.
        if (createDialog({"#32770", japanese ? wanted.caption.japanese : wanted.caption.english, {}})) {
            commandDialog_ = std::move(wanted);
            tellDialog();
        }
    }
    // A 0 delay lets the current input finish before the process exits; no further user action is
    // scheduled.
    if (control.quitWanted && context_) {
        // QUIT: the program ends once the text that asked for it is read.
        ProcessContext* me = context_;
        me->after(0, [me] { me->exit(0); });
        tellInput();
        return;
    }
    scheduleUser();
    tellInput();
}

void Instance::watch(InstanceObserver* observer)
{
    observer_ = observer;
    // Counts the entities present now, so only entities added later are reported.
    toldEntities_ = commandLine_.drawing().entities().size();
}

void Instance::tellInput()
{
    if (toldEnd_)
        return;
    const std::size_t entities = commandLine_.drawing().entities().size();
    // The observer gets the index of the first new entity. For example, with 3 told and 5 now,
    // entitiesAdded(3) is called and toldEntities_ becomes 5.
    if (observer_ && entities > toldEntities_) {
        const std::size_t first = std::exchange(toldEntities_, entities);
        observer_->entitiesAdded(first);
    }
    if (observer_)
        observer_->commandLineChanged();
}

void Instance::tellFrame()
{
    if (observer_ && !toldEnd_ && windows_.mainFrame)
        observer_->frameChanged();
}

void Instance::tellEnd()
{
    // Only the first call reports the end; afterwards tellInput and tellFrame stay silent.
    if (std::exchange(toldEnd_, true))
        return;
    if (observer_)
        observer_->ended();
}

void Instance::queueUser(UserAction action)
{
    user_.push_back(std::move(action));
    scheduleUser();
}

void Instance::scheduleUser()
{
    // At most one action waits on a timer, and only while a context exists, no dialog is open and
    // the prompt waits for the user.
    if (userScheduled_ || user_.empty() || !context_ || dialog_ != 0 || !WaitsForUser(commandLine_.promptName()))
        return;
    userScheduled_ = true;
    std::weak_ptr<Instance> self = weak_from_this();
    context_->after(user_.front().delay, [self] {
        auto in = self.lock();
        if (!in)
            return;
        // The flag is cleared first, and the conditions are checked again because they may have
        // changed during the delay. The type call below ends in afterInput, which schedules the
        // next action.
        in->userScheduled_ = false;
        if (in->user_.empty() || in->dialog_ != 0 || !WaitsForUser(in->commandLine_.promptName()))
            return;
        const std::string text = std::move(in->user_.front().text);
        in->user_.pop_front();
        in->type(text);
    });
}

void Instance::exit()
{
    // Without a process context there is nothing to end.
    if (context_)
        context_->exit(0);
}

}  // namespace acad
