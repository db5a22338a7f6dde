// The version reader of the simulated executables: any bytes give a version
// or none without a fault, and a version read writes back the same.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "win/files.h"

namespace {

std::string text(const win::Version& v)
{
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.build) + "." +
           std::to_string(v.revision);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<win::ExecutableVersions> v = win::ParseExecutable(bytes);
    if (!v)
        return 0;
    std::string again = "KVT-EXE 1\nProductVersion=" + text(v->product) + "\nFileVersion=" + text(v->file) + "\n";
    std::optional<win::ExecutableVersions> w = win::ParseExecutable(again);
    if (!w || text(w->product) != text(v->product) || text(w->file) != text(v->file))
        std::abort();
    return 0;
}
