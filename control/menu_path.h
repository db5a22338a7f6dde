#pragma once
// Firing a menu item of another program's window by its path, as a user
// would choose it: "ファイル|開く" by the items' names, "&F|&O" by their hot
// keys. The item is found through the menu functions and chosen by the
// message sequence a menu choice sends, ending in WM_COMMAND.

#include <string_view>

#include "win/types.h"

namespace control {

// Where a menu path leads: the window, its menu bar, the (sub)menu holding
// the item and the item's position; position -1 and the handles 0 when the
// path leads nowhere.
struct MenuItemLocation {
    win::Hwnd window = 0;
    win::Hmenu menuBar = 0;
    win::Hmenu menu = 0;
    int position = -1;
};

// The position in `menu` of the first item that is neither empty, grayed nor
// disabled and matches `text`: its name exactly (name mode), or its hot key
// or shortcut text ignoring letter case (hot-key mode). -1 when none.
int FindMenuItem(win::Hmenu menu, std::string_view text, bool hotKeyMode);
// Follows the path through the window's menu bar. Segments are separated by
// "|"; an "&" restarts its segment after it in hot-key mode.
MenuItemLocation LocateMenuPath(win::Hwnd window, std::string_view path);
// Sends the messages of a menu choice of the located item and posts its
// WM_COMMAND; false for an item that opens a submenu.
bool ClickMenuItem(const MenuItemLocation& location);
// LocateMenuPath then ClickMenuItem; false when the window is none.
bool ClickMenuPath(win::Hwnd window, std::string_view path);

}  // namespace control
