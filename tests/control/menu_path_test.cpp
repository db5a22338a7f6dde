// Menu items found by name and by hot key, and chosen by the message
// sequence of a menu choice: on fixture menus for the item-text rules, and on
// the AutoCAD stand-in's menu bar for the click.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acad/install.h"
#include "acad/instance.h"
#include "control/catalogue.h"
#include "control/menu_path.h"
#include "runtime/cp932.h"
#include "support/case_names.h"
#include "win/sim.h"
#include "win/window.h"

using namespace control;
using namespace win;
using testcases::PrintTo;

namespace {

using testcases::PrintTo;

// Converts a UTF-8 literal to code page 932 bytes, the encoding in which these tests build menu
// texts and search texts.
std::string sj(const char* utf8) { return rt::ToCp932(utf8); }

// A popup of items given by their texts (UTF-8); texts starting with "-" are
// grayed, "~" disabled, "*" open a submenu with one item "Inner".
Hmenu popup(const std::vector<std::string>& items)
{
    Hmenu menu = CreatePopupMenu();
    // Command ids count up from 100 for plain, grayed and disabled items alike, so the third such
    // item gets 102; a submenu entry takes no id, and its one inner item always has id 900.
    UINT id = 100;
    for (const std::string& item : items) {
        std::string text = item;
        UINT flags = MF_STRING;
        if (!text.empty() && (text[0] == '-' || text[0] == '~')) {
            flags |= text[0] == '-' ? MF_GRAYED : MF_DISABLED;
            text.erase(0, 1);
        }
        if (!text.empty() && text[0] == '*') {
            Hmenu sub = CreatePopupMenu();
            AppendMenu(sub, MF_STRING, 900, "Inner");
            // The '*' marker is skipped in the text, and the submenu's handle goes where a plain
            // item's id would.
            AppendMenu(menu, MF_POPUP, sub, sj(text.c_str() + 1));
            continue;
        }
        AppendMenu(menu, flags, id++, sj(text.c_str()));
    }
    return menu;
}

// expected is the zero-based position FindMenuItem returns, -1 for no match; hotKey picks matching
// by hot key instead of by name.
struct FindCase {
    const char* name;
    std::vector<std::string> items;
    std::string text;  // UTF-8
    bool hotKey;
    int expected;
};

class FindItem : public ::testing::TestWithParam<FindCase> {
protected:
    sim::TemporaryMachine machine;
};

}  // namespace

TEST_P(FindItem, MatchesNameOrHotKey)
{
    const FindCase& c = GetParam();
    EXPECT_EQ(FindMenuItem(popup(c.items), sj(c.text.c_str()), c.hotKey), c.expected);
}

