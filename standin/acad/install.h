#pragma once
// Installing the AutoCAD stand-in on the simulated machine as one of the
// releases the control library knows: its executable (with its product
// version) in its folder, launchable as a simulated program; the registry
// keys through which the release is found (the release key with its CurVer,
// the installation folder, the shell command of the two oldest releases);
// the current user's profiles with the single-document switch; and the INI
// file of the two releases that keep their settings in one.
//
// Each launch of the executable starts a stand-in instance (instance.h);
// the installation keeps every instance it started, so a test reaches the
// AutoCAD it launched through the control library.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "acad/release.h"
#include "acad/session.h"
#include "win/types.h"

namespace acad {

class Instance;

// A dialog of the instance: a top-level window of its own thread, owned by
// the main frame, which stays disabled while the dialog is open.
struct DialogLook {
    std::string className = "#32770";  // or "ADESK_DLG..."
    std::string caption;               // UTF-8
    std::string text;                  // the caption of its "Static" control; empty: none
};

// What a test can make an instance do instead of behaving.
struct Switches {
    // Answer 0 to every WM_COPYDATA (the text is not taken).
    bool refuseCommands = false;
    // Answer 0 to every WM_COPYDATA that carries this text (the bytes before
    // its zero), and take the others; empty: none is refused for its text.
    std::string refuseText;
    // End the process after that many command texts: WM_COPYDATA messages
    // (taken or not; the process ends when the simulation next runs) and
    // DDE execute transactions (it ends as it takes the last one); -1: never.
    int exitAfterCommands = -1;
    // Never become idle for input once started.
    bool hang = false;
    // Milliseconds from the launch until the windows appear.
    win::DWORD startDelay = 0;
    // Milliseconds from the launch until the process ends by itself (before
    // its windows appear when shorter than startDelay).
    std::optional<win::DWORD> exitAfter;
    // A dialog shown as soon as the windows are there (AutoCAD's start-up
    // dialog).
    std::optional<DialogLook> startupDialog;

    // The look of the windows, for the tests of their recognition.
    std::string caption;             // the main frame's caption (UTF-8); empty: the release's own
    std::optional<bool> controlBar;  // empty: as the release has one or not
    bool mdiClient = true;           // the "MDIClient" window (and the drawings in it)
    int drawings = 1;                // drawing windows at the start
    bool textWindow = true;          // AutoCAD's separate text window (hidden)
};

struct InstallOptions {
    std::string folder;                  // empty: the release's usual folder
    std::optional<win::Version> version;  // the executable's product version; empty: the release's own
    // The current user's profiles (registry releases) and the current one
    // (empty: the first).
    std::vector<std::string> profiles{"<<Unnamed Profile>>"};
    std::string currentProfile;
    // Multiple-document releases: "SDIMode" = 1 in every profile, else 0.
    bool sdiMode = false;
    Language language = Language::English;
    // LT95 and R13: the value of the shell command naming the executable;
    // empty: the executable's path in double quotes.
    std::string shellCommand;
};

class Installation {
public:
    // Writes the release onto the machine and registers its program. A
    // second installation of a release sharing the same registry key
    // (AutoCAD 2000 and 2000i) takes that key over.
    static std::shared_ptr<Installation> Install(Release release, InstallOptions options = {});
    // The release as an earlier installation left it on the machine (in
    // this process or another: the machine's registry and files outlive
    // both), made launchable in this process without writing anything;
    // nullptr when it is not installed, that is when its registry keys do
    // not lead to its executable. Its instances speak `language`.
    static std::shared_ptr<Installation> Find(Release release, Language language = Language::English);
    // The executable the machine's registry names for the release (Windows
    // spelling); empty when it names none. Nothing is registered.
    static std::string RegisteredExePath(Release release);

    Release release() const { return release_; }
    const InstallOptions& options() const { return options_; }
    const std::string& folder() const { return folder_; }
    const std::string& exePath() const { return exePath_; }
    // Registry releases: the release key and CurVer
    // ("SOFTWARE\Autodesk\AutoCAD LT\R5.0\ACLT-5001:411"), the same below
    // HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER; empty for LT95 and R13.
    std::string curVerKey() const;
    // Registry releases: a profile's key below HKEY_CURRENT_USER.
    std::string profileKey(const std::string& profile) const;
    // LT95 and R13: the INI file (the executable's path with ".ini").
    std::string iniFile() const;
    // Multiple-document releases: whether the current profile's switch
    // "SDIMode" is 1 now, as AutoCAD reads it when it starts; empty for the
    // other releases.
    std::optional<bool> sdiMode() const;

    // Given to every instance launched from now on.
    Switches switches;
    // The host folder below which the instances launched from now on save
    // their drawings (Instance::drawingsFolder).
    std::filesystem::path drawingsFolder;
    // Given every instance launched from now on as it starts, before its
    // windows appear: the screen that shows it attaches to it here (the
    // program gives each its window, acad/ui).
    std::function<void(const std::shared_ptr<Instance>&)> screen;

    // The instances launched from this installation, in launch order.
    const std::vector<std::shared_ptr<Instance>>& instances() const { return instances_; }
    std::shared_ptr<Instance> lastInstance() const { return instances_.empty() ? nullptr : instances_.back(); }

private:
    Installation(Release release, InstallOptions options);
    void writeFiles();
    void writeRegistry() const;
    // Makes the executable launchable in this process.
    static void registerProgram(const std::shared_ptr<Installation>& installation);

    Release release_;
    InstallOptions options_;
    std::string folder_;
    std::string exePath_;
    std::vector<std::shared_ptr<Instance>> instances_;
};

}  // namespace acad
