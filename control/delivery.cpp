/*
 * Typing a command text into AutoCAD by WM_COPYDATA. SendCommandText checks the main frame and its
 * client rectangle, takes a send buffer through BufferUse, and sends either the whole text or each
 * CR-ended line. Each piece first waits for the command line to show something, and then deliver()
 * copies it into the buffer, offers it repeatedly with surrounding messages and idle waits, and
 * ends with mouse and cursor messages. The only shared state is the caller's TextBuffer, whose
 * users count tells a nested delivery to use a buffer of its own.
 */
#include "control/delivery.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "control/window_utils.h"
#include "win/window.h"

namespace control {

using namespace win;

namespace {

// The buffer one delivery sends from: the caller's shared buffer, or, for a
// delivery that starts while another one holds the shared buffer (a host
// handler run by the other's pumps), a buffer of its own, so that neither
// overwrites nor frees the bytes the other is sending.
class BufferUse {
public:
    // Nesting is decided once, at construction: only a use that finds no other user counts itself
    // and takes the shared buffer.
    explicit BufferUse(TextBuffer& shared) : shared_(shared), nested_(shared.users > 0)
    {
        if (!nested_)
            ++shared_.users;
    }
    ~BufferUse()
    {
        if (!nested_)
            --shared_.users;
    }
    BufferUse(const BufferUse&) = delete;
    BufferUse& operator=(const BufferUse&) = delete;

