/*
 * Gives each fuzz process a folder of its own, writes an input's bytes into files there, and
 * reports a fault before stopping. The folder name carries the process id, so two live processes
 * get different folders.
 */
#include "process_folder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fuzzing {

namespace fs = std::filesystem;

fs::path MakeProcessFolder(std::string_view name, Place first)
{
    const char* given = std::getenv("KVT_FUZZ_DIR");
    const bool memory = fs::exists("/dev/shm");
    fs::path base;
    if (first == Place::Given)
        base = given ? fs::path(given) : memory ? fs::path("/dev/shm") : fs::temp_directory_path();
    else
        base = memory ? fs::path("/dev/shm") : given ? fs::path(given) : fs::temp_directory_path();
    fs::path dir = base / (std::string(name) + "_" + std::to_string(::getpid()));
    // create_directories does nothing when the folder already exists, so a second call with the
    // same name and place returns the same folder.
    fs::create_directories(dir);
    return dir;
}

void WriteBytes(const fs::path& file, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void Fault(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

}  // namespace fuzzing
