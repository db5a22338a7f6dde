#pragma once
// Typing command text into AutoCAD's command line without a keyboard: the
// text goes to AutoCAD's main frame in one WM_COPYDATA message (the
// AcadCopyDataCommand below), and AutoCAD executes it as if it had been
// typed. A delivery surrounds that message with the messages and waits
// AutoCAD needs and repeats it while AutoCAD refuses; a whole text goes at
// once or line by line.
//
// Command texts are bytes in code page 932. Byte 13 (CR) is Enter, a blank
// ends an input as Enter does, byte 3 (Ctrl+C) cancels, "\003\003" leaves
// nested prompts; an apostrophe runs a command transparently and an
// underscore selects a command's English name.

#include <cstdint>
#include <string_view>

#include "control/text_buffer.h"
#include "win/types.h"

namespace control {

// The AcadCopyDataCommand: WM_COPYDATA sent to the main frame with the main
// frame's handle as wParam and a COPYDATASTRUCT {dwData = this tag, cbData =
// text length + 1, lpData = the text and its terminating zero}. A reply
// other than 0 means AutoCAD took the text.
inline constexpr std::uintptr_t kAcadCopyDataTag = 1;
// How often one text is offered before the delivery gives up.
inline constexpr int kCopyDataAttempts = 11;
// Idle waits after each attempt, and after the last one.
inline constexpr int kWaitsPerAttempt = 4;
inline constexpr int kWaitsAfterDelivery = 21;
// Rounds of waiting for a command line that shows something, before a
// whole text is delivered all the same.
inline constexpr int kCommandLineRounds = 51;
// The send buffer's smallest capacity.
inline constexpr std::int32_t kMinSendBuffer = 2048;

// Puts the text (size = its length + 1 bytes with the terminating zero) into
// the send buffer: a buffer without data gets the larger of size and 2048
// bytes of capacity; a smaller one is replaced by one of exactly size. The
// data pointer, or null when there is no buffer.
char* FillTextBuffer(std::int32_t size, std::string_view text, TextBuffer& buffer);

// Delivers a whole command text to AutoCAD: mainFrame is its main frame,
// commandLine its command-line window, buffer the send buffer. In line mode
// the text goes one line (up to and including each CR) at a time; a text
// without any CR then sends nothing and gives false, and a last part after
// the final CR is delivered as it stands. True when every delivered piece was
// accepted; an empty text is true and sends nothing.
bool SendCommandText(win::Hwnd mainFrame, win::Hwnd commandLine, std::string_view text, TextBuffer& buffer,
                     bool lineMode);
// One delivery of one text with its attempts and waits; clientRect is the
// main frame's client rectangle.
bool DeliverCopyData(win::Hwnd mainFrame, std::string_view text, const win::Rect& clientRect, TextBuffer& buffer);

}  // namespace control
