/*
 * Checks, before loading, that a file or in-memory image is an ELF shared library for this build's
 * class, byte order and processor, reading only the ELF header and program headers. Both public
 * entry points feed the same check through a ReadAt callback: one copies from the bytes, the other
 * preads from an open descriptor. The check stops at the first problem and returns it in a
 * LibraryCheck, which DescribeLibraryProblem turns into a message for the user.
 */
#include "com/library_file.h"

#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "fileio/read.h"

namespace com {

namespace {

// This machine's kind, as its own ELF files give it.
#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
using Ehdr = Elf64_Ehdr;
using Phdr = Elf64_Phdr;
constexpr unsigned char kClass = ELFCLASS64;
#else
using Ehdr = Elf32_Ehdr;
using Phdr = Elf32_Phdr;
constexpr unsigned char kClass = ELFCLASS32;
#endif

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kByteOrder = ELFDATA2MSB;
#endif

#if defined(__x86_64__)
constexpr std::uint16_t kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr std::uint16_t kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr std::uint16_t kMachine = EM_386;
#elif defined(__arm__)
constexpr std::uint16_t kMachine = EM_ARM;
#elif defined(__riscv)
constexpr std::uint16_t kMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr std::uint16_t kMachine = EM_PPC64;
#elif defined(__s390x__)
constexpr std::uint16_t kMachine = EM_S390;
#else
#error "the ELF machine number of this processor is not known here"
#endif

// Reads `size` bytes at `offset` of the file into `out`; false when they are
// not all there.
using ReadAt = std::function<bool(std::uint64_t offset, void* out, std::size_t size)>;

// Whether [offset, offset + size) lies within a file of `fileSize` bytes.
bool within(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize)
{
    // Subtracting instead of adding avoids overflow: offset 10, size 2^64-1 in a 100-byte file
    // gives 2^64-1 <= 90, false, where offset + size would wrap.
    return offset <= fileSize && size <= fileSize - offset;
}

LibraryCheck problem(LibraryProblem p) { return {p, 0, 0}; }

LibraryCheck check(std::uint64_t fileSize, const ReadAt& readAt)
{
    unsigned char ident[EI_NIDENT] = {};
    // The identification bytes come first because the class they give decides how large the full
    // header is.
    if (fileSize < EI_NIDENT || !readAt(0, ident, EI_NIDENT) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return problem(LibraryProblem::NotElf);
    // Any other class is not a valid ELF file; a valid class that differs from this machine's is
    // WrongClass.
    if (ident[EI_CLASS] != ELFCLASS32 && ident[EI_CLASS] != ELFCLASS64)
        return problem(LibraryProblem::NotElf);
    if (ident[EI_CLASS] != kClass)
        return problem(LibraryProblem::WrongClass);
    if (ident[EI_DATA] != kByteOrder)
        return problem(LibraryProblem::WrongByteOrder);
    Ehdr header{};
    // Only now is the class known to match, so Ehdr is the right layout to read.
    if (fileSize < sizeof header || !readAt(0, &header, sizeof header))
        return problem(LibraryProblem::Truncated);
    if (header.e_machine != kMachine)
        return {LibraryProblem::WrongMachine, 0, header.e_machine};
    if (header.e_type != ET_DYN)
        return problem(LibraryProblem::NotShared);
    // PN_XNUM means the real count is stored elsewhere in the section headers, which are never
    // read; such a file is refused as Malformed, like one with no program headers or entries of a
    // foreign size.
    if (header.e_version != EV_CURRENT || header.e_phentsize != sizeof(Phdr) || header.e_phnum == 0 ||
        header.e_phnum == PN_XNUM)
        return problem(LibraryProblem::Malformed);
    // Computed in 64 bits; for example, 9 entries of 56 bytes (64-bit) give a 504-byte table that
    // must fit after e_phoff.
    const std::uint64_t tableSize = std::uint64_t{header.e_phnum} * sizeof(Phdr);
    if (!within(header.e_phoff, tableSize, fileSize))
        return problem(LibraryProblem::Truncated);
    std::vector<Phdr> table(header.e_phnum);
    if (!readAt(header.e_phoff, table.data(), tableSize))
        return problem(LibraryProblem::Truncated);
    bool loadable = false;
    // Only loadable segments and the dynamic section are held to the file's bounds; other entry
    // types are not inspected.
    for (const Phdr& p : table) {
        if (p.p_type != PT_LOAD && p.p_type != PT_DYNAMIC)
            continue;
        if (!within(p.p_offset, p.p_filesz, fileSize))
            return problem(LibraryProblem::Truncated);
        if (p.p_type == PT_LOAD) {
            // A segment may take more memory than file bytes (the rest is zero-filled), never
            // fewer.
            if (p.p_filesz > p.p_memsz)
                return problem(LibraryProblem::Malformed);
            loadable = true;
        }
    }
    // A shared library with no loadable segment could not be mapped at all.
    if (!loadable)
        return problem(LibraryProblem::Malformed);
    return {};
}

// Names a processor for messages; an unlisted number is shown as the number itself.
std::string machineName(std::uint16_t machine)
{
    switch (machine) {
    case EM_386:
        return "x86 (32ビット)";
    case EM_X86_64:
        return "x86-64";
    case EM_ARM:
        return "ARM (32ビット)";
    case EM_AARCH64:
        return "ARM64";
    case EM_RISCV:
        return "RISC-V";
    case EM_PPC:
    case EM_PPC64:
        return "PowerPC";
    case EM_S390:
        return "IBM Z";
    case EM_MIPS:
        return "MIPS";
    default:
        return "番号 " + std::to_string(machine);
    }
}

}  // namespace

LibraryCheck CheckLibraryImage(std::string_view bytes)
{
    // The callback checks bounds itself so that a read past the image returns false and never
    // copies out of range.
    return check(bytes.size(), [&](std::uint64_t offset, void* out, std::size_t size) {
        if (!within(offset, size, bytes.size()))
            return false;
        std::memcpy(out, bytes.data() + offset, size);
        return true;
    });
}

LibraryCheck CheckLibraryFile(const std::filesystem::path& path)
{
    // A named pipe, a folder or a device is refused without waiting.
    fileio::ReadProblem why;
    const fileio::InputFile file = fileio::OpenForReading(path, &why);
    // A path that is not a regular file is reported before the null-file check, with the kind of
    // file it is.
    if (why.kind == fileio::ReadProblem::Kind::NotRegular)
        return {LibraryProblem::NotAFile, 0, 0, why.fileType};
    if (!file)
        return {why.kind == fileio::ReadProblem::Kind::Missing ? LibraryProblem::Missing : LibraryProblem::Unreadable,
                why.code, 0};
    const int fd = file.fd();
    const struct stat& st = file.status();
    int readError = 0;
    LibraryCheck result = check(static_cast<std::uint64_t>(st.st_size), [&](std::uint64_t offset, void* out, std::size_t size) {
        auto* to = static_cast<char*>(out);
        while (size > 0) {
            // pread may return fewer bytes than asked, so the loop continues from where it stopped
            // until the whole range is read.
            const ssize_t n = ::pread(fd, to, size, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // A zero return (the file ended early, for example because it shrank after stat)
                // records no error, so the check's own Truncated result stands.
                readError = n < 0 ? errno : 0;
                return false;
            }
            to += n;
            offset += static_cast<std::uint64_t>(n);
            size -= static_cast<std::size_t>(n);
        }
        return true;
    });
    // A real read error replaces whatever problem the check reported, because that verdict rested
    // on bytes that could not be read.
    if (readError != 0)
        result = {LibraryProblem::Unreadable, readError, 0};
    return result;
}

std::string DescribeLibraryProblem(const LibraryCheck& check, const std::filesystem::path& path)
{
    const std::string file = path.string();
    switch (check.problem) {
    case LibraryProblem::None:
        return {};
    case LibraryProblem::Missing:
        return "ライブラリ " + file + " がありません。";
    case LibraryProblem::Unreadable:
        return "ライブラリ " + file + " を読めません（" + std::strerror(check.error) + "）。";
    case LibraryProblem::NotAFile:
        return fileio::NotRegularFileMessage(path, check.fileType.empty() ? "フォルダかデバイス" : check.fileType);
    case LibraryProblem::NotElf:
        return file + " はライブラリではありません。";
    case LibraryProblem::WrongClass:
        // The file's class is valid but differs from this build's, so it must be the other one of
        // the two.
        return file + " は" + (kClass == ELFCLASS64 ? "32" : "64") + "ビットのライブラリです。このコンピュータでは" +
               (kClass == ELFCLASS64 ? "64" : "32") + "ビットのライブラリしか使えません。";
    case LibraryProblem::WrongByteOrder:
        return file + " はバイト順の違うコンピュータのためのライブラリです。このコンピュータでは使えません。";
    case LibraryProblem::WrongMachine:
        return file + " は " + machineName(check.machine) + " のためのライブラリです。このコンピュータ（" +
               machineName(kMachine) + "）では使えません。";
    case LibraryProblem::NotShared:
        return file + " は共有ライブラリではありません（実行ファイルかオブジェクトファイルです）。";
    case LibraryProblem::Truncated:
        return "ライブラリ " + file + " は壊れています（ファイルが途中で切れています）。";
    case LibraryProblem::Malformed:
        return "ライブラリ " + file + " は壊れています（ヘッダーが正しくありません）。";
    }
    // Reached only for a value outside the enumerators.
    return {};
}

}  // namespace com
