// The check of a server library before it is loaded: any bytes are judged
// without a fault, the same in memory as in a file, and bytes judged
// loadable are an ELF shared library whose program headers and loadable
// segments lie within them.

#include <elf.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "com/library_file.h"

namespace {

bool within(std::uint64_t offset, std::uint64_t size, std::uint64_t total)
{
    return offset <= total && size <= total - offset;
}

// What a loadable library must hold, checked apart from the code under test.
bool segmentsWithin(std::string_view bytes)
{
    Elf64_Ehdr h;
    if (bytes.size() < sizeof h)
        return false;
    std::memcpy(&h, bytes.data(), sizeof h);
    if (h.e_type != ET_DYN || h.e_phentsize != sizeof(Elf64_Phdr) || h.e_phnum == 0 ||
        !within(h.e_phoff, std::uint64_t{h.e_phnum} * sizeof(Elf64_Phdr), bytes.size()))
        return false;
    bool load = false;
    for (unsigned i = 0; i < h.e_phnum; ++i) {
        Elf64_Phdr p;
        std::memcpy(&p, bytes.data() + h.e_phoff + i * sizeof p, sizeof p);
        if ((p.p_type == PT_LOAD || p.p_type == PT_DYNAMIC) && !within(p.p_offset, p.p_filesz, bytes.size()))
            return false;
        load = load || p.p_type == PT_LOAD;
    }
    return load;
}

std::filesystem::path scratch()
{
    const char* dir = std::getenv("KVT_FUZZ_DIR");
    return std::filesystem::path(dir && *dir ? dir : "/tmp") / "library_file_fuzz.so";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const com::LibraryCheck inMemory = com::CheckLibraryImage(bytes);
    if (inMemory.ok() && !segmentsWithin(bytes))
        std::abort();
    if (com::DescribeLibraryProblem(inMemory, "/lib/x.so").empty() != inMemory.ok())
        std::abort();

    static const std::filesystem::path file = scratch();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const com::LibraryCheck onDisk = com::CheckLibraryFile(file);
    if (onDisk.problem != inMemory.problem || onDisk.machine != inMemory.machine)
        std::abort();
    return 0;
}
