#pragma once
// Windows of the simulated desktop, and the messages, timers, focus, menus
// and mouse input that reach them.
//
// The functions keep Win32's names, arguments and results, so code written
// against Win32 ports line by line; they all act on the one desktop of the
// process (see sim.h). Texts are byte strings in the system code page
// (CP932), as the Win32 "A" functions take them.
//
// Threads here are simulated: the thread that calls in is the host's main
// thread unless the call comes from inside a window procedure or a program of
// another simulated thread (see process.h). A sent message runs the
// receiver's procedure before the send returns, whatever its thread; posted
// and notify-sent messages for another thread wait in that thread's queue
// until it runs.

#include <functional>
#include <string>
#include <string_view>

#include "win/types.h"

namespace win {

using WndProc = std::function<LResult(Hwnd, UINT, WParam, LParam)>;

// What a new window is made of (CreateWindowEx in one record).
struct WindowParams {
    std::string className;
    std::string caption;       // the stored window name
    Hwnd parent = 0;           // a child window when set; HWND_MESSAGE: a message-only window
    Hwnd owner = 0;            // the owner of a top-level window
    Rect rect;                 // screen coordinates, or the parent's client coordinates for a child
    Rect clientMargins;        // frame widths: left, top, right, bottom
    bool visible = true;
    bool enabled = true;
    bool topmost = false;
    Hmenu menu = 0;            // menu bar of a top-level window
    WndProc proc;              // empty: DefWindowProc answers everything
};

// Creates the window on the calling thread and sends it WM_CREATE; a
// procedure that answers -1 to WM_CREATE refuses it (0 is returned). A child
// goes to the bottom of its siblings' z-order, a top-level window to the top.
Hwnd CreateWindow(const WindowParams& params);
// Sends WM_DESTROY to the window and then its descendants and owned windows,
// kills their timers and drops the messages queued for them. Only the
// window's own thread may destroy it.
bool DestroyWindow(Hwnd hwnd);
bool IsWindow(Hwnd hwnd);

// The default answers: WM_GETTEXT / WM_GETTEXTLENGTH / WM_SETTEXT work on the
// stored caption; WM_CLOSE destroys the window; everything else gives 0.
LResult DefWindowProc(Hwnd hwnd, UINT message, WParam wParam, LParam lParam);

// Class name into a buffer of `max` bytes (at most max - 1 and a zero);
// returns the bytes copied, 0 when the window does not exist.
int GetClassName(Hwnd hwnd, char* buffer, int max);
// The window text: for a window of the calling process this sends
// WM_GETTEXT; for another process's window it is the stored caption, which
// may differ from what the window answers to WM_GETTEXT.
int GetWindowText(Hwnd hwnd, char* buffer, int max);
int GetWindowTextLength(Hwnd hwnd);
// Sends WM_SETTEXT.
bool SetWindowText(Hwnd hwnd, std::string_view text);

// Family.
Hwnd GetParent(Hwnd hwnd);  // the parent of a child, the owner of a top-level window
Hwnd GetAncestor(Hwnd hwnd, UINT flags);
Hwnd GetWindow(Hwnd hwnd, UINT relation);
bool IsChild(Hwnd parent, Hwnd hwnd);
Hwnd GetDesktopWindow();
// The first top-level window (z-order) of that class and caption; an empty
// text matches any.
Hwnd FindWindow(std::string_view className, std::string_view caption);

// Enumerations call back until the callback returns false. They work on a
// snapshot and skip windows destroyed meanwhile.
using EnumProc = std::function<bool(Hwnd)>;
bool EnumWindows(const EnumProc& proc);                      // top-level, z-order
bool EnumThreadWindows(ThreadId thread, const EnumProc& proc);  // that thread's top-level ones, owned included
bool EnumChildWindows(Hwnd parent, const EnumProc& proc);    // all descendants, depth first, z-order

ThreadId GetWindowThreadProcessId(Hwnd hwnd, ProcessId* process);

// State and placement.
bool IsWindowEnabled(Hwnd hwnd);
bool EnableWindow(Hwnd hwnd, bool enable);  // true when it was disabled before
bool IsWindowVisible(Hwnd hwnd);            // it and all its ancestors are visible
bool IsIconic(Hwnd hwnd);
bool IsZoomed(Hwnd hwnd);
bool ShowWindow(Hwnd hwnd, int command);    // true when it was visible before
bool GetWindowRect(Hwnd hwnd, Rect* rect);  // screen coordinates
bool GetClientRect(Hwnd hwnd, Rect* rect);  // client coordinates: left and top are 0
bool ClientToScreen(Hwnd hwnd, Point* point);
bool ScreenToClient(Hwnd hwnd, Point* point);
bool MoveWindow(Hwnd hwnd, int x, int y, int width, int height, bool repaint);
bool SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy, UINT flags);
// The deepest visible, enabled window under a screen point, 0 for none.
Hwnd WindowFromPoint(Point point);

