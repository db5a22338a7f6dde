#pragma once
// One running AutoCAD stand-in: the process a launch of an installed
// release starts on the simulated desktop, with the windows by which the
// control library recognises AutoCAD and talks to it.
//
// The main frame (class "Afx:400000:b:...", captioned with the release's
// name and the drawing) carries the menu bar. Its first child is the command
// frame ("AfxFrameOrView42", "AfxFrameOrView" for LT95 and R13) holding the
// command view "Marin", in which the command-line window "Headlands" answers
// WM_GETTEXT with what the command line shows and the history window
// "MountTam" with the history. Below them the "MDIClient" holds the drawing
// window, and the multiple-document releases have an "AfxControlBar42".
//
// The main frame takes command text by WM_COPYDATA (tag 1, the text in code
// page 932 with its terminating zero) and types it into the stand-in's
// command line (commandline.h), answering 1; a menu choice (WM_COMMAND) is
// noted. Everything that reaches the main frame is kept for tests. The
// history window answers with the history's lines joined without line ends,
// as AutoCAD's history window reads.
//
// Beside the main frame the instance has a hidden text window (owned by the
// main frame, "Afx:..." with an "AfxWnd42" child holding its own "Marin"),
// and dialogs ("#32770" or "ADESK_DLG...", owned by the main frame, with a
// "Static" text) that disable the main frame while they are open: one a
// command opens (a file dialog while FILEDIA is 1), the start-up dialog, or
// one a test shows. Closing a command's dialog cancels the command; the file
// chosen in a command's file dialog answers the command (dialog.h). While a
// dialog is open, or while the instance hangs, command text is refused, and
// while a dialog is open the keys the user types go to it, not to the
// command line.
//
// The AutoCAD LT releases also serve the DDE service "AutoCAD LT.DDE" with
// its topic "System" from the moment their windows are there until the
// process ends (instance_dde.cpp): an execute transaction's text is typed
// into the command line as WM_COPYDATA text is, and a request of the item
// "DrawingFiles" saves what was drawn into the instance's own folder below
// `drawingsFolder` (drawing_store.h) and answers where the files are. The
// first LT instance holds the service name; one started while it runs goes
// without, as a DDE conversation goes to the first server that answers.
//
// A screen that shows the instance (its window, acad/ui) watches it through
// an InstanceObserver: told when the main frame changes, when entities are
// added, when the command line changes, when a dialog opens or closes and
// when the instance ends, as each happens, so that it never has to look for
// itself.
//
// The user at the screen is played by the test, or is the person at the
// instance's window: it types (a picked point as its coordinates, "ALL" or
// "L" at a selection, Esc as byte 27), now or queued for when a command
// waits for the user (ID's point, a selection, a drawing command's input). The files DXFOUT, ATTEXT and SCRIPT name are
// files of the simulated machine; a script's lines are typed one by one
// right after the text that started it.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "acad/commandline.h"
#include "acad/dialog.h"
#include "acad/install.h"
#include "acad/release.h"
#include "win/process.h"
#include "win/types.h"

namespace acad {

// How many lines of its history AutoCAD keeps in its history windows (its
// HistoryLines preference, 400 unless the user changed it).
inline constexpr std::size_t kHistoryWindowLines = 400;

// What a screen showing the instance is told, on the instance's thread.
class InstanceObserver {
public:
    virtual ~InstanceObserver() = default;
    // The main frame appeared, was shown, hidden, minimised, maximised,
    // restored, moved, sized, enabled or disabled, activated or deactivated,
    // or its caption changed.
    virtual void frameChanged() = 0;
    // Entities were added to the drawing, from index `first` on.
    virtual void entitiesAdded(std::size_t first) = 0;
    // The command line or its history changed.
    virtual void commandLineChanged() = 0;
    // A dialog opened or closed (Instance::dialogShown says which is open).
    virtual void dialogChanged() {}
    // The instance ended: its windows are gone (or never came).
    virtual void ended() = 0;
};

// What the user does when a command waits for them: types `text` (UTF-8;
// byte 27 is Esc) `delay` milliseconds after the command started waiting.
struct UserAction {
    win::DWORD delay = 100;
    std::string text;
};

class Instance : public std::enable_shared_from_this<Instance> {
public:
    Instance(Release release, Language language, Switches switches);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    Release release() const { return release_; }
    win::ProcessId processId() const { return pid_; }
    win::ThreadId thread() const { return thread_; }
    // Whether the process still runs.
    bool running() const;
    // How it was launched: the whole command line, the working folder and the
    // show state (SW_*) the launch asked for.
    const std::string& launchCommandLine() const { return launchCommandLine_; }
    const std::string& launchFolder() const { return launchFolder_; }
    int launchShow() const { return launchShow_; }

    struct Windows {
        win::Hwnd mainFrame = 0;
        win::Hwnd commandFrame = 0;
        win::Hwnd commandView = 0;  // "Marin"
        win::Hwnd commandLine = 0;  // "Headlands"
        win::Hwnd history = 0;      // "MountTam"
        win::Hwnd mdiClient = 0;
        win::Hwnd drawing = 0;      // the first drawing window
        win::Hwnd controlBar = 0;   // 0 for the releases without one
        win::Hwnd textWindow = 0;
    };
    // Zero until the windows have appeared.
    const Windows& windows() const { return windows_; }

    // The drawing windows (children of the MDI client), topmost first.
    std::vector<win::Hwnd> drawings() const;
    // A new drawing window, on top; 0 without an MDI client.
    win::Hwnd openDrawing(const std::string& name);
    bool closeDrawing(win::Hwnd drawing);
    // Brings a drawing window to the top of the MDI client, as the user
    // switching drawings does.
    bool activateDrawing(win::Hwnd drawing);

