// The registry of a machine is one store for every process on it: what one
// store object (or process) changes, the others see, and no change undoes
// another's; a change that cannot be written fails; a damaged or oversized
// file is kept aside, each time under a name of its own.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "support/registry_values.h"
#include "win/registry.h"
#include "win/registry_file.h"
#include "win/sim.h"

using namespace win;
using testreg::getString;
using testreg::setString;

namespace {

int valueCount(Registry& r, Hkey hive, const std::string& key)
{
    Hkey h = 0;
    if (r.OpenKey(hive, key, KEY_READ, &h) != ERROR_SUCCESS)
        return -1;
    char name[64];
    int count = 0;
    for (;; ++count) {
        DWORD size = sizeof name;
        if (r.EnumValue(h, static_cast<DWORD>(count), name, &size, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
    }
    r.CloseKey(h);
    return count;
}

std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// No file of the process may grow past `bytes` while it lives (a full disk,
// or a folder that cannot be written, as even root meets it).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        struct rlimit small = old_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit old_ {};
};

const std::string kLt = "SOFTWARE\\Autodesk\\AutoCAD LT\\R5.0";
const std::string kMine = "Software\\KVT";

class SharedRegistry : public ::testing::Test {
protected:
    std::filesystem::path file() const { return machine.root() / "registry.kvtreg"; }
    sim::TemporaryMachine machine;
};

}  // namespace

// The program holds the machine's registry while the set-up program
// installs AutoCAD LT into it.
TEST_F(SharedRegistry, EachStoreSeesAndKeepsWhatTheOtherChanged)
{
    Registry program(file());
    ASSERT_EQ(setString(program, HKEY_CURRENT_USER, kMine, "Before", "1"), ERROR_SUCCESS);
    Registry setup(file());
    ASSERT_EQ(setString(setup, HKEY_LOCAL_MACHINE, kLt, "CurVer", "ACLT-5001:411"), ERROR_SUCCESS);

    EXPECT_EQ(getString(program, HKEY_LOCAL_MACHINE, kLt, "CurVer"), "ACLT-5001:411");
    ASSERT_EQ(setString(program, HKEY_CURRENT_USER, kMine, "After", "2"), ERROR_SUCCESS);
    Registry later(file());
    EXPECT_EQ(getString(later, HKEY_LOCAL_MACHINE, kLt, "CurVer"), "ACLT-5001:411");
    EXPECT_EQ(getString(later, HKEY_CURRENT_USER, kMine, "Before"), "1");
    EXPECT_EQ(getString(later, HKEY_CURRENT_USER, kMine, "After"), "2");

    // A key the other deletes is gone for a handle open on it.
    Hkey h = 0;
    ASSERT_EQ(program.OpenKey(HKEY_LOCAL_MACHINE, kLt, KEY_ALL_ACCESS, &h), ERROR_SUCCESS);
    ASSERT_EQ(setup.DeleteKey(HKEY_LOCAL_MACHINE, kLt), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(program.QueryValue(h, "CurVer", nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(program.SetValue(h, "CurVer", REG_SZ, "x", 2), ERROR_KEY_DELETED);
    program.CloseKey(h);
    EXPECT_EQ(getString(later, HKEY_LOCAL_MACHINE, kLt, "CurVer"), std::nullopt);
    EXPECT_EQ(getString(later, HKEY_CURRENT_USER, kMine, "After"), "2");
}

// The control reads the registry on its polling: a read costs a look at the
// file, and the file is read again only after another store changed it.
TEST_F(SharedRegistry, TheFileIsReadAgainOnlyWhenItChanged)
{
    Registry writer(file());
    ASSERT_EQ(setString(writer, HKEY_LOCAL_MACHINE, kLt, "CurVer", "1"), ERROR_SUCCESS);
    Registry reader(file());
    const std::uint64_t reads = reader.fileReads();
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(getString(reader, HKEY_LOCAL_MACHINE, kLt, "CurVer"), "1");
    EXPECT_EQ(reader.fileReads(), reads);

    const std::uint64_t writerReads = writer.fileReads();
    ASSERT_EQ(setString(writer, HKEY_LOCAL_MACHINE, kLt, "CurVer", "2"), ERROR_SUCCESS);
    EXPECT_EQ(writer.fileReads(), writerReads) << "its own change is not read back";
    EXPECT_EQ(getString(reader, HKEY_LOCAL_MACHINE, kLt, "CurVer"), "2");
    EXPECT_EQ(getString(reader, HKEY_LOCAL_MACHINE, kLt, "CurVer"), "2");
    EXPECT_EQ(reader.fileReads(), reads + 1);
}

TEST_F(SharedRegistry, TwoProcessesChangingItAtOnceLoseNothing)
{
    constexpr int kEach = 20;
    auto writeValues = [&](const std::string& key) {
        Registry own(file());
        bool ok = true;
        for (int i = 0; i < kEach; ++i)
            ok = setString(own, HKEY_CURRENT_USER, key, "v" + std::to_string(i), std::to_string(i)) == ERROR_SUCCESS &&
                 ok;
        return ok;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(writeValues("Software\\Child") ? 0 : 1);
    EXPECT_TRUE(writeValues("Software\\Parent"));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    Registry after(file());
    EXPECT_EQ(valueCount(after, HKEY_CURRENT_USER, "Software\\Parent"), kEach);
    EXPECT_EQ(valueCount(after, HKEY_CURRENT_USER, "Software\\Child"), kEach);
}

TEST_F(SharedRegistry, AChangeThatCannotBeWrittenFailsAndIsNotKept)
{
    Registry r(file());
    ASSERT_EQ(setString(r, HKEY_CURRENT_USER, kMine, "Kept", "1"), ERROR_SUCCESS);
    const std::string before = readFile(file());
    Hkey made = 0;
    {
        FileSizeLimit full(8);
        EXPECT_EQ(setString(r, HKEY_CURRENT_USER, kMine, "Lost", "2"), ERROR_REGISTRY_IO_FAILED);
        EXPECT_NE(r.writeError().find("File too large"), std::string::npos) << r.writeError();
        EXPECT_EQ(r.CreateKey(HKEY_CURRENT_USER, "Software\\New", KEY_ALL_ACCESS, &made, nullptr),
                  ERROR_REGISTRY_IO_FAILED);
        EXPECT_EQ(r.DeleteKey(HKEY_CURRENT_USER, kMine), ERROR_REGISTRY_IO_FAILED);
        // The machine's own registry in its shortcuts.
        EXPECT_FALSE(RegSetString(HKEY_CURRENT_USER, kMine, "Lost", "2"));
        EXPECT_FALSE(sim::RegistryWriteError().empty());
    }
    EXPECT_EQ(made, 0u);
    EXPECT_EQ(getString(r, HKEY_CURRENT_USER, kMine, "Lost"), std::nullopt);
    EXPECT_EQ(getString(r, HKEY_CURRENT_USER, kMine, "Kept"), "1");
    Hkey h = 0;
    EXPECT_EQ(r.OpenKey(HKEY_CURRENT_USER, "Software\\New", KEY_READ, &h), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(readFile(file()), before);
    // Written again once it can be.
    EXPECT_EQ(setString(r, HKEY_CURRENT_USER, kMine, "Lost", "2"), ERROR_SUCCESS);
    EXPECT_TRUE(r.writeError().empty());
}

TEST_F(SharedRegistry, AChangeThatWouldMakeTheFileTooLargeFails)
{
    Registry r(file());
    Hkey h = 0;
    ASSERT_EQ(r.CreateKey(HKEY_CURRENT_USER, "Big", KEY_ALL_ACCESS, &h, nullptr), ERROR_SUCCESS);
    // Each value takes twice its bytes in the file.
    const std::string block(1024 * 1024, 'b');
    const auto fits = static_cast<int>(kRegistryFileLimit / (2 * block.size())) - 1;
    for (int i = 0; i < fits; ++i)
        ASSERT_EQ(r.SetValue(h, "v" + std::to_string(i), REG_BINARY, block.data(), static_cast<DWORD>(block.size())),
                  ERROR_SUCCESS);
    const std::string before = readFile(file());
    EXPECT_EQ(r.SetValue(h, "too many", REG_BINARY, block.data(), static_cast<DWORD>(block.size())),
              ERROR_NO_SYSTEM_RESOURCES);
    EXPECT_NE(r.writeError().find("8 MBを超える"), std::string::npos) << r.writeError();
    r.CloseKey(h);
    EXPECT_EQ(readFile(file()), before);
    Registry again(file());
    EXPECT_TRUE(again.loadError().empty()) << again.loadError();
    EXPECT_EQ(valueCount(again, HKEY_CURRENT_USER, "Big"), fits);
}

// A file larger than any registry the program makes is not read: it is
// damaged (a 38 MB file once took 22 s to read at the program's start).
TEST_F(SharedRegistry, AFileBeyondTheSizeLimitIsKeptAsideAsDamaged)
{
    std::string large = "kvt-registry 1\nkey HKCU Software\n";
    large.resize(kRegistryFileLimit + 1, '\n');
    writeFile(file(), large);
    Registry r(file());
    EXPECT_NE(r.loadError().find("larger than 8 MB"), std::string::npos) << r.loadError();
    EXPECT_EQ(std::filesystem::file_size(r.damagedCopy()), large.size());
    EXPECT_FALSE(std::filesystem::exists(file()));
    Hkey h = 0;
    EXPECT_EQ(r.OpenKey(HKEY_CURRENT_USER, "Software", KEY_READ, &h), ERROR_FILE_NOT_FOUND);
}

// A second damage, found by a store already open, is kept beside the first.
TEST_F(SharedRegistry, EachDamagedFileIsKeptUnderANameOfItsOwn)
{
    writeFile(file(), "first damage");
    Registry r(file());
    const std::filesystem::path first = r.damagedCopy();
    ASSERT_FALSE(first.empty()) << r.loadError();
    ASSERT_EQ(setString(r, HKEY_CURRENT_USER, kMine, "Fresh", "1"), ERROR_SUCCESS);

    writeFile(file(), "second damage");
    EXPECT_EQ(getString(r, HKEY_CURRENT_USER, kMine, "Fresh"), std::nullopt);
    const std::filesystem::path second = r.damagedCopy();
    ASSERT_FALSE(second.empty()) << r.loadError();
    EXPECT_NE(second, first);
    EXPECT_NE(r.loadError().find(second.string()), std::string::npos) << r.loadError();
    EXPECT_EQ(readFile(first), "first damage");
    EXPECT_EQ(readFile(second), "second damage");
    // The machine's registry tells the same.
    writeFile(sim::RegistryFile(), "machine damage");
    EXPECT_EQ(sim::RegistryFile(), file());
    EXPECT_NE(sim::RegistryLoadError().find("damaged"), std::string::npos);
    EXPECT_EQ(readFile(sim::RegistryDamagedCopy()), "machine damage");
}

namespace {

struct StampChange {
    const char* name;
    std::function<void(detail::FileStamp&)> change;
};

void PrintTo(const StampChange& c, std::ostream* os) { *os << c.name; }

class AnotherVersion : public ::testing::TestWithParam<StampChange> {};

}  // namespace

// A store reads its file again when the stamp of what it read is not the
// file's: any part of the stamp that differs makes another version. A
// replace makes a new file, so one of the same size and times (replaced
// within the clock's grain) is still told by its inode.
TEST_P(AnotherVersion, IsToldByAnyPartOfTheStamp)
{
    detail::FileStamp read;
    read.present = true;
    read.device = 2049;
    read.inode = 1234;
    read.size = 512;
    read.modified = {1700000000, 250};
    read.changed = {1700000000, 250};
    detail::FileStamp now = read;
    ASSERT_TRUE(now == read);
    GetParam().change(now);
    EXPECT_FALSE(now == read);
    EXPECT_FALSE(read == now);
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, AnotherVersion,
    ::testing::Values(StampChange{"Inode", [](detail::FileStamp& s) { s.inode = 1235; }},
                      StampChange{"Device", [](detail::FileStamp& s) { s.device = 2050; }},
                      StampChange{"Size", [](detail::FileStamp& s) { s.size = 513; }},
                      StampChange{"Modified", [](detail::FileStamp& s) { s.modified.tv_nsec = 251; }},
                      StampChange{"Changed", [](detail::FileStamp& s) { s.changed.tv_sec = 1700000001; }},
                      StampChange{"Gone", [](detail::FileStamp& s) { s.present = false; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A file read as damaged is read once more under the store's lock before
// it is moved aside: a writer holding the lock may have made it sound
// meanwhile (it replaces the file under the lock), and a sound file is
// never moved aside.
TEST_F(SharedRegistry, AFileMadeSoundWhileTheReaderWaitsForTheLockIsKeptAndRead)
{
    const std::filesystem::path soundFile = machine.root() / "sound.kvtreg";
    {
        Registry sound(soundFile);
        ASSERT_EQ(setString(sound, HKEY_CURRENT_USER, kMine, "Kept", "1"), ERROR_SUCCESS);
    }
    writeFile(file(), "half written");
    // The writer holds the lock.
    std::filesystem::path lockPath = file();
    lockPath += ".lock";
    const int writerLock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(writerLock, 0);
    ASSERT_EQ(::flock(writerLock, LOCK_EX), 0);

    std::optional<Registry> reader;
    std::thread opening([&] { reader.emplace(file()); });
    // The reader has read the damaged file once it opens the lock file to
    // wait for it.
    auto lockOpenedTwice = [&] {
        int opened = 0;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            opened += std::filesystem::read_symlink(fd.path(), ec) == lockPath ? 1 : 0;
        }
        return opened >= 2;
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!lockOpenedTwice() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(lockOpenedTwice()) << "the reader waits for the lock";
    std::filesystem::copy_file(soundFile, file(), std::filesystem::copy_options::overwrite_existing);
    ::flock(writerLock, LOCK_UN);
    ::close(writerLock);
    opening.join();

    EXPECT_TRUE(reader->loadError().empty()) << reader->loadError();
    EXPECT_TRUE(reader->damagedCopy().empty()) << reader->damagedCopy();
    EXPECT_EQ(getString(*reader, HKEY_CURRENT_USER, kMine, "Kept"), "1");
    for (const auto& entry : std::filesystem::directory_iterator(machine.root()))
        EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos) << entry.path();
}
