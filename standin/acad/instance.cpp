/*
 * Simulates the process that a launch of an installed release starts. AcadProgram::start records
 * the launch facts, hands the Instance to the started callback, arms the optional exit timer and
 * builds the windows either at once or after startDelay. createWindows builds the menu bar, the
 * main frame, the command frame with its command view and two text windows, the drawings, the
 * control bar, the hidden text window and the start-up dialog, and starts DDE for the LT releases.
 * It then tells the observer. The frame procedure records every message and passes WM_COPYDATA to
 * copyData, which decides whether the text is typed into the command line. The Instance methods
 * here serve the windows' text in code page 932, count command texts toward the exit switch, and
 * hang the process.
 */
#include "acad/instance.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "runtime/cp932.h"
#include "win/window.h"

namespace acad {

using namespace win;

namespace {

// A menu item: its text in both languages (a TAB before the shortcut), or a
// submenu of items, or a separator (both texts empty).
struct MenuItem {
    const char* english;
    const char* japanese;
    // Popups and separators keep id 0, which findItem never matches.
    UINT id = 0;
    bool grayed = false;
    std::vector<MenuItem> submenu = {};
};

// Built once on first use and shared by menu creation and WM_COMMAND lookup, so each non-zero id
// must appear only once for a choice to map back to its item.
const std::vector<MenuItem>& MenuBar()
{
    static const std::vector<MenuItem> bar = {
        {"&File", "ファイル(&F)", 0, false,
         {
             {"&New...\tCtrl+N", "新規作成(&N)...\tCtrl+N", 101},
             {"&Open...\tCtrl+O", "開く(&O)...\tCtrl+O", 102},
             {"&Save\tCtrl+S", "上書き保存(&S)\tCtrl+S", 103},
             {"&Recent Files", "最近使ったファイル(&R)", 0, false, {{"1 Drawing1.dwg", "1 Drawing1.dwg", 110}}},
             {"", "", 0},
             {"E&xit", "終了(&X)", 104},
         }},
        {"&Edit", "編集(&E)", 0, false,
         {
             {"&Undo\tCtrl+Z", "元に戻す(&U)\tCtrl+Z", 201, true},
             {"&Copy\tCtrl+C", "コピー(&C)\tCtrl+C", 202},
         }},
        {"&Tools", "ツール(&T)", 0, false, {{"Optio&ns...", "オプション(&N)...", 301}}},
    };
    return bar;
}

const char* textIn(const MenuItem& item, Language l) { return l == Language::Japanese ? item.japanese : item.english; }

void appendItems(Hmenu menu, const std::vector<MenuItem>& items, Language language)
{
    for (const MenuItem& item : items) {
        // Window texts are held in code page 932, so the UTF-8 table text is converted first. An
        // item with a submenu becomes a popup whatever its text, and an empty text with no submenu
        // becomes a separator.
        std::string text = rt::ToCp932(textIn(item, language));
        if (!item.submenu.empty()) {
            Hmenu sub = CreatePopupMenu();
            appendItems(sub, item.submenu, language);
            AppendMenu(menu, MF_POPUP, sub, text);
        } else if (text.empty()) {
            AppendMenu(menu, MF_SEPARATOR, 0, "");
        } else {
            AppendMenu(menu, MF_STRING | (item.grayed ? MF_GRAYED : 0), item.id, text);
        }
    }
}

// Searches depth first and returns the first match, so a popup or separator is never returned.
const MenuItem* findItem(const std::vector<MenuItem>& items, UINT id)
{
    for (const MenuItem& item : items) {
        if (item.id == id && id != 0)
            return &item;
        if (const MenuItem* found = findItem(item.submenu, id))
            return found;
    }
    return nullptr;
}

// Follows WM_GETTEXT: it copies at most max − 1 bytes plus a terminating zero and returns the
// count without the zero. A 10-byte text with max 4 copies 3 bytes and returns 3. A null buffer or
// a max of 0 copies nothing and returns 0.
LResult copyText(const std::string& text, WParam max, LParam buffer)
{
    auto* out = reinterpret_cast<char*>(buffer);
    if (!out || max == 0)
        return 0;
    std::size_t n = std::min<std::size_t>(text.size(), max - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<LResult>(n);
}

// A window answering WM_GETTEXT with a text of the instance rather than its
// caption.
WndProc textWindow(std::shared_ptr<Instance> instance, const std::string& (Instance::*text)() const)
{
    // The member accessor is called on every message, so the window always answers with the
    // instance's current text. WM_SETTEXT is swallowed, so the window's stored caption never
    // changes.
    return [instance, text](Hwnd h, UINT m, WParam w, LParam l) -> LResult {
        if (m == WM_GETTEXTLENGTH)
            return static_cast<LResult>(((*instance).*text)().size());
        if (m == WM_GETTEXT)
            return copyText(((*instance).*text)(), w, l);
        if (m == WM_SETTEXT)
            return 0;
        return DefWindowProc(h, m, w, l);
    };
}

Hwnd child(Hwnd parent, const char* className, const char* caption, Rect rect, WndProc proc = {})
{
    WindowParams p;
    p.className = className;
    p.caption = caption;
    p.parent = parent;
    p.rect = rect;
    p.proc = std::move(proc);
    return CreateWindow(p);
}

}  // namespace

class AcadProgram : public Program {
public:
    AcadProgram(std::shared_ptr<Instance> instance, std::function<void(std::shared_ptr<Instance>)> started)
        : instance_(std::move(instance)), started_(std::move(started))
    {
    }
    ~AcadProgram() override
    {
        instance_->stopDde();
        instance_->context_ = nullptr;
        instance_->tellEnd();  // (when it ended before its windows came)
    }

