// Windows of the simulated desktop: enumeration orders, caption and text,
// menus, a click reaching the deepest window, foreground and placement.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "win/process.h"
#include "win/sim.h"
#include "win/window.h"

using namespace win;

namespace {

// A 256-byte buffer; longer texts come back cut to 255 characters.
std::string textOf(Hwnd h)
{
    char buffer[256];
    GetWindowText(h, buffer, sizeof buffer);
    return buffer;
}

// With the defaults the window is top-level, has an empty rectangle and no owner.
Hwnd make(const std::string& cls, const std::string& caption, Hwnd parent = 0, Rect rect = {}, Hwnd owner = 0)
{
    WindowParams p;
    p.className = cls;
    p.caption = caption;
    p.parent = parent;
    p.owner = owner;
    p.rect = rect;
    return CreateWindow(p);
}

std::vector<std::string> captions(const std::vector<Hwnd>& windows)
{
    std::vector<std::string> out;
    for (Hwnd h : windows) {
        char buffer[100];
        GetWindowText(h, buffer, sizeof buffer);
        out.push_back(buffer);
    }
    return out;
}

// The callback always returns true, so every descendant is collected in the order EnumChildWindows
// visits them.
std::vector<Hwnd> children(Hwnd parent)
{
    std::vector<Hwnd> out;
    EnumChildWindows(parent, [&](Hwnd h) {
        out.push_back(h);
        return true;
    });
    return out;
}

std::vector<Hwnd> topLevel()
{
    std::vector<Hwnd> out;
    EnumWindows([&](Hwnd h) {
        out.push_back(h);
        return true;
    });
    return out;
}

// Another program whose edit window answers WM_GETTEXT with a text of its own.
class EditProgram : public Program {
public:
    // The window's stored caption and the text its procedure answers with are kept different so
    // the tests can tell which path was taken.
    explicit EditProgram(std::string text) : text_(std::move(text)) {}
    void start(ProcessContext&) override
    {
        Hwnd frame = make("Afx:400000:b:1", "Main");
        WindowParams p;
        p.className = "Edit";
        p.caption = "Headlands";
        p.parent = frame;
        // w is the buffer size in bytes, so at most w - 1 characters are copied and followed by a
        // zero; the count copied is returned. With a 64-byte buffer and the 13-character text, all
        // 13 are copied and 13 is returned.
        p.proc = [this](Hwnd h, UINT m, WParam w, LParam l) -> LResult {
            if (m == WM_GETTEXTLENGTH)
                return static_cast<LResult>(text_.size());
            if (m == WM_GETTEXT) {
                std::string cut = text_.substr(0, w ? w - 1 : 0);
                std::copy(cut.begin(), cut.end(), reinterpret_cast<char*>(l));
                reinterpret_cast<char*>(l)[cut.size()] = '\0';
                return static_cast<LResult>(cut.size());
            }
            // Every other message, including creation, is left to the default procedure.
            return DefWindowProc(h, m, w, l);
        };
        CreateWindow(p);
    }

private:
    std::string text_;
};

class Windows : public ::testing::Test {
protected:
    // The desktop is reset before and after each test so windows, threads and foreground state do
    // not carry over.
    void SetUp() override { sim::ResetDesktop(); }
    void TearDown() override { sim::ResetDesktop(); }
};

}  // namespace

TEST_F(Windows, HandlesAreNonZeroAndNeverReused)
{
    Hwnd a = make("A", "a");
    DestroyWindow(a);
    Hwnd b = make("B", "b");
    EXPECT_NE(a, 0u);
    // b is created after a is destroyed and still gets a different handle.
    EXPECT_NE(a, b);
    EXPECT_FALSE(IsWindow(a));
    EXPECT_TRUE(IsWindow(b));
}

