/*
 * Keeps the single run index, which the catalogue's start callback creates and refreshes and its
 * end callback frees. Refresh rebuilds the index by enumerating top-level windows, keeping the
 * instance windows and noting the one on the foreground window's thread.
 */
#include "control/run_index.h"

#include <memory>

#include "control/catalogue.h"
#include "control/window_discovery.h"
#include "win/window.h"

namespace control {

using namespace win;

namespace {

std::unique_ptr<TAcadRunIndex>& Global()
{
    static std::unique_ptr<TAcadRunIndex> index;
    return index;
}

}  // namespace

int TAcadRunIndex::Refresh()
{
    LastFocusWnd = ForegroundWnd;
    const ThreadId foreground = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    Clear();
    Hwnd found = 0;
    EnumWindows([&](Hwnd w) {
        if (IsAcadInstanceWindow(w)) {
            AddWindow(w);
            if (foreground != 0 && GetWindowThreadProcessId(w, nullptr) == foreground)
                found = w;
        }
        return true;
    });
    // LastFocusWnd was set to the old ForegroundWnd above, so on this early return both fields
    // name that instance.
    if (found == 0 && ForegroundWnd != 0 && IsWindow(ForegroundWnd))
        return Count();  // both fields keep the instance that had the foreground
    ForegroundWnd = found;
    // Otherwise a last-focus window that has closed is dropped, and the first listed instance
    // becomes the fallback.
    if (!IsWindow(LastFocusWnd))
        LastFocusWnd = 0;
    if (ForegroundWnd != 0)
        LastFocusWnd = ForegroundWnd;
    else if (LastFocusWnd == 0 && Count() > 0)
        LastFocusWnd = GetWindow(0);
    return Count();
}

TAcadRunIndex* GetAcadRunIndex() { return Global().get(); }

void InstallRunIndex()
{
    SetCatalogueCompanion(
        [] {
            if (!Global())
                Global() = std::make_unique<TAcadRunIndex>();
            Global()->Refresh();
        },
        [] { Global().reset(); });
}

}  // namespace control
