/*
 * Implements the non-virtual parts of Control: the error type, the raising of events and the hung
 * check. ControlError keeps the member's name and COM result, and takes its text from the
 * control's message, or else from the member and the result in hex. Each raise function passes its
 * arguments, by-reference flags included, to the form's handler through call().
 * AcadStoppedAnswering reads Handle and asks the system about that window.
 */
#include "acadhost/control.h"

#include <utility>

#include "win/window.h"

namespace acadhost {

namespace {

constexpr std::int32_t kNotImplemented = static_cast<std::int32_t>(0x80004001u);  // E_NOTIMPL

// Spells the code as eight uppercase hex digits, filled from the last: code 0x80004001 with member
// "Shell" gives "Shell: 80004001", and an empty member gives just "80004001".
std::string describe(const std::string& member, std::int32_t code, const std::string& message)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex(8, '0');
    auto value = static_cast<std::uint32_t>(code);
    for (int i = 7; i >= 0; --i, value >>= 4)
        hex[static_cast<std::size_t>(i)] = digits[value & 0xF];
    std::string text = member.empty() ? hex : member + ": " + hex;
    if (!message.empty())
        text += " " + message;
    return text;
}

// Calls a copy of the handler, so that the form may replace or clear its
// handlers (or go) while it runs.
template <class F, class... Args>
void call(const F& handler, Args&&... args)
{
    if (!handler)
        return;
    // The copy keeps the handler alive if the form reassigns its events while the handler runs.
    F copy = handler;
    copy(std::forward<Args>(args)...);
}

}  // namespace

// The message wins when present; describe only runs for an empty message, so its message branch
// adds nothing here.
ControlError::ControlError(std::string member, std::int32_t code, const std::string& message)
    : std::runtime_error(message.empty() ? describe(member, code, message) : message),
      member_(std::move(member)),
      code_(code)
{
}

bool ControlError::notImplemented() const { return code_ == kNotImplemented; }

Control::~Control() = default;

void Control::raiseActiveChange(std::int32_t lostWnd, std::int32_t activeWnd, bool& reLoad)
{
    call(events_.OnActiveChange, lostWnd, activeWnd, reLoad);
}

void Control::raiseAcadClose() { call(events_.OnAcadClose); }

void Control::raiseAcadCmdWait() { call(events_.OnAcadCmdWait); }

void Control::raiseAcadDialog(std::int32_t dialogWnd, const std::string& caption, const std::string& controlText,
                              bool& dialogClose)
{
    call(events_.OnAcadDialog, dialogWnd, caption, controlText, dialogClose);
}

void Control::raiseAcadLoaded() { call(events_.OnAcadLoaded); }

bool AcadStoppedAnswering(Control& control)
{
    std::int32_t handle = 0;
    try {
        // A control that fails Handle cannot say, which counts as not hung.
        handle = control.Handle();
    } catch (const ControlError&) {
        return false;
    }
    const auto window = static_cast<win::Hwnd>(handle);
    // 0 means nothing is attached; IsWindow screens out a window that has already gone before
    // asking whether it hangs.
    return window != 0 && win::IsWindow(window) && win::IsHungAppWindow(window);
}

}  // namespace acadhost