TEST_F(Windows, TopLevelWindowsEnumerateFrontFirst)
{
    Hwnd first = make("T", "first");
    Hwnd second = make("T", "second");
    Hwnd third = make("T", "third");
    // Each new top-level window goes in front, so the windows are listed newest first.
    EXPECT_EQ(captions(topLevel()), (std::vector<std::string>{"third", "second", "first"}));
    SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(captions(topLevel()), (std::vector<std::string>{"first", "third", "second"}));
    // Trace: after this and the next call the order is second (topmost), third, first; the topmost
    // band stays ahead of third even though third was raised later.
    SetWindowPos(second, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(third, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // A topmost window stays in front of windows brought to the top after it.
    EXPECT_EQ(captions(topLevel()), (std::vector<std::string>{"second", "third", "first"}));
    // second leaves the topmost band at the front of the ordinary windows (second, third, first);
    // raising first then gives first, second, third.
    SetWindowPos(second, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(captions(topLevel()), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(GetWindow(third, GW_HWNDFIRST), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(first, GW_HWNDLAST), third);
    // first is at the front, so there is no window before it.
    EXPECT_EQ(GetWindow(first, GW_HWNDPREV), 0u);
}

TEST_F(Windows, DescendantsEnumerateDepthFirstInCreationOrder)
{
    Hwnd frame = make("Frame", "frame");
    Hwnd a = make("C", "a", frame);
    make("C", "a1", a);
    make("C", "a2", a);
    Hwnd b = make("C", "b", frame);
    make("C", "b1", b);
    // Depth first: each child is followed by all of its descendants before the next sibling.
    EXPECT_EQ(captions(children(frame)), (std::vector<std::string>{"a", "a1", "a2", "b", "b1"}));
    EXPECT_EQ(GetWindow(frame, GW_CHILD), a);
    // GW_HWNDNEXT steps to the next sibling, b, not into a's children.
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    // Bringing a child to the top makes it the first child.
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(frame, GW_CHILD), b);
    EXPECT_EQ(captions(children(frame)), (std::vector<std::string>{"b", "b1", "a", "a1", "a2"}));
}

TEST_F(Windows, EnumerationStopsWhenTheCallbackSaysSoAndSkipsWindowsGoneMeanwhile)
{
    Hwnd frame = make("Frame", "frame");
    Hwnd a = make("C", "a", frame);
    Hwnd b = make("C", "b", frame);
    make("C", "c", frame);
    std::vector<Hwnd> seen;
    EnumChildWindows(frame, [&](Hwnd h) {
        seen.push_back(h);
        if (h == a)
            DestroyWindow(b);
        return true;
    });
    EXPECT_EQ(captions(seen), (std::vector<std::string>{"a", "c"}));
    seen.clear();
    // Returning false stops after the first window and makes EnumChildWindows itself return false.
    EXPECT_FALSE(EnumChildWindows(frame, [&](Hwnd h) {
        seen.push_back(h);
        return false;
    }));
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(Windows, ThreadWindowsIncludeOwnedOnesAndNotChildren)
{
    ThreadId other = sim::CreateThread();
    Hwnd frame = 0;
    Hwnd dialog = 0;
    {
        // Windows created inside this scope belong to the other thread.
        sim::ThreadScope as(other);
        frame = make("Afx:400000:b:1", "frame");
        make("MDIClient", "", frame);
        // Parent 0 with owner frame makes the dialog a top-level window owned by the frame.
        dialog = make("#32770", "ｽﾀｰﾄｱｯﾌﾟ", 0, {}, frame);
    }
    make("Host", "host");
    std::vector<Hwnd> mine;
    EnumThreadWindows(other, [&](Hwnd h) {
        mine.push_back(h);
        return true;
    });
    // Only the two top-level windows of the other thread: the MDIClient child and the current
    // thread's host window are not listed.
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0], dialog);  // an owned window stays above its owner
    EXPECT_EQ(mine[1], frame);
    // For an owned top-level window GetParent returns its owner.
    EXPECT_EQ(GetParent(dialog), frame);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), frame);
    EXPECT_EQ(GetAncestor(dialog, GA_ROOTOWNER), frame);
}

TEST_F(Windows, AnotherProgramsWindowShowsItsCaptionToGetWindowTextAndItsTextToWmGetText)
{
    sim::SpawnProgram(std::make_unique<EditProgram>("Command: LINE"));
    // Runs the spawned program's start, which creates its windows.
    sim::RunPrograms();
    // The frame's caption is "Main", so the empty caption given here still finds it by class.
    Hwnd frame = FindWindow("Afx:400000:b:1", "");
    ASSERT_NE(frame, 0u);
    Hwnd edit = GetWindow(frame, GW_CHILD);
    // GetWindowText on another program's window returns the stored caption without calling its
    // procedure: 9 characters.
    EXPECT_EQ(textOf(edit), "Headlands");
    EXPECT_EQ(GetWindowTextLength(edit), 9);
    // SendMessage reaches the procedure, which answers with its own text of 13 characters.
    EXPECT_EQ(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 13);
    char buffer[64] = {};
    EXPECT_EQ(SendMessage(edit, WM_GETTEXT, sizeof buffer, reinterpret_cast<LParam>(buffer)), 13);
    EXPECT_EQ(std::string(buffer), "Command: LINE");
}

