// Messages, the per-thread queues, timers, menus and mouse input of the
// simulated desktop.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "win/desktop_state.h"

namespace win {

using detail::Desktop;
using detail::Window;

namespace {

// Every entry point here works on the same process-wide Desktop instance.
Desktop& D() { return Desktop::instance(); }

Msg makeMsg(Desktop& d, Hwnd hwnd, UINT message, WParam wParam, LParam lParam)
{
    Msg m;
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    // The time is the simulated clock narrowed to 32 bits. The point is where the cursor is at
    // posting time, not when the message is read.
    m.time = static_cast<DWORD>(d.now);
    m.pt = d.cursor;
    return m;
}

bool inFilter(const Msg& m, Hwnd hwnd, UINT low, UINT high)
{
    // A zero hwnd accepts messages for any window, including thread messages, which carry hwnd 0.
    if (hwnd != 0 && m.hwnd != hwnd)
        return false;
    // Both bounds zero means no range filter. Otherwise the range includes both ends, so
    // 0x100..0x108 accepts 0x100 and 0x108.
    if (low == 0 && high == 0)
        return true;
    return m.message >= low && m.message <= high;
}

}  // namespace

namespace {

// Runs the window procedure for a sent message; a WM_COPYDATA block crosses
// into the other process as a copy, valid while the receiver handles it.
LResult deliverSent(Desktop& d, Hwnd hwnd, UINT message, WParam wParam, LParam lParam)
{
    Window* w = d.window(hwnd);
    if (!w)
        return 0;
    // Only a nonzero block sent to a window of another process is copied. Within the sender's own
    // process, the pointer passes through as it is.
    if (message == WM_COPYDATA && lParam && w->process != d.currentProcess()) {
        const auto* source = reinterpret_cast<const CopyDataStruct*>(lParam);
        // The buffer lives in this stack frame, and d.call runs before it goes away. A zero cbData
        // gives the receiver a null lpData.
        std::vector<unsigned char> data(source->cbData);
        if (source->cbData && source->lpData)
            std::memcpy(data.data(), source->lpData, source->cbData);
        CopyDataStruct copy{source->dwData, source->cbData, data.empty() ? nullptr : data.data()};
        return d.call(hwnd, message, wParam, reinterpret_cast<LParam>(&copy));
    }
    return d.call(hwnd, message, wParam, lParam);
}

// A message sent to a window of another thread is handled once that thread
// answers: the sender waits while the window's process is busy, at most
// `milliseconds` (INFINITE: the hang limit), and with `abortIfHung` not at
// all once the process counts as hung. ERROR_SUCCESS when the message can
// go now, else the error of the send.
DWORD waitUntilAnswering(Desktop& d, Hwnd hwnd, DWORD milliseconds, bool abortIfHung)
{
    Window* w = d.window(hwnd);
    if (!w)
        return ERROR_INVALID_WINDOW_HANDLE;
    // A send to a window of the calling thread never waits, even if that thread's process counts
    // as busy.
    if (w->thread == d.currentId())
        return ERROR_SUCCESS;
    const ProcessId pid = w->process;
    // The process is looked up again on every check, so a process that ends or is removed during
    // the wait counts as no longer busy.
    auto busy = [&d, pid] {
        detail::Process* p = d.process(pid);
        return p && d.isBusy(*p);
    };
    if (!busy())
        return ERROR_SUCCESS;
    // d.process(pid) cannot be null here, because busy() just found that process.
    if (abortIfHung && d.isHung(*d.process(pid)))
        return ERROR_TIMEOUT;
    const DWORD waited = d.waitFor(
        [&] { return !busy() || (abortIfHung && d.isHung(*d.process(pid))); },
        [&d, hwnd] { return d.window(hwnd) == nullptr; }, milliseconds,
        [&d, pid]() -> std::optional<std::uint64_t> {
            detail::Process* p = d.process(pid);
            if (!p || !d.isBusy(*p))
                return std::nullopt;
            std::uint64_t next = p->busyUntil;
            if (p->busySince + detail::kHungAfter > d.now)
                next = std::min(next, p->busySince + detail::kHungAfter);
            return next;
        });
    if (waited == WAIT_FAILED)
        return ERROR_INVALID_WINDOW_HANDLE;
    // Busy state is checked again after the wait. Running out of time, or stopping because the
    // process hung under abortIfHung, both give ERROR_TIMEOUT.
    return busy() ? ERROR_TIMEOUT : ERROR_SUCCESS;
}

}  // namespace

LResult SendMessage(Hwnd hwnd, UINT message, WParam wParam, LParam lParam)
{
    Desktop& d = D();
    // On failure the result is 0, which callers can tell apart from a real 0 answer only through
    // GetLastError.
    if (const DWORD error = waitUntilAnswering(d, hwnd, INFINITE, false); error != ERROR_SUCCESS) {
        d.setLastError(error);
        return 0;
    }
    return deliverSent(d, hwnd, message, wParam, lParam);
}

bool SendMessageTimeout(Hwnd hwnd, UINT message, WParam wParam, LParam lParam, UINT flags, UINT timeout,
                        LResult* result)
{
    Desktop& d = D();
    // The result is cleared first, so a failed send leaves 0 behind.
    if (result)
        *result = 0;
    // A caller's INFINITE is changed to a finite limit. Passed on unchanged, it would select the
    // hang limit in waitUntilAnswering instead.
    const DWORD limit = timeout == INFINITE ? INFINITE - 1 : timeout;
    if (const DWORD error = waitUntilAnswering(d, hwnd, limit, (flags & SMTO_ABORTIFHUNG) != 0);
        error != ERROR_SUCCESS) {
        d.setLastError(error);
        return false;
    }
    const LResult answer = deliverSent(d, hwnd, message, wParam, lParam);
    if (result)
        *result = answer;
    return true;
}

bool IsHungAppWindow(Hwnd hwnd)
{
    Desktop& d = D();
    const Window* w = d.window(hwnd);
    // An unknown window is reported as not hung.
    if (!w)
        return false;
    const detail::Process* p = d.process(w->process);
    return p && d.isHung(*p);
}

bool SendNotifyMessage(Hwnd hwnd, UINT message, WParam wParam, LParam lParam)
{
    Desktop& d = D();
    Window* w = d.window(hwnd);
    if (!w) {
        d.setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // On the window's own thread the procedure runs at once and its result is discarded. Another
    // thread gets the message in its notify queue, and that queue runs at the start of its next
    // PeekMessage.
    if (w->thread == d.currentId()) {
        d.call(hwnd, message, wParam, lParam);
        return true;
    }
    detail::Thread* t = d.thread(w->thread);
    // A window whose thread is gone fails without setting a last error.
    if (!t)
        return false;
    t->notifies.push_back(makeMsg(d, hwnd, message, wParam, lParam));
    d.woke();
    return true;
}

bool PostMessage(Hwnd hwnd, UINT message, WParam wParam, LParam lParam)
{
    Desktop& d = D();
    // A zero window posts a thread message to the calling thread.
    if (hwnd == 0)
        return PostThreadMessage(d.currentId(), message, wParam, lParam);
    Window* w = d.window(hwnd);
    if (!w) {
        d.setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    detail::Thread* t = d.thread(w->thread);
    if (!t)
        return false;
    // Posted messages queue in order. PeekMessage hands out the first one that passes its filter.
    t->posted.push_back(makeMsg(d, hwnd, message, wParam, lParam));
    d.woke();
    return true;
}

bool PostThreadMessage(ThreadId thread, UINT message, WParam wParam, LParam lParam)
{
    Desktop& d = D();
    detail::Thread* t = d.thread(thread);
    if (!t) {
        d.setLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    t->posted.push_back(makeMsg(d, 0, message, wParam, lParam));
    d.woke();
    return true;
}

void PostQuitMessage(int exitCode)
{
    Desktop& d = D();
    detail::Thread& t = d.current();
    // The quit is a flag, not a queued message. A second call only replaces the exit code, and
    // WM_QUIT is returned only once no posted message matches the filter.
    t.quit = true;
    t.quitCode = exitCode;
    d.woke();
}

bool PeekMessage(Msg* msg, Hwnd hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    Desktop& d = D();
    ThreadId me = d.currentId();
    bool remove = (removeFlags & PM_REMOVE) != 0;
    // Only the host's own thread drives the simulation from here: other programs run first, then
    // the host hook. The flag blocks re-entry from within the hook, and it is cleared even when
    // the hook throws.
    if (me == d.hostThread) {
        d.runPrograms();
        if (d.hostHook && !d.inHostHook) {
            d.inHostHook = true;
            try {
                d.hostHook();
            } catch (...) {
                d.inHostHook = false;
                throw;
            }
            d.inHostHook = false;
        }
    }
    // Messages sent by notify from other threads run first, and are not returned.
    while (true) {
        // The thread is looked up again on every pass, so a handler that removes it ends the loop
        // instead of the loop touching a missing thread.
        detail::Thread* t = d.thread(me);
        if (!t || t->notifies.empty())
            break;
        Msg m = t->notifies.front();
        t->notifies.pop_front();
        d.call(m.hwnd, m.message, m.wParam, m.lParam);
    }
    detail::Thread* t = d.thread(me);
    if (!t)
        return false;
    for (auto it = t->posted.begin(); it != t->posted.end(); ++it) {
        if (!inFilter(*it, hwnd, filterMin, filterMax))
            continue;
        if (msg)
            *msg = *it;
        // The erase is followed at once by a return, so the iterator it invalidates is never used
        // again.
        if (remove)
            t->posted.erase(it);
        return true;
    }
    // The quit is tested with hwnd 0 on both sides, so any window filter lets it through and only
    // the range decides. For example, a keyboard-only range skips it. Without PM_REMOVE the flag
    // stays set.
    if (t->quit && inFilter(makeMsg(d, 0, WM_QUIT, 0, 0), 0, filterMin, filterMax)) {
        if (msg)
            *msg = makeMsg(d, 0, WM_QUIT, static_cast<WParam>(t->quitCode), 0);
        if (remove)
            t->quit = false;
        return true;
    }
    // Timers are consulted only when WM_TIMER falls inside the range. Whether the window filter
    // matches a given timer is left to takeTimerMessage.
    if (inFilter(makeMsg(d, hwnd, WM_TIMER, 0, 0), hwnd, filterMin, filterMax)) {
        if (std::optional<Msg> m = d.takeTimerMessage(*t, hwnd, remove)) {
            if (msg)
                *msg = *m;
            return true;
        }
    }
    return false;
}

bool TranslateMessage(const Msg* msg)
{
    // Only key-down messages whose code is printable ASCII, 0x20 to 0x7E, become characters. The
    // key code is reused as the character, so key 0x41 gives 'A' whatever the shift state.
    if (!msg || msg->message != WM_KEYDOWN)
        return false;
    if (msg->wParam < 0x20 || msg->wParam > 0x7E)
        return false;
    // The character is posted, not sent, so it arrives after the messages already queued. A
    // message with hwnd 0 turns into a thread message for the caller.
    return PostMessage(msg->hwnd, WM_CHAR, msg->wParam, msg->lParam);
}

LResult DispatchMessage(const Msg* msg)
{
    // Thread messages have no window procedure to run, so they give 0.
    if (!msg || msg->hwnd == 0)
        return 0;
    return D().call(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT RegisterWindowMessage(std::string_view name)
{
    // Numbers stay for the session, across desktop resets, as on Windows.
    static std::map<std::string, UINT> registered;
    // An empty name yields 0, which is not a valid registered number.
    if (name.empty())
        return 0;
    std::string key = detail::FoldCp932(name);
    auto it = registered.find(key);
    if (it != registered.end())
        return it->second;
    // Numbers are handed out in order of first registration: the first name gets
    // FIRST_REGISTERED_MESSAGE and the next gets one more. A name that would pass 0xFFFF gets 0
    // and is not stored.
    UINT id = FIRST_REGISTERED_MESSAGE + static_cast<UINT>(registered.size());
    if (id > 0xFFFF)
        return 0;
    registered.emplace(key, id);
    return id;
}

std::uintptr_t SetTimer(Hwnd hwnd, std::uintptr_t id, UINT elapse)
{
    Desktop& d = D();
    ThreadId owner = d.currentId();
    if (hwnd) {
        Window* w = d.window(hwnd);
        // A window timer can be set only from the window's own thread. Any other thread gets
        // ERROR_ACCESS_DENIED, and an unknown window gets ERROR_INVALID_WINDOW_HANDLE.
        if (!w || w->thread != d.currentId()) {
            d.setLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        owner = w->thread;
    }
    detail::Thread* t = d.thread(owner);
    if (!t)
        return 0;
    // Shorter periods are raised to USER_TIMER_MINIMUM.
    UINT period = std::max(elapse, USER_TIMER_MINIMUM);
    // Resetting an existing window timer changes its period and restarts its countdown from now.
    // It does not count against the quota.
    for (detail::Timer& timer : t->timers) {
        if (hwnd && timer.hwnd == hwnd && timer.id == id) {
            timer.period = period;
            timer.due = d.now + period;
            d.woke();
            return id;
        }
    }
    int count = 0;
    // The quota is shared by all threads of the owner's process, not counted per thread.
    for (auto& [tid, other] : d.threads)
        if (other.process == t->process)
            count += static_cast<int>(other.timers.size());
    if (count >= d.timerQuota) {
        d.setLastError(ERROR_NO_SYSTEM_RESOURCES);
        return 0;
    }
    if (!hwnd) {
        // A thread timer gets a number of its own.
        std::uintptr_t next = 1;
        // The id passed in is ignored for thread timers. The new id is one above the highest
        // existing thread-timer id, so ids 1 and 3 lead to 4 and gaps are not reused.
        for (const detail::Timer& timer : t->timers)
            if (!timer.hwnd && timer.id >= next)
                next = timer.id + 1;
        id = next;
    }
    // The first tick is due one full period after now.
    t->timers.push_back({hwnd, id, period, d.now + period});
    d.woke();
    return id;
}

bool KillTimer(Hwnd hwnd, std::uintptr_t id)
{
    Desktop& d = D();
    ThreadId owner = d.currentId();
    // A window timer is looked up on the window's thread, whichever thread calls. With hwnd 0,
    // only the caller's own thread timers are searched.
    if (hwnd) {
        Window* w = d.window(hwnd);
        if (!w)
            return false;
        owner = w->thread;
    }
    detail::Thread* t = d.thread(owner);
    if (!t)
        return false;
    auto it = std::find_if(t->timers.begin(), t->timers.end(),
                           [&](const detail::Timer& timer) { return timer.hwnd == hwnd && timer.id == id; });
    if (it == t->timers.end())
        return false;
    t->timers.erase(it);
    // A tick already handed out stays handed out; one not yet taken is gone.
    std::erase_if(t->posted, [&](const Msg& m) { return m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == id; });
    return true;
}

// Menus.

namespace {

// By position, only the given menu's own items are indexed. By command id, submenus are searched
// depth first, and items that open a submenu never match an id. position is then the index inside
// whichever menu holds the item.
detail::MenuItem* menuItem(Hmenu menu, UINT item, UINT flags, int* position = nullptr)
{
    detail::Menu* m = D().menu(menu);
    if (!m)
        return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size())
            return nullptr;
        if (position)
            *position = static_cast<int>(item);
        return &m->items[item];
    }
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        detail::MenuItem& it = m->items[i];
        if (!it.submenu && it.id == item) {
            if (position)
                *position = static_cast<int>(i);
            return &it;
        }
        if (it.submenu)
            if (detail::MenuItem* inner = menuItem(it.submenu, item, flags, position))
                return inner;
    }
    return nullptr;
}

Hmenu newMenu()
{
    Desktop& d = D();
    // Handles step by 4 from nextMenu, so every new menu gets a handle no earlier menu had during
    // the current count.
    Hmenu h = d.nextMenu;
    d.nextMenu += 4;
    d.menus.emplace(h, detail::Menu{});
    return h;
}

}  // namespace

Hmenu CreateMenu() { return newMenu(); }
Hmenu CreatePopupMenu() { return newMenu(); }

bool DestroyMenu(Hmenu menu)
{
    Desktop& d = D();
    detail::Menu* m = d.menu(menu);
    if (!m)
        return false;
    // The submenu handles are gathered before the erase, because erasing destroys the Menu that m
    // points to. A submenu that is already gone just makes the inner call return false.
    std::vector<Hmenu> subs;
    for (const detail::MenuItem& it : m->items)
        if (it.submenu)
            subs.push_back(it.submenu);
    d.menus.erase(menu);
    for (Hmenu s : subs)
        DestroyMenu(s);
    return true;
}

bool AppendMenu(Hmenu menu, UINT flags, std::uintptr_t idOrSubmenu, std::string_view text)
{
    Desktop& d = D();
    detail::Menu* m = d.menu(menu);
    if (!m) {
        d.setLastError(ERROR_INVALID_MENU_HANDLE);
        return false;
    }
    detail::MenuItem item;
    // Separators keep no text. Only the five state bits are stored, so other flags passed in, such
    // as MF_BYPOSITION, are dropped.
    item.text = (flags & MF_SEPARATOR) ? std::string() : std::string(text);
    item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
    if (flags & MF_POPUP) {
        // A popup item must name an existing menu. A plain item's id is cut to 32 bits.
        if (!d.menu(static_cast<Hmenu>(idOrSubmenu))) {
            d.setLastError(ERROR_INVALID_MENU_HANDLE);
            return false;
        }
        item.submenu = static_cast<Hmenu>(idOrSubmenu);
    } else {
        item.id = static_cast<UINT>(idOrSubmenu);
    }
    m->items.push_back(std::move(item));
    return true;
}

Hmenu GetMenu(Hwnd hwnd)
{
    Window* w = D().window(hwnd);
    // A window whose stored menu has since been destroyed reports no menu.
    return w && D().menu(w->menu) ? w->menu : 0;
}

bool SetMenu(Hwnd hwnd, Hmenu menu)
{
    Window* w = D().window(hwnd);
    // Windows with a parent cannot hold a menu. Passing 0 removes the menu, and a nonzero handle
    // must exist.
    if (!w || w->parent || (menu && !D().menu(menu)))
        return false;
    w->menu = menu;
    return true;
}

int GetMenuItemCount(Hmenu menu)
{
    detail::Menu* m = D().menu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(Hmenu menu, int position)
{
    detail::Menu* m = D().menu(menu);
    // 0xFFFFFFFF stands for both a bad position and an item that opens a submenu.
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return 0xFFFFFFFFu;
    const detail::MenuItem& it = m->items[static_cast<std::size_t>(position)];
    return it.submenu ? 0xFFFFFFFFu : it.id;
}

Hmenu GetSubMenu(Hmenu menu, int position)
{
    detail::Menu* m = D().menu(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return 0;
    return m->items[static_cast<std::size_t>(position)].submenu;
}

int GetMenuString(Hmenu menu, UINT item, char* buffer, int max, UINT flags)
{
    detail::MenuItem* it = menuItem(menu, item, flags);
    // The buffer is emptied first, so a missing item still leaves an empty string.
    if (buffer && max > 0)
        buffer[0] = '\0';
    if (!it)
        return 0;
    // With no usable buffer, the full text length is returned. Otherwise the text is cut to max -
    // 1 bytes: "Open" with max 3 gives "Op" and returns 2.
    if (!buffer || max <= 0)
        return static_cast<int>(it->text.size());
    std::size_t n = std::min(it->text.size(), static_cast<std::size_t>(max - 1));
    std::memcpy(buffer, it->text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

UINT GetMenuState(Hmenu menu, UINT item, UINT flags)
{
    detail::MenuItem* it = menuItem(menu, item, flags);
    if (!it)
        return 0xFFFFFFFFu;
    if (it->submenu) {
        // A submenu answers its item count in the high byte, as Windows does.
        int count = GetMenuItemCount(it->submenu);
        // The count is kept to 8 bits, and a submenu that no longer exists counts as 0. Three
        // items give 0x300 together with MF_POPUP and the stored bits.
        return (it->flags | MF_POPUP) | (static_cast<UINT>(std::max(count, 0) & 0xFF) << 8);
    }
    return it->flags;
}

UINT EnableMenuItem(Hmenu menu, UINT item, UINT flags)
{
    detail::MenuItem* it = menuItem(menu, item, flags);
    if (!it)
        return 0xFFFFFFFFu;
    // flags both picks the item, through MF_BYPOSITION, and gives its new gray and disabled bits.
    // The other stored bits are kept, and the old gray and disabled bits are returned.
    UINT previous = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

// Cursor and mouse.

bool GetCursorPos(Point* point)
{
    if (!point)
        return false;
    *point = D().cursor;
    return true;
}

bool SetCursorPos(int x, int y)
{
    Desktop& d = D();
    // The right and bottom edges are exclusive: on a 640 by 480 screen at 0,0, the point (700, -5)
    // becomes (639, 0).
    d.cursor.x = std::clamp(x, d.screen.left, d.screen.right - 1);
    d.cursor.y = std::clamp(y, d.screen.top, d.screen.bottom - 1);
    return true;
}

namespace {

void press(Desktop& d, bool right, bool down)
{
    // The button state changes even when no window lies under the cursor. Then no message is
    // posted.
    Hwnd target = WindowFromPoint(d.cursor);
    (right ? d.rightDown : d.leftDown) = down;
    if (!target)
        return;
    Point client = d.cursor;
    ScreenToClient(target, &client);
    LParam where = MakeLParam(client.x, client.y);
    if (!down) {
        PostMessage(target, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, where);
        return;
    }
    // A press brings the window's top-level window to the front, as a user's click does.
    Hwnd top = d.topLevelOf(target);
    if (top && top != d.foreground) {
        // The foreground is cleared before the call, so SetForegroundWindow runs with no current
        // foreground window.
        d.foreground = 0;
        SetForegroundWindow(top);
    }
    DWORD button = right ? 2 : 1;
    // A second press counts as a double click only on the same window and button, within 500 clock
    // units of the first and within 2 pixels on each axis.
    bool twice = d.lastClick.hwnd == target && d.lastClick.button == button && d.now - d.lastClick.time <= 500 &&
                 std::abs(d.lastClick.at.x - d.cursor.x) <= 2 && std::abs(d.lastClick.at.y - d.cursor.y) <= 2;
    UINT message = right ? (twice ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : (twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
    // After a double click the memory is cleared, so a third quick click is a plain press again.
    // Presses at 100, 400 and 600 give down, double click, down.
    d.lastClick = twice ? Desktop::LastClick{} : Desktop::LastClick{target, button, d.now, d.cursor};
    // The button's MK_ flag is the only key state sent, whatever else is held down.
    PostMessage(target, message, right ? MK_RBUTTON : MK_LBUTTON, where);
}

}  // namespace

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, std::uintptr_t extraInfo)
{
    (void)data;
    (void)extraInfo;
    Desktop& d = D();
    // The cursor moves before any button is pressed, so a combined move and press lands at the new
    // point. The button flags then run in the fixed order left down, left up, right down, right
    // up.
    if (flags & MOUSEEVENTF_MOVE) {
        if (flags & MOUSEEVENTF_ABSOLUTE) {
            // Absolute moves come normalised to 0..65535 across the screen.
            int x = static_cast<int>(static_cast<long long>(dx) * d.screen.width() / 65536);
            int y = static_cast<int>(static_cast<long long>(dy) * d.screen.height() / 65536);
            SetCursorPos(x, y);
        } else {
            SetCursorPos(d.cursor.x + static_cast<int>(dx), d.cursor.y + static_cast<int>(dy));
        }
    }
    if (flags & MOUSEEVENTF_LEFTDOWN)
        press(d, false, true);
    if (flags & MOUSEEVENTF_LEFTUP)
        press(d, false, false);
    if (flags & MOUSEEVENTF_RIGHTDOWN)
        press(d, true, true);
    if (flags & MOUSEEVENTF_RIGHTUP)
        press(d, true, false);
}

short GetAsyncKeyState(int virtualKey)
{
    Desktop& d = D();
    // Only the two mouse buttons are tracked, so any other key reads as up. Only the high bit is
    // ever set.
    bool down = (virtualKey == VK_LBUTTON && d.leftDown) || (virtualKey == VK_RBUTTON && d.rightDown);
    return down ? static_cast<short>(0x8000) : 0;
}

bool MessageBeep(UINT type)
{
    (void)type;
    // Beeps are only counted, for BeepCount to read.
    ++D().beeps;
    return true;
}

}  // namespace win
