// Many calls on the registry made as one change: written once when it is
// committed, or not at all (the store as it was before) when it ends
// without commit, when its file cannot be written, or when another program
// holds the store's lock all the time it waits. The wait is measured by the
// clock, runs the wait hook between its tries, and never nests.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/case_names.h"
#include "support/registry_lock.h"
#include "support/temp_files.h"
#include "support/registry_values.h"
#include "win/registry.h"
#include "win/registry_change.h"
#include "win/sim.h"

using namespace win;
using testreg::getString;
using testreg::setString;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

using testcases::PrintTo;

std::string fileBytes(const std::filesystem::path& p)
{
    return std::filesystem::exists(p) ? testfiles::Slurp(p) : std::string("(no file)");
}

const std::string kMine = "Software\\KVT";
const std::string kClass = "CLSID\\{2861DD56-D0A9-11D4-AC95-004026975ABE}";

class RegistryChanges : public ::testing::Test {
protected:
    void TearDown() override { sim::SetRegistryWaitHook(nullptr); }
    std::filesystem::path file() const { return machine.root() / "registry.kvtreg"; }

    // A store holding a registration and a value of the user's.
    void fill(Registry& r)
    {
        ASSERT_EQ(setString(r, HKEY_CURRENT_USER, kMine, "Before", "1"), ERROR_SUCCESS);
        ASSERT_EQ(setString(r, HKEY_CLASSES_ROOT, kClass + "\\InprocServer32", "", "/old/Drafli16.so"), ERROR_SUCCESS);
        ASSERT_EQ(setString(r, HKEY_CLASSES_ROOT, kClass + "\\Control", "", ""), ERROR_SUCCESS);
    }

    sim::TemporaryMachine machine;
};

// The calls a registration makes: new keys and values, values set over,
// a value and a key deleted.
void editEverything(Registry& r)
{
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(setString(r, HKEY_CLASSES_ROOT, "Interface\\" + std::to_string(i), "", "v"), ERROR_SUCCESS);
    EXPECT_EQ(setString(r, HKEY_CLASSES_ROOT, kClass + "\\InprocServer32", "", "/new/Drafli16.so"), ERROR_SUCCESS);
    Hkey h = 0;
    ASSERT_EQ(r.OpenKey(HKEY_CURRENT_USER, kMine, KEY_ALL_ACCESS, &h), ERROR_SUCCESS);
    EXPECT_EQ(r.DeleteValue(h, "Before"), ERROR_SUCCESS);
    r.CloseKey(h);
    EXPECT_EQ(r.DeleteKey(HKEY_CLASSES_ROOT, kClass + "\\Control"), ERROR_SUCCESS);
}

}  // namespace

// Until it is committed, the file (what other programs read) holds what it
// held before, while the store's own calls see the change; the commit
// writes the file once.
TEST_F(RegistryChanges, ManyCallsAreWrittenOnceWhenTheChangeIsCommitted)
{
    Registry r(file());
    fill(r);
    const std::string before = fileBytes(file());
    const std::uint64_t writes = r.fileWrites();
    {
        RegistryChange change(r);
        ASSERT_EQ(change.status(), ERROR_SUCCESS);
        editEverything(r);
        EXPECT_EQ(getString(r, HKEY_CLASSES_ROOT, kClass + "\\InprocServer32", ""), "/new/Drafli16.so");
        EXPECT_EQ(getString(r, HKEY_CURRENT_USER, kMine, "Before"), std::nullopt);
        EXPECT_EQ(fileBytes(file()), before);
        EXPECT_EQ(r.fileWrites(), writes);
        EXPECT_EQ(change.commit(), ERROR_SUCCESS);
    }
    EXPECT_EQ(r.fileWrites(), writes + 1);
    Registry other(file());
    EXPECT_EQ(other.text(), r.text());
    EXPECT_EQ(getString(other, HKEY_CLASSES_ROOT, "Interface\\19", ""), "v");
    EXPECT_EQ(getString(other, HKEY_CLASSES_ROOT, kClass + "\\InprocServer32", ""), "/new/Drafli16.so");
}

namespace {

struct KeptNothingCase {
    const char* name;
    bool inFile;        // a store kept in a file, or in memory
    bool commit;        // committed (into a file that cannot be written), or ended without
};

class ChangeThatKeepsNothing : public ::testing::TestWithParam<KeptNothingCase> {
protected:
    sim::TemporaryMachine machine;
};

}  // namespace