TEST_F(Windows, OwnWindowsAnswerGetWindowTextThroughTheirProcedure)
{
    WindowParams p;
    p.className = "Label";
    p.caption = "stored";
    p.proc = [](Hwnd h, UINT m, WParam w, LParam l) -> LResult {
        if (m == WM_GETTEXT) {
            std::strncpy(reinterpret_cast<char*>(l), "answered", w);
            return 8;
        }
        return DefWindowProc(h, m, w, l);
    };
    Hwnd h = CreateWindow(p);
    // For the test's own window, GetWindowText asks the procedure, so its answer replaces the
    // stored caption.
    EXPECT_EQ(textOf(h), "answered");
}

TEST_F(Windows, TextsAreCutToTheBuffer)
{
    Hwnd h = make(std::string(150, 'K'), std::string(300, 'x'));
    char buffer[100];
    // A 100-byte buffer holds 99 characters plus the zero, so both the 150-character class and the
    // 300-character caption are cut to 99.
    EXPECT_EQ(GetClassName(h, buffer, sizeof buffer), 99);
    EXPECT_EQ(std::string(buffer), std::string(99, 'K'));
    EXPECT_EQ(GetWindowText(h, buffer, sizeof buffer), 99);
    EXPECT_TRUE(SetWindowText(h, "new"));
    EXPECT_EQ(textOf(h), "new");
    // An unknown handle gives 0 and writes no name.
    EXPECT_EQ(GetClassName(0x1234, buffer, sizeof buffer), 0);
}

TEST_F(Windows, ChildRectanglesAreRelativeToTheParentsClientArea)
{
    WindowParams p;
    p.className = "Frame";
    p.rect = {100, 50, 740, 530};
    p.clientMargins = {4, 30, 4, 4};
    Hwnd frame = CreateWindow(p);
    Hwnd child = make("Child", "c", frame, {10, 20, 110, 70});
    Rect r;
    ASSERT_TRUE(GetWindowRect(child, &r));
    // The frame's client area starts at (100 + 4, 50 + 30) = (104, 80), so the child's (10, 20,
    // 110, 70) lands at (114, 100, 214, 150) on the screen.
    EXPECT_EQ(r, (Rect{114, 100, 214, 150}));
    ASSERT_TRUE(GetClientRect(frame, &r));
    // Width 740 - 100 - 4 - 4 = 632 and height 530 - 50 - 30 - 4 = 446.
    EXPECT_EQ(r, (Rect{0, 0, 632, 446}));
    ASSERT_TRUE(MoveWindow(frame, 0, 0, 640, 480, true));
    ASSERT_TRUE(GetWindowRect(child, &r));
    // After the move the client origin is (4, 30), so the child sits at (14, 50, 114, 100).
    EXPECT_EQ(r, (Rect{14, 50, 114, 100}));
}

