#pragma once
// The list of the AutoCAD instances running on the desktop, by their
// instance windows (window_discovery.h), in the order the system enumerates
// top-level windows, and which of them the user worked in last. One list
// lives as long as the product catalogue (catalogue.h): it is made and
// filled when the catalogue starts and freed when it ends.

#include "control/window_list.h"

namespace control {

// ForegroundWnd: the instance window whose thread owns the foreground window
// (or the one that had it at the previous refresh, while it still exists).
// LastFocusWnd: the instance the control treats as the last one the user
// worked in.
class TAcadRunIndex : public TWindowList {
public:
    // Lists the running instances again; their number.
    int Refresh();
};

// The one list of the library; null while the catalogue is not started (or
// its companion not installed, see InstallRunIndex).
TAcadRunIndex* GetAcadRunIndex();

// Makes the catalogue's start create and fill the list and its end free it.
void InstallRunIndex();

}  // namespace control
