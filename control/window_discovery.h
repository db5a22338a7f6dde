#pragma once
// Recognising a running AutoCAD by its windows. AutoCAD offers the library
// no call interface, only its windows: the classes and captions it gives them
// ("Afx:..." frames, the command frame "AfxFrameOrView42" or
// "AfxFrameOrView" holding the command view "Marin" with the command line
// "Headlands" and the history "MountTam", the "MDIClient" with the drawing
// windows, the "AfxControlBar42" of the newer releases, dialogs of class
// "#32770" or "ADESK_DLG...") tell which of the ten products it is and where
// everything is. All comparisons of classes and captions are exact unless
// said otherwise.

#include <cstdint>
#include <string_view>

#include "control/catalogue.h"
#include "control/window_list.h"
#include "win/types.h"

namespace control {

// What the library knows of one AutoCAD user-interface thread.
struct AcadWindowRecord {
    std::int32_t state = 0;  // 0 empty or gone, 1 discovered, 2 refreshed
    win::ThreadId thread = 0;
    AcadProductIndex product = 0;
    win::Hwnd mainFrame = 0;     // the parent of the "MDIClient" window
    win::Hwnd mdiClient = 0;
    win::Hwnd commandBar = 0;    // the last "AfxControlBar42" found
    win::Hwnd commandHost = 0;   // the parent of the command frame
    win::Hwnd commandFrame = 0;  // the parent of "Marin"
    win::Hwnd commandView = 0;   // "Marin"
    win::Hwnd commandLine = 0;   // "Headlands"
    win::Hwnd history = 0;       // "MountTam"
    win::Hwnd textWindow = 0;
    win::Hwnd activeDrawing = 0;  // the topmost drawing window
    win::Hwnd dialog = 0;         // the open modal dialog, 0 when none
    TWindowList drawings;         // the drawing windows (children of the MDI client)
    win::Hwnd previousTextWindow = 0;
    win::Hwnd previousDrawing = 0;
    win::Hwnd previousDialog = 0;
};

// Every field 0, the drawings list empty.
void InitAcadWindowRecord(AcadWindowRecord& record);
void ClearAcadWindowRecord(AcadWindowRecord& record);

// Whether the top-level window is an AutoCAD instance window (a command
// host): class "Afx:400000:b:..." or "Afx:b:...", its first child a command
// frame whose first child is captioned "Marin".
bool IsAcadInstanceWindow(win::Hwnd window);

// Whether the class is a dialog's: "#32770", or beginning "ADESK_DLG" in any
// letter case.
bool IsAcadDialogClass(std::string_view className);
// Whether the window is a dialog of that AutoCAD thread. A window of any
// other thread (the host's own message box in front of AutoCAD) is never
// taken for AutoCAD's dialog.
bool IsAcadDialogWindow(win::Hwnd window, win::ThreadId thread);

// Finds the windows of the thread and recognises the product; true (state 1)
// when they form an AutoCAD instance, otherwise the record is cleared.
bool DiscoverAcadWindows(win::ThreadId thread, AcadWindowRecord& record);
// Finds again what comes and goes (text window, drawings, dialog), keeping
// the previous three; state 2, or 0 once the main frame or the command host
// has gone.
void RefreshAcadWindows(AcadWindowRecord& record);
// Refills the drawings list and the active drawing from the MDI client.
void CollectAcadChildren(AcadWindowRecord& record);

}  // namespace control