    void start(ProcessContext& self) override
    {
        // The launch facts are recorded before started_ runs, so the callback already sees the
        // process id and the command line.
        instance_->pid_ = self.id();
        instance_->thread_ = self.mainThread();
        instance_->context_ = &self;
        instance_->launchCommandLine_ = self.commandLine();
        instance_->launchFolder_ = self.currentDirectory();
        instance_->launchShow_ = self.showWindow();
        if (started_)
            started_(instance_);
        ProcessContext* me = &self;
        // The exit timer runs from the launch whatever startDelay is. When it is shorter, the
        // process ends before any window exists.
        if (instance_->switches.exitAfter)
            self.after(*instance_->switches.exitAfter, [me] { me->exit(0); });
        DWORD delay = instance_->switches.startDelay;
        if (delay == 0) {
            createWindows(self);
            return;
        }
        // The process stays busy for the delay, so it does not become idle for input before its
        // windows exist.
        self.busyFor(delay);
        self.after(delay, [this, me] { createWindows(*me); });
    }

private:
    void createWindows(ProcessContext& self)
    {
        Instance& in = *instance_;
        const ReleaseFacts& facts = FactsOf(in.release_);
        const Language language = in.commandLine_.language();
        const Switches& look = in.switches;

        Hmenu bar = CreateMenu();
        appendItems(bar, MenuBar(), language);

        WindowParams frame;
        frame.className = facts.frameOrView42 ? "Afx:400000:b:10011:6:1d05" : "Afx:b:10011:6:1d05";
        frame.caption = look.caption.empty() ? std::string(facts.caption) + " - [Drawing1.dwg]"
                                             : rt::ToCp932Lossy(look.caption);
        frame.rect = {0, 0, 1024, 768};
        frame.clientMargins = {4, 42, 4, 24};
        frame.menu = bar;
        frame.proc = [this](Hwnd h, UINT m, WParam w, LParam l) { return frameProc(h, m, w, l); };
        Hwnd main = CreateWindow(frame);
        // mainFrame is set only after CreateWindow returns, so frameProc records no messages sent
        // during creation.
        in.windows_.mainFrame = main;

        // The command frame comes first among the main frame's children: the
        // instance is recognised by it.
        Instance::Windows& ws = in.windows_;
        const char* frameClass = facts.frameOrView42 ? "AfxFrameOrView42" : "AfxFrameOrView";
        ws.commandFrame = child(main, frameClass, "", {0, 580, 1016, 680});
        ws.commandView = child(ws.commandFrame, "AfxWnd42", "Marin", {0, 0, 1016, 100});
        ws.history = child(ws.commandView, "Edit", "MountTam", {0, 0, 1016, 80},
                           textWindow(instance_, &Instance::historyBytes));
        ws.commandLine = child(ws.commandView, "Edit", "Headlands", {0, 80, 1016, 100},
                               textWindow(instance_, &Instance::commandLineBytes));
        if (look.mdiClient) {
            ws.mdiClient = child(main, "MDIClient", "", {0, 0, 1016, 580});
            // openDrawing puts each new window on top. With drawings = 3, Drawing3.dwg ends on
            // top, and activateDrawing then raises Drawing1.dwg again. With drawings = 0 no
            // drawing window exists and none is activated.
            for (int i = 0; i < look.drawings; ++i) {
                Hwnd drawing = in.openDrawing("Drawing" + std::to_string(i + 1) + ".dwg");
                if (i == 0)
                    ws.drawing = drawing;
            }
            if (ws.drawing)
                in.activateDrawing(ws.drawing);
        }
        // An explicit switch wins; otherwise only the multiple-document releases get a control
        // bar.
        if (look.controlBar.value_or(facts.mdi))
            ws.controlBar = child(main, "AfxControlBar42", "", {0, 680, 1016, 702});
        if (look.textWindow)
            createTextWindow(main, facts.frameOrView42);
        if (look.startupDialog)
            in.showDialog(*look.startupDialog);

        // Only maximised and minimised show states are applied; any other leaves the frame as it
        // was created.
        int show = self.showWindow();
        if (show == SW_SHOWMAXIMIZED || show == SW_SHOWMINNOACTIVE || show == SW_SHOWMINIMIZED)
            ShowWindow(main, show);
        if (in.switches.hang)
            self.busyFor(INFINITE);
        // The LT releases' DDE service starts only once the windows exist.
        if (facts.lt)
            in.startDde();
        // Tells the observer that the main frame has appeared.
        in.tellFrame();
    }