TEST_F(Windows, ShowStatesAndTheirPlacement)
{
    Hwnd h = make("Frame", "f", 0, {10, 10, 210, 110});
    EXPECT_TRUE(ShowWindow(h, SW_SHOWMAXIMIZED));
    EXPECT_TRUE(IsZoomed(h));
    Rect r;
    GetWindowRect(h, &r);
    // A maximised window covers the whole of sim::Screen().
    EXPECT_EQ(r, sim::Screen());
    ShowWindow(h, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(h));
    EXPECT_FALSE(IsZoomed(h));
    ShowWindow(h, SW_RESTORE);
    GetWindowRect(h, &r);
    // Restoring brings back the rectangle held before maximising.
    EXPECT_EQ(r, (Rect{10, 10, 210, 110}));
    EXPECT_TRUE(ShowWindow(h, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(h));
    // ShowWindow returns whether the window was visible before the call.
    EXPECT_FALSE(ShowWindow(h, SW_SHOW));  // it was hidden before
    EXPECT_TRUE(IsWindowVisible(h));
}

TEST_F(Windows, VisibilityAndEnablingFollowTheWindowAndItsAncestors)
{
    Hwnd frame = make("Frame", "f");
    Hwnd child = make("C", "c", frame);
    ShowWindow(frame, SW_HIDE);
    // The child is hidden through its hidden parent, though it was never hidden itself.
    EXPECT_FALSE(IsWindowVisible(child));
    // EnableWindow returns true only if the window was disabled before: first false (it was
    // enabled), then true.
    EXPECT_FALSE(EnableWindow(frame, false));
    EXPECT_FALSE(IsWindowEnabled(frame));
    EXPECT_TRUE(EnableWindow(frame, true));
}

// Menus.

class Menus : public Windows {
protected:
    // Builds a bar with one popup. Its positions are 0 an item, 1 grayed, 2 a separator, 3
    // disabled, 4 the submenu "recent"; for MF_POPUP the submenu handle is passed in place of an
    // id.
    void SetUp() override
    {
        Windows::SetUp();
        Hmenu file = CreatePopupMenu();
        AppendMenu(file, MF_STRING, 101, "開く(&O)...\tCtrl+O");
        AppendMenu(file, MF_STRING | MF_GRAYED, 102, "保存(&S)\tCtrl+S");
        AppendMenu(file, MF_SEPARATOR, 0, "");
        AppendMenu(file, MF_STRING | MF_DISABLED, 103, "Save &As");
        recent = CreatePopupMenu();
        AppendMenu(recent, MF_STRING, 201, "&1 a.dwg");
        AppendMenu(file, MF_POPUP, recent, "最近(&R)");
        bar = CreateMenu();
        AppendMenu(bar, MF_POPUP, file, "ファイル(&F)");
        WindowParams p;
        p.className = "Frame";
        p.menu = bar;
        frame = CreateWindow(p);
        // The local file shadows the member, so the member is assigned only here.
        this->file = file;
    }
    Hmenu bar = 0;
    Hmenu file = 0;
    Hmenu recent = 0;
    Hwnd frame = 0;
};

TEST_F(Menus, ItemsKeepTheirWholeTextWithTheShortcutAfterTheTab)
{
    EXPECT_EQ(GetMenu(frame), bar);
    EXPECT_EQ(GetMenuItemCount(bar), 1);
    EXPECT_EQ(GetSubMenu(bar, 0), file);
    char text[254];
    EXPECT_GT(GetMenuString(bar, 0, text, sizeof text, MF_BYPOSITION), 0);
    EXPECT_EQ(std::string(text), "ファイル(&F)");
    GetMenuString(file, 0, text, sizeof text, MF_BYPOSITION);
    std::string item = text;
    ASSERT_NE(item.find('\t'), std::string::npos);
    EXPECT_EQ(item.substr(0, item.find('\t')), "開く(&O)...");
    EXPECT_EQ(item.substr(item.find('\t') + 1), "Ctrl+O");
    // By command id, also inside a submenu.
    GetMenuString(bar, 201, text, sizeof text, MF_BYCOMMAND);
    EXPECT_EQ(std::string(text), "&1 a.dwg");
}

TEST_F(Menus, StatesIdsAndSubmenus)
{
    EXPECT_EQ(GetMenuState(file, 0, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED), 0u);
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(file, 3, MF_BYPOSITION) & MF_DISABLED, MF_DISABLED);
    // A position past the end gives 0xFFFFFFFF.
    EXPECT_EQ(GetMenuState(file, 9, MF_BYPOSITION), 0xFFFFFFFFu);
    EXPECT_EQ(GetMenuItemID(file, 0), 101u);
    EXPECT_EQ(GetMenuItemID(file, 4), 0xFFFFFFFFu);  // a submenu reads -1
    EXPECT_EQ(static_cast<int>(GetMenuItemID(file, 4)), -1);
    EXPECT_EQ(GetSubMenu(file, 4), recent);
    EXPECT_EQ(GetSubMenu(file, 0), 0u);
    // EnableMenuItem returns the item's previous state, MF_GRAYED.
    EXPECT_EQ(EnableMenuItem(file, 102, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_GRAYED, 0u);
    // An unknown menu handle gives -1.
    EXPECT_EQ(GetMenuItemCount(0x1234), -1);
}

TEST_F(Menus, TextIsCutToTheLimitWithItsZero)
{
    char text[5];
    // A 5-byte buffer holds "Save" and its zero; the count returned leaves out the zero.
    EXPECT_EQ(GetMenuString(file, 3, text, sizeof text, MF_BYPOSITION), 4);
    EXPECT_EQ(std::string(text), "Save");
}

// Mouse.

TEST_F(Windows, AClickReachesTheDeepestVisibleEnabledWindowUnderTheCursor)
{
    std::map<Hwnd, std::vector<Msg>> got;
    // Each window made here records every mouse message it receives, keyed by its handle.
    auto recorder = [&](const std::string& cls, Hwnd parent, Rect rect) {
        WindowParams p;
        p.className = cls;
        p.parent = parent;
        p.rect = rect;
        p.proc = [&got](Hwnd h, UINT m, WParam w, LParam l) -> LResult {
            if (m >= WM_MOUSEMOVE && m <= WM_RBUTTONDBLCLK)
                got[h].push_back({h, m, w, l, 0, {}});
            return DefWindowProc(h, m, w, l);
        };
        return CreateWindow(p);
    };
    Hwnd frame = recorder("Frame", 0, {100, 100, 500, 400});
    Hwnd panel = recorder("Panel", frame, {10, 10, 210, 110});
    // Screen positions: the frame's client starts at (100, 100), the panel at (110, 110) and the
    // button at (130, 130), so (150, 150) is (20, 20) inside the button.
    Hwnd button = recorder("Button", panel, {20, 20, 80, 50});
    Hwnd hiddenOver = recorder("Hidden", panel, {0, 0, 200, 100});
    // The hidden window covers the whole panel but is passed over.
    ShowWindow(hiddenOver, SW_HIDE);
    EXPECT_EQ(WindowFromPoint({150, 150}), button);

    SetCursorPos(150, 150);
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, 150, 150, 0, 0);
    // Bit 0x8000 is set while the button is held down.
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0x8000);
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, 150, 150, 0, 0);
    Msg m;
    // The press and release are only delivered once the queued messages are dispatched.
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
    ASSERT_EQ(got[button].size(), 2u);
    EXPECT_EQ(got[button][0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(got[button][0].wParam, MK_LBUTTON);
    EXPECT_EQ(XFromLParam(got[button][0].lParam), 20);  // client coordinates of the button
    EXPECT_EQ(YFromLParam(got[button][0].lParam), 20);
    EXPECT_EQ(got[button][1].message, WM_LBUTTONUP);
    EXPECT_TRUE(got[panel].empty());
    // The click also brings the clicked window's top-level frame to the front.
    EXPECT_EQ(GetForegroundWindow(), frame);

    // A disabled button lets the click go to the panel.
    EnableWindow(button, false);
    EXPECT_EQ(WindowFromPoint({150, 150}), panel);
}

TEST_F(Windows, ASecondPressSoonAfterIsADoubleClick)
{
    std::vector<UINT> got;
    WindowParams p;
    p.className = "Target";
    p.rect = {0, 0, 100, 100};
    p.proc = [&](Hwnd h, UINT m, WParam w, LParam l) -> LResult {
        if (m >= WM_LBUTTONDOWN && m <= WM_RBUTTONDBLCLK)
            got.push_back(m);
        return DefWindowProc(h, m, w, l);
    };
    CreateWindow(p);
    SetCursorPos(50, 50);
    // Two down-up pairs in a row: the second press arrives as WM_RBUTTONDBLCLK.
    for (int i = 0; i < 2; ++i)
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_RIGHTUP, 0, 0, 0, 0);
    // After sim::Advance(600) the third press is an ordinary WM_RBUTTONDOWN again.
    sim::Advance(600);
    mouse_event(MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_RIGHTUP, 0, 0, 0, 0);
    Msg m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
    EXPECT_EQ(got, (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP, WM_RBUTTONDOWN,
                                      WM_RBUTTONUP}));
}