// A step failed (the change ends without commit), or the file cannot be
// written: the store is exactly as it was, in the file and as it reads.
TEST_P(ChangeThatKeepsNothing, LeavesTheStoreAsItWas)
{
    const KeptNothingCase& c = GetParam();
    const std::filesystem::path file = machine.root() / "registry.kvtreg";
    auto r = c.inFile ? std::make_unique<Registry>(file) : std::make_unique<Registry>();
    ASSERT_EQ(setString(*r, HKEY_CURRENT_USER, kMine, "Before", "1"), ERROR_SUCCESS);
    ASSERT_EQ(setString(*r, HKEY_CLASSES_ROOT, kClass + "\\InprocServer32", "", "/old/Drafli16.so"), ERROR_SUCCESS);
    ASSERT_EQ(setString(*r, HKEY_CLASSES_ROOT, kClass + "\\Control", "", ""), ERROR_SUCCESS);
    const std::string text = r->text();
    const std::string bytes = fileBytes(file);
    const std::uint64_t writes = r->fileWrites();
    {
        RegistryChange change(*r);
        ASSERT_EQ(change.status(), ERROR_SUCCESS);
        editEverything(*r);
        if (c.commit) {
            testfiles::FullDisk full(8);
            EXPECT_EQ(change.commit(), ERROR_REGISTRY_IO_FAILED);
            EXPECT_NE(r->writeError().find("File too large"), std::string::npos) << r->writeError();
        }
    }
    EXPECT_EQ(r->text(), text);
    EXPECT_EQ(getString(*r, HKEY_CLASSES_ROOT, kClass + "\\InprocServer32", ""), "/old/Drafli16.so");
    EXPECT_EQ(getString(*r, HKEY_CLASSES_ROOT, "Interface\\0", ""), std::nullopt);
    EXPECT_EQ(fileBytes(file), bytes);
    if (!c.commit) {
        EXPECT_EQ(r->fileWrites(), writes);
    }
    // The store goes on as before.
    EXPECT_EQ(setString(*r, HKEY_CURRENT_USER, kMine, "After", "2"), ERROR_SUCCESS);
    EXPECT_EQ(getString(*r, HKEY_CURRENT_USER, kMine, "After"), "2");
}

INSTANTIATE_TEST_SUITE_P(RegistryChanges, ChangeThatKeepsNothing,
                         ::testing::Values(KeptNothingCase{"EndedWithoutCommitInAFile", true, false},
                                           KeptNothingCase{"EndedWithoutCommitInMemory", false, false},
                                           KeptNothingCase{"CommittedIntoAFileThatCannotBeWritten", true, true}));

// A change made inside another joins it: only the outermost one writes, and
// nothing when one inside it ended without commit.
TEST_F(RegistryChanges, AChangeInsideAnotherJoinsIt)
{
    Registry r(file());
    fill(r);
    const std::string before = fileBytes(file());
    const std::uint64_t writes = r.fileWrites();
    {
        RegistryChange outer(r);
        {
            RegistryChange inner(r);
            EXPECT_EQ(setString(r, HKEY_CURRENT_USER, kMine, "Inner", "1"), ERROR_SUCCESS);
            EXPECT_EQ(inner.commit(), ERROR_SUCCESS);
        }
        EXPECT_EQ(r.fileWrites(), writes) << "written by the outermost change only";
        EXPECT_EQ(setString(r, HKEY_CURRENT_USER, kMine, "Outer", "1"), ERROR_SUCCESS);
        EXPECT_EQ(outer.commit(), ERROR_SUCCESS);
    }
    EXPECT_EQ(r.fileWrites(), writes + 1);
    EXPECT_EQ(getString(r, HKEY_CURRENT_USER, kMine, "Inner"), "1");

    const std::string joined = fileBytes(file());
    {
        RegistryChange outer(r);
        {
            RegistryChange failed(r);
            EXPECT_EQ(setString(r, HKEY_CURRENT_USER, kMine, "Lost", "1"), ERROR_SUCCESS);
        }
        EXPECT_EQ(setString(r, HKEY_CURRENT_USER, kMine, "AlsoLost", "1"), ERROR_SUCCESS);
        EXPECT_EQ(outer.commit(), ERROR_CANCELLED);
    }
    EXPECT_EQ(fileBytes(file()), joined);
    EXPECT_EQ(getString(r, HKEY_CURRENT_USER, kMine, "Lost"), std::nullopt);
    EXPECT_EQ(getString(r, HKEY_CURRENT_USER, kMine, "AlsoLost"), std::nullopt);
    EXPECT_NE(before, joined);
}

