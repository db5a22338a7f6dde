#pragma once
// A library damaged past its headers, as a copy interrupted into a file made
// at full size leaves it: the first 64 KiB (its headers and program headers)
// as they were, zeros after them. Its headers pass the header check; the
// loader faults on it.

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testfiles {

inline constexpr std::size_t IntactBytes = 64 * 1024;

// Writes the damaged copy of `library` at `to` (folders made) and returns `to`.
inline std::filesystem::path ZeroedPastItsHeaders(const std::filesystem::path& library, const std::filesystem::path& to)
{
    std::ifstream in(library, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(IntactBytes, bytes.size())), bytes.end(), '\0');
    std::filesystem::create_directories(to.parent_path());
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return to;
}

}  // namespace testfiles
