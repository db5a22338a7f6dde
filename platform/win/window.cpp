// Windows of the simulated desktop: creation, texts, family, enumeration,
// placement, foreground and focus.

#include <algorithm>
#include <cstring>

#include "win/desktop_state.h"

namespace win {

using detail::Desktop;
using detail::Window;

namespace {

// The single desktop that every function in this file reads and changes.
Desktop& D() { return Desktop::instance(); }

// Copies a text into a caller's buffer of `max` bytes, cut to max - 1 and
// terminated; returns the bytes copied.
int copyOut(std::string_view text, char* buffer, int max)
{
    // A null buffer or a size of zero or less is left untouched and 0 is returned; a size of 1
    // gets just the terminator, and 0 is returned.
    if (!buffer || max <= 0)
        return 0;
    // For "Hello" and max 4, three bytes are copied, buffer[3] is set to the terminator and 3 is
    // returned.
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(max - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// Depth first, each window before its own children. For a parent with children A (which has child
// A1) and B, `out` receives A, A1, B. A handle that names no window adds nothing.
void collectDescendants(Desktop& d, Hwnd parent, std::vector<Hwnd>& out)
{
    Window* w = d.window(parent);
    if (!w)
        return;
    std::vector<Hwnd> children = w->children;
    for (Hwnd c : children) {
        out.push_back(c);
        collectDescendants(d, c, out);
    }
}

// Every minimized window gets this same rect, 160 by 28 at (-32000, -32000). ShowWindow keeps the
// earlier rect in normalRect so that it can be restored.
Rect minimizedRect() { return {-32000, -32000, -32000 + 160, -32000 + 28}; }

// Compares the current rect with `before`. WM_MOVE goes out only when the left or top edge
// changed, and carries the new left and top. WM_SIZE goes out only when the width or height
// changed, and carries the client size, with wParam 1 for minimized, 2 for maximized and 0
// otherwise.
void sendSizeAndMove(Hwnd hwnd, const Rect& before)
{
    Desktop& d = D();
    Window* w = d.window(hwnd);
    if (!w)
        return;
    Rect after = w->rect;
    if (after.left != before.left || after.top != before.top)
        SendMessage(hwnd, WM_MOVE, 0, MakeLParam(after.left, after.top));
    // Looked up again because the WM_MOVE handler may have destroyed the window; then no WM_SIZE
    // is sent.
    if ((w = d.window(hwnd)) && (after.width() != before.width() || after.height() != before.height())) {
        Rect client;
        // With a rect of (0, 0, 200, 100) and a margin of 4 on each side, the client is 192 by 92,
        // so lParam carries 192 low and 92 high.
        GetClientRect(hwnd, &client);
        WParam kind = w->minimized ? 1 : w->maximized ? 2 : 0;
        SendMessage(hwnd, WM_SIZE, kind, MakeLParam(client.right, client.bottom));
    }
}

// Whether the calling thread may make `hwnd` the foreground window.
bool mayTakeForeground(Desktop& d, Hwnd hwnd)
{
    // The move is allowed in four cases: there is no foreground window; the caller shares input
    // with the foreground window's thread; the target belongs to that same thread; or the calling
    // process holds a grant.
    ThreadId me = d.currentId();
    Window* front = d.window(d.foreground);
    if (!front)
        return true;
    if (d.sharesInput(me, front->thread))
        return true;
    Window* target = d.window(hwnd);
    if (target && target->thread == front->thread)
        return true;
    // The grant is used up by one success, so the next attempt from this process is refused again
    // unless an earlier rule holds.
    if (detail::Process* p = d.process(d.currentProcess()); p && p->mayTakeForeground) {
        p->mayTakeForeground = false;
        return true;
    }
    return false;
}

void activate(Desktop& d, Hwnd top)
{
    // The state changes come before any message, so a handler that asks for the foreground, active
    // or focus window already sees `top`. Re-activating the current foreground window changes the
    // state but sends no message.
    Hwnd old = d.foreground;
    d.foreground = top;
    d.bringToTop(top);
    Window* w = d.window(top);
    if (!w)
        return;
    ThreadId tid = w->thread;
    if (detail::Thread* t = d.thread(tid)) {
        t->active = top;
        t->focus = top;
    }
    // The IsWindow checks matter because a handler may destroy either window, for example while
    // handling the old window's WM_ACTIVATE.
    if (old && old != top && IsWindow(old))
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, static_cast<LParam>(top));
    if (old != top && IsWindow(top)) {
        SendMessage(top, WM_ACTIVATE, WA_ACTIVE, static_cast<LParam>(old));
        SendMessage(top, WM_SETFOCUS, old, 0);
    }
}

}  // namespace

namespace detail {

// The list a window's z-order lives in, with the front of the list being the top. It is the
// parent's children, or topLevel when the window has no parent or its parent no longer exists.
std::vector<Hwnd>& Desktop::siblings(Window& w)
{
    if (w.parent) {
        if (Window* p = window(w.parent))
            return p->children;
    }
    return topLevel;
}

// topLevel holds the topmost windows first and then the normal ones. With `front`, a topmost
// window goes to the very front and a normal one to the head of the normal group; otherwise it
// goes to the end of its group. For [T1, N1, N2], a normal X goes to [T1, X, N1, N2] or to [T1,
// N1, N2, X]. Child and message-only windows are never placed here.
void Desktop::placeTopLevel(Hwnd hwnd, bool front)
{
    Window* w = window(hwnd);
    if (!w || w->messageOnly || w->parent)
        return;
    // Removed first so that the window is neither counted when looking for firstNormal nor listed
    // twice.
    std::erase(topLevel, hwnd);
    // Topmost windows stay in front of all others.
    auto firstNormal = std::find_if(topLevel.begin(), topLevel.end(), [&](Hwnd h) {
        Window* o = window(h);
        return !o || !o->topmost;
    });
    if (w->topmost)
        topLevel.insert(front ? topLevel.begin() : firstNormal, hwnd);
    else
        topLevel.insert(front ? firstNormal : topLevel.end(), hwnd);
}

// A child moves to the front of its siblings and nothing else changes. For a top-level window, the
// windows it owns are then raised in reverse list order, so they land above it in their old
// relative order. [O, X, A, B] with A and B owned by O becomes [A, B, O, X]. The recursion also
// lifts windows owned by those windows.
void Desktop::bringToTop(Hwnd hwnd)
{
    Window* w = window(hwnd);
    if (!w)
        return;
    if (w->parent) {
        std::vector<Hwnd>& s = siblings(*w);
        std::erase(s, hwnd);
        s.insert(s.begin(), hwnd);
        return;
    }
    placeTopLevel(hwnd, true);
    // Owned windows stay above their owner.
    std::vector<Hwnd> owned;
    for (Hwnd h : topLevel)
        if (Window* o = window(h); o && o->owner == hwnd)
            owned.push_back(h);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        bringToTop(*it);
}

// Rects are stored relative to the parent's client area. Each ancestor adds its left edge plus its
// left margin, and its top edge plus its top margin. A child at (10, 10, 50, 30) inside a parent
// at (100, 200) with margins of 4 on the left and 20 on top is at (114, 230, 154, 250) on screen.
// The walk stops at a parent that no longer exists.
Rect Desktop::screenRect(const Window& w)
{
    Rect r = w.rect;
    Hwnd p = w.parent;
    while (p) {
        Window* pw = window(p);
        if (!pw)
            break;
        int dx = pw->rect.left + pw->margins.left;
        int dy = pw->rect.top + pw->margins.top;
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
        p = pw->parent;
    }
    return r;
}

// Returns 0 when `hwnd` is not a window, or when a parent link leads to a window that is gone.
Hwnd Desktop::topLevelOf(Hwnd hwnd)
{
    Window* w = window(hwnd);
    while (w && w->parent) {
        hwnd = w->parent;
        w = window(hwnd);
    }
    return w ? hwnd : 0;
}

// Clears the window's posted messages, notify messages and timers on every thread, so none of them
// is delivered to the handle after it is destroyed.
void Desktop::dropQueued(Hwnd hwnd)
{
    for (auto& [tid, t] : threads) {
        auto gone = [&](const Msg& m) { return m.hwnd == hwnd; };
        std::erase_if(t.posted, gone);
        std::erase_if(t.notifies, gone);
        std::erase_if(t.timers, [&](const Timer& timer) { return timer.hwnd == hwnd; });
    }
}

// The order is: mark the window, destroy the windows it owns, send WM_DESTROY, destroy its
// children, then unlink it. Because of the mark, IsWindow already reports false, and a nested
// destroy of the same window returns at once. The window is looked up again after each step
// because handlers run in between.
void Desktop::destroyTree(Hwnd hwnd)
{
    Window* w = window(hwnd);
    if (!w || w->destroying)
        return;
    w->destroying = true;
    // Owned windows go before their owner, as Windows does it.
    std::vector<Hwnd> owned;
    for (auto& [h, o] : windows)
        if (o.owner == hwnd && !o.destroying)
            owned.push_back(h);
    // Sorted so that the order does not depend on the map's iteration. Handles grow with each
    // creation, so older owned windows go first.
    std::sort(owned.begin(), owned.end());
    for (Hwnd h : owned)
        destroyTree(h);

    call(hwnd, WM_DESTROY, 0, 0);
    if (!(w = window(hwnd)))
        return;
    std::vector<Hwnd> children = w->children;
    for (Hwnd c : children)
        destroyTree(c);
    if (!(w = window(hwnd)))
        return;
    dropQueued(hwnd);
    w = window(hwnd);
    if (w->parent) {
        if (Window* parent = window(w->parent))
            std::erase(parent->children, hwnd);
    } else {
        std::erase(topLevel, hwnd);
    }
    // Any thread's active or focus window, and the foreground window, are cleared when they were
    // this window, so that the getters never return a dead handle.
    for (auto& [id, t] : threads) {
        if (t.active == hwnd)
            t.active = 0;
        if (t.focus == hwnd)
            t.focus = 0;
    }
    if (foreground == hwnd)
        foreground = 0;
    windows.erase(hwnd);
}

// A thread always shares input with itself. An attached pair counts in either order, but sharing
// is not transitive: A attached to B and B attached to C does not let A share with C.
bool Desktop::sharesInput(ThreadId a, ThreadId b) const
{
    if (a == b)
        return true;
    for (const auto& [x, y] : attached)
        if ((x == a && y == b) || (x == b && y == a))
            return true;
    return false;
}

}  // namespace detail

// HWND_MESSAGE makes a message-only window: it has no parent, is never visible and has no place in
// topLevel. A child window gets no owner, is not topmost and has no menu. An owner is kept only
// when it names an existing window. The new window belongs to the calling thread and process.
Hwnd CreateWindow(const WindowParams& params)
{
    Desktop& d = D();
    bool messageOnly = params.parent == HWND_MESSAGE;
    Hwnd parent = messageOnly ? 0 : params.parent;
    if (parent && !d.window(parent)) {
        d.setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Handles are handed out in steps of 4 from nextHwnd.
    Hwnd hwnd = d.nextHwnd;
    d.nextHwnd += 4;
    Window w;
    w.hwnd = hwnd;
    w.className = params.className;
    w.caption = params.caption;
    w.parent = parent;
    w.owner = parent ? 0 : (d.window(params.owner) ? params.owner : 0);
    w.thread = d.currentId();
    w.process = d.currentProcess();
    w.rect = params.rect;
    w.normalRect = params.rect;
    w.margins = params.clientMargins;
    w.visible = params.visible && !messageOnly;
    w.enabled = params.enabled;
    w.topmost = params.topmost && !parent;
    w.messageOnly = messageOnly;
    w.menu = parent ? 0 : params.menu;
    if (params.proc)
        w.proc = std::make_shared<const WndProc>(params.proc);
    d.windows.emplace(hwnd, std::move(w));
    // A new child is appended, which puts it at the bottom of its siblings. A new top-level window
    // goes to the front of its group.
    if (parent)
        d.window(parent)->children.push_back(hwnd);  // a new child goes below its siblings
    else if (!messageOnly)
        d.placeTopLevel(hwnd, true);
    // A WM_CREATE result of -1 destroys the window, with WM_DESTROY sent, and makes the result 0.
    // The result is also 0 when the handler destroyed the window itself.
    if (d.call(hwnd, WM_CREATE, 0, 0) == -1) {
        if (d.window(hwnd))
            d.destroyTree(hwnd);
        return 0;
    }
    return d.window(hwnd) ? hwnd : 0;
}

bool DestroyWindow(Hwnd hwnd)
{
    Desktop& d = D();
    Window* w = d.window(hwnd);
    if (!w) {
        d.setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // Only the thread that created the window may destroy it; a WM_CLOSE that reaches
    // DefWindowProc destroys it without this check.
    if (w->thread != d.currentId()) {
        d.setLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    d.destroyTree(hwnd);
    return true;
}

bool IsWindow(Hwnd hwnd)
{
    Window* w = D().window(hwnd);
    // Reports false as soon as destruction starts, so a WM_DESTROY handler already sees the window
    // as gone, while d.window still finds it.
    return w && !w->destroying;
}

// The text messages are served from the caption. WM_GETTEXT takes the buffer size in wParam and
// the buffer in lParam, and returns the bytes copied. WM_SETTEXT with a null lParam clears the
// caption. Every other message answers 0.
LResult DefWindowProc(Hwnd hwnd, UINT message, WParam wParam, LParam lParam)
{
    Desktop& d = D();
    Window* w = d.window(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_GETTEXTLENGTH:
        return static_cast<LResult>(w->caption.size());
    case WM_GETTEXT:
        return copyOut(w->caption, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    case WM_SETTEXT:
        w->caption = lParam ? reinterpret_cast<const char*>(lParam) : "";
        return 1;
    case WM_CLOSE:
        d.destroyTree(hwnd);
        return 0;
    default:
        return 0;
    }
}

int GetClassName(Hwnd hwnd, char* buffer, int max)
{
    Window* w = D().window(hwnd);
    if (!w) {
        D().setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return copyOut(w->className, buffer, max);
}

int GetWindowText(Hwnd hwnd, char* buffer, int max)
{
    Desktop& d = D();
    Window* w = d.window(hwnd);
    // The buffer is emptied first, so every failure leaves an empty string in it.
    if (buffer && max > 0)
        buffer[0] = '\0';
    if (!w)
        return 0;
    // For another process's window the caption is copied directly. In the caller's own process
    // WM_GETTEXT is sent, so that the window procedure can answer.
    if (w->process != d.currentProcess())
        return copyOut(w->caption, buffer, max);
    if (!buffer || max <= 0)
        return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WParam>(max), reinterpret_cast<LParam>(buffer)));
}

int GetWindowTextLength(Hwnd hwnd)
{
    Desktop& d = D();
    Window* w = d.window(hwnd);
    if (!w)
        return 0;
    if (w->process != d.currentProcess())
        return static_cast<int>(w->caption.size());
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

bool SetWindowText(Hwnd hwnd, std::string_view text)
{
    if (!IsWindow(hwnd))
        return false;
    // Copied so that the text passed in lParam ends in a terminator, which a string_view need not
    // have; the result is whether the handler returned nonzero.
    std::string copy(text);
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LParam>(copy.c_str())) != 0;
}

Hwnd GetParent(Hwnd hwnd)
{
    Window* w = D().window(hwnd);
    if (!w)
        return 0;
    // A child window answers with its parent and a top-level window with its owner, which is 0
    // when it has none.
    return w->parent ? w->parent : w->owner;
}

Hwnd GetAncestor(Hwnd hwnd, UINT flags)
{
    Desktop& d = D();
    Window* w = d.window(hwnd);
    if (!w)
        return 0;
    switch (flags) {
    case GA_PARENT:
        // For a top-level window the parent is the desktop window handle.
        return w->parent ? w->parent : GetDesktopWindow();
    case GA_ROOT:
        return d.topLevelOf(hwnd);
    // Climbs to the top-level window, then follows owner links for as long as the owner still
    // exists.
    case GA_ROOTOWNER: {
        Hwnd h = d.topLevelOf(hwnd);
        while (Window* o = d.window(h)) {
            if (!o->owner || !d.window(o->owner))
                break;
            h = o->owner;
        }
        return h;
    }
    default:
        return 0;
    }
}

Hwnd GetWindow(Hwnd hwnd, UINT relation)
{
    Desktop& d = D();
    Window* w = d.window(hwnd);
    if (!w)
        return 0;
    // A child window has no owner here, even though CreateWindow never sets one for it.
    if (relation == GW_OWNER)
        return w->parent ? 0 : w->owner;
    if (relation == GW_CHILD)
        return w->children.empty() ? 0 : w->children.front();
    // A message-only window is in no sibling list, so it has no first, last, next or previous
    // window.
    if (w->messageOnly)
        return 0;
    const std::vector<Hwnd>& s = d.siblings(*w);
    auto it = std::find(s.begin(), s.end(), hwnd);
    if (it == s.end())
        return 0;
    switch (relation) {
    case GW_HWNDFIRST:
        return s.front();
    case GW_HWNDLAST:
        return s.back();
    // NEXT is the window below in z-order, since the list runs from the top down.
    case GW_HWNDNEXT:
        return it + 1 == s.end() ? 0 : *(it + 1);
    case GW_HWNDPREV:
        return it == s.begin() ? 0 : *(it - 1);
    default:
        return 0;
    }
}

// True for any descendant, not only direct children. A window is not its own child, and owned
// windows do not count.
bool IsChild(Hwnd parent, Hwnd hwnd)
{
    Desktop& d = D();
    Window* w = d.window(hwnd);
    while (w && w->parent) {
        if (w->parent == parent)
            return true;
        w = d.window(w->parent);
    }
    return false;
}

// The desktop window stands for the screen; it is no window of the desktop's
// lists and answers no message.
Hwnd GetDesktopWindow() { return 0x00010004; }

// Searches only top-level windows, front first, so the front-most match wins. An empty argument
// matches anything; other arguments compare bytes exactly, so letter case matters.
Hwnd FindWindow(std::string_view className, std::string_view caption)
{
    Desktop& d = D();
    for (Hwnd h : d.topLevel) {
        Window* w = d.window(h);
        if (w && (className.empty() || w->className == className) && (caption.empty() || w->caption == caption))
            return h;
    }
    return 0;
}

bool EnumWindows(const EnumProc& proc)
{
    // The walk runs over a snapshot, so windows created by the callback are not visited, and
    // windows destroyed meanwhile are skipped. It stops with false as soon as the callback returns
    // false.
    std::vector<Hwnd> snapshot = D().topLevel;
    for (Hwnd h : snapshot)
        if (IsWindow(h) && !proc(h))
            return false;
    return true;
}

bool EnumThreadWindows(ThreadId thread, const EnumProc& proc)
{
    Desktop& d = D();
    std::vector<Hwnd> snapshot;
    for (Hwnd h : d.topLevel)
        if (Window* w = d.window(h); w && w->thread == thread)
            snapshot.push_back(h);
    for (Hwnd h : snapshot)
        if (IsWindow(h) && !proc(h))
            return false;
    // Also false when the thread has no top-level windows at all.
    return !snapshot.empty();
}

bool EnumChildWindows(Hwnd parent, const EnumProc& proc)
{
    std::vector<Hwnd> snapshot;
    // Visits every descendant in collectDescendants order, not just direct children.
    collectDescendants(D(), parent, snapshot);
    for (Hwnd h : snapshot)
        if (IsWindow(h) && !proc(h))
            return false;
    return true;
}

ThreadId GetWindowThreadProcessId(Hwnd hwnd, ProcessId* process)
{
    Window* w = D().window(hwnd);
    if (process)
        *process = w ? w->process : 0;
    return w ? w->thread : 0;
}

bool IsWindowEnabled(Hwnd hwnd)
{
    Window* w = D().window(hwnd);
    return w && w->enabled;
}

bool EnableWindow(Hwnd hwnd, bool enable)
{
    Window* w = D().window(hwnd);
    if (!w)
        return false;
    // The result is whether the window was disabled before, not whether the call worked. WM_ENABLE
    // is sent only when the state actually changes.
    bool wasDisabled = !w->enabled;
    if (w->enabled != enable) {
        w->enabled = enable;
        SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    }
    return wasDisabled;
}

bool IsWindowVisible(Hwnd hwnd)
{
    Desktop& d = D();
    Window* w = d.window(hwnd);
    if (!w)
        return false;
    // Visible only when the window and every ancestor have their visible flag set.
    while (w) {
        if (!w->visible)
            return false;
        w = w->parent ? d.window(w->parent) : nullptr;
    }
    return true;
}

bool IsIconic(Hwnd hwnd)
{
    Window* w = D().window(hwnd);
    return w && w->minimized;
}

bool IsZoomed(Hwnd hwnd)
{
    Window* w = D().window(hwnd);
    return w && w->maximized;
}

bool ShowWindow(Hwnd hwnd, int command)
{
    Desktop& d = D();
    Window* w = d.window(hwnd);
    if (!w)
        return false;
    bool wasVisible = w->visible;
    Rect before = w->rect;
    bool show = command != SW_HIDE;
    switch (command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        // normalRect is saved only when leaving the normal state, so minimizing a maximized window
        // keeps the rect from before it was maximized.
        if (!w->minimized && !w->maximized)
            w->normalRect = w->rect;
        w->minimized = true;
        w->maximized = false;
        w->rect = minimizedRect();
        break;
    case SW_SHOWMAXIMIZED:
        if (!w->minimized && !w->maximized)
            w->normalRect = w->rect;
        w->minimized = false;
        w->maximized = true;
        // A top-level window fills the screen. A child fills its parent's client area, which,
        // starting at (0, 0), is the right rect relative to that area.
        w->rect = w->parent ? Rect{} : d.screen;
        if (w->parent) {
            Rect client;
            GetClientRect(w->parent, &client);
            w->rect = client;
        }
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        // The rect is restored only from the minimized or maximized state. SW_SHOW, SW_SHOWNA,
        // SW_SHOWNOACTIVATE and SW_HIDE change only the visibility.
        if (w->minimized || w->maximized)
            w->rect = w->normalRect;
        w->minimized = false;
        w->maximized = false;
        break;
    default:
        break;
    }
    w->visible = show;
    if (wasVisible != show)
        SendMessage(hwnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
    sendSizeAndMove(hwnd, before);
    // SW_SHOWNOACTIVATE, SW_SHOWNA, SW_MINIMIZE, SW_SHOWMINNOACTIVE and SW_HIDE never activate.
    // Only top-level windows that pass the foreground rules do.
    bool activates = command == SW_SHOWNORMAL || command == SW_SHOW || command == SW_SHOWMAXIMIZED ||
                     command == SW_RESTORE || command == SW_SHOWDEFAULT || command == SW_SHOWMINIMIZED;
    if ((w = d.window(hwnd)) && activates && !w->parent && !w->messageOnly && mayTakeForeground(d, hwnd))
        activate(d, hwnd);
    // Hiding the foreground window leaves no foreground window; no other window is activated.
    if ((w = d.window(hwnd)) && !show && d.foreground == hwnd)
        d.foreground = 0;
    return wasVisible;
}

bool GetWindowRect(Hwnd hwnd, Rect* rect)
{
    Desktop& d = D();
    Window* w = d.window(hwnd);
    if (!w || !rect) {
        d.setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    *rect = d.screenRect(*w);
    return true;
}

bool GetClientRect(Hwnd hwnd, Rect* rect)
{
    Desktop& d = D();
    Window* w = d.window(hwnd);
    if (!w || !rect) {
        d.setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    int width = w->rect.width() - w->margins.left - w->margins.right;
    int height = w->rect.height() - w->margins.top - w->margins.bottom;
    *rect = {0, 0, std::max(width, 0), std::max(height, 0)};
    return true;
}

bool ClientToScreen(Hwnd hwnd, Point* point)
{
    Desktop& d = D();
    Window* w = d.window(hwnd);
    if (!w || !point)
        return false;
    Rect r = d.screenRect(*w);
    // A child with its screen rect at (114, 230) and margins of 4 on the left and 20 on top maps
    // client (5, 5) to screen (123, 255).
    point->x += r.left + w->margins.left;
    point->y += r.top + w->margins.top;
    return true;
}

bool ScreenToClient(Hwnd hwnd, Point* point)
{
    Desktop& d = D();
    Window* w = d.window(hwnd);
    if (!w || !point)
        return false;
    Rect r = d.screenRect(*w);
    point->x -= r.left + w->margins.left;
    point->y -= r.top + w->margins.top;
    return true;
}

bool MoveWindow(Hwnd hwnd, int x, int y, int width, int height, bool repaint)
{
    (void)repaint;
    // `repaint` has no effect, since nothing is painted.
    return SetWindowPos(hwnd, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    Desktop& d = D();
    Window* w = d.window(hwnd);
    if (!w) {
        d.setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    Rect before = w->rect;
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
        Rect r = w->rect;
        if (!(flags & SWP_NOMOVE)) {
            // A move keeps the size by shifting the right and bottom edges by the same amount. The
            // new size is then measured from the new left and top, and a negative width or height
            // becomes 0.
            r.right += x - r.left;
            r.bottom += y - r.top;
            r.left = x;
            r.top = y;
        }
        if (!(flags & SWP_NOSIZE)) {
            r.right = r.left + std::max(cx, 0);
            r.bottom = r.top + std::max(cy, 0);
        }
        w->rect = r;
        // Moving a minimized or maximized window changes its current rect but not the rect it is
        // restored to.
        if (!w->minimized && !w->maximized)
            w->normalRect = r;
    }
    // Sets the visible flag without sending WM_SHOWWINDOW and without activating the window.
    if (flags & SWP_SHOWWINDOW)
        w->visible = true;
    if (flags & SWP_HIDEWINDOW)
        w->visible = false;
    if (!(flags & SWP_NOZORDER) && !w->messageOnly) {
        if (w->parent) {
            std::vector<Hwnd>& s = d.siblings(*w);
            std::erase(s, hwnd);
            if (insertAfter == HWND_BOTTOM) {
                s.push_back(hwnd);
            } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
                s.insert(s.begin(), hwnd);
            } else {
                auto it = std::find(s.begin(), s.end(), insertAfter);
                s.insert(it == s.end() ? s.begin() : it + 1, hwnd);
            }
        } else if (insertAfter == HWND_TOPMOST) {
            w->topmost = true;
            d.bringToTop(hwnd);
        } else if (insertAfter == HWND_NOTOPMOST) {
            // Moves the window to the head of the normal windows only when it really was topmost.
            if (w->topmost) {
                w->topmost = false;
                d.placeTopLevel(hwnd, true);
            }
        } else if (insertAfter == HWND_TOP) {
            d.bringToTop(hwnd);
        } else if (insertAfter == HWND_BOTTOM) {
            w->topmost = false;
            d.placeTopLevel(hwnd, false);
        } else if (Window* after = d.window(insertAfter); after && !after->parent) {
            std::erase(d.topLevel, hwnd);
            w->topmost = after->topmost;
            auto it = std::find(d.topLevel.begin(), d.topLevel.end(), insertAfter);
            d.topLevel.insert(it == d.topLevel.end() ? d.topLevel.end() : it + 1, hwnd);
        }
    }
    sendSizeAndMove(hwnd, before);
    return true;
}

Hwnd WindowFromPoint(Point point)
{
    Desktop& d = D();
    // Takes the first top-level window in z-order that is visible, not minimized and contains the
    // point. If that window is disabled, the result is 0 and the windows behind it are not tried.
    for (Hwnd top : d.topLevel) {
        Window* w = d.window(top);
        if (!w || !w->visible || w->minimized || !d.screenRect(*w).contains(point))
            continue;
        if (!w->enabled)
            return 0;  // a disabled window takes no click
        Hwnd found = top;
        bool deeper = true;
        // Descends level by level into the first child, in list order, that is visible, enabled
        // and contains the point. Hidden or disabled children are passed over, so the point falls
        // to a later sibling or to the parent.
        while (deeper) {
            deeper = false;
            Window* f = d.window(found);
            for (Hwnd c : f->children) {
                Window* cw = d.window(c);
                if (cw && cw->visible && cw->enabled && d.screenRect(*cw).contains(point)) {
                    found = c;
                    deeper = true;
                    break;
                }
            }
        }
        return found;
    }
    return 0;
}

Hwnd GetForegroundWindow() { return D().foreground; }

bool SetForegroundWindow(Hwnd hwnd)
{
    Desktop& d = D();
    if (!d.window(hwnd))
        return false;
    // Works on the top-level ancestor of the given window. Message-only windows can never take the
    // foreground.
    Hwnd top = d.topLevelOf(hwnd);
    Window* w = d.window(top);
    if (!w || w->messageOnly)
        return false;
    if (!mayTakeForeground(d, top))
        return false;
    activate(d, top);
    return true;
}

bool AttachThreadInput(ThreadId attach, ThreadId attachTo, bool doAttach)
{
    Desktop& d = D();
    if (attach == attachTo || !d.thread(attach) || !d.thread(attachTo)) {
        d.setLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Pairs are kept in the order they were given. Attaching a pair that is already there succeeds
    // without adding a duplicate. A detach must name the same order: (B, A) does not remove (A,
    // B), and detaching an unknown pair returns false without setting an error.
    auto same = [&](const std::pair<ThreadId, ThreadId>& p) { return p.first == attach && p.second == attachTo; };
    if (doAttach) {
        if (std::find_if(d.attached.begin(), d.attached.end(), same) == d.attached.end())
            d.attached.emplace_back(attach, attachTo);
        return true;
    }
    auto it = std::find_if(d.attached.begin(), d.attached.end(), same);
    if (it == d.attached.end())
        return false;
    d.attached.erase(it);
    return true;
}

Hwnd GetActiveWindow()
{
    Desktop& d = D();
    // Prefers the calling thread's own active window. Otherwise it answers with the foreground
    // window when the caller shares input with its thread.
    if (detail::Thread* t = d.thread(d.currentId()); t && t->active && d.window(t->active))
        return t->active;
    if (Window* f = d.window(d.foreground); f && d.sharesInput(d.currentId(), f->thread))
        return d.foreground;
    return 0;
}

Hwnd SetActiveWindow(Hwnd hwnd)
{
    Desktop& d = D();
    Window* w = d.window(hwnd);
    if (!w || !d.sharesInput(d.currentId(), w->thread))
        return 0;
    // Sets the top-level ancestor as the thread's active window and raises it, without any message
    // and without changing the foreground. It returns the earlier active window, or the new one
    // when there was none.
    Hwnd top = d.topLevelOf(hwnd);
    detail::Thread* t = d.thread(w->thread);
    Hwnd previous = t ? t->active : 0;
    if (t)
        t->active = top;
    d.bringToTop(top);
    return previous ? previous : top;
}

Hwnd GetFocus()
{
    Desktop& d = D();
    if (detail::Thread* t = d.thread(d.currentId()); t && d.window(t->focus))
        return t->focus;
    // Falls back to the focus window of the foreground window's thread when the caller shares
    // input with that thread.
    if (Window* f = d.window(d.foreground); f && d.sharesInput(d.currentId(), f->thread))
        if (detail::Thread* t = d.thread(f->thread); t && d.window(t->focus))
            return t->focus;
    return 0;
}

Hwnd SetFocus(Hwnd hwnd)
{
    Desktop& d = D();
    Window* w = d.window(hwnd);
    if (!w || !d.sharesInput(d.currentId(), w->thread)) {
        d.setLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    detail::Thread* t = d.thread(w->thread);
    if (!t)
        return 0;
    Hwnd previous = t->focus;
    // Giving focus to the window that already has it sends nothing.
    if (previous == hwnd)
        return previous;
    // Focus is set before either message, so both handlers see the new focus. WM_KILLFOCUS carries
    // the new window and WM_SETFOCUS the previous one.
    t->focus = hwnd;
    if (previous && IsWindow(previous))
        SendMessage(previous, WM_KILLFOCUS, hwnd, 0);
    if (IsWindow(hwnd))
        SendMessage(hwnd, WM_SETFOCUS, previous, 0);
    return previous;
}

}  // namespace win
