// A server library is loaded first in a process of its own: one that
// crashes, ends or hangs its process as it is loaded, or that the loader
// refuses, is refused with its reason and this process goes on; one that
// loads is told with the server entries it lacks. A library is tried once
// per process and version of its file.

#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "com/library_file.h"
#include "com/library_trial.h"
#include "com/server.h"
#include "support/case_names.h"
#include "support/damaged_library.h"
#include "win/registry.h"
#include "win/sim.h"

using namespace com;
namespace fs = std::filesystem;
using Outcome = LibraryTrial::Outcome;

namespace {

// The fixture library under the name that makes it misbehave.
fs::path fixtureAs(const fs::path& folder, const char* name)
{
    fs::create_directories(folder);
    const fs::path to = folder / name;
    fs::copy_file(KVT_TRIAL_FIXTURE, to, fs::copy_options::overwrite_existing);
    return to;
}

// No child of this process is left, running or waiting to be waited for.
bool noChildLeft()
{
    errno = 0;
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

struct TrialCase {
    const char* name;
    std::function<fs::path(const fs::path& folder)> library;
    Outcome outcome;
    const char* words;  // in the description of a refused library
};
using testcases::PrintTo;

class TrialOf : public ::testing::TestWithParam<TrialCase> {
protected:
    void TearDown() override { CoFreeUnusedLibraries(); }
    win::sim::TemporaryMachine machine;
};

}  // namespace

TEST_P(TrialOf, LibraryTellsHowItLoads)
{
    const fs::path library = GetParam().library(machine.root() / "lib");
    ASSERT_TRUE(CheckLibraryFile(library).ok()) << "the headers pass; the trial tells";
    const int before = LibraryTrialsStarted();
    const LibraryTrial trial = TryLibraryNow(library);
    EXPECT_EQ(LibraryTrialsStarted(), before + 1);
    EXPECT_EQ(trial.outcome, GetParam().outcome) << DescribeLibraryTrial(trial, library);
    EXPECT_TRUE(noChildLeft());
    if (trial.loaded()) {
        EXPECT_EQ(DescribeLibraryTrial(trial, library), "");
        return;
    }
    const std::string words = DescribeLibraryTrial(trial, library);
    EXPECT_NE(words.find(library.string()), std::string::npos) << words;
    EXPECT_NE(words.find(GetParam().words), std::string::npos) << words;

    // Registered as a server, it is refused with the same words, and never
    // loaded here.
    const int loaded = LoadedServerCount();
    ClearErrorInfo();
    EXPECT_EQ(RegisterServer(library), CO_E_ERRORINDLL);
    std::optional<ErrorInfo> why = GetErrorInfo();
    ASSERT_TRUE(why);
    EXPECT_EQ(ToUtf8(why->description), words);
    EXPECT_EQ(LoadedServerCount(), loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Library, TrialOf,
    ::testing::Values(
        TrialCase{"SoundServer", [](const fs::path&) { return fs::path(KVT_COM_PROBE); }, Outcome::Loaded, ""},
        TrialCase{"CrashingAsItLoads", [](const fs::path& at) { return fixtureAs(at, "crash.so"); }, Outcome::Crashed,
                  "は壊れています（試しに読み込むと、シグナル SIGSEGV で異常終了します）。"},
        TrialCase{"EndingItsProcessAsItLoads", [](const fs::path& at) { return fixtureAs(at, "ends.so"); },
                  Outcome::Ended, "は壊れています（試しに読み込むと、読み込みの途中で終了します（終了コード 7））。"},
        TrialCase{"ZerosPastItsHeaders",
                  [](const fs::path& at) {
                      EXPECT_GT(fs::file_size(KVT_COM_PROBE), testfiles::IntactBytes);
                      return testfiles::ZeroedPastItsHeaders(KVT_COM_PROBE, at / "zeroed.so");
                  },
                  Outcome::Crashed, "は壊れています（試しに読み込むと、シグナル SIGSEGV で異常終了します）。"},
        TrialCase{"ForAnotherSystem",
                  [](const fs::path& at) {
                      std::ifstream in(KVT_COM_PROBE, std::ios::binary);
                      std::string image{std::istreambuf_iterator<char>(in), {}};
                      image[EI_OSABI] = static_cast<char>(ELFOSABI_ARM);
                      fs::create_directories(at);
                      std::ofstream(at / "arm.so", std::ios::binary) << image;
                      return at / "arm.so";
                  },
                  Outcome::NotLoaded, "を読み込めません（"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the loader said comes through in its words.
TEST(LibraryTrial, TheLoadersReasonIsQuoted)
{
    win::sim::TemporaryMachine machine;
    const fs::path text = machine.root() / "ライブラリ" / "notes.so";
    fs::create_directories(text.parent_path());
    std::ofstream(text) << "not a library\n";
    const LibraryTrial trial = TryLibraryNow(text);
    ASSERT_EQ(trial.outcome, Outcome::NotLoaded);
    EXPECT_NE(trial.words.find(text.string()), std::string::npos) << trial.words;
    EXPECT_EQ(DescribeLibraryTrial(trial, text), "ライブラリ " + text.string() + " を読み込めません（" + trial.words + "）。");
}

// A library of this machine that is no server of ours loads; the trial
// names the entries it lacks, and a call needing one is refused before the
// library is loaded here.
TEST(LibraryTrial, TheEntriesALibraryLacksAreNamed)
{
    const fs::path other = ModulePathOf(reinterpret_cast<const void*>(&win::RegSetString));
    const LibraryTrial trial = TryLibraryNow(other);
    ASSERT_EQ(trial.outcome, Outcome::Loaded);
    EXPECT_EQ(trial.missing,
              (std::vector<std::string>{kDllGetClassObject, kDllCanUnloadNow, kDllRegisterServer, kDllUnregisterServer}));
    EXPECT_TRUE(TryLibraryNow(KVT_COM_PROBE).missing.empty());

    const int loaded = LoadedServerCount();
    EXPECT_EQ(UnregisterServer(other), CO_E_ERRORINDLL);
    EXPECT_EQ(LoadedServerCount(), loaded);
}

// A library whose load never ends is refused after the bound, and its
// process is killed and waited for.
TEST(LibraryTrial, ALoadThatHangsIsRefusedAfterTheBoundAndItsProcessKilled)
{
    win::sim::TemporaryMachine machine;
    const fs::path hang = fixtureAs(machine.root(), "hang.so");
    const LibraryTrial trial = TryLibraryNow(hang, std::chrono::milliseconds(300));
    EXPECT_EQ(trial.outcome, Outcome::Hung);
    EXPECT_TRUE(noChildLeft());
    EXPECT_EQ(DescribeLibraryTrial(trial, hang),
              "ライブラリ " + hang.string() + " を読み込めません（試しに読み込むと、決められた時間のうちに読み込みが終わりません）。");
}

// The trial's process gets its standard descriptors and no other of this
// process's, and of the environment only where libraries are looked for.
TEST(LibraryTrial, TheTrialGetsNoDescriptorAndNoEnvironmentButItsOwn)
{
    win::sim::TemporaryMachine machine;
    const fs::path inspect = fixtureAs(machine.root(), "inspect.so");
    const int inherited = ::open("/dev/null", O_RDONLY);  // no close-on-exec
    ASSERT_GE(inherited, 0);
    const char* libraries = std::getenv("LD_LIBRARY_PATH");
    const std::string kept = libraries ? libraries : "";
    ::setenv("LD_LIBRARY_PATH", "/nowhere/kvt-trial", 1);
    ::setenv("KVT_TRIAL_SECRET", "not for the trial", 1);
    const LibraryTrial trial = TryLibraryNow(inspect);
    if (libraries)
        ::setenv("LD_LIBRARY_PATH", kept.c_str(), 1);
    else
        ::unsetenv("LD_LIBRARY_PATH");
    ::unsetenv("KVT_TRIAL_SECRET");
    ::close(inherited);

    ASSERT_EQ(trial.outcome, Outcome::Ended);
    EXPECT_EQ(trial.status, 5);
    const std::size_t env = trial.words.find(" env:");
    ASSERT_EQ(trial.words.substr(0, 4), "fds:") << trial.words;
    ASSERT_NE(env, std::string::npos) << trial.words;
    std::istringstream fds(trial.words.substr(4, env - 4));
    std::set<int> open;
    for (int fd; fds >> fd;)
        open.insert(fd);
    // 0, 1 and 2, and the trial's report kept apart from what the library writes.
    EXPECT_EQ(open.size(), 4u) << trial.words;
    EXPECT_EQ(open.count(0) + open.count(1) + open.count(2), 3u) << trial.words;
    EXPECT_EQ(open.count(inherited), 0u) << trial.words;
    EXPECT_EQ(trial.words.substr(env + 5), "LD_LIBRARY_PATH=/nowhere/kvt-trial") << trial.words;
}

// Once per process and version of the file: the same file unchanged is
// not tried again, also when it is registered and loaded; a file changed
// (its time, its mode, its bytes) is.
TEST(LibraryTrial, ALibraryIsTriedOncePerVersionOfItsFile)
{
    win::sim::TemporaryMachine machine;
    const fs::path registered = machine.root() / "lib" / "registered.so";
    fs::create_directories(registered.parent_path());
    fs::copy_file(KVT_COM_PROBE, registered);
    int first = LibraryTrialsStarted();
    ASSERT_TRUE(TryLibrary(registered).loaded());
    ASSERT_EQ(RegisterServer(registered), S_OK);
    CoFreeUnusedLibraries();
    EXPECT_EQ(LibraryTrialsStarted(), first + 1) << "registering it tried it again";

    // A file never loaded here, changed in the ways a file changes.
    const fs::path library = machine.root() / "lib" / "probe.so";
    fs::copy_file(KVT_COM_PROBE, library);
    first = LibraryTrialsStarted();
    ASSERT_TRUE(TryLibrary(library).loaded());
    ASSERT_TRUE(TryLibrary(library).loaded());
    EXPECT_EQ(LibraryTrialsStarted(), first + 1);

    const struct {
        const char* change;
        std::function<void()> make;
        bool loads;
    } changes[] = {
        {"its modification time",
         [&] { fs::last_write_time(library, fs::last_write_time(library) + std::chrono::seconds(5)); }, true},
        {"its mode (the change time)", [&] { fs::permissions(library, fs::perms::owner_exec, fs::perm_options::remove); },
         true},
        {"its bytes, the same size, in place",
         [&] { testfiles::ZeroedPastItsHeaders(KVT_COM_PROBE, library); }, false},
        {"a new file in its place",
         [&] {
             fs::copy_file(KVT_COM_PROBE, machine.root() / "new.so");
             fs::rename(machine.root() / "new.so", library);
         },
         true},
    };
    int expected = first + 1;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        c.make();
        EXPECT_EQ(TryLibrary(library).loaded(), c.loads);
        EXPECT_EQ(TryLibrary(library).loaded(), c.loads);
        EXPECT_EQ(LibraryTrialsStarted(), ++expected);
    }
}

// What a trial's process left, read strictly: only a whole report with its
// status counts.
TEST(LibraryTrial, ATrialsReportIsReadStrictly)
{
    const int loaded = 0;
    const int notLoaded = 3 << 8;
    const struct {
        const char* name;
        int status;
        std::string report;
        std::string words;
        Outcome outcome;
        std::vector<std::string> missing;
        std::string said;
    } cases[] = {
        {"loaded", loaded, "loaded\n", "", Outcome::Loaded, {}, ""},
        {"loaded, lacking entries", loaded, "missing A\nmissing B\nloaded\n", "", Outcome::Loaded, {"A", "B"}, ""},
        {"its report cut off", loaded, "missing A\nload", "", Outcome::Ended, {}, ""},
        {"no report", loaded, "", "x\n", Outcome::Ended, {}, "x"},
        {"a stray line", loaded, "missing A\nhello\nloaded\n", "", Outcome::Ended, {}, ""},
        {"loaded, then more", loaded, "loaded\nmissing A\n", "", Outcome::Ended, {}, ""},
        {"refused by the loader", notLoaded, "not-loaded /x.so: invalid ELF header\n", "", Outcome::NotLoaded, {},
         "/x.so: invalid ELF header"},
        {"the loader's status without its words", notLoaded, "", "", Outcome::Ended, {}, ""},
        {"a report of another status", 1 << 8, "loaded\n", "==1==ERROR: something\n\n", Outcome::Ended, {},
         "==1==ERROR: something"},
        {"control characters and bad bytes", 9 << 8, "", "a\tb\x01\xFF" "c\n", Outcome::Ended, {},
         "a b \xEF\xBF\xBD" "c"},
        {"words past what is quoted", 9 << 8, "", std::string(1000, 'w'), Outcome::Ended, {},
         std::string(300, 'w') + "…"},
        {"killed", SIGKILL, "loaded\n", "", Outcome::Crashed, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LibraryTrial trial = ReadLibraryTrial(c.status, c.report, c.words);
        EXPECT_EQ(trial.outcome, c.outcome);
        EXPECT_EQ(trial.missing, c.missing);
        EXPECT_EQ(trial.words, c.said);
    }
}