    // AutoCAD's text window (F2): owned by the main frame, hidden until asked
    // for, holding a command view of its own with the history.
    void createTextWindow(Hwnd main, bool newer)
    {
        Instance& in = *instance_;
        WindowParams p;
        p.className = "Afx:400000:8:10011:0:0";
        p.caption = in.commandLine_.language() == Language::Japanese ? rt::ToCp932("AutoCAD ﾃｷｽﾄ ｳｨﾝﾄﾞｳ")
                                                                      : "AutoCAD Text Window";
        p.owner = main;
        p.rect = {100, 100, 700, 500};
        p.visible = false;
        Hwnd text = CreateWindow(p);
        const char* paneClass = newer ? "AfxWnd42" : "AfxWnd";
        Hwnd pane = child(text, paneClass, "", {0, 0, 600, 400});
        Hwnd view = child(pane, paneClass, "Marin", {0, 0, 600, 400});
        // This edit control answers with the same history bytes as the command view's history
        // window.
        child(view, "Edit", "", {0, 0, 600, 400}, textWindow(instance_, &Instance::historyBytes));
        in.windows_.textWindow = text;
    }

    LResult frameProc(Hwnd h, UINT m, WParam w, LParam l)
    {
        Instance& in = *instance_;
        if (in.windows_.mainFrame)  // from its creation on
            in.frameMessages_.push_back({m, w, l});
        switch (m) {
        case WM_COPYDATA:
            return copyData(reinterpret_cast<const CopyDataStruct*>(l));
        case WM_DESTROY:
            // The process ends (or the frame goes): AutoCAD LT's DDE service with it.
            in.stopDde();
            in.tellEnd();
            return DefWindowProc(h, m, w, l);
        case WM_ACTIVATE:
        case WM_SETTEXT:
        case WM_SHOWWINDOW:
        case WM_MOVE:
        case WM_SIZE:
        case WM_ENABLE: {
            // DefWindowProc runs first, so the observer reads the frame's state after the change.
            const LResult r = DefWindowProc(h, m, w, l);
            in.tellFrame();
            return r;
        }
        case WM_COMMAND:
            // An unknown id is ignored, and the message still answers 0. Choices are kept as the
            // table's UTF-8 text, with the ampersand and tab left in.
            if (const MenuItem* item = findItem(MenuBar(), LowWord(w)))
                in.menuChoices_.emplace_back(textIn(*item, in.commandLine_.language()));
            return 0;
        default:
            return DefWindowProc(h, m, w, l);
        }
    }

    LResult copyData(const CopyDataStruct* block)
    {
        Instance& in = *instance_;
        // A null block is recorded too, with a zero tag and no bytes.
        Instance::CopyData got;
        if (block) {
            got.tag = block->dwData;
            got.size = block->cbData;
            if (block->lpData && block->cbData)
                got.bytes.assign(static_cast<const char*>(block->lpData), block->cbData);
        }
        // The text ends at its zero byte (or with the block).
        std::string text = got.bytes.substr(0, got.bytes.find('\0'));
        // A hung AutoCAD takes nothing, and neither does one whose main frame
        // a dialog has disabled.
        const bool accepting = !in.switches.refuseCommands && !in.switches.hang && in.dialog_ == 0 &&
                               (in.switches.refuseText.empty() || text != in.switches.refuseText);
        // Only tag 1 can be taken. Other tags and refused texts are recorded and answered with 0.
        // refuseText is compared with the raw bytes before the zero.
        if (block && block->dwData == 1 && accepting) {
            try {
                // Bytes that are not valid code page 932 throw, and the block is then answered
                // with 0.
                in.commandLine_.receive(rt::FromCp932(text));
                got.taken = true;
            } catch (const rt::EncodingError&) {
                got.taken = false;
            }
        }
        in.received_.push_back(got);
        // Script lines, dialogs and queued user actions follow only text that was taken.
        if (got.taken)
            in.afterInput();
        // Every WM_COPYDATA counts toward the exit switch, taken or not. It is deferred because
        // this runs inside the window procedure, so the reply goes back before the process ends.
        in.countCommandText(true);
        return got.taken ? 1 : 0;
    }