    // Opens a dialog (and disables the main frame); its handle.
    win::Hwnd showDialog(const DialogLook& look);
    // The dialog open now, 0 when none.
    win::Hwnd dialog() const { return dialog_; }
    // The dialog open now as a screen shows it; nullopt when none is.
    std::optional<DialogShown> dialogShown() const;
    // The user answers the command's file dialog open now with the host file
    // `file`: the dialog closes and the command goes on with the file as if
    // it had been named at its prompt. False, and nothing changes, when no
    // such dialog is open or the dialog may not choose the file (outside its
    // folders, see dialog.h; a file to read that is not there; a folder).
    bool answerDialog(const std::filesystem::path& file);
    // The user closes the dialog open now without an answer (its Cancel, its
    // close box, the OK of one that asks nothing), as WM_CLOSE closes it: a
    // command's dialog cancels its command.
    void cancelDialog();

    // The user types now, at the keyboard (into the command line, unless a
    // dialog is open).
    void type(std::string_view text);
    // The user will type this when a command next waits for them.
    void queueUser(UserAction action);
    std::size_t queuedUserActions() const { return user_.size(); }

    // The process ends now (its windows go).
    void exit();

    // The one observer (nullptr: none), told from now on until it is
    // replaced or the instance has ended; what is drawn already it reads
    // for itself.
    void watch(InstanceObserver* observer);

    // A WM_COPYDATA block as it arrived.
    struct CopyData {
        std::uintptr_t tag = 0;
        win::DWORD size = 0;  // cbData
        std::string bytes;    // the cbData bytes
        bool taken = false;   // typed into the command line (answered 1)
    };
    const std::vector<CopyData>& received() const { return received_; }

    // Every message the main frame's procedure was given once it was
    // created, in order.
    struct FrameMessage {
        win::UINT message = 0;
        win::WParam wParam = 0;
        win::LParam lParam = 0;
    };
    const std::vector<FrameMessage>& frameMessages() const { return frameMessages_; }
    // The menu items chosen (WM_COMMAND), by their text as shown.
    const std::vector<std::string>& menuChoices() const { return menuChoices_; }

    // The command line and what its windows show (code page 932). The
    // history windows hold the history's last kHistoryWindowLines lines, one
    // after the other, kept ready as the history grows: a reading converts
    // only the lines added since the last one that stay in the window.
    const CommandLine& commandLine() const { return commandLine_; }
    const std::string& commandLineBytes() const;
    const std::string& historyBytes() const;

    // Can be changed while the instance runs; hanging takes effect at once.
    Switches switches;
    void hang();

    // The folder below which the instance makes its own folder for the
    // drawings it saves (set before it starts).
    std::filesystem::path drawingsFolder;
    // Multiple-document releases: whether it started in single-document
    // mode (its profile's switch as it started); empty for the others.
    std::optional<bool> sdiModeAtStart;
    // Whether it serves "AutoCAD LT.DDE" now, and the execute transactions
    // it has taken from there.
    bool servesDde() const;
    int ddeTransactions() const { return ddeTransactions_; }
    // Its own folder of saved drawings; empty until it first saved.
    std::filesystem::path savedFolder() const;

private:
    friend class AcadProgram;
    class Files;
    class DdeServer;

    // After text was typed: the script lines it started, the dialog it
    // opened, the user's next action.
    void afterInput();
    void scheduleUser();
    // A dialog's window, the main frame disabled; its handle.
    win::Hwnd createDialog(const DialogLook& look);
    void closeDialog(win::Hwnd dialog);
    // The observer is told what changed after input, and of the end (once).
    void tellInput();
    void tellFrame();
    void tellDialog();
    void tellEnd();
    // Command text taken (from WM_COPYDATA or DDE): ends the process once
    // the switches say so, `deferred` from a window procedure.
    void countCommandText(bool deferred);
    // The DDE service of the LT releases: from the windows' creation to the
    // end of the process.
    void startDde();
    void stopDde();
    win::LResult dialogProc(win::Hwnd h, win::UINT m, win::WParam w, win::LParam l);

    Release release_;
    win::ProcessId pid_ = 0;
    win::ThreadId thread_ = 0;
    win::ProcessContext* context_ = nullptr;  // while the program lives
    std::string launchCommandLine_;
    std::string launchFolder_;
    int launchShow_ = 0;
    Windows windows_;
    CommandLine commandLine_;
    // What the command-line and history windows last answered, and how much
    // of the history's text is in the latter.
    mutable std::string commandLineBytes_;
    mutable std::string historyBytes_;
    mutable std::deque<std::size_t> historyLineSizes_;  // of the lines in historyBytes_
    mutable std::size_t historyRead_ = 0;
    std::vector<CopyData> received_;
    std::vector<FrameMessage> frameMessages_;
    std::vector<std::string> menuChoices_;
    int commandTexts_ = 0;  // WM_COPYDATA messages and DDE transactions received
    int ddeTransactions_ = 0;
    std::unique_ptr<DdeServer> dde_;
    std::unique_ptr<Files> files_;
    win::Hwnd dialog_ = 0;
    DialogLook dialogLook_;                     // the dialog open now as it was opened
    std::optional<DialogWanted> commandDialog_;  // ... and what it asks for, when a command opened it
    std::deque<UserAction> user_;
    bool userScheduled_ = false;
    InstanceObserver* observer_ = nullptr;
    std::size_t toldEntities_ = 0;  // the entities the observer knows of
    bool toldEnd_ = false;
};

// The simulated program behind a release's executable: each start makes a
// new Instance, handed to `started`.
std::unique_ptr<win::Program> MakeAcadProgram(Release release, Language language, Switches switches,
                                              std::function<void(std::shared_ptr<Instance>)> started);

}  // namespace acad