// Foreground, activation and focus. Another thread's window becomes the
// foreground window only when the calling thread owns the current foreground
// window, shares its input (AttachThreadInput), or nothing is in front.
Hwnd GetForegroundWindow();
bool SetForegroundWindow(Hwnd hwnd);
bool AttachThreadInput(ThreadId attach, ThreadId attachTo, bool doAttach);
Hwnd GetActiveWindow();
Hwnd SetActiveWindow(Hwnd hwnd);  // the previous active window; 0 when refused
Hwnd GetFocus();
Hwnd SetFocus(Hwnd hwnd);         // the previous focus (0 for none); 0 and an error when refused

// Messages. A message sent to a window of another thread is handled once
// that thread answers: while the window's process is busy (not idle for
// input, process.h) the sender waits; a plain send gives up after the hang
// limit (sim.h), answering 0 with ERROR_TIMEOUT.
LResult SendMessage(Hwnd hwnd, UINT message, WParam wParam, LParam lParam);
// The same with a limit of its own: false (ERROR_TIMEOUT) when the thread
// has not answered within `timeout` milliseconds, or, with SMTO_ABORTIFHUNG,
// at once when its process counts as hung (busy for 5 s or longer). The
// window procedure's answer goes to `result`.
inline constexpr UINT SMTO_NORMAL = 0x0000;
inline constexpr UINT SMTO_BLOCK = 0x0001;
inline constexpr UINT SMTO_ABORTIFHUNG = 0x0002;
bool SendMessageTimeout(Hwnd hwnd, UINT message, WParam wParam, LParam lParam, UINT flags, UINT timeout,
                        LResult* result);
// Whether the program that owns the window counts as hung: its process has
// been busy (not idle for input) for 5 s or longer, as SMTO_ABORTIFHUNG
// judges it. False for a window of the calling process and for no window.
bool IsHungAppWindow(Hwnd hwnd);
// Same thread: as SendMessage. Another thread: queued for it, returns at once.
bool SendNotifyMessage(Hwnd hwnd, UINT message, WParam wParam, LParam lParam);
// hwnd 0 posts to the calling thread.
bool PostMessage(Hwnd hwnd, UINT message, WParam wParam, LParam lParam);
bool PostThreadMessage(ThreadId thread, UINT message, WParam wParam, LParam lParam);
void PostQuitMessage(int exitCode);
// Runs the notify-sent messages waiting for the calling thread, then hands
// out posted messages in order, then WM_QUIT, then one WM_TIMER of a due
// timer. On the host's main thread the simulated programs run first. hwnd
// and the range filter as in Win32 (0 = any).
bool PeekMessage(Msg* msg, Hwnd hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
bool TranslateMessage(const Msg* msg);
LResult DispatchMessage(const Msg* msg);
// The same number for the same name (ignoring case) within the session.
UINT RegisterWindowMessage(std::string_view name);

// Timers tick only through the pump (WM_TIMER, never a call of their own).
// Ticks that fall due while one is pending merge into it; a period below
// USER_TIMER_MINIMUM is raised to it. Setting an existing (window, id) timer
// restarts it. Returns the id, 0 when refused.
std::uintptr_t SetTimer(Hwnd hwnd, std::uintptr_t id, UINT elapse);
bool KillTimer(Hwnd hwnd, std::uintptr_t id);

// Menus.
Hmenu CreateMenu();
Hmenu CreatePopupMenu();
bool DestroyMenu(Hmenu menu);
// MF_POPUP: `idOrSubmenu` is the submenu's handle; its item id reads -1.
bool AppendMenu(Hmenu menu, UINT flags, std::uintptr_t idOrSubmenu, std::string_view text);
Hmenu GetMenu(Hwnd hwnd);
bool SetMenu(Hwnd hwnd, Hmenu menu);
int GetMenuItemCount(Hmenu menu);                     // -1 for a bad handle
UINT GetMenuItemID(Hmenu menu, int position);         // 0xFFFFFFFF for a submenu or a bad position
Hmenu GetSubMenu(Hmenu menu, int position);
// Item text into a buffer of `max` bytes, by position or by command id;
// returns the bytes copied (the whole text, TAB and shortcut included).
int GetMenuString(Hmenu menu, UINT item, char* buffer, int max, UINT flags);
UINT GetMenuState(Hmenu menu, UINT item, UINT flags);  // MF_* bits, 0xFFFFFFFF when no such item
UINT EnableMenuItem(Hmenu menu, UINT item, UINT flags);  // previous state, 0xFFFFFFFF when none

// Cursor and mouse. A button press goes, as a posted message, to the deepest
// window under the cursor (client coordinates in lParam); a second press of
// the same button on the same window within 500 ms is a double click.
bool GetCursorPos(Point* point);
bool SetCursorPos(int x, int y);
void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, std::uintptr_t extraInfo);
short GetAsyncKeyState(int virtualKey);

bool MessageBeep(UINT type);

}  // namespace win
