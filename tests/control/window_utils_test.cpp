// Reading another program's windows, the host pump, the bounded idle wait,
// the child search by caption and class, synthetic clicks, and the window
// list.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "control/cp932_scan.h"
#include "control/window_list.h"
#include "control/window_utils.h"
#include "runtime/cp932.h"
#include "support/case_names.h"
#include "win/process.h"
#include "win/sim.h"
#include "win/window.h"

using namespace control;
using namespace win;
using testcases::PrintTo;

namespace {

// Turns a UTF-8 literal into CP932 bytes, the encoding in which the captions, classes and searches
// below are given and compared.
std::string sj(const char* utf8) { return rt::ToCp932(utf8); }

// Called from a Program's start, this makes a window of that program; called from a test body, it
// makes a window of the host. An empty procedure is handed on to CreateWindow as it is.
Hwnd hostWindow(const std::string& className, const std::string& caption, Hwnd parent = 0, WndProc proc = {},
                Rect rect = {0, 0, 100, 100})
{
    WindowParams p;
    p.className = className;
    p.caption = caption;
    p.parent = parent;
    p.rect = rect;
    p.proc = std::move(proc);
    return CreateWindow(p);
}

// What a window of another program was given.
struct Received {
    std::vector<UINT> messages;
    std::vector<LParam> positions;
};

// A program with one dialog: an uncaptioned static text, a captioned one, and
// two buttons, each recording the mouse messages it gets.
class DialogProgram : public Program {
public:
    // The handles and the record are written through these pointers from start, so the test owns
    // them and must keep them alive while the program runs.
    DialogProgram(Hwnd* dialog, Hwnd* button, Received* clicks) : dialog_(dialog), button_(button), clicks_(clicks) {}
    void start(ProcessContext&) override
    {
        *dialog_ = hostWindow("#32770", "", 0, {}, {200, 100, 600, 400});
        hostWindow("Static", "", *dialog_, {}, {10, 10, 200, 30});
        hostWindow("Static", sj("ファイルが見つかりません"), *dialog_, {}, {10, 40, 300, 60});
        Received* clicks = clicks_;
        *button_ = hostWindow("Button", "OK", *dialog_,
                              [clicks](Hwnd h, UINT m, WParam w, LParam l) -> LResult {
                                  // Only button messages are kept. WM_MOUSEMOVE is the low end of
                                  // the range and is excluded, so moves made on the way to the
                                  // button are not recorded.
                                  if (m >= WM_MOUSEMOVE && m <= WM_RBUTTONDBLCLK && m != WM_MOUSEMOVE) {
                                      clicks->messages.push_back(m);
                                      clicks->positions.push_back(l);
                                  }
                                  return DefWindowProc(h, m, w, l);
                              },
                              {100, 200, 180, 230});
        hostWindow("Button", sj("キャンセル"), *dialog_, {}, {200, 200, 280, 230});
    }

private:
    Hwnd* dialog_;
    Hwnd* button_;
    Received* clicks_;
};

class WindowUtils : public ::testing::Test {
protected:
    // Each test gets a fresh simulated machine, so windows, programs and the clock start over.
    sim::TemporaryMachine machine;
};

}  // namespace

// Class names and captions are read into 100 bytes; a cut never splits a
// double-byte character.
struct CutCase {
    const char* name;
    std::string text;
    // The number of leading bytes of text that both reads must return.
    std::size_t expected;
};

class ShortReads : public WindowUtils, public ::testing::WithParamInterface<CutCase> {};

