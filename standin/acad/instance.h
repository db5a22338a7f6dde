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
// noted. Everything that reaches the main frame is kept for tests.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "acad/commandline.h"
#include "acad/install.h"
#include "acad/release.h"
#include "win/process.h"
#include "win/types.h"

namespace acad {

class Instance {
public:
    Instance(Release release, Language language, Switches switches);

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
        win::Hwnd drawing = 0;
        win::Hwnd controlBar = 0;   // 0 for the releases without one
    };
    // Zero until the windows have appeared.
    const Windows& windows() const { return windows_; }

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

    // The command line and what its windows show (code page 932).
    const CommandLine& commandLine() const { return commandLine_; }
    std::string commandLineBytes() const;
    std::string historyBytes() const;

    // Can be changed while the instance runs; hanging takes effect at once.
    Switches switches;
    void hang();

private:
    friend class AcadProgram;

    Release release_;
    win::ProcessId pid_ = 0;
    win::ThreadId thread_ = 0;
    win::ProcessContext* context_ = nullptr;  // while the program lives
    std::string launchCommandLine_;
    std::string launchFolder_;
    int launchShow_ = 0;
    Windows windows_;
    CommandLine commandLine_;
    std::vector<CopyData> received_;
    std::vector<FrameMessage> frameMessages_;
    std::vector<std::string> menuChoices_;
    int copyDataCount_ = 0;
};

// The simulated program behind a release's executable: each start makes a
// new Instance, handed to `started`.
std::unique_ptr<win::Program> MakeAcadProgram(Release release, Language language, Switches switches,
                                              std::function<void(std::shared_ptr<Instance>)> started);

}  // namespace acad
