// Replacing a file whole: the new content or the old file, never a mix, and
// nothing else left in the folder.
#include "fileio/replace.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh mkdtemp folder holding only route.txt, with "old content" and mode 0640.
class ReplaceFile : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the XXXXXX in templ's buffer in place, which is why data() is passed;
        // dir copies the resulting name.
        std::string templ = (fs::temp_directory_path() / "kvt_fileio_XXXXXX").string();
        dir = ::mkdtemp(templ.data());
        std::ofstream(dir / "route.txt", std::ios::binary) << "old content";
        // 0640 is owner read and write plus group read, the exact mode the first test expects the
        // replace to keep.
        fs::permissions(dir / "route.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
    void TearDown() override
    {
        std::error_code ec;
        // Owner rights are restored first so remove_all can delete entries after a test left the
        // folder read-only; the error_code overloads keep TearDown from throwing.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    static std::string read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The folder holds exactly these names.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        // directory_iterator order is unspecified, so the names are sorted before comparing.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Every failing case asserts this: the old content remains and no other name is in the folder.
    void expectOldFileAlone()
    {
        EXPECT_EQ(read(dir / "route.txt"), "old content");
        EXPECT_EQ(names(), std::vector<std::string>{"route.txt"});
    }
    fs::path dir;
};

TEST_F(ReplaceFile, ReplacesTheContentAndKeepsTheOldPermissions)
{
    fileio::ReplaceFile(dir / "route.txt", "new");
    EXPECT_EQ(read(dir / "route.txt"), "new");
    EXPECT_EQ(fs::status(dir / "route.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(names(), std::vector<std::string>{"route.txt"});
}

TEST_F(ReplaceFile, ANewFileGetsThePermissionsTheUmaskAllows)
{
    // With umask 027, a file created with 0666 ends as 0666 & ~027 = 0640, owner read and write
    // plus group read, which is what the check expects.
    const mode_t old = ::umask(027);
    // An empty string_view still creates the file, with zero bytes.
    fileio::ReplaceFile(dir / "fresh.txt", std::string_view());
    ::umask(old);
    EXPECT_EQ(fs::status(dir / "fresh.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(fs::file_size(dir / "fresh.txt"), 0u);
}

TEST_F(ReplaceFile, AStreamWriterCanWriteMoreThanItsBuffer)
{
    // 50000 numbered lines come to 288890 bytes.
    std::string expected;
    for (int i = 0; i < 50000; ++i)
        expected += std::to_string(i) + "\n";
    fileio::ReplaceFile(dir / "route.txt", [](std::ostream& out) {
        for (int i = 0; i < 50000; ++i)
            out << i << '\n';
    });
    EXPECT_EQ(read(dir / "route.txt"), expected);
}

TEST_F(ReplaceFile, NamesOfTheLongestLengthWork)
{
    std::string name;
    // "あ" is 3 bytes in UTF-8, so 85 of them make the 255-byte name; the second call replaces an
    // existing file of that length.
    for (int i = 0; i < 85; ++i)
        name += "あ";  // 255 bytes
    ASSERT_EQ(name.size(), 255u);
    fileio::ReplaceFile(dir / name, "x");
    EXPECT_EQ(read(dir / name), "x");
    fileio::ReplaceFile(dir / name, "y");
    EXPECT_EQ(read(dir / name), "y");
}

TEST_F(ReplaceFile, AFailingStreamWriterLeavesTheOldFile)
{
    // The writer's own exception comes out as a runtime_error after 100000 bytes were written, and
    // the old file is untouched.
    EXPECT_THROW(fileio::ReplaceFile(dir / "route.txt",
                                     [](std::ostream& out) {
                                         out << std::string(100000, 'x');
                                         throw std::runtime_error("stopped");
                                     }),
                 std::runtime_error);
    expectOldFileAlone();
}

struct Refusal {
    const char* name;
    const char* target;  // below the test folder
    const char* step;
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class RefusedTarget : public ReplaceFile, public testing::WithParamInterface<Refusal> {};

TEST_P(RefusedTarget, LeavesTheOldFileAndNothingElse)
{
    // Joining "folder/" with / would not give a bare trailing slash, so the folder path plus "/"
    // is built by hand, leaving no file-name part.
    fs::path target = dir / GetParam().target;
    if (std::string(GetParam().target) == "folder/")
        target = dir.string() + "/";
    try {
        fileio::ReplaceFile(target, "new");
        FAIL() << "written";
    } catch (const fileio::WriteError& e) {
        EXPECT_EQ(e.step(), GetParam().step);
        EXPECT_EQ(e.path(), target);
    }
    expectOldFileAlone();
}

// A trailing slash, "." and ".." fail for lack of a file name; a missing folder, or route.txt used
// as a folder, fail when the temporary file is made.
INSTANTIATE_TEST_SUITE_P(Targets, RefusedTarget,
                         testing::Values(Refusal{"NoFilePart", "folder/", "ファイル名がありません"},
                                         Refusal{"Dot", ".", "ファイル名がありません"},
                                         Refusal{"DotDot", "..", "ファイル名がありません"},
                                         Refusal{"MissingFolder", "gone/route.txt", "一時ファイルを作れません"},
                                         Refusal{"AFileAsFolder", "route.txt/x.txt", "一時ファイルを作れません"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplaceFile, ANonEmptyFolderOfThatNameIsNotReplaced)
{
    fs::create_directories(dir / "taken" / "inside");
    EXPECT_THROW(fileio::ReplaceFile(dir / "taken", "new"), fileio::WriteError);
    EXPECT_TRUE(fs::is_directory(dir / "taken" / "inside"));
    EXPECT_EQ(names(), (std::vector<std::string>{"route.txt", "taken"}));
}

TEST_F(ReplaceFile, AReadOnlyFolderIsAnError)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    // Mode 0500 still lets the folder be listed and read but not written, so expectOldFileAlone
    // works after the restore.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(fileio::ReplaceFile(dir / "route.txt", "new"), fileio::WriteError);
    fs::permissions(dir, fs::perms::owner_all);
    expectOldFileAlone();
}

// Under a file size limit the write fails part way, as on a full disk: the
// program is not killed by SIGXFSZ, whose default is to end it.
TEST_F(ReplaceFile, AFileSizeLimitIsAWriteErrorNotTheEndOfTheProgram)
{
    for (bool stream : {false, true}) {
        // SIGXFSZ is set to its default, which ends the program, so the test itself dies unless
        // ReplaceFile keeps the signal from ending it.
        auto previous = std::signal(SIGXFSZ, SIG_DFL);
        struct rlimit old {};
        ::getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit small = old;
        // Only the soft limit drops to 1000 bytes; the hard limit stays, so the old limit can be
        // restored. A 200000-byte write passes it.
        small.rlim_cur = 1000;
        ::setrlimit(RLIMIT_FSIZE, &small);
        // Stays 0 if no WriteError is thrown, which fails the EFBIG check.
        int code = 0;
        try {
            const std::string big(200000, 'n');
            if (stream)
                fileio::ReplaceFile(dir / "route.txt", [&](std::ostream& out) { out << big; });
            else
                fileio::ReplaceFile(dir / "route.txt", big);
        } catch (const fileio::WriteError& e) {
            code = e.code();
        }
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        EXPECT_EQ(code, EFBIG) << (stream ? "stream" : "bytes");
        expectOldFileAlone();
    }
}

}  // namespace
