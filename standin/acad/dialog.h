#pragma once
// A dialog of a running stand-in as the screen that shows the instance
// shows it, and the files a command's file dialog may choose.
//
// A command's file dialog chooses among the files of the simulated machine,
// as the command's own paths name them: a Windows path ("C:\...") is a file
// below the host folder of its drive (win/files.h). So the dialog is limited
// to those folders, and the file chosen in it goes to the command as the
// Windows path that names exactly that file: a file outside the drives'
// folders (a link leading out of them included), or one no Windows path
// names (a name with a "\", a control character or one Windows forbids, or
// one that code page 932 cannot hold), is refused.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "acad/control_state.h"

namespace acad {

struct DialogShown {
    DialogKind kind = DialogKind::Other;  // a command's file dialog: OpenFile or SaveFile
    std::string caption;                  // UTF-8, as its window is captioned
    std::string text;                     // what its "Static" says; empty: nothing
    // A file dialog: the file it proposes, the host folders in which it
    // chooses (the machine's drives) and the one it opens in.
    std::string fileName;
    std::vector<std::filesystem::path> folders;
    std::filesystem::path startFolder;
};

// The host folders of the machine's drives ("C:\" always among them).
std::vector<std::filesystem::path> MachineFolders();

// The Windows path (UTF-8) by which the machine's commands name the host file
// `file`, when it lies inside one of `folders` and such a path names exactly
// it; nullopt otherwise.
std::optional<std::string> MachineFileOf(const std::filesystem::path& file,
                                         const std::vector<std::filesystem::path>& folders);

}  // namespace acad
