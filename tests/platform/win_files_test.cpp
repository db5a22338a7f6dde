// Files of the simulated machine: Windows paths mapped to the host folder,
// attributes, the temporary folder, product versions, the local time and INI
// files.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "win/files.h"
#include "win/ini.h"
#include "win/process.h"
#include "win/sim.h"

using namespace win;
namespace fs = std::filesystem;

namespace {

// Fixture for the file tests: each test gets its own sim::TemporaryMachine, whose root() is the
// host folder that Windows paths map into, with drive C under root()/"C".
class Files : public ::testing::Test {
protected:
    // Writes bytes straight to a host path, going around the simulated file functions, and creates
    // the parent folders first so that a deep path can be laid down in one call.
    void touch(const fs::path& host, const std::string& bytes = "x")
    {
        fs::create_directories(host.parent_path());
        std::ofstream(host, std::ios::binary) << bytes;
    }
    sim::TemporaryMachine machine;
};

// One row of the path-normalising table: an input path, its expected normal form, and a name that
// gtest shows as the case name.
struct NormalCase {
    const char* name;
    const char* path;
    const char* normal;  // nullptr: not a path of this machine
};

// Lets gtest print a case by its name instead of dumping its pointers and raw bytes in failure
// messages.
void PrintTo(const NormalCase& c, std::ostream* os) { *os << c.name; }

class Normalising : public ::testing::TestWithParam<NormalCase> {};

}  // namespace

TEST_P(Normalising, WindowsPathsHaveOneNormalForm)
{
    std::optional<std::string> n = NormalizeWindowsPath(GetParam().path);
    // The streamed *n runs only when the expectation fails, which means n holds a value, so the
    // dereference never touches an empty optional.
    if (!GetParam().normal)
        EXPECT_FALSE(n.has_value()) << *n;
    else
        EXPECT_EQ(n.value_or("<none>"), GetParam().normal);
}

