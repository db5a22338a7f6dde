// The machine's registry as the control reads it on its polling: a value
// read while the file is unchanged (a look at the file, no reading of it),
// a read after another program changed it (the file read again), and the
// reading of a file at the size limit; and the first creation of the
// control by its ProgID on a machine where it is not registered yet, which
// registers the library first.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "acadhost/com_control.h"
#include "acadhost/design.h"
#include "com/server.h"
#include "win/registry.h"
#include "win/sim.h"

namespace {

// About what a set-up machine holds: AutoCAD LT's keys and the control's.
void fill(win::Registry& r, int keys)
{
    for (int k = 0; k < keys; ++k) {
        win::Hkey h = 0;
        r.CreateKey(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Autodesk\\AutoCAD LT\\R5.0\\Key" + std::to_string(k),
                    win::KEY_ALL_ACCESS, &h, nullptr);
        const std::string value = "C:\\Program Files\\AutoCAD LT 98\\SUPPORT";
        for (int v = 0; v < 4; ++v)
            r.SetValue(h, "Value" + std::to_string(v), win::REG_SZ, value.c_str(),
                       static_cast<win::DWORD>(value.size() + 1));
        r.CloseKey(h);
    }
}

bool readValue(win::Registry& r)
{
    win::Hkey h = 0;
    if (r.OpenKey(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Autodesk\\AutoCAD LT\\R5.0\\Key7", win::KEY_READ, &h) != 0)
        return false;
    char data[512];
    win::DWORD size = sizeof data;
    const bool ok = r.QueryValue(h, "Value2", nullptr, data, &size) == 0;
    r.CloseKey(h);
    return ok;
}

void ReadAValueOfAnUnchangedFile(benchmark::State& state)
{
    win::sim::TemporaryMachine machine;
    {
        win::Registry setUp(win::sim::RegistryFile());
        fill(setUp, 30);
    }
    win::Registry r(win::sim::RegistryFile());
    for (auto _ : state)
        benchmark::DoNotOptimize(readValue(r));
    state.counters["file reads"] = static_cast<double>(r.fileReads());
}
BENCHMARK(ReadAValueOfAnUnchangedFile);

void ReadAValueAfterAnotherProgramWrote(benchmark::State& state)
{
    win::sim::TemporaryMachine machine;
    win::Registry other(win::sim::RegistryFile());
    fill(other, 30);
    win::Registry r(win::sim::RegistryFile());
    const std::string mark = "1";
    for (auto _ : state) {
        state.PauseTiming();
        win::Hkey h = 0;
        other.CreateKey(win::HKEY_CURRENT_USER, "Software\\Other", win::KEY_ALL_ACCESS, &h, nullptr);
        other.SetValue(h, "Mark", win::REG_SZ, mark.c_str(), 2);
        other.CloseKey(h);
        state.ResumeTiming();
        benchmark::DoNotOptimize(readValue(r));
    }
}
BENCHMARK(ReadAValueAfterAnotherProgramWrote)->Unit(benchmark::kMicrosecond);

// The largest file the registry reads: what the limit lets a start cost.
void ReadAFileAtTheSizeLimit(benchmark::State& state)
{
    win::sim::TemporaryMachine machine;
    std::string text = "kvt-registry 1\nkey HKCU Software\\Many\n";
    for (int i = 0; text.size() < win::kRegistryFileLimit - 64; ++i)
        text += "value V" + std::to_string(i) + " 1 433a5c50726f6772616d2046696c657300\n";
    std::ofstream(win::sim::RegistryFile(), std::ios::binary) << text;
    for (auto _ : state) {
        win::Registry r(win::sim::RegistryFile());
        if (!r.loadError().empty())
            state.SkipWithError(r.loadError().c_str());
    }
}
BENCHMARK(ReadAFileAtTheSizeLimit)->Unit(benchmark::kMillisecond);

// What the program waits for when a form first shows the AutoCAD control
// on a fresh machine: the ProgID is not registered, so Drafli16 is loaded and
// registers itself, and the control is created, its state loaded and its
// events connected. Each round on a machine of its own.
void FirstCreationOfTheControlByItsProgId(benchmark::State& state)
{
    std::uint64_t writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto machine = std::make_unique<win::sim::TemporaryMachine>();
        state.ResumeTiming();
        acadhost::Creation made = acadhost::CreateComControl(acadhost::AcadChoiceControl(), {KVT_DRAFLI16});
        state.PauseTiming();
        if (!made.control)
            state.SkipWithError(made.message.c_str());
        writes = win::sim::RegistryFileWrites();
        made.control.reset();
        acadhost::ReleaseParkedControls();
        com::CoFreeUnusedLibraries();
        machine.reset();
        state.ResumeTiming();
    }
    state.counters["registry file writes"] = static_cast<double>(writes);
}
BENCHMARK(FirstCreationOfTheControlByItsProgId)->Unit(benchmark::kMillisecond);

}  // namespace
