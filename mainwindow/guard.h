#pragma once
// Runs a handler so that no exception reaches the event loop: a failure is
// told to the user in a message box, and the program carries on with its data.

#include <functional>

namespace mainwindow {

// Runs `handler`; returns false when it failed (and the user was told).
bool RunGuarded(const std::function<void()>& handler);

}  // namespace mainwindow