// Worked cases: in DotsResolved, "." is dropped and "b" is cancelled by "..", which leaves C:\a\c.
// In NeverAboveTheRoot, each ".." at the drive root is dropped. In RelativeFromC, a relative path
// is taken from C:\. In TrailByteIsNoSeparator, the normal form is the input unchanged. Network
// paths, wildcards, device names (even with an extension), control characters, a path ending
// inside a double-byte character, and the empty string all have no normal form.
INSTANTIATE_TEST_SUITE_P(
    Files, Normalising,
    ::testing::Values(NormalCase{"Plain", "C:\\Temp\\a.dxf", "C:\\Temp\\a.dxf"},
                      NormalCase{"LowerDrive", "d:/x/y", "D:\\x\\y"},
                      NormalCase{"DotsResolved", "C:\\a\\.\\b\\..\\c", "C:\\a\\c"},
                      NormalCase{"NeverAboveTheRoot", "C:\\..\\..\\etc\\passwd", "C:\\etc\\passwd"},
                      NormalCase{"RelativeFromC", "x\\y", "C:\\x\\y"},
                      NormalCase{"TrailingDotsDropped", "C:\\name. .", "C:\\name"},
                      NormalCase{"DriveRoot", "C:", "C:\\"},
                      NormalCase{"TrailByteIsNoSeparator", "C:\\\x83\x5C\x83\x74\x83\x67\\a", "C:\\\x83\x5C\x83\x74\x83\x67\\a"},
                      NormalCase{"NetworkPath", "\\\\server\\share\\x", nullptr},
                      NormalCase{"Wildcard", "C:\\*.dxf", nullptr},
                      NormalCase{"Device", "C:\\temp\\NUL.txt", nullptr},
                      NormalCase{"ControlCharacter", "C:\\a\tb", nullptr},
                      NormalCase{"CutDoubleByte", "C:\\a\x83", nullptr},
                      NormalCase{"Empty", "", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// HostPath matches each path component against the disk without regard to case and returns the
// on-disk spelling, so the upper-case Windows path lands on the folders exactly as touch created
// them.
TEST_F(Files, PathsMapIntoTheMachineFolderMatchingWhatIsOnDiskWithoutRegardToCase)
{
    touch(machine.root() / "C" / "Program Files" / "AutoCAD LT 98" / "aclt.exe");
    std::optional<fs::path> host = HostPath("c:\\PROGRAM FILES\\autocad lt 98\\ACLT.EXE");
    ASSERT_TRUE(host);
    EXPECT_EQ(*host, machine.root() / "C" / "Program Files" / "AutoCAD LT 98" / "aclt.exe");
    // FindFileName gives the on-disk spelling of the last component only, and nothing when that
    // component is missing.
    EXPECT_EQ(FindFileName("c:\\program files\\AUTOCAD LT 98"), "AutoCAD LT 98");
    EXPECT_EQ(FindFileName("C:\\Program Files\\AutoCAD LT 98\\ACLT.EXE"), "aclt.exe");
    EXPECT_FALSE(FindFileName("C:\\Program Files\\missing"));
    // What is not on disk keeps its spelling.
    EXPECT_EQ(*HostPath("C:\\Program Files\\New\\File.txt"), machine.root() / "C" / "Program Files" / "New" / "File.txt");
    // WindowsPathOf maps a host path back to Windows form with the on-disk spelling; a host path
    // outside the machine root has no Windows form.
    EXPECT_EQ(WindowsPathOf(*host), "C:\\Program Files\\AutoCAD LT 98\\aclt.exe");
    EXPECT_FALSE(WindowsPathOf("/etc/passwd"));
}

// Windows-side names are CP932 bytes. On the host the file carries the converted name, and
// FindFileName hands back the CP932 bytes again.
TEST_F(Files, JapaneseNamesCrossAsCp932)
{
    std::string name = "\x8F\x63\x92\x66.dxf";  // 縦断.dxf in CP932
    ASSERT_TRUE(WriteFileBytes("C:\\" + name, "data"));
    EXPECT_TRUE(fs::exists(machine.root() / "C" / "縦断.dxf"));
    EXPECT_EQ(FindFileName("c:\\" + name), name);
}

TEST_F(Files, AHostilePathStaysInsideTheMachine)
{
    ASSERT_TRUE(CreateDirectory("C:\\a"));
    ASSERT_TRUE(WriteFileBytes("C:\\a\\..\\..\\..\\escaped.txt", "x"));
    EXPECT_TRUE(fs::exists(machine.root() / "C" / "escaped.txt"));
    EXPECT_FALSE(fs::exists(machine.root().parent_path() / "escaped.txt"));
}

TEST_F(Files, AttributesDeleteAndSize)
{
    const std::string path = "C:\\Temp\\x.scr";
    // A missing file reports INVALID_FILE_ATTRIBUTES and a size of -1 rather than failing in some
    // other way.
    EXPECT_EQ(GetFileAttributes(path), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileSize(path), -1);
    ASSERT_TRUE(CreateDirectory("C:\\Temp"));
    EXPECT_EQ(GetFileAttributes("C:\\Temp"), FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_TRUE(WriteFileBytes(path, ""));
    EXPECT_EQ(GetFileSize(path), 0);
    // A fresh file reports the archive attribute alone, while a folder reports only
    // FILE_ATTRIBUTE_DIRECTORY.
    EXPECT_EQ(GetFileAttributes(path), FILE_ATTRIBUTE_ARCHIVE);
    ASSERT_TRUE(SetFileAttributes(path, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(GetFileAttributes("c:\\temp\\X.SCR"),
              FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    // While the read-only bit is set, writing fails, deleting fails with ERROR_ACCESS_DENIED, and
    // the file cannot be opened exclusively; clearing the bit back to archive makes it writable
    // again.
    EXPECT_FALSE(WriteFileBytes(path, "no"));
    EXPECT_FALSE(DeleteFile(path));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(CanOpenExclusive(path));
    ASSERT_TRUE(SetFileAttributes(path, FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_TRUE(WriteFileBytes(path, "12345"));
    EXPECT_EQ(GetFileSize(path), 5);
    EXPECT_TRUE(DeleteFile(path));
    // A second delete fails because the file is gone. DeleteFile also refuses a folder, which
    // stays on disk.
    EXPECT_FALSE(DeleteFile(path));
    EXPECT_FALSE(DeleteFile("C:\\Temp"));
    EXPECT_TRUE(fs::is_directory(machine.root() / "C" / "Temp"));
    // Setting 0 on a folder still reports FILE_ATTRIBUTE_DIRECTORY, so the directory bit does not
    // come from the stored attributes.
    ASSERT_TRUE(SetFileAttributes("C:\\Temp", 0));
    EXPECT_EQ(GetFileAttributes("C:\\Temp"), FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(Files, AWriteIntoAMissingFolderFailsAndLeavesNothing)
{
    // A write does not create missing parent folders: it fails with ERROR_PATH_NOT_FOUND and
    // leaves no folder on the host.
    EXPECT_FALSE(WriteFileBytes("C:\\nowhere\\x.txt", "x"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(fs::exists(machine.root() / "C" / "nowhere"));
}

TEST_F(Files, TheTemporaryFolderEndsInABackslashAndExists)
{
    char buffer[260];
    // The return value is the length without the terminating zero, and the copy is built from
    // exactly that many bytes.
    DWORD n = GetTempPath(sizeof buffer, buffer);
    ASSERT_GT(n, 0u);
    std::string temp(buffer, n);
    EXPECT_EQ(temp.back(), '\\');
    EXPECT_EQ(GetFileAttributes(temp), FILE_ATTRIBUTE_DIRECTORY);
    char tiny[3];
    // When the buffer is too small, the return is the size needed including the terminator, which
    // is n + 1.
    EXPECT_EQ(GetTempPath(sizeof tiny, tiny), n + 1);
}

struct VersionCase {
    const char* name;
    Version product;
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

// Combines the Files fixture, which supplies the machine, with a VersionCase parameter.
class ProductVersions : public Files, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(ProductVersions, TheFourPartsOfTheProductVersionComeBack)
{
    const std::string exe = "C:\\Program Files\\ACAD\\acad.exe";
    // The product version comes from the case and the file version is fixed at {1, 2, 3, 4}.
    ASSERT_TRUE(WriteExecutable(exe, GetParam().product, {1, 2, 3, 4}));
    // The handle starts at 1 so that the check below proves GetFileVersionInfoSize sets it to 0.
    DWORD handle = 1;
    DWORD size = GetFileVersionInfoSize(exe, &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    // The buffer is one byte larger than the reported size, which checks that a bigger buffer is
    // accepted.
    std::string block(size + 1, '\0');
    ASSERT_TRUE(GetFileVersionInfo(exe, handle, size + 1, block.data()));
    const void* value = nullptr;
    UINT length = 0;
    // The "\\" query yields the fixed info block. MS holds major<<16|minor and LS holds
    // build<<16|revision; for example, {15, 0, 5, 0} gives MS 0x000F0000 and LS 0x00050000.
    ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
    ASSERT_EQ(length, sizeof(FixedFileInfo));
    FixedFileInfo info;
    std::memcpy(&info, value, sizeof info);
    EXPECT_EQ(info.signature, 0xFEEF04BDu);
    const Version& v = GetParam().product;
    EXPECT_EQ(info.productVersionMS >> 16, v.major);
    EXPECT_EQ(info.productVersionMS & 0xFFFF, v.minor);
    EXPECT_EQ(info.productVersionLS >> 16, v.build);
    EXPECT_EQ(info.productVersionLS & 0xFFFF, v.revision);
    // A file version of {1, 2, 3, 4} packs to MS 0x00010002.
    EXPECT_EQ(info.fileVersionMS, 0x00010002u);
    // No string table is written, so a StringFileInfo query finds nothing.
    EXPECT_FALSE(VerQueryValue(block.data(), "\\StringFileInfo", &value, &length));
}

INSTANTIATE_TEST_SUITE_P(Files, ProductVersions,
                         ::testing::Values(VersionCase{"R2000i", {15, 0, 5, 0}}, VersionCase{"R13", {13, 0, 4, 7}},
                                           VersionCase{"Largest", {65535, 65535, 65535, 65535}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Files, AFileWithoutAVersionHasNone)
{
    // Content that is not in the executable format has no version info, and a missing file
    // likewise reports a size of 0.
    ASSERT_TRUE(WriteFileBytes("C:\\plain.exe", "MZ not ours"));
    DWORD handle = 0;
    EXPECT_EQ(GetFileVersionInfoSize("C:\\plain.exe", &handle), 0u);
    EXPECT_EQ(GetFileVersionInfoSize("C:\\missing.exe", &handle), 0u);
    // ParseExecutable needs a four-part ProductVersion with each part under 65536, and a
    // FileVersion alone is not enough. CRLF line ends are accepted, and in that case the file
    // version carries the product's 14.
    EXPECT_FALSE(ParseExecutable("KVT-EXE 1\nProductVersion=1.2.3\n"));
    EXPECT_FALSE(ParseExecutable("KVT-EXE 1\nProductVersion=1.2.3.65536\n"));
    EXPECT_FALSE(ParseExecutable("KVT-EXE 1\nFileVersion=1.2.3.4\n"));
    std::optional<ExecutableVersions> v = ParseExecutable("KVT-EXE 1\r\nProductVersion=14.0.0.0\r\n");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->file.major, 14);
}

TEST_F(Files, LocalTimeIsTheBasePlusTheVirtualClock)
{
    // Advance(2500) adds 2.5 s to the base: 23:59:58.000 + 2.500 = 2001-01-01 00:00:00.500, and
    // the weekday rolls from 0 to 1.
    sim::SetLocalTimeBase(2000, 12, 31, 23, 59, 58);
    SystemTime t;
    GetLocalTime(&t);
    EXPECT_EQ(t.year, 2000);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.second, 58);
    EXPECT_EQ(t.dayOfWeek, 0);  // a Sunday
    sim::Advance(2500);
    GetLocalTime(&t);
    EXPECT_EQ(t.year, 2001);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.second, 0);
    EXPECT_EQ(t.milliseconds, 500);
    EXPECT_EQ(t.dayOfWeek, 1);
}

// INI files.

TEST_F(Files, IniValuesAreFoundIgnoringCaseAndTrimmed)
{
    // Section and key names match without regard to case. Values lose their surrounding blanks and
    // one pair of enclosing quotes, which keeps the blank inside them, so "quoted " returns 7
    // characters; the count excludes the terminator.
    const std::string ini = "C:\\ACLT\\aclt.ini";
    ASSERT_TRUE(CreateDirectory("C:\\ACLT"));
    ASSERT_TRUE(WriteFileBytes(ini, "; comment\r\n[General]\r\n  SDIMode =  1 \r\nName=\"quoted \"\r\n[Other]\r\nName=x\r\n"));
    char buffer[64];
    EXPECT_EQ(GetPrivateProfileString("general", "NAME", "dflt", buffer, sizeof buffer, ini), 7u);
    EXPECT_STREQ(buffer, "quoted ");
    EXPECT_EQ(GetPrivateProfileInt("GENERAL", "sdimode", 5, ini), 1u);
    EXPECT_EQ(GetPrivateProfileInt("General", "missing", 5, ini), 5u);
    // The default is trimmed as well: "dflt  " comes back as "dflt", length 4.
    EXPECT_EQ(GetPrivateProfileString("General", "missing", "dflt  ", buffer, sizeof buffer, ini), 4u);
    EXPECT_STREQ(buffer, "dflt");
    // A 4-byte buffer holds 3 characters plus the terminator, and the call returns 3.
    EXPECT_EQ(GetPrivateProfileString("General", "Name", "", buffer, 4, ini), 3u);
    EXPECT_STREQ(buffer, "quo");
    // A missing file yields the default, one character long.
    EXPECT_EQ(GetPrivateProfileString("x", "y", "d", buffer, sizeof buffer, "C:\\ACLT\\missing.ini"), 1u);
}

TEST_F(Files, IniNumbersReadTheirLeadingDigits)
{
    // GetPrivateProfileInt reads leading decimal digits: "12abc" gives 12, a leading '+' is
    // skipped to give 7, and both "-4" and a value without digits give 0 rather than the default.
    IniText text("[S]\nA=12abc\nB=-4\nC=abc\nD=+7\n");
    const std::string ini = "C:\\n.ini";
    ASSERT_TRUE(WriteFileBytes(ini, text.bytes()));
    EXPECT_EQ(GetPrivateProfileInt("S", "A", 9, ini), 12u);
    EXPECT_EQ(GetPrivateProfileInt("S", "B", 9, ini), 0u);
    EXPECT_EQ(GetPrivateProfileInt("S", "C", 9, ini), 0u);
    EXPECT_EQ(GetPrivateProfileInt("S", "D", 9, ini), 7u);
}

TEST_F(Files, IniWritesChangeOnlyTheirLine)
{
    const std::string ini = "C:\\p.ini";
    // An existing key is replaced in place and takes the spelling given (x becomes X). A new key
    // goes after the last entry of its section, before the blank line. A new section goes at the
    // end of the file.
    ASSERT_TRUE(WriteFileBytes(ini, "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"));
    ASSERT_TRUE(WritePrivateProfileString("a", "X", "10", ini));
    ASSERT_TRUE(WritePrivateProfileString("A", "z", "3", ini));
    ASSERT_TRUE(WritePrivateProfileString("C", "w", "4", ini));
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(ini, &bytes));
    EXPECT_EQ(bytes, "[A]\r\nX=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n");
}

TEST_F(Files, IniWriteCreatesAMissingFileAndANameAloneLivesInTheWindowsFolder)
{
    // A bare file name resolves into C:\WINDOWS, the write creates the missing file, and a
    // non-ASCII value reads back unchanged through names that differ in case.
    ASSERT_TRUE(WritePrivateProfileString("Section", "Key", "値", "acad.ini"));
    char buffer[16];
    GetPrivateProfileString("section", "key", "", buffer, sizeof buffer, "C:\\WINDOWS\\ACAD.INI");
    EXPECT_STREQ(buffer, "値");
}

TEST_F(Files, IniByteOrderMarkIsReadPastAndKeptOnWrite)
{
    const std::string ini = "C:\\bom.ini";
    // A leading byte-order mark is skipped for reading and written back in front when the file is
    // rewritten.
    ASSERT_TRUE(WriteFileBytes(ini, "\xEF\xBB\xBF[S]\r\nk=1\r\n"));
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 0, ini), 1u);
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "2", ini));
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(ini, &bytes));
    EXPECT_EQ(bytes, "\xEF\xBB\xBF[S]\r\nk=2\r\n");
    // A text that starts with two marks reads and writes the same again (found by fuzzing).
    std::string twice = "\xEF\xBB\xBF\xEF\xBB\xBF\ta\ta";
    // After one pass through IniText, the bytes are stable: a second pass gives them back
    // unchanged.
    std::string once = IniText(twice).bytes();
    EXPECT_EQ(IniText(once).bytes(), once);
}

TEST_F(Files, IniWritesThatWouldBreakTheFileAreRefused)
{
    // A value containing a line break, a section name with ']', a key with '=', and an empty
    // section are all refused before anything is written, so the file is never created.
    const std::string ini = "C:\\q.ini";
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "a\r\n[Evil]", ini));
    EXPECT_FALSE(WritePrivateProfileString("S]", "K", "v", ini));
    EXPECT_FALSE(WritePrivateProfileString("S", "K=1", "v", ini));
    EXPECT_FALSE(WritePrivateProfileString("", "K", "v", ini));
    EXPECT_EQ(GetFileAttributes(ini), INVALID_FILE_ATTRIBUTES);
}
