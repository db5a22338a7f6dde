#include "control/window_utils.h"

#include <algorithm>
#include <cstring>

#include "control/cp932_scan.h"
#include "win/process.h"
#include "win/window.h"

namespace control {

using namespace win;

namespace {

// A text read into a buffer of `size` bytes by a call that writes at most
// size - 1 bytes and a zero; cut before a double-byte character the buffer
// could not hold whole.
template <typename Read>
std::string readCut(Read read, int size)
{
    std::string buffer(static_cast<std::size_t>(size), '\0');
    int n = read(buffer.data(), size);
    if (n <= 0)
        return {};
    buffer.resize(static_cast<std::size_t>(std::min(n, size - 1)));
    buffer.resize(std::strlen(buffer.c_str()));
    return std::string(CutChars(buffer, static_cast<std::size_t>(size - 1)));
}

std::string readClass(Hwnd window, int size)
{
    return readCut([window](char* b, int n) { return GetClassName(window, b, n); }, size);
}

std::string readCaption(Hwnd window, int size)
{
    return readCut([window](char* b, int n) { return GetWindowText(window, b, n); }, size);
}

// Waits for the window's process with an open process handle, then runs
// `whileOpen` before the handle is closed. A program that counts as hung
// is only looked at: the waits of a delivery or a sequence, each bounded,
// would otherwise add up to minutes on it.
template <typename WhileOpen>
bool waitIdle(Hwnd window, WhileOpen whileOpen)
{
    ProcessId pid = 0;
    GetWindowThreadProcessId(window, &pid);
    Handle process = OpenProcess(SYNCHRONIZE, false, pid);
    if (!process)
        return false;
    const DWORD limit = IsHungAppWindow(window) ? 0 : kWindowIdleLimit;
    bool idle = WaitForInputIdle(process, limit) == WAIT_OBJECT_0;
    whileOpen();
    CloseHandle(process);
    return idle;
}

void setZOrder(Hwnd window, Hwnd insertAfter)
{
    SetWindowPos(window, insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void pumpWaitTimes(Hwnd window, int times)
{
    for (int i = 0; i < times; ++i)
        PumpWaitWindowIdle(window);
}

// Up to four tries of bringing the window to the front, each followed by
// four idle waits; stops once it is in front.
void bringToFront(Hwnd window)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        ForceForeground(window);
        pumpWaitTimes(window, 4);
        if (GetForegroundWindow() == window)
            break;
    }
}

}  // namespace

LResult SendToWindow(Hwnd window, UINT message, WParam wParam, LParam lParam)
{
    LResult answer = 0;
    if (!SendMessageTimeout(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kWindowIdleLimit, &answer))
        return 0;
    return answer;
}

std::string ReadWindowClass(Hwnd window) { return readClass(window, 100); }

std::string ReadWindowCaption(Hwnd window) { return readCaption(window, 100); }

std::string ReadWindowText(Hwnd window, TextBuffer& buffer)
{
    if (!IsWindow(window))
        return {};
    LResult length = SendToWindow(window, WM_GETTEXTLENGTH, 0, 0);
    // The length comes from the other program: a length near the top of the
    // 32-bit range would overflow the headroom added to it.
    if (length <= 0 || length > kMaxWindowText)
        return {};
    auto needed = static_cast<std::int32_t>(length + 256);
    if (!buffer.data || buffer.capacity < needed)
        if (!AllocateTextBuffer(buffer, needed))
            return {};
    buffer.data[0] = '\0';
    LResult copied = SendToWindow(window, WM_GETTEXT, static_cast<WParam>(length + 255),
                                  reinterpret_cast<LParam>(buffer.data.get()));
    if (copied <= 0)
        return {};
    // The text ends at its zero byte, and never past the buffer.
    buffer.data[static_cast<std::size_t>(buffer.capacity) - 1] = '\0';
    return std::string(buffer.data.get());
}

bool PumpMessages()
{
    Msg msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            return true;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return false;
}

bool WaitWindowIdle(Hwnd window)
{
    if (!IsWindow(window))
        return false;
    return waitIdle(window, [] {});
}

void PumpWaitWindowIdle(Hwnd window)
{
    PumpMessages();
    if (IsWindow(window))
        waitIdle(window, [] { PumpMessages(); });
}

bool ForceForeground(Hwnd window)
{
    Hwnd front = GetForegroundWindow();
    ThreadId frontThread = GetWindowThreadProcessId(front, nullptr);
    ThreadId me = GetCurrentThreadId();
    bool attached = false;
    if (window != front)
        attached = AttachThreadInput(frontThread, me, true);
    bool ok = false;
    try {
        ok = SetForegroundWindow(window);
        PumpMessages();
    } catch (...) {
    }
    if (attached)
        AttachThreadInput(frontThread, me, false);
    return ok;
}

Hwnd FindChildByCaptionClass(Hwnd parent, std::string_view caption, std::string_view className)
{
    bool captionRequired = false;
    if (!className.empty() && className.front() == '*') {
        className = className.substr(1, 1024);
        captionRequired = true;
    }
    if (!IsWindow(parent) || (caption.empty() && className.empty()))
        return 0;
    std::string_view wantedCaption = CutChars(caption, 255);
    std::string_view wantedClass = CutChars(className, 255);
    Hwnd found = 0;
    EnumChildWindows(parent, [&](Hwnd child) {
        std::string childCaption = readCaption(child, 255);
        if (!wantedCaption.empty() && (childCaption.empty() || FindText(childCaption, wantedCaption) == std::string::npos))
            return true;
        if (!wantedClass.empty()) {
            if (readClass(child, 255) != wantedClass)
                return true;
            if (captionRequired && childCaption.empty())
                return true;
        }
        found = child;
        return false;
    });
    return found;
}

bool MouseClickWindow(Hwnd parent, std::string_view caption, std::string_view className, bool topMove,
                      bool doubleClick, bool rightClick)
{
    Hwnd child = FindChildByCaptionClass(parent, caption, className);
    Rect r;
    if (!IsWindow(child) || !GetWindowRect(child, &r))
        return false;
    const int x = r.left + (r.right - r.left) / 2;
    const int y = r.top + (r.bottom - r.top) / 2;
    if (!IsWindowEnabled(parent))
        return false;

    bringToFront(parent);
    if (topMove) {
        setZOrder(parent, HWND_TOP);
        pumpWaitTimes(parent, 4);
        setZOrder(parent, HWND_TOPMOST);
        pumpWaitTimes(parent, 4);
        bringToFront(parent);
    }
    SetFocus(child);
    PumpWaitWindowIdle(parent);

    auto notifyMove = [&] { SendNotifyMessage(parent, WM_MOUSEMOVE, 0, MakeLParam(x, y)); };
    const DWORD press = MOUSEEVENTF_ABSOLUTE | (rightClick ? MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_RIGHTUP
                                                           : MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP);
    notifyMove();
    Point saved;
    GetCursorPos(&saved);
    SetCursorPos(x, y);
    mouse_event(press, static_cast<DWORD>(x), static_cast<DWORD>(y), 0, 0);
    PumpWaitWindowIdle(parent);
    notifyMove();
    if (doubleClick)
        mouse_event(press, static_cast<DWORD>(x), static_cast<DWORD>(y), 0, 0);
    notifyMove();
    PumpWaitWindowIdle(parent);
    SetCursorPos(saved.x, saved.y);
    PumpWaitWindowIdle(parent);
    if (topMove && IsWindow(parent)) {
        setZOrder(parent, HWND_NOTOPMOST);
        pumpWaitTimes(parent, 4);
    }
    return true;
}

}  // namespace control
