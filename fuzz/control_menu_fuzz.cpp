// Menu item texts read from another program's menu bar, and the menu paths a
// host asks for: any bytes are matched without a fault. The input is cut at
// every byte 0: the first piece is the path, the others are the items of the
// menu bar, each also holding a popup of all the items (a first byte 0x01
// grays an item). A located item is one of the menu's, neither grayed nor
// disabled, and a click on a popup's own item sends nothing.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "control/menu_path.h"
#include "win/sim.h"
#include "win/window.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> pieces;
    while (true) {
        std::size_t end = in.find('\0');
        pieces.push_back(in.substr(0, end));
        if (end == std::string_view::npos || pieces.size() > 64)
            break;
        in.remove_prefix(end + 1);
    }
    const std::string_view path = pieces.front();
    const std::vector<std::string_view> items(pieces.begin() + 1, pieces.end());

    auto fill = [&items](win::Hmenu menu) {
        win::UINT id = 100;
        for (std::string_view item : items) {
            win::UINT flags = win::MF_STRING;
            if (!item.empty() && item.front() == '\x01') {
                flags |= win::MF_GRAYED;
                item.remove_prefix(1);
            }
            win::AppendMenu(menu, flags, id++, item);
        }
    };
    win::Hmenu bar = win::CreateMenu();
    for (std::string_view item : items) {
        win::Hmenu popup = win::CreatePopupMenu();
        fill(popup);
        win::AppendMenu(bar, win::MF_POPUP, popup, item);
    }
    int sent = 0;
    win::WindowParams p;
    p.className = "Frame";
    p.menu = bar;
    p.rect = {0, 0, 200, 100};
    p.proc = [&sent](win::Hwnd h, win::UINT m, win::WParam w, win::LParam l) -> win::LResult {
        ++sent;
        return win::DefWindowProc(h, m, w, l);
    };
    win::Hwnd frame = win::CreateWindow(p);
    sent = 0;

    for (bool hotKey : {false, true}) {
        int position = control::FindMenuItem(bar, path, hotKey);
        if (position >= static_cast<int>(items.size()))
            std::abort();
    }
    control::MenuItemLocation at = control::LocateMenuPath(frame, path);
    if (at.position >= 0) {
        if (at.window != frame || at.menuBar != bar || at.position >= win::GetMenuItemCount(at.menu))
            std::abort();
        if (win::GetMenuState(at.menu, static_cast<win::UINT>(at.position), win::MF_BYPOSITION) & win::MF_GRAYED)
            std::abort();
        bool popup = win::GetSubMenu(at.menu, at.position) != 0;
        bool clicked = control::ClickMenuItem(at);
        if (popup && (clicked || sent != 0))
            std::abort();
    } else if (at.window != 0 || at.menu != 0) {
        std::abort();
    }
    win::sim::ResetDesktop();
    return 0;
}