// Name mode compares case-sensitively with the text before "(&" or before a tab; an '&' inside
// ends the name ("Save &As" names "Save "), a leading '&' leaves the text after the hot key letter
// ("&File" names "ile"), and "(&F)" first names what follows. Hot key mode matches the letter
// after '&', or the text after the tab, in any case. A bracket with no close gives no hot key and
// keeps the whole text as the name. Grayed and disabled items are skipped, and an empty search
// text matches nothing.
INSTANTIATE_TEST_SUITE_P(
    ItemTexts, FindItem,
    ::testing::Values(
        FindCase{"NameBeforeBracketedHotKey", {"ファイル(&F)", "編集(&E)"}, "編集", false, 1},
        FindCase{"NameOfAnItemWithShortcut", {"新規(&N)", "開く(&O)...\tCtrl+O"}, "開く", false, 1},
        FindCase{"BracketedHotKeyAnyCase", {"ファイル(&F)", "編集(&E)"}, "e", true, 1},
        FindCase{"ShortcutTextInHotKeyMode", {"開く(&O)...\tCtrl+O"}, "ctrl+o", true, 0},
        FindCase{"AmpersandFirstLeavesTheRest", {"&File", "&Edit"}, "ile", false, 0},
        FindCase{"AmpersandFirstIsNotTheWord", {"&File"}, "File", false, -1},
        FindCase{"AmpersandInsideKeepsTheBlank", {"Save", "Save &As"}, "Save ", false, 1},
        FindCase{"AmpersandHotKey", {"Save", "Save &As"}, "a", true, 1},
        FindCase{"BracketFirstNamesWhatFollows", {"(&F)ファイル"}, "ファイル", false, 0},
        FindCase{"BracketWithoutCloseHasNoHotKey", {"Abc(&Fx"}, "F", true, -1},
        FindCase{"BracketWithoutCloseKeepsName", {"Abc(&Fx"}, "Abc(&Fx", false, 0},
        FindCase{"NameModeIsCaseSensitive", {"Edit"}, "edit", false, -1},
        FindCase{"GrayedItemsAreSkipped", {"-Undo", "Undo"}, "Undo", false, 1},
        FindCase{"DisabledItemsAreSkipped", {"~Undo"}, "Undo", false, -1},
        FindCase{"EmptyTextFindsNothing", {"A"}, "", false, -1},
        FindCase{"TwoByteNameWithAmpersandFirst", {"&X"}, "", false, -1}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// A window of the host with a menu bar, recording what it is sent.
class MenuWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar = CreateMenu();
        // The file popup holds a plain item at position 0, a submenu at 1 and a grayed item at 2.
        AppendMenu(bar, MF_POPUP, popup({"開く(&O)", "*最近(&R)", "-灰色(&G)"}), sj("ファイル(&F)"));
        AppendMenu(bar, MF_POPUP, popup({"Aa", "ボタン"}), sj("ポート(&P)"));  // 83 7C: a "|" as trail byte
        AppendMenu(bar, MF_POPUP, popup({"Bb"}), sj("表示(&V)"));
        // The third bar entry is grayed by position, so any path through it has to fail.
        EnableMenuItem(bar, 2, MF_BYPOSITION | MF_GRAYED);
        WindowParams p;
        p.className = "Frame";
        p.caption = "Frame";
        p.rect = {0, 0, 400, 300};
        p.menu = bar;
        // Every message number is recorded before default handling, so tests can see exactly what
        // reached the window.
        p.proc = [this](Hwnd h, UINT m, WParam w, LParam l) -> LResult {
            sent.push_back(m);
            return DefWindowProc(h, m, w, l);
        };
        window = CreateWindow(p);
        // Cleared after creation, so only messages caused by the test itself remain.
        sent.clear();
    }
    sim::TemporaryMachine machine;
    Hmenu bar = 0;
    Hwnd window = 0;
    std::vector<UINT> sent;
};

}  // namespace

// position is the item's index within the menu that holds it; a failed lookup must give -1 and
// null window and menu.
struct PathCase {
    const char* name;
    std::string path;  // UTF-8
    bool found;
    int position;
};

class MenuPaths : public MenuWindow, public ::testing::WithParamInterface<PathCase> {};

TEST_P(MenuPaths, LeadToTheItem)
{
    const PathCase& c = GetParam();
    MenuItemLocation at = LocateMenuPath(window, sj(c.path.c_str()));
    if (!c.found) {
        EXPECT_EQ(at.position, -1);
        EXPECT_EQ(at.window, 0u);
        EXPECT_EQ(at.menu, 0u);
        return;
    }
    EXPECT_EQ(at.window, window);
    EXPECT_EQ(at.menuBar, bar);
    EXPECT_EQ(at.position, c.position);
}

