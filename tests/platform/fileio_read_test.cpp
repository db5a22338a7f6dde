// Opening a file for reading without ever waiting: a regular file is read
// whole within its limit; a named pipe, a folder, a device or a socket is
// refused at once with what it is, and the file replace never puts a file
// in the place of one.
#include "fileio/read.h"
#include "fileio/replace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/temp_files.h"
#include "support/watchdog.h"

namespace {

namespace fs = std::filesystem;
using fileio::ReadProblem;

// Writes in binary mode so the bytes land unchanged, truncating any earlier content; the temporary
// stream is closed at the end of the statement, so the file is complete before the next line reads
// it.
void writeFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// ---- what is not a regular file

struct Special {
    // Used as the test's name suffix and by PrintTo.
    const char* name;
    // The file-type text that SpecialFileType, ReadProblem::fileType and both refusal messages
    // must carry for this kind.
    const char* words;
    // Makes it at the path; false when this machine cannot.
    bool (*make)(const fs::path&);
    // The path names what was made, as it was made.
    bool (*still)(const fs::path&);
};

// Lets gtest show a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const Special& c, std::ostream* os) { *os << c.name; }

// lstat does not follow links, so a symlink reports S_IFLNK rather than its target's type; a
// missing path gives 0, which equals no S_IF constant, so any still() check fails.
mode_t typeOf(const fs::path& p)
{
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// sun_path has a fixed size, and a path that cannot fit with its terminator returns false, so the
// test is skipped rather than binding a cut-off name.
bool makeSocket(const fs::path& p)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (p.string().size() >= sizeof address.sun_path)
        return false;
    std::strncpy(address.sun_path, p.c_str(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind runs only when socket succeeded, and it creates the socket node on disk; that node
    // stays after the descriptor is closed below, and the node is what the tests open.
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

// read_symlink with an error_code returns an empty path on failure, which never equals the
// non-empty target.
bool linksTo(const fs::path& p, const fs::path& target)
{
    std::error_code ec;
    return typeOf(p) == S_IFLNK && fs::read_symlink(p, ec) == target;
}

// create_directory returns false for an existing path, and create_symlink throws on failure, so
// those makers return true only once something is made; the folder check also needs it to stay
// empty, so nothing written inside passes.
const Special Specials[] = {
    {"NamedPipe", "名前付きパイプ", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
     [](const fs::path& p) { return typeOf(p) == S_IFIFO; }},
    {"Folder", "フォルダ", [](const fs::path& p) { return fs::create_directory(p); },
     [](const fs::path& p) { return typeOf(p) == S_IFDIR && fs::is_empty(p); }},
    {"LinkToDevZero", "デバイス", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); return true; },
     [](const fs::path& p) { return linksTo(p, "/dev/zero"); }},
    {"LinkToAPipe", "名前付きパイプ",
     [](const fs::path& p) {
         // += appends to the file name without a separator, e.g. route.xlsx becomes
         // route.xlsx.fifo beside it; still() derives the same name to check both the link and the
         // pipe behind it.
         fs::path pipe = p;
         pipe += ".fifo";
         if (::mkfifo(pipe.c_str(), 0600) != 0)
             return false;
         fs::create_symlink(pipe, p);
         return true;
     },
     [](const fs::path& p) {
         fs::path pipe = p;
         pipe += ".fifo";
         return linksTo(p, pipe) && typeOf(pipe) == S_IFIFO;
     }},
    {"Socket", "ソケット", makeSocket, [](const fs::path& p) { return typeOf(p) == S_IFSOCK; }},
};

class SpecialPath : public testing::TestWithParam<Special> {
protected:
    void SetUp() override
    {
        // A false from make skips the test here, so every test body can assume the node exists.
        if (!GetParam().make(path))
            GTEST_SKIP() << "cannot make one here";
    }
    // dir is declared before path, so it is built first; path is computed from dir.path().
    testfiles::TempDir dir{"kvt_read"};
    const fs::path path = dir.path() / "route.xlsx";
};

TEST_P(SpecialPath, IsRefusedAtOnceWithWhatItIs)
{
    // Pass 0 opens, pass 1 reads whole; each pass has its own watchdog and its own ReadProblem, so
    // one pass's result cannot satisfy the other's checks.
    for (int way = 0; way < 2; ++way) {
        ReadProblem why;
        bool waited = false;
        {
            // The watchdog's scope covers only the call; wentOff is read inside it, before the
            // watchdog is destroyed.
            testwatch::Watchdog watchdog(path);
            if (way == 0) {
                const fileio::InputFile file = fileio::OpenForReading(path, &why);
                EXPECT_FALSE(file);
            } else {
                // Starting non-empty shows that a refused read clears the output rather than
                // leaving it untouched.
                std::string bytes = "left over";
                // The limit of 1 << 20 = 1048576 bytes is far above anything here, so the refusal
                // must come from the type and not from TooLarge.
                EXPECT_FALSE(fileio::ReadWholeFile(path, 1 << 20, &bytes, &why));
                EXPECT_EQ(bytes, "");
            }
            waited = watchdog.wentOff();
        }
        EXPECT_FALSE(waited) << (way == 0 ? "open" : "read") << " waited until the watchdog freed it";
        EXPECT_EQ(why.kind, ReadProblem::Kind::NotRegular);
        EXPECT_EQ(why.fileType, GetParam().words);
    }
    // SpecialFileType works from the path alone, without an open file, and must give the same
    // words.
    EXPECT_EQ(fileio::SpecialFileType(path), GetParam().words);
    EXPECT_EQ(fileio::NotRegularFileMessage(path, fileio::SpecialFileType(path)),
              path.string() + " は通常のファイルではありません（" + GetParam().words + "）。");
    // Neither opening nor reading may change the node: the pipe, link or socket must still be as
    // make left it.
    EXPECT_TRUE(GetParam().still(path));
}

// The replace never renames its new file over one: the user's pipe, folder
// or device stays as it was, and no temporary file is left.
TEST_P(SpecialPath, IsNeverReplacedByAWrittenFile)
{
    try {
        fileio::ReplaceFile(path, "new");
        FAIL() << "written";
    } catch (const fileio::WriteError& e) {
        EXPECT_EQ(e.step(), std::string("通常のファイルではないため置き換えません（") + GetParam().words + "）");
        // The refusal carries code 0 rather than an errno value, and what() is the step text
        // itself.
        EXPECT_EQ(e.code(), 0);
        EXPECT_STREQ(e.what(), e.step().c_str());
    }
    EXPECT_TRUE(GetParam().still(path));
    // Any leftover whose name starts with .kvt counts as a temporary file; rfind from position 0
    // is a prefix test.
    for (const std::string& name : dir.files())
        EXPECT_EQ(name.rfind(".kvt", 0), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialPath, testing::ValuesIn(Specials),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- regular files

class RegularFile : public testing::Test {
protected:
    testfiles::TempDir dir{"kvt_read"};
    const fs::path path = dir.path() / "路線.xlsx";
};

TEST_F(RegularFile, IsReadWholeUpToItsLimit)
{
    // 200000 + 3 = 200003 bytes; a limit equal to the size succeeds and 200002 fails, so the limit
    // is inclusive.
    const std::string bytes = std::string(200000, 'x') + "end";
    writeFile(path, bytes);
    std::string read;
    ReadProblem why;
    ASSERT_TRUE(fileio::ReadWholeFile(path, bytes.size(), &read, &why));
    EXPECT_EQ(read, bytes);
    // A ReadProblem tests false when no problem was recorded.
    EXPECT_FALSE(why);
    // read still holds the earlier bytes here, so the empty check shows a TooLarge failure clears
    // it.
    EXPECT_FALSE(fileio::ReadWholeFile(path, bytes.size() - 1, &read, &why));
    EXPECT_EQ(why.kind, ReadProblem::Kind::TooLarge);
    EXPECT_EQ(read, "");

    writeFile(path, "");
    // An empty file is within a limit of zero.
    EXPECT_TRUE(fileio::ReadWholeFile(path, 0, &read, &why));
    EXPECT_EQ(read, "");
    EXPECT_EQ(fileio::SpecialFileType(path), "");
}

// What the opening hands back reads as an ordinary descriptor: it waits as
// reads of a file do, and it does not go on into programs started later.
TEST_F(RegularFile, OpensAsAnOrdinaryDescriptorOwnedByItsObject)
{
    writeFile(path, "abc");
    // Kept outside the block so the descriptor can be checked after both objects are destroyed.
    int fd = -1;
    {
        ReadProblem why;
        fileio::InputFile file = fileio::OpenForReading(path, &why);
        ASSERT_TRUE(file);
        fd = file.fd();
        // Opening does not wait, yet the descriptor handed back has O_NONBLOCK cleared, so reads
        // block as on any file.
        EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        EXPECT_EQ(file.status().st_size, 3);
        // Moving leaves the source testing false; only moved owns the descriptor, and readAll
        // works on the const object.
        const fileio::InputFile moved = std::move(file);
        EXPECT_FALSE(file);
        std::string bytes;
        EXPECT_TRUE(moved.readAll(10, &bytes, &why));
        EXPECT_EQ(bytes, "abc");
    }
    // F_GETFD returns -1 on a closed descriptor, so this shows destroying the objects closed it.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the descriptor was left open";
}

TEST_F(RegularFile, AMissingOrUnreadableFileSaysWhy)
{
    std::string bytes;
    ReadProblem why;
    EXPECT_FALSE(fileio::ReadWholeFile(path, 100, &bytes, &why));
    EXPECT_EQ(why.kind, ReadProblem::Kind::Missing);
    EXPECT_EQ(why.code, ENOENT);
    EXPECT_EQ(fileio::SpecialFileType(path), "");

    // The superuser bypasses permission bits, so the skip comes after the missing-file half has
    // already run.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    writeFile(path, "secret");
    // Mode 000: the open fails with EACCES and is reported as Unreadable.
    fs::permissions(path, fs::perms::none);
    EXPECT_FALSE(fileio::ReadWholeFile(path, 100, &bytes, &why));
    EXPECT_EQ(why.kind, ReadProblem::Kind::Unreadable);
    EXPECT_EQ(why.code, EACCES);
}

}  // namespace