TEST_F(Windows, CursorStaysOnTheScreen)
{
    SetCursorPos(-5, 5000);
    Point p;
    GetCursorPos(&p);
    // Both coordinates are clamped: x to 0 and y to the last row, bottom - 1.
    EXPECT_EQ(p, (Point{0, sim::Screen().bottom - 1}));
}

// Foreground and focus.

TEST_F(Windows, AnotherThreadsWindowComesToTheFrontOnlyWithSharedInput)
{
    Hwnd host = make("Host", "host");
    ASSERT_TRUE(SetForegroundWindow(host));
    ThreadId other = sim::CreateThread();
    ThreadId third = sim::CreateThread();
    Hwnd theirs = 0;
    {
        sim::ThreadScope as(other);
        theirs = make("Theirs", "theirs");
    }
    {
        // A thread that neither owns the front window nor shares its input is refused.
        sim::ThreadScope as(third);
        EXPECT_FALSE(SetForegroundWindow(theirs));
    }
    EXPECT_EQ(GetForegroundWindow(), host);
    // The host owns the front window, so it may hand the front over.
    EXPECT_TRUE(SetForegroundWindow(theirs));
    EXPECT_EQ(GetForegroundWindow(), theirs);
    EXPECT_EQ(topLevel().front(), theirs);
    // Now the other thread is in front: the host needs to share its input.
    EXPECT_FALSE(SetForegroundWindow(host));
    ASSERT_TRUE(AttachThreadInput(other, GetCurrentThreadId(), true));
    EXPECT_TRUE(SetForegroundWindow(host));
    EXPECT_TRUE(AttachThreadInput(other, GetCurrentThreadId(), false));
    // The input is already detached, so detaching again fails, and so does attaching a thread to
    // itself.
    EXPECT_FALSE(AttachThreadInput(other, GetCurrentThreadId(), false));
    EXPECT_FALSE(AttachThreadInput(other, other, true));
}

