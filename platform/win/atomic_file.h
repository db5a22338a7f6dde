#pragma once
// Writing a whole file in one step: the bytes go to a temporary file beside
// it, which then replaces the file, so a failed write never leaves a
// half-written file. Not part of the API.

#include <filesystem>
#include <string_view>

namespace win::detail {

// `makeFolders` creates missing parent folders first.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, bool makeFolders = true);

}  // namespace win::detail
