/*
 * Keeps a TWindowList's handles in insertion order, duplicates allowed; Assign rebuilds one list
 * from another through AddWindow.
 */
#include "control/window_list.h"

#include <algorithm>

namespace control {

void TWindowList::Assign(const TWindowList* source)
{
    // Assigning a list to itself would clear items_ before reading them, leaving it empty.
    if (!source || source == this)
        return;
    items_.clear();
    ForegroundWnd = source->ForegroundWnd;
    LastFocusWnd = source->LastFocusWnd;
    for (win::Hwnd w : source->items_)
        AddWindow(w);
}

int TWindowList::AddWindow(win::Hwnd window)
{
    items_.push_back(window);
    return static_cast<int>(items_.size()) - 1;
}

win::Hwnd TWindowList::GetWindow(int index) const
{
    if (index < 0 || index >= Count())
        return 0;
    return items_[static_cast<std::size_t>(index)];
}

int TWindowList::IndexOf(win::Hwnd window) const
{
    auto it = std::find(items_.begin(), items_.end(), window);
    // A handle listed twice gives the index of its first entry.
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

}  // namespace control