    TextBuffer& buffer() { return nested_ ? own_ : shared_; }

private:
    TextBuffer& shared_;
    TextBuffer own_;
    bool nested_;
};

LParam clientCentre(const Rect& r) { return MakeLParam(r.left + r.right / 2, r.top + r.bottom / 2); }

void waitIdleTimes(Hwnd window, int times)
{
    for (int i = 0; i < times; ++i)
        if (IsWindow(window))
            WaitWindowIdle(window);
}

// Waits (at most `rounds` pumps and idle waits) until the command line shows
// something.
void waitForCommandLine(Hwnd mainFrame, Hwnd commandLine, std::size_t rounds, TextBuffer& buffer)
{
    for (std::size_t round = 0; round < rounds; ++round) {
        PumpWaitWindowIdle(mainFrame);
        if (!ReadWindowText(commandLine, buffer).empty())
            break;
    }
}

bool deliver(Hwnd mainFrame, std::string_view text, const Rect& clientRect, TextBuffer& buffer)
{
    if (!IsWindow(mainFrame))
        return false;
    // Keeps size (length + 1) below the int32 maximum, which FillTextBuffer also refuses. For
    // example, a length of max - 2 gives a size of max - 1, which still passes.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - 2))
        return false;
    const auto size = static_cast<std::int32_t>(text.size() + 1);
    char* data = FillTextBuffer(size, text, buffer);
    if (!data)
        return false;
    CopyDataStruct record{kAcadCopyDataTag, static_cast<DWORD>(size), data};
    PumpWaitWindowIdle(mainFrame);

    bool accepted = false;
    // Each attempt reports the WM_COPYDATA reply; the loop stops at the first acceptance or when
    // the frame is gone, so `accepted` is the last attempt's reply.
    for (int attempt = 0; attempt < kCopyDataAttempts; ++attempt) {
        SendToWindow(mainFrame, WM_NCACTIVATE, 0, 0);
        SendToWindow(mainFrame, WM_EXITMENULOOP, 0, 0);
        accepted = SendToWindow(mainFrame, WM_COPYDATA, mainFrame, reinterpret_cast<LParam>(&record)) != 0;
        PostMessage(mainFrame, WM_NULL, 0, 0);
        SendToWindow(mainFrame, EM_GETSEL, 0, 0);
        waitIdleTimes(mainFrame, kWaitsPerAttempt);
        if (accepted || !IsWindow(mainFrame))
            break;
    }
    // A frame that vanished gets no trailing messages or waits.
    if (!IsWindow(mainFrame))
        return accepted;
    PostMessage(mainFrame, WM_MOUSEMOVE, 0, clientCentre(clientRect));
    SendNotifyMessage(mainFrame, WM_SETCURSOR, mainFrame, 0x02000001);
    waitIdleTimes(mainFrame, kWaitsAfterDelivery);
    return accepted;
}

bool sendWhole(Hwnd mainFrame, Hwnd commandLine, std::string_view text, const Rect& clientRect, TextBuffer& buffer)
{
    waitForCommandLine(mainFrame, commandLine, kCommandLineRounds, buffer);
    bool result = deliver(mainFrame, text, clientRect, buffer);
    PumpWaitWindowIdle(mainFrame);
    return result;
}

bool sendLines(Hwnd mainFrame, Hwnd commandLine, std::string_view text, const Rect& clientRect, TextBuffer& buffer)
{
    // CR (13) is never the second byte of a double-byte character.
    if (text.find('\r') == std::string_view::npos)
        return false;
    const std::size_t total = text.size();
    std::string_view remaining = text;
    bool result = false;
    while (!remaining.empty()) {
        std::size_t cr = remaining.find('\r');
        std::string_view line;
        if (cr == std::string_view::npos) {
            // What follows the last CR goes as it stands, as the whole-text
            // mode would type it.
            line = remaining;
            remaining = {};
        } else {
            line = remaining.substr(0, cr + 1);
            remaining.remove_prefix(cr + 1);
            // A LF that follows a CR is dropped and never sent.
            if (!remaining.empty() && remaining.front() == '\n')
                remaining.remove_prefix(1);
        }
        // The wait grows with the bytes consumed so far. For "AB\rC", the piece "AB\r" waits up to
        // 7 rounds (3 consumed) and "C" up to 9 (4 consumed).
        const std::size_t consumed = total - remaining.size();
        waitForCommandLine(mainFrame, commandLine, 2 * consumed + 1, buffer);
        result = deliver(mainFrame, line, clientRect, buffer);
        PumpWaitWindowIdle(mainFrame);
        if (!result)
            break;
    }
    return result;
}

}  // namespace

char* FillTextBuffer(std::int32_t size, std::string_view text, TextBuffer& buffer)
{
    // A size too small for the text and its terminating zero, or equal to the int32 maximum, gives
    // null.
    if (size <= 0 || static_cast<std::size_t>(size) < text.size() + 1 ||
        size == std::numeric_limits<std::int32_t>::max())
        return nullptr;
    // Capacity counts usable bytes, and the allocation adds one more. A first size of 10 gets
    // capacity 2048 and allocates 2049 bytes; a later size of 3000 replaces it with capacity 3000
    // and 3001 bytes.
    if (!buffer.data) {
        std::int32_t capacity = std::max(size, kMinSendBuffer);
        if (!AllocateTextBuffer(buffer, capacity + 1))
            return nullptr;
        buffer.capacity = capacity;
    } else if (buffer.capacity < size) {
        if (!AllocateTextBuffer(buffer, size + 1))
            return nullptr;
        buffer.capacity = size;
    }
    buffer.data[0] = '\0';
    if (!text.empty())
        std::memcpy(buffer.data.get(), text.data(), text.size());
    buffer.data[text.size()] = '\0';
    return buffer.data.get();
}

bool SendCommandText(Hwnd mainFrame, Hwnd commandLine, std::string_view text, TextBuffer& buffer, bool lineMode)
{
    Rect clientRect;
    if (!IsWindow(mainFrame) || !GetClientRect(mainFrame, &clientRect))
        return false;
    // An empty text is true, but only once the frame and its client rectangle were read.
    if (text.empty())
        return true;
    // Any exception while taking the buffer or sending becomes false. The BufferUse is released on
    // the way out, so the users count is restored.
    try {
        BufferUse use(buffer);
        return lineMode ? sendLines(mainFrame, commandLine, text, clientRect, use.buffer())
                        : sendWhole(mainFrame, commandLine, text, clientRect, use.buffer());
    } catch (...) {
        return false;
    }
}

bool DeliverCopyData(Hwnd mainFrame, std::string_view text, const Rect& clientRect, TextBuffer& buffer)
{
    try {
        BufferUse use(buffer);
        return deliver(mainFrame, text, clientRect, use.buffer());
    } catch (...) {
        return false;
    }
}

}  // namespace control
