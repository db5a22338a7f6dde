/*
 * Splits a "|"-separated path into segments, matches each against the enabled items of the current
 * menu by name or by hot key, and descends through submenus; the item found is then chosen by
 * imitating a user's menu choice with a fixed message sequence. LocateMenuPath drives
 * FindMenuItem, which relies on splitItemText to take each item's text apart; ClickMenuItem acts
 * only on the location it is given, and ClickMenuPath chains the two.
 */
#include "control/menu_path.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "control/cp932_scan.h"
#include "control/window_utils.h"
#include "win/window.h"

namespace control {

using namespace win;

namespace {

// An item's text split into what the matching compares.
struct ItemText {
    std::string name;
    std::string hotKey;  // one byte, empty when the item has none
    std::string shortcut;
};

ItemText splitItemText(std::string_view text)
{
    ItemText item;
    std::size_t control = std::string_view::npos;
    // Stepping by CharBytes keeps the test on lead bytes; the first byte below 32 ends the name
    // and starts the shortcut text.
    for (std::size_t i = 0; i < text.size(); i += CharBytes(text, i))
        if (static_cast<unsigned char>(text[i]) < 32) {
            control = i;
            break;
        }
    std::string_view name = text.substr(0, control);
    if (control != std::string_view::npos)
        item.shortcut = std::string(text.substr(control + 1));

    // "Name(&K)": the hot key in brackets after the name (or before it).
    std::size_t bracket = FindText(name, "(&");
    if (bracket != std::string_view::npos && name.size() >= bracket + 4) {
        // For "Open(&O)" the hot key is "O" and the name "Open"; for "(&O)Open" the bracket is at
        // 0 and the name is what follows it. When the closing bracket is not in place the name
        // stays whole with no hot key, and the "&" form is not tried.
        if (name[bracket + 3] == ')') {
            item.hotKey = std::string(1, name[bracket + 2]);
            if (bracket == 0)
                name = name.size() <= 4 ? std::string_view{} : name.substr(4);
            else
                name = name.substr(0, bracket);
        }
        item.name = std::string(name);
        return item;
    }
    // "Na&me": the hot key is the byte after the "&".
    std::size_t amp = FindChar(name, '&');
    if (amp != std::string_view::npos && amp + 1 < name.size()) {
        item.hotKey = std::string(1, name[amp + 1]);
        if (amp == 0)
            name = name.size() <= 2 ? std::string_view{} : name.substr(2);
        else
            name = name.substr(0, amp);
    }
    item.name = std::string(name);
    return item;
}

}  // namespace

int FindMenuItem(Hmenu menu, std::string_view text, bool hotKeyMode)
{
    int count = GetMenuItemCount(menu);
    if (count <= 0 || text.empty())
        return -1;
    for (int position = 0; position < count; ++position) {
        char buffer[254] = {};
        int n = GetMenuString(menu, static_cast<UINT>(position), buffer, sizeof buffer, MF_BYPOSITION);
        if (n <= 0)
            continue;
        // The count is clamped to the buffer and the text cut at its first NUL, so the view never
        // extends past the copied bytes.
        std::string_view read(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1)));
        read = CutChars(read.substr(0, read.find('\0')), sizeof buffer - 1);
        if (read.empty())
            continue;
        UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
        // GetMenuState returns 0xFFFFFFFF for a missing item; such items, and grayed or disabled
        // ones, are never matched.
        if (state == 0xFFFFFFFFu || (state & (MF_GRAYED | MF_DISABLED)))
            continue;
        ItemText item = splitItemText(read);
        bool match = hotKeyMode ? (!item.hotKey.empty() && EqualsIgnoreCase(text, item.hotKey)) ||
                                      (!item.shortcut.empty() && EqualsIgnoreCase(text, item.shortcut))
                                : text == item.name;
        if (match)
            return position;
    }
    return -1;
}

MenuItemLocation LocateMenuPath(Hwnd window, std::string_view path)
{
    MenuItemLocation result;
    Hmenu bar = GetMenu(window);
    if (!bar || path.empty())
        return result;
    Hmenu current = bar;
    std::string segment;
    bool hotKeyMode = false;
    for (std::size_t i = 0; i < path.size();) {
        std::size_t n = CharBytes(path, i);
        // "|" and "&" count only as single-byte characters, so a trail byte of a double-byte
        // character never splits a segment.
        if (n == 1 && path[i] == '|') {
            if (!segment.empty()) {
                int position = FindMenuItem(current, segment, hotKeyMode);
                if (position < 0)
                    return result;
                // A segment naming an item without a submenu leaves current zero, and the next
                // lookup then finds nothing.
                current = GetSubMenu(current, position);
            }
            segment.clear();
            hotKeyMode = false;
        } else if (n == 1 && path[i] == '&') {
            segment.clear();
            hotKeyMode = true;
        } else {
            segment += path.substr(i, n);
        }
        i += n;
    }
    if (current && !segment.empty()) {
        int position = FindMenuItem(current, segment, hotKeyMode);
        if (position >= 0)
            result = {window, bar, current, position};
    }
    return result;
}

bool ClickMenuItem(const MenuItemLocation& location)
{
    try {
        const Hwnd w = location.window;
        if (!IsWindow(w) || !location.menuBar || !location.menu)
            return false;
        auto id = static_cast<std::int32_t>(GetMenuItemID(location.menu, location.position));
        if (id < 0)
            return false;  // the item opens a submenu
        const auto command = static_cast<unsigned>(id) & 0xFFFFu;
        SendToWindow(w, WM_ENTERMENULOOP, 0, 0);
        SendToWindow(w, WM_INITMENU, location.menuBar, 0);
        for (int i = 0; i < 3; ++i)
            SendToWindow(w, WM_ENTERIDLE, MSGF_MENU, static_cast<LParam>(location.menuBar));
        SendToWindow(w, WM_CAPTURECHANGED, 0, 0);
        SendToWindow(w, WM_MENUSELECT, MakeWParam(command, 0xFFFFu), 0);
        SendToWindow(w, WM_EXITMENULOOP, 0, 0);
        // WM_COMMAND is posted rather than sent, so the target runs the command from its own queue
        // after this sequence returns.
        PostMessage(w, WM_COMMAND, command, 0);
        SendToWindow(w, WM_NCACTIVATE, 0, 0);
        Rect client;
        if (!GetClientRect(w, &client))
            return false;
        // A mouse move to the client area's middle and the cursor notification end the imitated
        // choice; the result is whether that last notification was sent.
        PostMessage(w, WM_MOUSEMOVE, 0, MakeLParam(client.left + client.right / 2, client.top + client.bottom / 2));
        return SendNotifyMessage(w, WM_SETCURSOR, w, 0x02000001);
    } catch (...) {
        return false;
    }
}

bool ClickMenuPath(Hwnd window, std::string_view path)
{
    if (window == 0 || !IsWindow(window))
        return false;
    return ClickMenuItem(LocateMenuPath(window, path));
}

}  // namespace control