    std::shared_ptr<Instance> instance_;
    std::function<void(std::shared_ptr<Instance>)> started_;
};


bool Instance::running() const
{
    // Before start the process id is 0, so there is no process to ask.
    if (pid_ == 0)
        return false;
    Handle process = OpenProcess(PROCESS_QUERY_INFORMATION, false, pid_);
    if (!process)
        return false;
    DWORD code = 0;
    // The process is alive only while its exit code reads STILL_ACTIVE.
    bool alive = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return alive;
}

const std::string& Instance::commandLineBytes() const
{
    // Converted again on each call and kept in a mutable member, so the returned reference stays
    // valid until the next call.
    commandLineBytes_ = rt::ToCp932Lossy(commandLine_.commandLineText());
    return commandLineBytes_;
}

const std::string& Instance::historyBytes() const
{
    // AutoCAD's history window reads as its last lines one after the other.
    // The history only grows, by whole lines ending in CR LF: of the lines
    // added since the last reading, those that stay in the window are
    // converted onto what was made then, and the oldest lines give way.
    const std::string& text = commandLine_.historyText();
    // Nothing has been added since the last reading, so the kept bytes are returned unchanged.
    if (historyRead_ == text.size())
        return historyBytes_;
    std::vector<std::string_view> added;
    // Splits the new text at each CR LF. Starting from 0 with "A\r\nB\r\n", it yields "A" and then
    // "B", after which start reaches 6, the size, and the loop ends.
    for (std::size_t start = historyRead_; start < text.size();) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        added.emplace_back(text.data() + start, end - start);
        start = end + 2;
    }
    historyRead_ = text.size();
    // Lines that would be dropped anyway are never converted: when 1000 lines arrive at once, only
    // the last 400 are converted.
    const std::size_t kept = std::min(added.size(), kHistoryWindowLines);
    for (auto line = added.end() - static_cast<std::ptrdiff_t>(kept); line != added.end(); ++line) {
        const std::string bytes = rt::ToCp932Lossy(*line);
        historyBytes_ += bytes;
        historyLineSizes_.push_back(bytes.size());
    }
    std::size_t dropped = 0;
    // The oldest lines beyond the limit are popped and their sizes summed, then cut from the front
    // in one erase. With 390 lines held and 20 added, 410 lines give 10 to drop.
    for (; historyLineSizes_.size() > kHistoryWindowLines; historyLineSizes_.pop_front())
        dropped += historyLineSizes_.front();
    historyBytes_.erase(0, dropped);
    return historyBytes_;
}

void Instance::countCommandText(bool deferred)
{
    ++commandTexts_;
    // The process ends when the count reaches the switch: 2 ends it on the second text, and 0 ends
    // it on the first. A negative switch never ends it, and without a live process context nothing
    // happens.
    if (switches.exitAfterCommands < 0 || commandTexts_ < switches.exitAfterCommands || !context_)
        return;
    ProcessContext* me = context_;
    // Deferred ending waits for the simulation's next run, so the window procedure can return its
    // answer first. DDE ends the process at once.
    if (deferred)
        me->after(0, [me] { me->exit(0); });
    else
        me->exit(0);
}

void Instance::hang()
{
    // Setting the switch makes copyData refuse text from now on. A running process also becomes
    // busy at once; before start, createWindows applies the hang instead.
    switches.hang = true;
    if (context_)
        context_->busyFor(INFINITE);
}

std::unique_ptr<Program> MakeAcadProgram(Release release, Language language, Switches switches,
                                         std::function<void(std::shared_ptr<Instance>)> started)
{
    // Each call makes a fresh Instance with its own copy of the switches. The program shares
    // ownership of it with whatever the started callback keeps.
    return std::make_unique<AcadProgram>(std::make_shared<Instance>(release, language, switches), std::move(started));
}

}  // namespace acad
