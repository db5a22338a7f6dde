// A server library is checked before it is loaded: a library cut short, of
// another machine or no library at all is refused with its reason in words,
// and creating an object from one fails instead of ending the program.

#include <gtest/gtest.h>

#include <elf.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "com/library_file.h"
#include "com/server.h"
#include "com_probe.h"
#include "support/case_names.h"
#include "win/registry.h"
#include "win/sim.h"

using namespace com;
namespace fs = std::filesystem;

namespace {

// Sizes the buffer from the file's size and reads it whole in binary mode, so every byte, zeros
// included, comes back unchanged; the file must exist.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(fs::file_size(p)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void writeFile(const fs::path& p, const std::string& bytes)
{
    // Truncation matters here: writing a shorter damaged image over an older file must not leave
    // that file's tail behind.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The end of the last loadable segment's bytes in the file.
std::uint64_t endOfSegments(const std::string& image)
{
    // Reads the file header and each program header straight from the bytes, so the image must
    // hold the whole header and table; it is only called on the intact probe. For example,
    // loadable segments ending at 0x1000 and 0x3a80 give 0x3a80.
    Elf64_Ehdr h;
    std::memcpy(&h, image.data(), sizeof h);
    std::uint64_t end = 0;
    for (int i = 0; i < h.e_phnum; ++i) {
        Elf64_Phdr p;
        std::memcpy(&p, image.data() + h.e_phoff + i * sizeof p, sizeof p);
        if (p.p_type == PT_LOAD)
            end = std::max<std::uint64_t>(end, p.p_offset + p.p_filesz);
    }
    return end;
}

template <class T>
void poke(std::string& image, std::size_t offset, T value)
{
    // Copies the value's bytes in host order with no bounds check; the caller keeps offset plus
    // size inside the image.
    std::memcpy(image.data() + offset, &value, sizeof value);
}

// Every segment of type `type` in the image said to begin at file offset
// `offset`.
void moveSegments(std::string& image, std::uint32_t type, std::uint64_t offset)
{
    // Only p_offset is rewritten; each segment's size and addresses stay, so the segment now
    // claims bytes beyond the file.
    Elf64_Ehdr h;
    std::memcpy(&h, image.data(), sizeof h);
    for (int n = 0; n < h.e_phnum; ++n) {
        const std::size_t at = h.e_phoff + n * sizeof(Elf64_Phdr);
        Elf64_Phdr p;
        std::memcpy(&p, image.data() + at, sizeof p);
        if (p.p_type == type)
            poke(image, at + offsetof(Elf64_Phdr, p_offset), offset);
    }
}

// Each case damages a copy of the intact probe in place, names the problem both checks must find,
// and gives a fragment the description must contain.
struct DamageCase {
    const char* name;
    std::function<void(std::string&)> damage;
    LibraryProblem problem;
    const char* words;  // in the description
};
using testcases::PrintTo;

class DamagedLibrary : public ::testing::TestWithParam<DamageCase> {
protected:
    win::sim::TemporaryMachine machine;
};

}  // namespace

TEST_P(DamagedLibrary, IsRefusedWithItsReason)
{
    std::string image = readFile(KVT_COM_PROBE);
    // The intact probe must pass first, so any refusal that follows comes from the damage alone.
    ASSERT_TRUE(CheckLibraryImage(image).ok());
    GetParam().damage(image);
    const LibraryCheck inMemory = CheckLibraryImage(image);
    EXPECT_EQ(inMemory.problem, GetParam().problem);

    const fs::path file = machine.root() / "lib" / "libdamaged.so";
    fs::create_directories(file.parent_path());
    writeFile(file, image);
    // The same image is checked in memory and again from disk, and both must give the same
    // problem.
    const LibraryCheck onDisk = CheckLibraryFile(file);
    EXPECT_EQ(onDisk.problem, GetParam().problem);
    const std::string words = DescribeLibraryProblem(onDisk, file);
    EXPECT_NE(words.find(GetParam().words), std::string::npos) << words;
    // The description must name the full path as well as the case's reason.
    EXPECT_NE(words.find(file.string()), std::string::npos) << words;

    // Registered as a server, it is neither registered nor created from:
    // the program goes on.
    ClearErrorInfo();
    // The error info is cleared first so that the info read next comes from this call, and its
    // text must equal the description exactly.
    EXPECT_EQ(RegisterServer(file), CO_E_ERRORINDLL);
    std::optional<ErrorInfo> why = GetErrorInfo();
    ASSERT_TRUE(why);
    EXPECT_EQ(ToUtf8(why->description), words);
    // Registers the sound probe, then points its InprocServer32 default value at the damaged file,
    // so creating the object by its ProgID reaches the damaged library. It must fail with
    // CO_E_ERRORINDLL and leave the pointer empty.
    ASSERT_EQ(RegisterServer(KVT_COM_PROBE), S_OK);
    ASSERT_TRUE(win::RegSetString(win::HKEY_CLASSES_ROOT, "CLSID\\" + ToString(probe::kClsid) + "\\InprocServer32",
                                  "", file.string()));
    Ptr<IDispatch> object;
    EXPECT_EQ(CreateObject(probe::kProgId, IID_IDispatch, object.putVoid()), CO_E_ERRORINDLL);
    EXPECT_FALSE(object);
    // Lets server libraries that are no longer in use be unloaded before the next case.
    CoFreeUnusedLibraries();
}

// One cut removes a single byte from the end of the last segment; another keeps the file header
// plus 8 bytes. SegmentPastTheEnd puts each offset so near 2^64 that adding the segment's size
// wraps around, and it must still count as truncated. Each test is named after its case.
INSTANTIATE_TEST_SUITE_P(
    Library, DamagedLibrary,
    ::testing::Values(
        DamageCase{"CutInsideTheLastSegment", [](std::string& i) { i.resize(endOfSegments(i) - 1); },
                   LibraryProblem::Truncated, "途中で切れています"},
        DamageCase{"CutToHalf", [](std::string& i) { i.resize(i.size() / 2); }, LibraryProblem::Truncated,
                   "途中で切れています"},
        DamageCase{"CutInsideTheProgramHeaders", [](std::string& i) { i.resize(sizeof(Elf64_Ehdr) + 8); },
                   LibraryProblem::Truncated, "途中で切れています"},
        DamageCase{"CutInsideTheFileHeader", [](std::string& i) { i.resize(20); }, LibraryProblem::Truncated,
                   "途中で切れています"},
        DamageCase{"SegmentPastTheEnd",
                   [](std::string& i) { moveSegments(i, PT_LOAD, 0xFFFFFFFFFFFFF000u); },
                   LibraryProblem::Truncated, "途中で切れています"},
        DamageCase{"DynamicSectionPastTheEnd",
                   [](std::string& i) { moveSegments(i, PT_DYNAMIC, i.size()); },
                   LibraryProblem::Truncated, "途中で切れています"},
        DamageCase{"Empty", [](std::string& i) { i.clear(); }, LibraryProblem::NotElf, "ライブラリではありません"},
        DamageCase{"Text", [](std::string& i) { i = "#!/bin/sh\necho not a library\n"; }, LibraryProblem::NotElf,
                   "ライブラリではありません"},
        DamageCase{"ThirtyTwoBit", [](std::string& i) { i[EI_CLASS] = ELFCLASS32; }, LibraryProblem::WrongClass,
                   "32ビットのライブラリです"},
        DamageCase{"BigEndian", [](std::string& i) { i[EI_DATA] = ELFDATA2MSB; }, LibraryProblem::WrongByteOrder,
                   "バイト順"},
        DamageCase{"AnotherProcessor",
                   [](std::string& i) { poke(i, offsetof(Elf64_Ehdr, e_machine), std::uint16_t{EM_MIPS}); },
                   LibraryProblem::WrongMachine, "MIPS のためのライブラリです"},
        DamageCase{"AnExecutable",
                   [](std::string& i) { poke(i, offsetof(Elf64_Ehdr, e_type), std::uint16_t{ET_EXEC}); },
                   LibraryProblem::NotShared, "共有ライブラリではありません"},
        DamageCase{"ProgramHeadersOfAnotherSize",
                   [](std::string& i) { poke(i, offsetof(Elf64_Ehdr, e_phentsize), std::uint16_t{40}); },
                   LibraryProblem::Malformed, "ヘッダーが正しくありません"},
        DamageCase{"NoProgramHeaders",
                   [](std::string& i) { poke(i, offsetof(Elf64_Ehdr, e_phnum), std::uint16_t{0}); },
                   LibraryProblem::Malformed, "ヘッダーが正しくありません"}),
    [](const auto& info) { return std::string(info.param.name); });

// What follows the last segment (section headers, symbols for a debugger)
// is not loaded: a library that ends where its last segment ends is whole,
// and loads.
TEST(LibraryFile, ALibraryEndingWhereItsLastSegmentEndsIsAccepted)
{
    win::sim::TemporaryMachine machine;
    std::string image = readFile(KVT_COM_PROBE);
    // Cutting at the end of the segments drops the section headers. The shorter file must pass
    // both checks and also register, which loads it for real.
    image.resize(endOfSegments(image));
    EXPECT_TRUE(CheckLibraryImage(image).ok());
    const fs::path file = machine.root() / "lib" / "libwhole.so";
    fs::create_directories(file.parent_path());
    writeFile(file, image);
    EXPECT_TRUE(CheckLibraryFile(file).ok());
    EXPECT_EQ(RegisterServer(file), S_OK);
    CoFreeUnusedLibraries();
}

TEST(LibraryFile, WhatIsNoFileOrNoServerLibraryIsToldInWords)
{
    win::sim::TemporaryMachine machine;
    const fs::path none = machine.root() / "none.so";
    // A missing file is refused with CO_E_DLLNOTFOUND rather than CO_E_ERRORINDLL, and a folder is
    // NotAFile.
    EXPECT_EQ(CheckLibraryFile(none).problem, LibraryProblem::Missing);
    EXPECT_EQ(RegisterServer(none), CO_E_DLLNOTFOUND);
    EXPECT_EQ(CheckLibraryFile(machine.root()).problem, LibraryProblem::NotAFile);
    EXPECT_NE(DescribeLibraryProblem(CheckLibraryFile(machine.root()), machine.root()).find("ファイルではありません"),
              std::string::npos);

    // A library of this machine that is no server of ours.
    const fs::path other = ModulePathOf(reinterpret_cast<const void*>(&win::RegSetString));
    ASSERT_TRUE(CheckLibraryFile(other).ok()) << other;
    ClearErrorInfo();
    EXPECT_EQ(RegisterServer(other), CO_E_ERRORINDLL);
    std::optional<ErrorInfo> why = GetErrorInfo();
    ASSERT_TRUE(why);
    // The whole message is fixed: the path, then the reason naming the missing DllRegisterServer.
    EXPECT_EQ(ToUtf8(why->description),
              other.string() + " はCOMのサーバーのライブラリではありません（DllRegisterServer がありません）。");
    CoFreeUnusedLibraries();
}
