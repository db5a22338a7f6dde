#pragma once
// What the fuzz targets share: a folder of this process for the files an
// input becomes, a fault reported before the target stops, and the simulated
// machine set up once in a folder of its own.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzzing {

// Where a folder of the process goes first.
enum class Place {
    // Below KVT_FUZZ_DIR when it is set (the run's own folder), else in
    // memory (/dev/shm) when the machine has it, else in the temporary folder.
    Given,
    // In memory first even when KVT_FUZZ_DIR is set: for files rewritten on
    // every change, such as the simulated machine's registry.
    Memory,
};

// Makes the folder "<name>_<process id>" at its place and returns it.
std::filesystem::path MakeProcessFolder(std::string_view name, Place first);

// Writes an input's bytes into a file, replacing what it held.
void WriteBytes(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size);

// Says what went wrong on stderr and stops, so that the fuzzer keeps the
// input.
[[noreturn]] void Fault(const std::string& what);

// The simulated machine of this process in a folder "<name>_<process id>"
// kept in memory when it can, then `start` (the control library started,
// say). Runs once per process; later calls do nothing.
void UseSimulatedMachine(std::string_view name, void (*start)() = nullptr);

}  // namespace fuzzing