// '|' splits segments and empty segments are skipped; "&x" selects by hot key in any case, and an
// '&' inside a segment restarts it, so "Fi&f" acts as "&f". A submenu can itself be the target
// (position 1). A grayed item fails the path whether it is the target or on the way, and so does
// going past an item that has no submenu. A 0x7C trail byte of a two-byte character does not split
// the path.
INSTANTIATE_TEST_SUITE_P(
    Paths, MenuPaths,
    ::testing::Values(PathCase{"ByName", "ファイル|開く", true, 0}, PathCase{"ByHotKey", "&F|&O", true, 0},
                      PathCase{"ByHotKeyLowerCase", "&f|&o", true, 0},
                      PathCase{"AmpersandRestartsTheSegment", "Fi&f|x&o", true, 0},
                      PathCase{"LeadingAndDoubleSeparators", "|ファイル||開く", true, 0},
                      PathCase{"SubmenuItself", "ファイル|最近", true, 1},
                      PathCase{"ThroughASubmenu", "ファイル|最近|Inner", true, 0},
                      PathCase{"GrayedTarget", "ファイル|灰色", false, -1},
                      PathCase{"GrayedOnTheWay", "表示|Bb", false, -1},
                      PathCase{"TrailBarIsNoSeparator", "ポート|ボタン", true, 1},
                      PathCase{"UnknownItem", "ファイル|閉じる", false, -1}, PathCase{"Empty", "", false, -1},
                      PathCase{"PastALeaf", "ファイル|開く|X", false, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A submenu is no command, so the click is refused, and even after the queue is drained the window
// has been sent nothing.
TEST_F(MenuWindow, ClickingASubmenuSendsNothing)
{
    EXPECT_FALSE(ClickMenuPath(window, sj("ファイル|最近")));
    Msg msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    EXPECT_TRUE(sent.empty());
}

TEST_F(MenuWindow, NoMenuPathOnNoWindow)
{
    EXPECT_FALSE(ClickMenuPath(0, sj("ファイル|開く")));
    // Neither a null handle nor a value naming no window yields a menu.
    EXPECT_FALSE(ClickMenuPath(0x999, sj("ファイル|開く")));
}

// A menu choice on the stand-in: the messages of a menu loop in order, then
// the posted WM_COMMAND of the item.
TEST(MenuClick, ChoosesTheStandInsMenuItemWithTheMenuLoopMessages)
{
    sim::TemporaryMachine machine;
    acad::InstallOptions japanese;
    japanese.language = acad::Language::Japanese;
    // The Japanese install gives the frame menu texts that match the code page 932 paths used
    // below.
    auto lt = acad::Installation::Install(acad::Release::LT98, japanese);
    InitProductCatalogue();
    ProcessInformation info;
    // The launch only starts the process; RunPrograms then lets it run until the instance and its
    // frame exist.
    ASSERT_TRUE(ProductLaunch(3, "", "", 0, &info));
    sim::RunPrograms();
    std::shared_ptr<acad::Instance> acadInstance = lt->lastInstance();
    ASSERT_TRUE(acadInstance);
    Hwnd frame = acadInstance->windows().mainFrame;
    Hmenu menuBar = GetMenu(frame);

    ASSERT_TRUE(ClickMenuPath(frame, sj("ファイル|開く")));
    sim::RunPrograms();
    std::vector<acad::Instance::FrameMessage> got = acadInstance->frameMessages();
    std::vector<acad::Instance::FrameMessage> expected = {
        {WM_ENTERMENULOOP, 0, 0},      {WM_INITMENU, menuBar, 0},       {WM_ENTERIDLE, MSGF_MENU, LParam(menuBar)},
        {WM_ENTERIDLE, MSGF_MENU, LParam(menuBar)}, {WM_ENTERIDLE, MSGF_MENU, LParam(menuBar)},
        {WM_CAPTURECHANGED, 0, 0},     {WM_MENUSELECT, MakeWParam(102, 0xFFFF), 0},
        {WM_EXITMENULOOP, 0, 0},       {WM_NCACTIVATE, 0, 0},
    };
    // At least three messages must follow the fixed menu-loop sequence; the comparison of rest
    // below then requires exactly those three, in that order.
    ASSERT_GE(got.size(), expected.size() + 3);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got[i].message, expected[i].message) << i;
        EXPECT_EQ(got[i].wParam, expected[i].wParam) << i;
        EXPECT_EQ(got[i].lParam, expected[i].lParam) << i;
    }
    // Then, as the stand-in gets to them: the command, the mouse move to the
    // client area's centre and the cursor notification.
    std::vector<UINT> rest;
    for (std::size_t i = expected.size(); i < got.size(); ++i)
        rest.push_back(got[i].message);
    EXPECT_EQ(rest, (std::vector<UINT>{WM_SETCURSOR, WM_COMMAND, WM_MOUSEMOVE}));
    Rect client;
    GetClientRect(frame, &client);
    // The mouse move, the last message, points at the client centre: a client of 400 by 300 would
    // give (200, 150).
    EXPECT_EQ(got.back().lParam, MakeLParam(client.right / 2, client.bottom / 2));
    // The choice is recorded with the item's full text, hot key marker and tab shortcut included.
    EXPECT_EQ(acadInstance->menuChoices(), (std::vector<std::string>{"開く(&O)...\tCtrl+O"}));

    // By hot key, in any letter case.
    ASSERT_TRUE(ClickMenuPath(frame, "&f|&S"));
    sim::RunPrograms();
    EXPECT_EQ(acadInstance->menuChoices().back(), "上書き保存(&S)\tCtrl+S");
    EXPECT_FALSE(ClickMenuPath(frame, sj("編集|元に戻す"))) << "a grayed item";
    // Pairs with InitProductCatalogue above.
    DoneProductCatalogue();
}
