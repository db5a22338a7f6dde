#pragma once
// A dialog of a running AutoCAD stand-in on the screen, over its window:
// a command's file dialog as a file dialog, with the command's caption,
// proposing the command's file name, limited to the folders of the
// simulated machine's drives (it does not leave them, and a file the
// instance refuses is not taken: a message says why and the dialog stays
// open); any other dialog (the start-up dialog, one a test shows) with its
// caption, its text and OK.
//
// It does not block: it opens beside the window, which stays usable (and
// can be closed), as the program's own windows do; it takes the keyboard
// when the window has it. It answers through the
// two functions it is given: `answer` with the file chosen (true when the
// instance took it), `cancel` when it is closed without an answer (Cancel,
// Esc, its close box, the OK of a dialog that asks nothing). The window
// closes it when the instance's dialog has gone, without either.

#include <QDialog>

#include <filesystem>
#include <functional>

#include "acad/dialog.h"

namespace acadui {

QDialog* OpenAcadDialog(QWidget* window, const acad::DialogShown& shown,
                        std::function<bool(const std::filesystem::path&)> answer, std::function<void()> cancel);

// The message a file dialog gives when the instance refuses the file
// `chosen` (UTF-8): the file is missing (`missing`), or it is not one that
// the machine's drives (`folders`) hold by a name a command can use.
std::string RefusedFileMessage(const std::string& chosen, bool missing,
                               const std::vector<std::filesystem::path>& folders);

}  // namespace acadui