// DoubleByteAcrossTheCut is 98 'A's plus a two-byte character, 100 bytes in all. Keeping 99 bytes
// would keep only the lead byte, so the read stops at 98. DoubleByteEndingAt99 is 97 + 2 = 99
// bytes and fits whole.
TEST_P(ShortReads, CutAt99BytesBeforeALeadByte)
{
    const CutCase& c = GetParam();
    // Class and caption are the same text, so one case checks both reads.
    Hwnd w = hostWindow(c.text, c.text);
    EXPECT_EQ(ReadWindowClass(w), c.text.substr(0, c.expected));
    EXPECT_EQ(ReadWindowCaption(w), c.text.substr(0, c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ShortReads,
    ::testing::Values(CutCase{"Short", "AfxFrameOrView42", 16}, CutCase{"Exactly99", std::string(99, 'A'), 99},
                      CutCase{"Long", std::string(150, 'A'), 99},
                      CutCase{"DoubleByteAcrossTheCut", std::string(98, 'A') + sj("ア"), 98},
                      CutCase{"DoubleByteEndingAt99", std::string(97, 'A') + sj("ア"), 99}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowUtils, ReadsOfAVanishedWindowAreEmpty)
{
    Hwnd w = hostWindow("Edit", "text");
    // The handle is kept after the window is destroyed, so every read goes to a window that no
    // longer exists.
    DestroyWindow(w);
    TextBuffer buffer;
    EXPECT_EQ(ReadWindowClass(w), "");
    EXPECT_EQ(ReadWindowCaption(w), "");
    EXPECT_EQ(ReadWindowText(w, buffer), "");
}

TEST_F(WindowUtils, WholeTextGrowsTheBufferOnlyForLongerTexts)
{
    std::string text(1000, 'x');
    Hwnd w = hostWindow("Edit", text);
    TextBuffer buffer;
    EXPECT_EQ(ReadWindowText(w, buffer), text);
    // The buffer is the text's length plus 256 bytes of headroom: 1000 + 256 = 1256.
    EXPECT_EQ(buffer.capacity, 1256);
    const char* data = buffer.data.get();

    // A shorter text must reuse the same allocation: both the capacity and the data pointer stay
    // as they were.
    SetWindowText(w, "Command: ");
    EXPECT_EQ(ReadWindowText(w, buffer), "Command: ");
    EXPECT_EQ(buffer.capacity, 1256);
    EXPECT_EQ(buffer.data.get(), data);

    // After the buffer has grown, an empty text still reads as empty.
    SetWindowText(w, "");
    EXPECT_EQ(ReadWindowText(w, buffer), "");
}

// The length comes from the other window: one near the top of the 32-bit
// range must neither overflow the headroom nor be allocated.
struct HostileLength {
    const char* name;
    // The value the window gives in answer to WM_GETTEXTLENGTH.
    LResult length;
};

class HostileTextLength : public WindowUtils, public ::testing::WithParamInterface<HostileLength> {};

TEST_P(HostileTextLength, GivesTheEmptyTextAndKeepsTheBuffer)
{
    LResult length = GetParam().length;
    // The procedure answers only the length. A WM_GETTEXT reaching it fails the test, which proves
    // the read gives up on the length alone.
    Hwnd w = hostWindow("Edit", "", 0, [length](Hwnd h, UINT m, WParam wp, LParam lp) -> LResult {
        if (m == WM_GETTEXTLENGTH)
            return length;
        if (m == WM_GETTEXT) {
            ADD_FAILURE() << "text asked for after a length of " << length;
            return 0;
        }
        return DefWindowProc(h, m, wp, lp);
    });
    TextBuffer buffer;
    EXPECT_EQ(ReadWindowText(w, buffer), "");
    // The fresh buffer still reports -1, so nothing was allocated for any of these lengths.
    EXPECT_EQ(buffer.capacity, -1);
}

INSTANTIATE_TEST_SUITE_P(Lengths, HostileTextLength,
                         ::testing::Values(HostileLength{"Int32Max", 0x7FFFFFFF}, HostileLength{"OverflowsBy1", 0x7FFFFF00},
                                           HostileLength{"Negative", -5}, HostileLength{"BeyondTheLimit", kMaxWindowText + 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowUtils, AWindowThatWritesNoZeroIsReadNoFurtherThanTheBuffer)
{
    // The window claims 10 bytes but then fills the whole buffer it is handed with 'y' and writes
    // no terminator.
    Hwnd w = hostWindow("Edit", "", 0, [](Hwnd h, UINT m, WParam wp, LParam lp) -> LResult {
        if (m == WM_GETTEXTLENGTH)
            return 10;
        if (m == WM_GETTEXT) {
            std::memset(reinterpret_cast<char*>(lp), 'y', wp + 1);  // all it may write, and no zero
            return static_cast<LResult>(wp);
        }
        return DefWindowProc(h, m, wp, lp);
    });
    TextBuffer buffer;
    std::string text = ReadWindowText(w, buffer);
    // A length of 10 gives a buffer of 10 + 256 = 266 bytes. With no zero written, the read keeps
    // all of it but the last byte: 265.
    EXPECT_EQ(text.size(), 265u);
    EXPECT_EQ(buffer.capacity, 266);
}

TEST_F(WindowUtils, PumpDispatchesEverythingAndStopsAtQuit)
{
    std::vector<UINT> seen;
    // Only messages at or above WM_USER are recorded, so nothing else the window gets disturbs the
    // expected list.
    Hwnd w = hostWindow("Host", "", 0, [&seen](Hwnd h, UINT m, WParam wp, LParam lp) -> LResult {
        if (m >= WM_USER)
            seen.push_back(m);
        return DefWindowProc(h, m, wp, lp);
    });
    PostMessage(w, WM_USER + 1, 0, 0);
    PostMessage(w, WM_USER + 2, 0, 0);
    // With no WM_QUIT queued, the pump empties the queue, dispatches both posts in order and
    // returns false.
    EXPECT_FALSE(PumpMessages());
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));

    PostMessage(w, WM_USER + 3, 0, 0);
    PostQuitMessage(0);
    // WM_USER + 3 is posted before the quit, so it is dispatched before the pump meets WM_QUIT and
    // returns true.
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(seen.back(), WM_USER + 3u);
    Msg msg;
    EXPECT_FALSE(PeekMessage(&msg, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "the WM_QUIT was put back";
    // The quit was consumed, so the next pump finds nothing to stop at.
    EXPECT_FALSE(PumpMessages());
}

// A program that never gets idle does not block the host: a wait gives up
// after the library's own limit, long before the platform's hang limit, and
// once the program counts as hung the waits on it return at once, so that
// the many waits of a delivery do not add up.
class HungProgram : public Program {
public:
    explicit HungProgram(Hwnd* window) : window_(window) {}
    void start(ProcessContext& self) override
    {
        *window_ = hostWindow("Hung", "Hung");
        // The program creates its window and then never becomes idle again.
        self.busyFor(INFINITE);
    }

private:
    Hwnd* window_;
};

// A hung program's window, `hung`, under a platform hang limit of ten minutes.
class WindowOfAHungProgram : public WindowUtils {
protected:
    void SetUp() override
    {
        // A ten-minute platform limit, far longer than kWindowIdleLimit, so any wait that ends
        // sooner proves that the library's own limit is the one applied.
        sim::SetHangLimit(10 * 60 * 1000);
        sim::SpawnProgram(std::make_unique<HungProgram>(&hung));
        // Running the programs executes start, which sets hung before the check.
        sim::RunPrograms();
        ASSERT_TRUE(IsWindow(hung));
    }
    Hwnd hung = 0;
};

TEST_F(WindowOfAHungProgram, IdleWaitsAreBoundedAndEndAtOnceOnceItCountsAsHung)
{
    std::uint64_t before = sim::Now();
    // Before any wait, the window does not yet count as hung. The first wait then times out after
    // exactly kWindowIdleLimit on the simulated clock, and from then on the window counts as hung.
    EXPECT_FALSE(IsHungAppWindow(hung));
    EXPECT_FALSE(WaitWindowIdle(hung));
    EXPECT_EQ(sim::Now() - before, kWindowIdleLimit);
    EXPECT_TRUE(IsHungAppWindow(hung));

    before = sim::Now();
    // Twenty-six pumped waits and one plain wait together take no simulated time, and none of them
    // is left abandoned.
    for (int i = 0; i < 26; ++i)
        PumpWaitWindowIdle(hung);
    EXPECT_FALSE(WaitWindowIdle(hung));
    EXPECT_EQ(sim::Now() - before, 0u);
    EXPECT_EQ(sim::AbandonedWaits(), 0);
}

// A program that is busy for a while, shorter than the hung-application
// time, is waited for until it is idle again.
class BusyProgram : public Program {
public:
    BusyProgram(Hwnd* window, DWORD busy) : window_(window), busy_(busy) {}
    void start(ProcessContext& self) override
    {
        *window_ = hostWindow("Busy", "Busy");
        self.busyFor(busy_);
    }

private:
    Hwnd* window_;
    DWORD busy_;
};

TEST_F(WindowUtils, AProgramBusyForAWhileIsWaitedFor)
{
    Hwnd busy = 0;
    // The program is busy for 3000 ms, less than the time after which it would count as hung.
    sim::SpawnProgram(std::make_unique<BusyProgram>(&busy, 3000));
    sim::RunPrograms();
    ASSERT_TRUE(IsWindow(busy));
    const std::uint64_t before = sim::Now();
    // The wait succeeds after exactly the 3000 ms the program was busy, and the window is not
    // marked hung.
    EXPECT_TRUE(WaitWindowIdle(busy));
    EXPECT_EQ(sim::Now() - before, 3000u);
    EXPECT_FALSE(IsHungAppWindow(busy));
}

// Nor does it when its windows are read: the read waits for the program to
// answer until it counts as hung, and from then on returns at once.
TEST_F(WindowOfAHungProgram, ReadsAreBounded)
{
    TextBuffer buffer;
    std::uint64_t before = sim::Now();
    // The first read blocks for kWindowIdleLimit and gives empty text. The second gives empty text
    // at once.
    EXPECT_EQ(ReadWindowText(hung, buffer), "");
    EXPECT_EQ(sim::Now() - before, kWindowIdleLimit);
    before = sim::Now();
    EXPECT_EQ(ReadWindowText(hung, buffer), "");
    EXPECT_EQ(sim::Now() - before, 0u);
    EXPECT_EQ(sim::AbandonedWaits(), 0);
}

TEST_F(WindowUtils, IdleWaitOnNoWindowReturnsAtOnce)
{
    std::uint64_t before = sim::Now();
    // 0x1234 is no window, so neither kind of wait moves the clock.
    EXPECT_FALSE(WaitWindowIdle(0x1234));
    PumpWaitWindowIdle(0x1234);
    EXPECT_EQ(sim::Now(), before);
}

TEST_F(WindowUtils, ForceForegroundBringsAnotherProgramsWindowInFront)
{
    Hwnd dialog = 0;
    Hwnd button = 0;
    Received clicks;
    sim::SpawnProgram(std::make_unique<DialogProgram>(&dialog, &button, &clicks));
    sim::RunPrograms();
    Hwnd mine = hostWindow("Host", "Host", 0, {}, {0, 0, 50, 50});
    // A host window is put in front first, so the first ForceForeground has to take the foreground
    // away from it.
    ASSERT_TRUE(SetForegroundWindow(mine));

    EXPECT_TRUE(ForceForeground(dialog));
    EXPECT_EQ(GetForegroundWindow(), dialog);
    EXPECT_TRUE(ForceForeground(mine));
    EXPECT_EQ(GetForegroundWindow(), mine);
    // 0x4321 names no window, so there is nothing to bring forward.
    EXPECT_FALSE(ForceForeground(0x4321));
}

// The child search over a dialog: the first descendant in enumeration order
// whose caption contains the text and whose class is the class ("*Static":
// a Static with a caption).
struct ChildCase {
    const char* name;
    std::string caption;
    std::string className;
    int expected;  // index into the dialog's children, -1 for none
};

class ChildSearch : public WindowUtils, public ::testing::WithParamInterface<ChildCase> {
protected:
    // The children are made in a fixed order so that their indices match the case table. Index 4
    // is a child of the OK button, not of the dialog.
    void SetUp() override
    {
        dialog = hostWindow("#32770", "");
        children = {
            hostWindow("Static", "", dialog),                            // 0
            hostWindow("Static", sj("ファイルが見つかりません"), dialog),  // 1
            hostWindow("Button", "OK", dialog),                          // 2
            hostWindow("Button", sj("ソフト"), dialog),                   // 3: trail byte 0x5C
        };
        children.push_back(hostWindow("Static", "inner", children[2]));  // 4: a grandchild
    }
    Hwnd dialog = 0;
    std::vector<Hwnd> children;
};

TEST_P(ChildSearch, FindsTheFirstMatchingDescendant)
{
    const ChildCase& c = GetParam();
    // An index of -1 stands for handle 0, the answer when nothing matches.
    Hwnd expected = c.expected < 0 ? 0 : children[static_cast<std::size_t>(c.expected)];
    EXPECT_EQ(FindChildByCaptionClass(dialog, c.caption, c.className), expected);
}

// TrailByteIsNoBackslash: child 3's caption holds byte 0x5C only as a trail byte, so searching for
// a backslash must not match it. StarAloneIsNothing and NothingToLookFor both expect no window at
// all.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChildSearch,
    ::testing::Values(ChildCase{"StarStaticSkipsTheUncaptioned", "", "*Static", 1},
                      ChildCase{"PlainClassTakesTheFirst", "", "Static", 0},
                      ChildCase{"CaptionAndClass", "OK", "Button", 2},
                      ChildCase{"CaptionSubstringAnyClass", sj("見つかり"), "", 1},
                      ChildCase{"CaptionIsCaseSensitive", "ok", "Button", -1},
                      ChildCase{"ClassIsCaseSensitive", "", "button", -1},
                      ChildCase{"GrandchildrenAreSearched", "inner", "*Static", 4},
                      ChildCase{"NothingToLookFor", "", "", -1}, ChildCase{"StarAloneIsNothing", "", "*", -1},
                      ChildCase{"TrailByteIsNoBackslash", "\\", "", -1},
                      ChildCase{"DoubleByteCaptionFound", sj("フト"), "Button", 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowUtils, ChildSearchUnderNoWindowFindsNothing)
{
    // 0x777 is no window, so the search returns 0.
    EXPECT_EQ(FindChildByCaptionClass(0x777, "OK", "Button"), 0u);
}

// Synthetic clicks on a button of another program's dialog.
struct ClickCase {
    const char* name;
    bool doubleClick;
    bool rightClick;
    bool topMove;
    // The button messages the OK button must record, in this order.
    std::vector<UINT> expected;
};

class Clicks : public WindowUtils, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(Clicks, ReachTheButtonsCentreAndPutTheCursorBack)
{
    const ClickCase& c = GetParam();
    Hwnd dialog = 0;
    Hwnd button = 0;
    Received clicks;
    sim::SpawnProgram(std::make_unique<DialogProgram>(&dialog, &button, &clicks));
    sim::RunPrograms();
    // The cursor is parked at (5, 5) so the test can check afterwards that it was put back.
    SetCursorPos(5, 5);

    EXPECT_TRUE(MouseClickWindow(dialog, "OK", "Button", c.topMove, c.doubleClick, c.rightClick));
    // Running the programs lets the dialog's program handle the messages the click delivered.
    sim::RunPrograms();
    EXPECT_EQ(clicks.messages, c.expected);
    for (LParam at : clicks.positions)  // the button's centre, in its client coordinates
        EXPECT_EQ(at, MakeLParam(40, 15));
    Point cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor, (Point{5, 5}));
    // The click also leaves the dialog in the foreground.
    EXPECT_EQ(GetForegroundWindow(), dialog);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, Clicks,
    ::testing::Values(ClickCase{"Left", false, false, false, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
                      ClickCase{"Double", true, false, false, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
                      ClickCase{"Right", false, true, false, {WM_RBUTTONDOWN, WM_RBUTTONUP}},
                      ClickCase{"KeptOnTop", false, false, true, {WM_LBUTTONDOWN, WM_LBUTTONUP}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowUtils, NoClickOnADisabledWindowOrAMissingChild)
{
    Hwnd dialog = 0;
    Hwnd button = 0;
    Received clicks;
    sim::SpawnProgram(std::make_unique<DialogProgram>(&dialog, &button, &clicks));
    sim::RunPrograms();
    // The dialog has no "Apply" child, so no click is made.
    EXPECT_FALSE(MouseClickWindow(dialog, "Apply", "Button", false, false, false));
    {
        // The window is disabled inside a ThreadScope of the dialog's own thread, that is, as the
        // other program.
        sim::ThreadScope scope(GetWindowThreadProcessId(dialog, nullptr));
        EnableWindow(dialog, false);
    }
    // With the dialog disabled, the OK click is refused as well. RunPrograms then shows that no
    // message arrives late.
    EXPECT_FALSE(MouseClickWindow(dialog, "OK", "Button", false, false, false));
    sim::RunPrograms();
    EXPECT_TRUE(clicks.messages.empty());
}

TEST(WindowList, GetWindowOutsideTheListGivesZero)
{
    TWindowList list;
    // AddWindow returns the index of the new entry, counting from 0.
    EXPECT_EQ(list.AddWindow(0x10), 0);
    EXPECT_EQ(list.AddWindow(0x20), 1);
    EXPECT_EQ(list.GetWindow(1), 0x20u);
    // Indices past the end, negative ones, and any index on an empty list all give handle 0.
    EXPECT_EQ(list.GetWindow(2), 0u);
    EXPECT_EQ(list.GetWindow(-1), 0u);
    EXPECT_EQ(TWindowList().GetWindow(0), 0u);
}

TEST(WindowList, AssignCopiesHandlesAndBothFields)
{
    TWindowList source;
    source.AddWindow(1);
    source.AddWindow(2);
    source.ForegroundWnd = 2;
    source.LastFocusWnd = 1;
    TWindowList copy;
    copy.AddWindow(9);
    // Assign replaces the existing entry 9 rather than appending to it.
    copy.Assign(&source);
    EXPECT_EQ(copy.Items(), source.Items());
    EXPECT_EQ(copy.ForegroundWnd, 2u);
    EXPECT_EQ(copy.LastFocusWnd, 1u);

    // Assign(nullptr) leaves the copy as it was, still with two entries.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.Count(), 2);
}

TEST(Cp932Scan, TrailBytesAreNeverSeparatorsOrLetters)
{
    std::string so = sj("ソ");  // 83 5C
    std::string po = sj("ポ");  // 83 7C
    // The 5C that is the second byte of ソ is skipped, so the first real backslash is found at byte
    // 2.
    EXPECT_EQ(FindChar(so + "\\x", '\\'), 2u);
    // The '|' byte 0x7C occurs here only as a trail byte, so it is not found.
    EXPECT_EQ(FindChar(po, '|'), std::string::npos);
    EXPECT_EQ(FindText(so, "\\"), std::string::npos);
    // Three bytes would end inside the second ソ, so the cut keeps only the first character, two
    // bytes.
    EXPECT_EQ(CutChars(so + so, 3), so);
    // The full-width letter is two bytes and stays as it is; only the ASCII 'a' is upper-cased.
    EXPECT_EQ(UpperAscii(sj("ａ") + "a"), sj("ａ") + "A");
    EXPECT_TRUE(EndsWithChar("x\\", '\\'));
    // A final 5C that is a trail byte does not count as a trailing backslash.
    EXPECT_FALSE(EndsWithChar(so, '\\'));
}
