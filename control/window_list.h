#pragma once
// TWindowList: a list of window handles with two further handles,
// ForegroundWnd and LastFocusWnd, whose meaning belongs to its users (the
// list of running AutoCAD instances, the drawing windows of one instance).

#include <vector>

#include "win/types.h"

namespace control {

class TWindowList {
public:
    win::Hwnd ForegroundWnd = 0;
    win::Hwnd LastFocusWnd = 0;

    int Count() const { return static_cast<int>(items_.size()); }
    void Clear() { items_.clear(); }
    const std::vector<win::Hwnd>& Items() const { return items_; }

    // Nothing when `source` is null; otherwise this list becomes a copy of
    // it: its handles in order and both further handles.
    void Assign(const TWindowList* source);
    // Appends the handle; returns its index.
    int AddWindow(win::Hwnd window);
    // The handle at the index; 0 for an index that is negative or not below
    // the count.
    win::Hwnd GetWindow(int index) const;
    // The index of the handle, -1 when it is not listed.
    int IndexOf(win::Hwnd window) const;

private:
    std::vector<win::Hwnd> items_;
};

}  // namespace control