TEST_F(Windows, FocusGoesOnlyToWindowsOfThreadsSharingInput)
{
    Hwnd host = make("Host", "host");
    Hwnd edit = make("Edit", "e", host);
    // SetFocus returns the window that had the focus before, here none.
    EXPECT_EQ(SetFocus(edit), 0u);
    EXPECT_EQ(GetFocus(), edit);
    ThreadId other = sim::CreateThread();
    Hwnd theirs = 0;
    {
        sim::ThreadScope as(other);
        theirs = make("Theirs", "t");
    }
    // Refused for a window of another thread without shared input: 0 is returned and the last
    // error is ERROR_ACCESS_DENIED.
    EXPECT_EQ(SetFocus(theirs), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    AttachThreadInput(GetCurrentThreadId(), other, true);
    SetFocus(theirs);
    {
        sim::ThreadScope as(other);
        // After the threads share input, the focus set from the host is also seen from the other
        // thread.
        EXPECT_EQ(GetFocus(), theirs);
    }
}

TEST_F(Windows, DestroyingAWindowTakesItsDescendantsAndOwnedWindows)
{
    Hwnd frame = make("Frame", "f");
    Hwnd child = make("C", "c", frame);
    Hwnd grandchild = make("C", "g", child);
    Hwnd owned = make("Dialog", "d", 0, {}, frame);
    // Destroying the frame also takes its child, the grandchild and the owned dialog.
    EXPECT_TRUE(DestroyWindow(frame));
    for (Hwnd h : {frame, child, grandchild, owned})
        EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(topLevel().empty());
}

TEST_F(Windows, OnlyItsOwnThreadDestroysAWindow)
{
    ThreadId other = sim::CreateThread();
    Hwnd theirs = 0;
    {
        sim::ThreadScope as(other);
        theirs = make("Theirs", "t");
    }
    // Another thread cannot destroy the window directly.
    EXPECT_FALSE(DestroyWindow(theirs));
    EXPECT_TRUE(IsWindow(theirs));
    // WM_CLOSE to it lets its own procedure decide (the default destroys it).
    SendMessage(theirs, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(theirs));
}

TEST_F(Windows, AProcedureRefusingCreationLeavesNoWindow)
{
    WindowParams p;
    p.className = "Refuses";
    // Answering -1 to WM_CREATE makes CreateWindow return 0 and leaves no window behind.
    p.proc = [](Hwnd, UINT m, WParam, LParam) -> LResult { return m == WM_CREATE ? -1 : 0; };
    EXPECT_EQ(CreateWindow(p), 0u);
    EXPECT_TRUE(topLevel().empty());
}

TEST_F(Windows, MessageOnlyWindowsAreNeverEnumerated)
{
    WindowParams p;
    p.className = "Hidden";
    // A message-only window is never listed as top-level, is not visible, and reports no parent.
    p.parent = HWND_MESSAGE;
    Hwnd hidden = CreateWindow(p);
    ASSERT_NE(hidden, 0u);
    EXPECT_TRUE(topLevel().empty());
    EXPECT_FALSE(IsWindowVisible(hidden));
    EXPECT_EQ(GetParent(hidden), 0u);
    EXPECT_EQ(SendMessage(hidden, WM_GETTEXTLENGTH, 0, 0), 0);
}
