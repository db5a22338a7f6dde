#pragma once
// Reading another program's windows, waiting for it, bringing it to the
// front, finding one of its child windows by caption and class, and clicking
// it with synthetic mouse input. Each call stands alone and keeps no state;
// failures are results (false, 0 or an empty text), never exceptions.
//
// Texts are byte strings in code page 932; a read that has to cut a text
// cuts before a double-byte character, never inside one.

#include <cstdint>
#include <string>
#include <string_view>

#include "control/text_buffer.h"
#include "win/types.h"

namespace control {

// How long one wait for another program to become idle for input lasts at
// most (milliseconds). A program that never gets idle (hung, or busy with a
// dialog of its own) makes the wait give up instead of blocking the host;
// once it counts as hung (it has not answered for the system's
// hung-application time), a wait on it does not wait at all, as a send to
// it does not (SendToWindow).
inline constexpr win::DWORD kWindowIdleLimit = 5000;

// The longest window text ReadWindowText takes (bytes); a window that claims
// a longer one gives the empty text.
inline constexpr std::int32_t kMaxWindowText = 16 * 1024 * 1024;

// Sends a message to another program's window and waits for its answer
// (the program handles it once it is free), at most kWindowIdleLimit, and not
// at all once the program counts as hung: a program that has stopped
// answering cannot hold the host. The answer; 0 when none came.
win::LResult SendToWindow(win::Hwnd window, win::UINT message, win::WParam wParam, win::LParam lParam);

// The class name, at most 99 bytes; empty when the read fails.
std::string ReadWindowClass(win::Hwnd window);
// The window text read the same way, at most 99 bytes.
std::string ReadWindowCaption(win::Hwnd window);
// The whole window text, asked for by WM_GETTEXTLENGTH and WM_GETTEXT, read
// into the caller's buffer (grown to the length + 256 bytes when shorter).
std::string ReadWindowText(win::Hwnd window, TextBuffer& buffer);

// Removes and dispatches every message waiting in the calling thread's queue;
// true when it met WM_QUIT (then it stops at once; the WM_QUIT is consumed).
bool PumpMessages();
// Waits until the process that owns the window is idle for input, at most
// kWindowIdleLimit, and not at all once it counts as hung; true when it
// became idle. Nothing (false) when the window does not exist.
bool WaitWindowIdle(win::Hwnd window);
// PumpMessages, the same wait, and PumpMessages again; the quit indication
// of both pumps is dropped.
void PumpWaitWindowIdle(win::Hwnd window);

// Brings the window to the foreground, attaching the input of the current
// foreground thread to the calling thread for the time of the call.
bool ForceForeground(win::Hwnd window);

// The first descendant of `parent` (in enumeration order) whose caption
// contains `caption` (any when empty) and whose class is `className` (any
// when empty). A class written "*Name" means the class Name with a caption
// that is not empty. 0 when none, when the parent is no window, or when both
// texts are empty.
win::Hwnd FindChildByCaptionClass(win::Hwnd parent, std::string_view caption, std::string_view className);

// Clicks the centre of the descendant FindChildByCaptionClass finds, with the
// left (or right) button, once or twice, after bringing `parent` to the
// front (and keeping it topmost for the click when topMove is set).
bool MouseClickWindow(win::Hwnd parent, std::string_view caption, std::string_view className, bool topMove,
                      bool doubleClick, bool rightClick);

}  // namespace control
