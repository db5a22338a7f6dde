// Recognising AutoCAD by its windows, over windows of any classes and
// captions: the input builds the top-level and child windows of one thread
// of another process, then the discovery, the refresh, the instance test and
// the list of running instances read them. Each window is one record cut at
// byte 0xFF: a byte choosing its parent (0: top-level, n: the n-th window
// made before), a byte whose low bit makes a top-level window owned by the
// first window, then its class, a byte 0x01, and its caption. Whatever the
// windows, nothing faults, and what the discovery records is where it says.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "control/acad_idle.h"
#include "control/run_index.h"
#include "control/window_discovery.h"
#include "process_folder.h"
#include "win/process.h"
#include "win/sim.h"
#include "win/window.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// A program that makes no windows of its own: the fuzzer makes them on its
// thread.
class Empty : public win::Program {
public:
    void start(win::ProcessContext&) override {}
};

void useMachine() { fuzzing::UseSimulatedMachine("kvt_fuzz_windows", [] { control::InitAcadLibrary(); }); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    useMachine();
    std::string_view in(reinterpret_cast<const char*>(data), size);
    const win::ProcessInformation other = win::sim::SpawnProgram(std::make_unique<Empty>());
    win::sim::RunPrograms();
    std::vector<win::Hwnd> made;
    {
        win::sim::ThreadScope scope(other.threadId);
        while (!in.empty() && made.size() < 64) {
            const std::size_t end = in.find('\xFF');
            std::string_view record = in.substr(0, end);
            in = end == std::string_view::npos ? std::string_view() : in.substr(end + 1);
            if (record.size() < 2)
                continue;
            const auto parent = static_cast<unsigned char>(record[0]) % (made.size() + 1);
            const bool owned = (record[1] & 1) != 0;
            record.remove_prefix(2);
            const std::size_t split = record.find('\x01');
            win::WindowParams p;
            p.className = std::string(record.substr(0, split));
            p.caption = split == std::string_view::npos ? std::string() : std::string(record.substr(split + 1));
            if (parent > 0)
                p.parent = made[parent - 1];
            else if (owned && !made.empty())
                p.owner = made.front();
            if (win::Hwnd h = win::CreateWindow(p))
                made.push_back(h);
        }
    }

    control::AcadWindowRecord record;
    if (control::DiscoverAcadWindows(other.threadId, record)) {
        check(record.state == 1 && record.product >= 1 && record.product <= 9);
        check(win::GetParent(record.mdiClient) == record.mainFrame);
        check(win::GetParent(record.commandView) == record.commandFrame);
        check(win::GetParent(record.commandFrame) == record.commandHost);
        for (win::Hwnd d : record.drawings.Items())
            check(win::GetParent(d) == record.mdiClient);
        check(record.dialog == 0 || control::IsAcadDialogWindow(record.dialog, other.threadId));
        control::RefreshAcadWindows(record);
        check(record.state == 2);
    } else {
        check(record.state == 0 && record.mainFrame == 0);
    }
    for (win::Hwnd h : made)
        (void)control::IsAcadInstanceWindow(h);
    if (control::TAcadRunIndex* index = control::GetAcadRunIndex())
        check(index->Refresh() >= 0);
    win::sim::ResetDesktop();
    return 0;
}