// Another program holds the lock: the change waits for it as long as the
// wait says, not less, then fails; its calls fail at once, without waiting
// again, and nothing is written. A single call waits and fails the same
// way. Once the other program lets go, the change is made.
TEST_F(RegistryChanges, AChangeThatCannotHaveTheLockWaitsItsTimeFailsAndWritesNothing)
{
    Registry r(file());
    fill(r);
    const std::string before = fileBytes(file());
    const std::string text = r.text();
    const registrytest::LockWait wait(300ms);
    int tries = 0;
    sim::SetRegistryWaitHook([&] { ++tries; });
    registrytest::LockHolder other(r.lockFile());
    ASSERT_TRUE(other.holding());

    const Clock::time_point start = Clock::now();
    {
        RegistryChange change(r);
        const Clock::duration waited = Clock::now() - start;
        EXPECT_EQ(change.status(), ERROR_REGISTRY_IO_FAILED);
        EXPECT_TRUE(change.busy());
        EXPECT_GE(waited, 300ms) << "not before the wait is over";
        EXPECT_LT(waited, 30s);
        EXPECT_GT(tries, 0) << "the hook ran between the tries";
        const int triesOfTheWait = tries;
        EXPECT_EQ(setString(r, HKEY_CLASSES_ROOT, "Interface\\New", "", "v"), ERROR_REGISTRY_IO_FAILED);
        EXPECT_EQ(r.DeleteKey(HKEY_CLASSES_ROOT, kClass + "\\Control"), ERROR_REGISTRY_IO_FAILED);
        EXPECT_EQ(tries, triesOfTheWait) << "the calls inside do not wait again";
        EXPECT_NE(change.commit(), ERROR_SUCCESS);
    }
    EXPECT_TRUE(r.busy());
    EXPECT_EQ(r.writeError(),
              "ほかのプログラムがレジストリのロック " + r.lockFile().string() + " を0.3秒以上取ったままです");
    EXPECT_EQ(fileBytes(file()), before);
    EXPECT_EQ(r.text(), text);

    const Clock::time_point single = Clock::now();
    EXPECT_EQ(setString(r, HKEY_CURRENT_USER, kMine, "Single", "1"), ERROR_REGISTRY_IO_FAILED);
    EXPECT_GE(Clock::now() - single, 300ms);
    EXPECT_TRUE(r.busy());
    EXPECT_EQ(fileBytes(file()), before);

    other.release();
    RegistryChange change(r);
    ASSERT_EQ(change.status(), ERROR_SUCCESS);
    EXPECT_EQ(setString(r, HKEY_CLASSES_ROOT, "Interface\\New", "", "v"), ERROR_SUCCESS);
    EXPECT_EQ(change.commit(), ERROR_SUCCESS);
    EXPECT_FALSE(r.busy());
    EXPECT_EQ(getString(r, HKEY_CLASSES_ROOT, "Interface\\New", ""), "v");
}

// The wait is measured by the clock: what runs between its tries (the
// program's events) counts against it. Each run of the hook takes 30 ms,
// so a 300 ms wait has room for at most 10 of them.
TEST_F(RegistryChanges, TheWaitIsMeasuredByTheClockWhateverRunsBetweenItsTries)
{
    Registry r(file());
    fill(r);
    const registrytest::LockWait wait(300ms);
    int tries = 0;
    sim::SetRegistryWaitHook([&] {
        ++tries;
        std::this_thread::sleep_for(30ms);
    });
    registrytest::LockHolder other(r.lockFile());
    ASSERT_TRUE(other.holding());
    const Clock::time_point start = Clock::now();
    RegistryChange change(r);
    EXPECT_GE(Clock::now() - start, 300ms);
    EXPECT_TRUE(change.busy());
    EXPECT_GE(tries, 1);
    EXPECT_LE(tries, 10 + 1);
}

// The hook (the program's events) may change the registry itself: a change
// asked for there tries the lock once and fails at once, and the hook is
// never run from inside itself. Had that change waited, it would have used
// up the whole wait inside the first run of the hook.
TEST_F(RegistryChanges, TheHookNeverRunsInsideItselfAndAChangeAskedForThereDoesNotWait)
{
    Registry r(file());
    fill(r);
    const registrytest::LockWait wait(500ms);
    int runs = 0;
    int depth = 0;
    int deepest = 0;
    std::vector<LONG> inside;
    std::vector<std::string> why;
    sim::SetRegistryWaitHook([&] {
        ++runs;
        deepest = std::max(deepest, ++depth);
        inside.push_back(setString(r, HKEY_CURRENT_USER, "Software\\Event", "Clicked", "1"));
        why.push_back(r.writeError());
        --depth;
    });
    registrytest::LockHolder other(r.lockFile());
    ASSERT_TRUE(other.holding());
    RegistryChange change(r);
    EXPECT_TRUE(change.busy());
    EXPECT_EQ(deepest, 1);
    EXPECT_GE(runs, 2);
    for (LONG rc : inside)
        EXPECT_EQ(rc, ERROR_REGISTRY_IO_FAILED);
    ASSERT_FALSE(why.empty());
    EXPECT_EQ(why.front(), "ほかのプログラムがレジストリのロック " + r.lockFile().string() + " を取ったままです");
}
