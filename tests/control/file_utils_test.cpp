// The file functions: temporary folder, forced delete, text files with CR LF
// line breaks, file sizes and product version texts.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "control/file_utils.h"
#include "control/text_buffer.h"
#include "support/case_names.h"
#include "win/files.h"
#include "win/process.h"
#include "win/sim.h"

using namespace control;
using namespace win;
using testcases::PrintTo;

namespace {

// Each test owns a sim::TemporaryMachine for its whole run; temp() is GetTempDir(), which the
// first test requires to end in a backslash, so a bare file name can be appended to it directly.
class Files : public ::testing::Test {
protected:
    std::string temp() const { return GetTempDir(); }
    sim::TemporaryMachine machine;
};

// Reads the whole file as raw bytes; a failed read records a non-fatal failure and the test goes
// on with whatever bytes was left holding.
std::string contents(const std::string& path)
{
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(path, &bytes));
    return bytes;
}

}  // namespace

TEST_F(Files, TempDirEndsWithABackslash)
{
    std::string dir = GetTempDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '\\');
    // The name must also exist as a directory, not merely be a non-empty text ending in a
    // backslash.
    EXPECT_NE(GetFileAttributes(dir) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

// The name becomes the test's suffix, text is what is passed to WriteTextFile and written is the
// exact byte sequence expected on disk.
struct LineBreakCase {
    const char* name;
    std::string text;
    std::string written;
};

class TextFiles : public Files, public ::testing::WithParamInterface<LineBreakCase> {};

TEST_P(TextFiles, LineBreaksBecomeCrLfAndNothingIsAppended)
{
    const std::string path = temp() + "out.txt";
    ASSERT_TRUE(WriteTextFile(path, GetParam().text));
    EXPECT_EQ(contents(path), GetParam().written);
    // TextFileSize must count the bytes on disk, added CRs included: "A\nB" is written as
    // "A\r\nB", so the size is 4, not 3.
    EXPECT_EQ(TextFileSize(path), static_cast<std::int32_t>(GetParam().written.size()));
}

// The rule traced by the cases: a CR followed by an LF stays one break and any other lone CR or LF
// becomes CR LF. So "\n\r" is an LF and then a CR, two breaks, giving "A\r\n\r\nB", and "\r\r\n"
// is a lone CR and then a kept CR LF. Nothing is appended at the end, and empty text gives an
// empty file.
INSTANTIATE_TEST_SUITE_P(Texts, TextFiles,
                         ::testing::Values(LineBreakCase{"LoneLf", "A\nB", "A\r\nB"},
                                           LineBreakCase{"LoneCr", "A\rB", "A\r\nB"},
                                           LineBreakCase{"CrLfKept", "A\r\nB\r\n", "A\r\nB\r\n"},
                                           LineBreakCase{"LfCrIsTwoBreaks", "A\n\rB", "A\r\n\r\nB"},
                                           LineBreakCase{"CrCrLf", "\r\r\n", "\r\n\r\n"},
                                           LineBreakCase{"NoBreak", "A", "A"}, LineBreakCase{"Empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Files, WriteIntoAMissingFolderFailsAndLeavesNothing)
{
    EXPECT_FALSE(WriteTextFile("C:\\NoSuchFolder\\x.txt", "A"));
    // -1 is the size answer when no file is there, which shows no partial file was left behind.
    EXPECT_EQ(TextFileSize("C:\\NoSuchFolder\\x.txt"), -1);
}

TEST_F(Files, TextFileSizeOfMissingAndEmptyFiles)
{
    EXPECT_EQ(TextFileSize(temp() + "missing.txt"), -1);
    ASSERT_TRUE(WriteTextFile(temp() + "empty.txt", ""));
    EXPECT_EQ(TextFileSize(temp() + "empty.txt"), 0);
    // A folder is not a text file, so asking for the size of the temporary folder itself also
    // gives -1.
    EXPECT_EQ(TextFileSize(temp()), -1);
}

TEST_F(Files, ForceDeleteClearsAttributesButLeavesFolders)
{
    // Deleting a file that is not there counts as success.
    EXPECT_TRUE(ForceDeleteFile(temp() + "missing.txt"));

    const std::string file = temp() + "locked.txt";
    ASSERT_TRUE(WriteTextFile(file, "x"));
    // Read-only, hidden and system are set together; ForceDeleteFile has to clear them before the
    // delete can succeed.
    ASSERT_TRUE(SetFileAttributes(file, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_TRUE(ForceDeleteFile(file));
    EXPECT_EQ(GetFileAttributes(file), INVALID_FILE_ATTRIBUTES);

    ASSERT_TRUE(CreateDirectory(temp() + "folder"));
    // A directory is neither removed nor emptied, and the call reports failure.
    EXPECT_FALSE(ForceDeleteFile(temp() + "folder"));
    EXPECT_NE(GetFileAttributes(temp() + "folder"), INVALID_FILE_ATTRIBUTES);
}

namespace {

// A program whose start does nothing, used only so that a process runs from the executable's path.
class Idle : public Program {
public:
    void start(ProcessContext&) override {}
};

}  // namespace

TEST_F(Files, ForceDeleteOfARunningExecutableFails)
{
    const std::string exe = "C:\\Tools\\RUN.EXE";
    ASSERT_TRUE(WriteExecutable(exe, {1, 0, 0, 0}, {1, 0, 0, 0}));
    sim::SpawnProgram(std::make_unique<Idle>(), exe);
    // While a process runs from the image, deletion fails and the file stays.
    EXPECT_FALSE(ForceDeleteFile(exe));
    EXPECT_NE(GetFileAttributes(exe), INVALID_FILE_ATTRIBUTES);
}

struct VersionCase {
    const char* name;
    Version product;
    std::string shortText;
    std::string fullText;
};

class VersionTexts : public Files, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionTexts, AreTheProductVersionWithoutPadding)
{
    const VersionCase& c = GetParam();
    const std::string exe = "C:\\Program Files\\X\\ACAD.EXE";
    // The third version differs in every part from each product version, so a text built from it
    // instead of the product version would fail every case.
    ASSERT_TRUE(WriteExecutable(exe, c.product, {99, 98, 97, 96}));
    std::string text;
    EXPECT_TRUE(GetFileVersionText(exe, false, &text));
    EXPECT_EQ(text, c.shortText);
    EXPECT_TRUE(GetFileVersionText(exe, true, &text));
    EXPECT_EQ(text, c.fullText);
}

// The short text is the first part, a dot, then the second and third parts written one after the
// other in plain decimal: {13,0,4,7} gives "13" "." "0" "4" = "13.04", and {15,12,345,6789} gives
// "15.12345". The full text appends a dot and the fourth part.
INSTANTIATE_TEST_SUITE_P(Versions, VersionTexts,
                         ::testing::Values(VersionCase{"R13", {13, 0, 4, 7}, "13.04", "13.04.7"},
                                           VersionCase{"A2000i", {15, 0, 5, 0}, "15.05", "15.05.0"},
                                           VersionCase{"R14", {14, 0, 0, 0}, "14.00", "14.00.0"},
                                           VersionCase{"WideParts", {15, 12, 345, 6789}, "15.12345", "15.12345.6789"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Files, NoVersionTextWithoutAVersion)
{
    // Starting from "old" shows that a failing call still clears the text.
    std::string text = "old";
    EXPECT_FALSE(GetFileVersionText("", true, &text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(GetFileVersionText("C:\\missing.exe", true, &text));
    ASSERT_TRUE(WriteTextFile(temp() + "plain.exe", "not an executable"));
    // A file with no executable form gives no version and leaves the text empty.
    EXPECT_FALSE(GetFileVersionText(temp() + "plain.exe", false, &text));
    EXPECT_EQ(text, "");
}

TEST(TextBuffers, StartEmptyAndFreeToEmpty)
{
    TextBuffer buffer;
    // A fresh buffer has capacity -1 and no data; FreeTextBuffer returns it to exactly that state
    // after an allocation of 10.
    EXPECT_EQ(buffer.capacity, -1);
    ASSERT_TRUE(AllocateTextBuffer(buffer, 10));
    EXPECT_EQ(buffer.capacity, 10);
    FreeTextBuffer(buffer);
    EXPECT_FALSE(buffer.data);
    EXPECT_EQ(buffer.capacity, -1);
}
