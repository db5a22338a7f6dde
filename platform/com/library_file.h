#pragma once
// A server library checked before it is loaded. The loader maps a library's
// loadable segments as the file's headers describe them; a segment that
// lies past the end of the file (a library cut short by a copy or a build
// that did not finish) faults when it is touched and ends the program. So a
// library is loaded only when it is an ELF shared library of this machine's
// kind whose program headers, loadable segments and dynamic section lie
// within the file. Only the headers are read.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace com {

enum class LibraryProblem {
    None,
    Missing,         // no file of that name
    Unreadable,      // it cannot be opened or read (`error` holds the errno)
    NotAFile,        // a named pipe, a folder or a device (`fileType` says which)
    NotElf,          // not an ELF file at all
    WrongClass,      // 32-bit on a 64-bit machine or the other way round
    WrongByteOrder,  // for a machine of the other byte order
    WrongMachine,    // for another processor (`machine` holds its ELF number)
    NotShared,       // an executable or an object file, no shared library
    Truncated,       // headers or segments lie past the end of the file
    Malformed,       // headers that describe no library that can be loaded
};

struct LibraryCheck {
    LibraryProblem problem = LibraryProblem::None;
    int error = 0;
    std::uint16_t machine = 0;
    std::string fileType;  // NotAFile: what the path names, in words ("名前付きパイプ")
    bool ok() const { return problem == LibraryProblem::None; }
};

// The bytes of a whole file, held in memory.
LibraryCheck CheckLibraryImage(std::string_view bytes);
// A file on disk. Opened without waiting: a named pipe, a folder or a
// device is refused (NotAFile) and never read.
LibraryCheck CheckLibraryFile(const std::filesystem::path& path);

// What is wrong with the library at `path`, in words for the user.
std::string DescribeLibraryProblem(const LibraryCheck& check, const std::filesystem::path& path);

}  // namespace com
