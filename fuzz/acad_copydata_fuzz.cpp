// The AutoCAD stand-in taking command text by WM_COPYDATA, read back by the
// control library: any blocks are taken or refused without a fault, and what
// the command-line and history windows answer is read whole. The first byte
// chooses the language and whether blocks carry their terminating zero; the
// rest is cut into blocks at every byte 0xFF.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "acad/instance.h"
#include "control/text_buffer.h"
#include "control/window_utils.h"
#include "win/process.h"
#include "win/sim.h"
#include "win/window.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto language = data[0] & 1 ? acad::Language::Japanese : acad::Language::English;
    const bool withZero = (data[0] & 2) != 0;
    std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::shared_ptr<acad::Instance> instance;
    win::sim::SpawnProgram(acad::MakeAcadProgram(acad::Release::LT2000i, language, {},
                                                 [&instance](std::shared_ptr<acad::Instance> i) { instance = i; }));
    win::sim::RunPrograms();
    if (!instance || !win::IsWindow(instance->windows().mainFrame))
        std::abort();
    const win::Hwnd frame = instance->windows().mainFrame;

    control::TextBuffer buffer;
    while (true) {
        std::size_t end = in.find('\xFF');
        std::string block(in.substr(0, end));
        if (withZero)
            block += '\0';
        win::CopyDataStruct cds{1, static_cast<win::DWORD>(block.size()), block.empty() ? nullptr : block.data()};
        win::SendMessage(frame, win::WM_COPYDATA, frame, reinterpret_cast<win::LParam>(&cds));
        std::string line = control::ReadWindowText(instance->windows().commandLine, buffer);
        if (line != instance->commandLineBytes() && !instance->commandLineBytes().empty())
            std::abort();
        if (end == std::string_view::npos)
            break;
        in.remove_prefix(end + 1);
    }
    std::string history = control::ReadWindowText(instance->windows().history, buffer);
    if (history.size() != std::string(instance->historyBytes().c_str()).size())
        std::abort();
    (void)control::ReadWindowCaption(frame);
    win::sim::ResetDesktop();
    return 0;
}
